#pragma once

#include <array>
#include <cstdint>

namespace korvalinde {

// One glyph of the 8x8 font: eight rows, top first; bit 7 is the leftmost pixel.
using Glyph8x8 = std::array<std::uint8_t, 8>;

// The glyph of a CP437 code. Codes without a design of their own show as blank.
const Glyph8x8& GlyphFor(std::uint8_t code);

}  // namespace korvalinde
