// KORVALINDE in a window: the emulated PC with a VGA adapter in colour text mode 3.
// Command-line arguments are ignored, as the old program ignored them.

#include <cstdio>
#include <string>

#include "control/program_driver.h"
#include "pc/machine.h"
#include "hosts/sdl/sdl_host.h"

int main() {
  using namespace korvalinde;
  std::string error;
  const auto host = SdlHost::Open(error);
  if (!host) {
    std::fprintf(stderr, "korvalinde: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  Machine machine(*host, MachineConfig{VGA, 3, 25});
  const int status = RunProgram(machine);
  // 255 is Ctrl-Break or the closed window: nothing left to read.
  if (status != 0 && status != 255) host->ShowUntilKeyOrClose(machine.video());
  return status;
}
