// The raster routines on plain surfaces, apart from the graphics device: rows
// that lie apart in memory, and the flood fill and the text beside plain reference
// ones.

#include "pc/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pc/text_reference.h"

namespace korvalinde {
namespace {

constexpr std::uint8_t kPadding = 0xEE;

// A surface whose rows lie `stride` pixels apart, the gaps filled with kPadding.
struct PaddedSurface {
  PaddedSurface(int width, int height, int stride)
      : memory(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), kPadding) {
    surface = {memory.data(), width, height, stride};
    FillRect(surface, Whole(), 0);
  }
  PixelRect Whole() const { return {0, 0, surface.width - 1, surface.height - 1}; }
  std::uint8_t& At(int x, int y) { return memory[static_cast<std::size_t>(y * surface.stride + x)]; }

  // The surface as text, '.' for 0 and a hex digit otherwise.
  std::string Picture() {
    std::string picture;
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) picture += At(x, y) == 0 ? '.' : "0123456789ABCDEF"[At(x, y) & 15];
      picture += '\n';
    }
    return picture;
  }
  bool PaddingUntouched() {
    for (int y = 0; y < surface.height; ++y) {
      for (int x = surface.width; x < surface.stride; ++x) {
        if (At(x, y) != kPadding) return false;
      }
    }
    return true;
  }

  std::vector<std::uint8_t> memory;
  Surface surface;
};

constexpr FillBits kSolid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(Raster, DrawsOnlyOnTheSurfaceWhenItsRowsLieApart) {
  PaddedSurface s(12, 7, 16);
  const PixelRect clip = {-100, -100, 100, 100};  // wider than the surface
  DrawText(s.surface, clip, 8, 4, "\xDB", 4);  // a full block, cut by the edges
  DrawLine(s.surface, clip, -5, 3, 20, 3, 15, 0xFFFF);
  DrawLine(s.surface, clip, 10, -4, 10, 30, 15, 0xFFFF);
  DrawCircle(s.surface, clip, 11, 0, 2, 15);
  RegionFill fill;
  fill.Fill(s.surface, clip, 0, 0, 15, kSolid, 2);
  EXPECT_TRUE(s.PaddingUntouched());
  EXPECT_EQ(s.Picture(),
            "222222222FF.\n"
            "222222222FF.\n"
            "2222222222FF\n"
            "FFFFFFFFFFFF\n"
            "........44F4\n"
            "........44F4\n"
            "........44F4\n");
}

// ---- The flood fill beside a plain one ------------------------------------------------

// A breadth-first 4-connected fill, one pixel at a time: the region found on the
// picture as it was, then painted.
void ReferenceFill(PaddedSurface& s, PixelRect clip, std::int64_t seedX, std::int64_t seedY, std::uint8_t border,
                   const FillBits& bits, std::uint8_t value) {
  const std::int64_t x1 = std::max(clip.x1, 0), y1 = std::max(clip.y1, 0);
  const std::int64_t x2 = std::min(clip.x2, s.surface.width - 1), y2 = std::min(clip.y2, s.surface.height - 1);
  auto inside = [&](std::int64_t x, std::int64_t y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; };
  if (!inside(seedX, seedY)) return;
  const int w = s.surface.width;
  std::vector<bool> inRegion(static_cast<std::size_t>(w * s.surface.height));
  auto reach = [&](std::int64_t x, std::int64_t y, std::deque<std::pair<int, int>>& queue) {
    const std::size_t i = static_cast<std::size_t>(y * w + x);
    if (!inside(x, y) || inRegion[i] || s.At(static_cast<int>(x), static_cast<int>(y)) == border) return;
    inRegion[i] = true;
    queue.emplace_back(static_cast<int>(x), static_cast<int>(y));
  };
  std::deque<std::pair<int, int>> queue;
  reach(seedX, seedY, queue);
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    reach(x - 1, y, queue);
    reach(x + 1, y, queue);
    reach(x, y - 1, queue);
    reach(x, y + 1, queue);
  }
  for (int y = 0; y < s.surface.height; ++y) {
    for (int x = 0; x < w; ++x) {
      if (inRegion[static_cast<std::size_t>(y * w + x)]) s.At(x, y) = ((bits[y & 7] >> (7 - (x & 7))) & 1) ? value : 0;
    }
  }
}

// Random pictures of a few values, random clips and runs of fills one after the
// other, so that the fill's memory of earlier regions is put to work: seeds in a
// region already painted, the same way or another, with the same border or another,
// with patterns that paint the border value and patterns that do not. Every pixel,
// the gaps between the rows included, must come out as the plain fill's.
TEST(RegionFill, PaintsExactlyThePixelsOfAPlainFourConnectedFill) {
  std::mt19937 random(1989);
  auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const FillBits kPatterns[] = {
      kSolid,
      {},
      {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
      {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // whole rows on and off
  };
  RegionFill fill;
  for (int round = 0; round < 3000; ++round) {
    const int width = number(1, 70), height = number(1, 20);
    PaddedSurface ours(width, height, width + number(0, 9));
    const int borderShare = number(1, 6);  // in ten
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        ours.At(x, y) = number(0, 9) < borderShare ? 1 : static_cast<std::uint8_t>(number(0, 3));
      }
    }
    PaddedSurface plain = ours;
    plain.surface.pixels = plain.memory.data();
    fill.Forget();  // a new picture
    PixelRect clip = ours.Whole();
    std::uint8_t border = 1;
    for (int k = number(1, 6); k > 0; --k) {
      if (number(0, 4) == 0) clip = {number(-3, width), number(-3, height), number(-1, width + 3), number(-1, height + 3)};
      if (number(0, 3) == 0) border = static_cast<std::uint8_t>(number(0, 3));
      FillBits bits = kPatterns[number(0, 4) % 4];
      if (number(0, 3) == 0) {
        for (std::uint8_t& row : bits) row = static_cast<std::uint8_t>(number(0, 255));
      }
      const auto value = static_cast<std::uint8_t>(number(0, 3));
      const int x = number(-1, width), y = number(-1, height);
      SCOPED_TRACE(::testing::Message() << "round " << round << ", fill at " << x << "," << y << " border "
                                        << int{border} << " value " << int{value});
      fill.Fill(ours.surface, clip, x, y, border, bits, value);
      ReferenceFill(plain, clip, x, y, border, bits, value);
      ASSERT_EQ(ours.memory, plain.memory) << "ours:\n" << ours.Picture() << "plain:\n" << plain.Picture();
    }
  }
}

