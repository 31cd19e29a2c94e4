// One presentation of the emulated PC's screen in the window host, on SDL's dummy
// video driver (software rendering into memory): the screen rendered to pixels,
// uploaded and scaled into the 4:3 picture. A pause of 0 ms presents once when the
// screen changed, so each round changes one cell or pixel.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "pc/machine.h"
#include "hosts/sdl/sdl_host.h"

namespace korvalinde {
namespace {

std::unique_ptr<SdlHost> OpenDummyHost(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto host = SdlHost::Open(error);
  if (!host) state.SkipWithError(error.c_str());
  return host;
}

void BM_PresentBlinkingTextScreen(benchmark::State& state) {
  auto host = OpenDummyHost(state);
  if (!host) return;
  Machine machine(*host, MachineConfig{VGA, 3, 25});
  Console& console = machine.console();
  console.InitConsole();
  console.SetTextAttribute(0x9E);
  for (int row = 0; row < 25; ++row) console.WriteText("KORVALINDE Beliebige Taste ... 0123456789 ");
  for (auto _ : state) {
    machine.video().cell(0, 0).ch ^= 1;
    host->Sleep(machine.video(), 0, machine.keyboard());
  }
}
BENCHMARK(BM_PresentBlinkingTextScreen)->Unit(benchmark::kMillisecond);

void BM_PresentVgaGraphicsScreen(benchmark::State& state) {
  auto host = OpenDummyHost(state);
  if (!host) return;
  Machine machine(*host, MachineConfig{VGA, 3, 25});
  int driver = DETECT, mode = 0;
  machine.graphics().InitGraph(driver, mode, "");
  machine.graphics().Line(0, 0, machine.graphics().GetMaxX(), machine.graphics().GetMaxY());
  for (auto _ : state) {
    machine.video().pixels()[0] ^= 1;
    host->Sleep(machine.video(), 0, machine.keyboard());
  }
}
BENCHMARK(BM_PresentVgaGraphicsScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalinde
