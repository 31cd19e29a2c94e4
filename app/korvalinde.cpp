// KORVALINDE in a window: the emulated PC with a VGA adapter in colour text mode 3.
// The old program took no arguments; this one answers --help and --version, the
// desktop menu starts it with --check-station, and --rotator [HOST:]PORT turns
// Hamlib's rotctld to the bearing of each path shown, with its answer in the
// window's title when it comes: the program goes on meanwhile.

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/rotator.h"
#include "cli/tool_status.h"
#include "control/program_driver.h"
#include "hosts/sdl/message_box.h"
#include "hosts/sdl/sdl_host.h"
#include "pc/machine.h"
#include "station/station_check.h"
#include "station/station_file.h"

namespace {

using namespace korvalinde;

constexpr int kQuitAtTheCheck = 1;

// Tells what is wrong with STATION.DAT before the program meets it, in a dialog when
// there is a display, else on standard error. Returns an exit status when the user
// would rather not start the program.
std::optional<int> CheckStationFirst() {
  const StationCheck check = CheckStationFile("", std::string(kStationFileName));
  if (check.verdict == StationVerdict::kClean) return std::nullopt;
  const bool readable = check.verdict == StationVerdict::kWarnings;
  const std::optional<int> chosen =
      ShowDialog({.title = "KORVALINDE: " + check.Headline(),
                  .text = check.Text(),
                  .buttons = readable ? std::vector<std::string>{"Start anyway", "Quit"}
                                      : std::vector<std::string>{"Quit", "Start anyway"}});
  if (!chosen) {
    std::cerr << check.Text() << std::flush;
    return std::nullopt;
  }
  const bool start = readable ? *chosen == 0 : *chosen == 1;
  if (start) return std::nullopt;
  return readable ? kQuitAtTheCheck : static_cast<int>(check.verdict);
}

// A run that ended with the run-time error report said why on standard error; from
// a desktop menu nobody reads that, so it comes up in a dialog. False when none
// could be shown.
bool ExplainInADialog(SdlHost& host, const Video& video, int status) {
  if (status == 0 || status == 1 || status == 255 || host.StandardErrorText().empty()) return false;
  if (::isatty(STDERR_FILENO) == 1) return false;
  // Behind the dialog the window shows the report, not the last screen it waited
  // at (the title screen, whose prompt would ask for a key that does nothing).
  host.Show(video);
  char title[64];
  std::snprintf(title, sizeof title, "KORVALINDE: Runtime error %03d", status);
  return ShowDialog({.title = title, .text = host.StandardErrorText(), .buttons = {"Close"}}).has_value();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"KORVALINDE: the locator map of Europe with distance and bearing to each contact, in a "
               "window. It reads STATION.DAT from the current folder (see korvalinde-station(1)).",
               "korvalinde"};
  app.set_version_flag("--version", "korvalinde " KORVALINDE_VERSION);
  bool checkStation = false;
  app.add_flag("--check-station", checkStation,
               "check STATION.DAT first and tell what is wrong with it in a dialog (the desktop menu does)");
  std::string rotatorValue;
  CLI::Option* rotatorOption = app.add_option(
      "--rotator", rotatorValue, "turn rotctld at [HOST:]PORT to the bearing of each path shown");
  double rotatorTimeoutS = std::chrono::duration<double>(kRotatorTimeout).count();
  app.add_option("--rotator-timeout", rotatorTimeoutS, "how long rotctld may take to answer, in seconds (2)")
      ->check(CLI::Range(kShortestRotatorTimeoutS, kLongestRotatorTimeoutS));
  if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
  std::optional<RotatorAddress> rotator;
  if (rotatorOption->count() > 0) {
    std::string error;
    rotator = ParseRotatorAddress(rotatorValue, error);
    if (!rotator) {
      std::fprintf(stderr, "korvalinde: --rotator %s: %s\n", rotatorValue.c_str(), error.c_str());
      return kToolUsageError;
    }
  }
  if (checkStation) {
    if (const std::optional<int> status = CheckStationFirst()) return *status;
  }

  std::string error;
  const auto host = SdlHost::Open(error);
  if (!host) {
    std::fprintf(stderr, "korvalinde: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  Machine machine(*host, MachineConfig{VGA, 3, 25});
  // Made after the host, so that it is gone before the host it posts titles to.
  std::unique_ptr<RotatorWorker> worker;
  PathObserver turnRotator;
  if (rotator) {
    worker = std::make_unique<RotatorWorker>(*rotator, RotatorTimeout(rotatorTimeoutS),
                                             [&](const RotatorAnswer& answer) {
                                               host->PostTitle("KORVALINDE | " + answer.note);
                                             });
    turnRotator = [&](const TargetStation&, const PathResult& path) { worker->Turn(path.bearingDeg); };
  }
  const int status = RunProgram(machine, turnRotator);
  // 255 is Ctrl-Break or the closed window: nothing left to read.
  if (status != 0 && status != 255 && !ExplainInADialog(*host, machine.video(), status)) host->ShowUntilKeyOrClose(machine.video());
  return status;
}
