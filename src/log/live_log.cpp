/*
 * Gathers contacts from a log file and from WSJT-X datagrams into one list, and the squares of
 * stations heard. TakeDatagram decodes a packet and hands it on by its kind, and logged QSOs of
 * either message form end in TakeWorked; file records come in through TakeFileRecord. The two
 * sources stay in separate lists, each with a set of QSO keys through which the other recognises a
 * contact it already has. Each step returns a LiveChange with just what is new, while skipped
 * input is tallied by reason.
 */
#include "log/live_log.h"

#include <utility>

#include "geometry/path.h"
#include "locator/locator_entry.h"
#include "log/decode_text.h"
#include "log/log_reader.h"

namespace korvalinde {
namespace {

// The subsquare a four-character square is placed at, as a log's GRIDSQUARE of
// four characters is: a heard station's marker and its path later meet.
constexpr std::string_view kSquareCompletion = "LL";

// Indexed by the value of LiveSkip, so the order here must follow the enum. A kind added without a
// name would still compile and print its count with an empty text.
constexpr std::array<std::string_view, kLiveSkipKinds> kSkipNames = {
    "wrong magic",   "unknown schema", "truncated",          "length past the end",
    "unknown type",  "unreadable time", "no standard message", "no usable grid"};

// Both edges belong to the band: 7'300'000 Hz is still 40m, 7'300'001 Hz is none.
struct Band {
  std::uint64_t lowHz, highHz;
  std::string_view name;
};
// The ADIF bands the digital modes are worked on, in their IARU edges.
constexpr Band kBands[] = {
    {1'800'000, 2'000'000, "160m"},     {3'500'000, 4'000'000, "80m"},      {5'060'000, 5'450'000, "60m"},
    {7'000'000, 7'300'000, "40m"},      {10'100'000, 10'150'000, "30m"},    {14'000'000, 14'350'000, "20m"},
    {18'068'000, 18'168'000, "17m"},    {21'000'000, 21'450'000, "15m"},    {24'890'000, 24'990'000, "12m"},
    {28'000'000, 29'700'000, "10m"},    {50'000'000, 54'000'000, "6m"},     {70'000'000, 71'000'000, "4m"},
    {144'000'000, 148'000'000, "2m"},   {430'000'000, 440'000'000, "70cm"}, {1'240'000'000, 1'300'000'000, "23cm"},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The same QSO from the two messages WSJT-X sends for it, or from the UDP and the
// log file it also writes: the call, the date and the minute it started.
std::string QsoKey(const LogContact& contact) {
  // An empty key means the QSO cannot be matched. Callers must test for it before using the sets,
  // or all such contacts would count as one.
  if (contact.call.empty() || contact.qsoDate.size() < 8 || contact.timeOn.size() < 4) return {};
  std::string key;
  for (const char c : contact.call) key.push_back(Upper(c));
  // "dl1abc", "20240511" and "142530" give "DL1ABC|20240511|1425", the same as a source that
  // leaves out the seconds.
  return key + '|' + contact.qsoDate.substr(0, 8) + '|' + contact.timeOn.substr(0, 4);
}

// The faults come first in the same order.
static_assert(static_cast<int>(LiveSkip::kUnreadableTime) == static_cast<int>(DatagramFault::kUnreadableTime));
static_assert(kDatagramFaultKinds == static_cast<std::size_t>(LiveSkip::kNoStandardMessage));
// The cast holds only while both enums keep one order. The asserts check kUnreadableTime and the
// number of fault kinds, not every value between.
LiveSkip SkipOfFault(DatagramFault fault) { return static_cast<LiveSkip>(fault); }

}  // namespace

std::uint64_t LiveCounts::Total() const {
  std::uint64_t total = 0;
  for (const std::uint64_t n : skipped) total += n;
  return total;
}

std::string SkippedText(const LiveCounts& counts) {
  std::string text;
  for (std::size_t i = 0; i < kLiveSkipKinds; ++i) {
    // Kinds that never occurred are left out, so counts of 2 and 5 read like "2 truncated, 5 no
    // usable grid", and no skips give an empty text.
    if (counts.skipped[i] == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(counts.skipped[i]) + " " + std::string(kSkipNames[i]);
  }
  return text;
}

std::string BandOfFrequency(std::uint64_t frequencyHz) {
  for (const Band& band : kBands) {
    if (frequencyHz >= band.lowHz && frequencyHz <= band.highHz) return std::string(band.name);
  }
  return {};
}

void LiveChange::Merge(LiveChange other) {
  redraw = redraw || other.redraw;
  for (std::string& square : other.newSquares) newSquares.push_back(std::move(square));
  for (LogContact& contact : other.newContacts) newContacts.push_back(std::move(contact));
}

LiveChange LiveLog::ForgetFileContacts() {
  LiveChange change;
  // Must be read before the list is cleared; with no file contacts nothing on the map changes.
  change.redraw = !file_.empty();
  file_.clear();
  fileKeys_.clear();
  if (change.redraw) {
    latest_.reset();
    // The latest contact may have been the file's, so it falls back to the last UDP one on the
    // map, or to none.
    for (const LogContact& contact : udp_) {
      if (contact.onMap) latest_ = contact;
    }
  }
  return change;
}

void LiveLog::NoteArrival(const LogContact& contact, LiveChange& change) {
  if (!contact.hasPosition) Count(LiveSkip::kNoUsableGrid);
  if (!contact.onMap) return;
  latest_ = contact;
  change.newContacts.push_back(contact);
}

LiveChange LiveLog::TakeFileRecord(const LogRecord& record) {
  LiveChange change;
  LogContact contact = ContactFromRecord(record);
  if (!selection_.Selects(contact)) return change;
  // Only the UDP keys are consulted, so two records of the file with the same key are both kept.
  const std::string key = QsoKey(contact);
  // Already come over UDP: the file only confirms it.
  if (!key.empty() && udpKeys_.count(key) > 0) return change;
  // Done before the contact is copied, so that the list, latest_ and the change all carry the
  // paths.
  ComputeContactPaths(contact, home_, PathFromHome(home_.position), false);
  if (!key.empty()) fileKeys_.insert(key);
  file_.push_back(contact);
  NoteArrival(contact, change);
  return change;
}

LiveChange LiveLog::TakeWorked(const LogRecord& record) {
  LiveChange change;
  LogContact contact = ContactFromRecord(record);
  if (!selection_.Selects(contact)) return change;
  // Unlike a file record, a contact without a position is not kept. Returning here also keeps
  // NoteArrival from counting it again.
  if (!contact.hasPosition) {
    Count(LiveSkip::kNoUsableGrid);
    return change;
  }
  const std::string key = QsoKey(contact);
  if (!key.empty() && (udpKeys_.count(key) > 0 || fileKeys_.count(key) > 0)) return change;
  if (!key.empty()) udpKeys_.insert(key);
  ComputeContactPaths(contact, home_, PathFromHome(home_.position), false);
  contact.number = udp_.size() + 1;
  udp_.push_back(contact);
  NoteArrival(contact, change);
  return change;
}

LiveChange LiveLog::TakeHeard(const WsjtxDecode& decode) {
  LiveChange change;
  const std::optional<HeardStation> heard = HeardStationOf(decode.message);
  if (!heard) {
    Count(LiveSkip::kNoStandardMessage);
    return change;
  }
  if (!IsOnMap(TargetFromText(heard->square + std::string(kSquareCompletion)).position)) return change;
  // The insert succeeds only the first time, so a square heard again is not reported as new.
  if (heard_.insert(heard->square).second) change.newSquares.push_back(heard->square);
  return change;
}

LiveChange LiveLog::TakeAdifText(const std::string& adif) {
  LiveChange change;
  std::string reason;
  const std::vector<LogRecord> records = ReadLogText(adif, reason);
  // A text without a single record is counted under this kind too.
  if (records.empty()) Count(LiveSkip::kNoUsableGrid);
  for (const LogRecord& record : records) change.Merge(TakeWorked(record));
  return change;
}

LiveChange LiveLog::TakeDatagram(std::span<const std::uint8_t> bytes) {
  const WsjtxDatagram datagram = DecodeWsjtxDatagram(bytes);
  if (datagram.fault) {
    Count(SkipOfFault(*datagram.fault));
    return {};
  }
  if (const auto* decode = std::get_if<WsjtxDecode>(&datagram.message)) return TakeHeard(*decode);
  if (const auto* logged = std::get_if<WsjtxLoggedAdif>(&datagram.message)) return TakeAdifText(logged->adif);
  if (const auto* qso = std::get_if<WsjtxQsoLogged>(&datagram.message)) {
    LogRecord record;
    record.call = qso->dxCall;
    record.gridsquare = qso->dxGrid;
    record.qsoDate = qso->dateTimeOn.AdifDate();
    record.timeOn = qso->dateTimeOn.AdifTime();
    record.band = BandOfFrequency(qso->txFrequencyHz);
    record.mode = qso->mode;
    return TakeWorked(record);
  }
  // Other message kinds change nothing and are not counted as skipped.
  return {};
}

std::vector<LogContact> LiveLog::Contacts() const {
  std::vector<LogContact> contacts = file_;
  // UDP contacts are numbered on from the file's last: after 120 come 121 and 122. Only the copies
  // change, so the numbers follow the file as it grows.
  std::uint64_t number = file_.empty() ? 0 : file_.back().number;
  for (LogContact contact : udp_) {
    contact.number = ++number;
    contacts.push_back(std::move(contact));
  }
  return contacts;
}

}  // namespace korvalinde
