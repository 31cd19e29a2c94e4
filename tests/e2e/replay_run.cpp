#include "e2e/replay_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace korvalinde::testing {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path MakeRunDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvalinde-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

int Spawn(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The replay reads STATION.DAT from its working directory.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  std::filesystem::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);

  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace

std::vector<nlohmann::json> ReplayRun::Events(const std::string& kind) const {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& event : events) {
    if (event.value("ev", "") == kind) found.push_back(event);
  }
  return found;
}

std::optional<nlohmann::json> ReplayRun::Text(const std::string& s) const {
  for (const nlohmann::json& event : events) {
    if (event.value("ev", "") == "text" && event.value("s", "") == s) return event;
  }
  return std::nullopt;
}

ReplayRun RunReplay(const ReplayOptions& options) {
  ReplayRun run;
  run.dir = MakeRunDir();
  run.screens = run.dir / "screens";
  if (options.station) {
    std::ofstream(run.dir / "STATION.DAT", std::ios::binary) << *options.station;
  }
  std::vector<std::string> args = {KORVALINDE_BINARY_DIR "/app/korvalinde-replay",
                                   "--adapter", options.adapter,
                                   "--keys", options.titleKey + options.keys,
                                   "--log", (run.dir / "log.jsonl").string()};
  if (options.screens) {
    args.push_back("--screens");
    args.push_back(run.screens.string());
  }
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

  run.status = Spawn(args, run.dir);
  run.stdoutText = ReadFile(run.dir / "stdout.txt");
  run.stderrText = ReadFile(run.dir / "stderr.txt");
  std::istringstream log(ReadFile(run.dir / "log.jsonl"));
  for (std::string line; std::getline(log, line);) {
    if (!line.empty()) run.events.push_back(nlohmann::json::parse(line));
  }
  return run;
}

}  // namespace korvalinde::testing
