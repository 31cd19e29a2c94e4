#pragma once
// A host for device tests that draw but never wait: it keeps what the program wrote
// to standard output and refuses to wait for keys.

#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/program_exit.h"

namespace korvalinde::testing {

class FakeHost : public Host {
 public:
  // The status WaitForKey ends the program with, as a key script that ran out would.
  static constexpr int kNoKeysStatus = 99;

  std::string stdout_bytes;
  int tone_hz = 0;

  void BeforeKeyRead(const Video&) override {}
  void WaitForKey(const Video&, Keyboard&) override { throw ProgramExit{kNoKeysStatus}; }
  void Sleep(const Video&, int, Keyboard&) override {}
  void StartTone(int hz) override { tone_hz = hz; }
  void StopTone() override { tone_hz = 0; }
  void WriteStdout(std::string_view bytes) override { stdout_bytes += bytes; }
};

}  // namespace korvalinde::testing
