#pragma once
// A PNG file as 0xRRGGBB pixels, for tests that check the screens the replay and
// the headless host write.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalinde::testing {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // row by row

  std::uint32_t At(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// Reads `file`; throws std::runtime_error naming the file when it is missing or not
// a readable PNG, which fails the test that asked.
PngImage ReadPng(const std::filesystem::path& file);

}  // namespace korvalinde::testing
