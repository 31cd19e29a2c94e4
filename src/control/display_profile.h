#pragma once

#include "common/records.h"

namespace korvalinde {

class Graphics;

// Switches the adapter that InitGraph found (`driver`) to the mode the layout is
// made for, sets its colours and fills `profile`; a code without a profile
// changes nothing.
void ApplyDisplayProfile(Graphics& graphics, int driver, DisplayProfile& profile);

}  // namespace korvalinde
