/*
 * Keeps a text console on the cells of the video memory: each byte is stored with the current
 * attribute at the cursor, which wraps and scrolls inside a window. Cursor and window hold 1-based
 * screen coordinates, and CellAt turns them into 0-based cells. InitConsole records the mode, rows
 * and attribute that RestoreTextMode later goes back to, so it has to come first.
 */
#include "platform/console.h"

#include "platform/event_sink.h"
#include "platform/host.h"
#include "platform/video.h"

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
  startup_mode_ = video_.mode();
  startup_rows_ = video_.rows();
  UseWholeScreen();
  const TextCell* under_cursor = CellAt(cursor_x_, cursor_y_);
  // UseWholeScreen has just put the cursor at (1, 1), so this reads the top-left cell. The mask
  // drops the blink bit: 0x87 becomes 0x07.
  startup_attribute_ = static_cast<std::uint8_t>((under_cursor ? under_cursor->attr : 0x07) & 0x7F);
  attribute_ = startup_attribute_;
}

void Console::ClearScreen() {
  for (int y = window_y1_; y <= window_y2_; ++y) ClearRow(y);
  cursor_x_ = window_x1_;
  cursor_y_ = window_y1_;
}

void Console::SetWindow(int x1, int y1, int x2, int y2) {
  const bool fits = 1 <= x1 && x1 <= x2 && x2 <= video_.columns() && 1 <= y1 && y1 <= y2 &&
                    y2 <= video_.rows();
  // A rejected window leaves the old window and the cursor as they were.
  if (!fits) return;
  window_x1_ = x1;
  window_y1_ = y1;
  window_x2_ = x2;
  window_y2_ = y2;
  cursor_x_ = x1;
  cursor_y_ = y1;
}

void Console::MoveCursor(int x, int y) {
  // Window column 1 is the window's left edge, hence the - 1: x = 3 in a window starting at 10
  // gives screen column 12.
  const int screen_x = window_x1_ + x - 1;
  const int screen_y = window_y1_ + y - 1;
  if (x < 1 || y < 1 || screen_x > window_x2_ || screen_y > window_y2_) return;
  cursor_x_ = screen_x;
  cursor_y_ = screen_y;
}

void Console::SetTextAttribute(std::uint8_t attribute) { attribute_ = attribute; }

void Console::SetTextBackground(int color) {
  // % keeps the sign, so the second step brings negatives into 0 to 7: -1 becomes 7.
  const int background = ((color % 8) + 8) % 8;
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | (background << 4));
}

void Console::SetTextForeground(int color) {
  const int foreground = ((color % 16) + 16) % 16;
  // Colours above 15 set blink: 20 on attribute 0x17 gives 0x94. Lower ones clear it, as 0x70
  // keeps only the background.
  const int blink = color > 15 ? 0x80 : 0x00;
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | foreground | blink);
}

void Console::WriteText(std::string_view s) {
  // CR and LF are stored as cells here; only WriteStdout acts on them.
  for (const char ch : s) PutChar(static_cast<std::uint8_t>(ch));
}

void Console::WriteLine() {
  cursor_x_ = window_x1_;
  NewLine();
}

void Console::RestoreTextMode() {
  video_.SetTextMode(startup_mode_, startup_rows_);
  events_.OnTextMode(startup_mode_, startup_rows_);
  // Must follow SetTextMode, since the window is sized from the video's current columns and rows.
  UseWholeScreen();
  attribute_ = startup_attribute_;
}

std::uint8_t Console::QueryVideoMode() const { return static_cast<std::uint8_t>(video_.mode() & 0xFF); }

void Console::WriteStderr(std::string_view bytes) { host_.WriteStderr(bytes); }

void Console::WriteStdout(std::string_view bytes) {
  host_.WriteStdout(bytes);
  events_.OnStdout(bytes);
  if (!video_.InTextMode()) return;
  for (const char ch : bytes) {
    if (ch == '\r') {
      cursor_x_ = window_x1_;
    } else if (ch == '\n') {
      // The column stays; only '\r' returns it to the left edge.
      NewLine();
    } else {
      PutChar(static_cast<std::uint8_t>(ch));
    }
  }
}

void Console::UseWholeScreen() {
  window_x1_ = 1;
  window_y1_ = 1;
  window_x2_ = video_.columns();
  window_y2_ = video_.rows();
  cursor_x_ = 1;
  cursor_y_ = 1;
}

TextCell* Console::CellAt(int x, int y) {
  if (!video_.InTextMode() || x < 1 || y < 1 || x > video_.columns() || y > video_.rows()) {
    return nullptr;
  }
  return &video_.cell(x - 1, y - 1);
}

void Console::ClearRow(int y) {
  for (int x = window_x1_; x <= window_x2_; ++x) {
    if (TextCell* cell = CellAt(x, y)) *cell = TextCell{kBlank, attribute_};
  }
}

// The cursor wraps as soon as the window's last column is written, as the old
// console did, so a row of exactly the window's width followed by a line end leaves
// an empty row.
void Console::PutChar(std::uint8_t ch) {
  if (TextCell* cell = CellAt(cursor_x_, cursor_y_)) *cell = TextCell{ch, attribute_};
  if (++cursor_x_ > window_x2_) {
    cursor_x_ = window_x1_;
    NewLine();
  }
}

void Console::NewLine() {
  if (cursor_y_ < window_y2_) {
    ++cursor_y_;
  } else {
    ScrollWindowUp();
  }
}

// The row that comes in at the bottom takes the current attribute.
void Console::ScrollWindowUp() {
  // Going top down, each row is copied up before it is itself overwritten.
  for (int y = window_y1_; y < window_y2_; ++y) {
    for (int x = window_x1_; x <= window_x2_; ++x) {
      TextCell* to = CellAt(x, y);
      const TextCell* from = CellAt(x, y + 1);
      if (to && from) *to = *from;
    }
  }
  ClearRow(window_y2_);
}

}  // namespace korvalinde
