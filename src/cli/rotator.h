#pragma once
// A client of Hamlib's rotctld over its network protocol: "P azimuth elevation"
// turns the antenna and is answered "RPRT 0"; "p" reads the position back. Every
// exchange has one deadline, so a daemon that stalls costs at most that long.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalinde {

struct RotatorAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
};

// "[HOST:]PORT" as --rotator takes it; nothing, with `error` set, when it is not.
std::optional<RotatorAddress> ParseRotatorAddress(std::string_view text, std::string& error);

inline constexpr std::chrono::milliseconds kRotatorTimeout{2000};

struct RotatorAnswer {
  bool turned = false;
  double azimuthDeg = 0;    // the position read back, when turned
  double elevationDeg = 0;
  std::string note;         // one line for the user: what the rotator said or why it did not
};

// Sends `bearingDeg` at elevation 0 and reads the position back, on a connection
// of its own.
RotatorAnswer TurnRotator(const RotatorAddress& address, int bearingDeg,
                          std::chrono::milliseconds timeout = kRotatorTimeout);

}  // namespace korvalinde
