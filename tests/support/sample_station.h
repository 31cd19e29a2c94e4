#pragma once
// The sample station of examples/STATION.DAT, for the tests that need a station
// file: DL0ABC in HANNOVER, locator JO52AH, 52.3 N, 10 E.

#include <string_view>

namespace korvalinde::testing {

inline constexpr std::string_view kSampleStation = "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n";

}  // namespace korvalinde::testing
