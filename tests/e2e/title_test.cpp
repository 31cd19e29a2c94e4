// The title screen through the replay, cell by cell: the characters from the text
// screen the replay writes, the colours from its PNG.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "control/title_screen.h"
#include "e2e/replay_run.h"
#include "pc/cp437.h"
#include "pc/video.h"
#include "support/png_reader.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

// A text screen as a test expects it: a code page 437 character and an attribute
// for every cell.
struct ExpectedScreen {
  int columns = 80;
  int rows = 25;
  std::vector<std::uint8_t> chars;
  std::vector<std::uint8_t> attrs;

  ExpectedScreen(int columns_, int rows_, std::uint8_t attr)
      : columns(columns_),
        rows(rows_),
        chars(static_cast<size_t>(columns_ * rows_), ' '),
        attrs(static_cast<size_t>(columns_ * rows_), attr) {}

  size_t At(int x, int y) const { return static_cast<size_t>((y - 1) * columns + x - 1); }
  // `text` from 1-based (x, y) on, within the row.
  void Put(int x, int y, std::string_view text, std::uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      chars[At(x + static_cast<int>(i), y)] = static_cast<std::uint8_t>(text[i]);
      attrs[At(x + static_cast<int>(i), y)] = attr;
    }
  }
  void PaintRow(int y, std::uint8_t attr) {
    for (int x = 1; x <= columns; ++x) attrs[At(x, y)] = attr;
  }
};

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The distinct colours of the cell at 1-based (x, y) of a text screen PNG.
std::set<std::uint32_t> CellColours(const PngImage& image, int x, int y) {
  std::set<std::uint32_t> colours;
  for (int py = 0; py < Video::kCellHeightPx; ++py) {
    for (int px = 0; px < Video::kCellWidthPx; ++px) {
      colours.insert(image.At((x - 1) * Video::kCellWidthPx + px, (y - 1) * Video::kCellHeightPx + py));
    }
  }
  return colours;
}

