// The korvalinde program in a real X window: an Xvfb server of its own, keys typed
// with xdotool, the window's pixels read back, and the program's CPU time while it
// waits for a key.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/live_peers.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"
#include "support/text_pixels.h"
#include "hosts/sdl/x_server.h"
#include "hosts/sdl/x_window.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The dialogue typed into the window, as xdotool key names. kLookHere marks the
// point where the test waits until the program idles at a key wait, checks the
// screen, the letterbox and the CPU time; the keys after it must end the program
// with status 0.
const std::string kLookHere;
// The title screen answered, one contact (jo40aa), a look at the map with its path,
// then no more locators and no new map.
const std::vector<std::string> kDialogue = {"space", "j", "o", "4", "0", "a", "a", "Return", kLookHere, "n", "n"};

const fs::path kProgram = KORVALINDE_BINARY_DIR "/app/korvalinde";
const fs::path kScreenshot = KORVALINDE_BINARY_DIR "/tests/real_window.png";

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// In a sanitizer build the leak check would report what the X server's GL driver and
// D-Bus leave behind, in libraries loaded and unloaded by SDL, so a real window runs
// without it; the host's own code is leak-checked on SDL's dummy driver.
std::string WithoutLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string value = options != nullptr ? options : "";
  return "ASAN_OPTIONS=" + value + (value.empty() ? "" : ":") + "detect_leaks=0";
}

// The program runs in `dir`, its output in files there.
ChildOptions ProgramOptions(std::vector<std::string> env, const fs::path& dir) {
  return {.dir = dir, .env = std::move(env), .stdoutFile = "stdout.txt", .stderrFile = "stderr.txt"};
}

// A rectangle of window pixels.
struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; empty when x2 < x1
};

Box NonBlackBounds(const Screenshot& shot) {
  Box box{shot.width, shot.height, -1, -1};
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) == 0) continue;
      box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
      box.x2 = std::max(box.x2, x), box.y2 = std::max(box.y2, y);
    }
  }
  return box;
}

// The emulated PC's 640 x 350 screen as a 1000 x 600 window shows it: stretched to
// the 800 x 600 picture in the middle, black bars left and right.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr Box kPicture{100, 0, 899, 599};

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kSea = 0x5555FF;   // light blue
constexpr std::uint32_t kLand = 0x00AA00;  // green, also the title screen's background

// The window pixel whose centre lies in screen pixel (x, y).
std::pair<int, int> WindowPixelOf(int x, int y) {
  const int width = kPicture.x2 - kPicture.x1 + 1;
  const int height = kPicture.y2 - kPicture.y1 + 1;
  return {kPicture.x1 + (2 * x + 1) * width / (2 * kScreenWidth),
          kPicture.y1 + (2 * y + 1) * height / (2 * kScreenHeight)};
}

// Whether the window shows `color` for screen pixel (x, y): at its window pixel or,
// as the scaling may round the other way at a pixel's edge, at one next to it.
bool ShowsNear(const Screenshot& shot, int x, int y, std::uint32_t color) {
  const auto [wx, wy] = WindowPixelOf(x, y);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = wx + dx, py = wy + dy;
      if (px >= 0 && py >= 0 && px < shot.width && py < shot.height && shot.at(px, py) == color) return true;
    }
  }
  return false;
}

