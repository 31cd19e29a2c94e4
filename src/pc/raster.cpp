#include "pc/raster.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "pc/font8x8.h"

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

constexpr std::uint64_t kEachByte = 0x0101010101010101u;

// For each of the 256 rows a glyph can have, 0xFF in the byte of each set pixel: the
// pixel of bit 7 in the byte that comes first in memory, whatever the machine's
// byte order.
constexpr std::array<std::uint64_t, 256> BuildGlyphRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (std::size_t bits = 0; bits < masks.size(); ++bits) {
    for (int column = 0; column < 8; ++column) {
      if (((bits >> (7 - column)) & 1) == 0) continue;
      const int byte = std::endian::native == std::endian::little ? column : 7 - column;
      masks[bits] |= std::uint64_t{0xFF} << (8 * byte);
    }
  }
  return masks;
}

constexpr std::array<std::uint64_t, 256> kGlyphRowMasks = BuildGlyphRowMasks();

// Sets the pixels of one glyph row to the value that `ink` holds in every byte and
// leaves the others as they were.
void BlitGlyphRow(std::uint8_t* out, std::uint8_t bits, std::uint64_t ink) {
  const std::uint64_t mask = kGlyphRowMasks[bits];
  std::uint64_t pixels;
  std::memcpy(&pixels, out, sizeof pixels);
  pixels = (pixels & ~mask) | (ink & mask);
  std::memcpy(out, &pixels, sizeof pixels);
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
  if (canvas.Contains(x1, y1) && canvas.Contains(x2, y2)) {
    // Wholly inside, as nearly every line is: the same walk without a check per pixel.
    const std::ptrdiff_t aStep = xMajor ? 1 : canvas.stride;
    const std::ptrdiff_t bStride = (xMajor ? canvas.stride : 1) * bStep;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(xMajor ? canvas.Index(a1, b1) : canvas.Index(b1, a1));
    std::uint64_t remainder = major / 2;
    // Most lines are solid: their pixels need no look at the pattern.
    const bool solid = pattern == 0xFFFF;
    for (std::uint64_t i = 0; i <= major; ++i) {
      const std::uint64_t k = reversed ? major - i : i;
      if (solid || ((pattern >> (15 - (k & 15))) & 1)) canvas.pixels[at] = value;
      at += aStep;
      remainder += minor;
      if (remainder >= major) {
        remainder -= major;
        at += bStride;
      }
    }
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

// A character whose eight columns all lie inside the canvas takes each row in one
// read and one write of eight pixels, its set pixels picked out by the row's mask;
// a character cut by a side of the canvas has the set pixels of its columns inside
// written one by one, so that nothing outside the canvas is ever read or written.
void DrawText(Surface surface, PixelRect clip, std::int64_t left, std::int64_t top, std::string_view text,
              std::uint8_t value) {
  const Canvas canvas = MakeCanvas(surface, clip);
  // Asked first, so that the rows below are worked out only for a top near the canvas.
  if (canvas.Empty() || top > canvas.y2 || top < canvas.y1 - 7) return;
  const std::int64_t firstRow = std::max<std::int64_t>(0, canvas.y1 - top);
  const std::int64_t lastRow = std::min<std::int64_t>(7, canvas.y2 - top);
  const std::uint64_t ink = kEachByte * value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int64_t x0 = left + 8 * static_cast<std::int64_t>(i);
    if (x0 > canvas.x2) break;
    if (x0 + 7 < canvas.x1) continue;
    const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(text[i]));
    const std::int64_t firstColumn = std::max<std::int64_t>(0, canvas.x1 - x0);
    const std::int64_t lastColumn = std::min<std::int64_t>(7, canvas.x2 - x0);
    if (firstColumn == 0 && lastColumn == 7) {
      std::uint8_t* out = canvas.pixels + canvas.Index(x0, top + firstRow);
      for (std::int64_t row = firstRow; row <= lastRow; ++row, out += canvas.stride) {
        BlitGlyphRow(out, glyph[static_cast<std::size_t>(row)], ink);
      }
      continue;
    }
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
      const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
      for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
        if ((bits >> (7 - column)) & 1) canvas.pixels[canvas.Index(x0 + column, top + row)] = value;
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

// ---- Flood fill -------------------------------------------------------------------

namespace {

// Eight pixels as one word, the first in the lowest byte whatever the machine's
// byte order.
std::uint64_t Load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The flags of the bytes of v that are `byte`, bit 7 of each; exact up to the first
// such byte (a borrow can flag the bytes above it).
std::uint64_t ByteFlags(std::uint64_t v, std::uint8_t byte) {
  const std::uint64_t x = v ^ (kEachByte * byte);
  return (x - kEachByte) & ~x & (kEachByte << 7);
}

// Which of the eight pixels of a Load8 word holds the first flagged byte.
std::int64_t FirstFlagged(std::uint64_t flags) { return std::countr_zero(flags) >> 3; }

// The last pixel of the run that holds x, before the next border pixel or at x2.
// Runs between close coasts are short: a few words are looked at before memchr.
std::int64_t RunRight(const std::uint8_t* row, std::int64_t x, std::int64_t x2, std::uint8_t border) {
  for (int word = 0; word < 4 && x + 7 <= x2; ++word, x += 8) {
    const std::uint64_t flags = ByteFlags(Load8(row + x), border);
    if (flags != 0) return x + FirstFlagged(flags) - 1;
  }
  const void* hit = std::memchr(row + x, border, static_cast<std::size_t>(x2 - x + 1));
  return hit == nullptr ? x2 : static_cast<const std::uint8_t*>(hit) - row - 1;
}

// The first pixel of the run that holds x, after the last border pixel or at x1.
std::int64_t RunLeft(const std::uint8_t* row, std::int64_t x, std::int64_t x1, std::uint8_t border) {
  while (x - 8 >= x1 && ByteFlags(Load8(row + x - 8), border) == 0) x -= 8;
  while (x > x1 && row[x - 1] != border) --x;
  return x;
}

// The first pixel from x on that is not a border pixel; past x2 when none is.
std::int64_t SkipBorder(const std::uint8_t* row, std::int64_t x, std::int64_t x2, std::uint8_t border) {
  const std::uint64_t allBorder = kEachByte * border;
  while (x + 7 <= x2 && Load8(row + x) == allBorder) x += 8;
  while (x <= x2 && row[x] == border) ++x;
  return x;
}

// What a pattern paints, in one form for every way of asking for it: the empty
// pattern and the colour 0 both paint only 0.
struct Paint {
  FillBits bits;
  std::uint8_t value;
  bool operator==(const Paint&) const = default;
};

Paint PaintOf(const FillBits& bits, std::uint8_t value) {
  const bool blank = value == 0 || std::all_of(bits.begin(), bits.end(), [](std::uint8_t b) { return b == 0; });
  return blank ? Paint{FillBits{}, 0} : Paint{bits, value};
}

// Whether painting turns a pixel into a border pixel, which would change the
// regions of every later fill with that border.
bool PaintsBorder(const Paint& paint, std::uint8_t border) {
  const bool anySet = std::any_of(paint.bits.begin(), paint.bits.end(), [](std::uint8_t b) { return b != 0; });
  const bool anyClear = std::any_of(paint.bits.begin(), paint.bits.end(), [](std::uint8_t b) { return b != 0xFF; });
  return (anySet && paint.value == border) || (anyClear && border == 0);
}

}  // namespace

void RegionFill::Forget() {
  regions_.clear();
  spans_.clear();
}

std::uint16_t RegionFill::NextStamp() {
  if (stamp_ == UINT16_MAX) {
    std::fill(marks_.begin(), marks_.end(), std::uint16_t{0});
    stamp_ = 0;
    Forget();
  }
  return ++stamp_;
}

// The fill is worked out as spans of rows before anything is painted, so that the
// pattern's pixels cannot cut the region off. A run of a row is known by its right
// end: its mark says which fill found it, so a run is looked at once per
// neighbouring span and scanned with memchr, not pixel by pixel.
void RegionFill::Fill(Surface surface, PixelRect clip, std::int64_t seedX, std::int64_t seedY,
                      std::uint8_t border, const FillBits& bits, std::uint8_t value) {
  const Canvas canvas = MakeCanvas(surface, clip);
  if (!canvas.Contains(seedX, seedY) || canvas.At(seedX, seedY) == border) return;
  const std::size_t needed = static_cast<std::size_t>(surface.height) * static_cast<std::size_t>(surface.stride);
  if (marks_.size() < needed) {
    marks_.assign(needed, 0);
    stamp_ = 0;
    Forget();
  }
  const Ground ground{canvas.pixels, canvas.stride, canvas.x1, canvas.y1, canvas.x2, canvas.y2, border};
  if (ground != ground_) {
    Forget();
    ground_ = ground;
  }
  const Paint paint = PaintOf(bits, value);
  const bool keepsBorder = !PaintsBorder(paint, border);

  std::size_t first = spans_.size();
  std::size_t end = first;
  Region* known = RegionAt(seedX, seedY);
  if (known != nullptr) {
    if (known->bits == paint.bits && known->value == paint.value) return;
    first = known->firstSpan;
    end = known->endSpan;
  } else {
    const std::uint16_t stamp = NextStamp();
    first = spans_.size();
    FindRegion(canvas.pixels, seedX, seedY, stamp);
    end = spans_.size();
    if (keepsBorder) regions_.push_back({stamp, first, end, paint.bits, paint.value});
  }
  PaintSpans(canvas.pixels, first, end, paint.bits, paint.value);
  if (!keepsBorder) {
    Forget();
  } else if (known != nullptr) {
    known->bits = paint.bits;
    known->value = paint.value;
  }
}

RegionFill::Region* RegionFill::RegionAt(std::int64_t x, std::int64_t y) {
  if (regions_.empty()) return nullptr;
  const std::uint8_t* row = ground_.pixels + y * ground_.stride;
  const std::int64_t right = RunRight(row, x, ground_.x2, ground_.border);
  const std::uint16_t stamp = marks_[static_cast<std::size_t>(y * ground_.stride + right)];
  for (Region& region : regions_) {
    if (region.stamp == stamp) return &region;
  }
  return nullptr;
}

// Each span looks at the row away from the run it was found from over its whole
// width, and at the row of that run only beyond the run's ends: within them lies
// the run itself.
void RegionFill::FindRegion(const std::uint8_t* pixels, std::int64_t seedX, std::int64_t seedY,
                            std::uint16_t stamp) {
  const Ground& g = ground_;
  auto mark = [&](std::int64_t y, std::int64_t right) -> std::uint16_t& {
    return marks_[static_cast<std::size_t>(y * g.stride + right)];
  };
  // The runs of row y that meet columns x1 to x2 and are not yet found.
  auto lookAt = [&](const Span& from, std::int64_t y, std::int64_t x1, std::int64_t x2) {
    const std::uint8_t* row = pixels + y * g.stride;
    // Only the first run can reach left of x1; every later one starts just after a
    // border pixel.
    for (std::int64_t x = SkipBorder(row, x1, x2, g.border); x <= x2;) {
      const std::int64_t right = RunRight(row, x, g.x2, g.border);
      if (mark(y, right) != stamp) {
        mark(y, right) = stamp;
        const Span run = {y, x == x1 ? RunLeft(row, x, g.x1, g.border) : x, right};
        spans_.push_back(run);
        pending_.push_back({run, from.y, from.x1, from.x2});
      }
      x = SkipBorder(row, right + 1, x2, g.border);
    }
  };

  const std::uint8_t* seedRow = pixels + seedY * g.stride;
  const Span seed = {seedY, RunLeft(seedRow, seedX, g.x1, g.border), RunRight(seedRow, seedX, g.x2, g.border)};
  mark(seed.y, seed.x2) = stamp;
  spans_.push_back(seed);
  for (const std::int64_t y : {seed.y - 1, seed.y + 1}) {
    if (y >= g.y1 && y <= g.y2) lookAt(seed, y, seed.x1, seed.x2);
  }
  while (!pending_.empty()) {
    const Pending p = pending_.back();
    pending_.pop_back();
    const Span& span = p.span;
    const std::int64_t away = 2 * span.y - p.fromY;
    if (away >= g.y1 && away <= g.y2) lookAt(span, away, span.x1, span.x2);
    if (span.x1 < p.fromX1) lookAt(span, p.fromY, span.x1, p.fromX1 - 1);
    if (span.x2 > p.fromX2) lookAt(span, p.fromY, p.fromX2 + 1, span.x2);
  }
}

// Whole rows of one value are set at once; the others are copied from the
// pattern row laid out at every phase.
void RegionFill::PaintSpans(std::uint8_t* pixels, std::size_t first, std::size_t end, const FillBits& bits,
                            std::uint8_t value) const {
  constexpr std::size_t kChunk = 64;
  std::array<std::array<std::uint8_t, kChunk + 8>, 8> patternRows{};
  for (std::size_t r = 0; r < 8; ++r) {
    for (std::size_t i = 0; i < kChunk + 8; ++i) patternRows[r][i] = ((bits[r] >> (7 - (i & 7))) & 1) ? value : 0;
  }
  for (std::size_t k = first; k < end; ++k) {
    const Span& span = spans_[k];
    std::uint8_t* out = pixels + span.y * ground_.stride + span.x1;
    auto count = static_cast<std::size_t>(span.x2 - span.x1 + 1);
    const std::size_t r = static_cast<std::size_t>(span.y & 7);
    if (bits[r] == 0xFF || bits[r] == 0) {
      std::memset(out, bits[r] == 0 ? 0 : value, count);
      continue;
    }
    const std::uint8_t* phase = patternRows[r].data() + (span.x1 & 7);
    while (count > 0) {
      const std::size_t n = std::min(count, kChunk);
      std::memcpy(out, phase, n);
      out += n;
      count -= n;
    }
  }
}

}  // namespace korvalinde
