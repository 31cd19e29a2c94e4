#pragma once
// The speaker's sound: a square wave at the tone frequency in force. The program's
// thread sets the tone, the audio thread takes the samples.

#include <atomic>
#include <cstdint>
#include <span>

namespace korvalinde {

class SquareWave {
 public:
  // Loud enough to hear, well below full scale: the old speaker was no loudspeaker.
  static constexpr std::int16_t kAmplitude = 6000;

  explicit SquareWave(int sampleRateHz) : sampleRateHz_(sampleRateHz) {}

  // SetTone: `toneHz` from now on, 0 for silence. Safe from any thread.
  void SetTone(int toneHz) { toneHz_.store(toneHz, std::memory_order_relaxed); }
  int toneHz() const { return toneHz_.load(std::memory_order_relaxed); }

  // Fill: the next samples (mono). The wave goes on where the last call ended, so a
  // tone is seamless across the audio device's buffers.
  void Fill(std::span<std::int16_t> samples);

 private:
  int sampleRateHz_;
  std::atomic<int> toneHz_{0};
  double phase_ = 0.0;  // in periods, 0 <= phase_ < 1; touched only by Fill
};

}  // namespace korvalinde
