#pragma once
// An emulated PC for the map and display-profile tests: a host that never waits, an
// event sink that keeps the drawing operations, graphics opened by autodetection.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_sink.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "support/quiet_host.h"

namespace korvalinde::maptest {

struct DrawEvent {
  enum Kind { kLine, kFill, kText, kGraphMode, kOther } kind = kOther;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = 0;  // line and text colour, fill colour, or the mode number
  int style = 0;   // line style, or fill pattern
  int border = 0;  // fill border
  std::string text;
};

class DrawLog : public EventSink {
 public:
  void OnLine(int x1, int y1, int x2, int y2, int color, int style) override {
    events.push_back({DrawEvent::kLine, x1, y1, x2, y2, color, style, 0, {}});
  }
  void OnFill(int x, int y, int pattern, int color, int border) override {
    events.push_back({DrawEvent::kFill, x, y, 0, 0, color, pattern, border, {}});
  }
  void OnText(int x, int y, int color, std::string_view s) override {
    events.push_back({DrawEvent::kText, x, y, 0, 0, color, 0, 0, std::string(s)});
  }
  void OnGraphMode(int driver, int mode, int width, int height) override {
    events.push_back({DrawEvent::kGraphMode, driver, 0, width, height, mode, 0, 0, {}});
  }
  void OnCircle(int, int, int, int) override { events.push_back({}); }
  void OnClear(int, int, int, int) override { events.push_back({}); }

  std::vector<DrawEvent> Of(DrawEvent::Kind kind) const {
    std::vector<DrawEvent> out;
    for (const DrawEvent& e : events) {
      if (e.kind == kind) out.push_back(e);
    }
    return out;
  }

  std::vector<DrawEvent> events;
};

// A PC with the given adapter, graphics opened as the program driver opens it.
class MapPc {
 public:
  explicit MapPc(int adapter) : machine_(host_, MachineConfig{adapter}, &log) { Open(); }

  void Open() {
    driver = DETECT;
    int mode = 0;
    graphics().InitGraph(driver, mode, "");
  }

  Graphics& graphics() { return machine_.graphics(); }
  Video& video() { return machine_.video(); }
  int Pixel(int x, int y) { return graphics().GetPixel(x, y); }
  std::vector<std::uint8_t> Screen() { return video().pixels(); }

  DrawLog log;
  int driver = DETECT;

 private:
  testing::QuietHost host_;
  Machine machine_;
};

}  // namespace korvalinde::maptest
