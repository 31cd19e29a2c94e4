#pragma once
// Runs the built korvalinde-replay in a fresh temporary directory and hands back
// its exit status, its standard output and error, and its event log.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {

struct ReplayRun {
  int status = -1;
  std::string stdoutText;
  std::string stderrText;
  std::vector<nlohmann::json> events;  // the --log lines, in order
  std::shared_ptr<const ScratchDirectory> scratch;  // the run's, kept while a copy of the run lives
  std::filesystem::path dir;                         // the working directory of the run
  std::filesystem::path screens;                     // dir/screens

  // The events whose "ev" is `kind`.
  std::vector<nlohmann::json> Events(const std::string& kind) const;
  // The first text event drawing `s`, or null.
  std::optional<nlohmann::json> Text(const std::string& s) const;
};

// The key that answers the title screen.
inline const std::string kTitleKey = " ";

struct ReplayOptions {
  std::string adapter = "vga";
  // The key script is `titleKey` and then `keys`; an empty `titleKey` leaves the
  // title screen to `keys`.
  std::string titleKey = kTitleKey;
  std::string keys;
  std::optional<std::string> station = std::string(kSampleStation);  // nullopt: no file
  bool screens = false;
  std::vector<std::string> extraArgs;
};

ReplayRun RunReplay(const ReplayOptions& options);

}  // namespace korvalinde::testing
