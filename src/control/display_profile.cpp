#include "control/display_profile.h"

#include <optional>

#include "platform/graphics.h"

namespace korvalinde {
namespace {

struct ProfileRow {
  int driver;
  std::optional<int> mode;  // none: keep the mode InitGraph opened
  bool setsColours;         // background 0, then drawing colour 15
  DisplayProfile profile;
};

// The layout is made for 640 x 200 and 640 x 350 (and the two 720-wide monochrome
// modes), so MCGA, ATT400 and VGA are taken down from the mode autodetection picks.
constexpr ProfileRow kProfiles[] = {
    {CGA, CGAHi, false, {1.0, 1.0, 7.0, 4.4}},
    {MCGA, MCGAMed, false, {1.0, 1.0, 7.0, 4.4}},
    {ATT400, ATT400Med, false, {1.0, 1.0, 7.0, 4.4}},
    {EGA, EGAHi, true, {1.0, 1.75, 7.0, 8.0}},
    {EGA64, EGA64Hi, true, {1.0, 1.75, 7.0, 8.0}},
    {VGA, VGAMed, true, {1.0, 1.75, 7.0, 8.0}},
    {EGAMono, EGAMonoHi, false, {1.0, 1.75, 7.0, 8.0}},
    {HercMono, std::nullopt, false, {1.125, 1.74, 8.0, 8.0}},
    {PC3270, std::nullopt, false, {1.125, 1.75, 8.0, 8.0}},
};

const ProfileRow* FindProfile(int driver) {
  for (const ProfileRow& row : kProfiles) {
    if (row.driver == driver) return &row;
  }
  return nullptr;
}

}  // namespace

void ApplyDisplayProfile(Graphics& graphics, int driver, DisplayProfile& profile) {
  const ProfileRow* row = FindProfile(driver);
  if (row == nullptr) return;
  if (row->mode) graphics.SetGraphMode(*row->mode);
  profile = row->profile;
  if (row->setsColours) {
    graphics.SetBkColor(0);
    graphics.SetColor(15);
  }
}

}  // namespace korvalinde
