/*
 * Turns drawing and mode calls into pixels of the emulated video memory and one event for each
 * completed drawing. InitGraph or SetGraphMode picks a row of the mode table, and ApplyMode hands
 * its size and palette to the video and resets the drawing settings. Drawing calls then shift
 * viewport coordinates to the screen, clip, reduce the colour and write through Framebuffer().
 * Refused arguments change nothing but result_, which waits for GraphResult, while a call that
 * needs open graphics ends the program without it.
 */
#include "pc/graphics.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc/console.h"
#include "pc/event_sink.h"
#include "pc/program_exit.h"
#include "pc/video.h"

namespace korvalinde {
namespace {

constexpr std::string_view kNotInitializedMessage = "BGI Error: Graphics not initialized (use InitGraph)";

enum class PaletteKind { kMono, kCga, kEga64Hi, kStandard, kWide };

// One row per driver and mode pair; the pair is the key FindMode searches by.
struct ModeEntry {
  int driver;
  int mode;
  int widthPx;
  int heightPx;
  // A power of two in each row, because colors - 1 serves as the bit mask in Reduce: 16 gives 15,
  // 4 gives 3.
  int colors;
  int biosMode;
  PaletteKind palette;
};

// Each adapter's modes in the order the old interface numbered them; the last one of
// an adapter is the one autodetection opens. The numbers above 0x3F stand for modes
// that had no BIOS number of their own.
constexpr ModeEntry kModeTable[] = {
    {CGA, 0, 320, 200, 4, 0x04, PaletteKind::kCga},
    {CGA, 1, 320, 200, 4, 0x04, PaletteKind::kCga},
    {CGA, 2, 320, 200, 4, 0x04, PaletteKind::kCga},
    {CGA, 3, 320, 200, 4, 0x04, PaletteKind::kCga},
    {CGA, CGAHi, 640, 200, 2, 0x06, PaletteKind::kMono},
    {MCGA, 0, 320, 200, 4, 0x04, PaletteKind::kCga},
    {MCGA, 1, 320, 200, 4, 0x04, PaletteKind::kCga},
    {MCGA, 2, 320, 200, 4, 0x04, PaletteKind::kCga},
    {MCGA, 3, 320, 200, 4, 0x04, PaletteKind::kCga},
    {MCGA, MCGAMed, 640, 200, 2, 0x06, PaletteKind::kMono},
    {MCGA, MCGAHi, 640, 480, 2, 0x11, PaletteKind::kMono},
    {EGA, EGALo, 640, 200, 16, 0x0E, PaletteKind::kStandard},
    {EGA, EGAHi, 640, 350, 16, 0x10, PaletteKind::kStandard},
    {EGA64, EGA64Lo, 640, 200, 16, 0x0E, PaletteKind::kStandard},
    {EGA64, EGA64Hi, 640, 350, 4, 0x10, PaletteKind::kEga64Hi},
    {EGAMono, EGAMonoHi, 640, 350, 2, 0x0F, PaletteKind::kMono},
    {IBM8514, IBM8514Lo, 640, 480, 256, 0x43, PaletteKind::kWide},
    {IBM8514, IBM8514Hi, 1024, 768, 256, 0x44, PaletteKind::kWide},
    {HercMono, HercMonoHi, 720, 348, 2, 0x41, PaletteKind::kMono},
    {ATT400, 0, 320, 200, 4, 0x04, PaletteKind::kCga},
    {ATT400, 1, 320, 200, 4, 0x04, PaletteKind::kCga},
    {ATT400, 2, 320, 200, 4, 0x04, PaletteKind::kCga},
    {ATT400, 3, 320, 200, 4, 0x04, PaletteKind::kCga},
    {ATT400, ATT400Med, 640, 200, 2, 0x06, PaletteKind::kMono},
    {ATT400, ATT400Hi, 640, 400, 2, 0x40, PaletteKind::kMono},
    {VGA, VGALo, 640, 200, 16, 0x0E, PaletteKind::kStandard},
    {VGA, VGAMed, 640, 350, 16, 0x10, PaletteKind::kStandard},
    {VGA, VGAHi, 640, 480, 16, 0x12, PaletteKind::kStandard},
    {PC3270, PC3270Hi, 720, 350, 2, 0x42, PaletteKind::kMono},
};

// Null when the adapter lacks the mode. ApplyMode dereferences the result unchecked, so a mode has
// to pass through here before it gets there.
const ModeEntry* FindMode(int driver, int mode) {
  for (const ModeEntry& entry : kModeTable) {
    if (entry.driver == driver && entry.mode == mode) return &entry;
  }
  return nullptr;
}

// Keeps the last match and compares no mode numbers, so the row order of the table decides: VGA
// yields mode 2, 640x480. Null for adapter 0, which has no rows.
const ModeEntry* HighestMode(int driver) {
  const ModeEntry* highest = nullptr;
  for (const ModeEntry& entry : kModeTable) {
    if (entry.driver == driver) highest = &entry;
  }
  return highest;
}

// Returns as many colours as the mode has pixel values: 2, 4, 4, 16 or 256. A new row in the mode
// table must keep its colour count and palette kind in step.
std::vector<std::uint32_t> PaletteFor(PaletteKind kind) {
  switch (kind) {
    case PaletteKind::kMono:
      return {0x000000, 0xFFFFFF};
    case PaletteKind::kCga:
      return {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    case PaletteKind::kEga64Hi:
      return {0x000000, 0x5555FF, 0x00AA00, 0xFFFFFF};
    case PaletteKind::kStandard:
      return {std::begin(kStandardPalette), std::end(kStandardPalette)};
    case PaletteKind::kWide:
      break;
  }
  // The standard sixteen, a 6x6x6 colour cube, then 24 greys.
  std::vector<std::uint32_t> palette(std::begin(kStandardPalette), std::end(kStandardPalette));
  // 16 + 6 * 6 * 6 + 24 makes 256 entries. Blue varies fastest, so red level r, green g and blue b
  // (each 0 to 5) land at 16 + 36r + 6g + b.
  constexpr std::uint32_t kLevels[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
  for (std::uint32_t r : kLevels) {
    for (std::uint32_t g : kLevels) {
      for (std::uint32_t b : kLevels) palette.push_back((r << 16) | (g << 8) | b);
    }
  }
  for (std::uint32_t i = 0; i < 24; ++i) {
    // Runs from 8 to 238 in steps of 10, so the greys repeat neither black nor white.
    const std::uint32_t level = 8 + 10 * i;
    palette.push_back((level << 16) | (level << 8) | level);
  }
  return palette;
}

// Line styles 0 to 3, bit 15 first along the line.
constexpr std::uint16_t kLinePatterns[4] = {
    0xFFFF,  // solid
    0xCCCC,  // dotted: two on, two off
    0xFF18,  // centre: long dash, short dash
    0xFF00,  // dashed
};

// Fill patterns 0 to 12, anchored at the screen's top-left corner. Set bits take
// the fill colour, clear bits the background 0.
constexpr std::array<FillBits, 13> kFillPatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},                                  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},          // solid
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},          // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},          // light slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},          // slashes
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},          // backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},          // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},          // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},          // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},          // interleave
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},          // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},          // close dots
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},          // user: solid
}};

