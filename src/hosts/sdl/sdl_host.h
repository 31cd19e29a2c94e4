#pragma once
// The window host: the emulated PC shown in an SDL2 window, with SDL's keyboard
// events as its keys and SDL audio as its speaker. No SDL type shows here, so the
// program that creates it stays free of SDL.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pc/host.h"

namespace korvalinde {

// A rectangle of output pixels.
struct ViewRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The largest rectangle of the old monitors' 4:3 shape inside an output of
// `widthPx` x `heightPx`, centred. Every screen mode fills it, so a 640 x 350
// picture is stretched as the old monitor stretched it.
ViewRect FitFourByThree(int widthPx, int heightPx);

class SdlHost : public Host {
 public:
  // Open: starts SDL video, opens the window "KORVALINDE" and, when `sound` is
  // asked for and there is an audio device, the sound. Null when there is no
  // window to be had; `error` then says why, on one line.
  static std::unique_ptr<SdlHost> Open(std::string& error, bool sound = true);

  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void BeforeKeyRead(const Video& video) override;
  void WaitForKey(const Video& video, Keyboard& keyboard) override;
  void Sleep(const Video& video, int pauseMs, Keyboard& keyboard) override;
  void Poll(const Video& video, Keyboard& keyboard) override;
  void StartTone(int toneHz) override;
  void StopTone() override;
  void WriteStdout(std::string_view bytes) override;
  void WriteStderr(std::string_view bytes) override;

  // ShowUntilKeyOrClose: after the program has ended with a report on the text
  // screen, keeps showing `video` until a key is pressed or the window is closed.
  // Keys typed before the call do not count.
  void ShowUntilKeyOrClose(const Video& video);

  // Show: puts `video` on the window now, for a dialog that comes up over it while
  // the program waits at no key.
  void Show(const Video& video);

  // What ended a WaitForInputOrClose.
  enum class LiveWake { kInput, kClose, kTimeout };

  // WaitForInputOrClose: shows `video` when `changed` says it differs from the
  // picture shown (or the window needs it again), then blocks until one of `fds` is
  // readable, the window is closed, or `timeoutMs` (negative: no limit) has
  // passed; keys are not taken. The descriptors are watched by a thread of the
  // host that wakes the event wait, so nothing polls while nothing comes; pass
  // the same descriptors on every call.
  LiveWake WaitForInputOrClose(const Video& video, bool changed, std::span<const int> fds, int timeoutMs);

  // SetTitle: the window's title.
  void SetTitle(const std::string& title);

  // PostTitle: the same from any thread; the window takes it at its next look at
  // its events, which this wakes.
  void PostTitle(const std::string& title);

  // Whether an audio device was opened.
  bool HasSound() const;

  // Everything the program wrote to standard error, for a user who cannot see it.
  const std::string& StandardErrorText() const { return stderrText_; }

  struct Devices;

 private:
  explicit SdlHost(std::unique_ptr<Devices> devices);

  std::unique_ptr<Devices> devices_;
  std::string stderrText_;
};

}  // namespace korvalinde
