/*
 * Cuts one ring's points out of the world coast table, counting both end indices in.
 */
#include "map/world_table.h"

#include <cstddef>

namespace korvalinde {

std::span<const CoastPoint> WorldRingPoints(const MapOutline& ring) {
  return WorldCoastTable().subspan(static_cast<std::size_t>(ring.first),
                                   static_cast<std::size_t>(ring.last - ring.first + 1));
}

}  // namespace korvalinde
