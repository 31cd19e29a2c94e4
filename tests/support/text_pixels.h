#pragma once
// Checks a text on a screen pixel by pixel against the 8x8 font, for tests that see
// the screen as pixel values (the emulated PC's memory, a PNG, a window's pixels).

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/font8x8.h"

namespace korvalinde::testing {

// Asks `matches(px, py, set)` about each pixel of `text` drawn at (x, y), `set`
// where the glyph has ink, until one does not match; empty when all do, else which
// character and pixel did not.
template <typename Matches>
std::string FindTextMismatch(std::string_view text, int x, int y, Matches matches) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const bool set = (glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
        const int px = x + 8 * static_cast<int>(i) + column;
        const int py = y + row;
        if (!matches(px, py, set)) {
          return "character " + std::to_string(i) + " of \"" + std::string(text) + "\": pixel (" +
                 std::to_string(px) + "," + std::to_string(py) + ")";
        }
      }
    }
  }
  return {};
}

// Whether `pixelAt(px, py)` shows `text` drawn at (x, y) in `color` on black; empty
// when it does, else the first difference.
template <typename PixelAt, typename Color>
std::string CompareText(PixelAt pixelAt, int x, int y, std::string_view text, Color color) {
  std::string values;
  const std::string where = FindTextMismatch(text, x, y, [&](int px, int py, bool set) {
    const auto actual = pixelAt(px, py);
    const Color expected = set ? color : Color{0};
    if (actual == expected) return true;
    values = " is " + std::to_string(actual) + ", expected " + std::to_string(expected);
    return false;
  });
  return where.empty() ? where : where + values;
}

}  // namespace korvalinde::testing
