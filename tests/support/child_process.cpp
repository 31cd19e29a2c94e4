/*
 * Starts programs with posix_spawn and collects their exit status once. The constructor sets up
 * directory and streams, then spawns; Ended, WaitFor and Wait reap the child and store its status
 * in status_, which also tells the destructor whether there is still a process to kill. The free
 * functions build an environment for a child, run one to its end, or read its CPU use from /proc.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/scratch_directory.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace korvalinde::testing {
namespace {

// The pointers refer into `strings`, which must stay alive and unchanged while they are in use.
// The closing null marks the end of the list for the spawn call.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> ThisEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

// Without a '=' find gives npos and substr returns the whole entry, so a bare "NAME" works too.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// A child killed by SIGKILL, signal 9, gives 137.
int StatusOf(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus); }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const ChildOptions& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // First the directory, so that relative stream files land in it.
  if (!options.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, options.stdinFile.c_str(), O_RDONLY, 0);
  if (options.stdoutPipe >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.stdoutPipe, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, 2, options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  // The spawn call wants pointers to non-const characters, so it gets copies that live until it
  // has returned.
  std::vector<std::string> argStrings = args;
  std::vector<std::string> envStrings = options.env ? *options.env : ThisEnvironment();
  const std::vector<char*> argv = CStrings(argStrings);
  const std::vector<char*> envp = CStrings(envStrings);
  const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error instead of setting errno. After this throw the destructor does
  // not run, so kill never sees a pid_ of -1, which would signal every process it may reach.
  if (spawned != 0) throw std::runtime_error("cannot start " + args.front());
}

ChildProcess::~ChildProcess() {
  // A stored status means the child is already reaped and its pid may belong to another process by
  // now.
  if (status_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::optional<int> ChildProcess::Ended() {
  if (status_) return status_;
  int wstatus = 0;
  // With WNOHANG the result is 0 while the child runs. A reaped child can't be waited for again,
  // hence the stored status.
  if (waitpid(pid_, &wstatus, WNOHANG) == pid_) status_ = StatusOf(wstatus);
  return status_;
}

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Ended() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Looks once more, so an end during the last sleep still counts.
  return Ended();
}

int ChildProcess::Wait() {
  if (!status_) {
    int wstatus = 0;
    // A signal handled by this process can interrupt the wait, which then starts again.
    while (waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
    }
    status_ = StatusOf(wstatus);
  }
  return *status_;
}

int RunChild(const std::vector<std::string>& args, const ChildOptions& options) {
  return ChildProcess(args, options).Wait();
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  // Entries named in `changes` are left out first, so a new value replaces the old one and a bare
  // name just disappears.
  for (const std::string& entry : ThisEnvironment()) {
    bool changed = false;
    for (const std::string& change : changes) changed = changed || NameOf(change) == NameOf(entry);
    if (!changed) env.push_back(entry);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

long CpuTicks(pid_t pid) {
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  // The fields after the command name in parentheses: state is the 3rd field of
  // the line, utime and stime the 14th and 15th.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  // Skips fields 3 to 13, eleven words, so that the next read is utime.
  for (int i = 3; i < 14; ++i) rest >> field;
  long utime = 0, stime = 0;
  rest >> utime >> stime;
  return utime + stime;
}

}  // namespace korvalinde::testing
