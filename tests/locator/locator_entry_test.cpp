// The locator dialogue on a real emulated PC: the field in its area, the
// upper-casing, the map bounds, the warning and the three result texts.

#include "locator/locator_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "support/scripted_machine.h"

namespace korvalinde::testing {
namespace {

// Runs LocatorEntry on a scripted PC and checks what it drew, sounded and returned. Keystrokes are
// queued in the host before the call; afterwards the tests compare the event log, the emulated
// screen's pixels and the TargetStation with the expected ones. A rejected locator makes the
// dialogue start over, so a script that begins with one must queue an acceptable one behind it for
// the call to return. The area tests repeat on three display profiles, while the map bounds and
// the repeated attempts are checked on kVga alone.
struct Rect {
  int x1, y1, x2, y2;
};

// Rectangles are in absolute screen coordinates, while fieldDy and resultDy are offsets from the
// top of their own area. On kCga the field therefore starts at (545 + 2, 62 + 2) = (547, 64).
struct AreaCase {
  ProfileCase profile;
  Rect entry;
  int fieldDy;  // field at (2, fieldDy) inside the entry area
  Rect message;
  Rect result;
  int resultDy[3];
};

// GoogleTest finds this overload through the namespace of AreaCase, so it must stay beside the
// type; failures then name the profile instead of dumping the struct's bytes.
void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.profile.name; }

// In each row the result area has the entry area's left, top and bottom edges but reaches right to
// the message's edge, so the coordinate texts fit where the field stood.
const AreaCase kAreas[] = {
    {kCga, {545, 62, 610, 90}, 2, {403, 172, 639, 185}, {545, 62, 639, 90}, {2, 10, 18}},
    {kVga, {545, 108, 610, 157}, 3, {403, 301, 639, 323}, {545, 108, 639, 157}, {3, 17, 31}},
    {kHerc, {613, 107, 686, 156}, 3, {453, 299, 718, 321}, {613, 107, 718, 156}, {3, 17, 31}},
};

// An empty text gives the Enter key alone, which submits the field with its dots untouched.
std::deque<KeyStroke> Entered(std::string_view text) {
  std::deque<KeyStroke> keys = Typed(text);
  keys.push_back(kEnterKey);
  return keys;
}

void Append(std::deque<KeyStroke>& keys, std::deque<KeyStroke> more) {
  keys.insert(keys.end(), more.begin(), more.end());
}

// The events a rejection must log, in order: eleven falling tones, then the message shown for two
// seconds and cleared again. MapBounds and the retry test count on the eleven tones per rejection.
std::vector<Event> WarningEvents(const AreaCase& c) {
  std::vector<Event> events;
  // The bound is inclusive: i runs from 0 to 10, so the tones fall from 500 to 200 in steps of 30.
  // Each brings two pauses, 22 in all before the message.
  for (int i = 0; i <= 10; ++i) {
    events.push_back(ToneEvent(500 - 30 * i));
    events.push_back(PauseEvent(25));
    events.push_back(NoToneEvent());
    events.push_back(PauseEvent(5));
  }
  const int messageDx = 5;  // Trunc(1 x unitX) + 4 on every profile
  events.push_back(ClearEvent(c.message.x1, c.message.y1, c.message.x2, c.message.y2));
  events.push_back(TextEvent(c.message.x1 + messageDx, c.message.y1 + 1, 15, "Nicht auf dieser Karte"));
  events.push_back(PauseEvent(2000));
  events.push_back(ClearEvent(c.message.x1, c.message.y1, c.message.x2, c.message.y2));
  return events;
}

class EntryAreas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(EntryAreas, AcceptsALocatorAndShowsItWithItsCoordinates) {
  const AreaCase& c = GetParam();
  ScriptedMachine pc(c.profile);
  pc.host().keys = Entered("jo40aa");
  const TargetStation target = LocatorEntry(pc.machine(), pc.profile);

  EXPECT_EQ(target.locatorText, "JO40AA");
  EXPECT_EQ(std::string(target.locator.begin(), target.locator.end()), "JO40AA");
  EXPECT_NEAR(target.position.longitude, 8.0 + 0.5 / 12, 1e-12);
  EXPECT_NEAR(target.position.latitude, 50.0 + 0.5 / 24, 1e-12);

