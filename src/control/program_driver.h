#pragma once

#include <functional>

#include "common/records.h"

namespace korvalinde {

class Graphics;
class Machine;

// The screen of one map cycle, as its start leaves it.
struct MapScreen {
  int driverCode = 0;
  int graphicsMode = 0;
  DisplayProfile profile;
  int largestColumn = 0;
  int largestRow = 0;
};

// The records of one run, owned by the driver.
struct ProgramState {
  HomeStation home;
  MapScreen screen;
  TargetStation target;
  PathResult path;
  char answerKey = 'N';
};

// Told of each path once the program has shown it, before its question: the
// program's own records, for a watcher outside it (a rotator) that the program
// knows nothing of.
using PathObserver = std::function<void(const TargetStation& target, const PathResult& path)>;

// Runs the whole program on `machine`; returns its exit status. `observer`, when
// given, sees every path shown.
int RunProgram(Machine& machine, const PathObserver& observer = {});

// The start of every map cycle: graphics opened with autodetection, the adapter's
// display profile applied, the screen's largest column and row noted, the map drawn.
// The log's maps start here too, so that they are the program's map.
MapScreen OpenMap(Machine& machine);

// Blanks the panel from design point (403, 60), x rounded, to the bottom-right corner,
// and leaves the whole screen as the viewport. The map left of it keeps its paths.
void BlankPanelArea(Graphics& graphics, const MapScreen& screen);

// Reads key codes until one upper-cases to J or N; returns 'J' or 'N'.
char ReadAnswerKey(Machine& machine);

}  // namespace korvalinde
