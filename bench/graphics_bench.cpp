// The graphics device's heavy operations: a flood fill of a whole 640x350 screen and
// many lines across it.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "pc/console.h"
#include "pc/event_sink.h"
#include "pc/graphics.h"
#include "pc/video.h"
#include "support/quiet_host.h"

namespace korvalinde {
namespace {

struct Screen {
  Screen() {
    int driver = VGA, mode = VGAMed;
    graphics.InitGraph(driver, mode, "");
  }
  testing::QuietHost host;
  Video video;
  EventSink events;
  Console console{host, video, events};
  Graphics graphics{VGA, video, console, events};
};

void BM_FloodFillWholeScreen(benchmark::State& state) {
  Screen screen;
  int colour = 1;
  for (auto _ : state) {
    // A fresh colour each time, so every fill covers all 224,000 pixels again.
    screen.graphics.SetFillStyle(SOLID_FILL, colour);
    screen.graphics.FloodFill(320, 175, 15);
    colour = colour % 14 + 1;
    benchmark::DoNotOptimize(screen.video.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_FloodFillWholeScreen)->Unit(benchmark::kMicrosecond);

void BM_FloodFillCloseDotsWholeScreen(benchmark::State& state) {
  Screen screen;
  screen.graphics.SetFillStyle(CLOSE_DOT_FILL, 9);
  for (auto _ : state) {
    screen.graphics.FloodFill(321, 175, 15);
    benchmark::DoNotOptimize(screen.video.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_FloodFillCloseDotsWholeScreen)->Unit(benchmark::kMicrosecond);

struct Segment {
  int x1, y1, x2, y2;
};

std::vector<Segment> RandomSegments(int count, int low, int high) {
  std::mt19937 random(1987);
  std::uniform_int_distribution<int> x(low, high + 290), y(low, high);
  std::vector<Segment> segments;
  segments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) segments.push_back({x(random), y(random), x(random), y(random)});
  return segments;
}

// 10,000 lines with both ends on the screen, or (range -1000 to 1349) most of them
// reaching far off it, so clipping does its work.
void BM_TenThousandRandomLines(benchmark::State& state) {
  Screen screen;
  const auto segments = RandomSegments(10000, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    for (const Segment& s : segments) screen.graphics.Line(s.x1, s.y1, s.x2, s.y2);
    benchmark::DoNotOptimize(screen.video.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandRandomLines)->Args({0, 349})->Args({-1000, 1349})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalinde
