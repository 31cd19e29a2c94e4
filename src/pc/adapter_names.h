#pragma once
// The graphics adapters of the emulated PC by the names a user picks them with.

#include <optional>
#include <span>
#include <string_view>

namespace korvalinde {

struct AdapterName {
  std::string_view name;
  int adapter;  // a driver code, 0 for no graphics adapter
};

// Every adapter the emulated PC can have, in the order they are offered.
std::span<const AdapterName> AdapterNames();

// The driver code of `name` ("vga", "herc", "none", ...), or nullopt for an unknown name.
std::optional<int> AdapterByName(std::string_view name);

}  // namespace korvalinde
