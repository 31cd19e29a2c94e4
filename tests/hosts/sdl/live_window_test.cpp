// korvalinde-log's live window under Xvfb: it idles while nothing comes, takes a
// QSO that WSJT-X would send (made by the wsjtx-go package), shows it, turns
// Hamlib's dummy rotator to its bearing and puts the answer in the title, and ends
// at once when the window is closed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "geometry/path.h"
#include "hosts/sdl/x_server.h"
#include "hosts/sdl/x_window.h"
#include "locator/locator_entry.h"
#include "support/child_process.h"
#include "support/live_peers.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Runs the log tool as a child process in a scratch directory that holds the example STATION.DAT,
// and judges it from outside: by its window title, its pixels, its exit status and what reaches
// the rotator. A contact goes in over UDP, the tool then sends a turn to the rotator over a second
// connection, and the title reports on both. The order counts: display and rotator stand before
// the tool starts, and the window id must be known before a title, a screenshot or a close can be
// asked for.
const std::string kLogTool = KORVALINDE_BINARY_DIR "/app/korvalinde-log";

// Cuts the output at its first line end; without one, find gives npos and the whole output is
// returned.
std::string WindowName(const std::vector<std::string>& env, const std::string& window) {
  const ToolRun run = RunTool({"xdotool", "getwindowname", window}, env);
  return run.output.substr(0, run.output.find('\n'));
}

