#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/font8x8.h"

namespace korvalinde {
namespace {

// A surface with the clip rectangle cut down to it: every pixel inside the
// rectangle is a pixel of the surface. An empty rectangle has x1 > x2.
struct Canvas {
  std::uint8_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  std::int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;

  bool Contains(std::int64_t x, std::int64_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  std::size_t Index(std::int64_t x, std::int64_t y) const { return static_cast<std::size_t>(y * stride + x); }
  std::uint8_t At(std::int64_t x, std::int64_t y) const { return pixels[Index(x, y)]; }
  void Plot(std::int64_t x, std::int64_t y, std::uint8_t value) {
    if (Contains(x, y)) pixels[Index(x, y)] = value;
  }
  bool Empty() const { return x1 > x2 || y1 > y2; }
};

Canvas MakeCanvas(const Surface& surface, const PixelRect& clip) {
  Canvas canvas;
  if (surface.pixels == nullptr || surface.width <= 0 || surface.height <= 0) return canvas;
  canvas.pixels = surface.pixels;
  canvas.stride = surface.stride;
  canvas.x1 = std::max(clip.x1, 0);
  canvas.y1 = std::max(clip.y1, 0);
  canvas.x2 = std::min(clip.x2, surface.width - 1);
  canvas.y2 = std::min(clip.y2, surface.height - 1);
  return canvas;
}

std::uint64_t Distance(std::int64_t a, std::int64_t b) {
  return a > b ? static_cast<std::uint64_t>(a - b) : static_cast<std::uint64_t>(b - a);
}

// The midpoint circle in closed form: in the octant x >= t, row t of the circle
// lies at the largest x with x^2 - x + t^2 <= r^2 (the midpoint test with the
// integer error term).
bool WithinCircle(std::int64_t x, std::int64_t t, std::int64_t r) { return x * x - x + t * t <= r * r; }

// x of row t (t <= r), from the square root and then made exact.
std::int64_t CircleX(std::int64_t r, std::int64_t t) {
  const long double d = static_cast<long double>(r * r - t * t);
  auto x = static_cast<std::int64_t>((1.0L + std::sqrt(1.0L + 4.0L * d)) / 2.0L);
  while (x > 0 && !WithinCircle(x, t, r)) --x;
  while (WithinCircle(x + 1, t, r)) ++x;
  return x;
}

}  // namespace

// Pixel i along the major axis (counted from the end with the smaller major
// coordinate, so a line and its reverse cover the same pixels) is offset
// Round(i * minor / major) on the minor axis, halves rounded towards the far end.
// Computing that offset directly lets the walk start where the line enters the
// clip rectangle: a clipped line shows exactly the pixels of the whole line that
// lie inside, and a line from INT_MIN to INT_MAX costs no more than the screen is
// wide.
void DrawLine(Surface surface, PixelRect clip, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::uint8_t value, std::uint16_t pattern) {
  Canvas canvas = MakeCanvas(surface, clip);
  const bool xMajor = Distance(x1, x2) >= Distance(y1, y2);
  std::int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  std::int64_t a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
  const bool reversed = a1 > a2;
  if (reversed) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const std::uint64_t major = Distance(a1, a2);  // at most 2^32 - 1
  const std::uint64_t minor = Distance(b1, b2);
  const std::int64_t bStep = b2 >= b1 ? 1 : -1;
  const std::int64_t aMin = xMajor ? canvas.x1 : canvas.y1, aMax = xMajor ? canvas.x2 : canvas.y2;
  const std::int64_t bMin = xMajor ? canvas.y1 : canvas.x1, bMax = xMajor ? canvas.y2 : canvas.x2;
  auto plot = [&](std::int64_t a, std::int64_t b) { xMajor ? canvas.Plot(a, b, value) : canvas.Plot(b, a, value); };

  if (major == 0) {
    if (pattern & 0x8000) plot(a1, b1);
    return;
  }
  const std::int64_t first = std::max<std::int64_t>(0, aMin - a1);
  const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(major), aMax - a1);
  if (first > last) return;
  // i * minor + major / 2 stays below 2^64 for i, minor <= major < 2^32.
  const std::uint64_t start = static_cast<std::uint64_t>(first) * minor + major / 2;
  std::int64_t offset = static_cast<std::int64_t>(start / major);
  std::uint64_t remainder = start % major;
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t b = b1 + bStep * offset;
    if (b >= bMin && b <= bMax) {
      const std::uint64_t k = reversed ? major - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
      if ((pattern >> (15 - (k & 15))) & 1) plot(a1 + i, b);
    } else if (bStep > 0 ? b > bMax : b < bMin) {
      break;
    }
    remainder += minor;
    if (remainder >= major) {
      remainder -= major;
      ++offset;
    }
  }
}

