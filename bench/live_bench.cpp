// The live mode's costs. In process: from a datagram sent over the loopback to the
// picture changed, on the headless host and in the window host on an Xvfb server of
// the benchmark's own (to the frame presented). As processes: korvalinde-log on a busy band
// (300 Decode datagrams in one second) and idle for 10 s, its CPU time read from
// /proc; "cpu_percent" is the share of one core.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/udp_listener.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/sdl_host.h"
#include "log/live_log.h"
#include "log/live_map.h"
#include "log/wsjtx_bytes.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/child_process.h"
#include "support/live_peers.h"

namespace korvalinde {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// An X server of the benchmark's own, so that the window waits as it does on a
// desktop: SDL's dummy driver has no event wait and polls.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                     "-noreset"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    ::close(fds[1]);
    std::string number;
    char buffer[16];
    pollfd entry{fds[0], POLLIN, 0};
    while (pid_ > 0 && number.find('\n') == std::string::npos && ::poll(&entry, 1, 10000) == 1) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Empty when there is no Xvfb.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Points SDL at the X server; false when there is none.
bool UseX(const Xvfb& x) {
  if (x.display().empty()) return false;
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}

HomeStation Home() {
  HomeStation home;
  home.locatorText = "JO52AH";
  home.position = {10, 52.3};
  return home;
}

// A socket that sends to the listener's port on 127.0.0.1.
class Sender {
 public:
  explicit Sender(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~Sender() { ::close(fd_); }
  void Send(const std::vector<std::uint8_t>& bytes) {
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
  }

 private:
  int fd_;
  sockaddr_in to_{};
};


// A new worked contact each time: another call, so that none is the one before.
std::vector<std::uint8_t> NextContact(int& n) {
  static const char* const kGrids[] = {"JO62", "JN18", "KO02", "IO91", "JN45", "IN53", "KN37", "JP64"};
  const std::string call = "DL" + std::to_string(++n) + "X";
  return testing::QsoLoggedDatagram(call, kGrids[n % 8]);
}

void BM_DatagramToPictureHeadless(benchmark::State& state) {
  HeadlessOptions options;
  options.standardOutput = nullptr;
  HeadlessHost host(options);
  Machine machine(host, MachineConfig{VGA});
  LiveLog live;
  live.SetHome(Home());
  LiveMapPainter painter(machine);
  painter.DrawAll(live);
  std::string error;
  const std::uint16_t port = testing::FreePort(SOCK_DGRAM);
  const auto listener = UdpListener::Open({"127.0.0.1", port}, error);
  if (!listener) return state.SkipWithError(error.c_str());
  Sender sender(port);
  int n = 0;
  for (auto _ : state) {
    sender.Send(NextContact(n));
    pollfd entry{listener->fd(), POLLIN, 0};
    ::poll(&entry, 1, 1000);
    listener->TakeDatagrams([&](std::span<const std::uint8_t> bytes) { painter.DrawChange(live, live.TakeDatagram(bytes)); });
  }
}
BENCHMARK(BM_DatagramToPictureHeadless)->Unit(benchmark::kMillisecond);

// The window host's own wait (its watcher thread wakes SDL's event wait), the
// change drawn, and the frame presented by a wait of 0 ms.
void BM_DatagramToFramePresentedWindow(benchmark::State& state) {
  const Xvfb x;
  if (!UseX(x)) return state.SkipWithError("no Xvfb");
  std::string error;
  auto host = SdlHost::Open(error);
  if (!host) return state.SkipWithError(error.c_str());
  Machine machine(*host, MachineConfig{VGA});
  LiveLog live;
  live.SetHome(Home());
  LiveMapPainter painter(machine);
  painter.DrawAll(live);
  const std::uint16_t port = testing::FreePort(SOCK_DGRAM);
  const auto listener = UdpListener::Open({"127.0.0.1", port}, error);
  if (!listener) return state.SkipWithError(error.c_str());
  Sender sender(port);
  const int fds[] = {listener->fd()};
  int n = 0;
  for (auto _ : state) {
    // After a quiet spell, as a contact comes while one operates: within a burst the
    // host spaces its wakes by 20 ms on purpose.
    state.PauseTiming();
    std::this_thread::sleep_for(milliseconds(25));
    state.ResumeTiming();
    sender.Send(NextContact(n));
    if (host->WaitForInputOrClose(machine.video(), false, fds, 1000) != SdlHost::LiveWake::kInput) {
      return state.SkipWithError("no wake for the datagram");
    }
    listener->TakeDatagrams([&](std::span<const std::uint8_t> bytes) { painter.DrawChange(live, live.TakeDatagram(bytes)); });
    host->Sleep(machine.video(), 0, machine.keyboard());
  }
}
BENCHMARK(BM_DatagramToFramePresentedWindow)->Unit(benchmark::kMillisecond)->Iterations(200);

// korvalinde-log in the live mode, headless or in a window on the X server that
// UseX named, listening on `port` in a folder of its own.
class LiveProcess {
 public:
  LiveProcess(bool window, std::uint16_t port) : dir_(fs::temp_directory_path() / ("live-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    fs::copy_file(fs::path(KORVALINDE_SOURCE_DIR) / "examples" / "STATION.DAT", dir_ / "STATION.DAT",
                  fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {KORVALINDE_BINARY_DIR "/app/korvalinde-log", "--udp", std::to_string(port),
                                     "--station", (dir_ / "STATION.DAT").string()};
    if (!window) {
      for (const char* arg : {"--png", "live.png", "--until-idle", "30", "--table", "table.txt"}) args.push_back(arg);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && !testing::UdpPortBound(port) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(milliseconds(10));
    }
    // Let it finish drawing its first picture.
    std::this_thread::sleep_for(milliseconds(500));
  }
  ~LiveProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }
  pid_t pid() const { return pid_; }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

double CpuPercent(long ticks, std::chrono::steady_clock::duration wall) {
  const double seconds = std::chrono::duration<double>(wall).count();
  return 100.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
}

// 300 decodes in a second, paced evenly: a band where 60 stations call CQ, each
// heard five times, as an FT8 band on a busy evening gives in a few periods.
void BM_BusyBandCpu(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  const Xvfb x;
  if (window && !UseX(x)) return state.SkipWithError("no Xvfb");
  const std::uint16_t port = testing::FreePort(SOCK_DGRAM);
  LiveProcess live(window, port);
  if (live.pid() <= 0) return state.SkipWithError("korvalinde-log did not start");
  std::vector<std::vector<std::uint8_t>> decodes;
  for (int i = 0; i < 300; ++i) {
    const int station = i % 60;
    const std::string square = std::string(1, static_cast<char>('I' + station % 3)) +
                               std::string(1, static_cast<char>('M' + station / 3 % 4)) +
                               std::to_string(station % 10) + std::to_string(station / 10);
    decodes.push_back(testing::DecodeDatagram("CQ DL" + std::to_string(station) + "AB " + square));
  }
  Sender sender(port);
  for (auto _ : state) {
    const long before = testing::CpuTicks(live.pid());
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < decodes.size(); ++i) {
      std::this_thread::sleep_until(start + milliseconds(1000) * static_cast<long>(i) / 300);
      sender.Send(decodes[i]);
    }
    std::this_thread::sleep_until(start + milliseconds(1000));
    // What the last datagrams still cost is counted too.
    std::this_thread::sleep_for(milliseconds(200));
    state.counters["cpu_percent"] = CpuPercent(testing::CpuTicks(live.pid()) - before, std::chrono::steady_clock::now() - start);
  }
}
BENCHMARK(BM_BusyBandCpu)->Arg(0)->Arg(1)->ArgName("window")->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleCpu(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  const Xvfb x;
  if (window && !UseX(x)) return state.SkipWithError("no Xvfb");
  LiveProcess live(window, testing::FreePort(SOCK_DGRAM));
  if (live.pid() <= 0) return state.SkipWithError("korvalinde-log did not start");
  for (auto _ : state) {
    const long before = testing::CpuTicks(live.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    state.counters["cpu_percent"] = CpuPercent(testing::CpuTicks(live.pid()) - before, std::chrono::steady_clock::now() - start);
  }
}
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(1)->ArgName("window")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalinde
