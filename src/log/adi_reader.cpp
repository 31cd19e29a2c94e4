#include "log/adi_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace korvalinde {
namespace {

// Lengths beyond this are taken as this: no file reaches it, so the field simply
// runs past the end. Messages quote the length as written, never this.
constexpr std::uint64_t kLengthCeiling = 1'000'000'000'000'000ULL;

// What a problem quotes of a tag.
constexpr std::size_t kQuotedTagBytes = 40;

// Printable ASCII but for the characters that delimit tags or that ADIF keeps out
// of field names.
constexpr bool IsNameChar(char c) {
  return c > ' ' && c < 127 && c != ',' && c != ':' && c != '<' && c != '>' && c != '{' && c != '}';
}

// IsNameChar of every byte, looked up: every tag's name is checked.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> chars{};
  for (std::size_t c = 0; c < chars.size(); ++c) chars[c] = IsNameChar(static_cast<char>(c));
  return chars;
}();

bool IsName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (!kNameChars[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

// Digits only, at least one.
bool ParseLength(std::string_view text, std::uint64_t& length) {
  if (text.empty()) return false;
  length = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    length = std::min(kLengthCeiling, length * 10 + static_cast<std::uint64_t>(c - '0'));
  }
  return true;
}

// The text before the first ':', all of it when there is none. (A loop: the library's
// search for one character is made for long texts, and every tag is a short one.)
std::string_view BeforeColon(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(std::find(text.begin(), text.end(), ':') - text.begin()));
}

// A field's tag, <NAME:LENGTH[:TYPE]>: the name, and the length's digits as given.
std::string_view TagName(std::string_view tag) { return BeforeColon(tag); }

std::string_view LengthDigits(std::string_view tag) {
  const std::string_view name = BeforeColon(tag);
  if (name.size() == tag.size()) return {};
  return BeforeColon(tag.substr(name.size() + 1));
}

std::string Quoted(std::string_view tag) {
  std::string text = "<" + std::string(tag.substr(0, kQuotedTagBytes));
  if (tag.size() > kQuotedTagBytes) text += "...";
  return text;
}

}  // namespace

bool IsAdiFieldName(std::string_view name) {
  // Room left in a tag for ':' and a length of up to 20 digits.
  constexpr std::size_t kRoomForLength = 21;
  return IsName(name) && name.size() + kRoomForLength <= AdiReader::kMaxTagBytes &&
         !EqualsIgnoringAsciiCase(name, "EOR") && !EqualsIgnoringAsciiCase(name, "EOH");
}

AdiReader::AdiReader(RecordSink sink, std::uint64_t offset) : sink_(std::move(sink)), fed_(offset) {}

void AdiReader::Feed(std::string_view bytes) {
  const std::uint64_t size = bytes.size();
  while (!bytes.empty()) {
    base_ = fed_ + (size - bytes.size());
    switch (state_) {
      case State::kText: TakeText(bytes); break;
      case State::kTag: TakeTag(bytes); break;
      case State::kData: TakeData(bytes); break;
    }
  }
  fed_ += size;
}

void AdiReader::TakeText(std::string_view& bytes) {
  const void* found = std::memchr(bytes.data(), '<', bytes.size());
  if (found == nullptr) {
    bytes = {};
    return;
  }
  const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
  tagStart_ = base_ + at;
  bytes.remove_prefix(at + 1);
  tag_.clear();
  state_ = State::kTag;
}

// Up to the tag's '>' (or a '<' that starts another), taking the bytes between in
// one piece.
void AdiReader::TakeTag(std::string_view& bytes) {
  const std::size_t room = kMaxTagBytes - tag_.size();
  const std::size_t limit = std::min(bytes.size(), room + 1);
  std::size_t end = 0;
  while (end < limit && bytes[end] != '<' && bytes[end] != '>') ++end;
  if (end == limit) {
    if (bytes.size() <= room) {
      tag_ += bytes;
      bytes = {};
      return;
    }
    // The byte after a full tag is neither: no tag but text.
    tag_ += bytes.substr(0, room);
    bytes.remove_prefix(room + 1);
    AbandonTag("is too long for a tag");
    state_ = State::kText;
    return;
  }
  tag_ += bytes.substr(0, end);
  const char c = bytes[end];
  bytes.remove_prefix(end + 1);
  const std::uint64_t after = base_ + end + 1;
  if (c == '>') {
    tagEnd_ = after;
    EndTag();
    return;
  }
  AbandonTag("is not closed by '>'");
  tag_.clear();
  tagStart_ = after - 1;  // still in a tag: the new one
}

