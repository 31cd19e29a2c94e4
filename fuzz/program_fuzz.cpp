// The whole program on the headless host, driven by fuzzed keys. The first bytes
// pick the adapter (or none), the start-up video mode and row count, and the
// station; the rest become a key script: any codes, named and raw keys, Ctrl-Break
// and the window's close (also timed into pauses), and long runs of one key. Each
// run ends by the program's exit or by the keys running out, on the virtual clock:
// nothing sleeps. The sanitizers, with std::vector's bounds, watch every write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/program_driver.h"
#include "pc/event_sink.h"
#include "hosts/headless/headless_host.h"
#include "cli/key_script.h"
#include "pc/machine.h"
#include "pc/program_exit.h"
#include "pc/video.h"

namespace {

using namespace korvalinde;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The sample station, one far off every screen, and one saved with LF line ends.
const char* const kStations[] = {
    "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n",
    "DL0ABC\r\nNOWHERE\r\nJO52AH\r\n1e30\r\n-1e308\r\n\r\n",
    "G0ABC\nLONDON\nIO91WM\n51.5\n0.125\n",
};
constexpr int kStationCount = 3;
std::vector<std::filesystem::path> stationDirs;

// Map cycles cost a map drawing each; the window is closed at the fourth opening
// of graphics, so that a run of J answers stays quick.
constexpr int kLargestMapCycles = 3;
class MapCycleLimit : public EventSink {
 public:
  void OnInitGraph(int /*result*/) override {
    if (++openings_ > kLargestMapCycles) throw ProgramExit{HeadlessHost::kWindowClosedStatus};
  }

 private:
  int openings_ = 0;
};

const char* const kNamedKeys[] = {"Enter", "Backspace", "Tab", "Esc", "Left", "Right", "Up", "Down",
                                  "Home", "End", "Insert", "Delete", "PgUp", "PgDn", "F1", "F10", "F12"};
constexpr std::size_t kLargestScript = 1 << 20;

// One byte as script text: itself where the script reads it as that code.
std::string KeyText(std::uint8_t byte) {
  if (byte == '<') return "<<";
  if (byte == '\r' || byte == '\n') return "<Enter>";
  if (byte >= 0x80) return "<#" + std::to_string(byte) + ">";
  return std::string(1, static_cast<char>(byte));
}

std::string ScriptFrom(const std::uint8_t* data, std::size_t size) {
  std::string script;
  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  while (at < size && script.size() < kLargestScript) {
    const std::uint8_t byte = next();
    switch (byte) {
      case 0xF0: script += "<Break>"; break;
      case 0xF1: script += "<Close>"; break;
      case 0xF2: case 0xF3: {
        const int delayMs = next() * 256 + next();
        script += (byte == 0xF2 ? "<Close@" : "<Break@") + std::to_string(delayMs) + ">";
        break;
      }
      case 0xF4: script += "<" + std::string(kNamedKeys[next() % std::size(kNamedKeys)]) + ">"; break;
      case 0xF5: {
        const int count = (next() + 1) * 32;
        const std::string key = KeyText(next());
        for (int i = 0; i < count; ++i) script += key;
        break;
      }
      case 0xF6: script += "<#" + std::to_string(next()) + ">"; break;
      default: script += KeyText(byte); break;
    }
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvalinde-fuzz-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr);
  for (int i = 0; i < kStationCount; ++i) {
    const std::filesystem::path dir = std::filesystem::path(pattern) / std::to_string(i);
    std::filesystem::create_directory(dir);
    std::ofstream(dir / "STATION.DAT", std::ios::binary) << kStations[i];
    stationDirs.push_back(dir);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int adapter = data[0] % 11;  // 0: none, else a driver code CGA .. PC3270
  const int videoMode = data[1];
  constexpr int kRows[] = {25, 43, 50};
  const int rows = kRows[data[2] % 3];
  const std::filesystem::path& stationDir = stationDirs[static_cast<std::size_t>(data[2] / 3 % kStationCount)];
  const std::string script = ScriptFrom(data + 3, size - 3);
  Check(KeyScriptError(script).empty());

  HeadlessHost host({.script = script, .standardOutput = nullptr});
  MapCycleLimit limit;
  Machine machine(
      host, {.adapter = adapter, .videoMode = videoMode, .textRows = rows, .currentDirectory = stationDir}, &limit);
  int status = 0;
  try {
    status = RunProgram(machine);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  Check(status == 0 || status == 1 || status == HeadlessHost::kKeysExhaustedStatus ||
        status == HeadlessHost::kWindowClosedStatus);

  const Video& video = machine.video();
  if (video.InTextMode()) {
    Check(video.cells().size() == static_cast<std::size_t>(video.columns() * video.rows()));
  } else {
    Check(video.pixels().size() == static_cast<std::size_t>(video.widthPx() * video.heightPx()));
  }
  const ScreenImage image = video.Render();
  Check(image.rgb.size() == static_cast<std::size_t>(image.widthPx) * static_cast<std::size_t>(image.heightPx));
  return 0;
}
