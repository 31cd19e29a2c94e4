#include "platform/headless/event_log.h"

#include <nlohmann/json.hpp>

#include "platform/cp437.h"

namespace korvalinde {
namespace {

using Json = nlohmann::ordered_json;

// One event as a line of JSON, its fields in the order given, "ev" first.
std::string Line(const Json& event) { return event.dump(); }

}  // namespace

void EventLog::OnKey(int code) { Write(Line({{"ev", "key"}, {"code", code}})); }

void EventLog::OnText(int x, int y, int color, std::string_view s) {
  Write(Line({{"ev", "text"}, {"x", x}, {"y", y}, {"color", color}, {"s", Cp437ToUtf8(s)}}));
}

void EventLog::OnLine(int x1, int y1, int x2, int y2, int color, int style) {
  Write(Line({{"ev", "line"}, {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"color", color}, {"style", style}}));
}

void EventLog::OnCircle(int x, int y, int r, int color) {
  Write(Line({{"ev", "circle"}, {"x", x}, {"y", y}, {"r", r}, {"color", color}}));
}

void EventLog::OnFill(int x, int y, int pattern, int color, int border) {
  Write(Line({{"ev", "fill"}, {"x", x}, {"y", y}, {"pattern", pattern}, {"color", color}, {"border", border}}));
}

void EventLog::OnClear(int x1, int y1, int x2, int y2) {
  Write(Line({{"ev", "clear"}, {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}}));
}

void EventLog::OnGraphMode(int driver, int mode, int width, int height) {
  Write(Line({{"ev", "graphmode"}, {"driver", driver}, {"mode", mode}, {"width", width}, {"height", height}}));
}

void EventLog::OnInitGraph(int result) { Write(Line({{"ev", "initgraph"}, {"result", result}})); }

void EventLog::OnCloseGraph() { Write(Line({{"ev", "closegraph"}})); }

void EventLog::OnTextMode(int mode, int rows) {
  Write(Line({{"ev", "textmode"}, {"mode", mode}, {"rows", rows}}));
}

void EventLog::OnTone(int hz) { Write(Line({{"ev", "tone"}, {"hz", hz}})); }

void EventLog::OnNoTone() { Write(Line({{"ev", "notone"}})); }

void EventLog::OnPause(int ms) { Write(Line({{"ev", "pause"}, {"ms", ms}})); }

void EventLog::OnStdout(std::string_view s) { Write(Line({{"ev", "stdout"}, {"s", Cp437ToUtf8(s)}})); }

void EventLog::KeysExhausted() { Write(Line({{"ev", "keys-exhausted"}})); }

void EventLog::Exit(int status) { Write(Line({{"ev", "exit"}, {"status", status}})); }

// Flushed line by line, so that a log on standard output keeps its place among the
// program's own output, and a run that dies still leaves what came before.
void EventLog::Write(const std::string& line) { out_ << line << '\n' << std::flush; }

}  // namespace korvalinde
