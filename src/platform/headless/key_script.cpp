/*
 * Turns a key script into a list of items in one pass over its bytes. Parser looks at the byte at
 * at_ and picks a branch: a line break, a name in angle brackets, an ASCII character or a UTF-8
 * sequence. Each branch either moves at_ past what it took or sets result_.error, which stops the
 * loop. A script with an error yields no items, so half of it is not replayed.
 */
#include "platform/headless/key_script.h"

#include <charconv>
#include <optional>
#include <utility>

#include "platform/cp437.h"

namespace korvalinde {
namespace {

struct NamedKey {
  std::string_view name;
  ScriptItem item;
};

constexpr ScriptItem Character(std::uint8_t code) { return {ScriptItem::Kind::kKey, {code, 0, false}}; }
// Character code 0 says that the key has no character; the scan code tells which key it is.
constexpr ScriptItem Extended(std::uint8_t scan_code) {
  return {ScriptItem::Kind::kKey, {0, scan_code, false}};
}

// Names are matched exactly, case included, so "enter" is unknown. F2 to F10 count on from F1,
// while F11 and F12 have constants of their own.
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

// `<#N>`: one raw code, decimal 0 to 255.
std::optional<ScriptItem> RawCode(std::string_view digits) {
  int code = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  // from_chars stops at the first byte that is not a digit, so the end test refuses "65x". It
  // accepts a minus sign, hence the test for codes below 0.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || code < 0 ||
      code > 255) {
    return std::nullopt;
  }
  // The flag marks a raw code, which tells a lone 0 from an extended key, whose character code is
  // also 0.
  return ScriptItem{ScriptItem::Kind::kKey, {static_cast<std::uint8_t>(code), 0, true}};
}

std::optional<ScriptItem> NamedItem(std::string_view name) {
  if (name.starts_with('#')) return RawCode(name.substr(1));
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return key.item;
  }
  return std::nullopt;
}

std::string Hex(char32_t point) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Six digits are made, then leading zeros are cut until four digits are left: 0x20AC goes from
  // 0020AC to U+20AC.
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(point >> shift) & 0xF];
  while (text.size() > 4 && text.front() == '0') text.erase(0, 1);
  return "U+" + text;
}

// How much of an unterminated name the message shows.
constexpr std::size_t kShownLength = 20;

// Holds a view of the script, so the text must outlive it, and serves one Run, which moves the
// result out.
class Parser {
 public:
  explicit Parser(std::string_view script) : script_(script) {}

  KeyScript Run() {
    while (at_ < script_.size() && result_.ok()) Step();
    if (!result_.ok()) result_.items.clear();
    return std::move(result_);
  }

 private:
  void Step() {
    const auto byte = static_cast<unsigned char>(script_[at_]);
    if (byte == '\r' || byte == '\n') {
      ++at_;
    } else if (byte == '<') {
      TakeName();
    } else if (byte < 0x80) {
      // A NUL byte is one code like any character, with no scan code behind it.
      result_.items.push_back({ScriptItem::Kind::kKey, {byte, 0, byte == 0}});
      ++at_;
    } else {
      TakeUtf8Character();
    }
  }

  void TakeName() {
    // Must come before the search for a closing bracket, or a literal bracket with a closing one
    // further on would be read as a name.
    if (script_.substr(at_).starts_with("<<")) {
      result_.items.push_back(Character('<'));
      at_ += 2;
      return;
    }
    const std::size_t close = script_.find('>', at_ + 1);
    if (close == std::string_view::npos) {
      result_.error = "unterminated key name \"" + std::string(script_.substr(at_, kShownLength)) +
                      "\" in key script";
      return;
    }
    // For the name Up with its bracket at 0, close is 3, the name is the 2 bytes from 1, and at_
    // goes on to 4.
    const std::string_view name = script_.substr(at_ + 1, close - at_ - 1);
    const std::optional<ScriptItem> item = NamedItem(name);
    if (!item) {
      result_.error = "unknown key name <" + std::string(name) + "> in key script";
      return;
    }
    result_.items.push_back(*item);
    at_ = close + 1;
  }

  void TakeUtf8Character() {
    std::size_t length = 0;
    const std::optional<char32_t> point = DecodeUtf8(script_.substr(at_), length);
    if (!point) {
      result_.error = "key script is not valid UTF-8 at byte " + std::to_string(at_);
      return;
    }
    const std::optional<std::uint8_t> code = UnicodeToCp437(*point);
    if (!code) {
      result_.error = "character " + Hex(*point) + " in key script has no code page 437 code";
      return;
    }
    result_.items.push_back(Character(*code));
    at_ += length;
  }

  std::string_view script_;
  std::size_t at_ = 0;
  KeyScript result_;
};

}  // namespace

KeyScript ParseKeyScript(std::string_view script) { return Parser(script).Run(); }

}  // namespace korvalinde
