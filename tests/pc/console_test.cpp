// The text console on a small emulated PC: start-up, windows, wrapping, scrolling,
// attributes, restoring the start-up mode, and program output on the screen.

#include <gtest/gtest.h>

#include <string>

#include "pc/console.h"
#include "pc/video.h"
#include "support/recording_host.h"
#include "support/recording_sink.h"

namespace korvalinde::testing {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  // Puts the video into a text start-up mode and brings the console up on it.
  void StartInTextMode(int mode, int rows) {
    video.SetTextMode(mode, rows);
    console.InitConsole();
    // Drops whatever start-up recorded, so each test lists only the calls it causes itself.
    calls.clear();
  }

  // Screen row y (1-based) as characters.
  std::string Row(int y) const {
    // Tests count rows and columns from 1, as the console does, while video cells count from 0;
    // the three helpers do the conversion.
    std::string row;
    for (int x = 0; x < video.columns(); ++x) row += static_cast<char>(video.cell(x, y - 1).ch);
    return row;
  }
  std::uint8_t Attr(int x, int y) const { return video.cell(x - 1, y - 1).attr; }
  char Char(int x, int y) const { return static_cast<char>(video.cell(x - 1, y - 1).ch); }

  // Declared first because the host and the event sink both write into it; the console comes last
  // because it is built from the three members before it. One shared list also shows the order of
  // host calls against events.
  CallLog calls;
  RecordingHost host{calls};
  RecordingSink events{calls};
  Video video;
  Console console{host, video, events};
};

// A start-up mode and what must be in force after InitConsole. For graphics modes `rows` is not
// used, since SetGraphicsMode takes a pixel size instead.
struct StartupCase {
  int videoMode;
  int rows;
  int expectedMode;
  int expectedColumns;
  int expectedRows;
  bool switchesMode;
};

void PrintTo(const StartupCase& c, std::ostream* out) {
  *out << "mode " << c.videoMode << ", " << c.rows << " rows";
}

// Adds only the parameter interface, because ConsoleTest already derives from Test and
// TestWithParam would bring in a second Test base.
class ConsoleStartup : public ConsoleTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(ConsoleStartup, KeepsTextModesAndLeavesOthersForMode3) {
  const StartupCase& c = GetParam();
  if (c.videoMode <= 3 || c.videoMode == 7) {
    video.SetTextMode(c.videoMode, c.rows);
  } else {
    // Each graphics case gets the same frame size and an all-zero palette; only the mode number
    // differs, and that is what InitConsole has to react to.
    video.SetGraphicsMode(c.videoMode, 640, 480, std::vector<std::uint32_t>(16, 0));
  }
  console.InitConsole();

  EXPECT_TRUE(video.InTextMode());
  EXPECT_EQ(console.QueryVideoMode(), c.expectedMode);
  EXPECT_EQ(video.columns(), c.expectedColumns);
  EXPECT_EQ(video.rows(), c.expectedRows);
  // A kept text mode must cause no call at all: setting it again would clear the screen the user
  // started from.
  EXPECT_EQ(calls, c.switchesMode ? CallLog{"textmode 3 25"} : CallLog{});

  // The window is the whole screen: the bottom-right cell can be reached and written.
  console.MoveCursor(c.expectedColumns, c.expectedRows);
  // Positions outside the window are ignored, so the cursor gets to this corner only if the window
  // reaches that far.
  EXPECT_EQ(console.CursorX(), c.expectedColumns);
  EXPECT_EQ(console.CursorY(), c.expectedRows);
}

