#include "station/station_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/event_sink.h"
#include "platform/program_exit.h"
#include "platform/video.h"
#include "support/quiet_host.h"

namespace korvalinde {
namespace {

namespace fs = std::filesystem;

// A console on a quiet host, as ReadStationFile needs one.
struct ConsoleRig {
  testing::QuietHost host;
  Video video;
  EventSink sink;
  Console console{host, video, sink};
};

const std::string kSample = "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n";

// Each test runs in a fresh, empty current directory of its own.
class StationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "korvalinde-station-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    fs::current_path(directory_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(directory_)) {
      if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(directory_);
  }

  static void Write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }

  struct Outcome {
    std::optional<HomeStation> home;
    std::optional<int> status;
    std::string stdout_text;
    std::string stderr_text;
  };

  static Outcome Read() {
    ConsoleRig rig;
    std::ostringstream diagnostics;
    Outcome outcome;
    try {
      outcome.home = ReadStationFile(rig.console, diagnostics);
    } catch (const ProgramExit& exit) {
      outcome.status = exit.status;
    }
    outcome.stdout_text = rig.host.stdout_bytes;
    outcome.stderr_text = diagnostics.str();
    return outcome;
  }

  fs::path previous_;
  fs::path directory_;
};

TEST_F(StationFileTest, ReadsTheOwnStation) {
  Write("STATION.DAT", kSample);
  const Outcome outcome = Read();
  ASSERT_TRUE(outcome.home.has_value());
  EXPECT_EQ(outcome.home->locatorText, "JO52AH");
  EXPECT_EQ(outcome.home->position.latitude, 52.3);
  EXPECT_EQ(outcome.home->position.longitude, 10);
  EXPECT_EQ(outcome.stdout_text, "");
  EXPECT_EQ(outcome.stderr_text, "");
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

TEST_F(StationFileTest, FindsTheNameInAnotherCase) {
  struct NameCase {
    std::vector<std::string> files;  // the first gets the sample, the others a decoy
    const char* why;
  };
  const NameCase cases[] = {
      {{"station.dat"}, "only lower case"},
      {{"Station.Dat", "station.dat", "sTATION.DAT"}, "the first in byte order"},
      {{"STATION.DAT", "Station.dat"}, "the exact name first"},
  };
  for (const NameCase& c : cases) {
    Write(c.files.front(), kSample);
    for (std::size_t i = 1; i < c.files.size(); ++i) Write(c.files[i], "X\r\nY\r\nDECOY\r\n1\r\n1\r\n");
    Write("STATION.DAT.BAK", "X\r\nY\r\nBACKUP\r\n");
    const Outcome outcome = Read();
    ASSERT_TRUE(outcome.home.has_value()) << c.why;
    EXPECT_EQ(outcome.home->locatorText, "JO52AH") << c.why;
    for (const std::string& name : c.files) fs::remove(name);
    fs::remove("STATION.DAT.BAK");
  }
}

TEST_F(StationFileTest, MissingFileIsRuntimeError2) {
  Write("STATION.DAT.BAK", kSample);
  const Outcome outcome = Read();
  EXPECT_FALSE(outcome.home.has_value());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.stdout_text, "Runtime error 002 at 0000:0010.\r\n");
  EXPECT_EQ(outcome.stderr_text,
            "korvalinde: cannot read STATION.DAT in " + fs::current_path().string() + ": No such file or directory\n");
}

TEST_F(StationFileTest, DirectoryOfThatNameIsAccessDenied) {
  for (const char* name : {"STATION.DAT", "station.dat"}) {
    fs::create_directory(name);
    const Outcome outcome = Read();
    EXPECT_EQ(outcome.status, 5) << name;
    EXPECT_EQ(outcome.stdout_text, "Runtime error 005 at 0000:0010.\r\n") << name;
    EXPECT_NE(outcome.stderr_text.find(std::string("cannot read ") + name + " in "), std::string::npos)
        << outcome.stderr_text;
    fs::remove(name);
  }
}

TEST_F(StationFileTest, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Write("STATION.DAT", kSample);
  fs::permissions("STATION.DAT", fs::perms::none);
  const Outcome outcome = Read();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.stdout_text, "Runtime error 005 at 0000:0010.\r\n");
  EXPECT_NE(outcome.stderr_text.find("Permission denied"), std::string::npos) << outcome.stderr_text;
}

// Reading this process's memory from address 0 fails with an I/O error.
TEST_F(StationFileTest, FailingReadIsRuntimeError100AtLine1) {
  fs::create_symlink("/proc/self/mem", "STATION.DAT");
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
  Write("STATION.DAT", kSample);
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
