#pragma once

#include "common/records.h"

namespace korvalinde {

class Graphics;

void ShowPath(Graphics& graphics, const PathResult& path, const HomeStation& home,
              const TargetStation& target, const DisplayProfile& profile);

}  // namespace korvalinde
