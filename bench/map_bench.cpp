// DrawMap on every adapter (mode set, frame, land fill, 1401 outline segments, six
// sea fills, grid and labels) beside a memset of the same framebuffer, and the
// projection of the whole outline table.

#include <benchmark/benchmark.h>

#include <string>

#include "map/coastline_table.h"
#include "map/projection.h"
#include "map_bench_support.h"

namespace korvalinde::bench {
namespace {

const bool kRegistered = [] {
  for (const NamedAdapter& adapter : kAdapters) {
    const std::string name = std::string("DrawMap/") + adapter.name;
    benchmark::RegisterBenchmark(name.c_str(), DrawMapOn, adapter.driver)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/memset").c_str(), MemsetFramebuffer, adapter.driver)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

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
}  // namespace korvalinde::bench
