// The whole azimuthal map on VGA (edge, coasts, land and sea fills, rings, compass
// points and 1000 paths with their markers) beside OpenCV drawing the same lines,
// circles and fills, already projected, in one process; the compass letters are
// left out, OpenCV has no 8x8 font. The counter differing_pixels says how far
// OpenCV's picture is from ours.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "map/azimuthal_map.h"
#include "map_bench_support.h"
#include "support/recording_sink.h"

namespace korvalinde::bench {
namespace {

using testing::Event;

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

struct RecordedMap {
  int width = 0, height = 0;
  std::vector<Event> drawing;  // lines, circles and fills, in order
  std::vector<std::uint8_t> pixels;
};

RecordedMap RecordMap(double radiusKm) {
  std::vector<Event> events;
  testing::RecordingSink sink(events);
  MapMachine pc(VGA, &sink);
  events.clear();
  DrawAzimuthalMap(pc.graphics(), kHannover, radiusKm, Targets());
  RecordedMap map;
  map.width = pc.graphics().GetMaxX() + 1;
  map.height = pc.graphics().GetMaxY() + 1;
  for (const Event& e : events) {
    if (e.kind == Event::kLine || e.kind == Event::kFill || e.kind == Event::kCircle) map.drawing.push_back(e);
  }
  map.pixels = std::as_const(pc.video()).pixels();
  return map;
}

// Each fill's seed lies in a region of the background, bounded by the white lines,
// so a 4-connected fill of the seed's colour covers what a fill up to the border
// colour covers.
void DrawWithOpenCv(cv::Mat& image, const std::vector<Event>& drawing) {
  image.setTo(0);
  for (const Event& e : drawing) {
    const cv::Point from(e.x1, e.y1), to(e.x2, e.y2);
    if (e.kind == Event::kFill) {
      cv::floodFill(image, from, cv::Scalar(e.color), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
    } else if (e.kind == Event::kCircle) {
      cv::circle(image, from, e.x2, cv::Scalar(e.color), 1, cv::LINE_8);
    } else {
      cv::line(image, from, to, cv::Scalar(e.color), 1, cv::LINE_8);
    }
  }
}

void OpenCvAzimuthalMapVga(benchmark::State& state) {
  const RecordedMap map = RecordMap(static_cast<double>(state.range(0)));
  cv::Mat image(map.height, map.width, CV_8UC1);
  for (auto _ : state) {
    DrawWithOpenCv(image, map.drawing);
    benchmark::ClobberMemory();
  }
  int differing = 0;
  for (std::size_t i = 0; i < map.pixels.size(); ++i) differing += image.data[i] != map.pixels[i];
  state.counters["differing_pixels"] = differing;
  state.counters["drawing_operations"] = static_cast<double>(map.drawing.size());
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
