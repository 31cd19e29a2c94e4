#pragma once
// What the map benchmarks share: the adapters by name, an emulated PC at the start
// of a map cycle (graphics opened, the display profile applied), DrawMap on it and
// a memset of its framebuffer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "control/display_profile.h"
#include "map/map_drawing.h"
#include "pc/event_sink.h"
#include "pc/machine.h"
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

inline void DrawMapOn(benchmark::State& state, int adapter) {
  MapMachine pc(adapter);
  for (auto _ : state) {
    DrawMap(pc.graphics());
    benchmark::DoNotOptimize(std::as_const(pc.video()).pixels().data());
    benchmark::ClobberMemory();
  }
}

// Every byte of the framebuffer written once: the least any picture costs.
inline void MemsetFramebuffer(benchmark::State& state, int adapter) {
  MapMachine pc(adapter);
  std::vector<std::uint8_t>& pixels = pc.video().pixels();
  int value = 0;
  for (auto _ : state) {
    std::memset(pixels.data(), ++value & 15, pixels.size());
    benchmark::ClobberMemory();
  }
}

}  // namespace korvalinde::bench