// Where the window's picture differs from the screen after the first contact: the
// bars, the map frame's corner, sea and land well inside their areas, and the
// contact's locator in the panel. Empty when it shows all of them.
std::string CheckContactPicture(const Screenshot& shot) {
  std::ostringstream faults;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if ((x < kPicture.x1 || x > kPicture.x2) && shot.at(x, y) != kBlack) {
        faults << "bar pixel (" << x << "," << y << ") is not black; ";
        y = shot.height;
        break;
      }
    }
  }
  struct Known {
    int x, y;
    std::uint32_t color;
    const char* what;
  };
  const Known known[] = {
      {1, 1, kBlack, "outside the frame"},
      {3, 2, kWhite, "the frame's corner"},  {3, 10, kWhite, "the frame's left side"},
      {10, 2, kWhite, "the frame's top"},    {5, 10, kSea, "inside the frame"},
      {20, 200, kSea, "the Atlantic"},       {40, 60, kSea, "the Norwegian Sea"},
      {250, 310, kSea, "the Mediterranean"}, {380, 60, kLand, "northern Russia"},
      {380, 200, kLand, "Ukraine"},          {290, 170, kLand, "Poland"},
      {30, 330, kLand, "Africa"},
  };
  for (const Known& k : known) {
    if (!ShowsNear(shot, k.x, k.y, k.color)) {
      faults << k.what << " at screen (" << k.x << "," << k.y << ") is not " << std::hex << k.color << std::dec
             << "; ";
    }
  }
  faults << FindTextMismatch("JO40AA", 548, 111, [&](int x, int y, bool set) {
    return ShowsNear(shot, x, y, set ? kWhite : kBlack);
  });
  return faults.str();
}

