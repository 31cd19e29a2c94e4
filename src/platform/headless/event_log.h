#pragma once
// The replay's event log: JSON Lines, one event per line, in order, each with a
// field "ev" naming it. Texts are bytes of the old machine, written as their code
// page 437 characters.

#include <ostream>
#include <string>
#include <string_view>

#include "platform/event_sink.h"

namespace korvalinde {

class EventLog : public EventSink {
 public:
  explicit EventLog(std::ostream& out) : out_(out) {}

  void OnKey(int code) override;
  void OnText(int x, int y, int color, std::string_view s) override;
  void OnLine(int x1, int y1, int x2, int y2, int color, int style) override;
  void OnCircle(int x, int y, int r, int color) override;
  void OnFill(int x, int y, int pattern, int color, int border) override;
  void OnClear(int x1, int y1, int x2, int y2) override;
  void OnGraphMode(int driver, int mode, int width, int height) override;
  void OnInitGraph(int result) override;
  void OnCloseGraph() override;
  void OnTextMode(int mode, int rows) override;
  void OnTone(int hz) override;
  void OnNoTone() override;
  void OnPause(int ms) override;
  void OnStdout(std::string_view s) override;

  // The key script ran out while the program waited for a key.
  void KeysExhausted();
  // The program ended with `status`.
  void Exit(int status);

 private:
  void Write(const std::string& line);

  std::ostream& out_;
};

}  // namespace korvalinde
