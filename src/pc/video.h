#pragma once
// The video memory of the emulated PC: either a text screen of cells or a graphics
// framebuffer of pixel values, whichever mode is in force. The console and the
// graphics device draw into it; a host only shows it.

#include <cstdint>
#include <string>
#include <vector>

namespace korvalinde {

struct TextCell {
  std::uint8_t ch = ' ';    // CP437 code
  std::uint8_t attr = 0x07; // bits 0-3 foreground, 4-6 background, 7 blink
};

// 0xRRGGBB for each pixel, row by row.
struct ScreenImage {
  int widthPx = 0;
  int heightPx = 0;
  std::vector<std::uint32_t> rgb;
};

// The standard 16-colour palette (index 0 black ... 15 white), 0xRRGGBB.
extern const std::uint32_t kStandardPalette[16];

class Video {
 public:
  static constexpr int kCellWidthPx = 8;
  static constexpr int kCellHeightPx = 16;  // the 8x8 glyph doubled in height

  Video();

  // Text side. Modes 0 and 1 are 40 columns, 2, 3 and 7 are 80; rows 25, 43 or 50
  // (any other count gives 25). Clears every cell to a blank with attribute 0x07.
  void SetTextMode(int mode, int rows);
  bool InTextMode() const { return textMode_; }
  int mode() const { return mode_; }  // the BIOS video mode number
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  TextCell& cell(int column, int row);  // 0-based
  const TextCell& cell(int column, int row) const;
  std::vector<TextCell>& cells() { return cells_; }
  const std::vector<TextCell>& cells() const { return cells_; }

  // Graphics side. `palette` gives the colour of each pixel value; the
  // framebuffer is cleared to 0.
  void SetGraphicsMode(int biosMode, int widthPx, int heightPx, std::vector<std::uint32_t> palette);
  int widthPx() const { return widthPx_; }
  int heightPx() const { return heightPx_; }
  // Every mutable access to the pixels counts as a change to them.
  std::vector<std::uint8_t>& pixels() {
    ++pixelChanges_;
    return pixels_;
  }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Grows whenever the pixels may have changed: a mode set, or a mutable access.
  std::uint64_t pixelChanges() const { return pixelChanges_; }
  std::vector<std::uint32_t>& palette() { return palette_; }
  const std::vector<std::uint32_t>& palette() const { return palette_; }

  // The screen as shown: graphics at the mode's size, text as 8x16 cells. With
  // `blinkVisible` false, characters of cells with the blink bit are hidden.
  ScreenImage Render(bool blinkVisible = true) const;

  // The characters of each text row as UTF-8, every cell of the row included; empty
  // in a graphics mode. See Cp437GlyphToUnicode.
  std::vector<std::string> TextRowsUtf8() const;

 private:
  bool textMode_ = true;
  int mode_ = 3;
  int columns_ = 80;
  int rows_ = 25;
  std::vector<TextCell> cells_;
  int widthPx_ = 0;
  int heightPx_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t pixelChanges_ = 0;
  std::vector<std::uint32_t> palette_;
};

// Whether a BIOS video mode number is one of the text modes (0 to 3 and 7).
inline bool IsTextVideoMode(int mode) { return (mode >= 0 && mode <= 3) || mode == 7; }

}  // namespace korvalinde
