// korvalinde-log's live mode with real peers on this machine: WSJT-X's datagrams
// from the wsjtx-go package, a followed log file changed step by step, and
// Hamlib's rotctld. The pictures are checked against korvalinde-log's own picture
// of the same contacts.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "control/program_driver.h"
#include "geometry/path.h"
#include "hosts/headless/headless_host.h"
#include "locator/locator_entry.h"
#include "map/projection.h"
#include "pc/machine.h"
#include "support/child_process.h"
#include "support/live_peers.h"
#include "support/png_reader.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const std::string kLogTool = KORVALINDE_BINARY_DIR "/app/korvalinde-log";
constexpr std::uint32_t kHeardRgb = 0xFFFF55;  // colour 14 of the VGA palette
constexpr int kMapRightPx = 395;
// The quiet spell of the tests that end korvalinde-log themselves, by SIGTERM, once
// they have seen what they wait for: one that no step of theirs comes near, however
// busy the machine.
constexpr const char* kUntilStopped = "3600";

std::string AdifField(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
}

std::string Record(const std::string& call, const std::string& grid, const std::string& time = "120000") {
  return AdifField("call", call) + AdifField("gridsquare", grid) + AdifField("qso_date", "20261225") +
         AdifField("time_on", time) + "<eor>\n";
}

const std::string kHeader = "Written by a logger\n<adif_ver:5>3.1.0 <eoh>\n";

class LiveDir : public ScratchDirectory {
 public:
  LiveDir() : ScratchDirectory("live") {
    fs::copy_file(fs::path(KORVALINDE_SOURCE_DIR) / "examples" / "STATION.DAT", path() / "STATION.DAT");
  }

  // korvalinde-log's own picture of `records` as a log file, with `more` options.
  PngImage LogToolPicture(const std::string& records, const std::vector<std::string>& more = {}) const {
    Write("reference.adi", kHeader + records);
    std::vector<std::string> args = {kLogTool, "reference.adi", "--png", "reference.png", "--table", "reference.txt"};
    args.insert(args.end(), more.begin(), more.end());
    const int status = RunChild(args, {.dir = path(), .stderrFile = "reference-errors"});
    EXPECT_EQ(status, 0) << Read("reference-errors");
    return ReadPng(path() / "reference.png");
  }
};

// The map left of the panel is the log tool's picture but for heard markers.
bool SameMapButMarkers(const PngImage& live, const PngImage& reference) {
  if (live.width != reference.width || live.height != reference.height) return false;
  for (int y = 0; y < live.height; ++y) {
    for (int x = 0; x <= kMapRightPx; ++x) {
      if (live.At(x, y) != reference.At(x, y) && live.At(x, y) != kHeardRgb) return false;
    }
  }
  return true;
}

