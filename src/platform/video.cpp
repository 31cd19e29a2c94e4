/*
 * Holds the screen, either as a grid of character cells or as a buffer of palette indexes, and
 * turns it into an RGB image or UTF-8 text. SetTextMode and SetGraphicsMode switch between the two
 * and refill the storage of the new mode, so a change of mode starts blank. Render follows the
 * current mode: text cells are drawn from the 8x8 font, pixels are looked up in the palette. A
 * reference from cell() points into the cell vector and must not be kept across SetTextMode.
 */
#include "platform/video.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

#include "platform/font8x8.h"

namespace korvalinde {

// Packed as 0xRRGGBB and indexed by the color number of a cell's attribute. Entry 6 is brown, with
// half the green that doubling the pattern of its neighbors would give.
const std::uint32_t kStandardPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// Code page 437 as the screen shows it. Codes 1 to 31 and 127 are the symbols the
// text screen draws for them (a text cell has no control characters); code 0 is a
// blank cell.
constexpr std::array<char32_t, 32> kLowSymbols = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Indexed by the code minus 128: code 225 is entry 97, U+00DF.
constexpr std::array<char32_t, 128> kHighCharacters = {
    // 128
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 144
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 160
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 192
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 208
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 240
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Code points from 0x80 take two bytes and from 0x800 three: U+00C7 becomes C3 87, U+2588 becomes
// E2 96 88.
void AppendUtf8(std::string& out, char32_t code_point) {
  const auto cp = static_cast<std::uint32_t>(code_point);
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Every character of the table lies in the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A mode number other than 0 and 1 counts as 80 columns, even one that is no text mode.
int ColumnsOfTextMode(int mode) { return (mode == 0 || mode == 1) ? 40 : 80; }

// The adapters know 25, 43 (EGA) and 50 (VGA) rows; anything else is the normal 25.
int SupportedRows(int rows) { return (rows == 43 || rows == 50) ? rows : 25; }

// The attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and the blink
// flag in bit 7. So 0x9E is blinking yellow (14) on blue (1), and a background is limited to the
// first eight colors. The image must already have its full size, since the pixels are written in
// place.
void RenderCell(const TextCell& cell, bool blink_visible, int left, int top, ScreenImage& image) {
  const std::uint32_t foreground = kStandardPalette[cell.attr & 0x0F];
  const std::uint32_t background = kStandardPalette[(cell.attr >> 4) & 0x07];
  const bool hidden = (cell.attr & 0x80) != 0 && !blink_visible;
  const Glyph8x8& glyph = GlyphFor(cell.ch);
  for (int row = 0; row < Video::kCellHeightPx; ++row) {
    // One font row fills two pixel rows, which stretches the 8 glyph rows to a height of 16. A
    // blinking cell in its dark phase has no bits set and shows plain background.
    const std::uint8_t bits = hidden ? 0 : glyph[static_cast<std::size_t>(row / 2)];
    std::uint32_t* out = &image.rgb[static_cast<std::size_t>(top + row) * static_cast<std::size_t>(image.width_px) +
                                    static_cast<std::size_t>(left)];
    for (int column = 0; column < Video::kCellWidthPx; ++column) {
      // The highest bit of a font row is its leftmost pixel.
      out[column] = (bits & (0x80 >> column)) ? foreground : background;
    }
  }
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return kLowSymbols[code];
  if (code == 127) return U'\u2302';
  if (code < 128) return static_cast<char32_t>(code);
  return kHighCharacters[code - 128];
}

Video::Video() { SetTextMode(3, 25); }

// The column and row counts must be set before the cells are allocated from them. The graphics
// state is emptied too, so no old pixels or palette stay behind.
void Video::SetTextMode(int mode, int rows) {
  text_mode_ = true;
  mode_ = mode;
  columns_ = ColumnsOfTextMode(mode);
  rows_ = SupportedRows(rows);
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), TextCell{});
  width_px_ = 0;
  height_px_ = 0;
  pixels_.clear();
  palette_.clear();
}

// Cells lie row by row: with 80 columns, column 5 of row 2 is index 165. Keeping both arguments in
// range is up to the caller, as the assert is gone in builds with NDEBUG.
TextCell& Video::cell(int column, int row) {
  assert(column >= 0 && column < columns_ && row >= 0 && row < rows_);
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

const TextCell& Video::cell(int column, int row) const {
  assert(column >= 0 && column < columns_ && row >= 0 && row < rows_);
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

// A size of zero or below leaves an empty pixel buffer, and Render then returns an image without
// pixels in that direction. The text cells keep their contents but are not shown while this mode
// lasts.
void Video::SetGraphicsMode(int bios_mode, int width_px, int height_px, std::vector<std::uint32_t> palette) {
  text_mode_ = false;
  mode_ = bios_mode;
  width_px_ = width_px > 0 ? width_px : 0;
  height_px_ = height_px > 0 ? height_px : 0;
  pixels_.assign(static_cast<std::size_t>(width_px_) * static_cast<std::size_t>(height_px_), 0);
  palette_ = std::move(palette);
}

// The blink phase matters to text alone; a graphics image comes out the same for both values.
ScreenImage Video::Render(bool blink_visible) const {
  ScreenImage image;
  if (!text_mode_) {
    image.width_px = width_px_;
    image.height_px = height_px_;
    image.rgb.resize(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      // A value the palette does not cover shows black rather than reading past it.
      image.rgb[i] = pixels_[i] < palette_.size() ? palette_[pixels_[i]] : 0x000000;
    }
    return image;
  }
  image.width_px = columns_ * kCellWidthPx;
  image.height_px = rows_ * kCellHeightPx;
  image.rgb.resize(static_cast<std::size_t>(image.width_px) * static_cast<std::size_t>(image.height_px));
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      RenderCell(cell(column, row), blink_visible, column * kCellWidthPx, row * kCellHeightPx, image);
    }
  }
  return image;
}

// Gives one string per screen row, trailing blanks included, and an empty list in graphics mode. A
// row has as many characters as columns but may have more bytes. Attributes are ignored, so
// blinking text is there in both phases.
std::vector<std::string> Video::TextRowsUtf8() const {
  std::vector<std::string> rows;
  if (!text_mode_) return rows;
  rows.reserve(static_cast<std::size_t>(rows_));
  for (int row = 0; row < rows_; ++row) {
    std::string text;
    for (int column = 0; column < columns_; ++column) AppendUtf8(text, Cp437ToUnicode(cell(column, row).ch));
    rows.push_back(std::move(text));
  }
  return rows;
}

}  // namespace korvalinde