// Each test has an X server of its own and runs the program in a fresh directory.
class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    xServer.emplace();
    env = EnvironmentWith({"DISPLAY=" + xServer->display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                            "SDL_AUDIODRIVER=dummy", WithoutLeakCheck()});
  }

  void TearDown() override {
    program.reset();
    xServer.reset();
  }

  // Starts the program and waits until its window is on the screen with the focus;
  // its standard error goes to `stderrFile`, or stderr.txt.
  void StartProgram(const std::string& stderrFile = "", const std::vector<std::string>& args = {}) {
    ChildOptions options = ProgramOptions(env, dir.path());
    if (!stderrFile.empty()) options.stderrFile = stderrFile;
    std::vector<std::string> command = {kProgram.string()};
    command.insert(command.end(), args.begin(), args.end());
    program.emplace(command, options);
    const auto deadline = Clock::now() + milliseconds(15000);
    while (windowId.empty() && Clock::now() < deadline && !program->Ended()) {
      const ToolRun search = RunTool({"xdotool", "search", "--onlyvisible", "--name", "^KORVALINDE$"}, env);
      if (search.status == 0) windowId = search.output.substr(0, search.output.find('\n'));
      if (windowId.empty()) std::this_thread::sleep_for(milliseconds(100));
    }
    ASSERT_FALSE(windowId.empty()) << "no window named KORVALINDE; " << Report();
    ASSERT_EQ(Xdotool({"windowfocus", windowId}), 0);
  }

  int Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunTool(std::move(args), env).status;
  }

  void Type(const std::string& key) { ASSERT_EQ(Xdotool({"key", "--delay", "50", key}), 0) << key; }

  // Waits until the program has settled at a wait, however long its drawing takes.
  void WaitUntilWaiting() {
    ASSERT_TRUE(WaitUntilIdle(program->pid(), milliseconds(15000)))
        << "busy at a key wait, or never got there; " << Report();
  }

  Screenshot Grab() { return GrabWindow(xServer->display(), std::stoul(windowId)); }

  // Waits for a window whose name starts with `prefix`, while the program runs.
  std::optional<NamedWindow> WaitForWindow(const std::string& prefix) {
    return WaitForWindowWhose([&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
  }

  // The program's own window by its whole name: a dialog's name begins the same, and
  // one just answered may still be on the screen a while when the machine is busy.
  std::optional<NamedWindow> WaitForWindowNamed(const std::string& whole) {
    return WaitForWindowWhose([&](const std::string& name) { return name == whole; });
  }

  template <typename NameTest>
  std::optional<NamedWindow> WaitForWindowWhose(const NameTest& fits) {
    const auto deadline = Clock::now() + milliseconds(15000);
    while (Clock::now() < deadline && !program->Ended()) {
      for (const NamedWindow& window : TopLevelWindows(xServer->display())) {
        if (fits(window.name)) return window;
      }
      std::this_thread::sleep_for(milliseconds(100));
    }
    return std::nullopt;
  }

  // The desktop menu's launcher, made from its template for the built program, run
  // with a home of its own.
  void StartLauncher(const std::vector<std::string>& changes = {}) {
    std::string text = ReadWholeFile(fs::path(KORVALINDE_SOURCE_DIR) / "packaging/korvalinde-menu.in");
    text.replace(text.find("@PROGRAM@"), 9, "'" + kProgram.string() + "'");
    std::ofstream(dir / "korvalinde-menu") << text;
    fs::create_directories(stationFolder);
    std::vector<std::string> launcherEnv = env;
    std::erase_if(launcherEnv, [](const std::string& entry) { return entry.rfind("XDG_CONFIG_HOME=", 0) == 0; });
    launcherEnv.push_back("HOME=" + (dir / "home").string());
    for (const std::string& change : changes) {
      std::erase_if(launcherEnv, [&](const std::string& entry) { return entry.rfind(change + "=", 0) == 0; });
    }
    program.emplace(std::vector<std::string>{"sh", (dir / "korvalinde-menu").string()},
                    ProgramOptions(launcherEnv, dir.path()));
  }

  // A dialog's picture, kept for a look; its text is black on grey.
  static long DarkPixels(const Screenshot& shot) {
    return std::count_if(shot.rgb.begin(), shot.rgb.end(), [](std::uint32_t rgb) {
      return ((rgb >> 16) & 0xFF) < 0x60 && ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60;
    });
  }

  // SDL names the dialog's window before it maps and draws it, and only its event
  // loop, which draws it, takes keys: a key sent to a window found by its name
  // alone may be lost. Its text on the screen is the sign that the loop runs.
  Screenshot WaitUntilDrawn(const NamedWindow& dialog) {
    Screenshot shot;
    const auto deadline = Clock::now() + milliseconds(15000);
    do {
      shot = GrabWindow(xServer->display(), dialog.id);
      if (DarkPixels(shot) > kDialogTextPixels) break;
      std::this_thread::sleep_for(milliseconds(50));
    } while (Clock::now() < deadline);
    return shot;
  }

  void KeepAndCheckPicture(const NamedWindow& dialog, const std::string& name) {
    const Screenshot shot = WaitUntilDrawn(dialog);
    const fs::path file = fs::path(KORVALINDE_BINARY_DIR) / "tests" / (name + ".png");
    EXPECT_TRUE(SavePng(shot, file)) << file;
    EXPECT_GT(DarkPixels(shot), kDialogTextPixels) << "no text in the dialog; see " << file;
  }

  void Press(const NamedWindow& dialog, const std::string& key) {
    ASSERT_GT(DarkPixels(WaitUntilDrawn(dialog)), kDialogTextPixels) << "the dialog was never drawn";
    ASSERT_EQ(Xdotool({"key", "--window", std::to_string(dialog.id), key}), 0) << key;
  }

  static constexpr long kDialogTextPixels = 1000;

  // The pixels of the program's window in the title screen's green, once the window
  // has had the time to show a new picture (none, or the green that stayed).
  long TitleGreenPixels() {
    long green = 0;
    const auto deadline = Clock::now() + milliseconds(5000);
    do {
      const Screenshot shot = Grab();
      green = std::count(shot.rgb.begin(), shot.rgb.end(), kLand);
      if (green == 0) break;
      std::this_thread::sleep_for(milliseconds(50));
    } while (Clock::now() < deadline);
    return green;
  }

  bool AnyProgramWindow() {
    const std::vector<NamedWindow> windows = TopLevelWindows(xServer->display());
    return std::any_of(windows.begin(), windows.end(), [](const NamedWindow& w) { return w.name == "KORVALINDE"; });
  }

  std::optional<int> WaitForEnd() { return program->WaitFor(milliseconds(10000)); }

  std::string Report() { return "stderr: " + dir.Read("stderr.txt"); }

  std::optional<XServer> xServer;
  std::vector<std::string> env;
  ScratchDirectory dir{"window"};
  std::optional<ChildProcess> program;
  std::string windowId;
  const fs::path stationFolder = dir / "home" / ".config" / "korvalinde";
};

// A terminal for the program's standard error; the test keeps its other side.
class Terminal {
 public:
  Terminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no terminal");
    name_ = ptsname(master_);
  }
  ~Terminal() { close(master_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  const std::string& name() const { return name_; }

 private:
  int master_;
  std::string name_;
};

TEST_F(RealWindow, OpensTakesKeysIdlesAtAKeyWaitAndEndsWithStatusZero) {
  dir.Write("STATION.DAT", kSampleStation);
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  for (const std::string& key : kDialogue) {
    if (key != kLookHere) {
      ASSERT_NO_FATAL_FAILURE(Type(key));
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());

    // A window wider than 4:3 shows the picture in the middle with black bars; the
    // resize must make the program show its screen again while it waits. The window
    // goes to the corner first: the server hands out only pixels on its screen.
    ASSERT_EQ(Xdotool({"windowmove", "--sync", windowId, "0", "0"}), 0);
    ASSERT_EQ(Xdotool({"windowsize", "--sync", windowId, "1000", "600"}), 0);
    ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());
    const Screenshot shot = Grab();
    ASSERT_EQ(shot.width, 1000) << "no screenshot of the window";
    ASSERT_EQ(shot.height, 600);
    EXPECT_TRUE(SavePng(shot, kScreenshot)) << kScreenshot;
    EXPECT_EQ(CheckContactPicture(shot), "") << "see " << kScreenshot;

    const long ticksBefore = CpuTicks(program->pid());
    std::this_thread::sleep_for(milliseconds(2000));
    const double cpuSeconds = static_cast<double>(CpuTicks(program->pid()) - ticksBefore) / sysconf(_SC_CLK_TCK);
    EXPECT_LT(cpuSeconds, 0.05 * 2.0) << "busy while waiting for a key";
  }

  const std::optional<int> status = WaitForEnd();
  ASSERT_TRUE(status.has_value()) << "still running after the last key; " << Report();
  EXPECT_EQ(*status, 0) << Report();
}

TEST_F(RealWindow, ClosingTheWindowAtAKeyWaitEndsWithStatus255) {
  dir.Write("STATION.DAT", kSampleStation);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());
  ASSERT_TRUE(RequestClose(xServer->display(), std::stoul(windowId)));
  const std::optional<int> status = WaitForEnd();
  ASSERT_TRUE(status.has_value()) << "still running after the window was closed; " << Report();
  EXPECT_EQ(*status, 255) << Report();
}

