#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/event_sink.h"
#include "platform/font8x8.h"
#include "platform/program_exit.h"
#include "platform/video.h"

namespace korvalinde {
namespace {

constexpr std::string_view kNotInitializedMessage = "BGI Error: Graphics not initialized (use InitGraph)";

enum class PaletteKind { kMono, kCga, kEga64Hi, kStandard, kWide };

struct ModeEntry {
  int driver;
  int mode;
  int width_px;
  int height_px;
  int colors;
  int bios_mode;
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

const ModeEntry* FindMode(int driver, int mode) {
  for (const ModeEntry& entry : kModeTable) {
    if (entry.driver == driver && entry.mode == mode) return &entry;
  }
  return nullptr;
}

const ModeEntry* HighestMode(int driver) {
  const ModeEntry* highest = nullptr;
  for (const ModeEntry& entry : kModeTable) {
    if (entry.driver == driver) highest = &entry;
  }
  return highest;
}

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
  constexpr std::uint32_t kLevels[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
  for (std::uint32_t r : kLevels) {
    for (std::uint32_t g : kLevels) {
      for (std::uint32_t b : kLevels) palette.push_back((r << 16) | (g << 8) | b);
    }
  }
  for (std::uint32_t i = 0; i < 24; ++i) {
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

// Fill patterns 0 to 12 as 8x8 bits, bit 7 leftmost, anchored at the screen's
// top-left corner. Set bits take the fill colour, clear bits the background 0.
using FillBits = std::array<std::uint8_t, 8>;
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

// The framebuffer as one drawing operation sees it: screen coordinates in 64 bits,
// so no sum of a viewport origin and a coordinate overflows, and a clip rectangle
// that never leaves the screen.
struct Surface {
  std::uint8_t* pixels = nullptr;
  std::int64_t width = 0;
  std::int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // empty until made

  bool Contains(std::int64_t x, std::int64_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  std::size_t Index(std::int64_t x, std::int64_t y) const { return static_cast<std::size_t>(y * width + x); }
  std::uint8_t At(std::int64_t x, std::int64_t y) const { return pixels[Index(x, y)]; }
  void Plot(std::int64_t x, std::int64_t y, std::uint8_t value) {
    if (Contains(x, y)) pixels[Index(x, y)] = value;
  }
};

// A surface that draws nothing unless the video memory really holds the mode's
// framebuffer (someone may have switched it to text behind the device's back).
Surface MakeSurface(Video& video, int width, int height, const PixelRect& clip) {
  Surface surface;
  if (video.InTextMode() || video.width_px() != width || video.height_px() != height || width <= 0 ||
      height <= 0) {
    return surface;
  }
  surface.pixels = video.pixels().data();
  surface.width = width;
  surface.x1 = std::max(clip.x1, 0);
  surface.y1 = std::max(clip.y1, 0);
  surface.x2 = std::min(clip.x2, width - 1);
  surface.y2 = std::min(clip.y2, height - 1);
  return surface;
}

std::uint64_t Distance(std::int64_t a, std::int64_t b) {
  return a > b ? static_cast<std::uint64_t>(a - b) : static_cast<std::uint64_t>(b - a);
}

// Bresenham's line, both ends included. Pixel i along the major axis (counted from
// the end with the smaller major coordinate, so a line and its reverse cover the
// same pixels) is offset Round(i * minor / major) on the minor axis, halves
// rounded towards the far end. Computing that offset directly lets the walk start
// where the line enters the clip rectangle: a clipped line shows exactly the pixels
// of the whole line that lie inside, and a line from INT_MIN to INT_MAX costs no
// more than the screen is wide. The pattern counts from the line's first end.
void DrawLinePixels(Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                    std::uint8_t value, std::uint16_t pattern) {
  const bool x_major = Distance(x1, x2) >= Distance(y1, y2);
  std::int64_t a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
  std::int64_t a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
  const bool reversed = a1 > a2;
  if (reversed) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const std::uint64_t major = Distance(a1, a2);  // at most 2^32 - 1
  const std::uint64_t minor = Distance(b1, b2);
  const std::int64_t b_step = b2 >= b1 ? 1 : -1;
  const std::int64_t a_min = x_major ? surface.x1 : surface.y1, a_max = x_major ? surface.x2 : surface.y2;
  const std::int64_t b_min = x_major ? surface.y1 : surface.x1, b_max = x_major ? surface.y2 : surface.x2;
  auto plot = [&](std::int64_t a, std::int64_t b) { x_major ? surface.Plot(a, b, value) : surface.Plot(b, a, value); };

  if (major == 0) {
    if (pattern & 0x8000) plot(a1, b1);
    return;
  }
  const std::int64_t first = std::max<std::int64_t>(0, a_min - a1);
  const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(major), a_max - a1);
  if (first > last) return;
  // i * minor + major / 2 stays below 2^64 for i, minor <= major < 2^32.
  const std::uint64_t start = static_cast<std::uint64_t>(first) * minor + major / 2;
  std::int64_t offset = static_cast<std::int64_t>(start / major);
  std::uint64_t remainder = start % major;
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t b = b1 + b_step * offset;
    if (b >= b_min && b <= b_max) {
      const std::uint64_t k = reversed ? major - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
      if ((pattern >> (15 - (k & 15))) & 1) plot(a1 + i, b);
    } else if (b_step > 0 ? b > b_max : b < b_min) {
      break;
    }
    remainder += minor;
    if (remainder >= major) {
      remainder -= major;
      ++offset;
    }
  }
}

// The midpoint circle in closed form: in the octant x >= t, row t of the circle
// lies at the largest x with x^2 - x + t^2 <= r^2 (the midpoint test with the
// integer error term). Knowing x for any t lets the walk visit only the rows and
// columns that can touch the clip rectangle, so a huge radius costs nothing.
bool WithinCircle(std::int64_t x, std::int64_t t, std::int64_t r) { return x * x - x + t * t <= r * r; }

// x of row t (t <= r), from the square root and then made exact.
std::int64_t CircleX(std::int64_t r, std::int64_t t) {
  const long double d = static_cast<long double>(r * r - t * t);
  auto x = static_cast<std::int64_t>((1.0L + std::sqrt(1.0L + 4.0L * d)) / 2.0L);
  while (x > 0 && !WithinCircle(x, t, r)) --x;
  while (WithinCircle(x + 1, t, r)) ++x;
  return x;
}

void DrawCirclePixels(Surface& surface, std::int64_t cx, std::int64_t cy, std::int64_t r, std::uint8_t value) {
  if (r < 0 || surface.x1 > surface.x2) return;
  if (r == 0) {
    surface.Plot(cx, cy, value);
    return;
  }
  // Point (x, t) of the octant shows as (cx±x, cy±t) and (cx±t, cy±x): it can only be
  // visible if t puts one of those on a row or column of the clip rectangle.
  std::array<std::pair<std::int64_t, std::int64_t>, 4> spans = {{
      {surface.y1 - cy, surface.y2 - cy},
      {cy - surface.y2, cy - surface.y1},
      {surface.x1 - cx, surface.x2 - cx},
      {cx - surface.x2, cx - surface.x1},
  }};
  for (auto& [low, high] : spans) {
    low = std::max<std::int64_t>(low, 0);
    high = std::min(high, r);
  }
  std::sort(spans.begin(), spans.end());
  std::int64_t next_t = 0;
  for (const auto& [low, high] : spans) {
    const std::int64_t from = std::max(low, next_t);
    if (from > high) continue;
    std::int64_t x = CircleX(r, from);
    for (std::int64_t t = from; t <= high && x >= t; ++t) {
      for (const auto& [px, py] : {std::pair{x, t}, std::pair{t, x}}) {
        surface.Plot(cx + px, cy + py, value);
        surface.Plot(cx - px, cy + py, value);
        surface.Plot(cx + px, cy - py, value);
        surface.Plot(cx - px, cy - py, value);
      }
      while (x > 0 && !WithinCircle(x, t + 1, r)) --x;
    }
    next_t = high + 1;
  }
}

struct Span {
  std::int64_t y, x1, x2;
};

// The 4-connected region around the seed of pixels that are not of the border
// value, as spans of rows, worked out before anything is painted. Each pixel is
// marked once, so the time is that of the region and its edge.
std::vector<Span> FindFillRegion(const Surface& surface, std::int64_t seed_x, std::int64_t seed_y,
                                 std::uint8_t border, std::vector<std::uint8_t>& marks) {
  std::vector<Span> region;
  if (!surface.Contains(seed_x, seed_y) || surface.At(seed_x, seed_y) == border) return region;
  std::vector<std::size_t> pending;
  auto fillable = [&](std::int64_t x, std::int64_t y) {
    const std::size_t i = surface.Index(x, y);
    return marks[i] == 0 && surface.pixels[i] != border;
  };
  auto add_span = [&](std::int64_t x, std::int64_t y) {
    std::int64_t left = x, right = x;
    while (left > surface.x1 && fillable(left - 1, y)) --left;
    while (right < surface.x2 && fillable(right + 1, y)) ++right;
    for (std::int64_t i = left; i <= right; ++i) marks[surface.Index(i, y)] = 1;
    region.push_back({y, left, right});
    pending.push_back(region.size() - 1);
    return right;
  };
  add_span(seed_x, seed_y);
  while (!pending.empty()) {
    const Span span = region[pending.back()];
    pending.pop_back();
    for (const std::int64_t y : {span.y - 1, span.y + 1}) {
      if (y < surface.y1 || y > surface.y2) continue;
      for (std::int64_t x = span.x1; x <= span.x2;) {
        x = fillable(x, y) ? add_span(x, y) + 2 : x + 1;
      }
    }
  }
  return region;
}

// Paints the region in the pattern, anchored to the screen, and clears its marks.
void PaintFillRegion(Surface& surface, const std::vector<Span>& region, const FillBits& bits, std::uint8_t value,
                     std::vector<std::uint8_t>& marks) {
  for (const Span& span : region) {
    const std::uint8_t row_bits = bits[static_cast<std::size_t>(span.y & 7)];
    for (std::int64_t x = span.x1; x <= span.x2; ++x) {
      const std::size_t i = surface.Index(x, span.y);
      surface.pixels[i] = ((row_bits >> (7 - (x & 7))) & 1) ? value : 0;
      marks[i] = 0;
    }
  }
}

void DrawTextPixels(Surface& surface, std::int64_t left, std::int64_t top, std::string_view text,
                    std::uint8_t value) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int64_t x0 = left + 8 * static_cast<std::int64_t>(i);
    if (x0 > surface.x2) break;
    if (x0 + 7 < surface.x1) continue;
    const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(text[i]));
    for (std::int64_t row = 0; row < 8; ++row) {
      const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
      for (std::int64_t column = 0; column < 8; ++column) {
        if (bits & (0x80 >> column)) surface.Plot(x0 + column, top + row, value);
      }
    }
  }
}

}  // namespace

