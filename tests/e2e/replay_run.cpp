/*
 * Runs the replay once in a scratch directory of its own and gathers what it left: exit status,
 * both output streams and the log, parsed into one JSON event per line. The two lookups then
 * search those events in log order, so they find nothing until a run has filled them.
 */
#include "e2e/replay_run.h"

#include <sstream>
#include <stdexcept>

#include "support/child_process.h"

namespace korvalinde::testing {

std::vector<nlohmann::json> ReplayRun::Events(const std::string& kind) const {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& event : events) {
    // An event without "ev" counts as kind "", so it is passed over rather than throwing.
    if (event.value("ev", "") == kind) found.push_back(event);
  }
  return found;
}

// Matches the whole string and returns a copy of the first such event, or nullopt.
std::optional<nlohmann::json> ReplayRun::Text(const std::string& s) const {
  for (const nlohmann::json& event : events) {
    if (event.value("ev", "") == "text" && event.value("s", "") == s) return event;
  }
  return std::nullopt;
}

ReplayRun RunReplay(const ReplayOptions& options) {
  ReplayRun run;
  const auto scratch = std::make_shared<const ScratchDirectory>("e2e");
  // The result shares ownership, so the directory object outlives this function.
  run.scratch = scratch;
  run.dir = scratch->path();
  run.screens = run.dir / "screens";
  if (options.station) scratch->Write("STATION.DAT", *options.station);
  std::vector<std::string> args = {KORVALINDE_BINARY_DIR "/app/korvalinde-replay",
                                   "--adapter", options.adapter,
                                   "--keys", options.titleKey + options.keys,
                                   "--log", (run.dir / "log.jsonl").string()};
  if (options.screens) {
    args.push_back("--screens");
    args.push_back(run.screens.string());
  }
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

  // The replay reads STATION.DAT from its working directory.
  run.status = RunChild(args, {.dir = run.dir, .stdoutFile = "stdout.txt", .stderrFile = "stderr.txt"});
  run.stdoutText = scratch->Read("stdout.txt");
  run.stderrText = scratch->Read("stderr.txt");
  std::istringstream log(scratch->Read("log.jsonl"));
  for (std::string line; std::getline(log, line);) {
    // A malformed line throws out of RunReplay; blank ones are skipped.
    if (!line.empty()) run.events.push_back(nlohmann::json::parse(line));
  }
  return run;
}

}  // namespace korvalinde::testing
