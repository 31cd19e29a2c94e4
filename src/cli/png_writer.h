#pragma once
// Screens as palette PNG files: one byte per pixel in, packed to 1, 2 or 4 bits
// where the values fit, fast compression without filters (a screen is mostly long
// runs of one colour).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "pc/video.h"

namespace korvalinde {

// Pixel values row by row, each the index of its 0xRRGGBB colour in `palette`; a
// value the palette does not cover shows black, as on the screen.
struct PalettedImage {
  int widthPx = 0;
  int heightPx = 0;
  std::span<const std::uint8_t> pixels;
  std::span<const std::uint32_t> palette;
};

// The PNG file's bytes in `png`. Returns false and says why in `error` when the image
// is empty or malformed.
bool EncodePng(const PalettedImage& image, std::string& png, std::string& error);

// Writes `image` as `file`, whole or not at all. Returns false and says why in
// `error` when it cannot.
bool WritePng(const PalettedImage& image, const std::filesystem::path& file, std::string& error);

// The same for an image of at most 256 colours, as Video::Render gives.
bool WritePng(const ScreenImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace korvalinde
