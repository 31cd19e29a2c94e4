/*
 * Turns the tone in force into samples by stepping a phase that carries over between calls.
 */
#include "hosts/sdl/square_wave.h"

#include <algorithm>

namespace korvalinde {

void SquareWave::Fill(std::span<std::int16_t> samples) {
  const int toneHz = toneHz_.load(std::memory_order_relaxed);
  if (toneHz <= 0 || sampleRateHz_ <= 0) {
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
    phase_ = 0.0;
    return;
  }
  const double step = static_cast<double>(toneHz) / sampleRateHz_;
  for (std::int16_t& sample : samples) {
    sample = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    phase_ += step;
    // Dropping whole periods keeps only the fraction: 1.25 becomes 0.25, so the pitch does not
    // drift.
    phase_ -= static_cast<int>(phase_);
  }
}

}  // namespace korvalinde