// Event coordinates are ints; a position far off the screen is reported at the
// nearest value an int holds.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

Graphics::Graphics(int adapter, Video& video, Console& console, EventSink& events)
    : adapter_(adapter), video_(video), console_(console), events_(events) {}

// Callers run this before they touch any state. It does not return when graphics is closed: the
// message goes out first, then the exception ends the program with status 1.
void Graphics::RequireOpen() const {
  if (open_) return;
  console_.WriteStdout(std::string(kNotInitializedMessage) + "\r\n");
  throw ProgramExit{1};
}

// Masks rather than clamps: colour 6 on a four-colour mode becomes 6 & 3 = 2, and -1 becomes the
// highest colour.
std::uint8_t Graphics::Reduce(int color) const { return static_cast<std::uint8_t>(color & maxColor_); }

// Corners are inclusive, hence the - 1: a 640x480 screen ends at 639, 479.
PixelRect Graphics::ClipRect() const {
  return clip_ ? viewport_ : PixelRect{0, 0, widthPx_ - 1, heightPx_ - 1};
}

Surface Graphics::Framebuffer() {
  // Comparing the size as well as the mode keeps widthPx_ and heightPx_ from describing more
  // pixels than the video memory has.
  if (video_.InTextMode() || video_.widthPx() != widthPx_ || video_.heightPx() != heightPx_) return {};
  return {video_.pixels().data(), widthPx_, heightPx_, widthPx_};
}

