#pragma once
// What every log reader must hold to, whatever bytes it is given: the same records
// however the stream is cut into reads, every kept field within its bound, and only
// contacts whose locator, distance and bearing the program can show.

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "log/adi_reader.h"
#include "log/adif_write_back.h"
#include "log/contact.h"
#include "log/contact_list.h"
#include "log/log_reader.h"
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
         a.duplicate == b.duplicate && a.duplicateMark == b.duplicateMark && a.gridsquareName == b.gridsquareName && a.problem == b.problem;
}

inline void CheckRecords(const std::vector<LogRecord>& whole, const std::vector<LogRecord>& chunked) {
  Check(whole.size() == chunked.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const LogRecord& r = whole[i];
    Check(SameRecord(r, chunked[i]));
    Check(r.number == i + 1);
    for (const std::string* field : {&r.call, &r.qsoDate, &r.timeOn, &r.band, &r.mode, &r.gridsquare,
                                     &r.myGridsquare, &r.myLat, &r.myLon, &r.claimedPoints, &r.duplicateMark}) {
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

// Every field of a log read with all of them, written back as tagged records of a
// .adx or .edi log are, reads in again by the same names and values, in the same
// order, but for the names the tagged form cannot carry; DISTANCE and ANT_AZ may
// follow where they were missing.
inline void CheckWrittenBack(std::string_view text) {
  std::vector<LogRecord> records;
  std::vector<WriteBackRecord> writeBack;
  ContactList contacts;
  LogReader reader([&](LogRecord record) {
    writeBack.push_back(WriteBackRecordOf(record));
    contacts.Add(ContactFromRecord(record));
    records.push_back(std::move(record));
  });
  reader.KeepEveryField();
  reader.Feed(text);
  reader.Finish();
  contacts.ComputePaths(HomeStation{"JO52AH", {10, 52.3}}, true);
  std::ostringstream out;
  WriteAdifRecords(out, writeBack, contacts);
  std::vector<LogRecord> again;
  LogReader back([&](LogRecord record) { again.push_back(std::move(record)); });
  back.KeepEveryField();
  back.Feed(out.str());
  back.Finish();
  std::size_t next = 0;
  for (const LogRecord& record : records) {
    std::vector<RecordField> kept;
    for (const RecordField& field : record.fields) {
      if (IsAdiFieldName(field.name)) kept.push_back(field);
    }
    if (record.fields.empty()) continue;
    Check(next < again.size());
    const std::vector<RecordField>& read = again[next++].fields;
    Check(read.size() >= kept.size() && read.size() <= kept.size() + 2);
    for (std::size_t i = 0; i < read.size(); ++i) {
      const bool filled = i >= kept.size() || (kept[i].value.empty() && (EqualsIgnoringAsciiCase(kept[i].name, "DISTANCE") ||
                                                                          EqualsIgnoringAsciiCase(kept[i].name, "ANT_AZ")));
      if (i < kept.size()) Check(read[i].name == kept[i].name);
      if (!filled) Check(read[i].value == kept[i].value);
    }
  }
  Check(next == again.size());
}

}  // namespace korvalinde::fuzzing
