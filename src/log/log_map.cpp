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
  ProgramState state;
  state.home = home;
  OpenMap(machine, state);
  Graphics& graphics = machine.graphics();
  DrawInfoPanel(graphics, state.home, state.profile);
  // The screen as viewport, as the path display sets it.
  graphics.SetViewPort(0, 0, PanelX(639, state.profile), PanelY(199, state.profile), false);
  for (const LogContact& contact : contacts) {
    if (contact.onMap) DrawPathOnMap(graphics, state.home, contact.target, state.profile);
  }
  BlankPanelArea(graphics, state);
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
