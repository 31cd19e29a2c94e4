#pragma once
// The 8x8 text the plain way, one pixel at a time: what the graphics device's
// faster text must show, pixel for pixel.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/font8x8.h"

namespace korvalinde::testing {

// Calls `plot(x, y)` for each set pixel of `text` with its top-left at (left, top),
// the characters 8 pixels apart, bit 7 of a glyph row leftmost.
template <typename Plot>
void PlotTextPixels(std::int64_t left, std::int64_t top, std::string_view text, Plot plot) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(text[i]));
    for (std::size_t row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if ((glyph[row] >> (7 - column)) & 1) {
          plot(left + 8 * static_cast<std::int64_t>(i) + column, top + static_cast<std::int64_t>(row));
        }
      }
    }
  }
}

}  // namespace korvalinde::testing