// Text modes are kept together with their row count, including 43 and 50 rows. The last three
// cases are graphics modes, and each ends in mode 3 with 80 columns and 25 rows.
INSTANTIATE_TEST_SUITE_P(Modes, ConsoleStartup,
                         ::testing::Values(StartupCase{0, 25, 0, 40, 25, false},
                                           StartupCase{1, 25, 1, 40, 25, false},
                                           StartupCase{2, 25, 2, 80, 25, false},
                                           StartupCase{3, 25, 3, 80, 25, false},
                                           StartupCase{7, 25, 7, 80, 25, false},
                                           StartupCase{3, 43, 3, 80, 43, false},
                                           StartupCase{3, 50, 3, 80, 50, false},
                                           StartupCase{4, 25, 3, 80, 25, true},
                                           StartupCase{0x12, 25, 3, 80, 25, true},
                                           StartupCase{0x13, 25, 3, 80, 25, true}));

TEST_F(ConsoleTest, StartupAttributeIsTheOneAtTheCursorWithoutBlink) {
  video.SetTextMode(3, 25);
  // 0x9E is 0x1E with the blink bit, 0x80, set. Cell (0, 0) is the one under the cursor after the
  // mode is set.
  video.cell(0, 0).attr = 0x9E;
  console.InitConsole();
  EXPECT_EQ(console.TextAttribute(), 0x1E);
}

TEST_F(ConsoleTest, ClearScreenFillsOnlyTheWindowInTheCurrentAttribute) {
  StartInTextMode(3, 25);
  // Fills two full rows, so cells beside the window and below it can show whether the clearing
  // went too far.
  console.WriteText(std::string(80, 'x'));
  console.WriteText(std::string(80, 'x'));
  // Three columns of row 1. Clearing must leave columns 1 and 2, blank 3 to 5, and keep the
  // remaining 75 characters.
  console.SetWindow(3, 1, 5, 1);
  console.SetTextAttribute(0x2E);
  console.ClearScreen();

  EXPECT_EQ(Row(1), "xx   " + std::string(75, 'x'));
  EXPECT_EQ(Row(2), std::string(80, 'x'));
  EXPECT_EQ(Attr(3, 1), 0x2E);
  EXPECT_EQ(Attr(6, 1), 0x07);
  // The cursor is reported relative to the window, so 1, 1 here is column 3 of row 1 on the
  // screen.
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 1);
}

struct WindowCase {
  int x1, y1, x2, y2;
  bool accepted;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << "(" << c.x1 << ", " << c.y1 << ") - (" << c.x2 << ", " << c.y2 << ")";
}

class ConsoleWindow : public ConsoleTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ConsoleWindow, AcceptsOnlyWindowsOnTheScreen) {
  const WindowCase& c = GetParam();
  StartInTextMode(1, 25);  // 40 columns
  // Parks the cursor away from every corner used below. An accepted window moves it to the
  // window's top-left cell, so where the W lands tells whether the window was taken.
  console.MoveCursor(7, 9);
  console.SetWindow(c.x1, c.y1, c.x2, c.y2);
  console.WriteText("W");
  if (c.accepted) {
    EXPECT_EQ(Char(c.x1, c.y1), 'W');
  } else {
    EXPECT_EQ(Char(7, 9), 'W') << "a refused window leaves window and cursor";
  }
}

// The smaller refused cases break one rule each: column 0, row 0, right edge before left, bottom
// above top, column 41 of 40, row 26 of 25. A window one row high is allowed.
INSTANTIATE_TEST_SUITE_P(Rectangles, ConsoleWindow,
                         ::testing::Values(WindowCase{1, 1, 40, 25, true},
                                           WindowCase{5, 5, 6, 5, true},
                                           WindowCase{13, 7, 76, 25, false},  // 80-column window
                                           WindowCase{0, 1, 10, 10, false},
                                           WindowCase{1, 0, 10, 10, false},
                                           WindowCase{10, 1, 9, 10, false},
                                           WindowCase{1, 10, 10, 9, false},
                                           WindowCase{1, 1, 41, 25, false},
                                           WindowCase{1, 1, 40, 26, false}));

