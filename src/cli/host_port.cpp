#include "cli/host_port.h"

#include <charconv>

namespace korvalinde {

std::optional<HostPort> ParseHostPort(std::string_view text, std::string_view defaultHost, std::string& error) {
  HostPort address{std::string(defaultHost), 0};
  std::string_view port = text;
  if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    address.host = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
    // An IPv6 address stands in brackets, its own colons inside them.
    if (address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']') {
      address.host = address.host.substr(1, address.host.size() - 2);
    }
    if (address.host.empty()) {
      error = "no host before the port in \"" + std::string(text) + "\"";
      return std::nullopt;
    }
  }
  unsigned value = 0;
  const auto [end, problem] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || problem != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
    error = "\"" + std::string(port) + "\" is no port number (1 to 65535)";
    return std::nullopt;
  }
  address.port = static_cast<std::uint16_t>(value);
  return address;
}

}  // namespace korvalinde
