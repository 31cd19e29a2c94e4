#pragma once

#include "common/records.h"

namespace korvalinde {

class Machine;

// The records of one run, owned by the driver.
struct ProgramState {
  HomeStation home;
  DisplayProfile profile;
  TargetStation target;
  PathResult path;
  int driverCode = 0;
  int graphicsMode = 0;
  int largestColumn = 0;
  int largestRow = 0;
  char answerKey = 'N';
};

// Runs the whole program on `machine`; returns its exit status.
int RunProgram(Machine& machine);

// Reads key codes until one upper-cases to J or N; returns 'J' or 'N'.
char ReadAnswerKey(Machine& machine);

}  // namespace korvalinde
