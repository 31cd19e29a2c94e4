#pragma once
// An Xvfb server of a test's own, the command line tools run against it, and the
// CPU time of a program while it should be waiting.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace korvalinde::testing {

struct ToolRun {
  int status = -1;
  std::string output;
};

// Runs a command line tool to its end, killing it after `timeout`.
ToolRun RunTool(std::vector<std::string> args, const std::vector<std::string>& env,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// An X server of our own on the first free display number.
class XServer {
 public:
  XServer();
  const std::string& display() const { return display_; }

 private:
  std::optional<ChildProcess> server_;
  std::string display_;
};

// Waits until the process has used at most one tick in each of two half seconds.
bool WaitUntilIdle(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace korvalinde::testing
