/*
 * Turns a screen image into a palette PNG in memory, then hands the finished bytes to
 * WriteFileWhole. True-colour pixels are first reduced to palette indices and then take the same
 * path as paletted ones. The bits used by the indices set the palette size, and that sets the
 * depth at which rows are packed. Calls to libpng are confined to one function whose buffers
 * belong to its caller, because libpng reports errors by longjmp.
 */
#include "cli/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <vector>

#include "cli/output_file.h"

namespace korvalinde {
namespace {

constexpr int kFastCompression = 1;

// Given to libpng twice, as the target of its output and as the place for its error message.
struct Encoder {
  std::string* png = nullptr;
  const char* error = nullptr;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
  encoder->png->append(reinterpret_cast<const char*>(data), size);
}

// libpng puts its own flush function in place of a null one, and that would treat the Encoder as a
// C FILE.
void NoFlush(png_structp) {}

// libpng does not expect its error handler to return; the jump lands at the setjmp in EncodeRows.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  static_cast<Encoder*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// The fewest bits per pixel that hold `entries` palette indices.
int BitDepthFor(std::size_t entries) {
  // PNG palette images allow 1, 2, 4 or 8 bits, so a count in between takes the next depth up: 8
  // entries use 4 bits.
  if (entries <= 2) return 1;
  if (entries <= 4) return 2;
  if (entries <= 16) return 4;
  return 8;
}

// Pixels of one row packed `depth` bits each, leftmost in the high bits; written
// out per depth so that the compiler can vectorise each.
template <int kDepth>
void PackRowAt(const std::uint8_t* pixels, int width, std::uint8_t* row) {
  constexpr int kPerByte = 8 / kDepth;
  const int whole = width / kPerByte;
  for (int b = 0; b < whole; ++b) {
    unsigned packed = 0;
    // Each value must fit in kDepth bits or it would spill into its neighbour. At depth 2 the
    // pixels 1, 2, 3, 0 give 01 10 11 00, or 0x6C.
    for (int i = 0; i < kPerByte; ++i) packed = (packed << kDepth) | pixels[b * kPerByte + i];
    row[b] = static_cast<std::uint8_t>(packed);
  }
  if (const int rest = width - whole * kPerByte; rest > 0) {
    unsigned packed = 0;
    // The last byte is filled up with zero bits on the right: 10 pixels at depth 2 make two whole
    // bytes and one holding two pixels and four zero bits.
    for (int i = 0; i < kPerByte; ++i) packed = (packed << kDepth) | (i < rest ? pixels[whole * kPerByte + i] : 0u);
    row[whole] = static_cast<std::uint8_t>(packed);
  }
}

// The sixteen-colour rows, most screens, eight pixels into four bytes at a time.
void PackRowAt4(const std::uint8_t* pixels, int width, std::uint8_t* row) {
  // The shifts below count on the first pixel being in the lowest byte, which holds only on
  // little-endian machines.
  if constexpr (std::endian::native != std::endian::little) return PackRowAt<4>(pixels, width, row);
  const int eights = width / 8;
  for (int i = 0; i < eights; ++i) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, pixels + 8 * i, 8);
    // Byte 2k becomes pixel 2k in the high half and pixel 2k+1 in the low one; the
    // even bytes are then moved together.
    std::uint64_t packed = ((eight << 4) | (eight >> 8)) & 0x00FF00FF00FF00FFu;
    // Pixels 1 to 8 stand at 0x0078005600340012 before this line, become 0x0000785600003412 here
    // and 0x78563412 on the next, stored as the bytes 12 34 56 78.
    packed = (packed | (packed >> 8)) & 0x0000FFFF0000FFFFu;
    packed = (packed | (packed >> 16)) & 0x00000000FFFFFFFFu;
    const auto four = static_cast<std::uint32_t>(packed);
    std::memcpy(row + 4 * i, &four, 4);
  }
  // The last zero to seven pixels, which the eight-byte loads must not read past.
  PackRowAt<4>(pixels + 8 * eights, width - 8 * eights, row + 4 * eights);
}

void PackRow(const std::uint8_t* pixels, int width, int depth, std::uint8_t* row) {
  switch (depth) {
    case 1: return PackRowAt<1>(pixels, width, row);
    case 2: return PackRowAt<2>(pixels, width, row);
    case 4: return PackRowAt4(pixels, width, row);
    default: std::copy(pixels, pixels + width, row);
  }
}

// The bits that any of the values has set, gathered eight bytes at a time.
unsigned BitsInUse(std::span<const std::uint8_t> pixels) {
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (; i + 8 <= pixels.size(); i += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, pixels.data() + i, 8);
    bits |= eight;
  }
  for (; i < pixels.size(); ++i) bits |= pixels[i];
  // Folds the eight bytes into the lowest with shifts of 32, 16 and 8. The highest bit of the
  // result is that of the largest value, and no pixels give 0.
  for (int shift = 32; shift >= 8; shift /= 2) bits |= bits >> shift;
  return static_cast<unsigned>(bits & 0xFF);
}

