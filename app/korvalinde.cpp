// KORVALINDE in a window: the emulated PC with a VGA adapter in colour text mode 3.
// Command-line arguments are ignored, as the old program ignored them, but for
// --rotator [HOST:]PORT, which turns Hamlib's rotctld to the bearing of each path
// shown, with its answer in the window's title.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/rotator.h"
#include "cli/tool_status.h"
#include "control/program_driver.h"
#include "hosts/sdl/sdl_host.h"
#include "pc/machine.h"

namespace {

constexpr std::string_view kRotatorOption = "--rotator";

// The value of --rotator VALUE or --rotator=VALUE; nothing when it is not given.
std::optional<std::string> RotatorArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == kRotatorOption) return i + 1 < argc ? std::string(argv[i + 1]) : std::string();
    if (arg.substr(0, kRotatorOption.size() + 1) == std::string(kRotatorOption) + "=") {
      return std::string(arg.substr(kRotatorOption.size() + 1));
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalinde;
  std::optional<RotatorAddress> rotator;
  if (const std::optional<std::string> value = RotatorArgument(argc, argv)) {
    std::string error;
    rotator = ParseRotatorAddress(*value, error);
    if (!rotator) {
      std::fprintf(stderr, "korvalinde: --rotator %s: %s\n", value->c_str(), error.c_str());
      return kToolUsageError;
    }
  }
  std::string error;
  const auto host = SdlHost::Open(error);
  if (!host) {
    std::fprintf(stderr, "korvalinde: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  Machine machine(*host, MachineConfig{VGA, 3, 25});
  PathObserver turnRotator;
  if (rotator) {
    turnRotator = [&](const TargetStation&, const PathResult& path) {
      host->SetTitle("KORVALINDE | " + TurnRotator(*rotator, path.bearingDeg).note);
    };
  }
  const int status = RunProgram(machine, turnRotator);
  // 255 is Ctrl-Break or the closed window: nothing left to read.
  if (status != 0 && status != 255) host->ShowUntilKeyOrClose(machine.video());
  return status;
}