  const int fieldX = c.entry.x1 + 2, fieldY = c.entry.y1 + c.fieldDy;
  // Stops the test before log[0] and log[1] are read from a log that is too short.
  ASSERT_GE(pc.log.size(), 3u);
  EXPECT_EQ(pc.log[0], ClearEvent(c.entry.x1, c.entry.y1, c.entry.x2, c.entry.y2));
  EXPECT_EQ(pc.log[1], TextEvent(fieldX, fieldY, 15, "...... "));
  // The text offset is 3 in the result area but 2 in the entry field, so the accepted locator does
  // not land exactly where it was typed.
  const int textX = c.result.x1 + 3;
  // The longitude is shown as degrees west from 0 to 360: 8.04 east becomes 360 - 8.04 = 351.96 W,
  // although target.position holds the eastern value.
  const std::vector<Event> tail = {
      ClearEvent(c.result.x1, c.result.y1, c.result.x2, c.result.y2),
      TextEvent(textX, c.result.y1 + c.resultDy[0], 15, "JO40AA"),
      TextEvent(textX, c.result.y1 + c.resultDy[1], 15, "351.96 W"),
      TextEvent(textX, c.result.y1 + c.resultDy[2], 15, " 50.02 N"),
  };
  // Without this check, stepping back from the end by the tail's size could leave the log.
  ASSERT_GE(pc.log.size(), tail.size());
  EXPECT_EQ(std::vector<Event>(pc.log.end() - static_cast<long>(tail.size()), pc.log.end()), tail);
  EXPECT_TRUE(pc.Of(Event::kTone).empty());

