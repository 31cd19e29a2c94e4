#pragma once
// A station file written for the program: six CR LF lines, each field within the
// width the program reads, the numbers chosen so that the program shows the very
// texts it shows for the position itself.

#include <string>

#include "common/records.h"

namespace korvalinde {

struct StationFields {
  std::string call;       // line 1, up to 6 characters
  std::string place;      // line 2, up to 10
  std::string locator;    // line 3, up to 6
  std::string latitude;   // line 4, North positive, up to 6
  std::string longitude;  // line 5, West positive and East negative, up to 6
};

// The latitude and longitude fields for `position` (longitude in degrees East, West
// as 360 - W, as the program holds it). Of the texts that fit the six characters,
// the nearest one that the program shows as it shows `position`; the nearest one
// outright when none does. Where the position falls on a tie of the shown two
// decimals (an East longitude of 10 degrees or more has room for only two), only
// one of the two nearest texts gives the program's own text back.
void FillPositionFields(GeoPoint position, StationFields& fields);

// The file: the five fields and a line 6 of "0", each line ended by CR LF.
std::string StationFileText(const StationFields& fields);

}  // namespace korvalinde
