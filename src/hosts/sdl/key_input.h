#pragma once
// What SDL's keyboard events become on the emulated PC's keyboard.

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace korvalinde {

struct KeyAction {
  enum Kind { kNone, kKey, kBreak, kToggleFullScreen };
  Kind kind = kNone;
  KeyStroke key;
};

// The action for a key press. Keys that make a character come through
// TextInputToCp437 instead and give kNone here.
KeyAction TranslateKeyDown(const SDL_Keysym& keysym);

// The CP437 codes of an SDL text input string (UTF-8); characters CP437 lacks,
// control characters and malformed bytes are dropped.
std::vector<std::uint8_t> TextInputToCp437(std::string_view utf8);

}  // namespace korvalinde
