#include "hosts/web/web_keys.h"

#include <array>
#include <cstdint>
#include <optional>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

// The old keyboard's scan codes of the keys that also carry a character.
constexpr std::uint8_t kEnterScan = 28, kBackspaceScan = 14, kTabScan = 15, kEscScan = 1;

WebKeyAction Key(std::uint8_t code, std::uint8_t scan) { return {WebKeyAction::kKey, KeyStroke{code, scan}}; }

WebKeyAction ScanOnly(std::uint8_t scan) { return Key(0, scan); }

constexpr WebKeyAction kBreak{WebKeyAction::kBreak, {}};

struct NamedScan {
  std::string_view key;
  std::uint8_t scan;
};

// The keypad with Num Lock off reports these names too.
constexpr std::array<NamedScan, 10> kCursorKeys = {{
    {"ArrowUp", scan::kUp},
    {"ArrowDown", scan::kDown},
    {"ArrowLeft", scan::kLeft},
    {"ArrowRight", scan::kRight},
    {"Home", scan::kHome},
    {"End", scan::kEnd},
    {"Insert", scan::kInsert},
    {"Delete", scan::kDelete},
    {"PageUp", scan::kPgUp},
    {"PageDown", scan::kPgDn},
}};

std::optional<WebKeyAction> FunctionKey(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int number = 0;
  for (const char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number >= 1 && number <= 10) return ScanOnly(static_cast<std::uint8_t>(scan::kF1 + number - 1));
  if (number == 11) return ScanOnly(scan::kF11);
  if (number == 12) return ScanOnly(scan::kF12);
  return std::nullopt;
}

std::optional<WebKeyAction> NamedKey(const WebKeyEvent& event) {
  if (event.key == "Enter") return Key(13, kEnterScan);
  if (event.key == "Backspace") return Key(8, kBackspaceScan);
  // Shift+Tab was the back-tab key, without a character.
  if (event.key == "Tab") return event.shift ? ScanOnly(kTabScan) : Key(9, kTabScan);
  if (event.key == "Escape") return Key(27, kEscScan);
  for (const NamedScan& named : kCursorKeys) {
    if (event.key == named.key) return ScanOnly(named.scan);
  }
  return FunctionKey(event.key);
}

bool IsAsciiLetter(char32_t ch) { return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z'); }

// Ctrl without Alt: AltGr reaches browsers as Ctrl+Alt, and its combinations are characters.
std::optional<WebKeyAction> ControlKey(const WebKeyEvent& event) {
  if (!event.ctrl || event.alt || !IsAsciiLetter(event.character)) return std::nullopt;
  const char lower = AsciiLower(static_cast<char>(event.character));
  if (lower == 'c') return kBreak;
  // Ctrl with a letter gave the control codes 1 to 26 on the old PC.
  return Key(static_cast<std::uint8_t>(lower - 'a' + 1), 0);
}

// The screen's pictures for the control codes are not typed characters.
bool IsTypedCharacter(std::uint8_t code) { return code >= 32 && code != 127; }

}  // namespace

WebKeyAction TranslateWebKey(const WebKeyEvent& event) {
  // Ctrl+Break reaches browsers as "Cancel"; the Pause key alone breaks as well.
  if (event.key == "Cancel" || event.key == "Pause") return kBreak;
  if (auto action = ControlKey(event)) return *action;
  if (auto action = NamedKey(event)) return *action;
  if (event.character == 0 || (event.ctrl && !event.alt)) return {};
  const std::optional<std::uint8_t> code = UnicodeToCp437(event.character);
  if (!code || !IsTypedCharacter(*code)) return {};
  return Key(*code, 0);
}

}  // namespace korvalinde
