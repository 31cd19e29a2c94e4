#pragma once
// What a browser's key events become on the emulated PC's keyboard. Plain C++ with
// no browser type, so the native build tests it too.

#include <string_view>

#include "pc/keyboard.h"

namespace korvalinde {

// The parts of a DOM KeyboardEvent that decide the key.
struct WebKeyEvent {
  std::string_view key;    // KeyboardEvent.key: "Enter", "ArrowLeft", "F5", "a", "ö", ...
  char32_t character = 0;  // the one Unicode character `key` stands for, 0 for a named key
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

struct WebKeyAction {
  enum Kind { kNone, kKey, kBreak };
  Kind kind = kNone;
  KeyStroke key;
};

// The keystroke of a key press as the window host gives it: the editing and cursor
// keys and F1-F12 with their scan codes, characters in code page 437, Ctrl with a
// letter as codes 1 to 26, and Ctrl+C, Ctrl+Break and Pause as Ctrl-Break.
// kNone for keys the old keyboard did not have and characters CP437 lacks.
WebKeyAction TranslateWebKey(const WebKeyEvent& event);

}  // namespace korvalinde