void AdiReader::TakeData(std::string_view& bytes) {
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(dataLeft_, bytes.size()));
  collector_.Append(pending_, bytes.substr(0, n));
  if (keepEveryField_) pending_.fields.back().value.append(bytes.substr(0, n));
  bytes.remove_prefix(n);
  dataLeft_ -= n;
  if (dataLeft_ == 0) EndField();
}

// <NAME>, <NAME:LENGTH> or <NAME:LENGTH:TYPE>; the type is not needed.
void AdiReader::EndTag() {
  state_ = State::kText;
  const std::string_view tag = tag_;
  const std::string_view name = TagName(tag);
  if (!IsName(name)) return;  // a '<' in text, not a tag

  if (EqualsIgnoringAsciiCase(name, "EOH")) {
    EndHeader();
    return;
  }
  if (EqualsIgnoringAsciiCase(name, "EOR")) {
    EndRecord();
    return;
  }
  if (name.size() == tag.size()) {
    MarkPending(name, "malformed field " + Quoted(tag) + ">: no length");
    return;
  }
  std::uint64_t length = 0;
  if (!ParseLength(BeforeColon(tag.substr(name.size() + 1)), length)) {
    MarkPending(name, "malformed field " + Quoted(tag) + ">: the length is not a number");
    return;
  }
  StartField(name, length);
}

// A tag cut short by another '<', by its length or by the end of the file; it
// marks the record only when it began like a field.
void AdiReader::AbandonTag(std::string_view why) {
  const std::size_t colon = tag_.find(':');
  if (colon == std::string::npos) return;
  const std::string_view name = std::string_view(tag_).substr(0, colon);
  if (!IsName(name)) return;
  MarkPending(name, "malformed field: " + Quoted(tag_) + " " + std::string(why));
}

void AdiReader::StartField(std::string_view name, std::uint64_t length) {
  sawAdif_ = true;
  pendingHasTags_ = true;
  const LogField field = LogFieldNamed(name);
  if (field != LogField::kNone) pendingHasKept_ = true;
  fieldLength_ = length;
  collector_.Start(field, name);
  if (keepEveryField_) pending_.fields.push_back({std::string(name), {}});
  if (length == 0 && field == LogField::kDistance) pending_.emptyDistanceTag = {tagStart_, tagEnd_};
  if (length == 0 && field == LogField::kAntAz) pending_.emptyAntAzTag = {tagStart_, tagEnd_};
  dataLeft_ = length;
  if (dataLeft_ == 0) {
    EndField();
  } else {
    state_ = State::kData;
  }
}

void AdiReader::EndField() {
  collector_.End(pending_);
  state_ = State::kText;
}

// The header's fields, and its faults, are of no use here.
void AdiReader::EndHeader() {
  sawAdif_ = true;
  ClearPending();
}

void AdiReader::EndRecord() {
  sawAdif_ = true;
  pending_.eorTag = {tagStart_, tagEnd_};
  if (pendingHasTags_) EmitPending();
  ClearPending();
}

void AdiReader::EmitPending() {
  pending_.number = ++records_;
  sink_(pending_);
}

void AdiReader::ClearPending() {
  pending_ = LogRecord{};
  pendingHasKept_ = false;
  pendingHasTags_ = false;
}

void AdiReader::MarkPending(std::string_view name, std::string problem) {
  pendingHasTags_ = true;
  if (LogFieldNamed(name) != LogField::kNone) pendingHasKept_ = true;
  NoteProblem(pending_, std::move(problem));
}

void AdiReader::Finish() {
  if (state_ == State::kData) {
    // The field's tag is still the last one read; its length is told as written.
    const std::string_view digits = LengthDigits(tag_);
    const std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    NoteProblem(pending_, "field " + std::string(TagName(tag_)) + " runs past the end of the file (" +
                              std::to_string(fieldLength_ - dataLeft_) + " of " + std::string(significant) +
                              " bytes)");
    EndField();
  } else if (state_ == State::kTag) {
    AbandonTag("is cut off by the end of the file");
    state_ = State::kText;
  }
  pending_.eorTag = {fed_, fed_};
  if (pendingHasKept_ && sawAdif_) EmitPending();
  ClearPending();
}

}  // namespace korvalinde
