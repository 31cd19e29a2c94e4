#pragma once

#include <string>
#include <vector>

#include "common/records.h"
#include "log/contact.h"
#include "log/contact_list.h"

namespace korvalinde {

class Graphics;
class Machine;
struct DisplayProfile;

struct LogMapOptions {
  // Each band's paths in its colour (BandColourTable) on the colour adapters, and a
  // legend of the bands below the panel; off, every path in the program's white
  // and no legend: the program's own screen.
  bool bandColours = true;
  // The large squares of the contacts on the map shaded.
  bool squares = false;
};

// Draws on `machine` what the program's screen holds once every contact on the map
// has been typed in turn, less the question it then asks: the map, the panel above
// its contact rows, the home marker, and one path per contact on the map; and what
// `options` add.
void DrawLogMap(Machine& machine, const HomeStation& home, const std::vector<LogContact>& contacts,
                LogMapOptions options = {});
void DrawLogMap(Machine& machine, const HomeStation& home, const ContactList& contacts,
                LogMapOptions options = {});

// The large squares of the contacts on the map shaded, as --squares draws them, on
// the map as it stands before any path.
void ShadeWorkedSquares(Graphics& graphics, const std::vector<LogContact>& contacts, const DisplayProfile& profile);

// The adapters the map can be drawn on: those with a layout of their own.
std::vector<std::string> MapAdapterNames();

}  // namespace korvalinde
