#pragma once
// An event sink that keeps every event of the emulated PC in order, as values a test
// can compare and filter, or as lines of text among the other calls a test logs.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/event_sink.h"

namespace korvalinde::testing {

// One event. Which fields it uses depends on its kind:
//   text: x1, y1, color, text          line: x1, y1, x2, y2, color, style
//   circle: x1, y1, radius in x2, color fill: x1, y1, pattern in style, color, border
//   clear: x1, y1, x2, y2              graphmode: driver in x1, mode in value, x2 x y2
//   textmode: mode in value, rows in y2  key, initgraph, tone, pause: their number in value
//   stdout: text                       wait (a host's key wait, logged by the test's host)
struct Event {
  enum Kind {
    kKey, kText, kLine, kCircle, kFill, kClear, kGraphMode, kInitGraph, kCloseGraph,
    kTextMode, kTone, kNoTone, kPause, kStdout, kKeyWait
  };
  Kind kind = kKey;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int color = 0;
  int style = 0;
  int border = 0;
  int value = 0;
  std::string text;

  bool operator==(const Event&) const = default;
};

inline Event KindEvent(Event::Kind kind) {
  Event e;
  e.kind = kind;
  return e;
}
inline Event NumberEvent(Event::Kind kind, int value) {
  Event e = KindEvent(kind);
  e.value = value;
  return e;
}
inline Event AreaEvent(Event::Kind kind, int x1, int y1, int x2, int y2, int color = 0) {
  Event e = KindEvent(kind);
  e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2, e.color = color;
  return e;
}

inline Event TextEvent(int x, int y, int color, std::string_view s) {
  Event e = AreaEvent(Event::kText, x, y, 0, 0, color);
  e.text = s;
  return e;
}
inline Event LineEvent(int x1, int y1, int x2, int y2, int color, int style = 0) {
  Event e = AreaEvent(Event::kLine, x1, y1, x2, y2, color);
  e.style = style;
  return e;
}
inline Event CircleEvent(int x, int y, int r, int color) { return AreaEvent(Event::kCircle, x, y, r, 0, color); }
inline Event FillEvent(int x, int y, int pattern, int color, int border) {
  Event e = AreaEvent(Event::kFill, x, y, 0, 0, color);
  e.style = pattern, e.border = border;
  return e;
}
inline Event ClearEvent(int x1, int y1, int x2, int y2) { return AreaEvent(Event::kClear, x1, y1, x2, y2); }
inline Event GraphModeEvent(int driver, int mode, int width, int height) {
  Event e = AreaEvent(Event::kGraphMode, driver, 0, width, height);
  e.value = mode;
  return e;
}
inline Event TextModeEvent(int mode, int rows) {
  Event e = NumberEvent(Event::kTextMode, mode);
  e.y2 = rows;
  return e;
}
inline Event StdoutEvent(std::string_view s) {
  Event e = KindEvent(Event::kStdout);
  e.text = s;
  return e;
}
inline Event KeyEvent(int code) { return NumberEvent(Event::kKey, code); }
inline Event ToneEvent(int hz) { return NumberEvent(Event::kTone, hz); }
inline Event NoToneEvent() { return KindEvent(Event::kNoTone); }
inline Event PauseEvent(int ms) { return NumberEvent(Event::kPause, ms); }
inline Event WaitEvent() { return KindEvent(Event::kKeyWait); }

// The event as one line: its name and numbers in the order of the sink's call, a
// drawn text in quotes, "line 3 4 3 4 15 0", "text 5 8 15 \"JO40\"", "stdout ab".
inline std::string Describe(const Event& e) {
  auto line = [](const char* name, std::initializer_list<int> numbers) {
    std::string text = name;
    for (const int n : numbers) text += " " + std::to_string(n);
    return text;
  };
  switch (e.kind) {
    case Event::kKey: return line("key", {e.value});
    case Event::kText: return line("text", {e.x1, e.y1, e.color}) + (e.text.empty() ? "" : " \"" + e.text + "\"");
    case Event::kLine: return line("line", {e.x1, e.y1, e.x2, e.y2, e.color, e.style});
    case Event::kCircle: return line("circle", {e.x1, e.y1, e.x2, e.color});
    case Event::kFill: return line("fill", {e.x1, e.y1, e.style, e.color, e.border});
    case Event::kClear: return line("clear", {e.x1, e.y1, e.x2, e.y2});
    case Event::kGraphMode: return line("graphmode", {e.x1, e.value, e.x2, e.y2});
    case Event::kInitGraph: return line("initgraph", {e.value});
    case Event::kCloseGraph: return "closegraph";
    case Event::kTextMode: return line("textmode", {e.value, e.y2});
    case Event::kTone: return line("tone", {e.value});
    case Event::kNoTone: return "notone";
    case Event::kPause: return line("pause", {e.value});
    case Event::kStdout: return "stdout " + e.text;
    case Event::kKeyWait: return "wait";
  }
  return "?";
}

inline std::ostream& operator<<(std::ostream& out, const Event& e) { return out << Describe(e); }

// The events of a list that have one kind, in order.
inline std::vector<Event> EventsOf(const std::vector<Event>& events, Event::Kind kind) {
  std::vector<Event> found;
  for (const Event& e : events) {
    if (e.kind == kind) found.push_back(e);
  }
  return found;
}

class RecordingSink : public EventSink {
 public:
  // Keeps the events as values, in a list the test may share with its host.
  explicit RecordingSink(std::vector<Event>& events)
      : record_([&events](Event e) { events.push_back(std::move(e)); }) {}
  // Keeps each event described as a line, among the other calls the test logs there.
  explicit RecordingSink(std::vector<std::string>& lines)
      : record_([&lines](const Event& e) { lines.push_back(Describe(e)); }) {}

  void OnKey(int code) override { record_(KeyEvent(code)); }
  void OnText(int x, int y, int color, std::string_view s) override { record_(TextEvent(x, y, color, s)); }
  void OnLine(int x1, int y1, int x2, int y2, int color, int style) override {
    record_(LineEvent(x1, y1, x2, y2, color, style));
  }
  void OnCircle(int x, int y, int r, int color) override { record_(CircleEvent(x, y, r, color)); }
  void OnFill(int x, int y, int pattern, int color, int border) override {
    record_(FillEvent(x, y, pattern, color, border));
  }
  void OnClear(int x1, int y1, int x2, int y2) override { record_(ClearEvent(x1, y1, x2, y2)); }
  void OnGraphMode(int driver, int mode, int width, int height) override {
    record_(GraphModeEvent(driver, mode, width, height));
  }
  void OnInitGraph(int result) override { record_(NumberEvent(Event::kInitGraph, result)); }
  void OnCloseGraph() override { record_(KindEvent(Event::kCloseGraph)); }
  void OnTextMode(int mode, int rows) override { record_(TextModeEvent(mode, rows)); }
  void OnTone(int hz) override { record_(ToneEvent(hz)); }
  void OnNoTone() override { record_(NoToneEvent()); }
  void OnPause(int ms) override { record_(PauseEvent(ms)); }
  void OnStdout(std::string_view s) override { record_(StdoutEvent(s)); }

 private:
  std::function<void(Event)> record_;
};

}  // namespace korvalinde::testing
