/*
 * Wires the emulated PC's devices to one host and one event sink, then puts the video into the
 * configured start-up mode.
 */
#include "pc/machine.h"

#include <iterator>
#include <vector>

namespace korvalinde {
namespace {

struct PixelSize {
  int widthPx;
  int heightPx;
};

// Only the size matters for a graphics start-up mode: the console leaves it for
// text mode 3 at once.
PixelSize GraphicsModeSize(int biosMode) {
  switch (biosMode) {
    case 0x04: case 0x05: case 0x0D: case 0x13: return {320, 200};
    case 0x06: case 0x0E: return {640, 200};
    case 0x0F: case 0x10: return {640, 350};
    case 0x11: case 0x12: return {640, 480};
    default: return {640, 480};
  }
}

void SetStartupMode(Video& video, const MachineConfig& config) {
  // textRows counts only for text modes; a graphics mode takes its size from its number.
  if (IsTextVideoMode(config.videoMode)) {
    video.SetTextMode(config.videoMode, config.textRows);
    return;
  }
  const PixelSize size = GraphicsModeSize(config.videoMode);
  video.SetGraphicsMode(config.videoMode, size.widthPx, size.heightPx,
                        std::vector<std::uint32_t>(std::begin(kStandardPalette), std::end(kStandardPalette)));
}

}  // namespace

Machine::Machine(Host& host, MachineConfig config, EventSink* events)
    : events_(events ? events : &nullEvents_),
      console_(host, video_, *events_),
      keyboard_(host, video_, console_, *events_),
      speaker_(host, video_, keyboard_, *events_),
      graphics_(config.adapter, video_, console_, *events_),
      disk_(config.currentDirectory) {
  SetStartupMode(video_, config);
}

}  // namespace korvalinde
