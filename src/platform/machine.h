#pragma once
// The emulated PC: video memory, console, keyboard, speaker and graphics adapter,
// wired to one host.

#include "platform/console.h"
#include "platform/event_sink.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace korvalinde {

class Host;

struct MachineConfig {
  int adapter = VGA;      // a driver code 1 to 10, or 0 for no graphics adapter
  int videoMode = 3;      // the video mode in force when the program starts
  int textRows = 25;      // 25, 43 or 50
};

class Machine {
 public:
  // `events` may be null when nobody listens.
  Machine(Host& host, MachineConfig config, EventSink* events = nullptr);

  Video& video() { return video_; }
  Console& console() { return console_; }
  Keyboard& keyboard() { return keyboard_; }
  Speaker& speaker() { return speaker_; }
  Graphics& graphics() { return graphics_; }
  EventSink& events() { return *events_; }

 private:
  EventSink null_events_;
  EventSink* events_;
  Video video_;
  Console console_;
  Keyboard keyboard_;
  Speaker speaker_;
  Graphics graphics_;
};

}  // namespace korvalinde
