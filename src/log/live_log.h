#pragma once
// The contacts of a live session as they come: the records of a followed log file
// and the QSOs and decodes that WSJT-X and its kin send over UDP, with a count of
// everything that was skipped and why.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/records.h"
#include "log/contact.h"
#include "log/contact_selection.h"
#include "log/log_record.h"
#include "log/wsjtx_datagram.h"

namespace korvalinde {

// Why live input was skipped: the datagram faults, then what a readable message
// can still lack.
enum class LiveSkip {
  kWrongMagic,
  kUnknownSchema,
  kTruncated,
  kLengthPastEnd,
  kUnknownType,
  kUnreadableTime,
  kNoStandardMessage,  // a decode whose text names no sender with a square
  kNoUsableGrid,       // a worked contact with no grid the map can place
};
inline constexpr std::size_t kLiveSkipKinds = 8;

struct LiveCounts {
  std::array<std::uint64_t, kLiveSkipKinds> skipped{};
  std::uint64_t Total() const;
  std::uint64_t operator[](LiveSkip kind) const { return skipped[static_cast<std::size_t>(kind)]; }
};

// "3 wrong magic, 1 no usable grid"; empty when nothing was skipped.
std::string SkippedText(const LiveCounts& counts);

// The ADIF band of a frequency, "" outside the amateur bands.
std::string BandOfFrequency(std::uint64_t frequencyHz);

// What one piece of input changed on the picture.
struct LiveChange {
  bool redraw = false;                   // contacts went away: the picture is drawn anew
  std::vector<std::string> newSquares;   // heard squares not heard before, on the map
  std::vector<LogContact> newContacts;   // worked contacts on the map, in order of arrival
  bool Any() const { return redraw || !newSquares.empty() || !newContacts.empty(); }
  void Merge(LiveChange other);
};

class LiveLog {
 public:
  // The file is read from its start again: its contacts are forgotten.
  LiveChange ForgetFileContacts();
  LiveChange TakeFileRecord(const LogRecord& record);
  LiveChange TakeDatagram(std::span<const std::uint8_t> bytes);

  const std::vector<LogContact>& fileContacts() const { return file_; }
  const std::vector<LogContact>& udpContacts() const { return udp_; }
  // Both lists, the file's first, numbered on from the file's last record.
  std::vector<LogContact> Contacts() const;
  const std::set<std::string>& heardSquares() const { return heard_; }
  // The latest contact on the map, whose figures the panel shows.
  const std::optional<LogContact>& latest() const { return latest_; }
  const LiveCounts& counts() const { return counts_; }

  // The own station the paths start from.
  void SetHome(const HomeStation& home) { home_ = home; }
  // The worked contacts taken, from the file and over UDP; those it leaves out are
  // neither shown nor counted. Heard squares name no band or mode: all are taken.
  void SetSelection(ContactSelection selection) { selection_ = std::move(selection); }
  const HomeStation& home() const { return home_; }

 private:
  void Count(LiveSkip kind) { ++counts_.skipped[static_cast<std::size_t>(kind)]; }
  LiveChange TakeWorked(const LogRecord& record);
  LiveChange TakeHeard(const WsjtxDecode& decode);
  LiveChange TakeAdifText(const std::string& adif);
  void NoteArrival(const LogContact& contact, LiveChange& change);

  HomeStation home_;
  ContactSelection selection_;
  std::vector<LogContact> file_;
  std::vector<LogContact> udp_;
  std::unordered_set<std::string> fileKeys_;
  std::unordered_set<std::string> udpKeys_;
  std::set<std::string> heard_;
  std::optional<LogContact> latest_;
  LiveCounts counts_;
};

}  // namespace korvalinde
