#pragma once
// Key scripts of the replay tool: each character is one key, CR and LF are skipped,
// `<Name>` names a key (`<Enter>`, `<Left>`, `<F1>`, `<Break>`, `<Close>`, `<#N>`)
// and `<<` is a literal `<`. Characters beyond ASCII are UTF-8 and stand for their
// code page 437 code.

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace korvalinde {

struct ScriptItem {
  enum class Kind {
    kKey,    // `key` is pushed into the keyboard
    kBreak,  // Ctrl-Break
    kClose,  // the user closes the window
  };
  Kind kind = Kind::kKey;
  KeyStroke key;
};

struct KeyScript {
  std::vector<ScriptItem> items;
  std::string error;  // empty when the script is good; else names the bad part
  bool ok() const { return error.empty(); }
};

KeyScript ParseKeyScript(std::string_view script);

}  // namespace korvalinde
