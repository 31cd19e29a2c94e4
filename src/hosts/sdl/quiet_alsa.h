#pragma once

namespace korvalinde {

// While one lives, ALSA keeps its error messages to itself. Without a sound card its
// probing alone prints eight lines on standard error, and no card only means no sound.
class QuietAlsa {
 public:
  QuietAlsa();
  ~QuietAlsa();
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace korvalinde