// The rotator's exchange runs beside the program: its answer comes into the title
// when the rotator gives it, and a close while the rotator holds its answer ends
// the program at once (its timeout here is ten minutes).
TEST_F(RealWindow, TheRotatorsAnswerComesIntoTheTitleAndAHeldOneKeepsNothingWaiting) {
  dir.Write("STATION.DAT", kSampleStation);
  HeldRotator rotator;
  ASSERT_NO_FATAL_FAILURE(
      StartProgram("", {"--rotator", std::to_string(rotator.port()), "--rotator-timeout", "600"}));
  for (const std::string key : {"space", "j", "p", "6", "4", "l", "l", "Return"}) ASSERT_NO_FATAL_FAILURE(Type(key));
  const std::optional<std::string> turn = rotator.NextTurn();
  ASSERT_TRUE(turn) << Report();
  ASSERT_EQ(turn->rfind("P ", 0), 0u) << *turn;
  const int bearing = std::stoi(turn->substr(2));
  ASSERT_TRUE(rotator.Answer(bearing));
  const std::string title = "KORVALINDE | rotator 127.0.0.1:" + std::to_string(rotator.port()) + ": turning to " +
                            std::to_string(bearing) + ", now at " + std::to_string(bearing) + ".0";
  std::string shown;
  EXPECT_TRUE(WaitUntil([&] {
    const ToolRun run = RunTool({"xdotool", "getwindowname", windowId}, env);
    shown = run.output.substr(0, run.output.find('\n'));
    return shown == title;
  })) << shown;

  for (const std::string key : {"j", "j", "o", "4", "0", "a", "a", "Return"}) ASSERT_NO_FATAL_FAILURE(Type(key));
  ASSERT_TRUE(rotator.NextTurn()) << Report();
  ASSERT_TRUE(RequestClose(xServer->display(), std::stoul(windowId)));
  const std::optional<int> status = WaitForEnd();
  ASSERT_TRUE(status.has_value()) << "the close waited for the rotator; " << Report();
  EXPECT_EQ(*status, 255) << Report();
  EXPECT_TRUE(rotator.ClosedByTheClient());
}

