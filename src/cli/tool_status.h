#pragma once
// Exit statuses of the tools' own failures, apart from every status the program
// returns (0, 1, its run-time error codes and 255).

namespace korvalinde {

inline constexpr int kToolUsageError = 64;      // bad option, key script or key file
inline constexpr int kToolOutputError = 74;     // a screen or the log cannot be written
inline constexpr int kToolKeysExhausted = 124;  // the key script ran out at a key read

}  // namespace korvalinde
