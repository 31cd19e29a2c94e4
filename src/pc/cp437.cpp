/*
 * Converts between code page 437, Unicode code points and UTF-8 with two tables, one for the
 * pictures of the low codes and one for codes 128 to 255. The text reading and the screen reading
 * differ only below 128, so the screen reading handles its pictures first and passes the rest on.
 * The way back searches the same tables. Printable builds on DecodeUtf8, stepping through a text
 * by the length it reports for good and broken sequences alike.
 */
#include "pc/cp437.h"

#include <algorithm>
#include <array>

namespace korvalinde {
namespace {

// The pictures the text screen draws for codes 0 to 31 (a text cell has no control
// characters); code 0 is a blank cell.
constexpr std::array<char32_t, 32> kLowPictures = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Kept apart from the low pictures because code 127 lies outside both tables.
constexpr char32_t kDeletePicture = U'\u2302';  // the house drawn for code 127

// Indexed by code minus 128; the number above each pair of rows is the code of its first entry.
constexpr std::array<char32_t, 128> kUpperHalf = {
    // 128
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 144
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 160
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 192
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 208
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 240
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 128) return static_cast<char32_t>(code);
  return kUpperHalf[code - 128];
}

char32_t Cp437GlyphToUnicode(std::uint8_t code) {
  if (code < 32) return kLowPictures[code];
  if (code == 127) return kDeletePicture;
  return Cp437ToUnicode(code);
}

// Undoes either reading, so two characters can share a code: U+0014 and the picture U+00B6 both
// give 20. Going back from 20 therefore needs the function of the reading that is wanted.
std::optional<std::uint8_t> UnicodeToCp437(char32_t point) {
  // ASCII, control characters included, keeps its own number and needs no search.
  if (point < 128) return static_cast<std::uint8_t>(point);
  if (point == kDeletePicture) return 127;
  // Code 0's blank is a space, which is code 32 already.
  for (std::size_t code = 1; code < kLowPictures.size(); ++code) {
    if (kLowPictures[code] == point) return static_cast<std::uint8_t>(code);
  }
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    // U+00E9 stands at index 2, which gives code 130.
    if (kUpperHalf[i] == point) return static_cast<std::uint8_t>(128 + i);
  }
  return std::nullopt;
}

// Picks the shortest form by range: one byte below 0x80, two below 0x800, three below 0x10000,
// else four. The point is not checked, so a surrogate or a value beyond U+10FFFF has to be kept
// out by the caller.
void AppendUtf8(std::string& out, char32_t point) {
  const auto value = static_cast<std::uint32_t>(point);
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    // U+00E9 becomes C3 A9: the upper bits, 3, go into the lead and the lower six, 0x29, into the
    // continuation byte.
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& length) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
  // upset the range tests.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t needed = 0;
  char32_t point = 0;
  // The range of the second byte: narrower after the leads that could otherwise
  // start an overlong form, a surrogate or a point beyond U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 2, point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 3, point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 4, point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }
  // Each continuation byte adds six bits: E2 82 AC starts with 2, grows to 0x82 and ends as
  // U+20AC.
  for (; length < needed && length < text.size(); ++length) {
    const unsigned char next = byte(length);
    // The offending byte is not counted in length, so the caller's next decode starts on it: E2 82
    // 41 is a broken start of length 2, followed by a plain "A".
    if (length == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) return std::nullopt;
    point = (point << 6) | (next & 0x3F);
  }
  if (length < needed) return std::nullopt;
  return point;
}

std::string Printable(std::string_view text) {
  // Most of a log is printable ASCII, which stays as it is.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::string(text);
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    std::size_t length = 0;
    const std::optional<char32_t> point = DecodeUtf8(text, length);
    // The second range takes in DEL and the C1 controls, which are well-formed UTF-8 and would
    // otherwise pass.
    const bool control = point && (*point < 0x20 || (*point >= 0x7F && *point < 0xA0));
    if (!point || control) {
      shown += '?';
    } else {
      shown += text.substr(0, length);
    }
    // The length is at least 1 even for a broken start, so the loop ends.
    text.remove_prefix(length);
  }
  return shown;
}

std::string Cp437ToUtf8(std::string_view codes) {
  std::string text;
  text.reserve(codes.size());
  // Uses the text reading, so control codes stay control characters instead of becoming pictures.
  for (const char code : codes) AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  return text;
}

}  // namespace korvalinde
