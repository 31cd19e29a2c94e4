#pragma once
// The web host: the emulated PC in a browser page. The screen goes into the page's
// canvas, keys come from its key events, tones from WebAudio; the page's script
// (web/host.js) does the browser side. Waits suspend the program (Asyncify)
// until a key or the time comes, so an idle page does nothing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/host.h"

namespace korvalinde {

class WebHost : public Host {
 public:
  void BeforeKeyRead(const Video& video) override;
  void WaitForKey(const Video& video, Keyboard& keyboard) override;
  void Sleep(const Video& video, int pauseMs, Keyboard& keyboard) override;
  void StartTone(int toneHz) override;
  void StopTone() override;
  void WriteStdout(std::string_view bytes) override;
  void WriteStderr(std::string_view bytes) override;

  // Present: draws `video` onto the canvas, the canvas taking the screen's size.
  void Present(const Video& video);

 private:
  // Moves the key presses the page has queued into `keyboard`; whether any was a key.
  bool TakeKeys(Keyboard& keyboard);
  // Hands the characters of a text screen to the page, which reads them out.
  void ShowTextRows(const Video& video);
  // Suspends until a key comes (when `untilKey`) or the clock reaches `deadlineMs`
  // (< 0: no deadline), waking for the blink of the screen meanwhile.
  void Wait(const Video& video, double deadlineMs, bool untilKey);

  bool shownBlinkVisible_ = true;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace korvalinde
