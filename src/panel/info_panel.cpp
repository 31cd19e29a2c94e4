#include "panel/info_panel.h"

#include <array>
#include <string_view>

#include "common/number_text.h"
#include "common/rounding.h"
#include "map/projection.h"
#include "pc/graphics.h"

namespace korvalinde {
namespace {

constexpr double kLabelColumn = 405;
constexpr double kValueColumn = 557;

struct PanelText {
  double row;
  std::string_view text;
};

// Drawn top to bottom at the label column; the contacted station's rows and the
// result rows are filled in beside these labels later in the contact.
constexpr std::array<PanelText, 12> kLabels = {{
    {8, " K O R V A L I N D E"},
    {16, " ==================="},
    {32, "VOTRE LOCATOR   : "},
    {40, "COORDONNEES LONG: "},
    {48, "COORDONNES LATI : "},
    {64, "LOC.CONTACTES   : ......"},
    {72, "COORDONNEES LONG: "},
    {80, "COORDONNES LATI : "},
    {92, "SVP DONNE 1 LOCATOR"},
    {102, "               "},
    {112, "DIST. DU QSO    : "},
    {122, "DIRECTION DE ANT: "},
}};

constexpr double kOwnLocatorRow = 32;
constexpr double kOwnLongitudeRow = 40;
constexpr double kOwnLatitudeRow = 48;

void DrawHomeMarker(Graphics& graphics, GeoPoint position, const DisplayProfile& profile) {
  const MapPixel at = ProjectToMapTruncated(position, profile.mapScaleX, profile.mapScaleY);
  graphics.Circle(at.x, at.y, 1);
}

void DrawAt(Graphics& graphics, const DisplayProfile& profile, double k, double m, std::string_view text) {
  graphics.OutTextXY(PanelX(k, profile), PanelY(m, profile), text);
}

}  // namespace

int PanelX(double k, const DisplayProfile& profile) { return static_cast<int>(Trunc(k * profile.unitX)); }

int PanelY(double m, const DisplayProfile& profile) { return static_cast<int>(Trunc(m * profile.unitY)); }

int PanelXRounded(double k, const DisplayProfile& profile) {
  return static_cast<int>(Round(k * profile.unitX));
}

// Draws over whatever is there and sets no colour: the map drawing and the path
// display both leave white in force.
void DrawInfoPanel(Graphics& graphics, const HomeStation& home, const DisplayProfile& profile) {
  for (const PanelText& label : kLabels) {
    DrawAt(graphics, profile, kLabelColumn, label.row, label.text);
  }
  DrawAt(graphics, profile, kValueColumn, kOwnLocatorRow, home.locatorText);
  graphics.SetLineStyle(SOLID_LINE, 0, 1);
  DrawHomeMarker(graphics, home.position, profile);
  DrawAt(graphics, profile, kValueColumn, kOwnLongitudeRow, LongitudeText(home.position.longitude));
  DrawAt(graphics, profile, kValueColumn, kOwnLatitudeRow, LatitudeText(home.position.latitude));
}

}  // namespace korvalinde
