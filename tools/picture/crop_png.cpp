// crop_png IN OUT X Y WIDTH HEIGHT: writes the WIDTH x HEIGHT part of the picture IN
// whose top-left pixel is (X, Y) to OUT, as an RGB PNG. Makes the icon from a screen
// of the replay.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Takes a whole decimal number from 0 to 65535 and leaves `value` alone on failure: "12x" fails at
// the x, and an empty text because no digit was read. The upper limit also keeps the sums of
// offset and size in main within an int.
bool ParseNumber(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < 0 || parsed > 65535) return false;
  value = static_cast<int>(parsed);
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "crop_png: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int x = 0, y = 0, width = 0, height = 0;
  // ParseNumber lets 0 through because it is a valid X or Y, so an empty width or height is
  // refused here.
  if (argc != 7 || !ParseNumber(argv[3], x) || !ParseNumber(argv[4], y) || !ParseNumber(argv[5], width) ||
      !ParseNumber(argv[6], height) || width == 0 || height == 0) {
    std::fprintf(stderr, "usage: crop_png IN OUT X Y WIDTH HEIGHT\n");
    return 64;
  }

  png_image in{};
  in.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&in, argv[1]) == 0) return Fail(std::string(argv[1]) + ": " + in.message);
  in.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(in));
  if (png_image_finish_read(&in, nullptr, pixels.data(), 0, nullptr) == 0) {
    return Fail(std::string(argv[1]) + ": " + in.message);
  }
  // The end may touch the edge: in a picture 640 wide, X 600 with WIDTH 40 passes and 41 fails.
  // The copy below relies on this to stay inside `pixels`.
  if (static_cast<png_uint_32>(x + width) > in.width || static_cast<png_uint_32>(y + height) > in.height) {
    return Fail("the part lies outside the " + std::to_string(in.width) + "x" + std::to_string(in.height) +
                " picture");
  }

  std::vector<png_byte> part;
  part.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const size_t stride = static_cast<size_t>(in.width) * 3;
  for (int row = y; row < y + height; ++row) {
    // Rows lie back to back, three bytes a pixel: at width 640 the stride is 1920, so (10, 2)
    // starts at byte 2 * 1920 + 30 = 3870.
    const png_byte* from = pixels.data() + static_cast<size_t>(row) * stride + static_cast<size_t>(x) * 3;
    part.insert(part.end(), from, from + static_cast<size_t>(width) * 3);
  }

  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(width);
  out.height = static_cast<png_uint_32>(height);
  out.format = PNG_FORMAT_RGB;
  // The row stride of 0 tells libpng that the rows are packed without padding, as the loop
  // appended them.
  if (png_image_write_to_file(&out, argv[2], 0, part.data(), 0, nullptr) == 0) {
    return Fail(std::string(argv[2]) + ": " + out.message);
  }
  return 0;
}
