#pragma once

#include "common/records.h"

namespace korvalinde {

class Graphics;

// The screen as viewport, as the path display leaves it: the locator entry left its
// own small one, and what follows relies on screen coordinates again.
void ResetToScreenViewport(Graphics& graphics, const DisplayProfile& profile);

void ShowPath(Graphics& graphics, const PathResult& path, const HomeStation& home,
              const TargetStation& target, const DisplayProfile& profile);

// The map half of ShowPath: the white line from the own station to the target and
// the ring at the target, with the screen as viewport.
void DrawPathOnMap(Graphics& graphics, const HomeStation& home, const TargetStation& target,
                   const DisplayProfile& profile, int colour = 15);

}  // namespace korvalinde
