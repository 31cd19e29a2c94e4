/*
 * Writes a square wave into sample buffers; the phase, a fraction of a cycle from 0 up to 1,
 * carries over between calls so that consecutive buffers join without a jump.
 */
#include "platform/sdl/square_wave.h"

#include <algorithm>

namespace korvalinde {

void SquareWave::Fill(std::span<std::int16_t> samples) {
  const int tone_hz = tone_hz_.load(std::memory_order_relaxed);
  if (tone_hz <= 0 || sample_rate_hz_ <= 0) {
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
    phase_ = 0.0;
    return;
  }
  const double step = static_cast<double>(tone_hz) / sample_rate_hz_;
  for (std::int16_t& sample : samples) {
    sample = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    phase_ += step;
    phase_ -= static_cast<int>(phase_);
  }
}

}  // namespace korvalinde
