#pragma once

namespace korvalinde {

class Host;
class Video;
class Keyboard;
class EventSink;

class Speaker {
 public:
  Speaker(Host& host, const Video& video, Keyboard& keyboard, EventSink& events);

  // A square wave of `toneHz` until StopTone; 18 Hz or less is ignored, as the
  // old timer could not make such a tone.
  void StartTone(int toneHz);
  void StopTone();
  // Waits `pauseMs` milliseconds.
  void Pause(int pauseMs);

 private:
  Host& host_;
  const Video& video_;
  Keyboard& keyboard_;
  EventSink& events_;
};

}  // namespace korvalinde
