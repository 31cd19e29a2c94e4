#include "platform/speaker.h"

#include "platform/event_sink.h"
#include "platform/host.h"

namespace korvalinde {
namespace {

// The timer chip's divisor is 16 bits, so its lowest tone is just above 18 Hz.
constexpr int kLowestAudibleHz = 19;

}  // namespace

Speaker::Speaker(Host& host, const Video& video, Keyboard& keyboard, EventSink& events)
    : host_(host), video_(video), keyboard_(keyboard), events_(events) {}

void Speaker::StartTone(int tone_hz) {
  if (tone_hz < kLowestAudibleHz) return;
  host_.StartTone(tone_hz);
  events_.OnTone(tone_hz);
}

void Speaker::StopTone() {
  host_.StopTone();
  events_.OnNoTone();
}

void Speaker::Pause(int pause_ms) {
  events_.OnPause(pause_ms);
  host_.Sleep(video_, pause_ms, keyboard_);
}

}  // namespace korvalinde
