#pragma once
// An emulated PC for the map and display-profile tests: a host that never waits, an
// event sink that keeps the events, graphics opened by autodetection.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/graphics.h"
#include "pc/machine.h"
#include "support/quiet_host.h"
#include "support/recording_sink.h"

namespace korvalinde::testing {

// A PC with the given adapter, graphics opened as the program driver opens it.
class MapPc {
 public:
  explicit MapPc(int adapter) : machine_(host_, MachineConfig{adapter}, &sink_) { Open(); }

  void Open() {
    driver = DETECT;
    int mode = 0;
    graphics().InitGraph(driver, mode, "");
  }

  Graphics& graphics() { return machine_.graphics(); }
  Video& video() { return machine_.video(); }
  int Pixel(int x, int y) { return graphics().GetPixel(x, y); }
  std::vector<std::uint8_t> Screen() { return video().pixels(); }

  std::vector<Event> Of(Event::Kind kind) const { return EventsOf(events, kind); }

  std::vector<Event> events;
  int driver = DETECT;

 private:
  QuietHost host_;
  RecordingSink sink_{events};
  Machine machine_;
};

}  // namespace korvalinde::testing
