/*
 * Keeps the emulated screen as either a grid of text cells or a block of palette indices, and
 * turns it into RGB pixels or, for text, UTF-8 rows. Setting a mode chooses which side is in force
 * and sizes its buffer. Callers then draw through the cell and pixel accessors, and Render reads
 * the result without changing it. Text takes its colours from the fixed standard palette, graphics
 * from the palette passed with the mode.
 */
#include "pc/video.h"

#include <cassert>
#include <cstddef>
#include <utility>

#include "pc/cp437.h"
#include "pc/font8x8.h"

namespace korvalinde {

const std::uint32_t kStandardPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

int ColumnsOfTextMode(int mode) { return (mode == 0 || mode == 1) ? 40 : 80; }

// The adapters know 25, 43 (EGA) and 50 (VGA) rows; anything else is the normal 25.
int SupportedRows(int rows) { return (rows == 43 || rows == 50) ? rows : 25; }

// The caller must have sized `image.rgb` already. A hidden cell is still painted, but wholly in
// its background colour.
void RenderCell(const TextCell& cell, bool blinkVisible, int left, int top, ScreenImage& image) {
  const std::uint32_t foreground = kStandardPalette[cell.attr & 0x0F];
  // Bit 7 is masked off because it means blink, so backgrounds reach only the first eight colours:
  // 0x1F and 0x9F both give 0xFFFFFF on 0x0000AA.
  const std::uint32_t background = kStandardPalette[(cell.attr >> 4) & 0x07];
  const bool hidden = (cell.attr & 0x80) != 0 && !blinkVisible;
  const Glyph8x8& glyph = GlyphFor(cell.ch);
  for (int row = 0; row < Video::kCellHeightPx; ++row) {
    // Halving the row shows each of the glyph's 8 rows twice, filling the 16 pixel rows of the
    // cell.
    const std::uint8_t bits = hidden ? 0 : glyph[static_cast<std::size_t>(row / 2)];
    std::uint32_t* out = &image.rgb[static_cast<std::size_t>(top + row) * static_cast<std::size_t>(image.widthPx) +
                                    static_cast<std::size_t>(left)];
    for (int column = 0; column < Video::kCellWidthPx; ++column) {
      out[column] = (bits & (0x80 >> column)) ? foreground : background;
    }
  }
}

}  // namespace

Video::Video() { SetTextMode(3, 25); }

void Video::SetTextMode(int mode, int rows) {
  textMode_ = true;
  mode_ = mode;
  columns_ = ColumnsOfTextMode(mode);
  rows_ = SupportedRows(rows);
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), TextCell{});
  widthPx_ = 0;
  heightPx_ = 0;
  pixels_.clear();
  // Counted by hand, since clearing the member directly bypasses the accessor that counts.
  ++pixelChanges_;
  palette_.clear();
}

TextCell& Video::cell(int column, int row) {
  // Checked only in builds with assertions; otherwise column 80 of row 0 would silently reach
  // column 0 of row 1 on an 80-column screen.
  assert(column >= 0 && column < columns_ && row >= 0 && row < rows_);
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

const TextCell& Video::cell(int column, int row) const {
  assert(column >= 0 && column < columns_ && row >= 0 && row < rows_);
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

// The cells and their column and row counts stay as the last text mode left them.
void Video::SetGraphicsMode(int biosMode, int widthPx, int heightPx, std::vector<std::uint32_t> palette) {
  textMode_ = false;
  mode_ = biosMode;
  // A negative size becomes 0, so the conversion to an unsigned size below cannot wrap to a huge
  // one.
  widthPx_ = widthPx > 0 ? widthPx : 0;
  heightPx_ = heightPx > 0 ? heightPx : 0;
  pixels_.assign(static_cast<std::size_t>(widthPx_) * static_cast<std::size_t>(heightPx_), 0);
  ++pixelChanges_;
  palette_ = std::move(palette);
}

ScreenImage Video::Render(bool blinkVisible) const {
  ScreenImage image;
  if (!textMode_) {
    image.widthPx = widthPx_;
    image.heightPx = heightPx_;
    image.rgb.resize(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      // A value the palette does not cover shows black rather than reading past it.
      image.rgb[i] = pixels_[i] < palette_.size() ? palette_[pixels_[i]] : 0x000000;
    }
    return image;
  }
  image.widthPx = columns_ * kCellWidthPx;
  image.heightPx = rows_ * kCellHeightPx;
  image.rgb.resize(static_cast<std::size_t>(image.widthPx) * static_cast<std::size_t>(image.heightPx));
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      RenderCell(cell(column, row), blinkVisible, column * kCellWidthPx, row * kCellHeightPx, image);
    }
  }
  return image;
}

std::vector<std::string> Video::TextRowsUtf8() const {
  std::vector<std::string> rows;
  if (!textMode_) return rows;
  rows.reserve(static_cast<std::size_t>(rows_));
  for (int row = 0; row < rows_; ++row) {
    std::string text;
    // Attributes play no part here, so blinking characters are included.
    for (int column = 0; column < columns_; ++column) AppendUtf8(text, Cp437GlyphToUnicode(cell(column, row).ch));
    rows.push_back(std::move(text));
  }
  return rows;
}

}  // namespace korvalinde
