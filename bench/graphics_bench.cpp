// The graphics device's heavy operations: a flood fill of a whole 640x350 screen,
// many lines across it, and the 8x8 text the panel writes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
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

// Lines of the length the panel writes, at columns that are not multiples of 8,
// either wholly on the screen (range 0) or in a viewport whose edges cut a
// character of every line, the first on even rows and the last on odd ones
// (range 1). The counter "per_char" is the time one character takes.
void BM_OutTextXY(benchmark::State& state) {
  Screen screen;
  const bool cut = state.range(0) == 1;
  constexpr int kCutWidth = 160;
  if (cut) screen.graphics.SetViewPort(100, 20, 100 + kCutWidth - 1, 329, true);
  const std::string lines[] = {"JO40AA", "288 km", "123 deg", "DL0ABC HANNOVER", "52.3 N  10.0 E", "QSO 0042 of 1000"};
  constexpr int kRows = 32;
  std::int64_t characters = 0;
  for (auto _ : state) {
    for (int row = 0; row < kRows; ++row) {
      const std::string& text = lines[row % 6];
      const int width = 8 * static_cast<int>(text.size());
      const int x = !cut ? 5 + 13 * row : row % 2 == 0 ? -3 : kCutWidth - width + 3;
      screen.graphics.SetColor(1 + row % 15);
      screen.graphics.OutTextXY(x, 9 * row + 3, text);
      characters += static_cast<std::int64_t>(text.size());
    }
    benchmark::DoNotOptimize(screen.video.pixels().data());
  }
  state.SetItemsProcessed(characters);
  state.counters["per_char"] =
      benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OutTextXY)->ArgName("cut")->Arg(0)->Arg(1);

}  // namespace
}  // namespace korvalinde
