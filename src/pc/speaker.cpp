#include "pc/speaker.h"

#include "pc/event_sink.h"
#include "pc/host.h"

namespace korvalinde {
namespace {

// The timer chip's divisor is 16 bits, so its lowest tone is just above 18 Hz.
constexpr int kLowestAudibleHz = 19;

}  // namespace

Speaker::Speaker(Host& host, const Video& video, Keyboard& keyboard, EventSink& events)
    : host_(host), video_(video), keyboard_(keyboard), events_(events) {}

void Speaker::StartTone(int toneHz) {
  if (toneHz < kLowestAudibleHz) return;
  host_.StartTone(toneHz);
  events_.OnTone(toneHz);
}

void Speaker::StopTone() {
  host_.StopTone();
  events_.OnNoTone();
}

void Speaker::Pause(int pauseMs) {
  events_.OnPause(pauseMs);
  host_.Sleep(video_, pauseMs, keyboard_);
}

}  // namespace korvalinde
