#pragma once
// A whole log's contacts, kept compactly: a record is its texts and a few bytes
// beside them (about a dozen for one with nothing usable), where a LogContact takes
// hundreds. Each is made whole again, position and paths too, as the list is gone
// through in file order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/records.h"
#include "geometry/path.h"
#include "log/contact.h"

namespace korvalinde {

// The most records a tool takes from one log: a million, ten times a large
// expedition's log, a few dozen MB as a ContactList. Beyond it a log is refused
// rather than read into all the memory there is.
inline constexpr std::size_t kMostLogRecords = 1'000'000;

class ContactList {
 public:
  // Keeps `contact` but its position and paths, which are worked out again.
  void Add(const LogContact& contact);
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // From now on every contact with a position comes with its paths from `home`, the
  // figures ComputePaths gives.
  // With `recordStations`, from the record's own station where it names one, as
  // ComputePaths does.
  void ComputePaths(const HomeStation& home, bool recordStations = false);
  // From now on every contact comes through `step` too, after its paths: what the
  // plain list's contacts would have been given one by one (their points).
  void AmendEach(std::function<void(LogContact&)> step) { amend_ = std::move(step); }
  // Whether some contact's path starts at a station other than the home of
  // ComputePaths: a record's own one, with `recordStations`.
  bool FromOtherStations() const;
  // The bytes the list holds, for the record of its size.
  std::size_t bytesHeld() const;

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = LogContact;
    using difference_type = std::ptrdiff_t;
    using pointer = const LogContact*;
    using reference = const LogContact&;

    Iterator() = default;
    const LogContact& operator*() const { return contact_; }
    const LogContact* operator->() const { return &contact_; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return chunk_ == other.chunk_ && at_ == other.at_; }

   private:
    friend class ContactList;
    Iterator(const ContactList* list, std::size_t chunk);
    void Decode();

    const ContactList* list_ = nullptr;
    std::size_t chunk_ = 0;
    std::size_t at_ = 0;    // where the current contact starts in its chunk
    std::size_t next_ = 0;  // where the next one starts
    LogContact contact_;
  };

  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, chunks_.size()); }

 private:
  // The records one after the other, in chunks that never move once written, so
  // that the list grows without copying itself.
  std::vector<std::string> chunks_;
  // A note is one of few texts, most of them said of many records: kept once.
  std::vector<std::string> notes_;
  std::unordered_map<std::string, std::uint32_t> noteNumbers_;
  std::size_t count_ = 0;
  std::optional<PathFromHome> home_;
  HomeStation homeStation_;
  bool recordStations_ = false;
  std::function<void(LogContact&)> amend_;
  std::vector<std::string> stationLocators_;  // the records' own, the first two that differ
  std::string record_;  // the one being added, kept for its capacity
};

}  // namespace korvalinde
