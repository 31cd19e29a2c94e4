#include "hosts/sdl/key_input.h"

#include <optional>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

// The old keyboard's scan codes of the keys that also carry a character.
constexpr std::uint8_t kEnterScan = 28, kBackspaceScan = 14, kTabScan = 15, kEscScan = 1;

KeyAction Key(std::uint8_t code, std::uint8_t scan) {
  return {KeyAction::kKey, KeyStroke{code, scan}};
}

KeyAction ScanOnly(std::uint8_t scan) { return Key(0, scan); }

// Typing gives printable characters; control codes come from their keys.
bool IsTypedCharacter(std::uint8_t code) { return code >= 32 && code != 127; }

std::optional<KeyAction> ControlKey(const SDL_Keysym& keysym) {
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  // AltGr reaches some systems as Ctrl+Alt; its combinations are characters.
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  if (!ctrl || alt) return std::nullopt;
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

}  // namespace

KeyAction TranslateKeyDown(const SDL_Keysym& keysym) {
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  if (alt && (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER)) {
    return {KeyAction::kToggleFullScreen, {}};
  }
  if (auto action = ControlKey(keysym)) return *action;
  if (auto action = KeypadCursorKey(keysym)) return *action;
  if (auto action = FunctionKey(keysym.sym)) return *action;
  if (auto action = EditingKey(keysym)) return *action;
  return {};
}

// One of three loops from UTF-8 to code page 437, each with its own answer to a bad
// byte: typed text never stops the keyboard, so a bad byte is dropped here; the key
// script refuses the script; the title picture is the program's own text, where
// one is a fault of the build.
std::vector<std::uint8_t> TextInputToCp437(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 0;
    const std::optional<char32_t> point = DecodeUtf8(utf8.substr(i), length);
    if (!point) {
      ++i;  // a malformed byte is skipped, the character after it still counts
      continue;
    }
    i += length;
    const std::optional<std::uint8_t> code = UnicodeToCp437(*point);
    // The screen's pictures for the control codes are not typed characters.
    if (code && IsTypedCharacter(*code)) codes.push_back(*code);
  }
  return codes;
}

}  // namespace korvalinde