Graphics::Graphics(int adapter, Host& host, Video& video, Console& console, EventSink& events)
    : adapter_(adapter), host_(host), video_(video), console_(console), events_(events) {}

void Graphics::RequireOpen() const {
  if (open_) return;
  console_.WriteStdout(std::string(kNotInitializedMessage) + "\r\n");
  throw ProgramExit{1};
}

std::uint8_t Graphics::Reduce(int color) const { return static_cast<std::uint8_t>(color & max_color_); }

PixelRect Graphics::ClipRect() const {
  return clip_ ? viewport_ : PixelRect{0, 0, width_ - 1, height_ - 1};
}

// ---- Opening and closing -------------------------------------------------------

// The driver files are built in, so the path is never looked at.
void Graphics::InitGraph(int& driver, int& mode, std::string_view /*path*/) {
  int chosen_mode = mode;
  if (driver == DETECT) {
    const ModeEntry* highest = HighestMode(adapter_);
    if (highest == nullptr) return FailInitGraph(driver, grNotDetected);
    chosen_mode = highest->mode;
  } else {
    if (adapter_ == DETECT || driver != adapter_) return FailInitGraph(driver, grNotDetected);
    if (FindMode(adapter_, mode) == nullptr) return FailInitGraph(driver, grInvalidMode);
  }
  // Opening anew while open keeps the text mode of the first opening, which is the
  // one CloseGraph must go back to.
  if (!open_ && video_.InTextMode()) {
    text_mode_at_init_ = video_.mode();
    text_rows_at_init_ = video_.rows();
  }
  open_ = true;
  driver_ = adapter_;
  result_ = grOk;
  ApplyMode(chosen_mode);
  driver = driver_;
  mode = chosen_mode;
  events_.OnInitGraph(grOk);
}

