/*
 * Runs a text console on the video's cell grid, with a window, a cursor and a current attribute as
 * its state. Text goes through PutChar one character at a time; it wraps at the window's right
 * edge, and NewLine scrolls the window once the cursor is on its bottom row. InitConsole has to
 * run before RestoreTextMode for the recorded start-up mode and attribute to be the real ones.
 * Mode changes are made on the video and then reported to the event sink.
 */
#include "pc/console.h"

#include "pc/event_sink.h"
#include "pc/host.h"
#include "pc/video.h"

namespace korvalinde {
namespace {

constexpr std::uint8_t kBlank = ' ';

}  // namespace

Console::Console(Host& host, Video& video, EventSink& events)
    : host_(host), video_(video), events_(events) {}

void Console::InitConsole() {
  if (!video_.InTextMode() || !IsTextVideoMode(video_.mode())) {
    video_.SetTextMode(3, 25);
    events_.OnTextMode(3, 25);
  }
  startupMode_ = video_.mode();
  startupRows_ = video_.rows();
  UseWholeScreen();
  // UseWholeScreen has just put the cursor at the top-left, so this reads the cell at (1, 1).
  const TextCell* underCursor = CellAt(cursorX_, cursorY_);
  startupAttribute_ = static_cast<std::uint8_t>((underCursor ? underCursor->attr : 0x07) & 0x7F);
  attribute_ = startupAttribute_;
}

void Console::ClearScreen() {
  for (int y = windowY1_; y <= windowY2_; ++y) ClearRow(y);
  cursorX_ = windowX1_;
  cursorY_ = windowY1_;
}

void Console::SetWindow(int x1, int y1, int x2, int y2) {
  const bool fits = 1 <= x1 && x1 <= x2 && x2 <= video_.columns() && 1 <= y1 && y1 <= y2 &&
                    y2 <= video_.rows();
  // A window that does not fit the screen is ignored, and the old window and cursor stay in force.
  if (!fits) return;
  windowX1_ = x1;
  windowY1_ = y1;
  windowX2_ = x2;
  windowY2_ = y2;
  cursorX_ = x1;
  cursorY_ = y1;
}

void Console::MoveCursor(int x, int y) {
  const int screenX = windowX1_ + x - 1;
  const int screenY = windowY1_ + y - 1;
  if (x < 1 || y < 1 || screenX > windowX2_ || screenY > windowY2_) return;
  cursorX_ = screenX;
  cursorY_ = screenY;
}

void Console::SetTextAttribute(std::uint8_t attribute) { attribute_ = attribute; }

void Console::SetTextBackground(int color) {
  // The second remainder brings negative colours into 0 to 7: -1 becomes 7. The mask 0x8F below
  // keeps the blink bit and the foreground.
  const int background = ((color % 8) + 8) % 8;
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | (background << 4));
}

void Console::SetTextForeground(int color) {
  const int foreground = ((color % 16) + 16) % 16;
  // Colour 20 gives foreground 4 with the blink bit set; a colour of 15 or less clears the blink.
  const int blink = color > 15 ? 0x80 : 0x00;
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | foreground | blink);
}

void Console::WriteText(std::string_view s) {
  for (const char ch : s) PutChar(static_cast<std::uint8_t>(ch));
}

void Console::WriteLine() {
  cursorX_ = windowX1_;
  NewLine();
}

void Console::RestoreTextMode() {
  video_.SetTextMode(startupMode_, startupRows_);
  events_.OnTextMode(startupMode_, startupRows_);
  UseWholeScreen();
  attribute_ = startupAttribute_;
}

std::uint8_t Console::QueryVideoMode() const { return static_cast<std::uint8_t>(video_.mode() & 0xFF); }

void Console::WriteStderr(std::string_view bytes) { host_.WriteStderr(bytes); }

void Console::WriteStdout(std::string_view bytes) {
  host_.WriteStdout(bytes);
  events_.OnStdout(bytes);
  // In a graphics mode the bytes still reach the host and the event sink, but cells and cursor
  // stay as they are.
  if (!video_.InTextMode()) return;
  for (const char ch : bytes) {
    // CR and LF act as controls here, whereas WriteText stores them in cells like other
    // characters.
    if (ch == '\r') {
      cursorX_ = windowX1_;
    } else if (ch == '\n') {
      NewLine();
    } else {
      PutChar(static_cast<std::uint8_t>(ch));
    }
  }
}

void Console::UseWholeScreen() {
  windowX1_ = 1;
  windowY1_ = 1;
  windowX2_ = video_.columns();
  windowY2_ = video_.rows();
  cursorX_ = 1;
  cursorY_ = 1;
}

TextCell* Console::CellAt(int x, int y) {
  if (!video_.InTextMode() || x < 1 || y < 1 || x > video_.columns() || y > video_.rows()) {
    return nullptr;
  }
  return &video_.cell(x - 1, y - 1);
}

void Console::ClearRow(int y) {
  for (int x = windowX1_; x <= windowX2_; ++x) {
    if (TextCell* cell = CellAt(x, y)) *cell = TextCell{kBlank, attribute_};
  }
}

// The cursor wraps as soon as the window's last column is written, as the old
// console did, so a row of exactly the window's width followed by a line end leaves
// an empty row.
void Console::PutChar(std::uint8_t ch) {
  if (TextCell* cell = CellAt(cursorX_, cursorY_)) *cell = TextCell{ch, attribute_};
  if (++cursorX_ > windowX2_) {
    cursorX_ = windowX1_;
    NewLine();
  }
}

void Console::NewLine() {
  if (cursorY_ < windowY2_) {
    ++cursorY_;
  } else {
    ScrollWindowUp();
  }
}

// The row that comes in at the bottom takes the current attribute.
void Console::ScrollWindowUp() {
  // Rows are copied from the top down, so each one is read before it is overwritten.
  for (int y = windowY1_; y < windowY2_; ++y) {
    for (int x = windowX1_; x <= windowX2_; ++x) {
      TextCell* to = CellAt(x, y);
      const TextCell* from = CellAt(x, y + 1);
      if (to && from) *to = *from;
    }
  }
  ClearRow(windowY2_);
}

}  // namespace korvalinde
