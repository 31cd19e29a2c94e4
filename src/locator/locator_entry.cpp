/*
 * Asks for a locator in the panel until it names a place on the map, then shows it with its
 * longitude and latitude. Each round clears the entry area, reads the text with EditLine and tests
 * the position worked out from it; a miss brings tones and a message, then a fresh placeholder.
 * Drawing uses the one current viewport, so its area must be set first.
 */
#include "locator/locator_entry.h"

#include <string>
#include <string_view>

#include "common/number_text.h"
#include "locator/line_editor.h"
#include "locator/locator_to_position.h"
#include "map/projection.h"
#include "panel/info_panel.h"
#include "pc/machine.h"

namespace korvalinde {
namespace {

constexpr std::string_view kPlaceholder = "......";
constexpr std::string_view kOffMapMessage = "Nicht auf dieser Karte";
// One more than the six characters EditLine returns, so the cursor has a place to stand after the
// sixth.
constexpr int kFieldLength = 7;

// Design rectangles in the panel, beside the contacted station's labels and
// below the question.
struct DesignArea {
  double left, top, right, bottom;
};
constexpr DesignArea kEntryArea = {545, 62, 610, 90};
constexpr DesignArea kMessageArea = {403, 172, 639, 185};
constexpr DesignArea kResultArea = {545, 62, 639, 90};

constexpr int kWarningTones = 11;
constexpr int kFirstToneHz = 500;
constexpr int kToneStepHz = 30;
constexpr int kToneMs = 25;
constexpr int kGapMs = 5;
constexpr int kMessageMs = 2000;

void SetArea(Graphics& graphics, const DisplayProfile& profile, const DesignArea& area) {
  graphics.SetViewPort(PanelX(area.left, profile), PanelY(area.top, profile), PanelX(area.right, profile),
                       PanelY(area.bottom, profile), false);
}

void SetAndClearArea(Graphics& graphics, const DisplayProfile& profile, const DesignArea& area) {
  SetArea(graphics, profile, area);
  graphics.ClearViewPort();
}

}  // namespace

TargetStation TargetFromText(std::string_view entered) {
  TargetStation target;
  for (std::size_t i = 0; i < target.locator.size() && i < entered.size(); ++i) {
    // Counting from 0, positions 2 and 3 are digits and stay as typed; the others go to upper
    // case, so "jo62" becomes "JO62".
    const bool isDigitPosition = i == 2 || i == 3;
    const int code = static_cast<unsigned char>(entered[i]);
    target.locator[i] = static_cast<char>(isDigitPosition ? code : UpperCase(code));
  }
  target.locatorText.assign(target.locator.begin(), target.locator.end());
  target.position = LocatorToPosition(target.locator);
  return target;
}

bool IsOnMap(GeoPoint position) {
  const double lon = position.longitude;
  const double lat = position.latitude;
  // West of zero, longitudes are taken as 360 minus the degrees: were mapWestLon -10, the western
  // part would be 350 to 360, and the eastern part starts at 0.
  const bool lonInside = (lon > 360.0 + mapWestLon && lon < 360.0) || (lon > 0.0 && lon < mapEastLon);
  return lonInside && lat > mapSouthLat && lat < mapNorthLat;
}

namespace {

void SoundWarning(Speaker& speaker) {
  for (int i = 0; i < kWarningTones; ++i) {
    // Falls from 500 Hz in steps of 30 to 200 Hz at the eleventh tone; with the gaps the warning
    // lasts 330 ms.
    speaker.StartTone(kFirstToneHz - kToneStepHz * i);
    speaker.Pause(kToneMs);
    speaker.StopTone();
    speaker.Pause(kGapMs);
  }
}

// The rejected text stays in the field through the tones and the message.
void RejectOffMap(Machine& machine, const DisplayProfile& profile) {
  Graphics& graphics = machine.graphics();
  SoundWarning(machine.speaker());
  SetAndClearArea(graphics, profile, kMessageArea);
  graphics.OutTextXY(PanelX(1, profile) + 4, PanelY(1, profile), kOffMapMessage);
  machine.speaker().Pause(kMessageMs);
  // The message area is still the viewport, so this removes the message alone; the next round
  // clears the entry field.
  graphics.ClearViewPort();
}

}  // namespace

// Drawn in the colour the line editor leaves, white.
void ShowLocatorResult(Graphics& graphics, const DisplayProfile& profile, const TargetStation& target) {
  // This area has the entry area's top left corner but reaches further right, so clearing it also
  // wipes the typed text.
  SetAndClearArea(graphics, profile, kResultArea);
  const int x = PanelX(3, profile);
  graphics.OutTextXY(x, PanelY(2, profile), target.locatorText);
  graphics.OutTextXY(x, PanelY(10, profile), LongitudeText(target.position.longitude));
  graphics.OutTextXY(x, PanelY(18, profile), LatitudeText(target.position.latitude));
}

TargetStation LocatorEntry(Machine& machine, const DisplayProfile& profile) {
  Graphics& graphics = machine.graphics();
  for (;;) {
    SetAndClearArea(graphics, profile, kEntryArea);
    const std::string entered =
        EditLine(graphics, machine.keyboard(), PanelX(2, profile), PanelY(2, profile), kFieldLength, kPlaceholder);
    const TargetStation target = TargetFromText(entered);
    if (IsOnMap(target.position)) {
      ShowLocatorResult(graphics, profile, target);
      return target;
    }
    RejectOffMap(machine, profile);
  }
}

}  // namespace korvalinde