// ---- Opening and closing -------------------------------------------------------

// The driver files are built in, so the path is never looked at.
void Graphics::InitGraph(int& driver, int& mode, std::string_view /*path*/) {
  // Worked on as a copy, so a failed opening leaves the caller's mode as it was; only driver
  // receives the error code.
  int chosenMode = mode;
  if (driver == DETECT) {
    const ModeEntry* highest = HighestMode(adapter_);
    if (highest == nullptr) return FailInitGraph(driver, grNotDetected);
    chosenMode = highest->mode;
  } else {
    // The driver must be the very card in the machine; a lesser one is not emulated on a better
    // one. Asking for EGA (3) on a VGA adapter (9) gives grNotDetected.
    if (adapter_ == DETECT || driver != adapter_) return FailInitGraph(driver, grNotDetected);
    if (FindMode(adapter_, mode) == nullptr) return FailInitGraph(driver, grInvalidMode);
  }
  // Opening anew while open keeps the text mode of the first opening, which is the
  // one CloseGraph must go back to.
  if (!open_ && video_.InTextMode()) {
    textModeAtInit_ = video_.mode();
    textRowsAtInit_ = video_.rows();
  }
  open_ = true;
  // Must be set before ApplyMode, which looks the mode up under driver_. With DETECT on a VGA
  // adapter the caller gets back driver 9 and mode 2.
  driver_ = adapter_;
  result_ = grOk;
  ApplyMode(chosenMode);
  driver = driver_;
  mode = chosenMode;
  events_.OnInitGraph(grOk);
}

void Graphics::FailInitGraph(int& driver, int result) {
  // Closing comes first so that text mode is back before the failure is reported; it does nothing
  // if graphics was not open. The error then goes to both the caller's driver and GraphResult.
  CloseGraph();
  result_ = result;
  driver = result;
  events_.OnInitGraph(result);
}

void Graphics::DetectGraph(int& driver, int& mode) const {
  const ModeEntry* highest = HighestMode(adapter_);
  // Unlike InitGraph, this reports failure only through driver; result_ and the caller's mode stay
  // untouched.
  if (highest == nullptr) {
    driver = grNotDetected;
    return;
  }
  driver = adapter_;
  mode = highest->mode;
}

void Graphics::SetGraphMode(int mode) {
  RequireOpen();
  // A refused mode leaves the current screen and all settings in place.
  if (FindMode(driver_, mode) == nullptr) {
    result_ = grInvalidMode;
    return;
  }
  ApplyMode(mode);
}

void Graphics::ApplyMode(int mode) {
  const ModeEntry& entry = *FindMode(driver_, mode);
  video_.SetGraphicsMode(entry.biosMode, entry.widthPx, entry.heightPx, PaletteFor(entry.palette));
  mode_ = mode;
  widthPx_ = entry.widthPx;
  heightPx_ = entry.heightPx;
  maxColor_ = entry.colors - 1;
  // Has to follow the assignments above: the full-screen viewport and the default colours are
  // computed from them.
  ResetDefaults();
  events_.OnGraphMode(driver_, mode, widthPx_, heightPx_);
}

void Graphics::ResetDefaults() {
  viewport_ = {0, 0, widthPx_ - 1, heightPx_ - 1};
  clip_ = true;
  bkColor_ = 0;
  color_ = maxColor_;
  lineStyle_ = SOLID_LINE;
  linePattern_ = kLinePatterns[SOLID_LINE];
  fillPattern_ = SOLID_FILL;
  fillColor_ = maxColor_;
  x_ = 0;
  y_ = 0;
}