// Between setjmp and its end this touches only plain data, so that libpng's
// longjmp on an error skips no destructor.
bool EncodeRows(const PalettedImage& image, const png_color* colors, int entries, std::uint8_t* row,
                Encoder& encoder) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoder, OnPngError, IgnorePngWarning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  // One test covers both failures, since `info` is null too when `png` is; the destroy call
  // accepts a null structure.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    encoder.error = "out of memory";
    return false;
  }
  // Returns 0 when first reached and 1 after an error in the calls below. `png` and `info` are not
  // changed in between, so they are still valid to free.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const int depth = BitDepthFor(static_cast<std::size_t>(entries));
  png_set_write_fn(png, &encoder, AppendBytes, NoFlush);
  png_set_compression_level(png, kFastCompression);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Z_RLE looks only for repeats of the preceding byte, which suits rows of one colour and saves
  // the wider search. Unfiltered rows keep such runs as they are.
  png_set_compression_strategy(png, Z_RLE);
  // The depth declared here must be the one PackRow uses, or the rows would be read wrongly.
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.widthPx), static_cast<png_uint_32>(image.heightPx), depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_PLTE(png, info, colors, entries);
  png_write_info(png, info);
  const std::uint8_t* pixels = image.pixels.data();
  for (int y = 0; y < image.heightPx; ++y) {
    // Both factors are widened before multiplying, so the offset of a large image does not
    // overflow int.
    PackRow(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.widthPx), image.widthPx, depth,
            row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const PalettedImage& image, std::string& png, std::string& error) {
  const std::size_t pixels = static_cast<std::size_t>(image.widthPx) * static_cast<std::size_t>(image.heightPx);
  // The later loops read width times height pixels with no check of their own, so the size must
  // match exactly.
  if (image.widthPx <= 0 || image.heightPx <= 0 || image.pixels.size() != pixels) {
    error = "the screen image is empty or malformed";
    return false;
  }
  // The file's palette holds as many entries as the bits of the values in use can
  // tell apart: 2, 4, 16 or 256, those beyond the mode's palette black.
  const int entries = 1 << std::bit_width(BitsInUse(image.pixels));
  std::array<png_color, 256> colors{};
  for (std::size_t i = 0; i < static_cast<std::size_t>(entries) && i < image.palette.size(); ++i) {
    const std::uint32_t rgb = image.palette[i];
    // The colour is 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
    colors[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
  }
  // One byte per pixel is enough for the deepest packing. It is allocated here because a longjmp
  // inside EncodeRows would skip its destructor.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.widthPx));
  png.clear();
  // Only a first guess at the size; the string grows when the data needs more.
  png.reserve(pixels / 8);
  Encoder encoder{.png = &png};
  if (!EncodeRows(image, colors.data(), entries, row.data(), encoder)) {
    error = encoder.error != nullptr ? encoder.error : "cannot encode the screen";
    return false;
  }
  return true;
}

bool WritePng(const PalettedImage& image, const std::filesystem::path& file, std::string& error) {
  std::string png;
  // Encoding is complete before the file is touched, so a failure here leaves an existing file as
  // it was.
  if (!EncodePng(image, png, error)) {
    error = "cannot write " + file.string() + ": " + error;
    return false;
  }
  return WriteFileWhole(file, png, error);
}

bool WritePng(const ScreenImage& image, const std::filesystem::path& file, std::string& error) {
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> pixels(image.rgb.size());
  std::uint32_t lastRgb = 0;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    const std::uint32_t rgb = image.rgb[i];
    // A run of one colour reuses the last index without a search. The test for an empty palette
    // matters for a first pixel of 0, which equals the initial `lastRgb` but has no entry yet.
    if (palette.empty() || rgb != lastRgb) {
      auto known = std::find(palette.begin(), palette.end(), rgb);
      if (known == palette.end()) {
        // An index must fit in one byte, so the 257th distinct colour ends the conversion before
        // anything is written.
        if (palette.size() == 256) {
          error = "cannot write " + file.string() + ": more than 256 colours";
          return false;
        }
        // Colours are numbered in order of first appearance: A, A, B, A gives the palette A, B and
        // the indices 0, 0, 1, 0. The returned iterator stays usable when the insertion moves the
        // vector.
        known = palette.insert(palette.end(), rgb);
      }
      lastRgb = rgb;
      lastIndex = static_cast<std::uint8_t>(known - palette.begin());
    }
    pixels[i] = lastIndex;
  }
  return WritePng(PalettedImage{image.widthPx, image.heightPx, pixels, palette}, file, error);
}

}  // namespace korvalinde