  const int white = pc.graphics().GetMaxColor();
  // Starts at 1 because tail[0] is the clearing of the area and has no text to compare. The events
  // carry the requested colour 15, whereas the pixels are compared in the profile's highest
  // colour.
  for (std::size_t i = 1; i < tail.size(); ++i) {
    EXPECT_EQ(CompareText(pc.graphics(), tail[i].x1, tail[i].y1, tail[i].text, white), "");
  }
  // Left for the path display: white, and the result area as viewport.
  EXPECT_EQ(pc.graphics().GetColor(), 15);
  pc.log.clear();
  pc.graphics().OutTextXY(0, 0, "Q");
  // Text drawn at (0, 0) is logged at the corner of the result area, which shows that the viewport
  // was left set there.
  EXPECT_EQ(pc.log, std::vector<Event>{TextEvent(c.result.x1, c.result.y1, 15, "Q")});
}

// The rejected text stays in the field through the tones and the message; then
// the field starts again with six dots and the cursor on position 1.
TEST_P(EntryAreas, RejectsAnOffMapLocatorWithTonesAndMessage) {
  const AreaCase& c = GetParam();
  ScriptedMachine pc(c.profile);
  pc.host().keys = Entered("in48la");
  // The second locator lets the dialogue end after the first one is refused.
  Append(pc.host().keys, Entered("JO40AA"));
  const int white = pc.graphics().GetMaxColor();
  const int fieldX = c.entry.x1 + 2, fieldY = c.entry.y1 + c.fieldDy;
  const int messageX = c.message.x1 + 5, messageY = c.message.y1 + 1;
  int sleeps = 0;
  // Called on each pause, so the screen is examined while the warning is running and not just
  // after it. The field must still show the lower-case text as typed.
  pc.host().onSleep = [&](const Video& video, int pauseMs) {
    ++sleeps;
    EXPECT_EQ(CompareText(video, fieldX, fieldY, "in48la ", white), "") << "during pause " << sleeps;
    if (pauseMs == 2000) {
      EXPECT_EQ(CompareText(video, messageX, messageY, "Nicht auf dieser Karte", white), "");
    }
  };

  const TargetStation target = LocatorEntry(pc.machine(), pc.profile);
  EXPECT_EQ(target.locatorText, "JO40AA");
  // Eleven tones with two pauses each, plus the one that holds the message: 11 x 2 + 1 = 23.
  EXPECT_EQ(sleeps, 23);

  // From the first tone to the wait for the first key of the fresh field.
  std::size_t first = 0;
  while (first < pc.log.size() && pc.log[first].kind != Event::kTone) ++first;
  std::vector<Event> expected = WarningEvents(c);
  expected.push_back(ClearEvent(c.entry.x1, c.entry.y1, c.entry.x2, c.entry.y2));
  expected.push_back(TextEvent(fieldX, fieldY, 15, "...... "));
  // The cursor is a line ten pixels below the top of the field and eight wide, under the first
  // dot.
  expected.push_back(LineEvent(fieldX, fieldY + 10, fieldX + 8, fieldY + 10, 15));
  expected.push_back(WaitEvent());
  // If no tone was logged, first equals the log's size and this fails, before the range below
  // could run past the end.
  ASSERT_GE(pc.log.size(), first + expected.size());
  const auto from = pc.log.begin() + static_cast<long>(first);
  EXPECT_EQ(std::vector<Event>(from, from + static_cast<long>(expected.size())), expected);
  // Compared in colour 0, the letters match only if their pixels are black again.
  EXPECT_EQ(CompareText(pc.graphics(), messageX, messageY, "Nicht auf dieser Karte", 0), "")
      << "the message is cleared";
}

INSTANTIATE_TEST_SUITE_P(Profiles, EntryAreas, ::testing::ValuesIn(kAreas),
                         [](const auto& p) { return std::string(p.param.profile.name); });

// For a rejected case shown holds null pointers, so it may be read only in the accepted branch.
struct BoundCase {
  const char* typed;
  bool accepted;
  const char* shown[3];  // locator, longitude, latitude texts when accepted
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class MapBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(MapBounds, AcceptsOnlyPositionsStrictlyInsideTheMap) {
  const BoundCase& c = GetParam();
  ScriptedMachine pc(kVga);
  pc.host().keys = Entered(c.typed);
  // Queued for accepted cases too, where it must stay unread: six letters and Enter make the seven
  // keys left over.
  Append(pc.host().keys, Entered("JO40AA"));
  const TargetStation target = LocatorEntry(pc.machine(), pc.profile);

  const auto texts = pc.Of(Event::kText);
  const auto messages = std::count_if(texts.begin(), texts.end(),
                                      [](const Event& e) { return e.text == "Nicht auf dieser Karte"; });
  if (c.accepted) {
    EXPECT_TRUE(pc.Of(Event::kTone).empty());
    EXPECT_EQ(messages, 0);
    ASSERT_GE(texts.size(), 3u);
    // The results are the last three texts drawn, so they are counted from the end, past whatever
    // the field itself drew.
    EXPECT_EQ(texts[texts.size() - 3].text, c.shown[0]);
    EXPECT_EQ(texts[texts.size() - 2].text, c.shown[1]);
    EXPECT_EQ(texts[texts.size() - 1].text, c.shown[2]);
    EXPECT_EQ(target.locatorText, c.shown[0]);
    EXPECT_EQ(pc.host().keys.size(), 7u) << "the second locator was not needed";
  } else {
    EXPECT_EQ(pc.Of(Event::kTone).size(), 11u);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(target.locatorText, "JO40AA");
    EXPECT_TRUE(pc.host().keys.empty());
  }
}

// The cases lie in pairs half a subsquare either side of a bound. IN48MA is -20 + 8 + 12.5/12 =
// -10.96, inside 11 W; IN48LA is one subsquare (1/12 degree) further west and fails. In JO4AAA the
// fourth character counts as 65 - 48 = 17, giving 67.02 N, but a lower-case a counts 49 and lands
// far beyond 73 N.
INSTANTIATE_TEST_SUITE_P(
    Locators, MapBounds,
    ::testing::Values(BoundCase{"JO40AA", true, {"JO40AA", "351.96 W", " 50.02 N"}},
                      BoundCase{"IO91VL", true, {"IO91VL", "  0.21 W", " 51.48 N"}},
                      BoundCase{"IN48MA", true, {"IN48MA", " 10.96 W", " 48.02 N"}},  // just east of 11 W
                      BoundCase{"IN48LA", false, {}},                                 // just west of it
                      BoundCase{"LO24LA", true, {"LO24LA", "315.04 W", " 54.02 N"}},  // just west of 45 E
                      BoundCase{"LO24MA", false, {}},
                      BoundCase{"JM00AA", true, {"JM00AA", "359.96 W", " 30.02 N"}},  // just north of 30 N
                      BoundCase{"JL09XX", false, {}},
                      BoundCase{"JQ02XX", true, {"JQ02XX", "358.04 W", " 72.98 N"}},  // just south of 73 N
                      BoundCase{"JQ03AA", false, {}}, BoundCase{"FN31PR", false, {}},
                      BoundCase{"", false, {}},  // the untouched dots
                      // Only positions 1, 2, 5 and 6 are upper-cased: a letter typed among
                      // the square digits counts by its own code.
                      BoundCase{"jo40", true, {"JO40..", "353.54 W", " 49.23 N"}},
                      BoundCase{"JO4AAA", true, {"JO4AAA", "351.96 W", " 67.02 N"}},
                      BoundCase{"jo4aaa", false, {}}, BoundCase{"joa0aa", false, {}}),
    [](const auto& p) {
      std::string name = *p.param.typed ? p.param.typed : "dots";
      // GoogleTest requires unique test names; the index guarantees that whatever text was typed.
      return name + "_" + std::to_string(p.index);
    });

TEST(LocatorEntry, TriesAgainUntilALocatorLiesOnTheMap) {
  ScriptedMachine pc(kVga);
  pc.host().keys = Entered("");
  Append(pc.host().keys, Entered("FN31PR"));
  Append(pc.host().keys, Entered("jo40"));
  const TargetStation target = LocatorEntry(pc.machine(), pc.profile);
  EXPECT_EQ(target.locatorText, "JO40..");
  // The dots left in positions 5 and 6 count by their code 46: 8 + (46 - 64.5) / 12 = 6.458
  // degrees east, still on the map.
  EXPECT_NEAR(target.position.longitude, 8.0 + (46 - 64.5) / 12, 1e-9);
  // Two rejections, the dots and FN31PR, at eleven tones each.
  EXPECT_EQ(pc.Of(Event::kTone).size(), 22u);
  // Three fresh fields, each in a cleared entry area.
  int fields = 0;
  for (const Event& e : pc.Of(Event::kText)) fields += e.text == "...... ";
  EXPECT_EQ(fields, 3);
}

}  // namespace
}  // namespace korvalinde::testing
