// The locator field's editor, key by key: what the field shows and where the
// cursor stands before every key read, and what comes back after Enter.

#include "locator/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_machine.h"

namespace korvalinde::testing {
namespace {

// The entry area of a 640 x 350 screen, with the field at (2, 3) inside it.
constexpr int kAreaX = 545, kAreaY = 108;
// Screen coordinates, (547, 111). EditLine gets (2, 3) relative to the viewport, but pixels and
// logged events are checked in screen coordinates.
constexpr int kFieldX = kAreaX + 2, kFieldY = kAreaY + 3;
constexpr int kUnderlineY = kFieldY + 8 + 2;
// The seventh position takes part in editing but is never drawn, and it is cut from the result,
// which holds at most six characters.
constexpr int kLength = 7;

// One key press and the state it must leave behind. An extended key is one step, although it is
// read as two codes.
struct Step {
  KeyStroke key;
  std::string shown;  // all seven positions after the key
  int cursor;         // position of the underline after the key; 0 after Enter
};

struct EditCase {
  const char* name;
  std::vector<Step> steps;
  std::string result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. Failures then show the case name instead of a dump of bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

Step Type(char c, std::string shown, int cursor) { return {Key(c), std::move(shown), cursor}; }
Step Press(KeyStroke key, std::string shown, int cursor) { return {key, std::move(shown), cursor}; }
// Cursor 0 tells the test that no further key is awaited after this step.
Step Enter(std::string shown) { return {kEnterKey, std::move(shown), 0}; }

// The positions that hold a cursor line on the underline row, from the pixels.
std::vector<int> CursorPositionsOnScreen(const Video& video, int white) {
  std::vector<int> found;
  for (int p = 1; p <= kLength; ++p) {
    const int left = kFieldX + 8 * (p - 1);
    // A position counts only if all nine pixels are lit. Neighbours share an end pixel, position 1
    // covering x 547 to 555 and position 2 covering 555 to 563, so testing a single pixel could
    // report two positions for one cursor.
    bool whole = true;
    for (int x = left; x <= left + 8; ++x) {
      whole = whole && video.pixels()[static_cast<std::size_t>(kUnderlineY * video.widthPx() + x)] == white;
    }
    if (whole) found.push_back(p);
  }
  return found;
}

// Draws the row as text for failure messages, with two pixels of margin on each side. A cursor on
// position 1 gives two dots, nine hashes and then dots.
std::string LitOnUnderlineRow(const Video& video) {
  std::string lit;
  for (int x = kFieldX - 2; x <= kFieldX + 8 * kLength + 2; ++x) {
    lit += video.pixels()[static_cast<std::size_t>(kUnderlineY * video.widthPx() + x)] != 0 ? '#' : '.';
  }
  return lit;
}

class Editing : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editing, ShowsEachKeyAndReturnsSix) {
  const EditCase& c = GetParam();
  ScriptedMachine pc(kVga);
  const int white = pc.graphics().GetMaxColor();
  pc.graphics().SetViewPort(kAreaX, kAreaY, 610, 157, false);
  // Neighbours of the field that an erase by rectangle would take away.
  pc.graphics().Line(0, 0, 0, 0);
  // Lies on the field's top row at x 605 to 608, just right of its seven cells, which end at 602.
  pc.graphics().Line(60, 3, 63, 3);

