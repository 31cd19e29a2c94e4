#pragma once
// A host that only keeps what the program writes to standard output.

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/event_sink.h"
#include "platform/host.h"
#include "platform/program_exit.h"
#include "platform/video.h"

namespace korvalinde::testing {

class StdoutHost : public Host {
 public:
  void BeforeKeyRead(const Video&) override {}
  void WaitForKey(const Video&, Keyboard&) override { throw ProgramExit{124}; }
  void Sleep(const Video&, int, Keyboard&) override {}
  void StartTone(int) override {}
  void StopTone() override {}
  void WriteStdout(std::string_view bytes) override { stdout_text.append(bytes); }

  std::string stdout_text;
};

// A console on the fake host, as ReadStationFile needs one.
struct ConsoleRig {
  StdoutHost host;
  Video video;
  EventSink sink;
  Console console{host, video, sink};
};

}  // namespace korvalinde::testing