// Every fill after a Forget finds its region anew under a fresh mark. The left
// room is filled first and then only once the marks have run through all their
// values and begun again, when its old marks could pass for the new fill's.
TEST(RegionFill, FindsRegionsWholeAfterItsMarksHaveRunThroughAllTheirValues) {
  PaddedSurface ours(9, 3, 9);
  for (int y = 0; y < 3; ++y) ours.At(4, y) = 1;  // a wall between two rooms
  PaddedSurface plain = ours;
  plain.surface.pixels = plain.memory.data();
  RegionFill fill;
  for (int k = 0; k <= 65536; ++k) {
    fill.Forget();
    const int x = k % 65535 == 0 ? 0 : 8;
    const auto value = static_cast<std::uint8_t>(x == 0 ? 2 + k / 65535 : 4 + k % 3);
    fill.Fill(ours.surface, ours.Whole(), x, k % 3, 1, kSolid, value);
    ReferenceFill(plain, plain.Whole(), x, k % 3, 1, kSolid, value);
    ASSERT_EQ(ours.memory, plain.memory) << "fill " << k << ":\n" << ours.Picture();
  }
}

// ---- The text beside a plain one -------------------------------------------------

// The glyphs' set pixels plotted one at a time where they lie inside both the clip
// rectangle and the surface.
void ReferenceText(PaddedSurface& s, PixelRect clip, std::int64_t left, std::int64_t top, std::string_view text,
                   std::uint8_t value) {
  const std::int64_t x1 = std::max(clip.x1, 0), y1 = std::max(clip.y1, 0);
  const std::int64_t x2 = std::min(clip.x2, s.surface.width - 1), y2 = std::min(clip.y2, s.surface.height - 1);
  testing::PlotTextPixels(left, top, text, [&](std::int64_t x, std::int64_t y) {
    if (x >= x1 && x <= x2 && y >= y1 && y <= y2) s.At(static_cast<int>(x), static_cast<int>(y)) = value;
  });
}

// Every glyph at every position across the edges of the surface and of clip
// rectangles on it, wider than it, of one pixel and empty, in values where a slip
// of bit order or a carry between pixels shows; over a picture of random values, so
// a glyph's clear pixels must keep theirs, and the gaps between rows, which are not
// the surface's, must stay untouched.
TEST(Text, PaintsExactlyThePixelsOfAPlainPixelByPixelText) {
  std::mt19937 random(1991);
  PaddedSurface ours(29, 21, 35);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 29; ++x) ours.At(x, y) = static_cast<std::uint8_t>(random());
  }
  PaddedSurface plain = ours;
  plain.surface.pixels = plain.memory.data();
  const PixelRect kClips[] = {
      {0, 0, 28, 20},      // the surface
      {-50, -40, 90, 70},  // wider than it
      {5, 3, 21, 14},      // edges at no multiple of 8
      {9, 9, 9, 9},        // one pixel
      {12, 4, 11, 10},     // empty
  };
  constexpr std::uint8_t kValues[] = {0, 1, 0x80, 0xFF, 0x5A};
  int next = 0;
  auto draw = [&](PixelRect clip, std::int64_t x, std::int64_t y, std::string_view text, std::uint8_t value) {
    SCOPED_TRACE(::testing::Message() << "clip " << clip.x1 << "," << clip.y1 << "," << clip.x2 << "," << clip.y2
                                      << " at " << x << "," << y << " value " << int{value});
    DrawText(ours.surface, clip, x, y, text, value);
    ReferenceText(plain, clip, x, y, text, value);
    ASSERT_EQ(ours.memory, plain.memory) << "ours:\n" << ours.Picture() << "plain:\n" << plain.Picture();
  };
  for (const PixelRect& clip : kClips) {
    for (int y = -9; y <= 22; ++y) {
      for (int x = -17; x <= 30; ++x, ++next) {
        // Three glyphs in turn, so that every code is drawn at many positions.
        const std::string text = {static_cast<char>(3 * next), static_cast<char>(3 * next + 1),
                                  static_cast<char>(3 * next + 2)};
        draw(clip, x, y, text, kValues[next % 5]);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
  // A long text that begins far to the left and shows its last characters, and
  // texts so far off that nothing shows.
  std::string everyCode;
  for (int code = 0; code < 256; ++code) everyCode += static_cast<char>(code);
  const std::string twice = everyCode + everyCode;
  draw(kClips[1], -8 * 509 - 3, 2, twice, 0x33);
  draw(kClips[1], -(std::int64_t{1} << 40), 2, twice, 0x44);
  draw(kClips[1], 3, std::int64_t{1} << 40, twice, 0x44);
  draw(kClips[1], 3, -(std::int64_t{1} << 40), twice, 0x44);
  draw(kClips[1], INT64_MIN, INT64_MIN, twice, 0x44);
  draw(kClips[1], INT64_MAX - 4096, INT64_MAX - 4096, twice, 0x44);
}

}  // namespace
}  // namespace korvalinde
