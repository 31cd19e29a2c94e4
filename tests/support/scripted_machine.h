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

#include "cli/tool_status.h"
#include "common/records.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/program_exit.h"
#include "support/recording_sink.h"
#include "support/text_pixels.h"

namespace korvalinde::testing {

// Hands out one scripted key per wait; a script that runs out ends the program as
// the replay does. `onWait` and `onSleep` see the screen at those moments.
class ScriptedHost : public Host {
 public:
  explicit ScriptedHost(std::vector<Event>& log) : log_(log) {}

  std::deque<KeyStroke> keys;
  std::function<void(const Video&)> onWait;
  std::function<void(const Video&, int)> onSleep;

  void BeforeKeyRead(const Video&) override {}
  void WaitForKey(const Video& video, Keyboard& keyboard) override {
    if (keys.empty()) throw ProgramExit{kToolKeysExhausted};
    log_.push_back(WaitEvent());
    if (onWait) onWait(video);
    keyboard.Push(keys.front());
    keys.pop_front();
  }
  void Sleep(const Video& video, int pauseMs, Keyboard&) override {
    if (onSleep) onSleep(video, pauseMs);
  }
  void StartTone(int) override {}
  void StopTone() override {}
  void WriteStdout(std::string_view) override {}
  void WriteStderr(std::string_view) override {}

 private:
  std::vector<Event>& log_;
};

inline KeyStroke Key(char c) { return {static_cast<std::uint8_t>(c), 0, false}; }
inline KeyStroke Extended(std::uint8_t scanCode) { return {0, scanCode, false}; }
inline const KeyStroke kEnterKey = Key('\r');
inline const KeyStroke kBackspaceKey = Key('\b');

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
    if (profileCase.mode >= 0) graphics().SetGraphMode(profileCase.mode);
    graphics().SetColor(15);
    log.clear();
  }

  Machine& machine() { return machine_; }
  Graphics& graphics() { return machine_.graphics(); }
  Keyboard& keyboard() { return machine_.keyboard(); }
  ScriptedHost& host() { return host_; }

  std::vector<Event> Of(Event::Kind kind) const { return EventsOf(log, kind); }

  DisplayProfile profile;
  std::vector<Event> log;

 private:
  ScriptedHost host_;
  RecordingSink sink_;
  Machine machine_;
};

inline std::string CompareText(const Graphics& graphics, int x, int y, std::string_view text, int color) {
  return CompareText([&](int px, int py) { return graphics.GetPixel(px, py); }, x, y, text, color);
}

inline std::string CompareText(const Video& video, int x, int y, std::string_view text, int color) {
  return CompareText(
      [&](int px, int py) {
        return static_cast<int>(video.pixels()[static_cast<std::size_t>(py * video.widthPx() + px)]);
      },
      x, y, text, color);
}

}  // namespace korvalinde::testing
