#pragma once
// The graphics device: the old BGI interface under its documented names, on the
// framebuffer of the emulated PC's video memory.

#include <cstdint>
#include <string_view>

namespace korvalinde {

class Host;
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

enum LineStyle : int { SOLID_LINE = 0, DOTTED_LINE = 1 };
enum FillPattern : int { EMPTY_FILL = 0, SOLID_FILL = 1, CLOSE_DOT_FILL = 11 };

class Graphics {
 public:
  // `adapter` is the card in the emulated PC: a driver code 1 to 10, or 0 for none.
  Graphics(int adapter, Host& host, Video& video, Console& console, EventSink& events);

  void InitGraph(int& driver, int& mode, std::string_view path);
  void DetectGraph(int& driver, int& mode) const;
  void SetGraphMode(int mode);
  void CloseGraph();
  int GraphResult();
  int GetMaxX() const;
  int GetMaxY() const;
  int GetMaxColor() const;

  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  void ClearViewPort();
  void SetColor(int color);
  int GetColor() const;
  void SetBkColor(int color);
  void SetLineStyle(int style, unsigned pattern, int thickness);
  void SetFillStyle(int pattern, int color);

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

  // The pixel value at screen (x, y), or -1 outside the screen.
  int GetPixel(int x, int y) const;
  bool IsOpen() const { return open_; }

 private:
  // Stops the program as the old interface did when drawing without graphics.
  void RequireOpen();
  void ApplyMode(int mode);  // sets the framebuffer and the defaults
  void ResetDefaults();
  void PutPixel(int x, int y, int value);  // viewport-relative, clipped
  int Reduce(int color) const;

  int adapter_;
  Host& host_;
  Video& video_;
  Console& console_;
  EventSink& events_;
  bool open_ = false;
  int result_ = grOk;
  int driver_ = 0;
  int mode_ = 0;
  int text_mode_at_init_ = 3;
  int text_rows_at_init_ = 25;
  int width_ = 0, height_ = 0, max_color_ = 0;
  int vp_x1_ = 0, vp_y1_ = 0, vp_x2_ = 0, vp_y2_ = 0;
  bool clip_ = true;
  int color_ = 0;
  int bk_color_ = 0;
  int line_style_ = SOLID_LINE;
  int fill_pattern_ = SOLID_FILL;
  int fill_color_ = 0;
  int x_ = 0, y_ = 0;
};

}  // namespace korvalinde
