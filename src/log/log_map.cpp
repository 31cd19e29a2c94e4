#include "log/log_map.h"

#include "control/program_driver.h"
#include "map/adapter_table.h"
#include "panel/info_panel.h"
#include "panel/path_display.h"
#include "pc/adapter_names.h"
#include "pc/machine.h"

namespace korvalinde {

// The program draws the panel and a path on every turn and blanks the panel's contact
// rows after it. Everything is drawn in white over what is there, so drawing the panel
// once, every path and then the blanking leaves the same pixels.
namespace {

template <typename Contacts>
void DrawLogMapOf(Machine& machine, const HomeStation& home, const Contacts& contacts) {
  const MapScreen screen = OpenMap(machine);
  Graphics& graphics = machine.graphics();
  DrawInfoPanel(graphics, home, screen.profile);
  ResetToScreenViewport(graphics, screen.profile);
  for (const LogContact& contact : contacts) {
    // A portable log's paths each start at their own station.
    if (contact.onMap) DrawPathOnMap(graphics, HomeStation{contact.fromLocator, contact.from}, contact.target, screen.profile);
  }
  BlankPanelArea(graphics, screen);
}

}  // namespace

void DrawLogMap(Machine& machine, const HomeStation& home, const std::vector<LogContact>& contacts) {
  DrawLogMapOf(machine, home, contacts);
}

void DrawLogMap(Machine& machine, const HomeStation& home, const ContactList& contacts) {
  DrawLogMapOf(machine, home, contacts);
}

std::vector<std::string> MapAdapterNames() {
  std::vector<std::string> names;
  for (const AdapterName& entry : AdapterNames()) {
    if (FindAdapterRow(entry.adapter) != nullptr) names.emplace_back(entry.name);
  }
  return names;
}

}  // namespace korvalinde