bool PictureMatches(const fs::path& png, const PngImage& reference) {
  if (!fs::exists(png)) return false;
  try {
    return SameMapButMarkers(ReadPng(png), reference);
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Where the live map puts a heard square's marker on VGA: at its subsquare LL, as
// a four-character GRIDSQUARE is placed.
MapPixel MarkerPixel(const std::string& square) {
  HeadlessOptions options;
  options.standardOutput = nullptr;
  HeadlessHost host(options);
  Machine machine(host, MachineConfig{VGA});
  const DisplayProfile profile = OpenMap(machine).profile;
  return ProjectToMap(TargetFromText(square + "LL").position, profile.mapScaleX, profile.mapScaleY);
}

int HeardPixelsAround(const PngImage& image, MapPixel at) {
  int n = 0;
  for (int y = at.y - 3; y <= at.y + 3; ++y) {
    for (int x = at.x - 3; x <= at.x + 3; ++x) n += image.At(x, y) == kHeardRgb;
  }
  return n;
}

int HeardPixels(const PngImage& image) {
  int n = 0;
  for (const std::uint32_t rgb : image.rgb) n += rgb == kHeardRgb;
  return n;
}

std::vector<std::string> LiveArgs(std::uint16_t udpPort, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {kLogTool, "--udp", std::to_string(udpPort), "--png", "live.png",
                                   "--until-idle", kUntilStopped, "--table", "table.txt"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Ends the run as Ctrl-C does; returns its exit status.
std::optional<int> Stop(ChildProcess& live, int signal = SIGTERM) {
  ::kill(live.pid(), signal);
  return live.WaitFor(seconds(120));
}

void Send(const LiveDir& dir, const std::string& script, const std::string& to) {
  std::string errors;
  ASSERT_EQ(SendWithWsjtxGo(KORVALINDE_WSJTX_SENDER, script, to, dir.path(), errors), 0) << errors;
}

TEST(LiveUdp, WorkedContactsAsTheLogToolDrawsThemAndHeardSquaresMarked) {
  LiveDir dir;
  const std::uint16_t port = FreePort(SOCK_DGRAM);
  ChildProcess live(LiveArgs(port), {.dir = dir.path(), .stderrFile = "errors"});
  ASSERT_TRUE(WaitUntil([&] { return UdpPortBound(port); }));
  Send(dir,
       "heartbeat\nstatus\n"
       "decode CQ DL1ABC JO62\ndecode CQ DX EA1AA IN53\ndecode DL1ABC F5XYZ JN18\ndecode TNX 73 GL\n"
       "logged F5XYZ JN18 14074000 FT8 20261225 103000\nlogged SP5AB KO02 7074000 FT8 20261225 104000\n"
       "clear\nclose\n",
       "127.0.0.1:" + std::to_string(port));
  const PngImage reference = dir.LogToolPicture(Record("F5XYZ", "JN18", "103000") + Record("SP5AB", "KO02", "104000"));
  const auto everyMarker = [](const PngImage& picture) {
    for (const std::string square : {"JO62", "IN53", "JN18"}) {
      if (HeardPixelsAround(picture, MarkerPixel(square)) < 5) return false;
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil(
      [&] { return PictureMatches(dir / "live.png", reference) && everyMarker(ReadPng(dir / "live.png")); }));
  ASSERT_EQ(Stop(live), 0) << dir.Read("errors");

  const PngImage picture = ReadPng(dir / "live.png");
  EXPECT_TRUE(SameMapButMarkers(picture, reference));
  EXPECT_TRUE(everyMarker(picture));
  EXPECT_LE(HeardPixels(picture), 3 * 13);
  const std::string table = dir.Read("table.txt");
  EXPECT_NE(table.find("F5XYZ       20261225  103000  20m    FT8    JN18LL"), std::string::npos) << table;
  EXPECT_NE(table.find("SP5AB       20261225  104000  40m    FT8    KO02LL"), std::string::npos) << table;
  EXPECT_NE(table.find("2 of 2 contacts on the map"), std::string::npos) << table;
  EXPECT_EQ(dir.Read("errors"), "korvalinde-log: skipped: 1 no standard message\n");
}

// The latest contact as the program itself shows a typed locator: the window's
// picture is the program's screen at its next question, less the question.
TEST(LiveUdp, ThePanelShowsTheLatestContactAsTheProgramShowsATypedLocator) {
  LiveDir dir;
  const std::uint16_t port = FreePort(SOCK_DGRAM);
  ChildProcess live(LiveArgs(port), {.dir = dir.path(), .stderrFile = "errors"});
  ASSERT_TRUE(WaitUntil([&] { return UdpPortBound(port); }));
  Send(dir, "logged F5XYZ JN18 14074000 FT8 20261225 103000\nlogged LA1AB JP64 14074000 FT8 20261225 104000\n",
       "127.0.0.1:" + std::to_string(port));
  const PngImage both = dir.LogToolPicture(Record("F5XYZ", "JN18", "103000") + Record("LA1AB", "JP64", "104000"));
  EXPECT_TRUE(WaitUntil([&] { return PictureMatches(dir / "live.png", both); }));
  ASSERT_EQ(Stop(live), 0) << dir.Read("errors");
  // The key reads: the title; six characters, Enter and the answer, twice: the 17th
  // is the answer to the question after the second locator.
  ASSERT_EQ(RunChild({KORVALINDE_BINARY_DIR "/app/korvalinde-replay", "--keys", " JN18LL<Enter>JJP64LL<Enter>NN",
                      "--screens", "program"},
                     {.dir = dir.path()}),
            0);
  const PngImage picture = ReadPng(dir / "live.png");
  const PngImage program = ReadPng(dir / "program" / "0017.png");
  ASSERT_EQ(picture.width, program.width);
  ASSERT_EQ(picture.height, program.height);
  // "AVEZ VOUS D AUTRES LOC. ?" at design point (405, 156): VGA pixel rows 273 to 280.
  int differing = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool question = x >= 400 && y >= 273 && y <= 280;
      if (picture.At(x, y) != program.At(x, y) && !question) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

// Another listener on the same group and port gets the datagrams as well.
TEST(LiveUdp, MulticastGroupSharedWithAnotherListener) {
  LiveDir dir;
  const std::uint16_t port = FreePort(SOCK_DGRAM);
  const std::string group = "224.0.0.73:" + std::to_string(port);
  const int other = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int yes = 1;
  ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(port);
  ::inet_pton(AF_INET, "224.0.0.73", &bound.sin_addr);
  ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
  ip_mreqn join{};
  ::inet_pton(AF_INET, "224.0.0.73", &join.imr_multiaddr);
  ::inet_pton(AF_INET, "127.0.0.1", &join.imr_address);
  ASSERT_EQ(::setsockopt(other, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join), 0);

  ChildProcess live({kLogTool, "--udp", group, "--png", "live.png", "--until-idle", kUntilStopped, "--table",
                     "table.txt"},
                    {.dir = dir.path(), .stderrFile = "errors"});
  ASSERT_TRUE(WaitUntil([&] { return UdpSocketsOnPort(port) == 2; }));
  Send(dir, "logged F5XYZ JN18 14074000 FT8 20261225 103000\n", group);
  const PngImage reference = dir.LogToolPicture(Record("F5XYZ", "JN18", "103000"));
  EXPECT_TRUE(WaitUntil([&] { return PictureMatches(dir / "live.png", reference); }));
  ASSERT_EQ(Stop(live), 0) << dir.Read("errors");

  pollfd entry{other, POLLIN, 0};
  EXPECT_EQ(::poll(&entry, 1, 5000), 1);
  ::close(other);
  EXPECT_NE(dir.Read("table.txt").find("F5XYZ"), std::string::npos);
  EXPECT_TRUE(SameMapButMarkers(ReadPng(dir / "live.png"), reference));
}


// A logger's file changed step by step while korvalinde-log follows it. A decode
// sent after a step that changes no path is the sign that the step was taken: the
// file's notification came first, and a wake takes the file before the socket.
TEST(LiveFollow, ThePictureAfterEachStepOfTheFile) {
  LiveDir dir;
  const std::uint16_t port = FreePort(SOCK_DGRAM);
  const std::string to = "127.0.0.1:" + std::to_string(port);
  const std::string a = Record("DL1A", "JO62QM", "100000"), b = Record("F5B", "JN18EU", "101000");
  const std::string c = Record("SP5C", "KO02MF", "102000"), d = Record("OK1D", "JO70FB", "103000");
  const std::string e = Record("EA1E", "IN53UJ", "104000"), f = Record("G4F", "IO91WM", "105000");
  const std::string g = Record("I1G", "JN45NL", "110000");
  const fs::path log = dir / "logger.adi";
  const auto append = [&](const std::string& bytes) { std::ofstream(log, std::ios::app | std::ios::binary) << bytes; };
  const auto expect = [&](const std::string& step, const std::string& records) {
    const PngImage reference = dir.LogToolPicture(records);
    EXPECT_TRUE(WaitUntil([&] { return PictureMatches(dir / "live.png", reference); })) << step;
  };
  const auto heard = [&](const std::string& step, const std::string& square) {
    Send(dir, "decode CQ TEST1 " + square + "\n", to);
    const MapPixel at = MarkerPixel(square);
    EXPECT_TRUE(WaitUntil([&] {
      try {
        return HeardPixelsAround(ReadPng(dir / "live.png"), at) >= 5;
      } catch (const std::runtime_error&) {
        return false;
      }
    })) << step;
  };

  dir.Write("logger.adi", kHeader + a);
  ChildProcess live({kLogTool, "--follow", "logger.adi", "--udp", std::to_string(port), "--station", "STATION.DAT",
                     "--png", "live.png", "--until-idle", kUntilStopped, "--table", "table.txt"},
                    {.dir = dir.path(), .stderrFile = "errors"});
  ASSERT_TRUE(WaitUntil([&] { return UdpPortBound(port); }));
  expect("what the file held", a);

  append(b);
  expect("a record appended", a + b);

  append(c.substr(0, 20));
  heard("half a record appended", "JO31");
  expect("half a record waits", a + b);
  append(c.substr(20));
  expect("the rest of the record", a + b + c);

  fs::resize_file(log, 0);
  append(kHeader + d);
  expect("truncated and written anew", d);

  dir.Write("logger.adi.new", kHeader + e + f);
  fs::rename(dir / "logger.adi.new", log);
  expect("replaced by another file", e + f);

  fs::remove(log);
  heard("deleted", "JO20");
  expect("gone, its contacts stay", e + f);

  dir.Write("logger.adi", kHeader + g);
  expect("made again", g);

  // Rotated: the logger renames its file and starts an empty one.
  fs::rename(log, dir / "logger.adi.1");
  dir.Write("logger.adi", kHeader);
  expect("rotated", "");
  append(a);
  expect("the first record of the new file", a);

  ::kill(live.pid(), SIGTERM);
  live.Wait();
  EXPECT_NE(dir.Read("errors").find("logger.adi is gone; waiting for it"), std::string::npos) << dir.Read("errors");
}


// Two steps that the kernel's notifications alone do not tell apart from others:
// the file written anew and longer while korvalinde-log is stopped (it sees one
// file grown past where it read, not the truncation), and its folder deleted and
// made again.
TEST(LiveFollow, AFileWrittenAnewWhileStoppedAndAFolderMadeAgain) {
  LiveDir dir;
  const std::string a = Record("DL1A", "JO62QM", "100000"), b = Record("F5B", "JN18EU", "101000");
  const std::string c = Record("SP5C", "KO02MF", "102000"), d = Record("OK1D", "JO70FB", "103000");
  const auto expect = [&](const std::string& step, const std::string& records) {
    const PngImage reference = dir.LogToolPicture(records);
    EXPECT_TRUE(WaitUntil([&] { return PictureMatches(dir / "live.png", reference); })) << step;
  };
  fs::create_directory(dir / "logs");
  dir.Write("logs/logger.adi", kHeader + a);
  ChildProcess live({kLogTool, "--follow", "logs/logger.adi", "--station", "STATION.DAT", "--png", "live.png",
                     "--until-idle", kUntilStopped},
                    {.dir = dir.path(), .stderrFile = "errors"});
  expect("what the file held", a);

  ASSERT_EQ(::kill(live.pid(), SIGSTOP), 0);
  dir.Write("logs/logger.adi", kHeader + b + c);
  ASSERT_EQ(::kill(live.pid(), SIGCONT), 0);
  expect("written anew, longer", b + c);

  fs::remove_all(dir / "logs");
  EXPECT_TRUE(WaitUntil([&] {
    return dir.Read("errors").find("logs/logger.adi is gone, its folder too; waiting for it") != std::string::npos;
  })) << dir.Read("errors");
  expect("gone with its folder, its contacts stay", b + c);
  fs::create_directory(dir / "logs");
  dir.Write("logs/logger.adi", kHeader + d);
  expect("folder and file made again", d);
  ::kill(live.pid(), SIGTERM);
  live.Wait();
}

// The azimuthal map in the live mode is the log tool's azimuthal picture of the
// same contacts, whole, after what the file held and after a record appended (one
// beyond the radius, drawn to the edge).
TEST(LiveFollow, TheAzimuthalMapIsTheLogToolsPictureOfTheSameContacts) {
  LiveDir dir;
  const std::vector<std::string> map = {"--map", "azimuthal", "--radius", "5000"};
  const std::string a = Record("DL1A", "JO62QM", "100000"), b = Record("W1AW", "FN31PR", "101000");
  const auto shows = [&](const PngImage& reference) {
    return WaitUntil([&] {
      try {
        const PngImage picture = ReadPng(dir / "live.png");
        return picture.width == reference.width && picture.height == reference.height &&
               picture.rgb == reference.rgb;
      } catch (const std::runtime_error&) {
        return false;
      }
    });
  };
  dir.Write("logger.adi", kHeader + a);
  std::vector<std::string> args = {kLogTool, "--follow", "logger.adi", "--png", "live.png",
                                   "--until-idle", kUntilStopped};
  args.insert(args.end(), map.begin(), map.end());
  ChildProcess live(args, {.dir = dir.path(), .stderrFile = "errors"});
  EXPECT_TRUE(shows(dir.LogToolPicture(a, map))) << "what the file held";
  std::ofstream(dir / "logger.adi", std::ios::app | std::ios::binary) << b;
  EXPECT_TRUE(shows(dir.LogToolPicture(a + b, map))) << "a record appended";
  ::kill(live.pid(), SIGTERM);
  live.Wait();
}

// The options of the log's map and table hold in the live mode too: only the band
// asked for, its squares shaded, the picture at twice its size, the points scored.
TEST(LiveFollow, SelectsShadesScalesAndScoresAsTheLogTool) {
  LiveDir dir;
  const std::string records = AdifField("band", "2m") + Record("DL1A", "JO62QM", "100000") +
                              AdifField("band", "20m") + Record("F5B", "JN18EU", "101000") +
                              AdifField("band", "2M") + Record("G4F", "IO91WM", "102000");
  dir.Write("logger.adi", kHeader + records);
  const int status = RunChild({kLogTool, "--follow", "logger.adi", "--band", "2m", "--squares", "--scale", "2",
                               "--points", "--png", "live.png", "--until-idle", "1", "--table", "table.txt"},
                              {.dir = dir.path(), .stderrFile = "errors"});
  ASSERT_EQ(status, 0) << dir.Read("errors");
  const PngImage reference = dir.LogToolPicture(records, {"--band", "2m", "--squares", "--white"});
  const PngImage scaled = ReadPng(dir / "live.png");
  ASSERT_EQ(scaled.width, 2 * reference.width);
  ASSERT_EQ(scaled.height, 2 * reference.height);
  PngImage live{reference.width, reference.height, {}};
  for (int y = 0; y < live.height; ++y) {
    for (int x = 0; x < live.width; ++x) {
      live.rgb.push_back(scaled.At(2 * x, 2 * y));
      EXPECT_EQ(scaled.At(2 * x + 1, 2 * y + 1), scaled.At(2 * x, 2 * y)) << x << "," << y;
    }
  }
  EXPECT_TRUE(SameMapButMarkers(live, reference));
  EXPECT_FALSE(SameMapButMarkers(live, dir.LogToolPicture(records, {"--band", "2m", "--white"}))) << "no squares shaded";
  const std::string table = dir.Read("table.txt");
  EXPECT_NE(table.find("DL1A"), std::string::npos) << table;
  EXPECT_NE(table.find("G4F"), std::string::npos) << table;
  EXPECT_EQ(table.find("F5B"), std::string::npos) << table;
  EXPECT_NE(table.find("POINTS"), std::string::npos) << table;
}

// What the window cannot show is refused, as what no live map draws.
TEST(LiveFollow, OptionsTheLiveModeCannotHonourAreRefused) {
  LiveDir dir;
  dir.Write("logger.adi", kHeader + Record("DL1A", "JO62QM"));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--scale", "2"}, "--scale is for the live mode's --png FILE --until-idle SECONDS, not its window"},
      {{"--points"}, "--points is for the live mode's --png FILE --until-idle SECONDS, not its window"},
      {{"--table", "t.txt"}, "--table is for the live mode's --png FILE --until-idle SECONDS, not its window"},
      {{"--png", "x.png", "--until-idle", "1", "--map", "azimuthal", "--squares"},
       "--squares is for the europe map, not --map azimuthal"},
      {{"--png", "x.png", "--until-idle", "1", "--band", "2 metres"},
       "--band \"2 metres\" is no ADIF band (2m, 70cm, 23cm, ...) nor a frequency in one (144, 432 MHz)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {kLogTool, "--follow", "logger.adi"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunChild(args, {.dir = dir.path(), .stderrFile = "errors"}), 64) << c.message;
    EXPECT_EQ(dir.Read("errors"), "korvalinde-log: " + c.message + "\n");
  }
}

// A file the logger has not made yet is waited for, and told as not there, not as gone.
TEST(LiveFollow, AFileNotThereYetIsToldSo) {
  LiveDir dir;
  const int status = RunChild({kLogTool, "--follow", "later.adi", "--png", "live.png", "--until-idle", "0.2"},
                              {.dir = dir.path(), .stdoutFile = "table.txt", .stderrFile = "errors"});
  EXPECT_EQ(status, 0) << dir.Read("errors");
  EXPECT_NE(dir.Read("errors").find("later.adi is not there yet; waiting for it"), std::string::npos)
      << dir.Read("errors");
}

// Hamlib's dummy rotator, started here on a free port and stopped at the end.
class Rotctld {
 public:
  Rotctld()
      : port_(FreePort(SOCK_STREAM)),
        process_({"rotctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port_)}, {}) {
    EXPECT_TRUE(WaitUntil([&] { return RotatorPosition(port_).has_value(); }));
  }
  ~Rotctld() { ::kill(process_.pid(), SIGTERM); }
  std::uint16_t port() const { return port_; }

  // The dummy turns a few degrees a second; this waits until it stands at `bearing`.
  bool ReachesBearing(int bearing) const {
    return WaitUntil(
        [&] {
          const auto position = RotatorPosition(port_);
          return position && position->first == bearing && position->second == 0;
        },
        seconds(90));
  }

 private:
  std::uint16_t port_;
  ChildProcess process_;
};

// With a rotator that holds its answer as long as the test needs: no timeout
// comes first.
std::vector<std::string> HeldRotatorArgs(std::uint16_t udpPort, const HeldRotator& rotator) {
  return LiveArgs(udpPort, {"--rotator", std::to_string(rotator.port()), "--rotator-timeout", "600"});
}

int BearingFromStation(const std::string& locator) {
  // examples/STATION.DAT: JO52AH at 10 E, 52.3 N.
  return ComputePath({10, 52.3}, TargetFromText(locator).position).bearingDeg;
}

// Contacts to the north, so that the dummy's slow turns stay short.
TEST(LiveRotator, TurnedToEachNewContactsBearing) {
  LiveDir dir;
  Rotctld rotator;
  const std::uint16_t port = FreePort(SOCK_DGRAM);
  ChildProcess live(LiveArgs(port, {"--rotator", std::to_string(rotator.port())}),
                    {.dir = dir.path(), .stderrFile = "errors"});
  ASSERT_TRUE(WaitUntil([&] { return UdpPortBound(port); }));
  const std::string to = "127.0.0.1:" + std::to_string(port);
  const int first = BearingFromStation("JP64LL"), second = BearingFromStation("JP70LL");
  ASSERT_NE(first, second);
  Send(dir, "logged LA1AB JP64 14074000 FT8 20261225 103000\n", to);
  EXPECT_TRUE(rotator.ReachesBearing(first)) << first;
  Send(dir, "decode CQ SM1XY JO97\nlogged SM2CD JP70 14074000 FT8 20261225 104000\n", to);
  EXPECT_TRUE(rotator.ReachesBearing(second)) << second;
  ASSERT_EQ(Stop(live), 0) << dir.Read("errors");
  const std::string prefix = "korvalinde-log: rotator 127.0.0.1:" + std::to_string(rotator.port()) + ": turning to ";
  EXPECT_NE(dir.Read("errors").find(prefix + std::to_string(second) + ", now at "), std::string::npos)
      << dir.Read("errors");
}

// The rotator's exchange does not hold the session: while the rotator keeps its
// answer for the first contact, two more are drawn; then the antenna is sent to
// the latest only, and its answer is the note.
TEST(LiveRotator, TheMapGoesOnWhileTheRotatorHoldsItsAnswerAndTheLatestBearingWins) {
  LiveDir dir;
  HeldRotator rotator;
  const std::uint16_t port = FreePort(SOCK_DGRAM);
  ChildProcess live(HeldRotatorArgs(port, rotator),
                    {.dir = dir.path(), .stderrFile = "errors"});
  ASSERT_TRUE(WaitUntil([&] { return UdpPortBound(port); }));
  const std::string to = "127.0.0.1:" + std::to_string(port);
  Send(dir, "logged LA1AB JP64 14074000 FT8 20261225 103000\n", to);
  const int first = BearingFromStation("JP64LL"), last = BearingFromStation("JO97LL");
  ASSERT_EQ(rotator.NextTurn(), "P " + std::to_string(first) + " 0");
  Send(dir, "logged SM2CD JP70 14074000 FT8 20261225 104000\nlogged SM5EF JO97 14074000 FT8 20261225 105000\n", to);
  const PngImage all = dir.LogToolPicture(Record("LA1AB", "JP64", "103000") + Record("SM2CD", "JP70", "104000") +
                                          Record("SM5EF", "JO97", "105000"));
  EXPECT_TRUE(WaitUntil([&] { return PictureMatches(dir / "live.png", all); }));
  ASSERT_TRUE(rotator.Answer(first));
  ASSERT_EQ(rotator.NextTurn(), "P " + std::to_string(last) + " 0");
  ASSERT_TRUE(rotator.Answer(last));
  ASSERT_EQ(Stop(live), 0) << dir.Read("errors");
  EXPECT_EQ(rotator.connections(), 2);
  const std::string errors = dir.Read("errors");
  const std::string turned = "korvalinde-log: rotator 127.0.0.1:" + std::to_string(rotator.port()) + ": turning to ";
  EXPECT_NE(errors.find(turned + std::to_string(last) + ", now at " + std::to_string(last) + ".0\n"),
            std::string::npos)
      << errors;
}

// Each rotator that cannot turn gives its note and the session goes on.
TEST(LiveRotator, ARotatorThatCannotTurnGivesANote) {
  // The one that stalls never answers within the default 2 s; the other answers
  // the turn with an error.
  HeldRotator stalls, errs;
  const struct {
    std::uint16_t port;
    std::function<void()> answer;
    std::string why;
  } cases[] = {{FreePort(SOCK_STREAM), [] {}, "(Connection refused)"},
               {stalls.port(), [] {}, "(no answer within the timeout)"},
               {errs.port(), [&] { EXPECT_TRUE(errs.NextTurn() && errs.Reply("RPRT -8")); }, "(it answered \"RPRT -8\")"}};
  for (const auto& c : cases) {
    LiveDir dir;
    const std::uint16_t port = FreePort(SOCK_DGRAM);
    ChildProcess live(LiveArgs(port, {"--rotator", std::to_string(c.port)}), {.dir = dir.path(), .stderrFile = "errors"});
    ASSERT_TRUE(WaitUntil([&] { return UdpPortBound(port); }));
    Send(dir, "logged LA1AB JP64 14074000 FT8 20261225 103000\n", "127.0.0.1:" + std::to_string(port));
    c.answer();
    // Drawn, so the turn was asked for: the end waits for its answer or its timeout.
    const PngImage drawn = dir.LogToolPicture(Record("LA1AB", "JP64", "103000"));
    EXPECT_TRUE(WaitUntil([&] { return PictureMatches(dir / "live.png", drawn); }));
    ASSERT_EQ(Stop(live), 0) << dir.Read("errors");
    EXPECT_EQ(dir.Read("errors"), "korvalinde-log: rotator 127.0.0.1:" + std::to_string(c.port) + ": not turned to " +
                                      std::to_string(BearingFromStation("JP64LL")) + " " + c.why + "\n");
    EXPECT_NE(dir.Read("table.txt").find("LA1AB"), std::string::npos);
  }
}


// Ctrl-C ends the run as the quiet spell does: the rotator's answer waited for,
// the last note, the picture and the table. A stop signal while it ends that way
// (here while the rotator holds its answer) ends it at once, by the signal, with
// the picture whole as it was written last, no table and no temporary file.
TEST(LiveStop, CtrlCEndsWithTheTableAndASecondStopSignalAtOnce) {
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "stopped again while ending" : "stopped once");
    LiveDir dir;
    HeldRotator rotator;
    const std::uint16_t port = FreePort(SOCK_DGRAM);
    ChildProcess live(HeldRotatorArgs(port, rotator),
                      {.dir = dir.path(), .stderrFile = "errors"});
    ASSERT_TRUE(WaitUntil([&] { return UdpPortBound(port); }));
    Send(dir, "logged LA1AB JP64 14074000 FT8 20261225 103000\n", "127.0.0.1:" + std::to_string(port));
    const int bearing = BearingFromStation("JP64LL");
    ASSERT_EQ(rotator.NextTurn(), "P " + std::to_string(bearing) + " 0");
    const PngImage drawn = dir.LogToolPicture(Record("LA1AB", "JP64", "103000"));
    EXPECT_TRUE(WaitUntil([&] { return PictureMatches(dir / "live.png", drawn); }));
    ASSERT_EQ(::kill(live.pid(), SIGINT), 0);
    if (again) {
      EXPECT_EQ(Stop(live, SIGTERM), 128 + SIGTERM);
      EXPECT_FALSE(fs::exists(dir / "table.txt"));
      EXPECT_TRUE(PictureMatches(dir / "live.png", drawn));
      for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
      }
      continue;
    }
    ASSERT_TRUE(rotator.Answer(bearing));
    ASSERT_EQ(live.WaitFor(seconds(120)), 0) << dir.Read("errors");
    EXPECT_NE(dir.Read("table.txt").find("LA1AB"), std::string::npos) << dir.Read("table.txt");
    EXPECT_TRUE(PictureMatches(dir / "live.png", drawn));
    EXPECT_NE(dir.Read("errors").find("turning to " + std::to_string(bearing) + ", now at "), std::string::npos)
        << dir.Read("errors");
  }
}

// The program itself, replayed: the antenna follows each typed locator's path,
// through the driver's observer of the path shown.
TEST(ReplayRotator, TurnedToTheBearingOfEachTypedLocator) {
  LiveDir dir;
  Rotctld rotator;
  const std::string replay = KORVALINDE_BINARY_DIR "/app/korvalinde-replay";
  for (const std::string locator : {"JP64LL", "JP70LL"}) {
    const int status = RunChild({replay, "--keys", " " + locator + "<Enter>NN", "--rotator",
                                 "127.0.0.1:" + std::to_string(rotator.port())},
                                {.dir = dir.path(), .stderrFile = "errors"});
    ASSERT_EQ(status, 0) << dir.Read("errors");
    const int bearing = BearingFromStation(locator);
    EXPECT_EQ(dir.Read("errors").rfind("korvalinde-replay: rotator 127.0.0.1:" + std::to_string(rotator.port()) +
                                           ": turning to " + std::to_string(bearing) + ", now at ", 0),
              0u)
        << dir.Read("errors");
    EXPECT_TRUE(rotator.ReachesBearing(bearing)) << locator;
  }
  // No rotator to be had: the note, and the program goes on to its end.
  const int status = RunChild({replay, "--keys", " JP64LL<Enter>JJP70LL<Enter>NN", "--rotator",
                               std::to_string(FreePort(SOCK_STREAM))},
                              {.dir = dir.path(), .stderrFile = "errors"});
  EXPECT_EQ(status, 0);
  const std::string errors = dir.Read("errors");
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
  EXPECT_NE(errors.find("(Connection refused)"), std::string::npos) << errors;
}

}  // namespace
}  // namespace korvalinde::testing
