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
// surrogate, beyond U+10FFFF, cut short).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& length);

// A text of code page 437 codes as UTF-8.
std::string Cp437ToUtf8(std::string_view codes);

}  // namespace korvalinde
