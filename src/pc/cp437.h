#pragma once
// Code page 437, the old PC's character set, and Unicode. A code has two readings:
// as text (what a program writes or a key types), where 0 to 127 are ASCII with its
// control characters, and as the text screen draws it, where the control codes are
// pictures (smiley, card suits, arrows). The upper half is the same in both.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalinde {

// The Unicode character of a code read as text.
char32_t Cp437ToUnicode(std::uint8_t code);

// The Unicode character the text screen shows for a code: 1 to 31 and 127 are their
// pictures, 0 is a blank.
char32_t Cp437GlyphToUnicode(std::uint8_t code);

// The code of a Unicode character, taking the screen's pictures for their control
// codes too; nullopt when code page 437 lacks the character.
std::optional<std::uint8_t> UnicodeToCp437(char32_t point);

// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t point);

// Decodes the UTF-8 sequence at the start of `text` (not empty) and gives its length
// through `length`; nullopt when the bytes are not well-formed UTF-8 (overlong,
// surrogate, beyond U+10FFFF, cut short), and then `length` is that of the broken
// start: the lead and the continuation bytes that still fitted it, at least 1.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& length);

// A text from outside (a log, a key file) as it may reach a terminal or a file:
// control characters (escape sequences among them, C1 ones too) and bytes that are
// no UTF-8 shown as '?', a broken start as one.
std::string Printable(std::string_view text);

// A text of code page 437 codes as UTF-8.
std::string Cp437ToUtf8(std::string_view codes);

// The other case of an ASCII letter; every other code as it is, code page 437's own
// accented letters among them, as the old system's case rules had it.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a text is one or more ASCII digits.
constexpr bool IsAsciiDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

// Whether two texts are the same but for the case of ASCII letters.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace korvalinde