void Graphics::FailInitGraph(int& driver, int result) {
  CloseGraph();
  result_ = result;
  driver = result;
  events_.OnInitGraph(result);
}

void Graphics::DetectGraph(int& driver, int& mode) const {
  const ModeEntry* highest = HighestMode(adapter_);
  if (highest == nullptr) {
    driver = grNotDetected;
    return;
  }
  driver = adapter_;
  mode = highest->mode;
}

void Graphics::SetGraphMode(int mode) {
  RequireOpen();
  if (FindMode(driver_, mode) == nullptr) {
    result_ = grInvalidMode;
    return;
  }
  ApplyMode(mode);
}

void Graphics::ApplyMode(int mode) {
  const ModeEntry& entry = *FindMode(driver_, mode);
  video_.SetGraphicsMode(entry.bios_mode, entry.width_px, entry.height_px, PaletteFor(entry.palette));
  mode_ = mode;
  width_ = entry.width_px;
  height_ = entry.height_px;
  max_color_ = entry.colors - 1;
  fill_marks_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  ResetDefaults();
  events_.OnGraphMode(driver_, mode, width_, height_);
}

void Graphics::ResetDefaults() {
  viewport_ = {0, 0, width_ - 1, height_ - 1};
  clip_ = true;
  bk_color_ = 0;
  color_ = max_color_;
  line_style_ = SOLID_LINE;
  line_pattern_ = kLinePatterns[SOLID_LINE];
  fill_pattern_ = SOLID_FILL;
  fill_color_ = max_color_;
  x_ = 0;
  y_ = 0;
}

