#pragma once
// What a test does to a window on an X server besides typing: reading its pixels
// back, and asking it to close as a window manager's close button does. Xlib's
// macros stay in the .cpp, away from GoogleTest's names.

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

// The pixels of `window` on `displayName`; empty when the server or window is gone.
Screenshot GrabWindow(const std::string& displayName, unsigned long window);

struct NamedWindow {
  unsigned long id = 0;
  std::string name;  // WM_NAME; empty when it has none
};

// The windows right under the root window, as the server keeps them; empty when the
// server is gone. No window manager runs under the tests' servers, so a dialog is
// one of them.
std::vector<NamedWindow> TopLevelWindows(const std::string& displayName);

// Sends `window` the WM_DELETE_WINDOW message; false when the server is gone.
bool RequestClose(const std::string& displayName, unsigned long window);

// Writes `shot` as a PNG file; false when it cannot.
bool SavePng(const Screenshot& shot, const std::filesystem::path& file);

}  // namespace korvalinde::testing
