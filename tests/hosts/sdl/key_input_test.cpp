// SDL keyboard events as the emulated PC's keys.

#include "hosts/sdl/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalinde {
namespace {

// Checks from tables how SDL key presses and typed text become the keys of the emulated PC.
// TranslateKeyDown answers for keys such as Enter, arrows and Ctrl combinations, and
// TextInputToCp437 for characters. A plain letter must give kNone on the first path because it
// arrives again on the second, and would otherwise be typed twice. Each table row runs as a test
// of its own, named after its first field.
struct KeyDownCase {
  const char* name;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  Uint16 mod;
  KeyAction::Kind kind;
  int code;
  int scan;  // checked only when code is 0
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it, a failing case would be printed as raw bytes.
void PrintTo(const KeyDownCase& c, std::ostream* out) { *out << c.name; }

// The braces zero the fields that are not set here, so no case depends on leftover memory.
SDL_Keysym Keysym(const KeyDownCase& c) {
  SDL_Keysym keysym{};
  keysym.sym = c.sym;
  keysym.scancode = c.scancode;
  keysym.mod = c.mod;
  return keysym;
}

constexpr auto kKey = KeyAction::kKey;
constexpr auto kNone = KeyAction::kNone;
constexpr auto kBreak = KeyAction::kBreak;
constexpr auto kToggle = KeyAction::kToggleFullScreen;
constexpr auto kNoScancode = SDL_SCANCODE_UNKNOWN;

// A key with a character code gives that code, such as 13 for Enter; a key without one gives code
// 0 and is told by its scan number, such as 72 for Up. Ctrl with a letter gives its place in the
// alphabet, 1 for A and 26 for Z, but Ctrl+C is a break and not code 3. CtrlBreakKeysym has no
// usable keysym and must be recognised by its scancode.
const KeyDownCase kKeyDownCases[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, kKey, 13, 0},
    {"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, kKey, 13, 0},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, kKey, 8, 0},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, kKey, 9, 0},
    {"ShiftTabIsBackTab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, kKey, 0, 15},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, kKey, 27, 0},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, kKey, 0, 72},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, kKey, 0, 80},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, kKey, 0, 75},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_SHIFT, kKey, 0, 77},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, kKey, 0, 71},
    {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, kKey, 0, 79},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, kKey, 0, 82},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, kKey, 0, 83},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, kKey, 0, 73},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, kKey, 0, 81},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, kKey, 0, 59},
    {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, kKey, 0, 63},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, kKey, 0, 68},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, kKey, 0, 133},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, kKey, 0, 134},
    // The keypad without Num Lock is a block of cursor keys; with it, digits come as text.
    {"Keypad7NoNumLock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, kKey, 0, 71},
    {"Keypad2NoNumLock", SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, kKey, 0, 80},
    {"KeypadPeriodNoNumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, kKey, 0, 83},
    {"Keypad8WithNumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, kNone, 0, 0},
    // Characters arrive as text input, never as key presses.
    {"LetterA", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, kNone, 0, 0},
    {"ShiftAlone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, kNone, 0, 0},
    {"CtrlC", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, kBreak, 0, 0},
    {"CtrlPause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_RCTRL, kBreak, 0, 0},
    {"CtrlBreakKeysym", SDLK_UNKNOWN, SDL_SCANCODE_PAUSE, KMOD_LCTRL, kBreak, 0, 0},
    {"PauseWithoutCtrl", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, kNone, 0, 0},
    {"CtrlA", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, kKey, 1, 0},
    {"CtrlZ", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL, kKey, 26, 0},
    // AltGr as Ctrl+Alt makes characters (text input), not control codes or breaks.
    {"CtrlAltQ", SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, kNone, 0, 0},
    {"CtrlAltC", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LALT, kNone, 0, 0},
    {"AltEnter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, kToggle, 0, 0},
    {"AltKeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT | KMOD_NUM, kToggle, 0, 0},
    {"UnknownKey", SDLK_UNKNOWN, kNoScancode, KMOD_NONE, kNone, 0, 0},
};

class KeyDown : public ::testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDown, BecomesTheOldKeyboardsKey) {
  const KeyDownCase& c = GetParam();
  const KeyAction action = TranslateKeyDown(Keysym(c));
  ASSERT_EQ(action.kind, c.kind);
  // The other kinds carry no key to compare; the zeros in their rows are only filler.
  if (c.kind != KeyAction::kKey) return;
  EXPECT_EQ(action.key.code, c.code);
  // With a nonzero code the 0 in the scan column is not an expectation, so the scan is compared
  // only where it identifies the key.
  if (c.code == 0) {
    EXPECT_EQ(action.key.scan, c.scan);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, which binds the name column of both tables.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDown, ::testing::ValuesIn(kKeyDownCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct TextCase {
  const char* name;
  std::string utf8;
  std::vector<std::uint8_t> codes;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// Input that has no typed CP437 character is dropped without a substitute. In
// BadSequenceKeepsNextCharacter the z breaks the sequence begun by C3 and must still be delivered.
// C0 AF would decode to a slash if overlong forms were accepted. The euro literal is split before
// b because b is a hex digit and would otherwise join the \xAC escape.
const TextCase kTextCases[] = {
    {"PrintableAscii", "Az0 ~", {'A', 'z', '0', ' ', '~'}},
    {"LatinLetters", "\xC3\xA9\xC3\xBC\xC3\x84\xC3\xB1\xC3\x9F", {130, 129, 142, 164, 225}},
    {"Signs", "\xC2\xB0\xC2\xBD\xC2\xA3", {248, 171, 156}},
    {"BoxDrawing", "\xE2\x94\x80\xE2\x96\x88", {196, 219}},
    {"EuroSignDropped", "a\xE2\x82\xAC" "b", {'a', 'b'}},
    {"EmojiDropped", "\xF0\x9F\x98\x80", {}},
    {"ControlCharactersDropped", "\t\r\x7F", {}},
    // CP437's pictures for codes 1 to 31 are not typed characters.
    {"SmileyDropped", "\xE2\x98\xBA", {}},
    {"TruncatedSequenceDropped", "x\xC3", {'x'}},
    {"StrayContinuationDropped", "\x80y", {'y'}},
    {"BadSequenceKeepsNextCharacter", "\xC3z", {'z'}},
    {"OverlongSlashDropped", "\xC0\xAF", {}},
    {"SurrogateDropped", "\xED\xA0\x80", {}},
};

class TextInput : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextInput, BecomesCp437Codes) {
  const TextCase& c = GetParam();
  // Comparing whole vectors also checks order and length, so a stray extra code for a dropped
  // character fails.
  EXPECT_EQ(TextInputToCp437(c.utf8), c.codes);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextInput, ::testing::ValuesIn(kTextCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace korvalinde
