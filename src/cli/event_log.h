#pragma once
// The replay's event log: JSON Lines, one event per line, in order, each with a
// field "ev" naming it. Texts are bytes of the old machine, written as their code
// page 437 characters.
//
// Lines are gathered in a buffer and handed on at Flush (the headless host flushes
// at every key read, so a run that dies leaves everything up to its last one) or
// when the buffer is full.

#include <cstddef>
#include <string>
#include <string_view>

#include "pc/event_sink.h"
#include "cli/output_file.h"

namespace korvalinde {

class EventLog : public EventSink {
 public:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  explicit EventLog(ByteWriter out);

  void OnKey(int code) override;
  void OnText(int x, int y, int color, std::string_view s) override;
  void OnLine(int x1, int y1, int x2, int y2, int color, int style) override;
  void OnCircle(int x, int y, int r, int color) override;
  void OnFill(int x, int y, int pattern, int color, int border) override;
  void OnClear(int x1, int y1, int x2, int y2) override;
  void OnGraphMode(int driver, int mode, int width, int height) override;
  void OnInitGraph(int result) override;
  void OnCloseGraph() override;
  void OnTextMode(int mode, int rows) override;
  void OnTone(int hz) override;
  void OnNoTone() override;
  void OnPause(int ms) override;
  void OnStdout(std::string_view s) override;

  // The key script ran out while the program waited for a key.
  void KeysExhausted();
  // The program ended with `status`.
  void Exit(int status);

  // Hands the lines gathered so far on. Returns false once a write has failed; the
  // log then takes no more lines, and error() says why.
  bool Flush();
  const std::string& error() const { return error_; }

 private:
  // One line: Begin, its fields, End. Begin makes room for a line of numbers; a
  // text field makes its own.
  void Begin(std::string_view ev);
  void Field(std::string_view name, int value);
  void Field(std::string_view name, std::string_view utf8);
  void End();
  void MakeRoom(std::size_t bytes);
  void Put(std::string_view bytes);

  ByteWriter out_;
  // The lines are the first `used_` bytes; the rest is room written in place.
  std::string buffer_;
  std::size_t used_ = 0;
  std::string error_;
};

}  // namespace korvalinde
