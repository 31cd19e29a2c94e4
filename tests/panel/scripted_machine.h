/*
 * Runs device code on an emulated machine and gathers what it does into one list of events that a
 * test can compare as a whole. ScriptedMachine owns that list; RecordingSink adds drawings, tones
 * and pauses to it and ScriptedHost adds key waits, so all of them stand in the order they
 * happened. Setting up the graphics mode is wiped from the list before a test begins. A test then
 * fills the host's key queue if it needs input, runs the code, and compares the log with events
 * made by the builder functions. CompareText covers what the log cannot show, the pixels
 * themselves.
 */
#pragma once
// A real emulated PC on a scripted host, for device tests of the panel and the
// locator dialogue: keys come from a script, every drawing, tone and pause is
// recorded in order, and the screen can be compared with the 8x8 font.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/records.h"
#include "platform/font8x8.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace korvalinde::testing {

struct Event {
  // The order must match kNames in operator<<, which is indexed by these values.
  enum Kind { kText, kLine, kCircle, kClear, kTone, kNoTone, kPause, kKeyWait };
  Kind kind;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // text and circle: (x1, y1); circle radius in x2
  int color = 0;
  int value = 0;  // tone Hz, pause ms, line style
  std::string text;

  // Compares every field, including those a kind does not use. The builders below set unused
  // fields to zero, and events made by hand must do the same.
  bool operator==(const Event&) const = default;
};

inline Event TextEvent(int x, int y, int color, std::string_view s) {
  return {Event::kText, x, y, 0, 0, color, 0, std::string(s)};
}
// The default style 0 is SOLID_LINE.
inline Event LineEvent(int x1, int y1, int x2, int y2, int color, int style = 0) {
  return {Event::kLine, x1, y1, x2, y2, color, style, {}};
}
inline Event CircleEvent(int x, int y, int r, int color) {
  return {Event::kCircle, x, y, r, 0, color, 0, {}};
}
inline Event ClearEvent(int x1, int y1, int x2, int y2) { return {Event::kClear, x1, y1, x2, y2, 0, 0, {}}; }
inline Event ToneEvent(int hz) { return {Event::kTone, 0, 0, 0, 0, 0, hz, {}}; }
inline Event NoToneEvent() { return {Event::kNoTone, 0, 0, 0, 0, 0, 0, {}}; }
inline Event PauseEvent(int ms) { return {Event::kPause, 0, 0, 0, 0, 0, ms, {}}; }
inline Event WaitEvent() { return {Event::kKeyWait, 0, 0, 0, 0, 0, 0, {}}; }

inline std::ostream& operator<<(std::ostream& out, const Event& e) {
  static const char* const kNames[] = {"text", "line", "circle", "clear", "tone", "notone", "pause", "wait"};
  out << kNames[e.kind] << "(" << e.x1 << "," << e.y1 << "," << e.x2 << "," << e.y2 << " c" << e.color << " v"
      << e.value;
  if (!e.text.empty()) out << " \"" << e.text << "\"";
  return out << ")";
}

// Uses the same builders as the tests, so a recorded event and an expected one are filled in
// alike. It holds a reference, so the log must outlive it.
class RecordingSink : public EventSink {
 public:
  explicit RecordingSink(std::vector<Event>& log) : log_(log) {}
  void OnText(int x, int y, int color, std::string_view s) override {
    log_.push_back(TextEvent(x, y, color, s));
  }
  void OnLine(int x1, int y1, int x2, int y2, int color, int style) override {
    log_.push_back(LineEvent(x1, y1, x2, y2, color, style));
  }
  void OnCircle(int x, int y, int r, int color) override { log_.push_back(CircleEvent(x, y, r, color)); }
  void OnClear(int x1, int y1, int x2, int y2) override { log_.push_back(ClearEvent(x1, y1, x2, y2)); }
  // Tones and pauses enter the log here and not in ScriptedHost, whose versions record nothing;
  // otherwise each would appear twice.
  void OnTone(int hz) override { log_.push_back(ToneEvent(hz)); }
  void OnNoTone() override { log_.push_back(NoToneEvent()); }
  void OnPause(int ms) override { log_.push_back(PauseEvent(ms)); }

 private:
  std::vector<Event>& log_;
};

// Hands out one scripted key per wait; a script that runs out ends the program as
// the replay does. `onWait` and `onSleep` see the screen at those moments.
class ScriptedHost : public Host {
 public:
  explicit ScriptedHost(std::vector<Event>& log) : log_(log) {}

  // The front key is handed out next. Tests fill this before running code that waits for keys.
  std::deque<KeyStroke> keys;
  std::function<void(const Video&)> onWait;
  std::function<void(const Video&, int)> onSleep;

