/*
 * Turns each event into one JSON line, composed in place in a shared buffer rather than in a
 * string of its own. An event method calls Begin, then its Field calls, then End, and each of
 * these appends at used_. End hands the gathered lines to the writer once they reach kBufferBytes,
 * and Flush does so on demand. The first failed write leaves a text in error_, which stops all
 * later writes.
 */
#include "cli/event_log.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The longest line of numbers only: "graphmode" and six fields of ten-letter names and
// eleven-character numbers fit well.
constexpr std::size_t kNumbersLineRoom = 256;

// The most one byte of text takes in a JSON string: \u00XX.
constexpr std::size_t kEscapedByteRoom = 6;

// `text` as the inside of a JSON string at `out`, which has room for it: quote,
// backslash and control characters escaped, everything else (UTF-8 included) as it is.
char* PutEscaped(char* out, std::string_view text) {
  for (const char ch : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test below
    // 0x20.
    const auto byte = static_cast<unsigned char>(ch);
    const char* escape = nullptr;
    switch (byte) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\b': escape = "\\b"; break;
      case '\f': escape = "\\f"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      default:
        if (byte < 0x20) {
          *out++ = '\\';
          *out++ = 'u';
          *out++ = '0';
          *out++ = '0';
          *out++ = kHexDigits[byte >> 4];
          *out++ = kHexDigits[byte & 0x0F];
        } else {
          *out++ = ch;
        }
        // Skips the two-character copy below, as escape is still null here.
        continue;
    }
    *out++ = escape[0];
    *out++ = escape[1];
  }
  return out;
}

}  // namespace

// The extra room lets a line begun at 65535 bytes, the most End leaves behind, fit without growing
// the buffer.
EventLog::EventLog(ByteWriter out) : out_(std::move(out)) { buffer_.resize(kBufferBytes + kNumbersLineRoom); }

// Growing may move the buffer, so pointers into it must be taken afterwards.
void EventLog::MakeRoom(std::size_t bytes) {
  if (used_ + bytes > buffer_.size()) buffer_.resize(used_ + bytes);
}

// Checks no bounds: Begin or the text Field must have reserved the room.
void EventLog::Put(std::string_view bytes) {
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

// The event name goes in unescaped, so it must hold nothing that JSON escapes.
void EventLog::Begin(std::string_view ev) {
  MakeRoom(kNumbersLineRoom);
  Put(R"({"ev":")");
  Put(ev);
  Put("\"");
}

void EventLog::Field(std::string_view name, int value) {
  Put(",\"");
  Put(name);
  Put("\":");
  char* const start = buffer_.data() + used_;
  // Eleven characters hold even -2147483648, so the conversion cannot run out of room.
  used_ += static_cast<std::size_t>(std::to_chars(start, start + 11, value).ptr - start);
}

void EventLog::Field(std::string_view name, std::string_view utf8) {
  // Reserves the worst case, every byte escaped, plus room for the name, the quotes and following
  // numbers: 10 bytes of text reserve 316.
  MakeRoom(kNumbersLineRoom + kEscapedByteRoom * utf8.size());
  Put(",\"");
  Put(name);
  Put("\":\"");
  char* const start = buffer_.data() + used_;
  used_ += static_cast<std::size_t>(PutEscaped(start, utf8) - start);
  Put("\"");
}

void EventLog::End() {
  Put("}\n");
  // Checked only after the newline, so a full buffer is never handed on in mid-line.
  if (used_ >= kBufferBytes) Flush();
}

bool EventLog::Flush() {
  const std::string_view lines(buffer_.data(), used_);
  // A writer that fails without giving a reason gets a general one, because a non-empty error_ is
  // what marks the failure.
  if (error_.empty() && !lines.empty() && !out_(lines, error_) && error_.empty()) error_ = "cannot write the log";
  // Reset after a failure too, so later events cannot pile up in memory.
  used_ = 0;
  // A long text may have grown the buffer; it goes back to its usual size.
  if (buffer_.size() > kBufferBytes + kNumbersLineRoom) {
    buffer_.resize(kBufferBytes + kNumbersLineRoom);
    // resize alone would keep the grown capacity.
    buffer_.shrink_to_fit();
  }
  return error_.empty();
}

void EventLog::OnKey(int code) {
  Begin("key");
  Field("code", code);
  End();
}

void EventLog::OnText(int x, int y, int color, std::string_view s) {
  Begin("text");
  Field("x", x);
  Field("y", y);
  Field("color", color);
  // Converted before escaping, since PutEscaped passes bytes from 0x80 up unchanged.
  Field("s", Cp437ToUtf8(s));
  End();
}

void EventLog::OnLine(int x1, int y1, int x2, int y2, int color, int style) {
  Begin("line");
  Field("x1", x1);
  Field("y1", y1);
  Field("x2", x2);
  Field("y2", y2);
  Field("color", color);
  Field("style", style);
  End();
}

void EventLog::OnCircle(int x, int y, int r, int color) {
  Begin("circle");
  Field("x", x);
  Field("y", y);
  Field("r", r);
  Field("color", color);
  End();
}

void EventLog::OnFill(int x, int y, int pattern, int color, int border) {
  Begin("fill");
  Field("x", x);
  Field("y", y);
  Field("pattern", pattern);
  Field("color", color);
  Field("border", border);
  End();
}

void EventLog::OnClear(int x1, int y1, int x2, int y2) {
  Begin("clear");
  Field("x1", x1);
  Field("y1", y1);
  Field("x2", x2);
  Field("y2", y2);
  End();
}

void EventLog::OnGraphMode(int driver, int mode, int width, int height) {
  Begin("graphmode");
  Field("driver", driver);
  Field("mode", mode);
  Field("width", width);
  Field("height", height);
  End();
}

void EventLog::OnInitGraph(int result) {
  Begin("initgraph");
  Field("result", result);
  End();
}

void EventLog::OnCloseGraph() {
  Begin("closegraph");
  End();
}

void EventLog::OnTextMode(int mode, int rows) {
  Begin("textmode");
  Field("mode", mode);
  Field("rows", rows);
  End();
}

// 440 gives {"ev":"tone","hz":440}.
void EventLog::OnTone(int hz) {
  Begin("tone");
  Field("hz", hz);
  End();
}

void EventLog::OnNoTone() {
  Begin("notone");
  End();
}

void EventLog::OnPause(int ms) {
  Begin("pause");
  Field("ms", ms);
  End();
}

void EventLog::OnStdout(std::string_view s) {
  Begin("stdout");
  Field("s", Cp437ToUtf8(s));
  End();
}

void EventLog::KeysExhausted() {
  Begin("keys-exhausted");
  End();
}

// Only appends the line; unless that fills the buffer, a Flush must follow for it to reach the
// writer.
void EventLog::Exit(int status) {
  Begin("exit");
  Field("status", status);
  End();
}

}  // namespace korvalinde
