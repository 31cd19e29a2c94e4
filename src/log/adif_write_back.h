#pragma once
// The log written back as ADIF with each contact's DISTANCE (km) and ANT_AZ
// (degrees) filled where the record had none or an empty one. A tagged log (.adi)
// keeps every other byte as it was: the two fields stand just before the record's
// <EOR>, or in place of the empty field. Another form is written as new tagged
// records of every field read, in the record's order.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "log/contact_list.h"
#include "log/log_record.h"

namespace korvalinde {

// What a record's write-back needs of it, kept while the log is read.
struct WriteBackRecord {
  std::uint64_t number = 0;
  ByteRange eorTag;
  ByteRange emptyDistanceTag, emptyAntAzTag;
  bool hasDistance = false, hasAntAz = false;  // with a value
  std::vector<RecordField> fields;  // of a log of another form: every field as read
};

WriteBackRecord WriteBackRecordOf(const LogRecord& record);

// `log` the .adi log's bytes; `records` every record in file order; `contacts` the
// contacts of some or all of them, their paths computed.
void WriteAdiBack(std::ostream& out, std::string_view log, const std::vector<WriteBackRecord>& records,
                  const ContactList& contacts);

// A log of another form as ADIF: a header, then every record with each of its
// `fields` as read, the two filled for the contacts in `contacts`. Returns a note
// for each field left out because the tagged form cannot name it, and for each
// record left out because it holds no field.
std::vector<std::string> WriteAdifRecords(std::ostream& out, const std::vector<WriteBackRecord>& records,
                                          const ContactList& contacts);

}  // namespace korvalinde