  void BeforeKeyRead(const Video&) override {}
  void WaitForKey(const Video& video, Keyboard& keyboard) override {
    // Checked before anything is recorded, so running out of keys leaves no wait event behind.
    if (keys.empty()) throw ProgramExit{124};
    log_.push_back(WaitEvent());
    // Runs before the key is delivered, so the hook sees the screen the user would be looking at.
    // It must not empty `keys`, since the front one is taken next.
    if (onWait) onWait(video);
    keyboard.Push(keys.front());
    keys.pop_front();
  }
  // Returns at once, so tests do not spend real time on pauses, and no key arrives during one.
  void Sleep(const Video& video, int pause_ms, Keyboard&) override {
    if (onSleep) onSleep(video, pause_ms);
  }
  void StartTone(int) override {}
  void StopTone() override {}
  void WriteStdout(std::string_view) override {}

 private:
  std::vector<Event>& log_;
};

// The cast keeps characters above 127 from turning negative on the way to the key code.
inline KeyStroke Key(char c) { return {static_cast<std::uint8_t>(c), 0, false}; }
// Character 0 marks a key without a character, such as an arrow key; the scan code then identifies
// it.
inline KeyStroke Extended(std::uint8_t scanCode) { return {0, scanCode, false}; }
inline const KeyStroke kEnterKey = Key('\r');
inline const KeyStroke kBackspaceKey = Key('\b');

// One key per character. Enter is not added, so a test that needs it must append kEnterKey.
inline std::deque<KeyStroke> Typed(std::string_view text) {
  std::deque<KeyStroke> keys;
  for (char c : text) keys.push_back(Key(c));
  return keys;
}

// An adapter and the profile the program applies to it.
struct ProfileCase {
  const char* name;
  int adapter;
  int mode;  // -1: keep the mode InitGraph sets
  DisplayProfile profile;
};

inline const ProfileCase kCga = {"cga640x200", CGA, CGAHi, {1.0, 1.0, 7.0, 4.4}};
// The first two profile numbers stretch a 640x200 design to the screen: 350 / 200 = 1.75. The last
// two are map pixels per degree of longitude and latitude.
inline const ProfileCase kVga = {"vga640x350", VGA, VGAMed, {1.0, 1.75, 7.0, 8.0}};
inline const ProfileCase kHerc = {"herc720x348", HercMono, -1, {1.125, 1.74, 8.0, 8.0}};

inline void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

class ScriptedMachine {
 public:
  explicit ScriptedMachine(const ProfileCase& profileCase)
      : profile(profileCase.profile),
        host_(log),
        sink_(log),
        machine_(host_, {.adapter = profileCase.adapter}, &sink_) {
    int driver = DETECT;
    int mode = 0;
    graphics().InitGraph(driver, mode, "");
    // A negative mode must not reach SetGraphMode; it means that the mode chosen by InitGraph
    // stays.
    if (profileCase.mode >= 0) graphics().SetGraphMode(profileCase.mode);
    graphics().SetColor(15);
    // Comes last, so nothing recorded during set-up shows up in a test's expected events.
    log.clear();
  }

  Machine& machine() { return machine_; }
  Graphics& graphics() { return machine_.graphics(); }
  Keyboard& keyboard() { return machine_.keyboard(); }
  ScriptedHost& host() { return host_; }

  std::vector<Event> Of(Event::Kind kind) const {
    std::vector<Event> found;
    for (const Event& e : log) {
      if (e.kind == kind) found.push_back(e);
    }
    return found;
  }

  DisplayProfile profile;
  // Must stay declared before host_ and sink_, which keep references to it, and machine_ must stay
  // after both, because members are built in this order and destroyed in reverse.
  std::vector<Event> log;

 private:
  ScriptedHost host_;
  RecordingSink sink_;
  Machine machine_;
};

// The pixel values that `text` drawn at screen (x, y) in `color` shows on an
// otherwise black background; empty when they match, else the first difference.
template <typename PixelAt>
std::string CompareText(PixelAt pixelAt, int x, int y, std::string_view text, int color) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        // The highest bit of a glyph row is its leftmost pixel: 0x80 lights column 0 and 0x01
        // lights column 7.
        const bool set = (glyph[static_cast<std::size_t>(row)] >> (7 - col)) & 1;
        const int px = x + 8 * static_cast<int>(i) + col;
        const int py = y + row;
        // Unset glyph pixels must be black, so text that crosses a line or other text counts as a
        // difference.
        const int expected = set ? color : 0;
        const int actual = pixelAt(px, py);
        if (actual != expected) {
          return "character " + std::to_string(i) + " of \"" + std::string(text) + "\": pixel (" +
                 std::to_string(px) + "," + std::to_string(py) + ") is " + std::to_string(actual) +
                 ", expected " + std::to_string(expected);
        }
      }
    }
  }
  return {};
}

inline std::string CompareText(const Graphics& graphics, int x, int y, std::string_view text, int color) {
  return CompareText([&](int px, int py) { return graphics.GetPixel(px, py); }, x, y, text, color);
}

// For the onWait and onSleep hooks, which are given a Video. Pixels are stored row by row, and the
// index is not checked, so the text must lie within the screen.
inline std::string CompareText(const Video& video, int x, int y, std::string_view text, int color) {
  return CompareText(
      [&](int px, int py) {
        return static_cast<int>(video.pixels()[static_cast<std::size_t>(py * video.width_px() + px)]);
      },
      x, y, text, color);
}

}  // namespace korvalinde::testing
