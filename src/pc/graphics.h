#pragma once
// The graphics device: the old BGI interface under its documented names, on the
// framebuffer of the emulated PC's video memory.

#include <cstdint>
#include <string_view>

#include "pc/raster.h"

namespace korvalinde {

class Video;
class Console;
class EventSink;

// Driver codes.
enum GraphicsDriver : int {
  DETECT = 0,
  CGA = 1,
  MCGA = 2,
  EGA = 3,
  EGA64 = 4,
  EGAMono = 5,
  IBM8514 = 6,
  HercMono = 7,
  ATT400 = 8,
  VGA = 9,
  PC3270 = 10,
};

// Results of InitGraph and GraphResult.
enum GraphicsResult : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidMode = -10,
  grError = -11,
};

// Mode numbers that carry a name of their own.
enum GraphicsMode : int {
  CGAHi = 4,
  MCGAMed = 4,
  MCGAHi = 5,
  EGALo = 0,
  EGAHi = 1,
  EGA64Lo = 0,
  EGA64Hi = 1,
  EGAMonoHi = 3,
  HercMonoHi = 0,
  ATT400Med = 4,
  ATT400Hi = 5,
  VGALo = 0,
  VGAMed = 1,
  VGAHi = 2,
  PC3270Hi = 0,
  IBM8514Lo = 0,
  IBM8514Hi = 1,
};

enum LineStyle : int { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum LineWidth : int { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum FillPattern : int {
  EMPTY_FILL = 0,
  SOLID_FILL = 1,
  LINE_FILL = 2,
  LTSLASH_FILL = 3,
  SLASH_FILL = 4,
  BKSLASH_FILL = 5,
  LTBKSLASH_FILL = 6,
  HATCH_FILL = 7,
  XHATCH_FILL = 8,
  INTERLEAVE_FILL = 9,
  WIDE_DOT_FILL = 10,
  CLOSE_DOT_FILL = 11,
  USER_FILL = 12,  // no user pattern can be set, so it fills solid
};

// Every operation but InitGraph, DetectGraph, CloseGraph, GraphResult, GetMaxX,
// GetMaxY, GetPixel and IsOpen stops the program when graphics is not open, as the
// old interface did. Colours are kept as set and reduced to the mode's range only
// where they reach a pixel.
class Graphics {
 public:
  // `adapter` is the card in the emulated PC: a driver code 1 to 10, or 0 for none.
  Graphics(int adapter, Video& video, Console& console, EventSink& events);

  void InitGraph(int& driver, int& mode, std::string_view path);
  void DetectGraph(int& driver, int& mode) const;
  void SetGraphMode(int mode);
  void CloseGraph();
  // The last error, then grOk until the next one.
  int GraphResult();
  // 0 while graphics is closed.
  int GetMaxX() const;
  int GetMaxY() const;
  int GetMaxColor() const;
  int GetGraphMode() const;

  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  void ClearViewPort();
  void SetColor(int color);
  int GetColor() const;
  void SetBkColor(int color);
  int GetBkColor() const;
  // All lines are one pixel wide; a thickness other than 1 or 3 is refused.
  void SetLineStyle(int style, unsigned pattern, int thickness);
  int GetLineStyle() const;
  void SetFillStyle(int pattern, int color);
  int GetFillPattern() const;
  int GetFillColor() const;

  void MoveTo(int x, int y);
  int GetX() const;
  int GetY() const;
  void Line(int x1, int y1, int x2, int y2);
  void LineTo(int x, int y);
  void Circle(int x, int y, int radius);
  void FloodFill(int x, int y, int border);
  void OutTextXY(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;

  // The pixel value at screen (x, y), or -1 outside the screen or with graphics
  // closed. A test's window on the framebuffer, not a drawing operation.
  int GetPixel(int x, int y) const;
  bool IsOpen() const { return open_; }

 private:
  // Stops the program as the old interface did when drawing without graphics.
  void RequireOpen() const;
  void ApplyMode(int mode);  // sets the framebuffer and the defaults
  void ResetDefaults();
  std::uint8_t Reduce(int color) const;
  // Where drawing may reach: the viewport with clipping on, else the screen.
  PixelRect ClipRect() const;
  // The video memory as the mode's framebuffer; one that draws nothing unless the
  // video memory really holds it (someone may have switched to text behind the
  // device's back).
  Surface Framebuffer();
  // A failed opening leaves graphics closed, an earlier opening included.
  void FailInitGraph(int& driver, int result);

  int adapter_;
  Video& video_;
  Console& console_;
  EventSink& events_;
  bool open_ = false;
  int result_ = grOk;
  int driver_ = 0;
  int mode_ = 0;
  int textModeAtInit_ = 3;
  int textRowsAtInit_ = 25;
  int widthPx_ = 0, heightPx_ = 0, maxColor_ = 0;
  PixelRect viewport_;
  bool clip_ = true;
  int color_ = 0;
  int bkColor_ = 0;
  int lineStyle_ = SOLID_LINE;
  std::uint16_t linePattern_ = 0xFFFF;
  int fillPattern_ = SOLID_FILL;
  int fillColor_ = 0;
  int x_ = 0, y_ = 0;
  RegionFill regionFill_;
  std::uint64_t pixelChangesAfterFill_ = 0;
};

}  // namespace korvalinde
