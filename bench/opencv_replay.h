#pragma once
// What the OpenCV benchmarks share: a map's drawing operations recorded from the
// emulated PC, and the same operations drawn again with OpenCV.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <utility>
#include <vector>

#include "map_bench_support.h"
#include "support/recording_sink.h"

namespace korvalinde::bench {

struct RecordedMap {
  int width = 0, height = 0;
  std::vector<testing::Event> drawing;  // lines, circles and fills, in order
  std::vector<std::uint8_t> pixels;
};

// Runs `draw` on a fresh PC with `adapter` and keeps what it drew.
template <typename Draw>
RecordedMap RecordMap(int adapter, Draw draw) {
  using testing::Event;
  std::vector<Event> events;
  testing::RecordingSink sink(events);
  MapMachine pc(adapter, &sink);
  events.clear();
  draw(pc.graphics());
  RecordedMap map;
  map.width = pc.graphics().GetMaxX() + 1;
  map.height = pc.graphics().GetMaxY() + 1;
  for (const Event& e : events) {
    if (e.kind == Event::kLine || e.kind == Event::kFill || e.kind == Event::kCircle) map.drawing.push_back(e);
  }
  map.pixels = std::as_const(pc.video()).pixels();
  return map;
}

// Each fill's seed lies in a region of one colour, bounded by the white lines, so a
// 4-connected fill of the seed's colour covers what a fill up to the border colour
// covers.
inline void DrawWithOpenCv(cv::Mat& image, const std::vector<testing::Event>& drawing) {
  using testing::Event;
  image.setTo(0);
  for (const Event& e : drawing) {
    const cv::Point from(e.x1, e.y1), to(e.x2, e.y2);
    if (e.kind == Event::kFill) {
      cv::floodFill(image, from, cv::Scalar(e.color), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
    } else if (e.kind == Event::kCircle) {
      cv::circle(image, from, e.x2, cv::Scalar(e.color), 1, cv::LINE_8);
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

// Draws the recording again and again with OpenCV; counts the pixels where OpenCV's
// picture is not ours.
inline void ReplayWithOpenCv(benchmark::State& state, const RecordedMap& map) {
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

}  // namespace korvalinde::bench
