/*
 * Sets up screens in text and graphics modes and checks their size, their contents and the picture
 * Render makes of them. Text cells become blocks of 8 by 16 pixels coloured by their attribute
 * byte, while graphics pixels are looked up in the palette given with the mode. Expected text
 * pixels are worked out from the font's own glyphs, so these tests hold whatever shapes the font
 * has. Some tests set no mode and rely on a new Video starting in text mode.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pc/font8x8.h"
#include "pc/video.h"

namespace korvalinde {
namespace {

TEST(Video, TextModesHaveTheirColumnsAndRowsAndStartBlank) {
  struct Case {
    int mode, rows, columns, expectedRows;
  };
  const Case kCases[] = {
      {0, 25, 40, 25}, {1, 43, 40, 43}, {2, 50, 80, 50}, {3, 25, 80, 25}, {7, 25, 80, 25},
      {3, 30, 80, 25},  // a row count no adapter shows falls back to 25
  };
  for (const Case& c : kCases) {
    Video video;
    // A marked cell and a spell in graphics mode come first, so the blank cells below must be the
    // work of SetTextMode.
    video.cell(0, 0) = TextCell{'X', 0x4F};
    video.SetGraphicsMode(0x10, 640, 350, {0});
    video.SetTextMode(c.mode, c.rows);
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " rows " << c.rows);
    EXPECT_TRUE(video.InTextMode());
    EXPECT_EQ(video.mode(), c.mode);
    EXPECT_EQ(video.columns(), c.columns);
    EXPECT_EQ(video.rows(), c.expectedRows);
    ASSERT_EQ(video.cells().size(), static_cast<std::size_t>(c.columns * c.expectedRows));
    for (const TextCell& cell : video.cells()) {
      EXPECT_EQ(cell.ch, ' ');
      EXPECT_EQ(cell.attr, 0x07);
    }
    const ScreenImage image = video.Render();
    EXPECT_EQ(image.widthPx, c.columns * 8);
    EXPECT_EQ(image.heightPx, c.expectedRows * 16);
    EXPECT_EQ(image.rgb.size(), static_cast<std::size_t>(image.widthPx * image.heightPx));
  }
}

// The cell's pixel (x, y) as Render shows it, with 8x16 cells.
std::uint32_t CellPixel(const ScreenImage& image, int column, int row, int x, int y) {
  // Pixels are stored row by row. In an image 640 wide, pixel (3, 4) of cell (5, 2) is at (2 * 16
  // + 4) * 640 + 5 * 8 + 3 = 23083.
  return image.rgb[static_cast<std::size_t>((row * 16 + y) * image.widthPx + column * 8 + x)];
}

TEST(Video, TextCellsShowTheGlyphWithRowsDoubledInTheAttributeColours) {
  Video video;
  video.cell(5, 2) = TextCell{'A', 0x1E};  // yellow on blue
  const ScreenImage image = video.Render();
  const Glyph8x8& glyph = GlyphFor('A');
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Halving y uses each glyph row twice, so y 4 and 5 both read row 2; bit 7 is the leftmost
      // pixel.
      const bool set = (glyph[static_cast<std::size_t>(y / 2)] & (0x80 >> x)) != 0;
      EXPECT_EQ(CellPixel(image, 5, 2, x, y), set ? 0xFFFF55u : 0x0000AAu) << x << "," << y;
    }
  }
  // The neighbouring blank cell is light grey on black, so shows black only.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(CellPixel(image, 6, 2, 3, y), 0x000000u);
}

TEST(Video, BlinkingCellsKeepADarkBackgroundAndHideTheirCharacterWhenOff) {
  Video video;
  // 0xCF is 1100 1111 in binary: the top bit is blink, the next three give background 4, and the
  // low four give colour 15.
  video.cell(0, 0) = TextCell{'#', 0xCF};  // blink, background 4 (not 12), white
  const Glyph8x8& glyph = GlyphFor('#');
  const ScreenImage shown = video.Render(true);
  const ScreenImage hidden = video.Render(false);
  int lit = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set = (glyph[static_cast<std::size_t>(y / 2)] & (0x80 >> x)) != 0;
      lit += set;
      EXPECT_EQ(CellPixel(shown, 0, 0, x, y), set ? 0xFFFFFFu : 0xAA0000u);
      EXPECT_EQ(CellPixel(hidden, 0, 0, x, y), 0xAA0000u);
    }
  }
  // With an empty glyph the shown and hidden pictures would be alike and the loop would prove
  // nothing.
  EXPECT_GT(lit, 0);
}

TEST(Video, GraphicsModeShowsEachPixelValueThroughThePalette) {
  Video video;
  video.SetGraphicsMode(0x06, 4, 2, {0x000000, 0xFFFFFF});
  EXPECT_FALSE(video.InTextMode());
  EXPECT_EQ(video.mode(), 0x06);
  EXPECT_TRUE(video.TextRowsUtf8().empty());
  ASSERT_EQ(video.pixels().size(), 8u);
  for (std::uint8_t p : video.pixels()) EXPECT_EQ(p, 0);
  // The new values must keep the count at 4 * 2 = 8; the 7 has no palette entry and comes out
  // black.
  video.pixels() = {0, 1, 1, 0, 1, 0, 7, 1};  // 7 is beyond this palette
  const ScreenImage image = video.Render();
  EXPECT_EQ(image.widthPx, 4);
  EXPECT_EQ(image.heightPx, 2);
  const std::vector<std::uint32_t> expected = {0, 0xFFFFFF, 0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0xFFFFFF};
  EXPECT_EQ(image.rgb, expected);
}

TEST(Video, TextRowsComeOutAsUtf8FromCodePage437) {
  Video video;
  video.SetTextMode(1, 25);
  const std::uint8_t codes[] = {'K', 0xC9, 0xCD, 0xBB, 0xB0, 0x81, 0xE1, 0x9B, 0x01, 0x7F, 0x00, 0xFF};
  for (int i = 0; i < static_cast<int>(sizeof codes); ++i) video.cell(i, 3).ch = codes[i];
  const std::vector<std::string> rows = video.TextRowsUtf8();
  ASSERT_EQ(rows.size(), 25u);
  // The twelve codes and 28 blanks fill the 40 columns. Code 0x00 shows as a space and 0xFF as a
  // no-break space.
  EXPECT_EQ(rows[3], "K╔═╗░üß¢☺⌂ \u00A0" + std::string(28, ' '));
  EXPECT_EQ(rows[0], std::string(40, ' '));
}

}  // namespace
}  // namespace korvalinde
