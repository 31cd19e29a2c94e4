// Whole contacts through the headless replay: the panel, the locator field and
// its warning, the result texts and the paths on the map, checked in the event
// log and in the screens the replay writes at every key read.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/replay_run.h"
#include "support/png_reader.h"
#include "support/text_pixels.h"

namespace korvalinde::testing {
namespace {

using nlohmann::json;

// The screen as it stood at the key read that follows event `eventIndex`.
PngImage ScreenAtNextKeyRead(const ReplayRun& run, std::size_t eventIndex) {
  // The count starts at 1 because the wanted read comes after those already logged: with 8 key
  // events before the index, the picture is 0009.png.
  int keyReads = 1;
  for (std::size_t i = 0; i < eventIndex; ++i) keyReads += run.events[i]["ev"] == "key";
  char name[16];
  std::snprintf(name, sizeof name, "%04d.png", keyReads);
  return ReadPng(run.screens / name);
}

// The search includes `from` itself, so a caller looking for a repeat passes the last hit plus
// one. A missing text records a failure without stopping the test and returns events.size(), which
// is no valid index; check it before using it or an offset from it.
std::size_t IndexOf(const ReplayRun& run, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < run.events.size(); ++i) {
    if (run.events[i]["ev"] == "text" && run.events[i]["s"] == text) return i;
  }
  ADD_FAILURE() << "no text \"" << text << "\" in the log";
  return run.events.size();
}

// Empty when `text` stands at (x, y) in `color` on black, else the first wrong pixel.
std::string CompareText(const PngImage& screen, int x, int y, const std::string& text, unsigned color) {
  // The qualifier is needed: unqualified, the name would find this function and hide the helper of
  // the same name in the enclosing namespace.
  return testing::CompareText([&](int px, int py) { return screen.At(px, py); }, x, y, text, color);
}

// TextAt builds what Strip leaves of a logged text event, so the two compare by position and
// string alone and other fields of the event do not matter. Strip needs an event that has x, y and
// s, since reading an absent key of a const json is undefined.
json TextAt(int x, int y, const std::string& s) { return {{"x", x}, {"y", y}, {"s", s}}; }
json Strip(const json& event) { return {{"x", event["x"]}, {"y", event["y"]}, {"s", event["s"]}}; }

// Pixel positions of one contact for one adapter. The marker and the path's start are separate
// fields because they can differ: on VGA the marker is at row 167 and the line starts at row 168.
struct RoadCase {
  std::string adapter;
  int valueX;
  int ownRows[3];  // locator, longitude, latitude
  int markerX, markerY;
  int resultX;
  int resultRows[3];
  int pathTextX, distanceY, bearingY;
  int fromX, fromY, toX, toY;
};

void PrintTo(const RoadCase& c, std::ostream* out) { *out << c.adapter; }

class RoadOfOneContact : public ::testing::TestWithParam<RoadCase> {};

TEST_P(RoadOfOneContact, FromThePanelToTheQuestion) {
  const RoadCase& c = GetParam();
  // Seven keys enter the locator, then one N answers each of the two closing questions.
  const ReplayRun run = RunReplay({.adapter = c.adapter, .keys = "jo40aa<Enter>NN", .screens = true});
  ASSERT_EQ(run.status, 0) << run.stdoutText << run.stderrText;

  const std::size_t ownLongitude = IndexOf(run, "350.00 W");
  const std::size_t located = IndexOf(run, "JO40AA");
  const std::size_t distance = IndexOf(run, "  288 km");
  const std::size_t question = IndexOf(run, "AVEZ VOUS D AUTRES LOC. ?");
  // Besides the order, this chain catches a missing text before the offsets below use its index:
  // events.size() cannot be less than a later position.
  ASSERT_LT(ownLongitude, located);
  ASSERT_LT(located, distance);
  ASSERT_LT(distance, question);

  // The station's own data is logged as locator, marker circle, longitude, latitude, hence the
  // offsets -2, -1, 0 and +1 from the longitude.
  EXPECT_EQ(Strip(run.events[ownLongitude - 2]), TextAt(c.valueX, c.ownRows[0], "JO52AH"));
  EXPECT_EQ(Strip(run.events[ownLongitude]), TextAt(c.valueX, c.ownRows[1], "350.00 W"));
  EXPECT_EQ(Strip(run.events[ownLongitude + 1]), TextAt(c.valueX, c.ownRows[2], " 52.30 N"));
  const json marker = run.events[ownLongitude - 1];
  EXPECT_EQ(marker["ev"], "circle");
  EXPECT_EQ(marker["x"], c.markerX);
  EXPECT_EQ(marker["y"], c.markerY);

  EXPECT_EQ(Strip(run.events[located]), TextAt(c.resultX, c.resultRows[0], "JO40AA"));
  // Longitudes count westward from 0 to 360. JO40AA starts at 8 E, 50 N, and its centre lies 2.5
  // minutes east and 1.25 north of that: 8.04 E is shown as 360 - 8.04 = 351.96 W, and the
  // latitude as 50.02 N.
  EXPECT_EQ(Strip(run.events[located + 1]), TextAt(c.resultX, c.resultRows[1], "351.96 W"));
  EXPECT_EQ(Strip(run.events[located + 2]), TextAt(c.resultX, c.resultRows[2], " 50.02 N"));

  EXPECT_EQ(Strip(run.events[distance]), TextAt(c.pathTextX, c.distanceY, "  288 km"));
  EXPECT_EQ(Strip(run.events[distance + 1]), TextAt(c.pathTextX, c.bearingY, "209 Grad"));
  const json line = run.events[distance + 2];
  // The whole event is compared here, so colour and style count too, and the direction is fixed:
  // from the own station to the contact.
  EXPECT_EQ(line, (json{{"ev", "line"},
                        {"x1", c.fromX},
                        {"y1", c.fromY},
                        {"x2", c.toX},
                        {"y2", c.toY},
                        {"color", 15},
                        {"style", 0}}));
  const json ring = run.events[distance + 3];
  EXPECT_EQ(ring, (json{{"ev", "circle"}, {"x", c.toX}, {"y", c.toY}, {"r", 1}, {"color", 15}}));
  EXPECT_TRUE(run.Events("tone").empty());

  // The screen while the question waits for its answer.
  const PngImage screen = ScreenAtNextKeyRead(run, question);
  // White is taken from the picture itself. It must not be 0, or text and black background would
  // be the same value and the comparisons below would prove nothing.
  const unsigned white = screen.At(3, 2);  // the map frame's corner
  ASSERT_NE(white, 0u);
  // The index ownLongitude - 1 is left out because it is the circle, which has no string to
  // compare.
  for (const std::size_t i : {ownLongitude - 2, ownLongitude, ownLongitude + 1, located, located + 1,
                              located + 2, distance, distance + 1, question}) {
    const json& text = run.events[i];
    EXPECT_EQ(
        CompareText(screen, text["x"].get<int>(), text["y"].get<int>(), text["s"].get<std::string>(), white),
        "");
  }
  EXPECT_EQ(screen.At(c.fromX, c.fromY), white);
  EXPECT_EQ(screen.At(c.toX, c.toY), white);
}

// Panel columns grow by 720/640 on Hercules with the fraction dropped: 557 gives 626 and 548 gives
// 616. Map columns follow the map factors 7 and 8 instead, so 136 becomes 155, not 153.
INSTANTIATE_TEST_SUITE_P(
    Profiles, RoadOfOneContact,
    ::testing::Values(
        RoadCase{"vga", 557, {56, 70, 84}, 150, 167, 548, {111, 125, 139}, 550, 196, 213, 150, 168, 136, 186},
        RoadCase{"cga", 557, {32, 40, 48}, 150, 93, 548, {64, 72, 80}, 550, 112, 122, 150, 93, 136, 103},
        RoadCase{
            "herc", 626, {55, 69, 83}, 171, 167, 616, {110, 124, 138}, 618, 194, 212, 171, 168, 155, 186}),
    [](const auto& p) { return p.param.adapter; });

// The sounds of one rejected locator: eleven tones falling from 500 to 200 Hz in steps of 30, 25
// ms on and 5 ms off, then a pause of 2 seconds, 2330 ms in total.
std::vector<json> WarningSounds() {
  std::vector<json> sounds;
  for (int i = 0; i <= 10; ++i) {
    sounds.push_back({{"ev", "tone"}, {"hz", 500 - 30 * i}});
    sounds.push_back({{"ev", "pause"}, {"ms", 25}});
    sounds.push_back({{"ev", "notone"}});
    sounds.push_back({{"ev", "pause"}, {"ms", 5}});
  }
  sounds.push_back({{"ev", "pause"}, {"ms", 2000}});
  return sounds;
}

TEST(MapBounds, RejectsOffMapLocatorsUntilOneLiesOnTheMap) {
  // Just outside the four edges, America, and the untouched dots.
  const ReplayRun run = RunReplay(
      {.keys = "in48la<Enter>lo24ma<Enter>jl09xx<Enter>jq03aa<Enter>fn31pr<Enter><Enter>jo40aa<Enter>NN"});
  // No J or N stands between the rejected entries, because the question is only reached once a
  // locator is accepted. The second Enter in a row submits the untouched field and makes the sixth
  // rejection.
  ASSERT_EQ(run.status, 0) << run.stdoutText;

  std::vector<json> sounds;
  // Filtering keeps the log's order, so a stray pause or tone anywhere in the run would also break
  // the comparison.
  for (const json& event : run.events) {
    if (event["ev"] == "tone" || event["ev"] == "notone" || event["ev"] == "pause") sounds.push_back(event);
  }
  std::vector<json> expected;
  for (int attempt = 0; attempt < 6; ++attempt) {
    const std::vector<json> once = WarningSounds();
    expected.insert(expected.end(), once.begin(), once.end());
  }
  EXPECT_EQ(sounds, expected);

  std::vector<json> messages;
  for (const json& event : run.Events("text")) {
    if (event["s"] == "Nicht auf dieser Karte") messages.push_back(Strip(event));
  }
  EXPECT_EQ(messages, std::vector<json>(6, TextAt(408, 302, "Nicht auf dieser Karte")));
  // Only the last locator is shown as the contact.
  EXPECT_EQ(Strip(*run.Text("JO40AA")), TextAt(548, 111, "JO40AA"));
  EXPECT_FALSE(run.Text("IN48LA").has_value());
}

// These are the neighbours of the first four locators rejected above, so together they pin the
// edges: 11.04 W is refused and 10.96 W accepted, 45.04 E refused and 44.96 E accepted, 29.98 N
// refused and 30.02 N accepted, 73.02 N refused and 72.98 N accepted.
TEST(MapBounds, AcceptsLocatorsJustInsideTheEdges) {
  const ReplayRun run =
      RunReplay({.keys = "in48ma<Enter>Jlo24la<Enter>Jjm00aa<Enter>Jjq02xx<Enter>Jjo40<Enter>NN"});
  ASSERT_EQ(run.status, 0) << run.stdoutText;
  EXPECT_TRUE(run.Events("tone").empty());
  // The last entry leaves two dots in the field, and they enter the calculation like letters. A
  // dot's code is 19 below that of A, so the latitude is 50 + (-19 + 0.5) / 24 = 49.23 and the
  // longitude 8 - 18.5 / 12 = 6.46 E, shown as 353.54 W.
  const std::vector<std::vector<std::string>> shown = {
      {"IN48MA", " 10.96 W", " 48.02 N"}, {"LO24LA", "315.04 W", " 54.02 N"},
      {"JM00AA", "359.96 W", " 30.02 N"}, {"JQ02XX", "358.04 W", " 72.98 N"},
      {"JO40..", "353.54 W", " 49.23 N"},
  };
  // Each search starts at the previous hit, which also checks that the contacts appear in the
  // order they were typed.
  std::size_t from = 0;
  for (const auto& texts : shown) {
    from = IndexOf(run, texts[0], from);
    ASSERT_LT(from + 2, run.events.size());
    EXPECT_EQ(Strip(run.events[from]), TextAt(548, 111, texts[0]));
    EXPECT_EQ(Strip(run.events[from + 1]), TextAt(548, 125, texts[1]));
    EXPECT_EQ(Strip(run.events[from + 2]), TextAt(548, 139, texts[2]));
  }
}

TEST(LocatorField, EditingKeysReachTheFieldThroughTheKeyboard) {
  // Backspace removes the x, F1 must leave the text alone, and after Home and Delete the retyped j
  // must land in front of the rest to give JO40AA again.
  const ReplayRun run = RunReplay({.keys = "jo4x<Backspace>0<F1>aa<Home><Delete>j<Enter>NN"});
  ASSERT_EQ(run.status, 0) << run.stdoutText;
  EXPECT_EQ(Strip(*run.Text("JO40AA")), TextAt(548, 111, "JO40AA"));
  EXPECT_TRUE(run.Events("tone").empty());
}

// Map pixels (left of the panel) that differ between two screens.
std::vector<std::pair<int, int>> MapDifferences(const PngImage& a, const PngImage& b) {
  // Both pictures must have the same size, as only the height of `a` bounds the rows.
  std::vector<std::pair<int, int>> changed;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x <= 395; ++x) {
      if (a.At(x, y) != b.At(x, y)) changed.emplace_back(x, y);
    }
  }
  return changed;
}

