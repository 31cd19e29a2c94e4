// The raster routines on plain surfaces, apart from the graphics device: rows
// that lie apart in memory, and the flood fill beside a plain reference fill.

#include "platform/raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace korvalinde
