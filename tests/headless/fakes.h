#pragma once
// A host and an event sink that keep everything, for the device tests.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_sink.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace korvalinde::testing {

// Every call as one line of text, so a test can check the order of host calls and
// events in one list.
using CallLog = std::vector<std::string>;

class RecordingHost : public Host {
 public:
  explicit RecordingHost(CallLog& calls) : calls_(calls) {}

  // Run at each WaitForKey; by default it pushes nothing, which a test must not reach.
  std::function<void(Keyboard&)> onWait;

  void BeforeKeyRead(const Video&) override { calls_.push_back("host.BeforeKeyRead"); }
  void WaitForKey(const Video&, Keyboard& keyboard) override {
    calls_.push_back("host.WaitForKey");
    if (!onWait) throw std::logic_error("WaitForKey without keys");
    onWait(keyboard);
  }
  void Sleep(const Video&, int pause_ms, Keyboard&) override {
    calls_.push_back("host.Sleep " + std::to_string(pause_ms));
  }
  void StartTone(int tone_hz) override { calls_.push_back("host.StartTone " + std::to_string(tone_hz)); }
  void StopTone() override { calls_.push_back("host.StopTone"); }
  void WriteStdout(std::string_view bytes) override {
    calls_.push_back("host.WriteStdout " + std::string(bytes));
  }

 private:
  CallLog& calls_;
};

class RecordingEvents : public EventSink {
 public:
  explicit RecordingEvents(CallLog& calls) : calls_(calls) {}

  void OnKey(int code) override { calls_.push_back("key " + std::to_string(code)); }
  void OnTextMode(int mode, int rows) override {
    calls_.push_back("textmode " + std::to_string(mode) + " " + std::to_string(rows));
  }
  void OnTone(int hz) override { calls_.push_back("tone " + std::to_string(hz)); }
  void OnNoTone() override { calls_.push_back("notone"); }
  void OnPause(int ms) override { calls_.push_back("pause " + std::to_string(ms)); }
  void OnStdout(std::string_view s) override { calls_.push_back("stdout " + std::string(s)); }
  void OnGraphMode(int driver, int mode, int width, int height) override {
    calls_.push_back("graphmode " + std::to_string(driver) + " " + std::to_string(mode) + " " +
                     std::to_string(width) + " " + std::to_string(height));
  }

 private:
  CallLog& calls_;
};

}  // namespace korvalinde::testing
