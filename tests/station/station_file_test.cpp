#include "station/station_file.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console.h"
#include "pc/disk.h"
#include "pc/event_sink.h"
#include "pc/program_exit.h"
#include "pc/video.h"
#include "support/quiet_host.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::kSampleStation;

// Each test reads from a fresh, empty directory of its own, the disk's current one.
class StationFileTest : public ::testing::Test {
 protected:
  struct Outcome {
    std::optional<HomeStation> home;
    std::optional<int> status;
    std::string stdoutText;
    std::string stderrText;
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
    outcome.stdoutText = host.stdoutBytes;
    outcome.stderrText = host.stderrBytes;
    return outcome;
  }

  // Root reads every file and lists every directory, so as root the read is done by
  // a child process with nobody's ids; its outcome comes back through a pipe.
  Outcome ReadUnprivileged() const {
    if (geteuid() != 0) return Read();
    constexpr uid_t kNobody = 65534;
    // The child must be able to reach the directory to be refused what lies in it.
    fs::permissions(dir.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
      const std::string bytes = Encode(Read());
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
        if (n <= 0) _exit(4);
        done += static_cast<std::size_t>(n);
      }
      _exit(0);  // no destructor of the parent's objects runs here
    }
    close(fds[1]);
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw std::runtime_error("the unprivileged reader ended with " + std::to_string(status));
    }
    return Decode(bytes);
  }

  // Lengths and numbers as the machine holds them: the two ends are one program.
  static std::string Encode(const Outcome& outcome) {
    std::string bytes;
    const auto put = [&](const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); };
    const auto putText = [&](const std::string& text) {
      const std::uint64_t size = text.size();
      put(&size, sizeof size);
      bytes += text;
    };
    const HomeStation home = outcome.home.value_or(HomeStation{});
    const char flags[2] = {outcome.home.has_value(), outcome.status.has_value()};
    const int status = outcome.status.value_or(0);
    put(flags, sizeof flags);
    put(&status, sizeof status);
    put(&home.position.longitude, sizeof(double));
    put(&home.position.latitude, sizeof(double));
    putText(home.locatorText);
    putText(outcome.stdoutText);
    putText(outcome.stderrText);
    return bytes;
  }

  static Outcome Decode(std::string_view bytes) {
    const auto take = [&](void* data, std::size_t size) {
      if (bytes.size() < size) throw std::runtime_error("the unprivileged reader's outcome is cut short");
      std::memcpy(data, bytes.data(), size);
      bytes.remove_prefix(size);
    };
    const auto takeText = [&] {
      std::uint64_t size = 0;
      take(&size, sizeof size);
      std::string text(static_cast<std::size_t>(size), '\0');
      take(text.data(), text.size());
      return text;
    };
    char flags[2];
    int status = 0;
    HomeStation home;
    take(flags, sizeof flags);
    take(&status, sizeof status);
    take(&home.position.longitude, sizeof(double));
    take(&home.position.latitude, sizeof(double));
    home.locatorText = takeText();
    Outcome outcome;
    if (flags[0]) outcome.home = home;
    if (flags[1]) outcome.status = status;
    outcome.stdoutText = takeText();
    outcome.stderrText = takeText();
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
  EXPECT_EQ(outcome.stdoutText, "");
  EXPECT_EQ(outcome.stderrText, "");
}

// The tests' sample is the one shipped to users.
TEST(SampleStation, IsTheExampleFile) {
  EXPECT_EQ(testing::ReadWholeFile(KORVALINDE_SOURCE_DIR "/examples/STATION.DAT"), kSampleStation);
}

