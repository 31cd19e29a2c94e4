// Any bytes as a key script: the reader and the whole-script parse agree, a bad
// script is refused with a short message and no items, and a good one written
// back in its canonical form reads as the same items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/key_script.h"

namespace {

using korvalinde::KeyScript;
using korvalinde::ScriptItem;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The name of each extended key, by its scan code, as the parser reads it.
const std::map<int, std::string>& ExtendedKeyNames() {
  static const std::map<int, std::string> names = [] {
    std::map<int, std::string> byScan;
    for (const char* name : {"Left", "Right", "Up", "Down", "Home", "End", "Insert", "Delete", "PgUp", "PgDn",
                             "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"}) {
      const KeyScript script = korvalinde::ParseKeyScript("<" + std::string(name) + ">");
      Check(script.ok() && script.items.size() == 1);
      byScan[script.items[0].key.scan] = name;
    }
    return byScan;
  }();
  return names;
}

std::string Canonical(const ScriptItem& item) {
  switch (item.kind) {
    case ScriptItem::Kind::kBreak:
      return "<Break@" + std::to_string(item.delayMs) + ">";
    case ScriptItem::Kind::kClose:
      return "<Close@" + std::to_string(item.delayMs) + ">";
    case ScriptItem::Kind::kKey:
      break;
  }
  if (item.key.code != 0 || item.key.raw) return "<#" + std::to_string(item.key.code) + ">";
  const auto name = ExtendedKeyNames().find(item.key.scan);
  Check(name != ExtendedKeyNames().end());
  return "<" + name->second + ">";
}

bool SameItem(const ScriptItem& a, const ScriptItem& b) {
  if (a.kind != b.kind) return false;
  if (a.kind != ScriptItem::Kind::kKey) return a.delayMs == b.delayMs;
  // A code other than 0 is the same key whether typed or raw.
  if (a.key.code != b.key.code) return false;
  return a.key.code != 0 || (a.key.raw == b.key.raw && a.key.scan == b.key.scan);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const KeyScript script = korvalinde::ParseKeyScript(text);
  const std::string error = korvalinde::KeyScriptError(text);
  Check(error == script.error);
  if (!script.ok()) {
    Check(script.items.empty());
    Check(error.size() < 120);
    return 0;
  }
  Check(script.items.size() <= size);

  std::string canonical;
  for (const ScriptItem& item : script.items) canonical += Canonical(item);
  const KeyScript again = korvalinde::ParseKeyScript(canonical);
  Check(again.ok() && again.items.size() == script.items.size());
  for (std::size_t i = 0; i < script.items.size(); ++i) Check(SameItem(script.items[i], again.items[i]));
  return 0;
}
