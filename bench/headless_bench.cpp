// What the replay's outputs cost: one VGA screen as a PNG, beside the full-RGB
// writer the replay used before; the event log's lines; the console's scrolling; and
// whole replays of 100 and 1,000 contacts without outputs, with --log and with
// --screens.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/display_profile.h"
#include "map/map_drawing.h"
#include "pc/console.h"
#include "pc/event_sink.h"
#include "cli/event_log.h"
#include "cli/png_writer.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/quiet_host.h"

extern char** environ;

namespace korvalinde {
namespace {

namespace fs = std::filesystem;

// A temporary folder for the benchmarks' files, removed at exit.
struct BenchFolder {
  fs::path dir;
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "korvalinde-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
  }
  ~BenchFolder() { fs::remove_all(dir); }
};

const fs::path& BenchDir() {
  static const BenchFolder folder;
  return folder.dir;
}

// The map as the program draws it on VGA, 640 x 350 in 16 colours.
struct VgaMap {
  testing::QuietHost host;
  Machine machine{host, MachineConfig{VGA}};
  VgaMap() {
    int driver = DETECT, mode = 0;
    machine.graphics().InitGraph(driver, mode, "");
    DisplayProfile profile;
    ApplyDisplayProfile(machine.graphics(), driver, profile);
    DrawMap(machine.graphics());
  }
};

// The screen writer the replay had before the palette one, kept as the reference:
// 8-bit RGB with libpng's default compression and filters.
bool WriteRgbPngReference(const ScreenImage& image, const fs::path& file) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.rgb.size() * 3);
  for (const std::uint32_t pixel : image.rgb) {
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<std::uint8_t>(pixel));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.widthPx);
  png.height = static_cast<png_uint_32>(image.heightPx);
  png.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_file(&png, file.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return written;
}

// Every screen of a replay is a new file; replacing one costs more on some file
// systems (ext4 writes the old one out first).
void RemoveUntimed(benchmark::State& state, const fs::path& file) {
  state.PauseTiming();
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
  state.ResumeTiming();
}

void BM_VgaScreenPng_RgbReference(benchmark::State& state) {
  VgaMap map;
  const ScreenImage image = map.machine.video().Render();
  const fs::path file = BenchDir() / "rgb.png";
  for (auto _ : state) {
    if (!WriteRgbPngReference(image, file)) state.SkipWithError("cannot write the PNG");
    RemoveUntimed(state, file);
  }
}
BENCHMARK(BM_VgaScreenPng_RgbReference)->Unit(benchmark::kMillisecond);

void BM_VgaScreenPng_Palette(benchmark::State& state) {
  VgaMap map;
  const Video& video = map.machine.video();
  const fs::path file = BenchDir() / "palette.png";
  for (auto _ : state) {
    std::string error;
    if (!WritePng(PalettedImage{video.widthPx(), video.heightPx(), video.pixels(), video.palette()}, file, error)) {
      state.SkipWithError(error.c_str());
    }
    RemoveUntimed(state, file);
  }
}
BENCHMARK(BM_VgaScreenPng_Palette)->Unit(benchmark::kMillisecond);

void BM_VgaScreenPng_EncodeOnly(benchmark::State& state) {
  VgaMap map;
  const Video& video = map.machine.video();
  std::string png;
  for (auto _ : state) {
    std::string error;
    EncodePng(PalettedImage{video.widthPx(), video.heightPx(), video.pixels(), video.palette()}, png, error);
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_VgaScreenPng_EncodeOnly)->Unit(benchmark::kMillisecond);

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
  std::size_t written = 0;
  EventLog log([&](std::string_view bytes, std::string&) {
    written += bytes.size();
    return true;
  });
  for (auto _ : state) log.OnLine(150, 168, 136, 186, 15, 0);
  log.Flush();
  benchmark::DoNotOptimize(written);
}
BENCHMARK(BM_EventLogLine);

// Keys for `contacts` contacts on one map, between two locators in turn, then the
// end; the first key answers the title screen.
std::string ContactKeys(int contacts) {
  std::string keys = " ";
  for (int i = 0; i < contacts; ++i) keys += i % 2 == 0 ? "jo40aa<Enter>J" : "IO91VL<Enter>J";
  keys.back() = 'N';
  return keys + "N";
}

enum ReplayOutputs { kPlain, kLog, kScreens };

int RunReplay(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int wstatus = 0;
  if (spawned != 0 || waitpid(pid, &wstatus, 0) != pid) return -1;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

// The built korvalinde-replay, run from a folder holding STATION.DAT and the keys.
void BM_Replay(benchmark::State& state) {
  const int contacts = static_cast<int>(state.range(0));
  const auto outputs = static_cast<ReplayOutputs>(state.range(1));
  const fs::path dir = BenchDir() / ("replay-" + std::to_string(contacts) + "-" + std::to_string(outputs));
  fs::create_directories(dir);
  std::ofstream(dir / "STATION.DAT", std::ios::binary) << "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n";
  std::ofstream(dir / "keys.txt", std::ios::binary) << ContactKeys(contacts);
  std::vector<std::string> args = {KORVALINDE_BINARY_DIR "/app/korvalinde-replay", "--keys-file", "keys.txt"};
  if (outputs == kLog) args.insert(args.end(), {"--log", "log.jsonl"});
  if (outputs == kScreens) args.insert(args.end(), {"--screens", "screens"});
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  for (auto _ : state) {
    if (RunReplay(args) != 0) state.SkipWithError("the replay failed");
  }
  fs::current_path(previous);
  fs::remove_all(dir);
}
BENCHMARK(BM_Replay)
    ->ArgNames({"contacts", "outputs"})
    ->ArgsProduct({{100, 1000}, {kPlain, kLog, kScreens}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace korvalinde
