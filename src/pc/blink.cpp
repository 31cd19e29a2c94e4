/*
 * Looks through the text cells for attribute bit 7; a graphics mode counts as having no blink.
 */
#include "pc/blink.h"

#include <algorithm>

#include "pc/video.h"

namespace korvalinde {

bool HasBlinkingCells(const Video& video) {
  if (!video.InTextMode()) return false;
  return std::any_of(video.cells().begin(), video.cells().end(),
                     [](const TextCell& cell) { return (cell.attr & 0x80) != 0; });
}

}  // namespace korvalinde