TEST_F(ConsoleTest, MoveCursorIsRelativeToTheWindowAndIgnoredOutsideIt) {
  StartInTextMode(3, 25);
  // Ten columns by three rows. Position (2, 3) inside it is screen cell (11 + 1, 6 + 2), that is
  // (12, 8).
  console.SetWindow(11, 6, 20, 8);
  console.MoveCursor(2, 3);
  console.WriteText("a");
  EXPECT_EQ(Char(12, 8), 'a');

  // One column too far, one row too far, and zero in each direction. The cursor is first put at
  // (4, 2) each time, so a move that is wrongly clamped or half applied shows up.
  for (const auto& [x, y] : {std::pair{11, 1}, std::pair{1, 4}, std::pair{0, 1}, std::pair{1, 0}}) {
    console.MoveCursor(4, 2);
    console.MoveCursor(x, y);
    EXPECT_EQ(console.CursorX(), 4) << x << "," << y;
    EXPECT_EQ(console.CursorY(), 2) << x << "," << y;
  }
}

TEST_F(ConsoleTest, WritingWrapsAtTheWindowEdgeAndLeavesTheRestAlone) {
  StartInTextMode(3, 25);
  // Five columns by three rows, so ten letters fill exactly two rows.
  console.SetWindow(3, 2, 7, 4);
  console.WriteText("ABCDEFGHIJ");
  EXPECT_EQ(Row(2).substr(0, 9), "  ABCDE  ");
  EXPECT_EQ(Row(3).substr(0, 9), "  FGHIJ  ");
  // The cursor wraps as soon as the last column is written.
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 3);

  // The k goes on the window's last row, so the line end after it has to scroll: the ABCDE row is
  // lost and the other rows move up by one.
  console.WriteText("k");
  console.WriteLine();
  console.WriteText("l");
  EXPECT_EQ(Row(2).substr(0, 9), "  FGHIJ  ") << "the line end at the bottom scrolled the window";
  EXPECT_EQ(Row(3).substr(0, 9), "  k      ");
  EXPECT_EQ(Row(4).substr(0, 9), "  l      ");
}

TEST_F(ConsoleTest, TextTakesTheAttributeInForce) {
  StartInTextMode(3, 25);
  console.SetTextAttribute(0x1E);
  console.WriteText("a ");
  console.SetTextAttribute(0x70);
  console.WriteText("b");
  EXPECT_EQ(Attr(1, 1), 0x1E);
  EXPECT_EQ(Attr(2, 1), 0x1E) << "blanks take the attribute too";
  EXPECT_EQ(Attr(3, 1), 0x70);
  EXPECT_EQ(Attr(4, 1), 0x07) << "untouched cells keep theirs";
}

TEST_F(ConsoleTest, ScrollingMovesOnlyTheWindowAndBlanksTheBottomRowInTheCurrentAttribute) {
  StartInTextMode(3, 25);
  // Fills rows 1 to 4 with their own digit, so a row that moves, or a part of one, can be
  // recognised.
  for (int y = 1; y <= 4; ++y) {
    console.MoveCursor(1, y);
    console.WriteText(std::string(8, static_cast<char>('0' + y)));
  }
  // Columns 2 to 5 of rows 2 and 3. The "cd" overwrites two of the four 3s in the lower row, and
  // scrolling lifts "cd33" between the untouched 2s, which gives "2cd33222".
  console.SetWindow(2, 2, 5, 3);
  console.WriteText("ab");
  console.WriteLine();
  console.WriteText("cd");
  // Changed only after the text is written, so just the row blanked by the scroll can carry 0x4F.
  console.SetTextAttribute(0x4F);
  console.WriteLine();

  EXPECT_EQ(Row(1).substr(0, 8), "11111111");
  EXPECT_EQ(Row(2).substr(0, 8), "2cd33222") << "row 3 of the window moved up";
  EXPECT_EQ(Row(3).substr(0, 8), "3    333");
  EXPECT_EQ(Row(4).substr(0, 8), "44444444");
  EXPECT_EQ(Attr(2, 3), 0x4F);
  EXPECT_EQ(Attr(6, 3), 0x07);
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 2);
}

