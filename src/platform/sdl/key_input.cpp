/*
 * Turns SDL key presses and text input into the codes of the old PC keyboard. TranslateKeyDown
 * asks a chain of helpers, each of which answers with an action or nullopt, and the first answer
 * wins. Keys that just type a character get an empty action there; their characters come through
 * TextInputToCp437, which decodes UTF-8 and drops what has no code. No state is kept between
 * calls.
 */
#include "platform/sdl/key_input.h"

#include <optional>

#include "platform/video.h"

namespace korvalinde {
namespace {

// The old keyboard's scan codes of the keys that also carry a character.
constexpr std::uint8_t kEnterScan = 28, kBackspaceScan = 14, kTabScan = 15, kEscScan = 1;

KeyAction Key(std::uint8_t code, std::uint8_t scan) {
  return {KeyAction::kKey, KeyStroke{code, scan}};
}

KeyAction ScanOnly(std::uint8_t scan) { return Key(0, scan); }

std::optional<KeyAction> ControlKey(const SDL_Keysym& keysym) {
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  // AltGr reaches some systems as Ctrl+Alt; its combinations are characters.
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  if (!ctrl || alt) return std::nullopt;
  // Tested before the letters, because Ctrl+C would otherwise give code 3.
  if (keysym.sym == SDLK_c || keysym.sym == SDLK_PAUSE || keysym.scancode == SDL_SCANCODE_PAUSE) {
    return KeyAction{KeyAction::kBreak, {}};
  }
  // Ctrl with a letter gave the control codes 1 to 26 on the old PC.
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    return Key(static_cast<std::uint8_t>(keysym.sym - SDLK_a + 1), 0);
  }
  return std::nullopt;
}

// With Num Lock off the keypad is a second set of cursor keys.
std::optional<KeyAction> KeypadCursorKey(const SDL_Keysym& keysym) {
  // With Num Lock on these keys type digits, which are left to text input.
  if ((keysym.mod & KMOD_NUM) != 0) return std::nullopt;
  switch (keysym.scancode) {
    case SDL_SCANCODE_KP_7: return ScanOnly(scan::kHome);
    case SDL_SCANCODE_KP_8: return ScanOnly(scan::kUp);
    case SDL_SCANCODE_KP_9: return ScanOnly(scan::kPgUp);
    case SDL_SCANCODE_KP_4: return ScanOnly(scan::kLeft);
    case SDL_SCANCODE_KP_6: return ScanOnly(scan::kRight);
    case SDL_SCANCODE_KP_1: return ScanOnly(scan::kEnd);
    case SDL_SCANCODE_KP_2: return ScanOnly(scan::kDown);
    case SDL_SCANCODE_KP_3: return ScanOnly(scan::kPgDn);
    case SDL_SCANCODE_KP_0: return ScanOnly(scan::kInsert);
    case SDL_SCANCODE_KP_PERIOD: return ScanOnly(scan::kDelete);
    default: return std::nullopt;
  }
}

std::optional<KeyAction> FunctionKey(SDL_Keycode sym) {
  // SDL numbers these ten keys in a row, so F3 becomes kF1 + 2. F11 and F12 have scan codes
  // outside that row.
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    return ScanOnly(static_cast<std::uint8_t>(scan::kF1 + (sym - SDLK_F1)));
  }
  if (sym == SDLK_F11) return ScanOnly(scan::kF11);
  if (sym == SDLK_F12) return ScanOnly(scan::kF12);
  return std::nullopt;
}

std::optional<KeyAction> EditingKey(const SDL_Keysym& keysym) {
  switch (keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key(13, kEnterScan);
    case SDLK_BACKSPACE: return Key(8, kBackspaceScan);
    // Shift+Tab was the back-tab key, without a character.
    case SDLK_TAB: return (keysym.mod & KMOD_SHIFT) != 0 ? ScanOnly(kTabScan) : Key(9, kTabScan);
    case SDLK_ESCAPE: return Key(27, kEscScan);
    case SDLK_UP: return ScanOnly(scan::kUp);
    case SDLK_DOWN: return ScanOnly(scan::kDown);
    case SDLK_LEFT: return ScanOnly(scan::kLeft);
    case SDLK_RIGHT: return ScanOnly(scan::kRight);
    case SDLK_HOME: return ScanOnly(scan::kHome);
    case SDLK_END: return ScanOnly(scan::kEnd);
    case SDLK_INSERT: return ScanOnly(scan::kInsert);
    case SDLK_DELETE: return ScanOnly(scan::kDelete);
    case SDLK_PAGEUP: return ScanOnly(scan::kPgUp);
    case SDLK_PAGEDOWN: return ScanOnly(scan::kPgDn);
    default: return std::nullopt;
  }
}

// Decodes one UTF-8 sequence at `text[i]` and advances `i`; nullopt for a
// malformed sequence, of which one byte is skipped.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t ch = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 1, ch = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2, ch = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3, ch = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // j runs ahead and i follows on success, so bytes after a broken start are looked at again: E2
  // 82 41 loses two bytes and still yields the letter A.
  std::size_t j = i;
  for (int k = 0; k < length; ++k, ++j) {
    if (j >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[j]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each following byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
    ch = (ch << 6) | (next & 0x3F);
  }
  // The first test refuses overlong forms, such as C0 80 for 0; surrogates and values past the end
  // of Unicode are refused as well.
  if (ch < smallest || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  i = j;
  return ch;
}

}  // namespace

KeyAction TranslateKeyDown(const SDL_Keysym& keysym) {
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  // Must come first, or EditingKey would take Alt+Enter as a plain Enter.
  if (alt && (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER)) {
    return {KeyAction::kToggleFullScreen, {}};
  }
  // Ctrl with a key that ControlKey does not handle, such as Ctrl+Left, goes on down the chain and
  // acts like the plain key.
  if (auto action = ControlKey(keysym)) return *action;
  if (auto action = KeypadCursorKey(keysym)) return *action;
  if (auto action = FunctionKey(keysym.sym)) return *action;
  if (auto action = EditingKey(keysym)) return *action;
  return {};
}

// Codes 32 to 126 are the same in both sets; for the rest the upper half is searched. Control
// characters and 127 give -1, and so do the symbols that code page 437 shows for codes below 32.
int UnicodeToCp437(char32_t ch) {
  if (ch >= 32 && ch <= 126) return static_cast<int>(ch);
  for (int code = 128; code <= 255; ++code) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(code)) == ch) return code;
  }
  return -1;
}

std::vector<std::uint8_t> TextInputToCp437(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  // NextCodePoint moves i by at least one byte even when it fails, so the loop ends and the text
  // after a bad byte is kept.
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> ch = NextCodePoint(utf8, i);
    if (!ch) continue;
    const int code = UnicodeToCp437(*ch);
    if (code >= 0) codes.push_back(static_cast<std::uint8_t>(code));
  }
  return codes;
}

}  // namespace korvalinde