// Compares the screen the replay wrote as `name` (.txt and .png) with `expected`:
// every row's characters, and every cell's colours: a blank shows only its
// background, any other character its foreground on its background.
void ExpectScreen(const fs::path& screens, const std::string& name, const ExpectedScreen& expected) {
  const std::vector<std::string> rows = ReadLines(screens / (name + ".txt"));
  ASSERT_EQ(rows.size(), static_cast<size_t>(expected.rows));
  for (int y = 1; y <= expected.rows; ++y) {
    std::string row;
    for (int x = 1; x <= expected.columns; ++x) AppendUtf8(row, Cp437GlyphToUnicode(expected.chars[expected.At(x, y)]));
    EXPECT_EQ(rows[static_cast<size_t>(y - 1)], row) << "row " << y;
  }

  const PngImage image = ReadPng(screens / (name + ".png"));
  ASSERT_EQ(image.width, expected.columns * Video::kCellWidthPx);
  ASSERT_EQ(image.height, expected.rows * Video::kCellHeightPx);
  int wrong = 0;
  for (int y = 1; y <= expected.rows; ++y) {
    for (int x = 1; x <= expected.columns; ++x) {
      const std::uint8_t attr = expected.attrs[expected.At(x, y)];
      std::set<std::uint32_t> colours = {kStandardPalette[(attr >> 4) & 0x07]};
      if (expected.chars[expected.At(x, y)] != ' ') colours.insert(kStandardPalette[attr & 0x0F]);
      if (CellColours(image, x, y) != colours && ++wrong <= 5) {
        ADD_FAILURE() << "cell (" << x << ", " << y << ") not in attribute " << std::hex << int{attr};
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "cells in the wrong colours";
}

constexpr std::string_view kPrompt = " Beliebige Taste ... ";

// The title on an 80-column screen: a green screen, the banner on rows 7 to 11 and
// the credits on rows 17 to 21 from column 13 in `textAttr`, the prompt at (30, 25).
// `greenAttr` is what the green screen was cleared in; its blanks show only green.
ExpectedScreen WideTitle(int rows, std::uint8_t greenAttr, std::uint8_t textAttr) {
  ExpectedScreen screen(80, rows, greenAttr);
  for (int i = 0; i < 5; ++i) {
    screen.Put(13, 7 + i, TitleBanner()[static_cast<size_t>(i)], textAttr);
    screen.Put(13, 17 + i, TitleCredits()[static_cast<size_t>(i)], textAttr);
  }
  screen.Put(30, 25, kPrompt, 0x70);
  return screen;
}

// The title on a 40-column screen, where the window does not fit: everything goes
// from the top-left of the whole screen and wraps at column 40, so each banner and
// credit row takes two screen rows. The screen scrolls twice at the bottom: after the
// last credit line, the new row coming in `textAttr`, and when the prompt wraps from
// column 40, the new row coming in grey. The first banner row has gone off the top.
ExpectedScreen NarrowTitle(std::uint8_t greenAttr, std::uint8_t textAttr) {
  ExpectedScreen screen(40, 25, greenAttr);
  int y = 1;
  auto putWrapped = [&](std::string_view line) {
    screen.Put(1, y++, line.substr(0, 40), textAttr);
    screen.Put(1, y++, line.substr(40), textAttr);
  };
  for (int i = 1; i < 5; ++i) putWrapped(TitleBanner()[static_cast<size_t>(i)]);
  y += 5;
  for (const std::string_view line : TitleCredits()) putWrapped(line);
  screen.PaintRow(24, textAttr);
  screen.Put(30, 24, kPrompt.substr(0, 11), 0x70);
  screen.PaintRow(25, 0x70);
  screen.Put(1, 25, kPrompt.substr(11), 0x70);
  return screen;
}

struct TitleCase {
  std::string name;
  std::vector<std::string> args;
  std::function<ExpectedScreen()> expected;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class TitleScreen : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleScreen, ShowsTheBannerCreditsAndPromptCellByCell) {
  const TitleCase& c = GetParam();
  const ReplayRun run = RunReplay({.titleKey = "", .keys = "", .screens = true, .extraArgs = c.args});
  ASSERT_EQ(run.status, 124) << run.stderrText;
  ASSERT_EQ(run.Events("keys-exhausted").size(), 1u);
  ExpectScreen(run.screens, "0001", c.expected());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TitleScreen,
    ::testing::Values(
        // Colour: yellow on blue over the green screen cleared from white on blue.
        TitleCase{"mode3", {}, [] { return WideTitle(25, 0x2F, 0x1E); }},
        // Monochrome: white on black.
        TitleCase{"mode7", {"--video-mode", "7"}, [] { return WideTitle(25, 0x2F, 0x0F); }},
        // Neither class: the start-up foreground (grey) stays, on green.
        TitleCase{"mode0", {"--video-mode", "0"}, [] { return NarrowTitle(0x27, 0x27); }},
        // 40 columns in colour: the same wrap in yellow on blue.
        TitleCase{"mode1", {"--video-mode", "1"}, [] { return NarrowTitle(0x2F, 0x1E); }},
        // More rows: the same places, the prompt on row 25 and the rows below green.
        TitleCase{"rows50", {"--rows", "50"}, [] { return WideTitle(50, 0x2F, 0x1E); }}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(TitleScreenKey, TheSecondCodeOfATwoCodeKeyReachesTheLocatorField) {
  // <Right> is 0 and then scan code 77, an 'M' to the field.
  const ReplayRun run = RunReplay({.titleKey = "<Right>", .keys = ""});
  EXPECT_EQ(run.status, 124) << run.stderrText;
  const auto keys = run.Events("key");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0]["code"], 0);
  EXPECT_EQ(keys[1]["code"], 77);
  EXPECT_TRUE(run.Text("M.....").has_value());
}

}  // namespace
}  // namespace korvalinde::testing
