// The browser's key events as the emulated PC's keys.

#include "hosts/web/web_keys.h"

#include <gtest/gtest.h>

#include <ostream>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

// One event and the action expected of it. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits or underscores. The code and scan count only when the kind
// is kKey.
struct WebKeyCase {
  const char* name;
  WebKeyEvent event;
  WebKeyAction::Kind kind;
  int code;
  int scan;
};

// GoogleTest finds this through the argument's namespace and shows the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const WebKeyCase& c, std::ostream* out) { *out << c.name; }

constexpr auto kKey = WebKeyAction::kKey;
constexpr auto kNone = WebKeyAction::kNone;
constexpr auto kBreak = WebKeyAction::kBreak;

// These three leave the unnamed fields of the event at their defaults. Cases that need Shift or
// Alt spell the event out in the table.
WebKeyEvent Named(const char* key) { return {.key = key}; }
WebKeyEvent Typed(const char* key, char32_t ch) { return {.key = key, .character = ch}; }
WebKeyEvent Ctrl(const char* key, char32_t ch) { return {.key = key, .character = ch, .ctrl = true}; }

// Keys without a character have code 0 and are told apart by their scan code, F1 to F10 running
// from 59 to 68 and F11 going on at 133. Typed characters have their code page 437 code and scan
// 0. Ctrl with a letter gives the letter's place in the alphabet, so A is 1 and Z is 26, except
// that Ctrl+C is a break. "LetterF" guards against taking a plain F for a function key.
const WebKeyCase kCases[] = {
    {"Enter", Named("Enter"), kKey, 13, 28},
    {"Backspace", Named("Backspace"), kKey, 8, 14},
    {"Tab", Named("Tab"), kKey, 9, 15},
    {"ShiftTabIsBackTab", {.key = "Tab", .shift = true}, kKey, 0, 15},
    {"Escape", Named("Escape"), kKey, 27, 1},
    {"Up", Named("ArrowUp"), kKey, 0, 72},
    {"Down", Named("ArrowDown"), kKey, 0, 80},
    {"Left", Named("ArrowLeft"), kKey, 0, 75},
    {"RightWithShift", {.key = "ArrowRight", .shift = true}, kKey, 0, 77},
    {"Home", Named("Home"), kKey, 0, 71},
    {"End", Named("End"), kKey, 0, 79},
    {"Insert", Named("Insert"), kKey, 0, 82},
    {"Delete", Named("Delete"), kKey, 0, 83},
    {"PageUp", Named("PageUp"), kKey, 0, 73},
    {"PageDown", Named("PageDown"), kKey, 0, 81},
    {"F1", Named("F1"), kKey, 0, 59},
    {"F10", Named("F10"), kKey, 0, 68},
    {"F11", Named("F11"), kKey, 0, 133},
    {"F12", Named("F12"), kKey, 0, 134},
    {"F13NotOnTheOldKeyboard", Named("F13"), kNone, 0, 0},
    {"F0IsNoKey", Named("F0"), kNone, 0, 0},
    {"LetterF", Typed("F", U'F'), kKey, 'F', 0},
    {"LowerA", Typed("a", U'a'), kKey, 'a', 0},
    {"Digit", Typed("7", U'7'), kKey, '7', 0},
    {"Space", Typed(" ", U' '), kKey, ' ', 0},
    {"UmlautInCp437", Typed("ö", U'ö'), kKey, 0x94, 0},
    {"SharpS", Typed("ß", U'ß'), kKey, 0xE1, 0},
    {"EuroNotInCp437", Typed("€", U'€'), kNone, 0, 0},
    {"SmileyIsAPictureNotAKey", Typed("☺", U'☺'), kNone, 0, 0},
    {"Shift", Named("Shift"), kNone, 0, 0},
    {"UnknownName", Named("MediaPlayPause"), kNone, 0, 0},
    {"CtrlC", Ctrl("c", U'c'), kBreak, 0, 0},
    {"CtrlShiftC", {.key = "C", .character = U'C', .ctrl = true, .shift = true}, kBreak, 0, 0},
    {"CtrlBreak", {.key = "Cancel", .ctrl = true}, kBreak, 0, 0},
    {"Pause", Named("Pause"), kBreak, 0, 0},
    {"CtrlA", Ctrl("a", U'a'), kKey, 1, 0},
    {"CtrlZ", Ctrl("z", U'z'), kKey, 26, 0},
    {"CtrlDigitIsNothing", Ctrl("1", U'1'), kNone, 0, 0},
    {"CtrlEnterIsEnter", {.key = "Enter", .ctrl = true}, kKey, 13, 28},
    // AltGr reaches the page as Ctrl+Alt: its combinations are characters.
    {"AltGrQIsAt", {.key = "@", .character = U'@', .ctrl = true, .alt = true}, kKey, '@', 0},
    {"CtrlAltCIsNoBreak", {.key = "c", .character = U'c', .ctrl = true, .alt = true}, kKey, 'c', 0},
};

class WebKey : public ::testing::TestWithParam<WebKeyCase> {};

TEST_P(WebKey, BecomesTheOldKeyboardsKey) {
  const WebKeyCase& c = GetParam();
  const WebKeyAction action = TranslateWebKey(c.event);
  // Stops here on a mismatch, since the key fields mean nothing for comparison when the kind is
  // already wrong.
  ASSERT_EQ(action.kind, c.kind);
  // For kNone and kBreak the zeros in the table are only fillers and are not compared.
  if (c.kind != kKey) return;
  EXPECT_EQ(action.key.code, c.code);
  EXPECT_EQ(action.key.scan, c.scan);
  EXPECT_FALSE(action.key.raw);
}

// Names each test after its case, as in Keys/WebKey.BecomesTheOldKeyboardsKey/CtrlZ, so a failure
// or a filter points at the case rather than at an index.
INSTANTIATE_TEST_SUITE_P(Keys, WebKey, ::testing::ValuesIn(kCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Every character of the upper half of code page 437 typed on a keyboard that has it.
TEST(WebKeyCharacters, EveryUpperHalfCharacterIsItsCode) {
  // The counter is an int because a std::uint8_t could never exceed 255 and the loop would not
  // end.
  for (int code = 128; code <= 255; ++code) {
    const char32_t ch = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // The key name "x" disagrees with the character on purpose: the code can come out right only
    // if it is taken from the character. For code 148 that is ö, which must come back as 148.
    const WebKeyAction action = TranslateWebKey({.key = "x", .character = ch});
    ASSERT_EQ(action.kind, kKey) << code;
    EXPECT_EQ(action.key.code, code);
  }
}

}  // namespace
}  // namespace korvalinde
