/*
 * Runs command line tools and a private Xvfb as child processes and reads what each writes through
 * a pipe, with a deadline on every wait. The parent closes its own copy of the write end as soon
 * as the child has started, since otherwise the end of the child's output would never show.
 * WaitUntilIdle stands apart from the pipes: it samples a process's CPU ticks until they stop
 * growing.
 */
#include "hosts/sdl/x_server.h"

#include <poll.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/scratch_directory.h"

namespace korvalinde::testing {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

ToolRun RunTool(std::vector<std::string> args, const std::vector<std::string>& env, milliseconds timeout) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  ToolRun run;
  {
    ChildProcess child(args, {.env = env, .stdoutPipe = fds[1]});
    close(fds[1]);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      // Worked out anew each round, so the timeout covers the whole run and a tool that keeps
      // writing cannot extend it.
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      pollfd pfd{fds[0], POLLIN, 0};
      if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0) break;
      char buffer[256];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
    // The output may have ended just before the process does, hence the short grace. The status is
    // -1 if no exit status comes within it.
    run.status = child.WaitFor(milliseconds(500)).value_or(-1);
  }
  close(fds[0]);
  return run;
}

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // -noreset: by default the server starts afresh whenever its last client goes, and
  // a program connecting in that moment is refused; the test's short-lived xdotool
  // clients make such moments all the time.
  server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                           "1024x768x24", "-nolisten", "tcp", "-noreset"},
                  ChildOptions{});
  close(fds[1]);
  std::string number;
  const auto deadline = Clock::now() + milliseconds(10000);
  // The server writes its display number followed by a newline. A read may bring only part of it,
  // so just the newline proves the number whole: "99\n" becomes ":99".
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd pfd{fds[0], POLLIN, 0};
    // Short waits bring the loop back to its deadline check; an interrupted poll is simply tried
    // again.
    if (poll(&pfd, 1, 200) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number.substr(0, number.find('\n'));
}

bool WaitUntilIdle(pid_t pid, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  int quiet = 0;
  long before = CpuTicks(pid);
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(500));
    const long now = CpuTicks(pid);
    // The two quiet spells must follow each other: readings of 100, 101, 101 give true, while a
    // jump of 2 or more ticks starts the count again.
    quiet = now - before <= 1 ? quiet + 1 : 0;
    if (quiet == 2) return true;
    before = now;
  }
  return false;
}

}  // namespace korvalinde::testing