TEST_F(RealWindow, StartsWithoutAWordOnStandardErrorWhateverTheSoundSystem) {
  // SDL chooses the sound system itself here; without a sound card ALSA's probing
  // must not reach standard error, and the program goes on without sound.
  std::erase_if(env, [](const std::string& entry) { return entry.rfind("SDL_AUDIODRIVER=", 0) == 0; });
  dir.Write("STATION.DAT", kSampleStation);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());
  ASSERT_TRUE(RequestClose(xServer->display(), std::stoul(windowId)));
  const std::optional<int> status = WaitForEnd();
  ASSERT_TRUE(status.has_value()) << Report();
  EXPECT_EQ(*status, 255) << Report();
  EXPECT_EQ(dir.Read("stderr.txt"), "");
}

TEST_F(RealWindow, AReportStaysOnTheScreenUntilAKeyIsPressed) {
  // Without STATION.DAT the program ends at start-up, after the title screen, with a
  // run-time error report; its explanation goes to the terminal.
  const Terminal terminal;
  ASSERT_NO_FATAL_FAILURE(StartProgram(terminal.name()));
  ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());
  ASSERT_NO_FATAL_FAILURE(Type("space"));
  ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());
  ASSERT_FALSE(program->Ended()) << "the report went away by itself; " << Report();
  const Screenshot shot = Grab();
  const Box text = NonBlackBounds(shot);
  ASSERT_GE(text.x2, text.x1) << "no report on the screen";
  // The report's few lines stand at the top of the text screen.
  EXPECT_LT(text.y2, shot.height / 4);

  ASSERT_NO_FATAL_FAILURE(Type("space"));
  const std::optional<int> status = WaitForEnd();
  ASSERT_TRUE(status.has_value()) << "the report stayed after a key; " << Report();
  EXPECT_EQ(*status, 2) << Report();
}

// Started from a menu, the program's standard error is no terminal: what it says
// there comes up in a dialog over the report.
TEST_F(RealWindow, AReportIsExplainedInADialogWhenStandardErrorIsNoTerminal) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());
  ASSERT_NO_FATAL_FAILURE(Type("space"));
  const std::optional<NamedWindow> dialog = WaitForWindow("KORVALINDE: ");
  ASSERT_TRUE(dialog.has_value()) << "no dialog; " << Report();
  EXPECT_EQ(dialog->name, "KORVALINDE: Runtime error 002");
  EXPECT_NE(Report().find("korvalinde: cannot read STATION.DAT in " + dir.path().string()), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(KeepAndCheckPicture(*dialog, "dialog-runtime-error"));
  // The window behind it shows the cleared screen with the report, not the title
  // screen the program last waited at: none of the title's green is left.
  EXPECT_EQ(TitleGreenPixels(), 0) << "the window behind the dialog still shows the title screen";
  ASSERT_NO_FATAL_FAILURE(Press(*dialog, "Return"));
  const std::optional<int> status = WaitForEnd();
  ASSERT_TRUE(status.has_value()) << "the dialog stayed after Enter; " << Report();
  EXPECT_EQ(*status, 2) << Report();
}

