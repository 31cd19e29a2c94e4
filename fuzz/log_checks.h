#pragma once
// What every log reader must hold to, whatever bytes it is given: the same records
// however the stream is cut into reads, every kept field within its bound, and only
// contacts whose locator, distance and bearing the program can show.

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "log/contact.h"
#include "log/log_record.h"
#include "log/log_table.h"

namespace korvalinde::fuzzing {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline bool SameRecord(const LogRecord& a, const LogRecord& b) {
  return a.number == b.number && a.call == b.call && a.qsoDate == b.qsoDate && a.timeOn == b.timeOn &&
         a.band == b.band && a.mode == b.mode && a.gridsquare == b.gridsquare && a.myGridsquare == b.myGridsquare &&
         a.myLat == b.myLat && a.myLon == b.myLon && a.claimedPoints == b.claimedPoints &&
         a.duplicate == b.duplicate && a.gridsquareName == b.gridsquareName && a.problem == b.problem;
}

inline void CheckRecords(const std::vector<LogRecord>& whole, const std::vector<LogRecord>& chunked) {
  Check(whole.size() == chunked.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const LogRecord& r = whole[i];
    Check(SameRecord(r, chunked[i]));
    Check(r.number == i + 1);
    for (const std::string* field : {&r.call, &r.qsoDate, &r.timeOn, &r.band, &r.mode, &r.gridsquare,
                                     &r.myGridsquare, &r.myLat, &r.myLon, &r.claimedPoints}) {
      Check(field->size() <= kMaxFieldBytes);
    }
  }
}

inline void CheckContact(const LogContact& c) {
  Check(c.hasPosition ? (c.note.empty() || c.note == "not on this map") : !c.note.empty());
  if (!c.hasPosition) return;
  Check(c.locator.size() == 6 && c.target.locatorText == c.locator);
  Check(c.path.distanceKm >= 0 && c.path.distanceKm <= 20000);
  Check(c.path.bearingDeg >= 0 && c.path.bearingDeg <= 360 && c.path.bearingDeg == std::round(c.path.bearingDeg));
  Check(c.target.position.latitude > -90 && c.target.position.latitude < 90);
}

// The contacts of the records from their own station, or from a fixed one, and the
// table in every form.
inline void CheckContactsAndTables(const std::vector<LogRecord>& records) {
  LogContacts log;
  for (const LogRecord& record : records) log.Take(record);
  const HomeStation home = log.station.station() ? *log.station.station() : HomeStation{"JO52AH", {10, 52.3}};
  Check(home.locatorText.size() == 6);
  ComputePaths(log.contacts, home);
  for (const LogContact& contact : log.contacts) CheckContact(contact);
  for (const auto format : {TableFormat::kText, TableFormat::kCsv, TableFormat::kJson}) {
    std::ostringstream out;
    WriteTable(out, format, home, log.contacts);
    Check(out.good());
  }
}

}  // namespace korvalinde::fuzzing
