#pragma once
// Drawing on a plain block of 8-bit pixel values: lines, circles, flood fills and
// the 8x8 font. Coordinates are 64-bit surface pixels, so a caller's sum of an
// origin and an int coordinate never overflows; nothing is drawn outside the clip
// rectangle or the surface, whatever the numbers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvalinde {

struct Surface {
  std::uint8_t* pixels = nullptr;  // row 0 first; null draws nothing
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // from one row to the next, in pixels
};

// A rectangle of pixels, both corners included.
struct PixelRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// An 8x8 fill pattern, bit 7 leftmost, anchored at the surface's top-left corner:
// set bits take the fill value, clear bits 0.
using FillBits = std::array<std::uint8_t, 8>;

// Bresenham's line, both ends included, the same pixels either way round; pattern
// bit 15 first along the line from (x1, y1), repeating every 16 pixels.
void DrawLine(Surface surface, PixelRect clip, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::uint8_t value, std::uint16_t pattern);

// The midpoint circle; radius 0 is the centre pixel, a negative radius nothing.
void DrawCircle(Surface surface, PixelRect clip, std::int64_t cx, std::int64_t cy, std::int64_t radius,
                std::uint8_t value);

// The glyphs' set pixels only, 8 pixels per character, top-left at (left, top).
void DrawText(Surface surface, PixelRect clip, std::int64_t left, std::int64_t top, std::string_view text,
              std::uint8_t value);

void FillRect(Surface surface, PixelRect rect, std::uint8_t value);

// The flood fill. It remembers the regions of its last fills, so that a seed in a
// region that a fill has already painted the same way costs next to nothing; call
// Forget whenever the surface has changed by anything but Fill.
class RegionFill {
 public:
  // Paints the 4-connected region of pixels other than `border` around the seed,
  // as it was before the fill: the pattern's own pixels never cut it off.
  void Fill(Surface surface, PixelRect clip, std::int64_t seedX, std::int64_t seedY, std::uint8_t border,
            const FillBits& bits, std::uint8_t value);
  void Forget();

 private:
  struct Span {
    std::int64_t y, x1, x2;
  };
  // A span still to look around, with the run of the row it was found from.
  struct Pending {
    Span span;
    std::int64_t fromY, fromX1, fromX2;
  };
  struct Region {
    std::uint16_t stamp;
    std::size_t firstSpan, endSpan;
    FillBits bits;  // as painted, with its value
    std::uint8_t value;
  };
  // What the remembered regions were found on: with the same border on the same
  // pixels, every later seed's region is one of them or apart from all of them.
  struct Ground {
    const std::uint8_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    std::int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    std::uint8_t border = 0;
    bool operator==(const Ground&) const = default;
  };

  std::uint16_t NextStamp();
  // The remembered region that holds (x, y), or null.
  Region* RegionAt(std::int64_t x, std::int64_t y);
  // Adds the spans of the seed's region on the ground, marked with `stamp`.
  void FindRegion(const std::uint8_t* pixels, std::int64_t seedX, std::int64_t seedY, std::uint16_t stamp);
  void PaintSpans(std::uint8_t* pixels, std::size_t first, std::size_t end, const FillBits& bits,
                  std::uint8_t value) const;

  // At the index of each span's right end, the stamp of the fill that found it.
  std::vector<std::uint16_t> marks_;
  std::uint16_t stamp_ = 0;
  std::vector<Span> spans_;  // the remembered regions' spans, then the current fill's
  std::vector<Pending> pending_;
  std::vector<Region> regions_;
  Ground ground_;
};

}  // namespace korvalinde
