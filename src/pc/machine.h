#pragma once
// The emulated PC: video memory, console, keyboard, speaker, graphics adapter and
// disk, wired to one host.

#include <string>

#include "pc/console.h"
#include "pc/disk.h"
#include "pc/event_sink.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "pc/video.h"

namespace korvalinde {

class Host;

struct MachineConfig {
  int adapter = VGA;      // a driver code 1 to 10, or 0 for no graphics adapter
  int videoMode = 3;      // the video mode in force when the program starts
  int textRows = 25;      // 25, 43 or 50
  // The directory the disk's files are in: the window and the replay leave it empty
  // for the process's current directory, tests give a scratch directory.
  std::string currentDirectory = {};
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
  Disk& disk() { return disk_; }
  EventSink& events() { return *events_; }

 private:
  EventSink nullEvents_;
  EventSink* events_;
  Video video_;
  Console console_;
  Keyboard keyboard_;
  Speaker speaker_;
  Graphics graphics_;
  Disk disk_;
};

}  // namespace korvalinde