void Graphics::CloseGraph() {
  if (!open_) return;
  open_ = false;
  video_.SetTextMode(text_mode_at_init_, text_rows_at_init_);
  events_.OnCloseGraph();
  events_.OnTextMode(video_.mode(), video_.rows());
}

int Graphics::GraphResult() {
  const int result = result_;
  result_ = grOk;
  return result;
}

int Graphics::GetMaxX() const { return open_ ? width_ - 1 : 0; }
int Graphics::GetMaxY() const { return open_ ? height_ - 1 : 0; }

int Graphics::GetMaxColor() const {
  RequireOpen();
  return max_color_;
}

int Graphics::GetGraphMode() const {
  RequireOpen();
  return mode_;
}

// ---- Settings ----------------------------------------------------------------

void Graphics::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  RequireOpen();
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= width_ || y2 >= height_) {
    result_ = grError;
    return;
  }
  viewport_ = {x1, y1, x2, y2};
  clip_ = clip;
  x_ = 0;
  y_ = 0;
}

void Graphics::ClearViewPort() {
  RequireOpen();
  Surface surface = MakeSurface(video_, width_, height_, viewport_);
  for (std::int64_t y = surface.y1; y <= surface.y2; ++y) {
    std::fill_n(surface.pixels + surface.Index(surface.x1, y), surface.x2 - surface.x1 + 1, std::uint8_t{0});
  }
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
  bk_color_ = color;
  std::vector<std::uint32_t>& palette = video_.palette();
  if (max_color_ >= 15 && !video_.InTextMode() && !palette.empty()) palette[0] = kStandardPalette[color & 15];
}

int Graphics::GetBkColor() const {
  RequireOpen();
  return bk_color_;
}

void Graphics::SetLineStyle(int style, unsigned pattern, int thickness) {
  RequireOpen();
  if (style < SOLID_LINE || style > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    result_ = grError;
    return;
  }
  line_style_ = style;
  line_pattern_ = style == USERBIT_LINE ? static_cast<std::uint16_t>(pattern & 0xFFFF) : kLinePatterns[style];
}