// The menu's launcher checks STATION.DAT before the program starts: missing, the
// dialog says so, where to put it and the command that writes one; Enter quits.
TEST_F(RealWindow, TheMenuLauncherTellsOfAMissingStationFileInADialog) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  const std::optional<NamedWindow> dialog = WaitForWindow("KORVALINDE: ");
  ASSERT_TRUE(dialog.has_value()) << "no dialog; " << Report();
  EXPECT_EQ(dialog->name, "KORVALINDE: no STATION.DAT in " + stationFolder.string());
  EXPECT_FALSE(AnyProgramWindow()) << "the program's window opened before the dialog was answered";
  ASSERT_NO_FATAL_FAILURE(KeepAndCheckPicture(*dialog, "dialog-no-station"));
  ASSERT_NO_FATAL_FAILURE(Press(*dialog, "Return"));
  const std::optional<int> status = WaitForEnd();
  ASSERT_TRUE(status.has_value()) << Report();
  EXPECT_EQ(*status, 2) << Report();
}

// A file with LF line ends: the dialog tells what the program would read; Escape
// quits, Enter starts the program all the same.
TEST_F(RealWindow, TheMenuLauncherWarnsOfLfLineEndsAndStartsOnlyWhenAsked) {
  for (const std::string key : {"Escape", "Return"}) {
    SCOPED_TRACE(key);
    fs::create_directories(stationFolder);
    std::ofstream(stationFolder / "STATION.DAT") << "DL0ABC\nHANNOVER\nJO52AH\n52.3\n-10\n0\n";
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    const std::optional<NamedWindow> dialog = WaitForWindow("KORVALINDE: ");
    ASSERT_TRUE(dialog.has_value()) << "no dialog; " << Report();
    EXPECT_EQ(dialog->name, "KORVALINDE: STATION.DAT: the lines end with LF alone, as Linux editors write them");
    if (key == "Escape") {
      ASSERT_NO_FATAL_FAILURE(KeepAndCheckPicture(*dialog, "dialog-lf-only"));
    }
    ASSERT_NO_FATAL_FAILURE(Press(*dialog, key));
    if (key == "Escape") {
      const std::optional<int> status = WaitForEnd();
      ASSERT_TRUE(status.has_value()) << Report();
      EXPECT_EQ(*status, 1) << Report();
      continue;
    }
    const std::optional<NamedWindow> window = WaitForWindowNamed("KORVALINDE");
    ASSERT_TRUE(window.has_value()) << "no program window; " << Report();
    ASSERT_TRUE(RequestClose(xServer->display(), window->id));
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status.has_value()) << Report();
    EXPECT_EQ(*status, 255) << Report();
  }
}

// Without a display there is no dialog: the check goes to standard error, and the
// program says that it has no window; nothing waits.
TEST_F(RealWindow, TheMenuLauncherWithoutADisplayTellsOnStandardError) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher({"DISPLAY"}));
  const std::optional<int> status = WaitForEnd();
  ASSERT_TRUE(status.has_value()) << "still running without a display; " << Report();
  EXPECT_EQ(*status, 1) << Report();
  EXPECT_NE(Report().find("no STATION.DAT in " + stationFolder.string()), std::string::npos) << Report();
  EXPECT_NE(Report().find("korvalinde: cannot open a window"), std::string::npos) << Report();
}

// Pixels that are not black in the message area of the panel, bottom right of
// the picture whose box is `picture` (the map fills it from top to bottom).
int MessageAreaPixels(const Screenshot& shot, const Box& picture) {
  const int height = picture.y2 - picture.y1 + 1;
  const int width = height * 4 / 3;
  int count = 0;
  for (int y = picture.y1 + height * 84 / 100; y <= picture.y1 + height * 94 / 100 && y < shot.height; ++y) {
    for (int x = picture.x1 + width * 62 / 100; x < picture.x1 + width && x < shot.width; ++x) {
      count += shot.at(x, y) != 0;
    }
  }
  return count;
}

