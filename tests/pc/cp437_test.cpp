/*
 * Checks the conversions between code page 437 and Unicode, the UTF-8 reader and writer, and case
 * folding limited to ASCII. Loops over all 256 codes test the two directions against each other,
 * and small tables of fixed values pin down what a round trip alone cannot show. The UTF-8 cases
 * form a parameterized suite in which each case gives the bytes, the expected character or none,
 * and the length the decoder has to report.
 */
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalinde {
namespace {

// UnicodeToCp437 is asked twice per code, because it has to accept both the text character and the
// screen glyph: code 1 must come back from U+0001 as well as from U+263A.
TEST(Cp437, EveryCodeComesBackFromItsUnicodeCharacter) {
  for (int value = 0; value < 256; ++value) {
    const auto code = static_cast<std::uint8_t>(value);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(code)), code) << "code " << value;
    // Code 0 shows as a blank, which reads back as a space.
    const std::uint8_t shown = value == 0 ? ' ' : code;
    EXPECT_EQ(UnicodeToCp437(Cp437GlyphToUnicode(code)), shown) << "code " << value;

    std::string utf8;
    AppendUtf8(utf8, Cp437GlyphToUnicode(code));
    // Starts at 0, which no case here expects, so a decoder that left the length alone would be
    // noticed.
    std::size_t length = 0;
    EXPECT_EQ(DecodeUtf8(utf8, length), Cp437GlyphToUnicode(code)) << "code " << value;
    EXPECT_EQ(length, utf8.size()) << "code " << value;
  }
}

struct CharacterCase {
  std::uint8_t code;
  char32_t text;   // read as text
  char32_t glyph;  // as the screen shows it
};

// Landmarks of the table, so that a shifted row cannot round-trip unnoticed.
TEST(Cp437, CodesHaveTheirCharacters) {
  const CharacterCase cases[] = {
      {0x00, U'\0', U' '},         {0x01, U'\x01', U'\u263A'},  {0x0A, U'\n', U'\u25D9'},
      {0x1F, U'\x1F', U'\u25BC'},  {'A', U'A', U'A'},           {0x7F, U'\x7F', U'\u2302'},
      {0x80, U'\u00C7', U'\u00C7'}, {0x8E, U'\u00C4', U'\u00C4'}, {0x94, U'\u00F6', U'\u00F6'},
      {0xC4, U'\u2500', U'\u2500'}, {0xDA, U'\u250C', U'\u250C'}, {0xE1, U'\u00DF', U'\u00DF'},
      {0xF8, U'\u00B0', U'\u00B0'}, {0xFF, U'\u00A0', U'\u00A0'},
  };
  for (const CharacterCase& c : cases) {
    // The braces turn the code into an int for the message; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(Cp437ToUnicode(c.code), c.text) << "code " << int{c.code};
    EXPECT_EQ(Cp437GlyphToUnicode(c.code), c.glyph) << "code " << int{c.code};
  }
}

TEST(Cp437, CharactersOutsideThePageHaveNoCode) {
  // The euro sign, a C1 control (what 0x94 is in Latin-1) and an emoji.
  for (const char32_t point : {U'\u20AC', U'\u0094', U'\U0001F600'}) {
    EXPECT_EQ(UnicodeToCp437(point), std::nullopt) << "U+" << std::hex << static_cast<unsigned>(point);
  }
}

TEST(Cp437, TextsBecomeUtf8WithControlsKept) {
  // The explicit length 6 counts J, 0x94, 0x01, the newline, 0xC9 and 0xCD. 0x94 grows to two
  // bytes and 0xC9 and 0xCD to three each, while 0x01 and the newline stay single control bytes
  // instead of becoming their screen glyphs.
  EXPECT_EQ(Cp437ToUtf8(std::string("J\x94\x01\n\xC9\xCD", 6)), "J\xC3\xB6\x01\n\xE2\x95\x94\xE2\x95\x90");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  // Empty where the decoder must refuse the sequence; the length is compared in that case too.
  std::optional<char32_t> point;
  std::size_t length;  // of a well-formed sequence, or of the broken start a reader skips
};

// GoogleTest finds this function by argument-dependent lookup and prints a failing case by its
// name instead of its raw bytes.
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesTheFirstSequenceOrRefusesIt) {
  const Utf8Case& c = GetParam();
  std::size_t length = 0;
  EXPECT_EQ(DecodeUtf8(c.bytes, length), c.point);
  EXPECT_EQ(length, c.length);
  if (!c.point) return;
  std::string encoded;
  AppendUtf8(encoded, *c.point);
  // Only the first sequence is compared: "ab" has length 1, so the encoder has to give back "a".
  EXPECT_EQ(encoded, c.bytes.substr(0, c.length));
}

// A refused start counts the bytes that could still have begun a valid sequence: E2 95 z gives 2,
// but E0 80 AF gives 1, because 80 cannot follow E0. The x and z after a hex escape end it since
// they are no hex digits; a letter from a to f would become part of the escape. The lambda turns
// the case names into test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8,
    ::testing::Values(Utf8Case{"Ascii", "ab", U'a', 1}, Utf8Case{"TwoBytes", "\xC3\xB6x", U'\u00F6', 2},
                      Utf8Case{"ThreeBytes", "\xE2\x95\x94", U'\u2554', 3},
                      Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
                      Utf8Case{"CutShort", "\xC3", std::nullopt, 1},
                      Utf8Case{"CutShortAfterTwoOfThree", "\xE2\x95", std::nullopt, 2},
                      Utf8Case{"CutShortAfterThreeOfFour", "\xF0\x9F\x98", std::nullopt, 3},
                      Utf8Case{"StrayContinuation", "\x80", std::nullopt, 1},
                      Utf8Case{"ContinuationMissing", "\xC3z", std::nullopt, 1},
                      Utf8Case{"ThirdByteMissing", "\xE2\x95z", std::nullopt, 2},
                      Utf8Case{"OverlongNul", "\xC0\x80", std::nullopt, 1},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", std::nullopt, 1},
                      Utf8Case{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", std::nullopt, 1},
                      Utf8Case{"LastBeforeSurrogates", "\xED\x9F\xBF", U'\uD7FF', 3},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", std::nullopt, 1},
                      Utf8Case{"LastOfUnicode", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
                      Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", std::nullopt, 1},
                      Utf8Case{"NoSuchLead", "\xFF", std::nullopt, 1}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Only A-Z and a-z meet: the neighbours of the letters and code page 437's own
// letters (u umlaut 0x81, U umlaut 0x9A) keep their case.
TEST(Cp437, AsciiCaseFoldsTheLettersAlone) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Station.Dat", "STATION.DAT"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("STATION.DAT", "STATION.DA"));
  // These pairs differ by 0x20 just as upper and lower case letters do, so folding that changed
  // this bit without checking for a letter would call them equal.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("@[`{", "`{@["));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\x81", "\x9A"));
  for (int code = 0; code < 256; ++code) {
    // Codes from 128 on become negative where char is signed, so the loop also covers negative
    // arguments.
    const char c = static_cast<char>(code);
    const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    EXPECT_EQ(AsciiUpper(c) != c || AsciiLower(c) != c, letter) << code;
    EXPECT_EQ(AsciiUpper(AsciiLower(c)), AsciiUpper(c)) << code;
  }
}

}  // namespace
}  // namespace korvalinde