// The environment of a window on `server`, without sound.
std::vector<std::string> WindowEnvironment(const XServer& server) {
  // Naming the x11 driver keeps the window on the Xvfb server, where xdotool can find it, even
  // when the tests run in a Wayland session.
  return EnvironmentWith({"DISPLAY=" + server.display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                          "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
}

// The live window's id once it is on the screen; empty when the tool ended first.
std::string WaitForLiveWindow(const std::vector<std::string>& env, ChildProcess& live) {
  std::string window;
  WaitUntil([&] {
    // The pattern is tied to the start of the title alone, because the counts that follow change.
    const ToolRun search = RunTool({"xdotool", "search", "--onlyvisible", "--name", "^KORVALINDE log"}, env);
    if (search.status == 0) window = search.output.substr(0, search.output.find('\n'));
    // Looking for the tool's end as well saves waiting out the time limit after a failed start.
    return !window.empty() || live.Ended();
  });
  return window;
}

TEST(LiveWindow, ShowsEachContactTurnsTheRotatorAndClosesAtOnce) {
  // Locals are destroyed in reverse order, so the child processes go before the directory and the
  // display they use.
  XServer server;
  ScratchDirectory dir("live-window");
  fs::copy_file(fs::path(KORVALINDE_SOURCE_DIR) / "examples" / "STATION.DAT", dir / "STATION.DAT");
  const std::uint16_t rotatorPort = FreePort(SOCK_STREAM);
  ChildProcess rotctld({"rotctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(rotatorPort)}, {});
  // An answered position query proves that rotctld accepts connections before the tool is pointed
  // at it.
  ASSERT_TRUE(WaitUntil([&] { return RotatorPosition(rotatorPort).has_value(); }));

  const std::vector<std::string> env = WindowEnvironment(server);
  const std::uint16_t port = FreePort(SOCK_DGRAM);
  ChildProcess live({kLogTool, "--udp", std::to_string(port), "--rotator", std::to_string(rotatorPort)},
                    {.dir = dir.path(), .env = env, .stderrFile = "errors"});
  const std::string window = WaitForLiveWindow(env, live);
  ASSERT_FALSE(window.empty()) << dir.Read("errors");
  EXPECT_EQ(WindowName(env, window), "KORVALINDE log: 0 contacts, 0 heard");
  // Idling also means that drawing has settled, so the first screenshot is not taken halfway
  // through a picture.
  ASSERT_TRUE(WaitUntilIdle(live.pid(), milliseconds(15000)));
  const Screenshot before = GrabWindow(server.display(), std::stoul(window));

  std::string errors;
  ASSERT_EQ(SendWithWsjtxGo(KORVALINDE_WSJTX_SENDER, "logged LA1AB JP64 14074000 FT8 20261225 103000\n",
                            "127.0.0.1:" + std::to_string(port), dir.path(), errors),
            0)
      << errors;
  // LL names the subsquare just south-west of the middle of JP64: it spans 12°55' to 13° east and
  // 64°27.5' to 64°30' north. The start must match the station's position in STATION.DAT, or the
  // expected bearing would be another one.
  const int bearing = ComputePath({10, 52.3}, TargetFromText("JP64LL").position).bearingDeg;
  // Ends before the position, which depends on how far the rotator has turned when it is asked.
  const std::string turned = "KORVALINDE log: 1 contacts, 0 heard | rotator 127.0.0.1:" +
                             std::to_string(rotatorPort) + ": turning to " + std::to_string(bearing) + ", now at ";
  EXPECT_TRUE(WaitUntil([&] { return WindowName(env, window).rfind(turned, 0) == 0; })) << WindowName(env, window);
  EXPECT_TRUE(WaitUntil(
      [&] {
        // Asks rotctld itself, so the turn is proved apart from what the title claims.
        const auto position = RotatorPosition(rotatorPort);
        return position && position->first == bearing;
      },
      seconds(90)));
  ASSERT_TRUE(WaitUntilIdle(live.pid(), milliseconds(15000)));
  const Screenshot after = GrabWindow(server.display(), std::stoul(window));
  EXPECT_NE(after.rgb, before.rgb);
  // For a look at what the window showed.
  SavePng(after, KORVALINDE_BINARY_DIR "/tests/live_window.png");

  ASSERT_TRUE(RequestClose(server.display(), std::stoul(window)));
  // A tool still running after five seconds yields no status, which does not equal 0 either.
  EXPECT_EQ(live.WaitFor(milliseconds(5000)), 0) << dir.Read("errors");
  ::kill(rotctld.pid(), SIGTERM);
}

// A rotator that holds its answer (for ten minutes, as far as the window knows)
// keeps neither the window's contacts nor its close waiting.
TEST(LiveWindow, ARotatorHoldingItsAnswerKeepsNothingWaiting) {
  XServer server;
  ScratchDirectory dir("live-window");
  fs::copy_file(fs::path(KORVALINDE_SOURCE_DIR) / "examples" / "STATION.DAT", dir / "STATION.DAT");
  HeldRotator rotator;
  const std::vector<std::string> env = WindowEnvironment(server);
  const std::uint16_t port = FreePort(SOCK_DGRAM);
  // With a timeout of 600 seconds, a close that waited for the rotator would overrun the five
  // seconds allowed below.
  ChildProcess live({kLogTool, "--udp", std::to_string(port), "--rotator", std::to_string(rotator.port()),
                     "--rotator-timeout", "600"},
                    {.dir = dir.path(), .env = env, .stderrFile = "errors"});
  const std::string window = WaitForLiveWindow(env, live);
  ASSERT_FALSE(window.empty()) << dir.Read("errors");
  // A datagram sent to an unbound port is lost and not repeated, so the port must be bound by the
  // time the window shows.
  ASSERT_TRUE(UdpPortBound(port));
  const std::string to = "127.0.0.1:" + std::to_string(port);
  std::string errors;
  ASSERT_EQ(SendWithWsjtxGo(KORVALINDE_WSJTX_SENDER, "logged LA1AB JP64 14074000 FT8 20261225 103000\n", to,
                            dir.path(), errors),
            0)
      << errors;
  // Receiving the turn proves that the exchange is pending before the second contact is sent.
  ASSERT_TRUE(rotator.NextTurn()) << dir.Read("errors");
  ASSERT_EQ(SendWithWsjtxGo(KORVALINDE_WSJTX_SENDER, "logged SM2CD JP70 14074000 FT8 20261225 104000\n", to,
                            dir.path(), errors),
            0)
      << errors;
  // Compares the whole title: both contacts are counted while no rotator part has been added, as
  // no answer was given.
  EXPECT_TRUE(WaitUntil([&] { return WindowName(env, window) == "KORVALINDE log: 2 contacts, 0 heard"; }))
      << WindowName(env, window);
  ASSERT_TRUE(RequestClose(server.display(), std::stoul(window)));
  EXPECT_EQ(live.WaitFor(milliseconds(5000)), 0) << dir.Read("errors");
  EXPECT_TRUE(rotator.ClosedByTheClient());
}

}  // namespace
}  // namespace korvalinde::testing
