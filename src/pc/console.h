#pragma once
// The text console. Positions are 1-based columns and rows; the text attribute is a
// byte: bits 0 to 3 foreground, 4 to 6 background, 7 blink.

#include <cstdint>
#include <string_view>

namespace korvalinde {

class Host;
class Video;
class EventSink;
struct TextCell;

class Console {
 public:
  Console(Host& host, Video& video, EventSink& events);

  // If the video mode is neither 7 nor 0 to 3, sets mode 3. Records the start-up
  // text mode, its row count and the start-up attribute (the one at the cursor,
  // bit 7 cleared), which becomes the current attribute; whole screen as window.
  void InitConsole();
  void ClearScreen();
  void SetWindow(int x1, int y1, int x2, int y2);
  void MoveCursor(int x, int y);
  void SetTextAttribute(std::uint8_t attribute);
  void SetTextBackground(int color);
  void SetTextForeground(int color);
  std::uint8_t TextAttribute() const { return attribute_; }
  void WriteText(std::string_view s);
  void WriteLine();
  // Sets the start-up text mode again (cleared), whole screen as window, the
  // start-up attribute.
  void RestoreTextMode();
  // The video BIOS's current mode number, as interrupt 10h function 0Fh returns it
  // in AL.
  std::uint8_t QueryVideoMode() const;

  // Program output to standard output: to the process's standard output and, as on
  // the old console, onto the text screen at the cursor.
  void WriteStdout(std::string_view bytes);

  // A note for the user of the host machine, to the process's standard error only:
  // the old program wrote none, so none shows on its screen.
  void WriteStderr(std::string_view bytes);

  // The cursor, 1-based and relative to the window.
  int CursorX() const { return cursorX_ - windowX1_ + 1; }
  int CursorY() const { return cursorY_ - windowY1_ + 1; }

 private:
  void UseWholeScreen();  // window = screen, cursor to its top-left
  // The cell at 1-based screen position (x, y), or null when it is not on the text
  // screen (a graphics mode, or a window left over from a wider mode).
  TextCell* CellAt(int x, int y);
  void ClearRow(int y);  // the window's part of screen row y
  void PutChar(std::uint8_t ch);
  void NewLine();
  void ScrollWindowUp();

  Host& host_;
  Video& video_;
  EventSink& events_;
  int startupMode_ = 3;
  int startupRows_ = 25;
  std::uint8_t startupAttribute_ = 0x07;
  std::uint8_t attribute_ = 0x07;
  // Window and cursor in 1-based screen coordinates.
  int windowX1_ = 1, windowY1_ = 1, windowX2_ = 80, windowY2_ = 25;
  int cursorX_ = 1, cursorY_ = 1;
};

}  // namespace korvalinde
