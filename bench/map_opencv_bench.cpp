// DrawMap on VGA beside the same map drawn with OpenCV, in one process: the same
// lines, dotted lines and fills at the same seeds, as DrawMap's own drawing
// operations give them (the seven field labels are left out, OpenCV has no 8x8
// font), and beside a memset of the same framebuffer. The counter
// differing_pixels says how far OpenCV's picture is from ours.

#include <benchmark/benchmark.h>

#include "map/map_drawing.h"
#include "opencv_replay.h"

namespace korvalinde::bench {
namespace {

void OpenCvMapVga(benchmark::State& state) {
  ReplayWithOpenCv(state, RecordMap(VGA, [](Graphics& graphics) { DrawMap(graphics); }));
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("DrawMap/VGA", DrawMapOn, VGA)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DrawMap/VGA/opencv", OpenCvMapVga)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DrawMap/VGA/memset", MemsetFramebuffer, VGA)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
}  // namespace korvalinde::bench