// Knowing x for any row t lets the walk visit only the rows and columns that can
// touch the clip rectangle, so a huge radius costs nothing.
void DrawCircle(Surface surface, PixelRect clip, std::int64_t cx, std::int64_t cy, std::int64_t r,
                std::uint8_t value) {
  Canvas canvas = MakeCanvas(surface, clip);
  if (r < 0 || canvas.Empty()) return;
  if (r == 0) {
    canvas.Plot(cx, cy, value);
    return;
  }
  // Point (x, t) of the octant shows as (cx±x, cy±t) and (cx±t, cy±x): it can only be
  // visible if t puts one of those on a row or column of the clip rectangle.
  std::array<std::pair<std::int64_t, std::int64_t>, 4> spans = {{
      {canvas.y1 - cy, canvas.y2 - cy},
      {cy - canvas.y2, cy - canvas.y1},
      {canvas.x1 - cx, canvas.x2 - cx},
      {cx - canvas.x2, cx - canvas.x1},
  }};
  for (auto& [low, high] : spans) {
    low = std::max<std::int64_t>(low, 0);
    high = std::min(high, r);
  }
  std::sort(spans.begin(), spans.end());
  std::int64_t nextT = 0;
  for (const auto& [low, high] : spans) {
    const std::int64_t from = std::max(low, nextT);
    if (from > high) continue;
    std::int64_t x = CircleX(r, from);
    for (std::int64_t t = from; t <= high && x >= t; ++t) {
      for (const auto& [px, py] : {std::pair{x, t}, std::pair{t, x}}) {
        canvas.Plot(cx + px, cy + py, value);
        canvas.Plot(cx - px, cy + py, value);
        canvas.Plot(cx + px, cy - py, value);
        canvas.Plot(cx - px, cy - py, value);
      }
      while (x > 0 && !WithinCircle(x, t + 1, r)) --x;
    }
    nextT = high + 1;
  }
}

void DrawText(Surface surface, PixelRect clip, std::int64_t left, std::int64_t top, std::string_view text,
              std::uint8_t value) {
  Canvas canvas = MakeCanvas(surface, clip);
  if (canvas.Empty()) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int64_t x0 = left + 8 * static_cast<std::int64_t>(i);
    if (x0 > canvas.x2) break;
    if (x0 + 7 < canvas.x1) continue;
    const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(text[i]));
    for (std::int64_t row = 0; row < 8; ++row) {
      const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
      for (std::int64_t column = 0; column < 8; ++column) {
        if (bits & (0x80 >> column)) canvas.Plot(x0 + column, top + row, value);
      }
    }
  }
}

void FillRect(Surface surface, PixelRect rect, std::uint8_t value) {
  const Canvas canvas = MakeCanvas(surface, rect);
  if (canvas.Empty()) return;
  for (std::int64_t y = canvas.y1; y <= canvas.y2; ++y) {
    std::fill_n(canvas.pixels + canvas.Index(canvas.x1, y), canvas.x2 - canvas.x1 + 1, value);
  }
}

// The region is worked out as spans of rows before anything is painted. Each
// pixel is marked once, so the time is that of the region and its edge.
void RegionFill::Fill(Surface surface, PixelRect clip, std::int64_t seedX, std::int64_t seedY,
                      std::uint8_t border, const FillBits& bits, std::uint8_t value) {
  Canvas canvas = MakeCanvas(surface, clip);
  if (!canvas.Contains(seedX, seedY) || canvas.At(seedX, seedY) == border) return;
  const std::size_t needed = static_cast<std::size_t>(surface.height) * static_cast<std::size_t>(surface.stride);
  if (marks_.size() < needed) marks_.assign(needed, 0);

  region_.clear();
  pending_.clear();
  auto fillable = [&](std::int64_t x, std::int64_t y) {
    const std::size_t i = canvas.Index(x, y);
    return marks_[i] == 0 && canvas.pixels[i] != border;
  };
  auto addSpan = [&](std::int64_t x, std::int64_t y) {
    std::int64_t left = x, right = x;
    while (left > canvas.x1 && fillable(left - 1, y)) --left;
    while (right < canvas.x2 && fillable(right + 1, y)) ++right;
    for (std::int64_t i = left; i <= right; ++i) marks_[canvas.Index(i, y)] = 1;
    region_.push_back({y, left, right});
    pending_.push_back(region_.size() - 1);
    return right;
  };
  addSpan(seedX, seedY);
  while (!pending_.empty()) {
    const Span span = region_[pending_.back()];
    pending_.pop_back();
    for (const std::int64_t y : {span.y - 1, span.y + 1}) {
      if (y < canvas.y1 || y > canvas.y2) continue;
      for (std::int64_t x = span.x1; x <= span.x2;) {
        x = fillable(x, y) ? addSpan(x, y) + 2 : x + 1;
      }
    }
  }

  for (const Span& span : region_) {
    const std::uint8_t rowBits = bits[static_cast<std::size_t>(span.y & 7)];
    for (std::int64_t x = span.x1; x <= span.x2; ++x) {
      const std::size_t i = canvas.Index(x, span.y);
      canvas.pixels[i] = ((rowBits >> (7 - (x & 7))) & 1) ? value : 0;
      marks_[i] = 0;
    }
  }
}

}  // namespace korvalinde
