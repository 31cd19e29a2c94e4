#include "log/log_map.h"

#include <algorithm>
#include <set>
#include <string>

#include "log/band_colours.h"
#include "log/log_stats.h"
#include "map/projection.h"

#include "control/program_driver.h"
#include "map/adapter_table.h"
#include "panel/info_panel.h"
#include "panel/path_display.h"
#include "pc/adapter_names.h"
#include "pc/machine.h"

namespace korvalinde {

namespace {

// The legend's place below the panel's own rows, in design units; one band a row, as
// many as the panel has room for.
constexpr double kLegendColumn = 420;
constexpr double kLegendFirstRow = 70;
constexpr double kLegendRowStep = 10;
constexpr double kLegendLastRow = 190;
constexpr double kLegendLineLength = 30;
constexpr double kLegendTextGap = 10;

// The map's extent, 11 W to 45 E and 30 to 73 N.
constexpr double kMapWest = -11, kMapEast = 45, kMapSouth = 30, kMapNorth = 73;

double GeoLongitude(double east) { return east < 0 ? east + 360 : east; }

bool HasColours(const Graphics& graphics) { return graphics.GetMaxColor() >= 15; }

// What a shaded pixel becomes: the sea and the land a lighter shade of their own,
// black a dot pattern, so coasts, borders and grid still show through.
int ShadedPixel(int pixel, int x, int y, bool colours) {
  constexpr int kSea = 9, kLand = 2;
  if (colours && pixel == kSea) return 3;
  if (colours && pixel == kLand) return 10;
  // Without colours a checkerboard, which no fill of the map uses.
  if (pixel == 0 && !colours && (x + y) % 2 == 0) return 1;
  if (pixel == 0 && colours && x % 2 == 0 && y % 2 == 0) return 8;
  return pixel;
}

void ShadeSquare(Graphics& graphics, const std::string& square, const DisplayProfile& profile) {
  const double west = (square[0] - 'A') * 20 - 180 + (square[2] - '0') * 2;
  const double south = (square[1] - 'A') * 10 - 90 + (square[3] - '0');
  const double clippedWest = std::max(west, kMapWest), clippedEast = std::min(west + 2, kMapEast);
  const double clippedSouth = std::max(south, kMapSouth), clippedNorth = std::min(south + 1, kMapNorth);
  if (clippedWest >= clippedEast || clippedSouth >= clippedNorth) return;
  const MapPixel corner = ProjectToMap({GeoLongitude(clippedWest), clippedNorth}, profile.mapScaleX, profile.mapScaleY);
  const MapPixel far = ProjectToMap({GeoLongitude(clippedEast), clippedSouth}, profile.mapScaleX, profile.mapScaleY);
  const bool colours = HasColours(graphics);
  for (int y = corner.y + 1; y < far.y; ++y) {
    for (int x = corner.x + 1; x < far.x; ++x) {
      const int pixel = graphics.GetPixel(x, y);
      const int shaded = ShadedPixel(pixel, x, y, colours);
      if (shaded == pixel) continue;
      graphics.SetColor(shaded);
      graphics.Line(x, y, x, y);
    }
  }
}

template <typename Contacts>
void ShadeSquares(Graphics& graphics, const Contacts& contacts, const DisplayProfile& profile) {
  std::set<std::string> squares;
  for (const LogContact& contact : contacts) {
    if (contact.onMap) ForEachWorkedSquare(contact, [&squares](std::string_view square) { squares.emplace(square); });
  }
  for (const std::string& square : squares) ShadeSquare(graphics, square, profile);
  graphics.SetColor(kProgramWhite);
}

// The bands of the contacts on the map, in the order the log first names them.
template <typename Contacts>
std::vector<std::string> BandsOnTheMap(const Contacts& contacts) {
  std::vector<std::string> bands;
  for (const LogContact& contact : contacts) {
    if (!contact.onMap) continue;
    const std::string key = BandKey(contact.band);
    if (std::find(bands.begin(), bands.end(), key) == bands.end()) bands.push_back(key);
  }
  return bands;
}

void DrawLegend(Graphics& graphics, const std::vector<std::string>& bands, const DisplayProfile& profile) {
  const bool colours = HasColours(graphics);
  double row = kLegendFirstRow;
  for (const std::string& band : bands) {
    if (row > kLegendLastRow) break;
    const int y = PanelY(row, profile);
    graphics.SetColor(colours ? ColourOfBand(band) : kProgramWhite);
    graphics.Line(PanelX(kLegendColumn, profile), y + 3, PanelX(kLegendColumn + kLegendLineLength, profile), y + 3);
    graphics.SetColor(kProgramWhite);
    graphics.OutTextXY(PanelX(kLegendColumn + kLegendLineLength + kLegendTextGap, profile), y,
                       band.empty() ? "?" : band);
    row += kLegendRowStep;
  }
}

// The program draws the panel and a path on every turn and blanks the panel's contact
// rows after it. Everything is drawn over what is there, so drawing the panel once,
// every path and then the blanking leaves the same pixels.
template <typename Contacts>
void DrawLogMapOf(Machine& machine, const HomeStation& home, const Contacts& contacts, LogMapOptions options) {
  const MapScreen screen = OpenMap(machine);
  Graphics& graphics = machine.graphics();
  if (options.squares) ShadeSquares(graphics, contacts, screen.profile);
  DrawInfoPanel(graphics, home, screen.profile);
  ResetToScreenViewport(graphics, screen.profile);
  const bool colours = options.bandColours && HasColours(graphics);
  for (const LogContact& contact : contacts) {
    if (!contact.onMap) continue;
    // A portable log's paths each start at their own station.
    DrawPathOnMap(graphics, HomeStation{contact.fromLocator, contact.from}, contact.target, screen.profile,
                  colours ? ColourOfBand(contact.band) : kProgramWhite);
  }
  graphics.SetColor(kProgramWhite);
  BlankPanelArea(graphics, screen);
  if (options.bandColours) DrawLegend(graphics, BandsOnTheMap(contacts), screen.profile);
}

}  // namespace

void DrawLogMap(Machine& machine, const HomeStation& home, const std::vector<LogContact>& contacts,
                LogMapOptions options) {
  DrawLogMapOf(machine, home, contacts, options);
}

void DrawLogMap(Machine& machine, const HomeStation& home, const ContactList& contacts, LogMapOptions options) {
  DrawLogMapOf(machine, home, contacts, options);
}

void ShadeWorkedSquares(Graphics& graphics, const std::vector<LogContact>& contacts, const DisplayProfile& profile) {
  ShadeSquares(graphics, contacts, profile);
}

std::vector<std::string> MapAdapterNames() {
  std::vector<std::string> names;
  for (const AdapterName& entry : AdapterNames()) {
    if (FindAdapterRow(entry.adapter) != nullptr) names.emplace_back(entry.name);
  }
  return names;
}

}  // namespace korvalinde
