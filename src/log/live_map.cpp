#include "log/live_map.h"

#include "locator/locator_entry.h"
#include "log/azimuthal_log_map.h"
#include "log/log_map.h"
#include "map/projection.h"
#include "panel/info_panel.h"
#include "panel/path_display.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace korvalinde {
namespace {

constexpr std::string_view kSquareCompletion = "LL";
constexpr int kMarkerArmPx = 3;
constexpr int kPathColor = 15;

}  // namespace

// Markers go under the paths and the home marker: a square heard and then worked
// keeps its path's ring on top, whichever came first.
void LiveMapPainter::DrawAll(const LiveLog& live) {
  home_ = live.home();
  if (azimuthalRadiusKm_) {
    DrawAzimuthalLogMap(machine_, home_, live.Contacts(), *azimuthalRadiusKm_);
    drawn_ = true;
    return;
  }
  screen_ = OpenMap(machine_);
  Graphics& graphics = machine_.graphics();
  if (squares_) ShadeWorkedSquares(graphics, live.Contacts(), screen_.profile);
  DrawInfoPanel(graphics, home_, screen_.profile);
  ResetToScreenViewport(graphics, screen_.profile);
  for (const std::string& square : live.heardSquares()) DrawMarker(square);
  DrawPaths(live);
  RefreshPanel(live);
  drawn_ = true;
}

void LiveMapPainter::DrawChange(const LiveLog& live, const LiveChange& change) {
  if (!drawn_ || change.redraw) return DrawAll(live);
  if (!change.Any()) return;
  // The azimuthal map is drawn whole: a new path crosses the fills of the coasts.
  if (azimuthalRadiusKm_) {
    if (!change.newContacts.empty()) DrawAll(live);
    return;
  }
  // A square worked is shaded under every path and marker already there.
  if (squares_ && !change.newContacts.empty()) return DrawAll(live);
  Graphics& graphics = machine_.graphics();
  ResetToScreenViewport(graphics, screen_.profile);
  if (!change.newSquares.empty()) {
    for (const std::string& square : change.newSquares) DrawMarker(square);
    DrawPaths(live);
  } else {
    for (const LogContact& contact : change.newContacts) {
      DrawPathOnMap(graphics, home_, contact.target, screen_.profile);
    }
  }
  // A heard square leaves the panel as it is; on a busy band most changes are those.
  if (!change.newContacts.empty()) RefreshPanel(live);
}

void LiveMapPainter::DrawMarker(const std::string& square) {
  Graphics& graphics = machine_.graphics();
  const TargetStation place = TargetFromText(square + std::string(kSquareCompletion));
  const MapPixel at = ProjectToMap(place.position, screen_.profile.mapScaleX, screen_.profile.mapScaleY);
  graphics.SetLineStyle(SOLID_LINE, 0, 1);
  graphics.SetColor(kHeardColor);
  graphics.Line(at.x - kMarkerArmPx, at.y, at.x + kMarkerArmPx, at.y);
  graphics.Line(at.x, at.y - kMarkerArmPx, at.x, at.y + kMarkerArmPx);
}

void LiveMapPainter::DrawPaths(const LiveLog& live) {
  Graphics& graphics = machine_.graphics();
  for (const auto* contacts : {&live.fileContacts(), &live.udpContacts()}) {
    for (const LogContact& contact : *contacts) {
      if (contact.onMap) DrawPathOnMap(graphics, home_, contact.target, screen_.profile);
    }
  }
}

// As the screen stands after the program has shown a typed locator's path, less
// the question that follows; with no contact yet, as it waits for the first.
void LiveMapPainter::RefreshPanel(const LiveLog& live) {
  Graphics& graphics = machine_.graphics();
  graphics.SetColor(kPathColor);
  BlankPanelArea(graphics, screen_);
  DrawInfoPanel(graphics, home_, screen_.profile);
  if (const std::optional<LogContact>& latest = live.latest()) {
    ShowLocatorResult(graphics, screen_.profile, latest->target);
    ShowPath(graphics, latest->path, home_, latest->target, screen_.profile);
  }
  ResetToScreenViewport(graphics, screen_.profile);
}

}  // namespace korvalinde
