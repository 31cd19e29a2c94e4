#pragma once
// Key scripts of the replay tool: each character is one key, CR and LF are skipped,
// `<Name>` names a key (`<Enter>`, `<Left>`, `<F1>`, `<Break>`, `<Close>`, `<#N>`)
// and `<<` is a literal `<`. `<Break@N>` and `<Close@N>` happen N milliseconds on
// the virtual clock after the item before them was taken, so that they can fall
// inside a pause. Characters beyond ASCII are UTF-8 and stand for their code page
// 437 code.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace korvalinde {

struct ScriptItem {
  enum class Kind {
    kKey,    // `key` is pushed into the keyboard
    kBreak,  // Ctrl-Break
    kClose,  // the user closes the window
  };
  Kind kind = Kind::kKey;
  KeyStroke key;
  int delayMs = 0;  // Break and Close: after the item before them was taken
};

// Reads a script item by item straight from its text, which it does not copy: the
// text must outlive the reader.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(std::string_view script) : script_(script) {}

  // The next item, left in place; nullopt at the end, or at a bad part, which
  // error() then names.
  std::optional<ScriptItem> Peek();
  // Takes the item Peek gives.
  void Take();
  bool AtEnd() { return !Peek(); }

  const std::string& error() const { return error_; }
  // The text not yet taken.
  std::string_view rest() const { return script_.substr(at_); }

 private:
  std::string_view script_;
  std::size_t at_ = 0;
  std::size_t nextAt_ = 0;  // where the peeked item ends
  std::optional<ScriptItem> peeked_;
  std::string error_;
};

// Empty when the whole script is good, else names its first bad part.
std::string KeyScriptError(std::string_view script);

struct KeyScript {
  std::vector<ScriptItem> items;
  std::string error;  // empty when the script is good; else names the bad part
  bool ok() const { return error.empty(); }
};

// All items at once; none when the script has a bad part.
KeyScript ParseKeyScript(std::string_view script);

}  // namespace korvalinde
