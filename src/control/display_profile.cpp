#include "control/display_profile.h"

#include "map/adapter_table.h"
#include "pc/graphics.h"

namespace korvalinde {
namespace {

// The panel is laid out on a grid of design points that covers the screen.
constexpr double kDesignWidth = 640.0;
constexpr double kDesignHeight = 200.0;

}  // namespace

void ApplyDisplayProfile(Graphics& graphics, int driver, DisplayProfile& profile) {
  const AdapterRow* row = FindAdapterRow(driver);
  if (row == nullptr) return;
  if (row->mode) graphics.SetGraphMode(*row->mode);
  profile = {row->widthPx / kDesignWidth, row->heightPx / kDesignHeight, row->mapScaleX, row->mapScaleY};
  if (row->setsColours) {
    graphics.SetBkColor(0);
    graphics.SetColor(15);
  }
}

}  // namespace korvalinde