TEST_F(ConsoleTest, WritingTheBottomRightCellScrollsTheWholeScreen) {
  StartInTextMode(3, 50);
  console.MoveCursor(1, 50);
  console.WriteText("z");
  // The cursor wraps as soon as the last column is written, and on the last row that means a
  // scroll. The z and the ! therefore both end up on row 49, and row 50 is blank.
  console.MoveCursor(80, 50);
  console.WriteText("!");
  EXPECT_EQ(Char(1, 49), 'z');
  EXPECT_EQ(Char(80, 49), '!');
  EXPECT_EQ(Row(50), std::string(80, ' '));
  EXPECT_EQ(console.CursorY(), 50);
}

TEST_F(ConsoleTest, BannerRowsWrapOnA40ColumnScreen) {
  StartInTextMode(0, 25);
  console.SetWindow(13, 7, 76, 25);  // does not fit: the whole screen stays
  // On 40 columns the 57 characters take one full row and 17 cells of the next. The line end then
  // moves to row 3, where "next" starts.
  const std::string banner(57, '=');
  console.WriteText(banner);
  console.WriteLine();
  console.WriteText("next");
  EXPECT_EQ(Row(1), std::string(40, '='));
  EXPECT_EQ(Row(2), std::string(17, '=') + std::string(23, ' '));
  EXPECT_EQ(Row(3).substr(0, 4), "next");
}

// Foreground uses the low four bits of the attribute, background the next three, and the top bit
// is blink.
struct AttributeCase {
  std::uint8_t start;
  bool background;  // else foreground
  int color;
  std::uint8_t expected;
};

void PrintTo(const AttributeCase& c, std::ostream* out) {
  *out << (c.background ? "background " : "foreground ") << c.color << " on " << int{c.start};
}

class ConsoleAttribute : public ConsoleTest, public ::testing::WithParamInterface<AttributeCase> {};

// Starts from a complete attribute, so a setter that touches bits outside its own part changes the
// result.
TEST_P(ConsoleAttribute, SetsOnlyItsBits) {
  const AttributeCase& c = GetParam();
  StartInTextMode(3, 25);
  console.SetTextAttribute(c.start);
  if (c.background) {
    console.SetTextBackground(c.color);
  } else {
    console.SetTextForeground(c.color);
  }
  EXPECT_EQ(console.TextAttribute(), c.expected);
}

// Background colours are taken modulo 8, so 10 acts as 2, and they leave blink alone. Setting a
// foreground decides blink as well: 31 gives colour 15 with blink, 0xAF, and 7 on 0xAF clears it
// again, 0x27.
INSTANTIATE_TEST_SUITE_P(
    Colours, ConsoleAttribute,
    ::testing::Values(AttributeCase{0x1E, true, 2, 0x2E}, AttributeCase{0x1E, true, 10, 0x2E},
                      AttributeCase{0x9E, true, 0, 0x8E},  // blink stays
                      AttributeCase{0x7F, true, 7, 0x7F}, AttributeCase{0x2E, false, 15, 0x2F},
                      AttributeCase{0x2E, false, 16, 0xA0},  // above 15: blink, colour mod 16
                      AttributeCase{0x2E, false, 31, 0xAF}, AttributeCase{0xAF, false, 7, 0x27},
                      AttributeCase{0x20, false, 0, 0x20}));

