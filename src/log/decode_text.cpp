#include "log/decode_text.h"

#include <vector>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

constexpr std::string_view kSignOff = "RR73";
constexpr std::size_t kMaxCallChars = 11;
constexpr std::size_t kMaxModifierLetters = 4;
constexpr std::size_t kModifierDigits = 3;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool IsSquare(std::string_view word) {
  return word.size() == 4 && word != kSignOff && word[0] >= 'A' && word[0] <= 'R' && word[1] >= 'A' &&
         word[1] <= 'R' && IsAsciiDigit(word[2]) && IsAsciiDigit(word[3]);
}

// A call as the decoder prints it: letters, digits and strokes with at least one
// letter and one digit, or a hashed call in angle brackets.
bool IsCall(std::string_view word) {
  if (word.size() >= 3 && word.front() == '<' && word.back() == '>') return true;
  if (word.size() < 3 || word.size() > kMaxCallChars) return false;
  bool letter = false, digit = false;
  for (const char c : word) {
    if (IsUpper(c)) {
      letter = true;
    } else if (IsAsciiDigit(c)) {
      digit = true;
    } else if (c != '/') {
      return false;
    }
  }
  return letter && digit;
}

// What may stand between CQ and the call: a region or an activity in letters
// ("DX", "EU", "POTA"), or a frequency in three digits.
bool IsCqModifier(std::string_view word) {
  bool letters = !word.empty() && word.size() <= kMaxModifierLetters;
  bool digits = word.size() == kModifierDigits;
  for (const char c : word) {
    letters = letters && IsUpper(c);
    digits = digits && IsAsciiDigit(c);
  }
  return letters || digits;
}

bool IsCallingAll(std::string_view word) { return word == "CQ" || word == "QRZ"; }

}  // namespace

std::optional<HeardStation> HeardStationOf(std::string_view text) {
  const std::vector<std::string_view> words = Words(text);
  std::string_view call, square;
  if (words.size() == 3 && (IsCallingAll(words[0]) || IsCall(words[0]))) {
    call = words[1];
    square = words[2];
  } else if (words.size() == 4 && words[0] == "CQ" && IsCqModifier(words[1])) {
    call = words[2];
    square = words[3];
  } else {
    return std::nullopt;
  }
  if (!IsCall(call) || !IsSquare(square)) return std::nullopt;
  return HeardStation{std::string(call), std::string(square)};
}

}  // namespace korvalinde
