#include "cli/host_port.h"

#include <algorithm>
#include <charconv>

namespace korvalinde {
namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name or an IPv4 address; in brackets an IPv6 address, with its zone after '%'.
// Anything else would only fail later, at the first connection, as an unknown name.
bool IsHostText(std::string_view host, bool bracketed) {
  return std::all_of(host.begin(), host.end(), [&](char c) {
    return IsAsciiAlnum(c) || c == '.' || c == '-' || c == '_' || (bracketed && (c == ':' || c == '%'));
  });
}

}  // namespace

std::optional<HostPort> ParseHostPort(std::string_view text, std::string_view defaultHost, std::string& error) {
  HostPort address{std::string(defaultHost), 0};
  std::string_view port = text;
  if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    address.host = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
    // An IPv6 address stands in brackets, its own colons inside them.
    const bool bracketed = address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']';
    if (bracketed) address.host = address.host.substr(1, address.host.size() - 2);
    if (address.host.empty()) {
      error = "no host before the port in \"" + std::string(text) + "\"";
      return std::nullopt;
    }
    if (!IsHostText(address.host, bracketed)) {
      error = "\"" + std::string(text.substr(0, colon)) +
              "\" is no host name or address (an IPv6 address stands in brackets: [::1]:4533)";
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