TEST(Paths, StayOnTheMapUntilItIsDrawnAgain) {
  const ReplayRun run =
      RunReplay({.keys = "jo40aa<Enter>Jko02mm<Enter>Jio91wm<Enter>NJjo40aa<Enter>NN", .screens = true});
  ASSERT_EQ(run.status, 0) << run.stdoutText;

  // The text of the empty field precedes the first locator key, so this picture shows the map
  // before any path.
  const PngImage fresh = ScreenAtNextKeyRead(run, IndexOf(run, "...... "));
  const std::size_t firstQuestion = IndexOf(run, "AVEZ VOUS D AUTRES LOC. ?");
  const std::size_t secondQuestion = IndexOf(run, "AVEZ VOUS D AUTRES LOC. ?", firstQuestion + 1);
  const std::size_t thirdQuestion = IndexOf(run, "AVEZ VOUS D AUTRES LOC. ?", secondQuestion + 1);
  const std::size_t redraw = IndexOf(run, "REDESSINNER 1CARTE ?");
  // Starting at the redraw question skips the empty fields of the first map cycle.
  const std::size_t secondCycleField = IndexOf(run, "...... ", redraw);
  const PngImage one = ScreenAtNextKeyRead(run, firstQuestion);
  const PngImage three = ScreenAtNextKeyRead(run, thirdQuestion);
  const PngImage atRedraw = ScreenAtNextKeyRead(run, redraw);
  const PngImage again = ScreenAtNextKeyRead(run, secondCycleField);
  const unsigned white = fresh.At(3, 2);

  // Each contact only adds white pixels, and what the first added is still there
  // after the third and at the redraw question.
  const auto added = MapDifferences(fresh, one);
  ASSERT_FALSE(added.empty());
  for (const auto& [x, y] : added) {
    EXPECT_EQ(one.At(x, y), white) << x << "," << y;
    EXPECT_EQ(three.At(x, y), white) << x << "," << y;
    EXPECT_EQ(atRedraw.At(x, y), white) << x << "," << y;
  }
  // The second and third paths must contribute more than 40 pixels beyond those of the first.
  EXPECT_GT(MapDifferences(fresh, three).size(), added.size() + 40);
  // The probe points must not be white beforehand, or finding them white after three contacts
  // would say nothing about the paths.
  for (const auto& [x, y] : {std::pair{143, 177}, {188, 167}, {115, 171}}) {
    EXPECT_NE(fresh.At(x, y), white) << x << "," << y << " is white before any path";
  }
  EXPECT_EQ(three.At(143, 177), white);  // inside the JO40AA line
  EXPECT_EQ(three.At(188, 167), white);  // inside the KO02MM line
  EXPECT_EQ(three.At(115, 171), white);  // inside the IO91WM line

  // J at the redraw question: a fresh map with the home marker only.
  EXPECT_TRUE(MapDifferences(fresh, again).empty());
}

