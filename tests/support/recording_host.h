#pragma once
// A host that logs every call as a line of text, for the device tests; with a
// RecordingSink on the same log, the host calls and the events are in one list.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/keyboard.h"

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
  void Sleep(const Video&, int pauseMs, Keyboard&) override {
    calls_.push_back("host.Sleep " + std::to_string(pauseMs));
  }
  void StartTone(int toneHz) override { calls_.push_back("host.StartTone " + std::to_string(toneHz)); }
  void StopTone() override { calls_.push_back("host.StopTone"); }
  void WriteStdout(std::string_view bytes) override {
    calls_.push_back("host.WriteStdout " + std::string(bytes));
  }
  void WriteStderr(std::string_view bytes) override {
    calls_.push_back("host.WriteStderr " + std::string(bytes));
  }

 private:
  CallLog& calls_;
};

}  // namespace korvalinde::testing
