// The text-mode start-up on an emulated PC: the colour scheme of each kind of display,
// the banner and credits themselves, and the screen the title leaves after its key.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "control/title_screen.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/quiet_host.h"

namespace korvalinde::testing {
namespace {

struct SchemeCase {
  int videoMode;
  int schemeAttribute;  // after SetTextScheme, from a start-up attribute of 0x4A
  int titleAttribute;   // after SetTitleColours on top of it
};

void PrintTo(const SchemeCase& c, std::ostream* out) { *out << "mode " << c.videoMode; }

class TextScheme : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(TextScheme, FollowsTheDisplayClassAndClearsInTheChosenAttribute) {
  const SchemeCase& c = GetParam();
  QuietHost host;
  EventSink events;
  Video video;
  Console console(host, video, events);
  // The console keeps only the text modes 0 to 3 and 7; the others are put in force
  // behind its back, as the BIOS would report them.
  if (IsTextVideoMode(c.videoMode)) video.SetTextMode(c.videoMode, 25);
  console.InitConsole();
  if (!IsTextVideoMode(c.videoMode)) video.SetTextMode(c.videoMode, 25);
  console.SetTextAttribute(0x4A);
  console.WriteText("x");

  SetTextScheme(console);
  EXPECT_EQ(console.TextAttribute(), c.schemeAttribute);
  for (const TextCell& cell : video.cells()) {
    ASSERT_EQ(cell.ch, ' ');
    ASSERT_EQ(cell.attr, c.schemeAttribute);
  }
  SetTitleColours(console);
  EXPECT_EQ(console.TextAttribute(), c.titleAttribute);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TextScheme,
    ::testing::Values(
        // Colour displays: white on blue, then yellow on blue.
        SchemeCase{1, 0x1F, 0x1E}, SchemeCase{2, 0x1F, 0x1E}, SchemeCase{3, 0x1F, 0x1E},
        SchemeCase{4, 0x1F, 0x1E}, SchemeCase{9, 0x1F, 0x1E},
        // Monochrome displays: white on black for both.
        SchemeCase{5, 0x0F, 0x0F}, SchemeCase{7, 0x0F, 0x0F}, SchemeCase{8, 0x0F, 0x0F},
        SchemeCase{10, 0x0F, 0x0F},
        // Neither: the attribute stays, the screen is still cleared once.
        SchemeCase{0, 0x4A, 0x4A}, SchemeCase{6, 0x4A, 0x4A}, SchemeCase{11, 0x4A, 0x4A},
        SchemeCase{255, 0x4A, 0x4A}));

const std::set<std::uint8_t> kBannerCharacters = {' ', 201, 205, 187, 186, 204, 185, 200, 188, 203, 202};
constexpr int kGlyphColumns[] = {3, 10, 17, 24, 31, 38, 45, 51};

TEST(TitleTexts, BannerRowsHoldEightFiveColumnGlyphsAtTheirColumns) {
  std::vector<bool> inked(57, false);
  for (const std::string& row : TitleBanner()) {
    ASSERT_EQ(row.size(), 57u);
    for (size_t i = 0; i < row.size(); ++i) {
      const auto ch = static_cast<std::uint8_t>(row[i]);
      EXPECT_TRUE(kBannerCharacters.count(ch)) << "code " << int{ch} << " in column " << i + 1;
      if (ch != ' ') inked[i] = true;
    }
  }
  // Every column of a glyph is inked in some row, every column between glyphs in none.
  std::vector<bool> inGlyph(57, false);
  for (const int column : kGlyphColumns) {
    for (int i = 0; i < 5; ++i) inGlyph[static_cast<size_t>(column - 1 + i)] = true;
  }
  for (size_t i = 0; i < inked.size(); ++i) EXPECT_EQ(inked[i], inGlyph[i]) << "column " << i + 1;
}

TEST(TitleTexts, CreditLinesArePlainTextOf56Characters) {
  for (const std::string_view line : TitleCredits()) {
    ASSERT_EQ(line.size(), 56u) << line;
    for (const char ch : line) EXPECT_TRUE(ch >= ' ' && ch <= '~') << line;
  }
}

struct EndCase {
  int videoMode;
  int rows;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << "mode " << c.videoMode << ", " << c.rows << " rows"; }

class TitleEnd : public ::testing::TestWithParam<EndCase> {};

// The title screen's window ends as the top 80 x 25 cells, so on a taller screen only
// those are cleared black; the rows below stay green.
TEST_P(TitleEnd, OneCodeIsReadAndTheScreenIsLeftBlankInWhiteOnBlack) {
  const EndCase& c = GetParam();
  QuietHost host;
  Machine machine(host, MachineConfig{VGA, c.videoMode, c.rows});
  machine.console().InitConsole();
  SetTextScheme(machine.console());
  // A key of two codes: the title takes its 0, the scan code stays for the next read,
  // which must not wait (the quiet host would end the program).
  ASSERT_TRUE(machine.keyboard().Push(KeyStroke{0, 77}));

  ShowTitleScreen(machine);
  EXPECT_EQ(machine.console().TextAttribute(), 0x0F);
  ASSERT_EQ(machine.video().cells().size(), static_cast<size_t>(machine.video().columns() * c.rows));
  for (int y = 0; y < c.rows; ++y) {
    for (int x = 0; x < machine.video().columns(); ++x) {
      const TextCell& cell = machine.video().cell(x, y);
      ASSERT_EQ(cell.ch, ' ') << x + 1 << "," << y + 1;
      ASSERT_EQ(cell.attr, y < 25 ? 0x0F : 0x2F) << x + 1 << "," << y + 1;
    }
  }
  EXPECT_EQ(machine.console().CursorX(), 1);
  EXPECT_EQ(machine.console().CursorY(), 1);
  EXPECT_EQ(machine.keyboard().ReadKeyCode(), 77);
}

INSTANTIATE_TEST_SUITE_P(Screens, TitleEnd,
                         ::testing::Values(EndCase{3, 25}, EndCase{7, 25}, EndCase{0, 25}, EndCase{3, 50}));

}  // namespace
}  // namespace korvalinde::testing