void Graphics::CloseGraph() {
  // A second close sends no events and does not set the text mode again.
  if (!open_) return;
  open_ = false;
  video_.SetTextMode(textModeAtInit_, textRowsAtInit_);
  events_.OnCloseGraph();
  events_.OnTextMode(video_.mode(), video_.rows());
}

// Reading clears the error, so a caller that needs the value twice must keep it.
int Graphics::GraphResult() {
  const int result = result_;
  result_ = grOk;
  return result;
}

int Graphics::GetMaxX() const { return open_ ? widthPx_ - 1 : 0; }
int Graphics::GetMaxY() const { return open_ ? heightPx_ - 1 : 0; }

int Graphics::GetMaxColor() const {
  RequireOpen();
  return maxColor_;
}

int Graphics::GetGraphMode() const {
  RequireOpen();
  return mode_;
}

// ---- Settings ----------------------------------------------------------------

void Graphics::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  RequireOpen();
  // A viewport one pixel wide or high is accepted. On a 640-pixel mode x2 = 639 passes and 640 is
  // refused, so viewport_ stays inside the screen and ClearViewPort can fill it without clipping.
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= widthPx_ || y2 >= heightPx_) {
    result_ = grError;
    return;
  }
  viewport_ = {x1, y1, x2, y2};
  clip_ = clip;
  // The position is relative to the viewport, so it returns to the new corner.
  x_ = 0;
  y_ = 0;
}

void Graphics::ClearViewPort() {
  RequireOpen();
  // Clears the whole viewport whether clipping is on or off, and to pixel value 0, not to a colour
  // number.
  FillRect(Framebuffer(), viewport_, 0);
  x_ = 0;
  y_ = 0;
  events_.OnClear(viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2);
}

void Graphics::SetColor(int color) {
  RequireOpen();
  color_ = color;
}

int Graphics::GetColor() const {
  RequireOpen();
  return color_;
}

// Pixel value 0 is the background; on the modes with a palette of sixteen or more
// it takes the standard colour asked for. The other modes have a fixed black.
void Graphics::SetBkColor(int color) {
  RequireOpen();
  bkColor_ = color;
  std::vector<std::uint32_t>& palette = video_.palette();
  // Only the palette entry changes, so pixels already holding 0 take the new colour without being
  // redrawn. Colour 17 selects entry 17 & 15 = 1, while GetBkColor still returns 17.
  if (maxColor_ >= 15 && !video_.InTextMode() && !palette.empty()) palette[0] = kStandardPalette[color & 15];
}

int Graphics::GetBkColor() const {
  RequireOpen();
  return bkColor_;
}

void Graphics::SetLineStyle(int style, unsigned pattern, int thickness) {
  RequireOpen();
  // The range check also guards the lookup below: kLinePatterns has entries for 0 to 3 only, and
  // USERBIT_LINE (4) never reaches it.
  if (style < SOLID_LINE || style > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    result_ = grError;
    return;
  }
  lineStyle_ = style;
  // The caller's pattern counts only for USERBIT_LINE, and only its low 16 bits.
  linePattern_ = style == USERBIT_LINE ? static_cast<std::uint16_t>(pattern & 0xFFFF) : kLinePatterns[style];
}

int Graphics::GetLineStyle() const {
  RequireOpen();
  return lineStyle_;
}

void Graphics::SetFillStyle(int pattern, int color) {
  RequireOpen();
  // Keeps fillPattern_ a valid index into the 13 entries of kFillPatterns, which FloodFill uses
  // without a check. A refused pattern drops the colour too.
  if (pattern < EMPTY_FILL || pattern > USER_FILL) {
    result_ = grError;
    return;
  }
  fillPattern_ = pattern;
  fillColor_ = color;
}

int Graphics::GetFillPattern() const {
  RequireOpen();
  return fillPattern_;
}

int Graphics::GetFillColor() const {
  RequireOpen();
  return fillColor_;
}

// ---- Drawing -----------------------------------------------------------------

void Graphics::MoveTo(int x, int y) {
  RequireOpen();
  // Any position is accepted, even far off the screen; clipping happens when a line is drawn from
  // it.
  x_ = x;
  y_ = y;
}

