/*
 * Finds driver codes by name in one fixed table, whose order is also the order in which the names
 * are offered.
 */
#include "pc/adapter_names.h"

#include <algorithm>
#include <array>

#include "pc/graphics.h"

namespace korvalinde {
namespace {

constexpr std::array<AdapterName, 11> kAdapterNames = {{
    {"cga", CGA},
    {"mcga", MCGA},
    {"ega", EGA},
    {"ega64", EGA64},
    {"egamono", EGAMono},
    {"herc", HercMono},
    {"att400", ATT400},
    {"vga", VGA},
    {"pc3270", PC3270},
    {"ibm8514", IBM8514},
    {"none", 0},
}};

}  // namespace

std::span<const AdapterName> AdapterNames() { return kAdapterNames; }

std::optional<int> AdapterByName(std::string_view name) {
  const auto* found = std::find_if(kAdapterNames.begin(), kAdapterNames.end(),
                                   [&](const AdapterName& entry) { return entry.name == name; });
  // The match is exact, letter case included: "VGA" gives nullopt, while "none" gives 0, which is
  // a found value.
  if (found == kAdapterNames.end()) return std::nullopt;
  return found->adapter;
}

}  // namespace korvalinde
