#include "cli/host_port.h"

#include <gtest/gtest.h>

#include "cli/rotator.h"
#include "cli/udp_listener.h"

namespace korvalinde {
namespace {

TEST(HostPort, TheOptionsAddressesAndWhatTheyRefuse) {
  const struct {
    std::string_view text;
    std::string host;  // empty: refused
    // Compared only for accepted texts; the zeros beside refused ones are not looked at.
    std::uint16_t port;
  } cases[] = {
      {"2237", "127.0.0.1", 2237},   {"224.0.0.73:2237", "224.0.0.73", 2237}, {"localhost:4533", "localhost", 4533},
      {"[::1]:4533", "::1", 4533}, {"65535", "127.0.0.1", 65535},          {"0", "", 0},
      {"65536", "", 0},              {"", "", 0},                              {":4533", "", 0},
      {"host:", "", 0},              {"45x", "", 0},                           {"-1", "", 0},
      {" 4533", "", 0},              {"127.0.0.1:4533:1", "", 0},              {"::1:4533", "", 0},
      {"my host:4533", "", 0},       {"[fe80::1%eth0]:4533", "fe80::1%eth0", 4533}, {"rotor_1.lan:4533", "rotor_1.lan", 4533},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<HostPort> read = ParseHostPort(c.text, "127.0.0.1", error);
    // One comparison covers both outcomes: "65536" has an empty host, so no value may come back.
    ASSERT_EQ(read.has_value(), !c.host.empty()) << c.text << ": " << error;
    if (!read) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(read->host, c.host);
    EXPECT_EQ(read->port, c.port);
  }
  // UDP takes IPv4 addresses only; the rotator any name the resolver knows.
  std::string error;
  EXPECT_FALSE(ParseUdpAddress("localhost:2237", error));
  EXPECT_EQ(error, "\"localhost\" is no IPv4 address");
  // A port alone gets the loopback host here too, without the caller naming a default.
  EXPECT_EQ(ParseUdpAddress("2237", error)->host, "127.0.0.1");
  EXPECT_EQ(ParseRotatorAddress("rotor.local:4533", error)->host, "rotor.local");
}

}  // namespace
}  // namespace korvalinde
