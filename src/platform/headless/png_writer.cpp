/*
 * Checks a screen image, repacks its pixels as bytes and has libpng write them to a file as RGB.
 */
#include "platform/headless/png_writer.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace korvalinde {
namespace {

std::vector<std::uint8_t> RgbBytes(const ScreenImage& image) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.rgb.size() * 3);
  for (const std::uint32_t pixel : image.rgb) {
    // Red comes first: 0x123456 gives 0x12, 0x34, 0x56, and bits above the lowest 24 are dropped.
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<std::uint8_t>(pixel));
  }
  return bytes;
}

}  // namespace

bool WritePng(const ScreenImage& image, const std::filesystem::path& file, std::string& error) {
  // Multiplied as size_t so that large sizes do not overflow int; a negative size is refused by
  // the next test.
  const std::size_t pixels = static_cast<std::size_t>(image.width_px) * static_cast<std::size_t>(image.height_px);
  if (image.width_px <= 0 || image.height_px <= 0 || image.rgb.size() != pixels) {
    error = "cannot write " + file.string() + ": the screen image is empty or malformed";
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width_px);
  png.height = static_cast<png_uint_32>(image.height_px);
  png.format = PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> bytes = RgbBytes(image);
  // A row stride of 0 tells libpng that the rows follow each other without padding.
  if (png_image_write_to_file(&png, file.c_str(), 0, bytes.data(), 0, nullptr) == 0) {
    error = "cannot write " + file.string() + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace korvalinde
