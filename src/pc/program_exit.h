#pragma once

namespace korvalinde {

// Thrown by the emulated PC to end the program from deep inside (Ctrl-Break at a
// key read, a drawing operation without graphics, a run-time error on a file, the
// window closed). Caught once around the program driver, which returns `status`.
struct ProgramExit {
  int status;
};

}  // namespace korvalinde
