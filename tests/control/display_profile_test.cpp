// Display profiles on the emulated PC: for every adapter the mode in force, the
// four factors and the colours; nothing changes for a code without a profile.

#include "control/display_profile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/map_pc.h"

namespace korvalinde {
namespace {

using testing::Event;
using testing::MapPc;

struct ProfileCase {
  const char* name;
  int adapter;
  bool setsMode;
  int width, height, colours;
  DisplayProfile profile;
  bool setsColours;  // background 0 and drawing colour 15
};

const ProfileCase kCases[] = {
    {"CGA", CGA, true, 640, 200, 2, {1.0, 1.0, 7.0, 4.4}, false},
    {"MCGA", MCGA, true, 640, 200, 2, {1.0, 1.0, 7.0, 4.4}, false},
    {"ATT400", ATT400, true, 640, 200, 2, {1.0, 1.0, 7.0, 4.4}, false},
    {"EGA", EGA, true, 640, 350, 16, {1.0, 1.75, 7.0, 8.0}, true},
    {"EGA64", EGA64, true, 640, 350, 4, {1.0, 1.75, 7.0, 8.0}, true},
    {"VGA", VGA, true, 640, 350, 16, {1.0, 1.75, 7.0, 8.0}, true},
    {"EGAMono", EGAMono, true, 640, 350, 2, {1.0, 1.75, 7.0, 8.0}, false},
    {"HercMono", HercMono, false, 720, 348, 2, {1.125, 1.74, 8.0, 8.0}, false},
    {"PC3270", PC3270, false, 720, 350, 2, {1.125, 1.75, 8.0, 8.0}, false},
};

void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

class DisplayProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(DisplayProfiles, SetsTheModeFactorsAndColoursOfTheAdapter) {
  const ProfileCase& c = GetParam();
  MapPc pc(c.adapter);
  ASSERT_EQ(pc.driver, c.adapter);
  Graphics& g = pc.graphics();
  // Something a set mode would undo, to see whether the profile set one.
  g.SetColor(0);
  g.SetLineStyle(DOTTED_LINE, 0, 1);
  pc.events.clear();

  DisplayProfile profile;
  ApplyDisplayProfile(g, pc.driver, profile);

  EXPECT_EQ(pc.Of(Event::kGraphMode).size(), c.setsMode ? 1u : 0u);
  EXPECT_EQ(g.GetMaxX() + 1, c.width);
  EXPECT_EQ(g.GetMaxY() + 1, c.height);
  EXPECT_EQ(g.GetMaxColor() + 1, c.colours);
  EXPECT_DOUBLE_EQ(profile.unitX, c.profile.unitX);
  EXPECT_DOUBLE_EQ(profile.unitY, c.profile.unitY);
  EXPECT_DOUBLE_EQ(profile.mapScaleX, c.profile.mapScaleX);
  EXPECT_DOUBLE_EQ(profile.mapScaleY, c.profile.mapScaleY);
  // The panel factors fit the mode: 640 x 200 design points cover the screen.
  EXPECT_DOUBLE_EQ(profile.unitX, c.width / 640.0);
  EXPECT_DOUBLE_EQ(profile.unitY, c.height / 200.0);

  EXPECT_EQ(g.GetBkColor(), 0);
  if (c.setsColours) {
    EXPECT_EQ(g.GetColor(), 15);
  } else if (c.setsMode) {
    EXPECT_EQ(g.GetColor(), g.GetMaxColor()) << "the mode's defaults";
  } else {
    EXPECT_EQ(g.GetColor(), 0) << "left as it was";
    EXPECT_EQ(g.GetLineStyle(), DOTTED_LINE) << "left as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, DisplayProfiles, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The IBM 8514 and a failed detection have no profile: the mode InitGraph chose
// stays, and the factors keep the previous cycle's values (0 on the first).
TEST(DisplayProfile, ChangesNothingForACodeWithoutAProfile) {
  MapPc pc(IBM8514);
  ASSERT_EQ(pc.driver, IBM8514);
  pc.graphics().SetColor(7);
  pc.events.clear();

  DisplayProfile first;
  ApplyDisplayProfile(pc.graphics(), pc.driver, first);
  EXPECT_EQ(first.unitX, 0.0);
  EXPECT_EQ(first.unitY, 0.0);
  EXPECT_EQ(first.mapScaleX, 0.0);
  EXPECT_EQ(first.mapScaleY, 0.0);

  DisplayProfile earlier{1.0, 1.75, 7.0, 8.0};
  ApplyDisplayProfile(pc.graphics(), pc.driver, earlier);
  EXPECT_EQ(earlier.unitY, 1.75);
  EXPECT_EQ(earlier.mapScaleY, 8.0);

  EXPECT_TRUE(pc.events.empty());
  EXPECT_EQ(pc.graphics().GetMaxX(), 1023);
  EXPECT_EQ(pc.graphics().GetColor(), 7);
}

TEST(DisplayProfile, ChangesNothingAfterAFailedInitGraph) {
  MapPc pc(0);
  ASSERT_LT(pc.driver, 0);
  DisplayProfile profile{1.125, 1.74, 8.0, 8.0};
  ApplyDisplayProfile(pc.graphics(), pc.driver, profile);  // no drawing operation, so no ending
  EXPECT_EQ(profile.unitX, 1.125);
  EXPECT_EQ(profile.mapScaleX, 8.0);
  EXPECT_FALSE(pc.graphics().IsOpen());
}

}  // namespace
}  // namespace korvalinde