TEST_F(ConsoleTest, RestoreTextModeBringsBackTheStartupScreen) {
  // Neither the mode nor the row count is the usual 3 and 25, so restoring a fixed default would
  // fail. The steps after this change attribute, window, screen text and video mode, so each has
  // something to be restored.
  StartInTextMode(1, 43);
  console.SetTextAttribute(0x1E);
  console.SetWindow(2, 2, 10, 10);
  console.WriteText("dirty");
  video.SetGraphicsMode(0x12, 640, 480, std::vector<std::uint32_t>(16, 0));

  console.RestoreTextMode();

  // Exactly one mode switch, with the 43 rows found at start-up.
  EXPECT_EQ(calls, (CallLog{"textmode 1 43"}));
  EXPECT_TRUE(video.InTextMode());
  EXPECT_EQ(console.QueryVideoMode(), 1);
  EXPECT_EQ(video.columns(), 40);
  EXPECT_EQ(video.rows(), 43);
  EXPECT_EQ(console.TextAttribute(), 0x07);
  for (int y = 1; y <= 43; ++y) EXPECT_EQ(Row(y), std::string(40, ' ')) << y;
  console.MoveCursor(40, 43);
  EXPECT_EQ(console.CursorX(), 40) << "the window is the whole screen again";
  EXPECT_EQ(console.CursorY(), 43);
}

TEST_F(ConsoleTest, QueryVideoModeReportsAGraphicsModeToo) {
  StartInTextMode(3, 25);
  // The mode changes behind the console's back, so the answer must come from the video and not
  // from what was noted at start-up.
  video.SetGraphicsMode(0x10, 640, 350, std::vector<std::uint32_t>(16, 0));
  EXPECT_EQ(console.QueryVideoMode(), 0x10);
}

TEST_F(ConsoleTest, ProgramOutputGoesToTheHostTheLogAndTheScreen) {
  StartInTextMode(3, 25);
  // Only two rows high, so a single line feed on the lower one is enough to scroll.
  console.SetWindow(1, 1, 80, 2);
  console.SetTextAttribute(0x1F);
  console.MoveCursor(5, 2);
  console.WriteStdout("ab\r\ncd");

  // The host gets the text before the event log does, and both receive it whole with its line
  // ends, not split into characters or lines.
  EXPECT_EQ(calls, (CallLog{"host.WriteStdout ab\r\ncd", "stdout ab\r\ncd"}));
  EXPECT_EQ(Row(1).substr(0, 6), "    ab") << "the line feed at the window's bottom scrolled it";
  // The carriage return takes the cursor from column 7 back to column 1. Without it, "cd" would
  // not start at the left edge.
  EXPECT_EQ(Row(2).substr(0, 6), "cd    ");
  EXPECT_EQ(Attr(1, 2), 0x1F);
  EXPECT_EQ(console.CursorX(), 3);
  EXPECT_EQ(console.CursorY(), 2);
}

// The old program wrote nothing to standard error: a note there is for the host's user
// only, on neither the screen nor the event log.
TEST_F(ConsoleTest, NoteToStandardErrorGoesToTheHostOnly) {
  StartInTextMode(3, 25);
  console.MoveCursor(5, 2);
  const std::string rowBefore = Row(2);
  console.WriteStderr("korvalinde: note\n");
  // The complete list of calls: an event for this text would appear as a second entry.
  EXPECT_EQ(calls, (CallLog{"host.WriteStderr korvalinde: note\n"}));
  EXPECT_EQ(Row(2), rowBefore);
  EXPECT_EQ(console.CursorX(), 5);
  EXPECT_EQ(console.CursorY(), 2);
}

TEST_F(ConsoleTest, ProgramOutputInAGraphicsModeLeavesTheFramebufferAlone) {
  StartInTextMode(3, 25);
  video.SetGraphicsMode(0x12, 640, 480, std::vector<std::uint32_t>(16, 0));
  console.WriteStdout("BGI Error\r\n");
  // The host and the event log still get the output; only drawing it as cells is left out, since a
  // graphics mode has none.
  EXPECT_EQ(calls, (CallLog{"host.WriteStdout BGI Error\r\n", "stdout BGI Error\r\n"}));
  // ASSERT stops at the first changed pixel; EXPECT could report up to 640 * 480 = 307200
  // failures.
  for (const std::uint8_t pixel : video.pixels()) ASSERT_EQ(pixel, 0);
}

}  // namespace
}  // namespace korvalinde::testing