// Long lines cross many read chunks; nothing after line 6 matters.
TEST_F(StationFileTest, ReadsLargeFilesInOnePass) {
  const std::string longRest(3'000'000, '#');
  Write("STATION.DAT", "DL0ABC" + longRest + "\r\nHANNOVER" + longRest + "\r\nJO40AA\r\n50.02\r\n-8.040" +
                           longRest + "\r\n0\r\n" + longRest);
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

// What a station file gives: the own station by the file's rules, or the run-time
// error report with the reason on standard error, and either at once, whatever the
// file is. Each case builds its STATION.DAT in `dir`, the disk's current directory.
struct FileCase {
  const char* name;
  std::function<void(const testing::ScratchDirectory& dir)> make;
  std::optional<HomeStation> home;  // else the error below
  int status = 0;
  std::string report = {};  // on standard output
  std::string reason = {};  // ends the line on standard error
  bool needsPermissions = false;  // read by an unprivileged user: root reads and lists everything
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

HomeStation Home(std::string locator, double longitude, double latitude) {
  return {std::move(locator), {longitude, latitude}};
}

const HomeStation kSampleHome = Home("JO52AH", 10, 52.3);
const HomeStation kEmptyHome = Home("", 360, 0);  // every field empty

auto Text(std::string text) {
  return [text](const testing::ScratchDirectory& dir) { dir.Write("STATION.DAT", text); };
}

// A gigabyte of zeros that takes no disk, after `text`.
auto GigabyteOfZerosAfter(std::string text) {
  return [text](const testing::ScratchDirectory& dir) {
    dir.Write("STATION.DAT", text);
    const int fd = open((dir / "STATION.DAT").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, static_cast<off_t>(text.size()) + (off_t{1} << 30)), 0);
    close(fd);
  };
}

auto Link(std::string target) {
  return [target](const testing::ScratchDirectory& dir) { fs::create_symlink(target, dir / "STATION.DAT"); };
}

std::string EveryByteValue() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

const FileCase kFileCases[] = {
    {"Empty", Text(""), kEmptyHome},
    {"OnlyLineEnds", Text(std::string(1000, '\r') + "\n\r\n"), kEmptyHome},
    // Line 1 ends at the CR (13), line 2 takes ten bytes from 14, Ctrl-Z (26) ends the text.
    {"EveryByteValue", Text(EveryByteValue()), kEmptyHome},
    {"BinaryBytesInTheFields",
     Text("\xff\xfe\0\x01\r\n\x80\x81\r\n\0J\xffO\x1b\x7f\r\n52.3\r\n-10\r\n\0\r\n"s),
     Home("\0J\xffO\x1b\x7f"s, 10, 52.3)},
    {"GigabyteOfZeros", GigabyteOfZerosAfter(""), kEmptyHome},
    {"GigabyteOfZerosAfterSixLines", GigabyteOfZerosAfter(std::string(testing::kSampleStation)), kSampleHome},
    {"LineOfTenMillionCharacters",
     Text("DL0ABC" + std::string(10'000'000, 'x') + "\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n"), kSampleHome},
    // Where it was looked for, and what to put there.
    {"Missing", [](const auto& dir) { dir.Write("STATION.DAT.BAK", testing::kSampleStation); }, std::nullopt, 2,
     "Runtime error 002 at 0000:0010.\r\n",
     "No such file or directory; put a STATION.DAT there: six lines ended by CR LF, your locator on line 3, your "
     "latitude (North positive) on line 4 and your longitude (West positive, East negative) on line 5, or have "
     "korvalinde-station YOUR-LOCATOR write one; see korvalinde-station(1)"},
    {"Directory", [](const auto& dir) { fs::create_directory(dir / "STATION.DAT"); }, std::nullopt, 5,
     "Runtime error 005 at 0000:0010.\r\n", "Is a directory"},
    {"Unreadable",
     [](const auto& dir) {
       dir.Write("STATION.DAT", testing::kSampleStation);
       fs::permissions(dir / "STATION.DAT", fs::perms::none);
     },
     std::nullopt, 5, "Runtime error 005 at 0000:0010.\r\n", "Permission denied", true},
    {"SymbolicLinkLoop", Link("STATION.DAT"), std::nullopt, 5, "Runtime error 005 at 0000:0010.\r\n",
     "Too many levels of symbolic links"},
    {"FifoWithoutWriter", [](const auto& dir) { ASSERT_EQ(mkfifo((dir / "STATION.DAT").c_str(), 0600), 0); },
     std::nullopt, 5, "Runtime error 005 at 0000:0010.\r\n", "Not a regular file but a FIFO"},
    {"SymbolicLinkToDevZero", Link("/dev/zero"), std::nullopt, 5, "Runtime error 005 at 0000:0010.\r\n",
     "Not a regular file but a device"},
    // Reading this process's memory from address 0 fails with an I/O error.
    {"FailingRead", Link("/proc/self/mem"), std::nullopt, 100, "Runtime error 100 at 0000:0021.\r\n",
     "Input/output error"},
    // The name in another case cannot be looked for: that is what the user must hear.
    {"DirectoryThatCannotBeListed",
     [](const auto& dir) {
       dir.Write("station.dat", testing::kSampleStation);
       fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec |
                                       fs::perms::others_exec);
     },
     std::nullopt, 5, "Runtime error 005 at 0000:0010.\r\n", "The directory could not be read: Permission denied",
     true},
};

class StationFiles : public StationFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(StationFiles, GiveTheStationOrTheReportAtOnce) {
  const FileCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(c.make(dir));
  const Outcome outcome = c.needsPermissions ? ReadUnprivileged() : Read();
  if (c.home) {
    ASSERT_TRUE(outcome.home.has_value()) << outcome.stdoutText << outcome.stderrText;
    EXPECT_EQ(outcome.home->locatorText, c.home->locatorText);
    EXPECT_EQ(outcome.home->position.longitude, c.home->position.longitude);
    EXPECT_EQ(outcome.home->position.latitude, c.home->position.latitude);
    EXPECT_EQ(outcome.stdoutText + outcome.stderrText, "");
    return;
  }
  EXPECT_FALSE(outcome.home.has_value());
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.stdoutText, c.report);
  EXPECT_EQ(outcome.stderrText, "korvalinde: cannot read STATION.DAT in " + dir.path().string() + ": " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, StationFiles, ::testing::ValuesIn(kFileCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A directory of the name in another case is refused under that name.
TEST_F(StationFileTest, DirectoryInAnotherCaseIsNamedAsFound) {
  fs::create_directory(dir / "station.dat");
  const Outcome outcome = Read();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.stderrText, "korvalinde: cannot read station.dat in " + dir.path().string() + ": Is a directory\n");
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
  EXPECT_EQ(outcome.stdoutText, "Runtime error 004 at 0000:0010.\r\n");
}

}  // namespace
}  // namespace korvalinde
