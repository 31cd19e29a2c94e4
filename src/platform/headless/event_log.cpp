#include "platform/headless/event_log.h"

#include <nlohmann/json.hpp>

namespace korvalinde {
namespace {

using Json = nlohmann::ordered_json;

Json Event(const char* kind) { return Json{{"ev", kind}}; }

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

void EventLog::OnKey(int code) {
  Json event = Event("key");
  event["code"] = code;
  Write(event.dump());
}

void EventLog::OnText(int x, int y, int color, std::string_view s) {
  Json event = Event("text");
  event["x"] = x;
  event["y"] = y;
  event["color"] = color;
  event["s"] = Latin1ToUtf8(s);
  Write(event.dump());
}

void EventLog::OnLine(int x1, int y1, int x2, int y2, int color, int style) {
  Json event = Event("line");
  event["x1"] = x1;
  event["y1"] = y1;
  event["x2"] = x2;
  event["y2"] = y2;
  event["color"] = color;
  event["style"] = style;
  Write(event.dump());
}

void EventLog::OnCircle(int x, int y, int r, int color) {
  Json event = Event("circle");
  event["x"] = x;
  event["y"] = y;
  event["r"] = r;
  event["color"] = color;
  Write(event.dump());
}

void EventLog::OnFill(int x, int y, int pattern, int color, int border) {
  Json event = Event("fill");
  event["x"] = x;
  event["y"] = y;
  event["pattern"] = pattern;
  event["color"] = color;
  event["border"] = border;
  Write(event.dump());
}

void EventLog::OnClear(int x1, int y1, int x2, int y2) {
  Json event = Event("clear");
  event["x1"] = x1;
  event["y1"] = y1;
  event["x2"] = x2;
  event["y2"] = y2;
  Write(event.dump());
}

void EventLog::OnGraphMode(int driver, int mode, int width, int height) {
  Json event = Event("graphmode");
  event["driver"] = driver;
  event["mode"] = mode;
  event["width"] = width;
  event["height"] = height;
  Write(event.dump());
}

void EventLog::OnInitGraph(int result) {
  Json event = Event("initgraph");
  event["result"] = result;
  Write(event.dump());
}

void EventLog::OnCloseGraph() { Write(Event("closegraph").dump()); }

void EventLog::OnTextMode(int mode, int rows) {
  Json event = Event("textmode");
  event["mode"] = mode;
  event["rows"] = rows;
  Write(event.dump());
}

void EventLog::OnTone(int hz) {
  Json event = Event("tone");
  event["hz"] = hz;
  Write(event.dump());
}

void EventLog::OnNoTone() { Write(Event("notone").dump()); }

void EventLog::OnPause(int ms) {
  Json event = Event("pause");
  event["ms"] = ms;
  Write(event.dump());
}

void EventLog::OnStdout(std::string_view s) {
  Json event = Event("stdout");
  event["s"] = Latin1ToUtf8(s);
  Write(event.dump());
}

void EventLog::KeysExhausted() { Write(Event("keys-exhausted").dump()); }

void EventLog::Exit(int status) {
  Json event = Event("exit");
  event["status"] = status;
  Write(event.dump());
}

// Flushed line by line, so that a log on standard output keeps its place among the
// program's own output, and a run that dies still leaves what came before.
void EventLog::Write(const std::string& line) { out_ << line << '\n' << std::flush; }

}  // namespace korvalinde
