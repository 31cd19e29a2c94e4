#pragma once
// The text screen's blink as the hosts show it on a real clock.

#include <cstdint>

namespace korvalinde {

class Video;

// The colour adapters blinked at about 1.875 Hz: 267 ms on, 267 ms off.
inline constexpr std::uint64_t kBlinkPhaseMs = 267;

// Whether blinking characters are shown at `nowMs`.
inline bool BlinkVisible(std::uint64_t nowMs) { return (nowMs / kBlinkPhaseMs) % 2 == 0; }

// When the blink next changes after `nowMs`.
inline std::uint64_t NextBlinkChange(std::uint64_t nowMs) { return (nowMs / kBlinkPhaseMs + 1) * kBlinkPhaseMs; }

// Whether the screen is a text screen with at least one cell whose blink bit is set.
bool HasBlinkingCells(const Video& video);

}  // namespace korvalinde
