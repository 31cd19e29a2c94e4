// One DrawMap on the VGA profile (mode set, frame, land fill, 1401 outline segments,
// six sea fills, grid and labels), and the projection of the whole outline table.

#include <benchmark/benchmark.h>

#include <string_view>

#include "control/display_profile.h"
#include "map/coastline_table.h"
#include "map/map_drawing.h"
#include "map/projection.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace korvalinde {
namespace {

class BenchHost : public Host {
 public:
  void BeforeKeyRead(const Video&) override {}
  void WaitForKey(const Video&, Keyboard&) override { throw ProgramExit{99}; }
  void Sleep(const Video&, int, Keyboard&) override {}
  void StartTone(int) override {}
  void StopTone() override {}
  void WriteStdout(std::string_view) override {}
};

void BM_DrawMapVga(benchmark::State& state) {
  BenchHost host;
  Machine machine(host, MachineConfig{VGA});
  int driver = DETECT, mode = 0;
  machine.graphics().InitGraph(driver, mode, "");
  DisplayProfile profile;
  ApplyDisplayProfile(machine.graphics(), driver, profile);
  for (auto _ : state) {
    DrawMap(machine.graphics());
    benchmark::DoNotOptimize(machine.video().pixels().data());
  }
}
BENCHMARK(BM_DrawMapVga)->Unit(benchmark::kMillisecond);

void BM_ProjectOutlineTable(benchmark::State& state) {
  for (auto _ : state) {
    int sum = 0;
    for (const CoastPoint& point : CoastlineTable()) {
      const MapPixel p = ProjectToMap(ToGeoPoint(point), 7.0, 8.0);
      sum += p.x + p.y;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ProjectOutlineTable);

}  // namespace
}  // namespace korvalinde
