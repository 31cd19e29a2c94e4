#pragma once
// What the map benchmarks share: the adapters by name, and an emulated PC at the
// start of a map cycle, graphics opened and the display profile applied.

#include <string>

#include "control/display_profile.h"
#include "platform/event_sink.h"
#include "platform/machine.h"
#include "support/quiet_host.h"

namespace korvalinde::bench {

struct NamedAdapter {
  int driver;
  const char* name;
};

inline constexpr NamedAdapter kAdapters[] = {
    {CGA, "CGA"},         {MCGA, "MCGA"},     {ATT400, "ATT400"}, {EGA, "EGA"},       {EGA64, "EGA64"},
    {VGA, "VGA"},         {EGAMono, "EGAMono"}, {HercMono, "HercMono"}, {PC3270, "PC3270"},
};

class MapMachine {
 public:
  explicit MapMachine(int adapter, EventSink* events = nullptr) : machine_(host_, MachineConfig{adapter}, events) {
    int driver = DETECT, mode = 0;
    graphics().InitGraph(driver, mode, "");
    ApplyDisplayProfile(graphics(), driver, profile_);
  }

  Graphics& graphics() { return machine_.graphics(); }
  Video& video() { return machine_.video(); }

 private:
  testing::QuietHost host_;
  Machine machine_;
  DisplayProfile profile_;
};

}  // namespace korvalinde::bench
