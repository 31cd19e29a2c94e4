/*
 * Draws through Graphics on an emulated adapter and reads the result back from the screen memory,
 * the palette, the emulated text screen and the recorded events. A Device joins the parts one
 * adapter needs; a test opens a mode on it first, then draws and compares. Small pictures are
 * written out as text, while clipping, fills and text output are also held against slower or
 * unclipped drawings of the same thing, partly on random input. The later tests cover modes,
 * failed openings and the way back to text mode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pc/console.h"
#include "pc/event_sink.h"
#include "pc/font8x8.h"
#include "pc/graphics.h"
#include "pc/program_exit.h"
#include "pc/text_reference.h"
#include "pc/video.h"
#include "support/quiet_host.h"
#include "support/recording_sink.h"

namespace korvalinde {
namespace {

// The emulated PC's video side with one graphics adapter.
struct Device {
  // Members are built in the order they are declared below: events needs eventLines, console needs
  // host, video and events, and graphics needs video, console and events, so it has to stay last.
  explicit Device(int adapter) : graphics(adapter, video, console, events) {}

  // Opens `mode` of the installed adapter and forgets the events of opening.
  Device& Open(int mode) {
    // InitGraph writes its outcome into this variable, the adapter's number on success or a
    // negative code on failure, so it is filled afresh for each opening and compared afterwards.
    int driver = adapter();
    graphics.InitGraph(driver, mode, "");
    EXPECT_EQ(driver, adapter());
    eventLines.clear();
    return *this;
  }
  // Asks the device itself, which works before graphics are open; without an adapter the answer is
  // grNotDetected.
  int adapter() {
    int driver = 0, mode = 0;
    graphics.DetectGraph(driver, mode);
    return driver;
  }

  testing::QuietHost host;
  Video video;
  std::vector<std::string> eventLines;
  testing::RecordingSink events{eventLines};
  Console console{host, video, events};
  Graphics graphics;
};

// Screen pixels from (x1, y1) to (x2, y2) as text: '.' for 0, a hex digit otherwise.
std::string Picture(const Graphics& graphics, int x1, int y1, int x2, int y2) {
  std::string picture;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      // GetPixel counts from the screen's corner whatever the viewport is, and its -1 for a place
      // off the screen shows as '?'. Above 15 just the low four bits are shown, so colour 44
      // appears as C.
      const int value = graphics.GetPixel(x, y);
      picture += value == 0 ? '.' : value < 0 ? '?' : "0123456789ABCDEF"[value & 15];
    }
    picture += '\n';
  }
  return picture;
}

// Counts over the whole screen, which lets a test prove that nothing was drawn outside the area it
// looked at.
int CountNonZero(const Video& video) {
  int count = 0;
  for (std::uint8_t p : video.pixels()) count += p != 0;
  return count;
}

// ---- Lines ---------------------------------------------------------------------

TEST(Lines, AreBresenhamWithBothEndsAndTheSamePixelsEitherWay) {
  struct Case {
    int x1, y1, x2, y2;
    const char* picture;  // of the screen from (0, 0) to (5, 5)
  };
  // From (0, 0) to (5, 2) the row is 2x/5 rounded to the nearest: 0, 0.4, 0.8, 1.2, 1.6 and 2 give
  // the rows 0, 0, 1, 1, 2 and 2, hence two pixels on each row.
  const Case kCases[] = {
      {1, 2, 4, 2, "......\n......\n.FFFF.\n......\n......\n......\n"},
      {3, 0, 3, 4, "...F..\n...F..\n...F..\n...F..\n...F..\n......\n"},
      {0, 0, 5, 2, "FF....\n..FF..\n....FF\n......\n......\n......\n"},
      {0, 0, 2, 5, "F.....\nF.....\n.F....\n.F....\n..F...\n..F...\n"},
      {5, 0, 0, 5, ".....F\n....F.\n...F..\n..F...\n.F....\nF.....\n"},
      {2, 3, 2, 3, "......\n......\n......\n..F...\n......\n......\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    Device device(VGA);
    device.Open(VGAMed);
    device.graphics.Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Picture(device.graphics, 0, 0, 5, 5), c.picture);
    device.graphics.ClearViewPort();
    // The screen was cleared before, so the line drawn from its other end has to light all the
    // pixels by itself.
    device.graphics.Line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(Picture(device.graphics, 0, 0, 5, 5), c.picture);
  }
}

TEST(Lines, LineToDrawsFromThePositionAndMovesItWhileLineLeavesIt) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.MoveTo(10, 10);
  g.LineTo(13, 10);
  EXPECT_EQ(g.GetX(), 13);
  EXPECT_EQ(g.GetY(), 10);
  g.LineTo(13, 12);
  // Line neither uses nor moves the current position, which stays where the last LineTo ended. Its
  // two pixels on row 0 lie outside the picture compared below.
  g.Line(0, 0, 1, 0);
  EXPECT_EQ(g.GetX(), 13);
  EXPECT_EQ(g.GetY(), 12);
  EXPECT_EQ(Picture(device.graphics, 9, 9, 14, 13),
            "......\n"
            ".FFFF.\n"
            "....F.\n"
            "....F.\n"
            "......\n");
}

TEST(Lines, StylesRepeatTheirPatternFromTheFirstEnd) {
  struct Case {
    int style;
    unsigned pattern;
    const char* forward;   // Line(0, y, 19, y)
    const char* backward;  // Line(19, y, 0, y)
  };
  // The 16-bit pattern begins with its highest bit at the first end: 0xF001 lights pixels 0 to 3,
  // leaves 4 to 14 dark, lights 15 and starts again at 16. Drawn from x = 19 the count runs the
  // other way and the picture is mirrored. The named styles get the pattern 0 and draw all the
  // same.
  const Case kCases[] = {
      {SOLID_LINE, 0, "FFFFFFFFFFFFFFFFFFFF\n", "FFFFFFFFFFFFFFFFFFFF\n"},
      {DOTTED_LINE, 0, "FF..FF..FF..FF..FF..\n", "..FF..FF..FF..FF..FF\n"},
      {USERBIT_LINE, 0xF001, "FFFF...........FFFFF\n", "FFFFF...........FFFF\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style);
    Device device(VGA);
    Graphics& g = device.Open(VGAMed).graphics;
    g.SetLineStyle(c.style, c.pattern, NORM_WIDTH);
    g.Line(0, 0, 19, 0);
    g.Line(19, 1, 0, 1);
    EXPECT_EQ(Picture(g, 0, 0, 19, 0), c.forward);
    EXPECT_EQ(Picture(g, 0, 1, 19, 1), c.backward);
  }
}

TEST(Lines, DottedPatternRunsAlongSteepLines) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetLineStyle(DOTTED_LINE, 0, NORM_WIDTH);
  // On a vertical line the pattern moves on once per row, as it does once per column on a flat
  // one.
  g.Line(2, 0, 2, 9);
  EXPECT_EQ(Picture(g, 2, 0, 2, 9), "F\nF\n.\n.\nF\nF\n.\n.\nF\nF\n");
}

TEST(Lines, AnUnknownStyleOrWidthChangesNothing) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetLineStyle(DOTTED_LINE, 0, NORM_WIDTH);
  // Reading the result also resets it to grOk, so the errors seen below come from the calls right
  // before them.
  g.GraphResult();
  g.SetLineStyle(7, 0, NORM_WIDTH);
  EXPECT_EQ(g.GraphResult(), grError);
  // The style alone would be valid, but the unknown width refuses the call as a whole: the line
  // style stays dotted.
  g.SetLineStyle(SOLID_LINE, 0, 2);
  EXPECT_EQ(g.GraphResult(), grError);
  EXPECT_EQ(g.GetLineStyle(), DOTTED_LINE);
  g.SetLineStyle(SOLID_LINE, 0, THICK_WIDTH);
  EXPECT_EQ(g.GetLineStyle(), SOLID_LINE);
}

// ---- Circles -------------------------------------------------------------------

TEST(Circles, RadiusOneIsTheRingOfEightAroundAnUntouchedCentre) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetColor(4);
  // A line with equal ends sets a single pixel. Its colour 4 in the centre shows whether the
  // circle leaves that place alone.
  g.Line(50, 50, 50, 50);
  g.SetColor(15);
  g.SetLineStyle(DOTTED_LINE, 0, NORM_WIDTH);  // circles stay solid
  g.Circle(50, 50, 1);
  EXPECT_EQ(Picture(g, 48, 48, 52, 52),
            ".....\n"
            ".FFF.\n"
            ".F4F.\n"
            ".FFF.\n"
            ".....\n");
}

TEST(Circles, LargerRadiiAreRoundAndSymmetric) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.Circle(10, 10, 2);
  EXPECT_EQ(Picture(g, 8, 8, 12, 12),
            ".FFF.\n"
            "F...F\n"
            "F...F\n"
            "F...F\n"
            ".FFF.\n");
  g.ClearViewPort();
  // A circle of radius r spans 2r + 1 pixels, so radius 5 around (20, 20) reaches from 15 to 25,
  // the exact bounds of the picture.
  g.Circle(20, 20, 5);
  EXPECT_EQ(Picture(g, 15, 15, 25, 25),
            "...FFFFF...\n"
            "..F.....F..\n"
            ".F.......F.\n"
            "F.........F\n"
            "F.........F\n"
            "F.........F\n"
            "F.........F\n"
            "F.........F\n"
            ".F.......F.\n"
            "..F.....F..\n"
            "...FFFFF...\n");
}

TEST(Circles, HugeRadiiDrawOnlyTheArcThatCrossesTheScreen) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.Circle(320, 175, INT_MAX);  // far around the whole screen
  EXPECT_EQ(CountNonZero(device.video), 0);
  // Centre far to the left: the rightmost edge of the circle is column 400, and
  // over the screen's 350 rows it is straight.
  g.Circle(-(INT_MAX - 400), 100, INT_MAX);
  // The column is -(INT_MAX - 400) + INT_MAX = 400. Even row 349, which is 249 rows from the
  // centre, bends the edge by only about 249 * 249 / (2 * INT_MAX) = 0.000014 pixels, so each row
  // has its pixel in the same column.
  for (int y = 0; y < 350; ++y) {
    ASSERT_EQ(g.GetPixel(400, y), 15) << y;
    ASSERT_EQ(g.GetPixel(399, y), 0) << y;
  }
  EXPECT_EQ(CountNonZero(device.video), 350);
  // INT_MIN + INT_MAX is -1, so this circle ends one pixel short of the screen. The next one has a
  // negative radius, which draws nothing.
  g.Circle(INT_MIN, INT_MIN, INT_MAX);
  g.Circle(10, 10, -3);
  EXPECT_EQ(CountNonZero(device.video), 350);
}

TEST(Circles, AClippedCircleShowsThePixelsOfTheWholeCircle) {
  // Circles around centres inside and outside a small clipping viewport, against the
  // same circles drawn whole on the big screen.
  std::mt19937 random(7031);
  // The ranges keep each circle whole on the 1024x768 screen, where the reference must not be cut:
  // 312 - 300 = 12 and 712 + 300 = 1012 across, 300 - 300 = 0 and 467 + 300 = 767 down.
  std::uniform_int_distribution<int> centreX(312, 712), centreY(300, 467), radius(0, 300);
  const PixelRect view = {450, 350, 549, 429};
  Device whole(IBM8514), clipped(IBM8514);
  whole.Open(IBM8514Hi);
  clipped.Open(IBM8514Hi);
  for (int round = 0; round < 150; ++round) {
    const int cx = centreX(random), cy = centreY(random), r = radius(random);
    SCOPED_TRACE(::testing::Message() << "centre " << cx << "," << cy << " radius " << r);
    whole.graphics.ClearViewPort();
    whole.graphics.Circle(cx, cy, r);
    // ClearViewPort blanks the viewport alone, so the viewport is widened to the full screen
    // before clearing and narrowed again for the circle.
    clipped.graphics.SetViewPort(0, 0, 1023, 767, true);
    clipped.graphics.ClearViewPort();
    clipped.graphics.SetViewPort(view.x1, view.y1, view.x2, view.y2, true);
    // Drawing coordinates count from the viewport's corner, so the centre is moved by it to hit
    // the same screen pixels as in the whole picture.
    clipped.graphics.Circle(cx - view.x1, cy - view.y1, r);
    // The drawing colour after opening is the mode's highest, 255, whose low four bits show as F.
    // Counting the F characters therefore counts the circle's pixels.
    const std::string inside = Picture(clipped.graphics, view.x1, view.y1, view.x2, view.y2);
    EXPECT_EQ(inside, Picture(whole.graphics, view.x1, view.y1, view.x2, view.y2));
    // Nothing outside the viewport.
    EXPECT_EQ(CountNonZero(clipped.video), static_cast<int>(std::count(inside.begin(), inside.end(), 'F')));
  }
}

// ---- Fills ---------------------------------------------------------------------

// A box outline from (x1, y1) to (x2, y2) in the current colour.
void Box(Graphics& g, int x1, int y1, int x2, int y2) {
  g.Line(x1, y1, x2, y1);
  g.Line(x2, y1, x2, y2);
  g.Line(x2, y2, x1, y2);
  g.Line(x1, y2, x1, y1);
}

// The close-dot look: one dot in four on every other row, staggered.
bool IsCloseDot(int x, int y) {
  // Rows 0 and 4 have dots at columns 0, 4, 8 and so on, rows 2 and 6 at 2, 6, 10; odd rows have
  // none.
  if (y % 4 == 0) return x % 4 == 0;
  if (y % 4 == 2) return x % 4 == 2;
  return false;
}

TEST(Fills, SolidAndEmptyFillExactlyTheEnclosedRegion) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetColor(15);
  Box(g, 2, 2, 7, 6);
  g.SetColor(4);
  g.Line(4, 4, 5, 4);  // something inside, not of the border colour
  g.SetFillStyle(SOLID_FILL, 2);
  // The border colour alone stops a fill, so the line in colour 4 is painted over like the
  // background.
  g.FloodFill(3, 3, 15);
  EXPECT_EQ(Picture(g, 0, 0, 9, 8),
            "..........\n"
            "..........\n"
            "..FFFFFF..\n"
            "..F2222F..\n"
            "..F2222F..\n"
            "..F2222F..\n"
            "..FFFFFF..\n"
            "..........\n"
            "..........\n");
  // An empty fill paints 0 whatever its colour argument says. It finds the same region again,
  // since the 2 left there by the first fill is not the border colour either.
  g.SetFillStyle(EMPTY_FILL, 9);
  g.FloodFill(5, 5, 15);
  EXPECT_EQ(Picture(g, 1, 1, 8, 7),
            "........\n"
            ".FFFFFF.\n"
            ".F....F.\n"
            ".F....F.\n"
            ".F....F.\n"
            ".FFFFFF.\n"
            "........\n");
}

TEST(Fills, CloseDotsAreAnchoredToTheScreenNotToTheSeed) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  Box(g, 7, 7, 24, 20);
  Box(g, 107, 203, 124, 216);  // same size, other offset
  g.SetFillStyle(CLOSE_DOT_FILL, 9);
  g.FloodFill(8, 8, 15);
  // This seed sits at 3, 3 modulo 4, the first one at 0, 0. Dots counted from the seed instead of
  // from the screen's corner would come out shifted in the second box.
  g.FloodFill(123, 215, 15);
  // The inside of each box is 16 pixels wide and 12 high, one pixel in from the walls drawn above.
  for (const auto& [left, top] : {std::pair{8, 8}, std::pair{108, 204}}) {
    for (int y = top; y < top + 12; ++y) {
      for (int x = left; x < left + 16; ++x) ASSERT_EQ(g.GetPixel(x, y), IsCloseDot(x, y) ? 9 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(Picture(g, 8, 8, 15, 11), "9...9...\n........\n..9...9.\n........\n");
}

// A room reached through a corridor one pixel wide, on a two-colour mode where the
// dots, the fill colour 9 and the border colour 15 all come out as 1.
void DrawRoomsAndCorridor(Graphics& g) {
  g.SetColor(15);
  Box(g, 0, 0, 20, 6);    // first room: inside x 1-19, y 1-5
  Box(g, 0, 12, 20, 18);  // second room: inside x 1-19, y 13-17
  // Drawing in colour 0 erases: the line takes the pixel (4, 6) out of the first room's lower wall
  // and (4, 12) out of the second room's upper wall.
  g.SetColor(0);
  g.Line(4, 6, 4, 12);  // open both rooms at column 4 ...
  g.SetColor(15);
  g.Line(3, 6, 3, 12);  // ... into a corridor between two walls
  g.Line(5, 6, 5, 12);
}

TEST(Fills, ReachTheWholeRegionEvenWhereTheirOwnDotsHaveTheBorderColour) {
  Device device(CGA);
  Graphics& g = device.Open(CGAHi).graphics;
  DrawRoomsAndCorridor(g);
  g.SetFillStyle(CLOSE_DOT_FILL, 9);
  g.FloodFill(10, 3, 15);
  // Row 8 of the corridor gets a dot at column 4 that would cut it off.
  EXPECT_EQ(g.GetPixel(4, 8), 1);
  // The fill started in the first room, so these dots prove that it came through the corridor. A
  // fill that looked at the pixels it had just painted would take its own dot for a wall and stop
  // there.
  for (int y = 13; y <= 17; ++y) {
    for (int x = 1; x <= 19; ++x) ASSERT_EQ(g.GetPixel(x, y), IsCloseDot(x, y) ? 1 : 0) << x << "," << y;
  }
  // The outside stays untouched.
  EXPECT_EQ(g.GetPixel(30, 30), 0);
  EXPECT_EQ(g.GetPixel(8, 9), 0);
}

TEST(Fills, FillingTheSameRegionTwiceGivesTheSamePicture) {
  for (const auto& [adapter, mode] : {std::pair{CGA, int{CGAHi}}, std::pair{VGA, int{VGAMed}}}) {
    Device device(adapter);
    Graphics& g = device.Open(mode).graphics;
    DrawRoomsAndCorridor(g);
    g.SetFillStyle(CLOSE_DOT_FILL, 9);
    g.FloodFill(10, 3, 15);
    // A copy is needed, as pixels() gives a reference to the live screen.
    const std::vector<std::uint8_t> once = device.video.pixels();
    // Both seeds used here lie on odd rows, which carry no dots, so neither starts on a pixel of
    // the border colour. The second fill repeats the first seed and the third starts in the other
    // room.
    g.FloodFill(10, 3, 15);
    g.FloodFill(11, 15, 15);
    EXPECT_EQ(device.video.pixels(), once) << "adapter " << adapter;
  }
}

// A second fill at the same seed with the same style is only skipped while
// nothing else has touched the screen: here the box is opened in between, by a
// line or straight in the video memory, and the second fill runs out of it.
TEST(Fills, AFillAfterOtherChangesFindsItsRegionAnew) {
  // Both ways break the box's right wall at column 20. The line erases rows 12 to 14, and the
  // index 13 * 640 + 20 in the memory is the single pixel (20, 13).
  const std::vector<std::pair<const char*, std::function<void(Device&)>>> openings = {
      {"a line", [](Device& d) {
         d.graphics.SetColor(0);
         d.graphics.Line(20, 12, 20, 14);
       }},
      {"the video memory", [](Device& d) { d.video.pixels()[13 * 640 + 20] = 0; }},
  };
  for (const auto& [name, openTheBox] : openings) {
    Device device(VGA);
    Graphics& g = device.Open(VGAMed).graphics;
    Box(g, 10, 10, 20, 20);
    g.SetFillStyle(SOLID_FILL, 2);
    g.FloodFill(15, 15, 15);
    // This pixel is outside the box: it must be untouched after the first fill and painted after
    // the second, which runs out through the gap.
    ASSERT_EQ(g.GetPixel(30, 30), 0);
    openTheBox(device);
    g.FloodFill(15, 15, 15);
    EXPECT_EQ(g.GetPixel(30, 30), 2) << name;
  }
}

// A plain 4-connected fill of the screen pixels in `pixels` (width 640): the region
// around (seedX, seedY) inside `clip` of pixels other than `border`, found on the
// picture before the fill, then painted from the 8x8 tile anchored at the screen's
// corner (true: the fill value, false: 0).
void PlainFill(std::vector<std::uint8_t>& pixels, PixelRect clip, int seedX, int seedY, std::uint8_t border,
               const std::vector<std::vector<bool>>& tile, std::uint8_t value) {
  auto inside = [&](int x, int y) { return x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2; };
  std::vector<bool> inRegion(pixels.size());
  std::vector<std::pair<int, int>> queue;
  auto reach = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y * 640 + x);
    // The bounds test has to come first: for a point outside the clip rectangle the index may
    // point nowhere, and the short circuit keeps it from being used.
    if (!inside(x, y) || inRegion[i] || pixels[i] == border) return;
    // Marked when it enters the queue, not when it is taken out, so a pixel reached from several
    // neighbours is queued once.
    inRegion[i] = true;
    queue.emplace_back(x, y);
  };
  reach(seedX, seedY);
  // The queue grows while it is worked through, so the loop goes by index and asks for the size
  // anew each time. It is never shortened and ends up holding the whole region.
  for (std::size_t next = 0; next < queue.size(); ++next) {
    // Copied out on purpose: reach may append to the queue and move its storage, which would leave
    // a reference to the entry dangling.
    const auto [x, y] = queue[next];
    reach(x - 1, y);
    reach(x + 1, y);
    reach(x, y - 1);
    reach(x, y + 1);
  }
  // Painting starts only when the region is complete, so painted pixels cannot act as borders.
  // Coordinates are taken modulo 8 from the screen's corner, not from the seed or the clip
  // rectangle.
  for (const auto& [x, y] : queue) pixels[static_cast<std::size_t>(y * 640 + x)] = tile[y % 8][x % 8] ? value : 0;
}

// Every fill pattern on random pictures in random clipping viewports, on a
// sixteen-colour and a two-colour mode (where the dots can be the border colour),
// with runs of fills one after the other: each fill must paint the pixels of a
// plain fill, the pattern as the device paints it over a whole empty screen.
TEST(Fills, EveryPatternPaintsThePixelsOfAPlainFourConnectedFill) {
  // The fixed seed repeats the same pictures and fills on each run of one build, so a failure can
  // be reproduced.
  std::mt19937 random(1990);
  auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (const auto& [adapter, mode] : {std::pair{VGA, int{VGAMed}}, std::pair{CGA, int{CGAHi}}}) {
    Device device(adapter);
    Graphics& g = device.Open(mode).graphics;
    const int maxColor = g.GetMaxColor();
    // Relies on the pattern constants following one another without a gap from EMPTY_FILL to
    // USER_FILL.
    for (int pattern = EMPTY_FILL; pattern <= USER_FILL; ++pattern) {
      // The rounds of the previous pattern leave a small viewport behind, so the full screen is
      // set again before it is cleared.
      g.SetViewPort(0, 0, 639, g.GetMaxY(), true);
      g.ClearViewPort();
      g.SetFillStyle(pattern, maxColor);
      // The cleared screen holds no pixel of the border colour, so the fill covers it all. The
      // tile is then read from the corner, where the pattern is anchored.
      g.FloodFill(0, 0, maxColor);
      std::vector<std::vector<bool>> tile(8, std::vector<bool>(8));
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) tile[y][x] = g.GetPixel(x, y) != 0;
      }
      for (int round = 0; round < 30; ++round) {
        // The largest rectangle ends at column 600 + 38 = 638 and row 160 + 38 = 198, which fits
        // the 640 columns and also the 200 rows of the smaller mode.
        const int left = number(0, 600), top = number(0, 160);
        const PixelRect clip = {left, top, left + number(0, 38), top + number(0, 38)};
        // A reference to the live screen: the random picture is written straight into the video
        // memory, past the drawing calls.
        std::vector<std::uint8_t>& screen = device.video.pixels();
        for (int y = clip.y1; y <= clip.y2; ++y) {
          for (int x = clip.x1; x <= clip.x2; ++x) {
            // One pixel in three is set to the highest colour outright and the others are random,
            // so walls are frequent on the sixteen-colour mode too.
            screen[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>(number(0, 2) == 0 ? maxColor : number(0, maxColor));
          }
        }
        g.SetViewPort(clip.x1, clip.y1, clip.x2, clip.y2, true);
        // Copied once per round, not once per fill: both pictures then go through the same run of
        // fills, and each fill works on what the earlier ones left.
        std::vector<std::uint8_t> plain = screen;
        for (int k = number(1, 4); k > 0; --k) {
          // Three times in four the border is the highest colour, which the pictures are rich in;
          // otherwise it is a random one.
          const int border = number(0, 3) == 0 ? number(0, maxColor) : maxColor;
          const int colour = number(0, maxColor);
          // The viewport is at most 39 pixels wide and high, so places from -2 to 40 include seeds
          // outside it, where both fills must paint nothing.
          const int x = number(-2, 40), y = number(-2, 40);
          SCOPED_TRACE(::testing::Message() << "pattern " << pattern << " round " << round << " fill at " << x
                                            << "," << y << " border " << border << " colour " << colour);
          g.SetFillStyle(pattern, colour);
          g.FloodFill(x, y, border);
          // The plain fill works in screen coordinates, so the viewport's corner is added to the
          // seed here, while FloodFill adds it by itself.
          PlainFill(plain, clip, clip.x1 + x, clip.y1 + y, static_cast<std::uint8_t>(border),
                    tile, static_cast<std::uint8_t>(colour));
          // std::as_const picks the read-only access, so the comparison asks for no writable view
          // of the screen between two fills.
          ASSERT_TRUE(std::as_const(device.video).pixels() == plain) << "adapter " << adapter;
        }
      }
    }
  }
}

TEST(Fills, BorderColourIsReducedLikeTheDrawingColour) {
  Device device(CGA);
  Graphics& g = device.Open(CGAHi).graphics;
  g.SetColor(15);
  Box(g, 10, 10, 20, 20);
  g.SetFillStyle(SOLID_FILL, 15);
  g.FloodFill(15, 15, 15);
  EXPECT_EQ(g.GetPixel(15, 15), 1);
  EXPECT_EQ(g.GetPixel(9, 9), 0);
  // The box from 10 to 20 is 11 pixels wide and high, and both its walls and its inside have the
  // value 1 here.
  EXPECT_EQ(CountNonZero(device.video), 11 * 11);
  // On the four-colour mode 15 is 3 and 9 is 1: a box drawn in 9 does not stop a
  // fill that looks for 15, which runs over it and covers the whole screen.
  Device ega64(EGA64);
  Graphics& g4 = ega64.Open(EGA64Hi).graphics;
  g4.SetColor(9);
  Box(g4, 10, 10, 20, 20);
  g4.SetFillStyle(SOLID_FILL, 2);
  g4.FloodFill(15, 15, 15);
  EXPECT_EQ(g4.GetPixel(0, 0), 2);
  EXPECT_EQ(g4.GetPixel(10, 10), 2);
  EXPECT_EQ(CountNonZero(ega64.video), 640 * 350);
}

TEST(Fills, SeedOnTheBorderOrOutsideFillsNothing) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  Box(g, 10, 10, 20, 20);
  const std::vector<std::uint8_t> before = device.video.pixels();
  g.SetFillStyle(SOLID_FILL, 2);
  // The first seed lies on the left wall itself, the next ones left of the screen, on the first
  // column past its right edge, and at the ends of the int range.
  g.FloodFill(10, 15, 15);
  g.FloodFill(-1, 15, 15);
  g.FloodFill(640, 0, 15);
  g.FloodFill(INT_MAX, INT_MIN, 15);
  EXPECT_EQ(device.video.pixels(), before);
  g.SetViewPort(100, 100, 200, 200, true);
  g.FloodFill(-50, -50, 15);  // on the screen, but outside the clipping viewport
  EXPECT_EQ(device.video.pixels(), before);
}

TEST(Fills, StopAtTheViewportWithClippingOnAndAtTheScreenWithItOff) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetFillStyle(SOLID_FILL, 2);
  g.SetViewPort(100, 100, 199, 149, true);
  g.FloodFill(5, 5, 15);
  // The rectangle includes both corners: columns 100 to 199 and rows 100 to 149 make 100 by 50
  // pixels.
  EXPECT_EQ(CountNonZero(device.video), 100 * 50);
  EXPECT_EQ(g.GetPixel(100, 100), 2);
  EXPECT_EQ(g.GetPixel(199, 149), 2);
  EXPECT_EQ(g.GetPixel(99, 100), 0);
  EXPECT_EQ(g.GetPixel(200, 149), 0);
  // With clipping off the viewport still sets the origin, so the seed (-100, -100) below is the
  // screen's corner (0, 0). The border colour 2 is the rectangle just filled, which therefore
  // stays as it is.
  g.SetViewPort(100, 100, 199, 149, false);
  g.SetFillStyle(SOLID_FILL, 4);
  g.FloodFill(-100, -100, 2);  // the screen outside the filled rectangle
  EXPECT_EQ(g.GetPixel(0, 0), 4);
  EXPECT_EQ(g.GetPixel(639, 349), 4);
  EXPECT_EQ(g.GetPixel(150, 120), 2);
}

TEST(Fills, OtherPatternsPaintTheirBitsAndUnknownOnesAreRefused) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetFillStyle(LTSLASH_FILL, 3);
  g.FloodFill(0, 0, 15);
  EXPECT_EQ(Picture(g, 0, 0, 7, 3), ".......3\n......3.\n.....3..\n....3...\n");
  g.SetFillStyle(13, 5);
  EXPECT_EQ(g.GraphResult(), grError);
  g.SetFillStyle(-1, 5);
  // The refused calls came with colour 5, yet pattern and colour both keep the values of the last
  // valid call.
  EXPECT_EQ(g.GetFillPattern(), LTSLASH_FILL);
  EXPECT_EQ(g.GetFillColor(), 3);
}

// ---- Text ----------------------------------------------------------------------

TEST(Text, PaintsOnlyTheGlyphPixelsEightApart) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  // A background other than 0 tells unlit glyph pixels that are left alone from ones that are
  // painted black.
  g.SetFillStyle(SOLID_FILL, 4);
  g.FloodFill(0, 0, 15);
  g.SetColor(14);
  g.OutTextXY(20, 30, "Ag");
  for (int i = 0; i < 2; ++i) {
    const Glyph8x8& glyph = GlyphFor(static_cast<std::uint8_t>("Ag"[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const bool set = (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
        ASSERT_EQ(g.GetPixel(20 + 8 * i + column, 30 + row), set ? 14 : 4) << i << " " << row << "," << column;
      }
    }
  }
  EXPECT_EQ(g.TextWidth("Ag"), 16);
  EXPECT_EQ(g.TextWidth(""), 0);
  EXPECT_EQ(g.TextHeight("A"), 8);
}

TEST(Text, TheSameTextInColourZeroErasesIt) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetColor(2);
  g.Line(0, 12, 100, 12);  // a line through the text that is not part of it
  const std::vector<std::uint8_t> before = device.video.pixels();
  g.SetColor(15);
  g.OutTextXY(10, 10, "JO40AA 288 km");
  // The line alone has 101 pixels, from column 0 to 100, so the text must have added more than 50
  // of its own before its erasure means anything.
  EXPECT_GT(CountNonZero(device.video), 101 + 50);
  g.SetColor(0);
  g.OutTextXY(10, 10, "JO40AA 288 km");
  // Gone, except where a glyph pixel lay on the line.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == 0) {
      ASSERT_EQ(device.video.pixels()[i], 0) << i;
    }
  }
}

TEST(Text, IsClippedPixelByPixel) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetViewPort(100, 100, 103, 103, true);
  g.OutTextXY(-2, -2, "H");
  // 'H' rows 2-5 of columns 2-5 fall inside the 4x4 viewport.
  std::string expected;
  const Glyph8x8& h = GlyphFor('H');
  for (int row = 2; row < 6; ++row) {
    for (int column = 2; column < 6; ++column) expected += (h[static_cast<std::size_t>(row)] & (0x80 >> column)) ? 'F' : '.';
    expected += '\n';
  }
  EXPECT_EQ(Picture(g, 100, 100, 103, 103), expected);
  // The count goes over the whole screen, so a glyph pixel that escaped the viewport would make it
  // too high.
  EXPECT_EQ(CountNonZero(device.video), static_cast<int>(std::count(expected.begin(), expected.end(), 'F')));
}

// Every mode of every adapter, over a hatched picture: text cut by the screen's
// edges and by a viewport's, and with clipping off running past the viewport, in
// colours beyond the mode's range and one that reduces to 0. Each text must change
// exactly the glyph pixels a plain plot puts inside the clip rectangle, to the
// reduced colour.
TEST(Text, ShowsOnEveryModeExactlyThePixelsOfAPlainPlot) {
  const std::pair<int, int> kModes[] = {
      {CGA, 0}, {CGA, 1}, {CGA, 2}, {CGA, 3}, {CGA, CGAHi},
      {MCGA, 0}, {MCGA, 3}, {MCGA, MCGAMed}, {MCGA, MCGAHi},
      {EGA, EGALo}, {EGA, EGAHi}, {EGA64, EGA64Lo}, {EGA64, EGA64Hi}, {EGAMono, EGAMonoHi},
      {IBM8514, IBM8514Lo}, {IBM8514, IBM8514Hi}, {HercMono, HercMonoHi},
      {ATT400, 0}, {ATT400, ATT400Med}, {ATT400, ATT400Hi},
      {VGA, VGALo}, {VGA, VGAMed}, {VGA, VGAHi}, {PC3270, PC3270Hi},
  };
  // Six characters of 8 pixels make 48 columns. At x = maxX - 11 only 12 of them fit, so the
  // second glyph is cut in the middle.
  const std::string kText = "Hg\xDB\xB1|W";
  for (const auto& [adapter, mode] : kModes) {
    SCOPED_TRACE(::testing::Message() << "adapter " << adapter << " mode " << mode);
    Device device(adapter);
    Graphics& g = device.Open(mode).graphics;
    const int maxX = g.GetMaxX(), maxY = g.GetMaxY();
    g.SetFillStyle(HATCH_FILL, g.GetMaxColor());
    // The screen is still all 0 after opening and the border colour 255 reduces to the mode's
    // highest, so the hatching covers the full screen.
    g.FloodFill(0, 0, 255);
    struct Case {
      PixelRect viewport;
      bool clip;
      int x, y, color;
    };
    // The small viewport is 62 pixels wide and 40 high, which the positions at its bottom right
    // count back from. Colour 16 is the one that reduces to 0 on modes of up to sixteen colours,
    // while 0x1FF reduces to the highest colour on each of them.
    const Case kCases[] = {
        {{0, 0, maxX, maxY}, true, maxX - 11, maxY - 4, 15},  // off the right and bottom edges
        {{0, 0, maxX, maxY}, true, -5, -3, 0x1FF},            // off the left and top
        {{33, 21, 94, 60}, true, -3, -2, 9},                  // cut by the viewport's top left
        {{33, 21, 94, 60}, true, 62 - 13, 40 - 4, 16},        // and its bottom right
        {{33, 21, 94, 60}, false, -20, 35, 255},              // past it, clipping off
        {{maxX - 20, maxY - 9, maxX, maxY}, false, 3, 4, 7},  // cut only by the screen
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << "at " << c.x << "," << c.y << " colour " << c.color);
      g.SetViewPort(c.viewport.x1, c.viewport.y1, c.viewport.x2, c.viewport.y2, c.clip);
      g.SetColor(c.color);
      // Without clipping the screen itself is the limit, since the viewport then only moves the
      // origin.
      const PixelRect reach = c.clip ? c.viewport : PixelRect{0, 0, maxX, maxY};
      // Taken from the current screen, not from a blank one: each text is drawn over the hatching
      // and the texts before it, and pixels outside its glyphs have to keep their values.
      std::vector<std::uint8_t> expected = device.video.pixels();
      const auto value = static_cast<std::uint8_t>(c.color & g.GetMaxColor());
      testing::PlotTextPixels(c.viewport.x1 + c.x, c.viewport.y1 + c.y, kText, [&](std::int64_t x, std::int64_t y) {
        if (x >= reach.x1 && x <= reach.x2 && y >= reach.y1 && y <= reach.y2) {
          expected[static_cast<std::size_t>(y * (maxX + 1) + x)] = value;
        }
      });
      g.OutTextXY(c.x, c.y, kText);
      const std::vector<std::uint8_t>& actual = device.video.pixels();
      // The index of the first differing pixel, or the size of the screen if there is none.
      // Dividing by the width maxX + 1 gives its row, and the remainder its column.
      const auto differs = std::mismatch(actual.begin(), actual.end(), expected.begin()).first - actual.begin();
      ASSERT_EQ(differs, static_cast<std::ptrdiff_t>(actual.size()))
          << "first difference at " << differs % (maxX + 1) << "," << differs / (maxX + 1);
    }
  }
}

// ---- Viewports and coordinates ---------------------------------------------------

TEST(Viewports, CoordinatesCountFromTheOriginAndClippingKeepsDrawingInside) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.MoveTo(7, 7);
  // Setting a viewport also moves the position back to its origin, so the (7, 7) from before is
  // gone.
  g.SetViewPort(100, 50, 199, 99, true);
  EXPECT_EQ(g.GetX(), 0);
  EXPECT_EQ(g.GetY(), 0);
  g.Line(-10, 10, 300, 10);
  EXPECT_EQ(g.GetPixel(100, 60), 15);
  EXPECT_EQ(g.GetPixel(199, 60), 15);
  // Of the columns -10 to 300 only the 100 inside the viewport are drawn.
  EXPECT_EQ(CountNonZero(device.video), 100);
  g.SetViewPort(100, 50, 199, 99, false);
  g.Line(-10, 20, 300, 20);
  EXPECT_EQ(g.GetPixel(90, 70), 15);
  EXPECT_EQ(g.GetPixel(400, 70), 15);
  // Without clipping the second line runs from screen column 90 to 400, which makes 311 pixels, on
  // a row of its own.
  EXPECT_EQ(CountNonZero(device.video), 100 + 311);
}

TEST(Viewports, ClearViewPortBlanksOnlyTheViewportAndHomesThePosition) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetFillStyle(SOLID_FILL, 5);
  g.FloodFill(0, 0, 15);
  // Clipping is off, yet clearing has to stop at the viewport's edges.
  g.SetViewPort(10, 20, 29, 39, false);
  g.MoveTo(3, 3);
  g.ClearViewPort();
  EXPECT_EQ(g.GetX(), 0);
  EXPECT_EQ(g.GetY(), 0);
  EXPECT_EQ(device.eventLines.back(), "clear 10 20 29 39");
  // The viewport from (10, 20) to (29, 39) is 20 by 20 pixels, and the rest of the screen keeps
  // the fill.
  EXPECT_EQ(CountNonZero(device.video), 640 * 350 - 20 * 20);
  EXPECT_EQ(g.GetPixel(10, 20), 0);
  EXPECT_EQ(g.GetPixel(29, 39), 0);
  EXPECT_EQ(g.GetPixel(9, 20), 5);
  EXPECT_EQ(g.GetPixel(30, 39), 5);
}

TEST(Viewports, ARectangleOffTheScreenOrTurnedAroundChangesNothing) {
  // 640 and 350 are the first column and row off this screen, which ends at 639 and 349. Two
  // rectangles have their corners in the wrong order, and the last one lies off the screen
  // entirely.
  const PixelRect kBad[] = {
      {-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 350},
      {20, 0, 10, 10}, {0, 20, 10, 10}, {700, 400, 800, 500},
  };
  for (const PixelRect& r : kBad) {
    SCOPED_TRACE(::testing::Message() << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2);
    Device device(VGA);
    Graphics& g = device.Open(VGAMed).graphics;
    g.SetViewPort(50, 60, 70, 80, true);
    g.MoveTo(5, 5);
    g.SetViewPort(r.x1, r.y1, r.x2, r.y2, false);
    EXPECT_EQ(g.GraphResult(), grError);
    EXPECT_EQ(g.GetX(), 5);
    // Two single pixels show that the old viewport is still in force: (0, 0) lands on (50, 60),
    // and (-1, 0) is cut off although the refused call asked for no clipping.
    g.Line(0, 0, 0, 0);
    g.Line(-1, 0, -1, 0);  // still clipped
    EXPECT_EQ(CountNonZero(device.video), 1);
    EXPECT_EQ(g.GetPixel(50, 60), 15);
  }
}

TEST(Coordinates, NothingIsDrawnOutsideTheFramebufferWhateverTheNumbers) {
  const int kValues[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, 349, 639, 1000000, INT_MAX - 1, INT_MAX};
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetViewPort(600, 300, 639, 349, false);  // an origin that pushes sums past INT_MAX
  for (int a : kValues) {
    for (int b : kValues) {
      g.Line(a, b, b, a);
      g.Line(a, a, b, b);
      // This line is INT_MAX - INT_MIN wide, a distance that does not fit in an int, and the
      // origin is added to both ends on top of that.
      g.Line(INT_MIN, a, INT_MAX, b);
      g.Circle(a, b, 3);
      g.OutTextXY(a, b, "XY");
      g.FloodFill(a, b, 15);
    }
  }
  EXPECT_EQ(device.video.pixels().size(), 640u * 350u);
  // A place off the screen reads as -1, which no pixel value can be, rather than as 0.
  EXPECT_EQ(g.GetPixel(-1, 0), -1);
  EXPECT_EQ(g.GetPixel(640, 0), -1);
  EXPECT_EQ(g.GetPixel(0, INT_MAX), -1);
}

TEST(Coordinates, AnEnormousLineShowsExactlyItsPixelsOnTheScreen) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  // The line is the diagonal x = y, which leaves the screen below row 349, so it shows one pixel
  // on each of the 350 rows.
  EXPECT_EQ(CountNonZero(device.video), 350);
  for (int k = 0; k < 350; ++k) ASSERT_EQ(g.GetPixel(k, k), 15) << k;
  // Events report the far ends as the nearest int.
  EXPECT_EQ(device.eventLines.back(),
            "line " + std::to_string(INT_MIN) + " " + std::to_string(INT_MIN) + " " + std::to_string(INT_MAX) + " " +
                std::to_string(INT_MAX) + " 15 0");
}

TEST(Coordinates, AClippedLineShowsThePixelsOfTheWholeLine) {
  std::mt19937 random(20240611);
  // Screen positions reach well beyond the 640x350 screen, so many lines begin or end outside both
  // the viewport and the screen.
  std::uniform_int_distribution<int> coordinate(-400, 1000);
  for (int round = 0; round < 300; ++round) {
    const int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
    SCOPED_TRACE(::testing::Message() << x1 << "," << y1 << " to " << x2 << "," << y2);
    Device whole(VGA), clipped(VGA);
    whole.Open(VGAMed);
    clipped.Open(VGAMed);
    // The dots make the test stricter: a clipped line has to continue its pattern from its true
    // first end, not from the point where it enters the viewport.
    whole.graphics.SetLineStyle(DOTTED_LINE, 0, NORM_WIDTH);
    clipped.graphics.SetLineStyle(DOTTED_LINE, 0, NORM_WIDTH);
    // Both devices get the same origin and differ in clipping alone, so the same calls aim at the
    // same pixels.
    whole.graphics.SetViewPort(200, 100, 439, 249, false);
    clipped.graphics.SetViewPort(200, 100, 439, 249, true);
    whole.graphics.Line(x1 - 200, y1 - 100, x2 - 200, y2 - 100);
    clipped.graphics.Line(x1 - 200, y1 - 100, x2 - 200, y2 - 100);
    // The whole line's pixels inside the viewport, nothing outside.
    std::vector<std::uint8_t> expected = whole.video.pixels();
    // Blanks what lies outside rows 100 to 249 and columns 200 to 439, which leaves of the
    // unclipped picture exactly the part the viewport shows.
    for (int y = 0; y < 350; ++y) {
      const auto row = expected.begin() + y * 640;
      if (y < 100 || y > 249) {
        std::fill(row, row + 640, 0);
      } else {
        std::fill(row, row + 200, 0);
        std::fill(row + 440, row + 640, 0);
      }
    }
    const auto [differs, _] = std::mismatch(expected.begin(), expected.end(), clipped.video.pixels().begin());
    const auto at = differs - expected.begin();
    ASSERT_TRUE(differs == expected.end()) << "first difference at " << at % 640 << "," << at / 640;
  }
}

// ---- Colours -------------------------------------------------------------------

TEST(Colours, AreReducedToTheModesRangeButReportedAsSet) {
  struct Case {
    int adapter, mode, color, pixel;
  };
  // The pixel is the colour masked with the mode's highest one: 9 & 1 = 1, 2 & 1 = 0, 9 & 3 = 1,
  // 17 & 15 = 1 and 300 & 255 = 44.
  const Case kCases[] = {
      {CGA, CGAHi, 15, 1},      {CGA, CGAHi, 9, 1},      {CGA, CGAHi, 2, 0},     {HercMono, HercMonoHi, 15, 1},
      {EGA64, EGA64Hi, 15, 3},  {EGA64, EGA64Hi, 9, 1},  {EGA64, EGA64Hi, 2, 2}, {CGA, 0, 15, 3},
      {VGA, VGAMed, 15, 15},    {VGA, VGAMed, 17, 1},    {IBM8514, IBM8514Hi, 300, 44},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "adapter " << c.adapter << " mode " << c.mode << " colour " << c.color);
    Device device(c.adapter);
    Graphics& g = device.Open(c.mode).graphics;
    g.SetColor(c.color);
    g.Line(3, 4, 3, 4);
    EXPECT_EQ(g.GetPixel(3, 4), c.pixel);
    EXPECT_EQ(g.GetColor(), c.color);
    EXPECT_EQ(device.eventLines.back(), "line 3 4 3 4 " + std::to_string(c.color) + " 0");
    g.SetFillStyle(SOLID_FILL, c.color);
    // Apart from the one pixel drawn above the screen is 0, which is not the border colour, so the
    // fill reaches (100, 100) in each of these modes.
    g.FloodFill(100, 100, g.GetMaxColor());
    EXPECT_EQ(g.GetPixel(100, 100), c.pixel);
  }
}

TEST(Colours, PalettesShowEachModesColours) {
  struct Case {
    int adapter, mode;
    std::vector<std::uint32_t> palette;
  };
  const std::vector<std::uint32_t> standard(std::begin(kStandardPalette), std::end(kStandardPalette));
  const Case kCases[] = {
      {CGA, CGAHi, {0x000000, 0xFFFFFF}},
      {EGAMono, EGAMonoHi, {0x000000, 0xFFFFFF}},
      {CGA, 1, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
      {EGA64, EGA64Hi, {0x000000, 0x5555FF, 0x00AA00, 0xFFFFFF}},
      {EGA, EGAHi, standard},
      {VGA, VGAHi, standard},
  };
  for (const Case& c : kCases) {
    Device device(c.adapter);
    device.Open(c.mode);
    EXPECT_EQ(device.video.palette(), c.palette) << "adapter " << c.adapter;
  }
  Device wide(IBM8514);
  wide.Open(IBM8514Hi);
  // The adapter has 256 colours, and just the first sixteen are compared with the standard
  // palette.
  ASSERT_EQ(wide.video.palette().size(), 256u);
  EXPECT_TRUE(std::equal(standard.begin(), standard.end(), wide.video.palette().begin()));
}

TEST(Colours, BackgroundColourRecoloursPixelValueZeroOnSixteenColourModes) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.SetBkColor(1);
  EXPECT_EQ(g.GetBkColor(), 1);
  // The pixel in the corner keeps the value 0 throughout; it is the palette's colour for that
  // value that turns blue and back.
  EXPECT_EQ(device.video.Render().rgb[0], 0x0000AAu);
  g.SetBkColor(0);
  EXPECT_EQ(device.video.Render().rgb[0], 0x000000u);
  Device mono(CGA);
  // On a two-colour mode the call leaves the background black.
  mono.Open(CGAHi).graphics.SetBkColor(1);
  EXPECT_EQ(mono.video.Render().rgb[0], 0x000000u);
}

// ---- Adapters, modes, opening and closing -------------------------------------------

TEST(Modes, AutodetectionOpensEachAdaptersHighestMode) {
  struct Case {
    int adapter, mode, width, height, maxColor, biosMode;
  };
  // A biosMode of -1 stands for a mode without a fixed number here, for which the test only asks
  // for a number from 0x40 up.
  const Case kCases[] = {
      {CGA, CGAHi, 640, 200, 1, 0x06},          {MCGA, MCGAHi, 640, 480, 1, 0x11},
      {EGA, EGAHi, 640, 350, 15, 0x10},         {EGA64, EGA64Hi, 640, 350, 3, 0x10},
      {EGAMono, EGAMonoHi, 640, 350, 1, 0x0F},  {IBM8514, IBM8514Hi, 1024, 768, 255, -1},
      {HercMono, HercMonoHi, 720, 348, 1, -1},  {ATT400, ATT400Hi, 640, 400, 1, -1},
      {VGA, VGAHi, 640, 480, 15, 0x12},         {PC3270, PC3270Hi, 720, 350, 1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "adapter " << c.adapter);
    Device device(c.adapter);
    // Values that are no valid answer show that DetectGraph writes both variables, and the mode is
    // spoiled again before InitGraph.
    int driver = -99, mode = -99;
    device.graphics.DetectGraph(driver, mode);
    EXPECT_EQ(driver, c.adapter);
    EXPECT_EQ(mode, c.mode);
    EXPECT_FALSE(device.graphics.IsOpen());
    driver = DETECT;
    mode = -99;
    device.graphics.InitGraph(driver, mode, "");
    EXPECT_EQ(driver, c.adapter);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(device.graphics.GraphResult(), grOk);
    EXPECT_EQ(device.graphics.GetMaxX(), c.width - 1);
    EXPECT_EQ(device.graphics.GetMaxY(), c.height - 1);
    EXPECT_EQ(device.graphics.GetMaxColor(), c.maxColor);
    EXPECT_EQ(device.graphics.GetColor(), c.maxColor);
    EXPECT_EQ(device.video.widthPx(), c.width);
    EXPECT_EQ(device.video.heightPx(), c.height);
    if (c.biosMode >= 0) {
      EXPECT_EQ(device.video.mode(), c.biosMode);
    } else {
      EXPECT_GE(device.video.mode(), 0x40);
    }
    // The mode's event has to come before the one that reports the opening, whose 0 means success.
    const std::vector<std::string> expected = {
        "graphmode " + std::to_string(c.adapter) + " " + std::to_string(c.mode) + " " + std::to_string(c.width) +
            " " + std::to_string(c.height),
        "initgraph 0"};
    EXPECT_EQ(device.eventLines, expected);
  }
}

TEST(Modes, TheModesOfTheDisplayProfilesHaveTheirSizes) {
  struct Case {
    int adapter, mode, width, height, maxColor;
  };
  const Case kCases[] = {
      {CGA, CGAHi, 640, 200, 1},     {MCGA, MCGAMed, 640, 200, 1},     {ATT400, ATT400Med, 640, 200, 1},
      {EGA, EGAHi, 640, 350, 15},    {EGA64, EGA64Hi, 640, 350, 3},    {VGA, VGAMed, 640, 350, 15},
      {EGAMono, EGAMonoHi, 640, 350, 1}, {VGA, VGALo, 640, 200, 15},   {MCGA, 2, 320, 200, 3},
      {IBM8514, IBM8514Lo, 640, 480, 255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "adapter " << c.adapter << " mode " << c.mode);
    Device device(c.adapter);
    int driver = DETECT, mode = 0;
    device.graphics.InitGraph(driver, mode, "");
    // Drops the events of opening, so the list compared below shows that a change of mode sends
    // its own event and no second initgraph.
    device.eventLines.clear();
    device.graphics.SetGraphMode(c.mode);
    EXPECT_EQ(device.graphics.GraphResult(), grOk);
    EXPECT_EQ(device.graphics.GetGraphMode(), c.mode);
    EXPECT_EQ(device.graphics.GetMaxX(), c.width - 1);
    EXPECT_EQ(device.graphics.GetMaxY(), c.height - 1);
    EXPECT_EQ(device.graphics.GetMaxColor(), c.maxColor);
    EXPECT_EQ(device.eventLines, std::vector<std::string>{"graphmode " + std::to_string(c.adapter) + " " +
                                                          std::to_string(c.mode) + " " + std::to_string(c.width) +
                                                          " " + std::to_string(c.height)});
  }
}

TEST(Modes, SettingAModeClearsTheScreenAndRestoresTheDefaults) {
  Device device(VGA);
  Graphics& g = device.Open(VGAHi).graphics;
  // Each setting is moved away from its default first, so that one forgotten in the reset is
  // caught by the checks below.
  g.SetViewPort(10, 10, 20, 20, false);
  g.SetColor(3);
  g.SetBkColor(4);
  g.SetLineStyle(DOTTED_LINE, 0, NORM_WIDTH);
  g.SetFillStyle(CLOSE_DOT_FILL, 9);
  g.MoveTo(5, 5);
  g.Line(0, 0, 30, 0);
  g.SetGraphMode(VGAMed);
  EXPECT_EQ(CountNonZero(device.video), 0);
  EXPECT_EQ(g.GetColor(), 15);
  EXPECT_EQ(g.GetBkColor(), 0);
  EXPECT_EQ(device.video.palette()[0], 0x000000u);
  EXPECT_EQ(g.GetLineStyle(), SOLID_LINE);
  EXPECT_EQ(g.GetFillPattern(), SOLID_FILL);
  EXPECT_EQ(g.GetFillColor(), 15);
  EXPECT_EQ(g.GetX(), 0);
  EXPECT_EQ(g.GetY(), 0);
  g.Line(-5, 0, 3, 0);  // full-screen viewport with clipping on
  EXPECT_EQ(Picture(g, 0, 0, 4, 0), "FFFF.\n");
}

TEST(Modes, AModeTheAdapterLacksChangesNothing) {
  Device device(EGAMono);
  Graphics& g = device.Open(EGAMonoHi).graphics;
  g.SetColor(1);
  g.Line(0, 0, 9, 0);
  // The colour 0 is not this mode's default, which is 1, so a refused mode that reset the settings
  // would show in GetColor.
  g.SetColor(0);
  for (int mode : {0, 1, 2, 4, -1}) {
    g.SetGraphMode(mode);
    EXPECT_EQ(g.GraphResult(), grInvalidMode) << mode;
  }
  EXPECT_EQ(g.GetGraphMode(), EGAMonoHi);
  EXPECT_EQ(g.GetMaxY(), 349);
  EXPECT_EQ(g.GetColor(), 0);
  EXPECT_EQ(CountNonZero(device.video), 10);
  // The line's own event is the only one: refused modes send none.
  EXPECT_TRUE(device.eventLines.size() == 1 && device.eventLines[0].starts_with("line"));
}

TEST(Modes, ANamedDriverOpensOnlyOnItsOwnAdapter) {
  Device device(VGA);
  int driver = VGA, mode = VGALo;
  device.graphics.InitGraph(driver, mode, "");
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(device.graphics.GetMaxY(), 199);
  driver = VGA;
  // VGA has no mode 7. Graphics are still open from the call above, and the failed opening must
  // close them.
  mode = 7;
  device.graphics.InitGraph(driver, mode, "");
  EXPECT_EQ(driver, grInvalidMode);
  EXPECT_FALSE(device.graphics.IsOpen());
  // The adapter in the machine is a VGA, and the driver variable carries the error code back in
  // place of the number asked for.
  driver = EGA;
  mode = EGAHi;
  device.graphics.InitGraph(driver, mode, "");
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_EQ(device.graphics.GraphResult(), grNotDetected);
  EXPECT_FALSE(device.graphics.IsOpen());
}

TEST(Opening, WithoutAnAdapterTheNextDrawingOperationEndsTheProgram) {
  // Operations that only read, such as GetColor and TextWidth, end the program as well. GetMaxX
  // and GetMaxY do not; without graphics they return 0.
  const std::vector<std::pair<const char*, std::function<void(Graphics&)>>> kOperations = {
      {"SetViewPort", [](Graphics& g) { g.SetViewPort(0, 0, 10, 10, false); }},
      {"ClearViewPort", [](Graphics& g) { g.ClearViewPort(); }},
      {"SetGraphMode", [](Graphics& g) { g.SetGraphMode(0); }},
      {"SetColor", [](Graphics& g) { g.SetColor(15); }},
      {"SetBkColor", [](Graphics& g) { g.SetBkColor(0); }},
      {"SetLineStyle", [](Graphics& g) { g.SetLineStyle(0, 0, 1); }},
      {"SetFillStyle", [](Graphics& g) { g.SetFillStyle(1, 2); }},
      {"MoveTo", [](Graphics& g) { g.MoveTo(1, 1); }},
      {"Line", [](Graphics& g) { g.Line(0, 0, 5, 5); }},
      {"LineTo", [](Graphics& g) { g.LineTo(5, 5); }},
      {"Circle", [](Graphics& g) { g.Circle(5, 5, 1); }},
      {"FloodFill", [](Graphics& g) { g.FloodFill(4, 3, 15); }},
      {"OutTextXY", [](Graphics& g) { g.OutTextXY(3, 2, "IQ"); }},
      {"TextWidth", [](Graphics& g) { g.TextWidth("A"); }},
      {"GetColor", [](Graphics& g) { g.GetColor(); }},
      {"GetMaxColor", [](Graphics& g) { g.GetMaxColor(); }},
  };
  const std::string message = "BGI Error: Graphics not initialized (use InitGraph)";
  for (const auto& [name, operation] : kOperations) {
    SCOPED_TRACE(name);
    // DETECT in place of an adapter number makes a machine without a graphics adapter.
    Device device(DETECT);
    int driver = DETECT, mode = 0;
    device.graphics.InitGraph(driver, mode, "");
    EXPECT_EQ(driver, grNotDetected);
    EXPECT_EQ(device.eventLines, std::vector<std::string>{"initgraph -2"});
    // These may run without graphics.
    EXPECT_EQ(device.graphics.GetMaxX(), 0);
    EXPECT_EQ(device.graphics.GetMaxY(), 0);
    device.graphics.DetectGraph(driver, mode);
    EXPECT_EQ(driver, grNotDetected);
    device.graphics.CloseGraph();
    // The code of the failed opening survives CloseGraph and is handed out once; the second
    // reading finds grOk.
    EXPECT_EQ(device.graphics.GraphResult(), grNotDetected);
    EXPECT_EQ(device.graphics.GraphResult(), grOk);
    EXPECT_EQ(device.host.stdoutBytes, "");

    // Keeps the value -1 if the operation returns without ending the program, so the check below
    // fails in that case.
    int status = -1;
    try {
      operation(device.graphics);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 1);
    // The message goes out twice, to the host's standard output with a DOS line end and to the
    // emulated text screen, and so the console has to work without graphics.
    EXPECT_EQ(device.host.stdoutBytes, message + "\r\n");
    const std::vector<std::string> rows = device.video.TextRowsUtf8();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(message); }))
        << "the message is not on the text screen";
  }
}

TEST(Opening, CloseGraphReturnsToTheTextModeOfTheFirstOpening) {
  Device device(VGA);
  device.video.SetTextMode(1, 43);
  int driver = DETECT, mode = 0;
  device.graphics.InitGraph(driver, mode, "");
  device.video.SetTextMode(7, 25);  // behind the device's back: not the mode to go back to
  driver = DETECT;
  device.graphics.InitGraph(driver, mode, "");
  EXPECT_TRUE(device.graphics.IsOpen());
  device.eventLines.clear();
  device.graphics.CloseGraph();
  EXPECT_FALSE(device.graphics.IsOpen());
  EXPECT_TRUE(device.video.InTextMode());
  EXPECT_EQ(device.video.mode(), 1);
  EXPECT_EQ(device.video.rows(), 43);
  // Graphics are reported as closed before the text mode comes back.
  EXPECT_EQ(device.eventLines, (std::vector<std::string>{"closegraph", "textmode 1 43"}));
  device.graphics.CloseGraph();
  // Closing twice does no harm: the count is still 2, so the second call sent nothing.
  EXPECT_EQ(device.eventLines.size(), 2u);

  // The next opening from text remembers that text mode afresh.
  device.video.SetTextMode(3, 50);
  driver = DETECT;
  device.graphics.InitGraph(driver, mode, "");
  device.graphics.CloseGraph();
  EXPECT_EQ(device.video.mode(), 3);
  EXPECT_EQ(device.video.rows(), 50);
}

TEST(Opening, AFailedOpeningWhileOpenClosesGraphics) {
  Device device(VGA);
  device.video.SetTextMode(3, 25);
  device.Open(VGAMed);
  int driver = EGA, mode = EGAHi;
  device.graphics.InitGraph(driver, mode, "");
  EXPECT_FALSE(device.graphics.IsOpen());
  EXPECT_TRUE(device.video.InTextMode());
  // The order matters: the old text mode is restored first, then the failure is reported with -2.
  EXPECT_EQ(device.eventLines, (std::vector<std::string>{"closegraph", "textmode 3 25", "initgraph -2"}));
}

TEST(Opening, OpeningAnewClearsTheScreen) {
  Device device(VGA);
  Graphics& g = device.Open(VGAMed).graphics;
  g.Line(0, 0, 100, 100);
  int driver = DETECT, mode = 0;
  g.InitGraph(driver, mode, "");
  EXPECT_EQ(CountNonZero(device.video), 0);
  // DETECT picks the highest mode, so the screen now has 480 rows instead of the 350 it was opened
  // with.
  EXPECT_EQ(g.GetMaxY(), 479);
}

// ---- Events --------------------------------------------------------------------

TEST(Events, ReportScreenPixelsAndColoursAsSet) {
  Device device(CGA);
  Graphics& g = device.Open(CGAHi).graphics;
  // The events add this origin to the coordinates: the text at (5, 6) is reported at 15 26, and
  // the circle around (50, 60) at 60 80.
  g.SetViewPort(10, 20, 300, 150, false);
  g.SetColor(15);
  g.OutTextXY(5, 6, "IQ");
  g.SetLineStyle(DOTTED_LINE, 0, NORM_WIDTH);
  g.Line(1, 2, 3, 4);
  g.MoveTo(7, 8);
  // MoveTo sends no event of its own; the position it set appears as the start of this line, 17
  // 28.
  g.LineTo(9, 10);
  g.Circle(50, 60, 1);
  // Colour 9 and border 15 are both drawn as 1 on this mode, but the event keeps the numbers as
  // they were given, after the pattern's number 11.
  g.SetFillStyle(CLOSE_DOT_FILL, 9);
  g.FloodFill(100, 100, 15);
  g.ClearViewPort();
  g.SetGraphMode(CGAHi);
  const std::vector<std::string> expected = {
      "text 15 26 15 \"IQ\"",   "line 11 22 13 24 15 1", "line 17 28 19 30 15 1",
      "circle 60 80 1 15",      "fill 110 120 11 9 15",  "clear 10 20 300 150",
      "graphmode 1 4 640 200",
  };
  EXPECT_EQ(device.eventLines, expected);
}

}  // namespace
}  // namespace korvalinde
