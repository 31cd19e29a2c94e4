// The speaker's square wave as the audio device takes it.

#include "hosts/sdl/square_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace korvalinde {
namespace {

constexpr int kRateHz = 48000;

// Starts every sample at 1 rather than 0, so that any sample Fill leaves untouched fails the
// silence test instead of passing as silence.
std::vector<std::int16_t> OneSecond(SquareWave& wave) {
  std::vector<std::int16_t> samples(kRateHz, 1);
  wave.Fill(samples);
  return samples;
}

// Counts a step only between direct neighbours, from below zero to above it. A rise at the very
// first sample has no predecessor and goes uncounted, which is one reason the callers allow a
// difference of 1.
int RisingEdges(const std::vector<std::int16_t>& samples) {
  int edges = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] > 0) ++edges;
  }
  return edges;
}

class ToneFrequency : public ::testing::TestWithParam<int> {};

TEST_P(ToneFrequency, HasThatManyPeriodsPerSecondAtHalfDuty) {
  const int toneHz = GetParam();
  SquareWave wave(kRateHz);
  wave.SetTone(toneHz);
  const std::vector<std::int16_t> samples = OneSecond(wave);

  EXPECT_NEAR(RisingEdges(samples), toneHz, 1);
  int high = 0;
  for (std::int16_t s : samples) {
    ASSERT_EQ(std::abs(s), SquareWave::kAmplitude);
    if (s > 0) ++high;
  }
  // At 7000 Hz a period is about 6.86 samples, so a single period cannot split evenly. Over the
  // whole second the high samples must still come to 24000, give or take 480.
  EXPECT_NEAR(high, kRateHz / 2, kRateHz / 100);
}

// The warning's falling tones run from high to low; 19 Hz is the lowest the speaker makes.
INSTANTIATE_TEST_SUITE_P(Tones, ToneFrequency, ::testing::Values(19, 440, 1000, 2750, 7000));

TEST(SquareWave, IsSilentWithoutTone) {
  SquareWave wave(kRateHz);
  for (int toneHz : {0, -5}) {
    wave.SetTone(toneHz);
    for (std::int16_t s : OneSecond(wave)) ASSERT_EQ(s, 0) << toneHz;
  }
}

TEST(SquareWave, GoesOnSeamlesslyAcrossBuffers) {
  SquareWave whole(kRateHz);
  SquareWave pieces(kRateHz);
  whole.SetTone(1234);
  pieces.SetTone(1234);
  const std::vector<std::int16_t> expected = OneSecond(whole);

  std::vector<std::int16_t> got(expected.size());
  // At 1234 Hz a period is about 38.9 samples, so the cuts fall at changing places within it. A
  // wave that restarted its period at each Fill would differ from the whole one.
  const std::size_t piece = 509;  // not a divisor of the period
  for (std::size_t at = 0; at < got.size(); at += piece) {
    // The last piece is shorter: 94 pieces of 509 make 47846 samples, which leaves 154.
    const std::size_t n = std::min(piece, got.size() - at);
    pieces.Fill(std::span<std::int16_t>(got).subspan(at, n));
  }
  EXPECT_EQ(got, expected);
}

TEST(SquareWave, FollowsAToneChangeAtTheNextBuffer) {
  SquareWave wave(kRateHz);
  wave.SetTone(500);
  EXPECT_NEAR(RisingEdges(OneSecond(wave)), 500, 1);
  wave.SetTone(2000);
  EXPECT_EQ(wave.toneHz(), 2000);
  EXPECT_NEAR(RisingEdges(OneSecond(wave)), 2000, 1);
  wave.SetTone(0);
  EXPECT_EQ(RisingEdges(OneSecond(wave)), 0);
}

}  // namespace
}  // namespace korvalinde
