#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace korvalinde {

class Host;
class Video;
class Console;
class EventSink;

// One key as the keyboard delivers it: a character code, or code 0 and a scan code
// for a key without a character. A raw stroke is exactly one code, with no scan code
// following even when the code is 0 (a key script's `<#0>`).
struct KeyStroke {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool raw = false;
};

// Scan codes the program relies on, and the others the hosts deliver.
namespace scan {
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
                              kEnd = 79, kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
inline constexpr std::uint8_t kF1 = 59;   // F1 .. F10 are 59 .. 68
inline constexpr std::uint8_t kF11 = 133, kF12 = 134;
}  // namespace scan

class Keyboard {
 public:
  // The old PC's type-ahead buffer held 15 keys.
  static constexpr std::size_t kBufferSize = 15;

  Keyboard(Host& host, const Video& video, Console& console, EventSink& events);

  // Host side. Push returns false and drops the key when the buffer is full.
  bool Push(KeyStroke key);
  // Ctrl-Break is not buffered: it is taken at the next key read.
  void PushBreak();
  bool BufferFull() const { return buffer_.size() >= kBufferSize; }
  std::size_t Buffered() const { return buffer_.size(); }

  // Poll: lets the host hand over, without waiting, what came while the program was
  // busy: keys typed ahead, Ctrl-Break (taken at the next read), or a close of the
  // window, which ends the program.
  void Poll();

  // ReadKeyCode: waits for a key, no echo; its character code, or 0 and then the
  // scan code on the next call without waiting. Ctrl-Break writes "^C" and a line
  // end and ends the program with status 255.
  int ReadKeyCode();

 private:
  [[noreturn]] void TakeBreak();

  Host& host_;
  const Video& video_;
  Console& console_;
  EventSink& events_;
  std::deque<KeyStroke> buffer_;
  bool breakPending_ = false;
  int pendingScan_ = -1;
};

// a to z become A to Z; other codes unchanged.
int UpperCase(int code);

}  // namespace korvalinde
