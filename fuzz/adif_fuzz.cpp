// Any byte stream as an ADIF log, in either form: the reader must give the same
// records however the stream is cut into reads, keep every kept field within its
// bound, and hand the table only contacts whose locator, distance and bearing are
// what the program can show.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "log/contact.h"
#include "log/log_reader.h"
#include "log/log_record.h"
#include "log/log_table.h"

namespace {

using korvalinde::LogContact;
using korvalinde::LogRecord;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<LogRecord> ReadInChunks(std::string_view text, std::size_t chunk, std::string& reason) {
  std::vector<LogRecord> records;
  korvalinde::LogReader reader([&](LogRecord record) { records.push_back(std::move(record)); });
  for (std::size_t at = 0; at < text.size(); at += chunk) reader.Feed(text.substr(at, chunk));
  reader.Finish();
  reason = reader.NotAdifReason();
  return records;
}

bool SameRecord(const LogRecord& a, const LogRecord& b) {
  return a.number == b.number && a.call == b.call && a.qsoDate == b.qsoDate && a.timeOn == b.timeOn &&
         a.band == b.band && a.mode == b.mode && a.gridsquare == b.gridsquare && a.myGridsquare == b.myGridsquare &&
         a.myLat == b.myLat && a.myLon == b.myLon && a.problem == b.problem;
}

void CheckBounds(const LogRecord& r) {
  for (const std::string* field : {&r.call, &r.qsoDate, &r.timeOn, &r.band, &r.mode, &r.gridsquare,
                                   &r.myGridsquare, &r.myLat, &r.myLon}) {
    Check(field->size() <= korvalinde::kMaxFieldBytes);
  }
}

void CheckContact(const LogContact& c) {
  Check(c.hasPosition ? (c.note.empty() || c.note == "not on this map") : !c.note.empty());
  if (!c.hasPosition) return;
  Check(c.locator.size() == 6 && c.target.locatorText == c.locator);
  Check(c.path.distanceKm >= 0 && c.path.distanceKm <= 20000);
  Check(c.path.bearingDeg >= 0 && c.path.bearingDeg <= 360 && c.path.bearingDeg == std::round(c.path.bearingDeg));
  Check(c.target.position.latitude > -90 && c.target.position.latitude < 90);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 32 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string wholeReason, chunkedReason;
  const std::vector<LogRecord> whole = korvalinde::ReadLogText(text, wholeReason);
  const std::vector<LogRecord> chunked = ReadInChunks(text, chunk, chunkedReason);
  Check(wholeReason == chunkedReason);
  Check(whole.size() == chunked.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    Check(SameRecord(whole[i], chunked[i]));
    Check(whole[i].number == i + 1);
    CheckBounds(whole[i]);
  }

  korvalinde::LogStation station;
  std::vector<LogContact> contacts;
  for (const LogRecord& record : whole) {
    station.Take(record);
    contacts.push_back(korvalinde::ContactFromRecord(record));
  }
  const korvalinde::HomeStation home =
      station.station() ? *station.station() : korvalinde::HomeStation{"JO52AH", {10, 52.3}};
  Check(home.locatorText.size() == 6);
  korvalinde::ComputePaths(contacts, home);
  for (const LogContact& contact : contacts) CheckContact(contact);
  for (const auto format : {korvalinde::TableFormat::kText, korvalinde::TableFormat::kCsv,
                            korvalinde::TableFormat::kJson}) {
    std::ostringstream out;
    korvalinde::WriteTable(out, format, home, contacts);
    Check(out.good());
  }
  return 0;
}
