#pragma once
// Reading a window's pixels back from an X server. Xlib's macros stay in the .cpp,
// away from GoogleTest's names.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvalinde::testing {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// The pixels of `window` on `display_name`; empty when the server or window is gone.
Screenshot GrabWindow(const std::string& display_name, unsigned long window);

// Writes `shot` as a PNG file; false when it cannot.
bool SavePng(const Screenshot& shot, const std::filesystem::path& file);

}  // namespace korvalinde::testing
