#pragma once

#include <string>
#include <vector>

#include "common/records.h"
#include "log/contact.h"
#include "log/contact_list.h"

namespace korvalinde {

class Machine;

// Draws on `machine` what the program's screen holds once every contact on the map
// has been typed in turn, less the question it then asks: the map, the panel above
// its contact rows, the home marker, and one path per contact on the map.
void DrawLogMap(Machine& machine, const HomeStation& home, const std::vector<LogContact>& contacts);
void DrawLogMap(Machine& machine, const HomeStation& home, const ContactList& contacts);

// The adapters the map can be drawn on: those with a layout of their own.
std::vector<std::string> MapAdapterNames();

}  // namespace korvalinde