  // The first wait comes before any key is handled, so the lists start with the untouched field:
  // six dots, a blank and the cursor on position 1.
  std::vector<std::string> expectedScreens = {"...... "};
  std::vector<int> expectedCursors = {1};
  for (const Step& step : c.steps) {
    pc.host().keys.push_back(step.key);
    // Enter ends the edit without another wait, so its text is checked after EditLine returns
    // instead.
    if (step.cursor != 0) {
      expectedScreens.push_back(step.shown);
      expectedCursors.push_back(step.cursor);
    }
  }
  std::size_t wait = 0;
  // Runs at each wait for a key, when the screen shows the effect of the previous step. Entry 0 is
  // the initial field and entry n the state after step n.
  pc.host().onWait = [&](const Video& video) {
    // Guards the indexing below. A failure here leaves only this callback, and EditLine carries
    // on.
    ASSERT_LT(wait, expectedScreens.size());
    EXPECT_EQ(CompareText(video, kFieldX, kFieldY, expectedScreens[wait], white), "")
        << "before key " << wait;
    // Comparing with a list of exactly one position also catches an old cursor that was not
    // erased.
    EXPECT_EQ(CursorPositionsOnScreen(video, white), std::vector<int>{expectedCursors[wait]})
        << "before key " << wait << ": " << LitOnUnderlineRow(video);
    ++wait;
  };

  const std::string result = EditLine(pc.graphics(), pc.keyboard(), 2, 3, kLength, "......");

