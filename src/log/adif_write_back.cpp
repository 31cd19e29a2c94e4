/*
 * Puts each contact's computed distance and bearing into its record, matched by record number, in
 * one of two ways. WriteAdiBack turns them into edits against the byte ranges noted while the log
 * was read, and copies the log around those edits. WriteAdifRecords writes a header and the
 * records anew from their fields. In both, a value already present stays, and a contact without a
 * position adds nothing.
 */
#include "log/adif_write_back.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "common/number_text.h"
#include "log/adi_reader.h"
#include "log/log_record.h"

namespace korvalinde {
namespace {

// The length counts the bytes of the value, not its characters; a reader takes exactly that many
// after the tag, so the two must agree.
std::string Field(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

std::string Kilometres(const LogContact& contact) { return NumberText(contact.path.distanceKm, 1, 0); }
std::string Degrees(const LogContact& contact) { return NumberText(contact.path.bearingDeg, 1, 0); }

struct Edit {
  ByteRange replaced;  // empty: an insertion at `replaced.begin`
  std::string text;
};

void AddEdits(std::vector<Edit>& edits, const WriteBackRecord& record, const LogContact& contact) {
  if (!contact.hasPosition) return;
  std::string beforeEor;
  const auto fill = [&](bool has, ByteRange empty, std::string_view name, const std::string& value) {
    if (has) return;
    if (!empty.empty()) {
      edits.push_back({empty, Field(name, value)});
    } else {
      // Fields with no empty tag to replace are gathered into a single insertion, which keeps
      // DISTANCE ahead of ANT_AZ when both are missing.
      beforeEor += Field(name, value) + " ";
    }
  };
  fill(record.hasDistance, record.emptyDistanceTag, "DISTANCE", Kilometres(contact));
  fill(record.hasAntAz, record.emptyAntAzTag, "ANT_AZ", Degrees(contact));
  if (!beforeEor.empty()) edits.push_back({{record.eorTag.begin, record.eorTag.begin}, beforeEor});
}

}  // namespace

WriteBackRecord WriteBackRecordOf(const LogRecord& record) {
  return {record.number,          record.eorTag,           record.emptyDistanceTag, record.emptyAntAzTag,
          !record.distance.empty(), !record.antAz.empty(), record.fields};
}

void WriteAdiBack(std::ostream& out, std::string_view log, const std::vector<WriteBackRecord>& records,
                  const ContactList& contacts) {
  // The map points into `records`, which stays unchanged while it is used. If a number came twice,
  // the later record would take the edits.
  std::unordered_map<std::uint64_t, const WriteBackRecord*> byNumber;
  for (const WriteBackRecord& record : records) byNumber[record.number] = &record;
  std::vector<Edit> edits;
  for (const LogContact& contact : contacts) {
    if (const auto found = byNumber.find(contact.number); found != byNumber.end()) {
      AddEdits(edits, *found->second, contact);
    }
  }
  // Contacts may come in another order than the file, and the copying below only moves forward, so
  // the edits must be sorted by where they begin.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.replaced.begin < b.replaced.begin; });
  std::uint64_t at = 0;
  for (const Edit& edit : edits) {
    // `at` is the first byte of the log not yet dealt with. An edit over 50 to 62 copies up to
    // byte 49, writes its text and resumes at 62; an insertion at 120 resumes at 120, so the end
    // tag there is still copied after it.
    out << log.substr(at, edit.replaced.begin - at) << edit.text;
    at = edit.replaced.end;
  }
  out << log.substr(at);
}

std::vector<std::string> WriteAdifRecords(std::ostream& out, const std::vector<WriteBackRecord>& records,
                                          const ContactList& contacts) {
  // The list hands out each contact for the turn of its loop only: what is needed of
  // it is kept.
  struct Filled {
    std::string distance, antAz;
  };
  std::unordered_map<std::uint64_t, Filled> filled;
  for (const LogContact& contact : contacts) {
    if (contact.hasPosition) filled[contact.number] = {Kilometres(contact), Degrees(contact)};
  }
  std::vector<std::string> notes;
  // A user's own fields are declared in the header, as the tagged form asks.
  std::vector<std::string> userFields;
  for (const WriteBackRecord& record : records) {
    for (const RecordField& field : record.fields) {
      // Each name is declared once, in the order first met, which gives the USERDEF numbers from 1
      // up.
      if (field.userDefined && IsAdiFieldName(field.name) &&
          std::find(userFields.begin(), userFields.end(), field.name) == userFields.end()) {
        userFields.push_back(field.name);
      }
    }
  }
  out << "Written by korvalinde-log\n" << Field("ADIF_VER", "3.1.4") << Field("PROGRAMID", "korvalinde-log");
  for (std::size_t i = 0; i < userFields.size(); ++i) out << Field("USERDEF" + std::to_string(i + 1), userFields[i]);
  out << "<EOH>\n";
  for (const WriteBackRecord& record : records) {
    const std::string prefix = "record " + std::to_string(record.number) + ": ";
    // Skipped before any output, so no bare end tag is written for it.
    if (record.fields.empty()) {
      notes.push_back(prefix + "no field to write; left out");
      continue;
    }
    const auto found = filled.find(record.number);
    // Null when the record has no contact with a position; its empty fields are then written
    // empty.
    const Filled* contact = found == filled.end() ? nullptr : &found->second;
    bool wroteDistance = false, wroteAntAz = false;
    for (const RecordField& field : record.fields) {
      if (!IsAdiFieldName(field.name)) {
        notes.push_back(prefix + "the field " + QuotedStart(field.name, 40) +
                        " has a name the tagged form cannot carry; left out");
        continue;
      }
      std::string value = field.value;
      const bool distance = EqualsIgnoringAsciiCase(field.name, "DISTANCE");
      const bool antAz = EqualsIgnoringAsciiCase(field.name, "ANT_AZ");
      if (contact != nullptr && value.empty() && distance) value = contact->distance;
      if (contact != nullptr && value.empty() && antAz) value = contact->antAz;
      // Only a field written with a value counts. An empty one filled just above therefore counts
      // too, and is not added a second time after the loop.
      wroteDistance = wroteDistance || (distance && !value.empty());
      wroteAntAz = wroteAntAz || (antAz && !value.empty());
      out << Field(field.name, value) << ' ';
    }
    if (contact != nullptr && !wroteDistance) out << Field("DISTANCE", contact->distance) << ' ';
    if (contact != nullptr && !wroteAntAz) out << Field("ANT_AZ", contact->antAz) << ' ';
    out << "<EOR>\n";
  }
  return notes;
}

}  // namespace korvalinde
