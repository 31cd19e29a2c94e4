#pragma once
// Reading a key script file: a regular file of at most kKeyFileLimitBytes, read
// whole, in large chunks.

#include <cstddef>
#include <string>

namespace korvalinde {

inline constexpr std::size_t kKeyFileLimitBytes = std::size_t{64} << 20;  // 64 MiB

// The file's bytes into `text`, without the UTF-8 signature (byte-order mark) that
// some editors put first; false, with `error` saying why, for a file that
// cannot be read, is not a regular file (a directory, a device, a FIFO) or is
// larger than `limitBytes`. Nothing is waited for: a FIFO is refused unopened.
bool ReadKeyFile(const std::string& file, std::string& text, std::string& error,
                 std::size_t limitBytes = kKeyFileLimitBytes);

}  // namespace korvalinde