  EXPECT_EQ(result, c.result);
  // Catches missing waits, which the callback alone cannot notice. Six letters and Enter, for
  // example, need seven waits.
  EXPECT_EQ(wait, expectedScreens.size());
  EXPECT_EQ(CompareText(pc.graphics(), kFieldX, kFieldY, c.steps.back().shown, white), "");
  EXPECT_EQ(pc.graphics().GetPixel(kFieldX, kUnderlineY), 0) << "cursor left on the screen";
  // Erasing draws in colour 0, so the drawing colour has to be back at 15 on return.
  EXPECT_EQ(pc.graphics().GetColor(), 15);
  // Together with the two neighbour pixels below, this shows that text is erased by drawing over
  // it and not by clearing an area.
  EXPECT_TRUE(pc.Of(Event::kClear).empty());
  EXPECT_EQ(pc.graphics().GetPixel(kAreaX, kAreaY), white);
  EXPECT_EQ(pc.graphics().GetPixel(kAreaX + 62, kAreaY + 3), white);
}

// Each of these reaches the editor as a 0 followed by the scan code. The second code is read
// without a wait, so the press still matches one expected screen.
const KeyStroke kLeft = Extended(scan::kLeft), kRight = Extended(scan::kRight), kHome = Extended(scan::kHome),
                kEnd = Extended(scan::kEnd), kDelete = Extended(scan::kDelete);

// Leaves the cursor on position 7 with a dot hidden there: each insertion pushes the rest right,
// so the field holds "ABCDEF." while "ABCDEF " is shown.
std::vector<Step> TypeABCDEF() {
  return {Type('A', "A..... ", 2), Type('B', "AB.... ", 3), Type('C', "ABC... ", 4),
          Type('D', "ABCD.. ", 5), Type('E', "ABCDE. ", 6), Type('F', "ABCDEF ", 7)};
}

std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// Typing inserts at the cursor, shifts the rest right and drops what leaves position 7. Backspace
// and Delete shift the rest left and bring a blank into position 7. So after ABCDEF, Z on position
// 3 gives "ABZCDEF" with F hidden, and Backspace from position 7 removes E and pulls F into view
// as "ABZCDF ". Each case name becomes part of a test name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, Editing,
    ::testing::Values(
        EditCase{"EnterAtOnce", {Enter("...... ")}, "......"},
        EditCase{
            "TypesALocatorOverTheDots",
            {Type('J', "J..... ", 2), Type('O', "JO.... ", 3), Type('4', "JO4... ", 4),
             Type('0', "JO40.. ", 5), Type('A', "JO40A. ", 6), Type('A', "JO40AA ", 7), Enter("JO40AA ")},
            "JO40AA"},
        // Typed on the last position a character replaces the hidden one; a
        // Backspace there pulls it into view.
        EditCase{"TypedOnTheLastPositionStaysHidden",
                 Then(TypeABCDEF(), {Type('X', "ABCDEF ", 7), Type('Y', "ABCDEF ", 7),
                                     Press(kBackspaceKey, "ABCDEY ", 6), Enter("ABCDEY ")}),
                 "ABCDEY"},
        EditCase{"InsertInTheMiddlePushesTheRestRight",
                 Then(TypeABCDEF(),
                      {Press(kHome, "ABCDEF ", 1), Press(kRight, "ABCDEF ", 2), Press(kRight, "ABCDEF ", 3),
                       Type('Z', "ABZCDE ", 4), Press(kEnd, "ABZCDE ", 7), Press(kBackspaceKey, "ABZCDF ", 6),
                       Press(kBackspaceKey, "ABZCF  ", 5), Enter("ABZCF  ")}),
                 "ABZCF "},
        EditCase{"BackspaceInTheMiddlePullsTheRestLeft",
                 Then(TypeABCDEF(), {Press(kLeft, "ABCDEF ", 6), Press(kLeft, "ABCDEF ", 5),
                                     Press(kBackspaceKey, "ABCEF. ", 4), Enter("ABCEF. ")}),
                 "ABCEF."},
        EditCase{"KeysAtTheEndsOfTheFieldDoNothing",
                 {Press(kBackspaceKey, "...... ", 1), Press(kLeft, "...... ", 1), Press(kEnd, "...... ", 7),
                  Press(kRight, "...... ", 7), Press(kDelete, "...... ", 7), Enter("...... ")},
                 "......"},
        EditCase{"DeleteInTheMiddle",
                 {Type('A', "A..... ", 2), Type('B', "AB.... ", 3), Type('C', "ABC... ", 4),
                  Press(kHome, "ABC... ", 1), Press(kDelete, "BC.... ", 1), Press(kRight, "BC.... ", 2),
                  Press(kDelete, "B....  ", 2), Enter("B....  ")},
                 "B.... "},
        EditCase{"DeleteOnTheLastBlanksTheHiddenCharacter",
                 Then(TypeABCDEF(),
                      {Press(kDelete, "ABCDEF ", 7), Press(kBackspaceKey, "ABCDE  ", 6), Enter("ABCDE  ")}),
                 "ABCDE "},
        EditCase{"EndGoesToTheBlankEndPosition",
                 {Type('A', "A..... ", 2), Type('B', "AB.... ", 3), Press(kEnd, "AB.... ", 7),
                  Type('C', "AB.... ", 7), Enter("AB.... ")},
                 "AB...."},
        EditCase{"EscapeAndTabAreInserted",
                 {Type('\x1b', "\x1b..... ", 2), Type('\t', "\x1b\t.... ", 3), Enter("\x1b\t.... ")},
                 "\x1b\t...."},
        // Only the table's scan codes act; 13 and 8 as second codes are not Enter
        // and Backspace.
        EditCase{"OtherExtendedKeysAreIgnored",
                 {Type('A', "A..... ", 2), Press(Extended(scan::kF1), "A..... ", 2),
                  Press(Extended(scan::kInsert), "A..... ", 2), Press(Extended(scan::kUp), "A..... ", 2),
                  Press(Extended(scan::kF12), "A..... ", 2), Press(Extended(13), "A..... ", 2),
                  Press(Extended(8), "A..... ", 2), Type('B', "AB.... ", 3), Enter("AB.... ")},
                 "AB...."},
        EditCase{
            "EnterInTheMiddleKeepsTheText",
            {Type('A', "A..... ", 2), Type('B', "AB.... ", 3), Press(kHome, "AB.... ", 1), Enter("AB.... ")},
            "AB...."}),
    [](const auto& p) { return std::string(p.param.name); });

// The cursor is on the screen only while a key is awaited, and every erase and
// redraw is an overdraw of glyphs that stops short of the last position.
TEST(LineEditor, DrawsTheCursorAroundEachKeyReadAndNeverTheLastPosition) {
  ScriptedMachine pc(kVga);
  pc.graphics().SetViewPort(kAreaX, kAreaY, 610, 157, false);
  pc.host().keys = {Key('A'), Extended(scan::kLeft), kEnterKey};
  EditLine(pc.graphics(), pc.keyboard(), 2, 3, kLength, "......");

  // The expected cursor line for position p; colour 15 draws it and colour 0 erases it.
  const auto cursorAt = [](int p, int color) {
    const int left = kFieldX + 8 * (p - 1);
    return LineEvent(left, kUnderlineY, left + 8, kUnderlineY, color);
  };
  // The whole log is compared, so order matters and an extra event fails. Moving left redraws no
  // text, while Enter erases and redraws it once more. The first text has seven characters, the
  // later ones six, because they leave out the last position.
  const std::vector<Event> expected = {
      TextEvent(kFieldX, kFieldY, 15, "...... "),
      cursorAt(1, 15),
      WaitEvent(),
      KeyEvent('A'),
      cursorAt(1, 0),
      TextEvent(kFieldX, kFieldY, 0, "......"),
      TextEvent(kFieldX, kFieldY, 15, "A....."),
      cursorAt(2, 15),
      WaitEvent(),
      KeyEvent(0),
      cursorAt(2, 0),
      KeyEvent(scan::kLeft),  // the scan code behind the 0, read without a wait
      cursorAt(1, 15),
      WaitEvent(),
      KeyEvent(13),
      cursorAt(1, 0),
      TextEvent(kFieldX, kFieldY, 0, "A....."),
      TextEvent(kFieldX, kFieldY, 15, "A....."),
  };
  EXPECT_EQ(pc.log, expected);
}

// No viewport is set, so position p starts at x = 10 + 8 * (p - 1), which puts position 3 at 26.
TEST(LineEditor, BackspaceAndDeleteRedrawFromTheirPositions) {
  ScriptedMachine pc(kVga);
  pc.host().keys = {
      Key('A'), Key('B'), Key('C'), kBackspaceKey, Extended(scan::kHome), Extended(scan::kDelete), kEnterKey};
  EditLine(pc.graphics(), pc.keyboard(), 10, 20, kLength, "......");
  std::vector<Event> texts;
  for (const Event& e : pc.Of(Event::kText)) texts.push_back(e);
  // One initial text, then an erase and a redraw for each of A, B, C, Backspace, Delete and Enter:
  // 1 + 6 * 2 = 13. Home adds none, so Backspace owns entries 7 and 8 and Delete 9 and 10.
  ASSERT_EQ(texts.size(), 13u);
  // Backspace on position 4 erases from position 3 and redraws from it.
  EXPECT_EQ(texts[7], TextEvent(26, 20, 0, "C..."));
  EXPECT_EQ(texts[8], TextEvent(26, 20, 15, "...."));
  // Delete on position 1.
  EXPECT_EQ(texts[9], TextEvent(10, 20, 0, "AB...."));
  // The redraw ends in a blank because the one Backspace brought into position 7 has now moved to
  // position 6.
  EXPECT_EQ(texts[10], TextEvent(10, 20, 15, "B.... "));
}

struct LengthCase {
  int fieldLength;
  const char* initialText;
  const char* typed;
  const char* result;
};

// The result is as long as the field or six characters, whichever is shorter. Short text is padded
// with blanks, so "ab" in a field of 4 returns "ab  ", and "123456789" in a field of 10 is cut to
// "123456".
TEST(LineEditor, ReturnsAtMostSixCharacters) {
  const LengthCase cases[] = {
      {4, "ab", "", "ab  "},
      {10, "abc", "", "abc   "},
      {10, "", "123456789", "123456"},
      {1, "", "x", "x"},  // below six the hidden last position comes back too
  };
  for (const LengthCase& c : cases) {
    ScriptedMachine pc(kVga);
    pc.host().keys = Typed(c.typed);
    // Enter is what ends the edit, so even the cases with nothing typed need it.
    pc.host().keys.push_back(kEnterKey);
    EXPECT_EQ(EditLine(pc.graphics(), pc.keyboard(), 0, 0, c.fieldLength, c.initialText), c.result)
        << c.fieldLength << " " << c.initialText;
  }
}

}  // namespace
}  // namespace korvalinde::testing
