#include "cli/key_script.h"

#include <charconv>
#include <optional>
#include <utility>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

struct NamedKey {
  std::string_view name;
  ScriptItem item;
};

constexpr ScriptItem Character(std::uint8_t code) { return {ScriptItem::Kind::kKey, {code, 0, false}}; }
constexpr ScriptItem Extended(std::uint8_t scanCode) {
  return {ScriptItem::Kind::kKey, {0, scanCode, false}};
}

constexpr NamedKey kNamedKeys[] = {
    {"Enter", Character(13)},
    {"Backspace", Character(8)},
    {"Tab", Character(9)},
    {"Esc", Character(27)},
    {"Left", Extended(scan::kLeft)},
    {"Right", Extended(scan::kRight)},
    {"Up", Extended(scan::kUp)},
    {"Down", Extended(scan::kDown)},
    {"Home", Extended(scan::kHome)},
    {"End", Extended(scan::kEnd)},
    {"Insert", Extended(scan::kInsert)},
    {"Delete", Extended(scan::kDelete)},
    {"PgUp", Extended(scan::kPgUp)},
    {"PgDn", Extended(scan::kPgDn)},
    {"F1", Extended(scan::kF1)},
    {"F2", Extended(scan::kF1 + 1)},
    {"F3", Extended(scan::kF1 + 2)},
    {"F4", Extended(scan::kF1 + 3)},
    {"F5", Extended(scan::kF1 + 4)},
    {"F6", Extended(scan::kF1 + 5)},
    {"F7", Extended(scan::kF1 + 6)},
    {"F8", Extended(scan::kF1 + 7)},
    {"F9", Extended(scan::kF1 + 8)},
    {"F10", Extended(scan::kF1 + 9)},
    {"F11", Extended(scan::kF11)},
    {"F12", Extended(scan::kF12)},
    {"Break", {ScriptItem::Kind::kBreak, {}}},
    {"Close", {ScriptItem::Kind::kClose, {}}},
};

// A decimal number from `digits` alone, within [0, largest].
std::optional<int> Decimal(std::string_view digits, int largest) {
  int value = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || value < 0 ||
      value > largest) {
    return std::nullopt;
  }
  return value;
}

// `<#N>`: one raw code, decimal 0 to 255.
std::optional<ScriptItem> RawCode(std::string_view digits) {
  const std::optional<int> code = Decimal(digits, 255);
  if (!code) return std::nullopt;
  return ScriptItem{ScriptItem::Kind::kKey, {static_cast<std::uint8_t>(*code), 0, true}};
}

// A day on the virtual clock is more than any script needs.
constexpr int kLongestDelayMs = 86'400'000;

std::optional<ScriptItem> NamedItem(std::string_view name) {
  if (name.starts_with('#')) return RawCode(name.substr(1));
  std::optional<int> delayMs = 0;
  if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
    delayMs = Decimal(name.substr(at + 1), kLongestDelayMs);
    name = name.substr(0, at);
    if (!delayMs || (name != "Break" && name != "Close")) return std::nullopt;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return ScriptItem{key.item.kind, key.item.key, *delayMs};
  }
  return std::nullopt;
}

std::string Hex(char32_t point) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(point >> shift) & 0xF];
  while (text.size() > 4 && text.front() == '0') text.erase(0, 1);
  return "U+" + text;
}

// How much of a bad name the message shows.
constexpr std::size_t kShownLength = 20;

std::string Shown(std::string_view text) {
  return std::string(text.substr(0, kShownLength)) + (text.size() > kShownLength ? "..." : "");
}

// The item at `at` (CR and LF before it skipped), and through `next` where it ends;
// nullopt at the end of the script or, with `error` set, at a bad part.
std::optional<ScriptItem> ItemAt(std::string_view script, std::size_t at, std::size_t& next, std::string& error) {
  while (at < script.size() && (script[at] == '\r' || script[at] == '\n')) ++at;
  if (at == script.size()) return std::nullopt;
  const auto byte = static_cast<unsigned char>(script[at]);
  if (byte == '<') {
    if (script.substr(at).starts_with("<<")) {
      next = at + 2;
      return Character('<');
    }
    const std::size_t close = script.find('>', at + 1);
    if (close == std::string_view::npos) {
      error = "unterminated key name \"" + Shown(script.substr(at)) + "\" in key script";
      return std::nullopt;
    }
    const std::string_view name = script.substr(at + 1, close - at - 1);
    const std::optional<ScriptItem> item = NamedItem(name);
    if (!item) {
      error = "unknown key name <" + Shown(name) + "> in key script";
      return std::nullopt;
    }
    next = close + 1;
    return item;
  }
  if (byte < 0x80) {
    // A NUL byte is one code like any character, with no scan code behind it.
    next = at + 1;
    return ScriptItem{ScriptItem::Kind::kKey, {byte, 0, byte == 0}};
  }
  std::size_t length = 0;
  const std::optional<char32_t> point = DecodeUtf8(script.substr(at), length);
  // Refused, not skipped as the window skips a bad byte of typed text: a script
  // that lost a character would press other keys than its writer meant.
  if (!point) {
    error = "key script is not valid UTF-8 at byte " + std::to_string(at);
    return std::nullopt;
  }
  const std::optional<std::uint8_t> code = UnicodeToCp437(*point);
  if (!code) {
    error = "character " + Hex(*point) + " in key script has no code page 437 code";
    return std::nullopt;
  }
  next = at + length;
  return Character(*code);
}

}  // namespace

std::optional<ScriptItem> KeyScriptReader::Peek() {
  if (!peeked_ && error_.empty()) peeked_ = ItemAt(script_, at_, nextAt_, error_);
  return peeked_;
}

void KeyScriptReader::Take() {
  if (!Peek()) return;
  at_ = nextAt_;
  peeked_.reset();
}

std::string KeyScriptError(std::string_view script) {
  KeyScriptReader reader(script);
  while (!reader.AtEnd()) reader.Take();
  return reader.error();
}

KeyScript ParseKeyScript(std::string_view script) {
  KeyScript result;
  KeyScriptReader reader(script);
  for (std::optional<ScriptItem> item; (item = reader.Peek()); reader.Take()) result.items.push_back(*item);
  result.error = reader.error();
  if (!result.ok()) result.items.clear();
  return result;
}

}  // namespace korvalinde
