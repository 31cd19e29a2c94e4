#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "common/records.h"
#include "log/contact.h"
#include "log/contact_list.h"

namespace korvalinde {

class Machine;

// The log's second map: the azimuthal equidistant map centred on the own station,
// out to `radiusKm`, with the path to every contact that has a position, wherever
// on the Earth it is. Opens graphics on `machine` and leaves the picture on it.
void DrawAzimuthalLogMap(Machine& machine, const HomeStation& home, const std::vector<LogContact>& contacts,
                         double radiusKm);
void DrawAzimuthalLogMap(Machine& machine, const HomeStation& home, const ContactList& contacts, double radiusKm);

// The radius a user may ask for: a plain decimal number of kilometres above 0 and
// up to the whole Earth's 20000. Nothing for any other text.
std::optional<double> ReadMapRadiusKm(std::string_view text);

}  // namespace korvalinde
