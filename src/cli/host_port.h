#pragma once
// "[HOST:]PORT" as the tools' network options take it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalinde {

struct HostPort {
  std::string host;  // `defaultHost` when the text names none
  std::uint16_t port = 0;
};

// The host before the last colon, if any (a name or an IPv4 address, or an IPv6
// address in brackets, given without them), and a port of 1 to 65535 after it;
// nothing, with `error` set, when there is no such port or host.
std::optional<HostPort> ParseHostPort(std::string_view text, std::string_view defaultHost, std::string& error);

}  // namespace korvalinde