// Numbers that fit the six-character fields but no pixel: the marker and the
// path's start take the nearest end of the 16-bit range, far off the screen, and
// the contact runs on as for any station off the map.
TEST(FarOffStation, IsPlacedAtTheEndsOfThePixelRange) {
  struct Case {
    std::string latitude, longitude;
    int x, y;
  };
  // Positive longitude is west and rows count downward, so a huge latitude gives the smallest y
  // and a huge negative longitude the largest x.
  for (const Case& c : {Case{"1e30", "-1e308", 32767, -32768}, Case{"-1e308", "1e30", -32768, 32767}}) {
    // The station file gives latitude before longitude, the reverse of the order on the panel.
    const std::string station = "DL0ABC\r\nTEST\r\nJO52AH\r\n" + c.latitude + "\r\n" + c.longitude + "\r\n\r\n";
    const ReplayRun run = RunReplay({.keys = "jo40aa<Enter>NN", .station = station});
    ASSERT_EQ(run.status, 0) << c.latitude << run.stdoutText << run.stderrText;
    const std::vector<json> circles = run.Events("circle");
    // One circle is the home marker, the other the ring at the contact.
    ASSERT_EQ(circles.size(), 2u) << c.latitude;
    EXPECT_EQ(circles[0]["x"], c.x) << c.latitude;
    EXPECT_EQ(circles[0]["y"], c.y) << c.latitude;
    const std::vector<json> lines = run.Events("line");
    ASSERT_FALSE(lines.empty());
    // The path is the last line drawn. Only its start is clamped; its end stays at the usual pixel
    // of JO40AA.
    EXPECT_EQ(lines.back()["x1"], c.x) << c.latitude;
    EXPECT_EQ(lines.back()["y1"], c.y) << c.latitude;
    EXPECT_EQ(lines.back()["x2"], 136) << c.latitude;
    EXPECT_EQ(lines.back()["y2"], 186) << c.latitude;
  }
}

}  // namespace
}  // namespace korvalinde::testing