int Graphics::GetX() const {
  RequireOpen();
  return x_;
}

int Graphics::GetY() const {
  RequireOpen();
  return y_;
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  RequireOpen();
  // Added in 64 bits, since a viewport origin plus a coordinate near INT_MAX would overflow an
  // int. With the viewport at 100, x 20 becomes 120.
  const std::int64_t sx1 = std::int64_t{viewport_.x1} + x1, sy1 = std::int64_t{viewport_.y1} + y1;
  const std::int64_t sx2 = std::int64_t{viewport_.x1} + x2, sy2 = std::int64_t{viewport_.y1} + y2;
  DrawLine(Framebuffer(), ClipRect(), sx1, sy1, sx2, sy2, Reduce(color_), linePattern_);
  events_.OnLine(ClampToInt(sx1), ClampToInt(sy1), ClampToInt(sx2), ClampToInt(sy2), color_, lineStyle_);
}

void Graphics::LineTo(int x, int y) {
  RequireOpen();
  const int fromX = x_, fromY = y_;
  // The position moves to the end point even when clipping hides the line. Line itself leaves it
  // alone.
  x_ = x;
  y_ = y;
  Line(fromX, fromY, x, y);
}

void Graphics::Circle(int x, int y, int radius) {
  RequireOpen();
  const std::int64_t cx = std::int64_t{viewport_.x1} + x, cy = std::int64_t{viewport_.y1} + y;
  // The radius passes through unscaled, in pixels; only the centre is shifted by the viewport.
  DrawCircle(Framebuffer(), ClipRect(), cx, cy, radius, Reduce(color_));
  events_.OnCircle(ClampToInt(cx), ClampToInt(cy), radius, color_);
}

// The border is compared after reduction, like every colour, so on a two-colour
// mode border 15 stops at lines drawn in 15, which show as 1.
void Graphics::FloodFill(int x, int y, int border) {
  RequireOpen();
  const std::int64_t sx = std::int64_t{viewport_.x1} + x, sy = std::int64_t{viewport_.y1} + y;
  // Anything that may have touched the pixels since the last fill makes the fill
  // forget the regions it found.
  if (video_.pixelChanges() != pixelChangesAfterFill_) regionFill_.Forget();
  regionFill_.Fill(Framebuffer(), ClipRect(), sx, sy, Reduce(border),
                    kFillPatterns[static_cast<std::size_t>(fillPattern_)], Reduce(fillColor_));
  // Read after the fill, so that changes counted during the fill itself do not make the next one
  // forget its regions.
  pixelChangesAfterFill_ = video_.pixelChanges();
  events_.OnFill(ClampToInt(sx), ClampToInt(sy), fillPattern_, fillColor_, border);
}

void Graphics::OutTextXY(int x, int y, std::string_view text) {
  RequireOpen();
  const std::int64_t sx = std::int64_t{viewport_.x1} + x, sy = std::int64_t{viewport_.y1} + y;
  DrawText(Framebuffer(), ClipRect(), sx, sy, text, Reduce(color_));
  events_.OnText(ClampToInt(sx), ClampToInt(sy), color_, text);
}

int Graphics::TextWidth(std::string_view text) const {
  RequireOpen();
  // Eight pixels per byte, so "ABC" is 24 wide. The length is capped before multiplying, which
  // keeps the product within an int.
  return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX / 8) * 8);
}

int Graphics::TextHeight(std::string_view /*text*/) const {
  RequireOpen();
  return 8;
}

int Graphics::GetPixel(int x, int y) const {
  // Takes screen coordinates, without the viewport shift, and checks them against the video's own
  // size, so the index below fits even if the mode was changed elsewhere.
  if (!open_ || video_.InTextMode() || x < 0 || y < 0 || x >= video_.widthPx() || y >= video_.heightPx()) {
    return -1;
  }
  // video_ is a reference, so it stays mutable even in this const method; as_const picks the
  // read-only pixels.
  return std::as_const(video_).pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(video_.widthPx()) +
                         static_cast<std::size_t>(x)];
}

}  // namespace korvalinde
