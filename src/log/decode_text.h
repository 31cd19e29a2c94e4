#pragma once
// What a decoded FT8/FT4 line says about the station that sent it: only the
// standard messages that carry a four-character grid square name one.

#include <optional>
#include <string>
#include <string_view>

namespace korvalinde {

struct HeardStation {
  std::string call;    // the sender, as decoded ("<...>" when only its hash came)
  std::string square;  // four characters, upper case
};

// "CQ DL1ABC JO62", "CQ DX DL1ABC JO62", "QRZ DL1ABC JO62" and "DL1ABC F5XYZ JN18"
// (F5XYZ heard in JN18). Nothing for any other text, and for RR73, which has the
// form of a square and is a sign-off.
std::optional<HeardStation> HeardStationOf(std::string_view text);

}  // namespace korvalinde
