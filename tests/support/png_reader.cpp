/*
 * Decodes a PNG file with libpng's simplified API, first the header and then the pixels, and packs
 * each pixel into one integer.
 */
#include "support/png_reader.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace korvalinde::testing {

PngImage ReadPng(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
    throw std::runtime_error("cannot read " + file.string() + ": " + image.message);
  }
  // Must be set before PNG_IMAGE_SIZE and the final read, which both follow it: three bytes a
  // pixel, whatever the file stores.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    throw std::runtime_error("cannot decode " + file.string() + ": " + image.message);
  }
  PngImage png;
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  png.rgb.reserve(bytes.size() / 3);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    png.rgb.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
  }
  return png;
}

}  // namespace korvalinde::testing