// The window closed while "Nicht auf dieser Karte" stands for its 2000 ms. Were
// the close left for the next key wait, the program would take the message away
// and show the empty field again before it ended; taken in the pause, it ends with
// the message still on the screen. The order is what counts, not how fast the
// machine gets there.
TEST_F(RealWindow, ClosingTheWindowDuringTheOffMapMessageEndsAtOnceWithStatus255) {
  dir.Write("STATION.DAT", kSampleStation);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());
  ASSERT_NO_FATAL_FAILURE(Type("space"));
  ASSERT_NO_FATAL_FAILURE(WaitUntilWaiting());
  const Screenshot field = Grab();
  const Box picture = NonBlackBounds(field);
  ASSERT_GE(picture.y2, picture.y1) << "no map on the screen";
  const int before = MessageAreaPixels(field, picture);

  ASSERT_NO_FATAL_FAILURE(Type("Return"));  // the untouched field lies off the map
  const auto deadline = Clock::now() + milliseconds(10000);
  while (MessageAreaPixels(Grab(), picture) <= before + 20 && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  ASSERT_LT(Clock::now(), deadline) << "the message never showed; " << Report();
  ASSERT_TRUE(RequestClose(xServer->display(), std::stoul(windowId)));
  const auto endDeadline = Clock::now() + milliseconds(10000);
  bool messageWent = false;
  while (!program->Ended() && Clock::now() < endDeadline) {
    const Screenshot shot = Grab();  // empty once the window is gone
    if (shot.width > 0 && !program->Ended() && MessageAreaPixels(shot, picture) <= before + 20) messageWent = true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  const std::optional<int> status = program->Ended();
  ASSERT_TRUE(status.has_value()) << "still running after the window was closed; " << Report();
  EXPECT_EQ(*status, 255) << Report();
  EXPECT_FALSE(messageWent) << "the close waited for the message to end";
}

// With no display SDL would fall back to a driver that shows nothing, and the
// program would wait for a key for ever.
TEST(NoDisplay, SaysWhyOnOneLineAndEndsWithStatusOne) {
  ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
  struct Case {
    std::vector<std::string> environment;
    std::string reason;  // empty: SDL's own
  };
  const Case cases[] = {
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, ""},
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, "no display found"},
      {{"DISPLAY=:97", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, "no display found"},  // no X server there
  };
  for (const Case& c : cases) {
    const std::string what = c.environment[0] + " " + c.environment[2];
    const ScratchDirectory dir("window");
    dir.Write("STATION.DAT", kSampleStation);
    // As in a login session: without it the Wayland library says so on its own line.
    std::vector<std::string> environment = c.environment;
    environment.push_back("XDG_RUNTIME_DIR=" + dir.path().string());
    environment.push_back(WithoutLeakCheck());  // D-Bus, through SDL's fallback drivers
    std::optional<int> status;
    {
      ChildProcess program({kProgram.string()}, ProgramOptions(EnvironmentWith(environment), dir.path()));
      status = program.WaitFor(milliseconds(10000));
    }
    ASSERT_TRUE(status.has_value()) << "still running without a display: " << what;
    EXPECT_EQ(*status, 1) << what;
    const std::string error = dir.Read("stderr.txt");
    EXPECT_EQ(error.rfind("korvalinde: cannot open a window: ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("korvalinde: cannot open a window: \n").size()) << error;
    if (!c.reason.empty()) {
      EXPECT_EQ(error, "korvalinde: cannot open a window: " + c.reason + "\n");
    }
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_EQ(dir.Read("stdout.txt"), "");
  }
}

}  // namespace
}  // namespace korvalinde::testing
