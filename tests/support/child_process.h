#pragma once
// A child process for tests: started in a directory of the test's choosing (the
// test's own current directory never changes), with its standard streams on files
// or a pipe, and killed and reaped if the test is done with it before it ends.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalinde::testing {

struct ChildOptions {
  std::filesystem::path dir = {};                    // its working directory; empty: this process's
  std::optional<std::vector<std::string>> env = {};  // its environment; none: this process's
  // Files for the standard streams, relative ones in `dir`; output files are replaced.
  std::string stdinFile = "/dev/null";
  std::string stdoutFile = "/dev/null";
  std::string stderrFile = "/dev/null";
  int stdoutPipe = -1;  // a pipe's write end to take as standard output instead
};

class ChildProcess {
 public:
  // `args[0]` is the program, looked up on PATH when it holds no '/'. Throws
  // std::runtime_error when it cannot be started.
  ChildProcess(const std::vector<std::string>& args, const ChildOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The exit status (128 + the signal when a signal ended it), once it has ended.
  std::optional<int> Ended();
  std::optional<int> WaitFor(std::chrono::milliseconds timeout);
  int Wait();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// CPU time a process has used, in clock ticks, from /proc.
long CpuTicks(pid_t pid);

// Runs a program to its end; returns its exit status as ChildProcess::Ended does.
int RunChild(const std::vector<std::string>& args, const ChildOptions& options);

// This process's environment with `changes` applied: "NAME=value" sets NAME, a
// bare "NAME" removes it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

}  // namespace korvalinde::testing
