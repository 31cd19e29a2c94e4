// DrawMap on VGA beside the same map drawn with OpenCV, in one process: the same
// lines, dotted lines and fills at the same seeds, as DrawMap's own drawing
// operations give them (the seven field labels are left out, OpenCV has no 8x8
// font), and beside a memset of the same framebuffer. The counter
// differing_pixels says how far OpenCV's picture is from ours.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <utility>
#include <vector>

#include "map/map_drawing.h"
#include "map_bench_support.h"
#include "support/recording_sink.h"

namespace korvalinde::bench {
namespace {

using testing::Event;

struct RecordedMap {
  int width = 0, height = 0;
  std::vector<Event> drawing;  // lines and fills, in order
  std::vector<std::uint8_t> pixels;
};

RecordedMap RecordMap(int adapter) {
  std::vector<Event> events;
  testing::RecordingSink sink(events);
  MapMachine pc(adapter, &sink);
  events.clear();
  DrawMap(pc.graphics());
  RecordedMap map;
  map.width = pc.graphics().GetMaxX() + 1;
  map.height = pc.graphics().GetMaxY() + 1;
  for (const Event& e : events) {
    if (e.kind == Event::kLine || e.kind == Event::kFill) map.drawing.push_back(e);
  }
  map.pixels = std::as_const(pc.video()).pixels();
  return map;
}

// Each fill's seed lies in a region of one colour, bounded by the white outlines,
// so a 4-connected fill of the seed's colour covers what a fill up to the border
// colour covers.
void DrawWithOpenCv(cv::Mat& image, const std::vector<Event>& drawing) {
  image.setTo(0);
  for (const Event& e : drawing) {
    const cv::Point from(e.x1, e.y1), to(e.x2, e.y2);
    if (e.kind == Event::kFill) {
      cv::floodFill(image, from, cv::Scalar(e.color), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
    } else if (e.style == DOTTED_LINE) {
      cv::LineIterator pixel(image, from, to, 8);
      for (int i = 0; i < pixel.count; ++i, ++pixel) {
        if ((i & 3) < 2) **pixel = static_cast<std::uint8_t>(e.color);
      }
    } else {
      cv::line(image, from, to, cv::Scalar(e.color), 1, cv::LINE_8);
    }
  }
}

void OpenCvMapVga(benchmark::State& state) {
  const RecordedMap map = RecordMap(VGA);
  cv::Mat image(map.height, map.width, CV_8UC1);
  for (auto _ : state) {
    DrawWithOpenCv(image, map.drawing);
    benchmark::ClobberMemory();
  }
  int differing = 0;
  for (std::size_t i = 0; i < map.pixels.size(); ++i) differing += image.data[i] != map.pixels[i];
  state.counters["differing_pixels"] = differing;
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("DrawMap/VGA", DrawMapOn, VGA)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DrawMap/VGA/opencv", OpenCvMapVga)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DrawMap/VGA/memset", MemsetFramebuffer, VGA)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
}  // namespace korvalinde::bench
