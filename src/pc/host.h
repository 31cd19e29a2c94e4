#pragma once
// What the emulated PC needs from the machine it runs on. The window host and the
// headless host implement it; the program never sees it.

#include <string_view>

namespace korvalinde {

class Video;
class Keyboard;

class Host {
 public:
  virtual ~Host() = default;

  // BeforeKeyRead: called at every ReadKeyCode, before it returns a code, with the
  // screen as it stands; the headless host writes its snapshot here.
  virtual void BeforeKeyRead(const Video& video) = 0;

  // WaitForKey: shows `video` and blocks until at least one key (or Ctrl-Break) has
  // been pushed into `keyboard`. Throws ProgramExit when the user closes the window
  // or a key script runs out.
  virtual void WaitForKey(const Video& video, Keyboard& keyboard) = 0;

  // Sleep: lets `pauseMs` milliseconds pass, really or on a virtual clock, showing
  // `video` and taking keys into `keyboard` meanwhile. Throws ProgramExit on close.
  virtual void Sleep(const Video& video, int pauseMs, Keyboard& keyboard) = 0;

  // Poll: without waiting, takes what came while the program was busy: keys and
  // Ctrl-Break into `keyboard`, and a close, which throws ProgramExit. Hosts that
  // see nothing meanwhile need not override it.
  virtual void Poll(const Video& /*video*/, Keyboard& /*keyboard*/) {}

  // StartTone: sounds a square wave of `toneHz` until StopTone.
  virtual void StartTone(int toneHz) = 0;

  // StopTone: silences the speaker.
  virtual void StopTone() = 0;

  // WriteStdout: writes program output bytes to the process's standard output.
  virtual void WriteStdout(std::string_view bytes) = 0;

  // WriteStderr: writes a note for the user of the host machine to the process's
  // standard error; it is no program output and never reaches the emulated screen.
  virtual void WriteStderr(std::string_view bytes) = 0;
};

}  // namespace korvalinde
