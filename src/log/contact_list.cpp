/*
 * Keeps a log's contacts packed as bytes in large chunks and unpacks them one at a time during
 * iteration. Add writes a contact and Iterator::Decode reads it back; the bytes do not say which
 * field is which, so both have to go through the fields in the same order. Paths are not stored:
 * ComputePaths only remembers the home station, and Decode works out each contact's paths from it.
 * Note texts are held once and stored by number.
 */
#include "log/contact_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "geometry/long_path.h"

namespace korvalinde {
namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

enum Flags : std::uint8_t { kHasPosition = 1, kOnMap = 2, kDuplicate = 4, kRecordStation = 8 };

// How a contact's grid became its locator, as one byte.
constexpr std::string_view kGridRules[] = {"", "given", "cut", "square", "vucc"};

// A rule that is not in the table is stored as 0 and comes back empty.
std::uint8_t GridRuleNumber(std::string_view rule) {
  for (std::uint8_t i = 0; i < std::size(kGridRules); ++i) {
    if (kGridRules[i] == rule) return i;
  }
  return 0;
}

// A position exactly as it was: its two doubles' bytes.
void PutPosition(std::string& out, GeoPoint position) {
  out.append(reinterpret_cast<const char*>(&position), sizeof position);
}

GeoPoint TakePosition(std::string_view bytes, std::size_t& at) {
  GeoPoint position;
  // Copied bytewise, because the packed offset need not suit a double's alignment.
  std::memcpy(&position, bytes.data() + at, sizeof position);
  at += sizeof position;
  return position;
}

// Seven bits a byte, the lowest first.
void PutNumber(std::string& out, std::uint64_t value) {
  // The top bit says that more bytes follow. 300 becomes 0xAC 0x02: its low seven bits, 44, with
  // the top bit set, then 300 >> 7 = 2. TakeNumber puts 44 and 2 << 7 together to 300 again.
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

std::uint64_t TakeNumber(std::string_view bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<std::uint8_t>(bytes[at++]);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

void PutText(std::string& out, std::string_view text) {
  PutNumber(out, text.size());
  out += text;
}

void TakeText(std::string_view bytes, std::size_t& at, std::string& text) {
  const std::size_t length = TakeNumber(bytes, at);
  text.assign(bytes.substr(at, length));
  at += length;
}

}  // namespace

void ContactList::Add(const LogContact& contact) {
  std::string& record = record_;
  record.clear();
  PutNumber(record, contact.number);
  // Decode needs these flags first, to know whether a station and a position follow in the bytes
  // at all.
  record += static_cast<char>((contact.hasPosition ? kHasPosition : 0) | (contact.onMap ? kOnMap : 0) |
                              (contact.duplicate ? kDuplicate : 0) | (contact.recordStation ? kRecordStation : 0));
  record += static_cast<char>(GridRuleNumber(contact.gridRule));
  for (const std::string* text : {&contact.call, &contact.qsoDate, &contact.timeOn, &contact.band, &contact.mode,
                                  &contact.submode, &contact.grid, &contact.claimedPoints,
                                  &contact.recordStationProblem}) {
    PutText(record, *text);
  }
  if (contact.recordStation) {
    const std::string& locator = contact.recordStation->locatorText;
    // Two different locators are enough: at most one of them can equal the home locator, so
    // FromOtherStations has its answer without the rest.
    if (stationLocators_.size() < 2 &&
        std::find(stationLocators_.begin(), stationLocators_.end(), locator) == stationLocators_.end()) {
      stationLocators_.push_back(locator);
    }
    PutText(record, contact.recordStation->locatorText);
    PutPosition(record, contact.recordStation->position);
  }
  // The position kept as it is (a VUCC centre is no subsquare's centre), rather
  // than worked out from the locator again for every use of the list.
  if (contact.hasPosition) {
    PutText(record, contact.locator);
    PutPosition(record, contact.target.position);
  }
  // The size of notes_ is the number a new note is about to get, so the push below has to follow
  // for number and place to agree.
  const auto [note, added] = noteNumbers_.try_emplace(contact.note, static_cast<std::uint32_t>(notes_.size()));
  if (added) notes_.push_back(contact.note);
  PutNumber(record, note->second);

  // A record stays whole within one chunk, which operator++ relies on. Comparing with the reserved
  // capacity keeps a chunk from being reallocated as it fills; a record longer than kChunkBytes
  // gets a chunk made to its own size.
  if (chunks_.empty() || chunks_.back().size() + record.size() > chunks_.back().capacity()) {
    chunks_.emplace_back().reserve(std::max(kChunkBytes, record.size()));
  }
  chunks_.back() += record;
  ++count_;
}

bool ContactList::FromOtherStations() const {
  if (!recordStations_) return false;
  return std::any_of(stationLocators_.begin(), stationLocators_.end(),
                     [&](const std::string& locator) { return locator != homeStation_.locatorText; });
}

void ContactList::ComputePaths(const HomeStation& home, bool recordStations) {
  // No path is computed here. Contacts decoded from now on start from this home; one that an
  // iterator holds already keeps what it had.
  home_.emplace(home.position);
  homeStation_ = home;
  recordStations_ = recordStations;
}

std::size_t ContactList::bytesHeld() const {
  std::size_t bytes = chunks_.capacity() * sizeof(std::string);
  for (const std::string& chunk : chunks_) bytes += chunk.capacity();
  for (const std::string& note : notes_) bytes += sizeof(std::string) * 3 + note.capacity() * 2;
  return bytes;
}

ContactList::Iterator::Iterator(const ContactList* list, std::size_t chunk) : list_(list), chunk_(chunk) {
  // An iterator at chunks_.size() is the end and has nothing to decode.
  if (chunk_ < list_->chunks_.size()) Decode();
}

ContactList::Iterator& ContactList::Iterator::operator++() {
  // Decode left next_ just behind the current contact. When that is the chunk's end, the next
  // contact starts at 0 in the following chunk.
  at_ = next_;
  if (at_ == list_->chunks_[chunk_].size()) {
    ++chunk_;
    at_ = 0;
  }
  if (chunk_ < list_->chunks_.size()) {
    Decode();
  } else {
    at_ = 0;
  }
  return *this;
}

void ContactList::Iterator::Decode() {
  const std::string_view bytes = list_->chunks_[chunk_];
  std::size_t at = at_;
  // The same contact_ is filled again at each step, so every field has to be set or cleared here,
  // or the previous contact's value would show through.
  LogContact& c = contact_;
  c.number = TakeNumber(bytes, at);
  const auto flags = static_cast<std::uint8_t>(bytes[at++]);
  c.hasPosition = (flags & kHasPosition) != 0;
  c.onMap = (flags & kOnMap) != 0;
  c.duplicate = (flags & kDuplicate) != 0;
  c.gridRule = kGridRules[static_cast<std::uint8_t>(bytes[at++])];
  for (std::string* text : {&c.call, &c.qsoDate, &c.timeOn, &c.band, &c.mode, &c.submode, &c.grid, &c.claimedPoints,
                            &c.recordStationProblem}) {
    TakeText(bytes, at, *text);
  }
  c.recordStation.reset();
  if ((flags & kRecordStation) != 0) {
    HomeStation& station = c.recordStation.emplace();
    TakeText(bytes, at, station.locatorText);
    station.position = TakePosition(bytes, at);
  }
  c.locator.clear();
  c.target = {};
  c.path = {};
  c.longPath = {};
  c.points = 0;
  if (c.hasPosition) {
    TakeText(bytes, at, c.locator);
    // The locator is its six characters already, in upper case.
    std::copy_n(c.locator.begin(), std::min(c.locator.size(), c.target.locator.size()), c.target.locator.begin());
    c.target.locatorText = c.locator;
    c.target.position = TakePosition(bytes, at);
  }
  c.note = list_->notes_[TakeNumber(bytes, at)];
  if (list_->home_) {
    ComputeContactPaths(c, list_->homeStation_, *list_->home_, list_->recordStations_);
  } else {
    c.from = {};
    c.fromLocator.clear();
  }
  // Last, so that amend_ gets the contact with its paths; what it changes is not written back to
  // the chunk.
  if (list_->amend_) list_->amend_(c);
  next_ = at;
}

}  // namespace korvalinde
