/*
 * Checks the 8x8 font that GlyphFor returns as eight row bytes per character, with bit 0x80 as the
 * leftmost column. Printable ASCII must be drawn and distinct, letters and digits must stand on a
 * common baseline, and box-drawing characters must reach the edges of their cells where their
 * neighbours continue them. Art turns a glyph into text, both for failure messages and for
 * comparing whole pictures.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "pc/font8x8.h"

namespace korvalinde {
namespace {

bool IsBlank(const Glyph8x8& glyph) {
  for (std::uint8_t row : glyph) {
    if (row != 0) return false;
  }
  return true;
}

// Reads each row from its highest bit down, so 0x28 becomes "..#.#..." and the picture is not
// mirrored.
std::string Art(const Glyph8x8& glyph) {
  std::string art;
  for (std::uint8_t row : glyph) {
    for (int column = 0; column < 8; ++column) art += (row & (0x80 >> column)) ? '#' : '.';
    art += '\n';
  }
  return art;
}

TEST(Font, PrintableAsciiIsDrawnAndEveryGlyphIsItsOwn) {
  EXPECT_TRUE(IsBlank(GlyphFor(' ')));
  std::map<Glyph8x8, int> firstCodeOf;
  for (int code = 33; code <= 126; ++code) {
    const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(code));
    EXPECT_FALSE(IsBlank(glyph)) << "code " << code;
    // emplace leaves an existing entry alone and returns it, so on a duplicate it->second is the
    // earlier code with the same picture.
    const auto [it, inserted] = firstCodeOf.emplace(glyph, code);
    EXPECT_TRUE(inserted) << "code " << code << " looks like code " << it->second << "\n" << Art(glyph);
  }
}

TEST(Font, CapitalsAndDigitsStandOnRowSixAndOnlyDescendersGoBelow) {
  // The lower case list leaves out g, j, p, q and y, which are checked below for the opposite: a
  // lit pixel in row 7.
  for (const char* letters : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789", "abcdefhiklmnorstuvwxz"}) {
    for (const char* c = letters; *c != '\0'; ++c) {
      const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>(*c));
      EXPECT_NE(glyph[6], 0) << *c << " does not reach the baseline\n" << Art(glyph);
      EXPECT_EQ(glyph[7], 0) << *c << " goes below the baseline\n" << Art(glyph);
    }
  }
  for (const char c : std::string("gjpqy")) {
    EXPECT_NE(GlyphFor(static_cast<std::uint8_t>(c))[7], 0) << c << " has no descender";
  }
  // Together with the lit row 6 checked above, a lit row 0 makes these characters seven rows high.
  for (const char c : std::string("ABHMTXZ0")) {
    EXPECT_NE(GlyphFor(static_cast<std::uint8_t>(c))[0], 0) << c << " is not seven rows high";
  }
}

// What a box-drawing character shows at the edges of its cell, where it must meet
// its neighbours: 0 nothing, 1 a single line (column or row 3), 2 a double line
// (columns or rows 2 and 4).
struct BoxEdges {
  std::uint8_t code;
  int up, down, left, right;
};

// Returns the weights BoxEdges uses, or -1 for any other pattern, which no case expects. A top row
// of 0x10 lights column 3 alone and gives 1, 0x28 lights columns 2 and 4 and gives 2, and 0x18
// gives -1 although it has two pixels.
int EdgeWeight(const Glyph8x8& glyph, bool horizontalEdge, int index) {
  // horizontalEdge: row `index` read across its columns; else column `index` down its rows.
  auto lit = [&](int i) {
    return horizontalEdge ? (glyph[static_cast<std::size_t>(index)] & (0x80 >> i)) != 0
                           : (glyph[static_cast<std::size_t>(i)] & (0x80 >> index)) != 0;
  };
  int count = 0;
  for (int i = 0; i < 8; ++i) count += lit(i);
  if (count == 1 && lit(3)) return 1;
  if (count == 2 && lit(2) && lit(4)) return 2;
  return count == 0 ? 0 : -1;
}

TEST(Font, BoxDrawingCharactersMeetTheirNeighboursAtTheCellEdges) {
  // Read {213, 0, 1, 0, 2} as code 213 with nothing at the top and left, a single line leaving at
  // the bottom and a double one at the right.
  const BoxEdges kCases[] = {
      {179, 1, 1, 0, 0}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {218, 0, 1, 0, 1}, {191, 0, 1, 1, 0},
      {192, 1, 0, 0, 1}, {217, 1, 0, 1, 0}, {195, 1, 1, 0, 1}, {180, 1, 1, 1, 0}, {194, 0, 1, 1, 1},
      {193, 1, 0, 1, 1}, {186, 2, 2, 0, 0}, {205, 0, 0, 2, 2}, {201, 0, 2, 0, 2}, {187, 0, 2, 2, 0},
      {200, 2, 0, 0, 2}, {188, 2, 0, 2, 0}, {204, 2, 2, 0, 2}, {185, 2, 2, 2, 0}, {203, 0, 2, 2, 2},
      {202, 2, 0, 2, 2}, {206, 2, 2, 2, 2}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {209, 0, 1, 2, 2},
      {210, 0, 2, 1, 1}, {213, 0, 1, 0, 2}, {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2},
  };
  for (const BoxEdges& box : kCases) {
    const Glyph8x8& glyph = GlyphFor(box.code);
    SCOPED_TRACE(::testing::Message() << "code " << int{box.code} << "\n" << Art(glyph));
    EXPECT_EQ(EdgeWeight(glyph, true, 0), box.up);
    EXPECT_EQ(EdgeWeight(glyph, true, 7), box.down);
    EXPECT_EQ(EdgeWeight(glyph, false, 0), box.left);
    EXPECT_EQ(EdgeWeight(glyph, false, 7), box.right);
  }
}

TEST(Font, DoubleCornersAndCrossingsAreClosed) {
  EXPECT_EQ(Art(GlyphFor(201)),  // top-left corner: the outer rails meet, the inner ones too
            "........\n"
            "........\n"
            "..######\n"
            "..#.....\n"
            "..#.####\n"
            "..#.#...\n"
            "..#.#...\n"
            "..#.#...\n");
  // The rails stop where those of the other direction open, so row 3 and column 3 stay dark over
  // the whole cell.
  EXPECT_EQ(Art(GlyphFor(206)),
            "..#.#...\n"
            "..#.#...\n"
            "###.####\n"
            "........\n"
            "###.####\n"
            "..#.#...\n"
            "..#.#...\n"
            "..#.#...\n");
  // A single line crossing a double one runs through between the rails.
  EXPECT_EQ(GlyphFor(215)[3], 0xFF);
}

}  // namespace
}  // namespace korvalinde
