#pragma once
// What the program writes on the screen, as text for the page: every text drawn in a
// graphics mode, the areas cleared, and each new graphics mode. The page keeps the
// texts that stand on the screen and says them to a screen reader.

#include <string_view>

#include "pc/event_sink.h"

namespace korvalinde {

class WebScreenText : public EventSink {
 public:
  void OnText(int x, int y, int color, std::string_view s) override;
  void OnClear(int x1, int y1, int x2, int y2) override;
  void OnGraphMode(int driver, int mode, int width, int height) override;
};

}  // namespace korvalinde
