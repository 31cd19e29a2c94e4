// The whole azimuthal map on VGA (edge, coasts, land and sea fills, rings, compass
// points and 1000 paths with their markers) beside OpenCV drawing the same lines,
// circles and fills, already projected, in one process; the compass letters are
// left out, OpenCV has no 8x8 font. The counter differing_pixels says how far
// OpenCV's picture is from ours.

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

#include "map/azimuthal_map.h"
#include "opencv_replay.h"

namespace korvalinde::bench {
namespace {

constexpr GeoPoint kHannover{10, 52.3};
constexpr int kPaths = 1000;

std::vector<GeoPoint> Targets() {
  std::mt19937 random(1000);
  std::uniform_real_distribution<double> lon(0, 360), lat(-80, 80);
  std::vector<GeoPoint> targets;
  for (int i = 0; i < kPaths; ++i) targets.push_back({lon(random), lat(random)});
  return targets;
}

void AzimuthalMapVga(benchmark::State& state) {
  MapMachine pc(VGA);
  const std::vector<GeoPoint> targets = Targets();
  for (auto _ : state) {
    DrawAzimuthalMap(pc.graphics(), kHannover, state.range(0), targets);
    benchmark::DoNotOptimize(std::as_const(pc.video()).pixels().data());
    benchmark::ClobberMemory();
  }
}

void OpenCvAzimuthalMapVga(benchmark::State& state) {
  const std::vector<GeoPoint> targets = Targets();
  const double radius = static_cast<double>(state.range(0));
  ReplayWithOpenCv(state, RecordMap(VGA, [&](Graphics& graphics) {
                     DrawAzimuthalMap(graphics, kHannover, radius, targets);
                   }));
}

const bool kRegistered = [] {
  for (const long radius : {20000L, 600L}) {
    benchmark::RegisterBenchmark("DrawAzimuthalMap/VGA/1000paths", AzimuthalMapVga)
        ->Arg(radius)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DrawAzimuthalMap/VGA/1000paths/opencv", OpenCvAzimuthalMapVga)
        ->Arg(radius)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace korvalinde::bench
