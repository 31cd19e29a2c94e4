/*
 * Finds a band's colour by linear search: BandKey brings the name to the table's spelling, and the
 * first equal entry decides.
 */
#include "log/band_colours.h"

#include "log/log_record.h"
#include "pc/cp437.h"

namespace korvalinde {

const std::vector<BandColour>& BandColourTable() {
  static const std::vector<BandColour> table = {
      {"6m", 14},  {"4m", 6},    {"2m", 12},  {"1.25m", 5}, {"70cm", 13}, {"33cm", 4},  {"23cm", 11},
      {"13cm", 8}, {"9cm", 8},   {"6cm", 8},  {"3cm", 8},   {"1.25cm", 8}, {"6mm", 8},  {"4mm", 8},
      {"2.5mm", 8}, {"2mm", 8},  {"1mm", 8},  {"submm", 8},
  };
  return table;
}

// " 70CM " becomes "70cm"; a blank band gives an empty key, which matches no entry and so ends up
// white.
std::string BandKey(std::string_view band) {
  std::string key(WithoutPadding(band));
  for (char& c : key) c = AsciiLower(c);
  return key;
}

int ColourOfBand(std::string_view band) {
  const std::string key = BandKey(band);
  for (const BandColour& entry : BandColourTable()) {
    if (entry.band == key) return entry.colour;
  }
  return kProgramWhite;
}

}  // namespace korvalinde
