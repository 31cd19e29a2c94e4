/*
 * Queues key strokes from the host and hands them to the program one code at a time, blocking in
 * the host while there is nothing to deliver.
 */
#include "pc/keyboard.h"

#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/event_sink.h"
#include "pc/host.h"
#include "pc/program_exit.h"

namespace korvalinde {

Keyboard::Keyboard(Host& host, const Video& video, Console& console, EventSink& events)
    : host_(host), video_(video), console_(console), events_(events) {}

bool Keyboard::Push(KeyStroke key) {
  if (BufferFull()) return false;
  buffer_.push_back(key);
  return true;
}

void Keyboard::PushBreak() { breakPending_ = true; }

void Keyboard::Poll() { host_.Poll(video_, *this); }

int Keyboard::ReadKeyCode() {
  host_.BeforeKeyRead(video_);
  // The second half of a two-code key goes out before a pending Ctrl-Break or further buffered
  // keys.
  if (pendingScan_ >= 0) {
    const int scanCode = pendingScan_;
    pendingScan_ = -1;
    events_.OnKey(scanCode);
    return scanCode;
  }
  while (buffer_.empty() && !breakPending_) host_.WaitForKey(video_, *this);
  if (breakPending_) TakeBreak();

  const KeyStroke key = buffer_.front();
  buffer_.pop_front();
  // Up arrives as code 0, scan 72: this call returns 0, the next 72. A raw 0 leaves nothing
  // pending.
  if (key.code == 0 && !key.raw) pendingScan_ = key.scan;
  events_.OnKey(key.code);
  return key.code;
}

// Ctrl-Break empties the type-ahead buffer, as the old system's break handler did.
void Keyboard::TakeBreak() {
  breakPending_ = false;
  buffer_.clear();
  console_.WriteStdout("^C\r\n");
  throw ProgramExit{255};
}

int UpperCase(int code) { return (code >= 0 && code < 128) ? AsciiUpper(static_cast<char>(code)) : code; }

}  // namespace korvalinde
