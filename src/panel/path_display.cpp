/*
 * Shows a computed path in two places: as distance and bearing texts in the panel, and as a line
 * with a small ring on the map. ShowPath first resets the viewport to the screen, since both
 * halves work in screen pixels, then writes the texts and draws the line. The map half leaves its
 * colour and a solid line style set in the graphics device.
 */
#include "panel/path_display.h"

#include <string>
#include <string_view>

#include "common/number_text.h"
#include "map/projection.h"
#include "panel/info_panel.h"
#include "pc/graphics.h"

namespace korvalinde {
namespace {

constexpr std::string_view kDistanceUnit = " km";
constexpr std::string_view kBearingUnit = " Grad";

constexpr double kResultColumn = 550;
constexpr double kDistanceRow = 112;
constexpr double kBearingRow = 122;

void DrawResultTexts(Graphics& graphics, const PathResult& path, const DisplayProfile& profile) {
  const std::string distance = NumberText(path.distanceKm, 5, 0) + std::string(kDistanceUnit);
  const std::string bearing = NumberText(path.bearingDeg, 3, 0) + std::string(kBearingUnit);
  const int x = PanelX(kResultColumn, profile);
  graphics.OutTextXY(x, PanelY(kDistanceRow, profile), distance);
  graphics.OutTextXY(x, PanelY(kBearingRow, profile), bearing);
}

}  // namespace

void ResetToScreenViewport(Graphics& graphics, const DisplayProfile& profile) {
  // With both profile units at 1 the far corner is (639, 199); other units scale it as they scale
  // the panel's texts.
  graphics.SetViewPort(0, 0, PanelX(639, profile), PanelY(199, profile), false);
}

// The path is one straight screen line, not the great circle; it stays on the map
// with the earlier ones until the map is drawn again.
void ShowPath(Graphics& graphics, const PathResult& path, const HomeStation& home,
              const TargetStation& target, const DisplayProfile& profile) {
  ResetToScreenViewport(graphics, profile);
  DrawResultTexts(graphics, path, profile);
  DrawPathOnMap(graphics, home, target, profile);
}

void DrawPathOnMap(Graphics& graphics, const HomeStation& home, const TargetStation& target,
                   const DisplayProfile& profile, int colour) {
  const MapPixel from = ProjectToMap(home.position, profile.mapScaleX, profile.mapScaleY);
  const MapPixel to = ProjectToMap(target.position, profile.mapScaleX, profile.mapScaleY);
  graphics.SetLineStyle(SOLID_LINE, 0, 1);
  graphics.SetColor(colour);
  graphics.Line(from.x, from.y, to.x, to.y);
  // The ring takes the colour set above, so it has to come after SetColor.
  graphics.Circle(to.x, to.y, 1);
}

}  // namespace korvalinde
