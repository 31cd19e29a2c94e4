#pragma once
// A host for tests and benchmarks that draw but never wait: it keeps what the program
// writes to standard output and standard error and the tone it sounds, lets pauses pass at once, and ends
// the program at the first key wait, as a key script that ran out would.

#include <string>
#include <string_view>

#include "cli/tool_status.h"
#include "pc/host.h"
#include "pc/program_exit.h"

namespace korvalinde::testing {

class QuietHost : public Host {
 public:
  std::string stdoutBytes;
  std::string stderrBytes;
  int toneHz = 0;  // 0 while the speaker is silent

  void BeforeKeyRead(const Video&) override {}
  // The status the headless host ends with when its key script runs out.
  void WaitForKey(const Video&, Keyboard&) override { throw ProgramExit{kToolKeysExhausted}; }
  void Sleep(const Video&, int, Keyboard&) override {}
  void StartTone(int hz) override { toneHz = hz; }
  void StopTone() override { toneHz = 0; }
  void WriteStdout(std::string_view bytes) override { stdoutBytes += bytes; }
  void WriteStderr(std::string_view bytes) override { stderrBytes += bytes; }
};

}  // namespace korvalinde::testing
