#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/event_sink.h"
#include "platform/headless/event_log.h"
#include "platform/headless/png_writer.h"
#include "platform/video.h"
#include "support/quiet_host.h"

namespace korvalinde {
namespace {

std::filesystem::path BenchFile(const char* name) { return std::filesystem::temp_directory_path() / name; }

// One screen of a replay in a 640 x 480 graphics mode, rendered and written.
void BM_GraphicsScreenToPng(benchmark::State& state) {
  Video video;
  video.SetGraphicsMode(0x12, 640, 480, std::vector<std::uint32_t>(std::begin(kStandardPalette), std::end(kStandardPalette)));
  for (std::size_t i = 0; i < video.pixels().size(); i += 7) video.pixels()[i] = 15;
  const std::filesystem::path file = BenchFile("korvalinde-bench-screen.png");
  for (auto _ : state) {
    std::string error;
    if (!WritePng(video.Render(), file, error)) state.SkipWithError(error.c_str());
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_GraphicsScreenToPng)->Unit(benchmark::kMillisecond);

// A full text screen written line by line, so every line past the 25th scrolls.
void BM_ConsoleScrollingText(benchmark::State& state) {
  testing::QuietHost host;
  EventSink events;
  Video video;
  video.SetTextMode(3, 25);
  Console console(host, video, events);
  console.InitConsole();
  const std::string line(79, 'x');
  for (auto _ : state) {
    console.WriteText(line);
    console.WriteLine();
  }
}
BENCHMARK(BM_ConsoleScrollingText);

// The log line of a drawn line, as a map drawing writes some fifteen hundred.
void BM_EventLogLine(benchmark::State& state) {
  std::ostringstream out;
  EventLog log(out);
  for (auto _ : state) {
    log.OnLine(150, 168, 136, 186, 15, 0);
    if (out.tellp() > (1 << 20)) out.str("");
  }
}
BENCHMARK(BM_EventLogLine);

}  // namespace
}  // namespace korvalinde
