#pragma once
// The colour of each band's paths on the log map: a fixed table, so that a band is
// always the same colour, chosen to stand out on the green land and the light blue
// sea. Bands the table does not name, and every band on an adapter without colours,
// keep the program's white.

#include <string>
#include <string_view>
#include <vector>

namespace korvalinde {

struct BandColour {
  std::string_view band;  // ADIF's name, in lower case
  int colour;             // of the 16 EGA/VGA colours
};

// 6 m yellow, 4 m brown, 2 m light red, 1.25 m magenta, 70 cm light magenta, 33 cm
// red, 23 cm light cyan, 13 cm and every band above it dark grey.
const std::vector<BandColour>& BandColourTable();

inline constexpr int kProgramWhite = 15;

// The colour of `band` (ADIF's name in any case, blanks around it ignored).
int ColourOfBand(std::string_view band);

// The band as the legend and the statistics name it: lower case, no blanks around.
std::string BandKey(std::string_view band);

}  // namespace korvalinde
