#include "station/station_file.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/disk.h"
#include "platform/event_sink.h"
#include "platform/program_exit.h"
#include "platform/video.h"
#include "support/quiet_host.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde {
namespace {

namespace fs = std::filesystem;
using testing::kSampleStation;

// Each test reads from a fresh, empty directory of its own, the disk's current one.
class StationFileTest : public ::testing::Test {
 protected:
  struct Outcome {
    std::optional<HomeStation> home;
    std::optional<int> status;
    std::string stdout_text;
    std::string stderr_text;
  };

  Outcome Read() const { return ReadIn(dir.path().string()); }

  static Outcome ReadIn(const std::string& directory) {
    testing::QuietHost host;
    Video video;
    EventSink sink;
    Console console{host, video, sink};
    Disk disk(directory);
    Outcome outcome;
    try {
      outcome.home = ReadStationFile(disk, console);
    } catch (const ProgramExit& exit) {
      outcome.status = exit.status;
    }
    outcome.stdout_text = host.stdout_bytes;
    outcome.stderr_text = host.stderr_bytes;
    return outcome;
  }

  void Write(const std::string& name, std::string_view text) const { dir.Write(name, text); }
  void Remove(const std::string& name) const { fs::remove(dir / name); }

  testing::ScratchDirectory dir{"station"};
};

TEST_F(StationFileTest, ReadsTheOwnStation) {
  Write("STATION.DAT", kSampleStation);
  const Outcome outcome = Read();
  ASSERT_TRUE(outcome.home.has_value());
  EXPECT_EQ(outcome.home->locatorText, "JO52AH");
  EXPECT_EQ(outcome.home->position.latitude, 52.3);
  EXPECT_EQ(outcome.home->position.longitude, 10);
  EXPECT_EQ(outcome.stdout_text, "");
  EXPECT_EQ(outcome.stderr_text, "");
}

// The tests' sample is the one shipped to users.
TEST(SampleStation, IsTheExampleFile) {
  EXPECT_EQ(testing::ReadWholeFile(KORVALINDE_SOURCE_DIR "/examples/STATION.DAT"), kSampleStation);
}

// Long lines cross many read chunks; nothing after line 6 matters.
TEST_F(StationFileTest, ReadsLargeFilesInOnePass) {
  const std::string long_rest(3'000'000, '#');
  Write("STATION.DAT", "DL0ABC" + long_rest + "\r\nHANNOVER" + long_rest + "\r\nJO40AA\r\n50.02\r\n-8.040" +
                           long_rest + "\r\n0\r\n" + long_rest);
  const Outcome outcome = Read();
  ASSERT_TRUE(outcome.home.has_value());
  EXPECT_EQ(outcome.home->locatorText, "JO40AA");
  EXPECT_EQ(outcome.home->position.latitude, 50.02);
  EXPECT_EQ(outcome.home->position.longitude, 8.04);
}

// The disk finds the name in another case (its own tests say which one).
TEST_F(StationFileTest, ReadsTheNameInAnotherCase) {
  Write("Station.Dat", kSampleStation);
  const Outcome outcome = Read();
  ASSERT_TRUE(outcome.home.has_value());
  EXPECT_EQ(outcome.home->locatorText, "JO52AH");
}

TEST_F(StationFileTest, MissingFileIsRuntimeError2) {
  Write("STATION.DAT.BAK", kSampleStation);
  const Outcome outcome = Read();
  EXPECT_FALSE(outcome.home.has_value());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.stdout_text, "Runtime error 002 at 0000:0010.\r\n");
  EXPECT_EQ(outcome.stderr_text,
            "korvalinde: cannot read STATION.DAT in " + dir.path().string() + ": No such file or directory\n");
}

TEST_F(StationFileTest, DirectoryOfThatNameIsAccessDenied) {
  for (const char* name : {"STATION.DAT", "station.dat"}) {
    fs::create_directory(dir / name);
    const Outcome outcome = Read();
    EXPECT_EQ(outcome.status, 5) << name;
    EXPECT_EQ(outcome.stdout_text, "Runtime error 005 at 0000:0010.\r\n") << name;
    EXPECT_NE(outcome.stderr_text.find(std::string("cannot read ") + name + " in "), std::string::npos)
        << outcome.stderr_text;
    Remove(name);
  }
}

TEST_F(StationFileTest, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Write("STATION.DAT", kSampleStation);
  fs::permissions(dir / "STATION.DAT", fs::perms::none);
  const Outcome outcome = Read();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.stdout_text, "Runtime error 005 at 0000:0010.\r\n");
  EXPECT_NE(outcome.stderr_text.find("Permission denied"), std::string::npos) << outcome.stderr_text;
}

// Reading this process's memory from address 0 fails with an I/O error.
TEST_F(StationFileTest, FailingReadIsRuntimeError100AtLine1) {
  fs::create_symlink("/proc/self/mem", dir / "STATION.DAT");
  const Outcome outcome = Read();
  EXPECT_EQ(outcome.status, 100);
  EXPECT_EQ(outcome.stdout_text, "Runtime error 100 at 0000:0021.\r\n");
  EXPECT_NE(outcome.stderr_text.find("cannot read STATION.DAT in "), std::string::npos) << outcome.stderr_text;
}

TEST_F(StationFileTest, NoFreeDescriptorIsRuntimeError4) {
  // The undefined-behaviour sanitizer checks a virtual call's object through a pipe
  // the first time it meets its type; with no descriptor left it would cry wolf. One
  // failing read beforehand puts the types of the report's path in its cache.
  ASSERT_EQ(Read().status, 2);
  Write("STATION.DAT", kSampleStation);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd = dup(0); fd >= 0; fd = dup(0)) taken.push_back(fd);
  const Outcome outcome = Read();
  for (const int fd : taken) close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(outcome.status, 4);
  EXPECT_EQ(outcome.stdout_text, "Runtime error 004 at 0000:0010.\r\n");
}

}  // namespace
}  // namespace korvalinde
