// One DrawMap on the VGA profile (mode set, frame, land fill, 1401 outline segments,
// six sea fills, grid and labels), and the projection of the whole outline table.

#include <benchmark/benchmark.h>

#include "control/display_profile.h"
#include "map/coastline_table.h"
#include "map/map_drawing.h"
#include "map/projection.h"
#include "platform/machine.h"
#include "support/quiet_host.h"

namespace korvalinde {
namespace {

void BM_DrawMapVga(benchmark::State& state) {
  testing::QuietHost host;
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