int Graphics::GetLineStyle() const {
  RequireOpen();
  return line_style_;
}

void Graphics::SetFillStyle(int pattern, int color) {
  RequireOpen();
  if (pattern < EMPTY_FILL || pattern > USER_FILL) {
    result_ = grError;
    return;
  }
  fill_pattern_ = pattern;
  fill_color_ = color;
}

int Graphics::GetFillPattern() const {
  RequireOpen();
  return fill_pattern_;
}

int Graphics::GetFillColor() const {
  RequireOpen();
  return fill_color_;
}

// ---- Drawing -----------------------------------------------------------------

void Graphics::MoveTo(int x, int y) {
  RequireOpen();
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
  const std::int64_t sx1 = std::int64_t{viewport_.x1} + x1, sy1 = std::int64_t{viewport_.y1} + y1;
  const std::int64_t sx2 = std::int64_t{viewport_.x1} + x2, sy2 = std::int64_t{viewport_.y1} + y2;
  Surface surface = MakeSurface(video_, width_, height_, ClipRect());
  DrawLinePixels(surface, sx1, sy1, sx2, sy2, Reduce(color_), line_pattern_);
  events_.OnLine(ClampToInt(sx1), ClampToInt(sy1), ClampToInt(sx2), ClampToInt(sy2), color_, line_style_);
}

void Graphics::LineTo(int x, int y) {
  RequireOpen();
  const int from_x = x_, from_y = y_;
  x_ = x;
  y_ = y;
  Line(from_x, from_y, x, y);
}

void Graphics::Circle(int x, int y, int radius) {
  RequireOpen();
  const std::int64_t cx = std::int64_t{viewport_.x1} + x, cy = std::int64_t{viewport_.y1} + y;
  Surface surface = MakeSurface(video_, width_, height_, ClipRect());
  DrawCirclePixels(surface, cx, cy, radius, Reduce(color_));
  events_.OnCircle(ClampToInt(cx), ClampToInt(cy), radius, color_);
}

// The border is compared after reduction, like every colour, so on a two-colour
// mode border 15 stops at lines drawn in 15, which show as 1.
void Graphics::FloodFill(int x, int y, int border) {
  RequireOpen();
  const std::int64_t sx = std::int64_t{viewport_.x1} + x, sy = std::int64_t{viewport_.y1} + y;
  Surface surface = MakeSurface(video_, width_, height_, ClipRect());
  if (surface.pixels != nullptr && fill_marks_.size() == video_.pixels().size()) {
    const std::vector<Span> region = FindFillRegion(surface, sx, sy, Reduce(border), fill_marks_);
    PaintFillRegion(surface, region, kFillPatterns[static_cast<std::size_t>(fill_pattern_)], Reduce(fill_color_),
                    fill_marks_);
  }
  events_.OnFill(ClampToInt(sx), ClampToInt(sy), fill_pattern_, fill_color_, border);
}

void Graphics::OutTextXY(int x, int y, std::string_view text) {
  RequireOpen();
  const std::int64_t sx = std::int64_t{viewport_.x1} + x, sy = std::int64_t{viewport_.y1} + y;
  Surface surface = MakeSurface(video_, width_, height_, ClipRect());
  DrawTextPixels(surface, sx, sy, text, Reduce(color_));
  events_.OnText(ClampToInt(sx), ClampToInt(sy), color_, text);
}

int Graphics::TextWidth(std::string_view text) const {
  RequireOpen();
  return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX / 8) * 8);
}

int Graphics::TextHeight(std::string_view /*text*/) const {
  RequireOpen();
  return 8;
}

int Graphics::GetPixel(int x, int y) const {
  if (!open_ || video_.InTextMode() || x < 0 || y < 0 || x >= video_.width_px() || y >= video_.height_px()) {
    return -1;
  }
  return video_.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(video_.width_px()) +
                         static_cast<std::size_t>(x)];
}

}  // namespace korvalinde
