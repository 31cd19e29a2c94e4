#include "log/adif_write_back.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "common/number_text.h"
#include "log/log_record.h"

namespace korvalinde {
namespace {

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
          !record.distance.empty(), !record.antAz.empty()};
}

void WriteAdiBack(std::ostream& out, std::string_view log, const std::vector<WriteBackRecord>& records,
                  const ContactList& contacts) {
  std::unordered_map<std::uint64_t, const WriteBackRecord*> byNumber;
  for (const WriteBackRecord& record : records) byNumber[record.number] = &record;
  std::vector<Edit> edits;
  for (const LogContact& contact : contacts) {
    if (const auto found = byNumber.find(contact.number); found != byNumber.end()) {
      AddEdits(edits, *found->second, contact);
    }
  }
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.replaced.begin < b.replaced.begin; });
  std::uint64_t at = 0;
  for (const Edit& edit : edits) {
    out << log.substr(at, edit.replaced.begin - at) << edit.text;
    at = edit.replaced.end;
  }
  out << log.substr(at);
}

void WriteAdifRecords(std::ostream& out, const ContactList& contacts) {
  out << "Written by korvalinde-log\n" << Field("ADIF_VER", "3.1.4") << Field("PROGRAMID", "korvalinde-log")
      << "<EOH>\n";
  for (const LogContact& c : contacts) {
    for (const auto& [name, value] : {std::pair<std::string_view, const std::string&>{"CALL", c.call},
                                      {"QSO_DATE", c.qsoDate}, {"TIME_ON", c.timeOn}, {"BAND", c.band},
                                      {"MODE", c.mode}, {"SUBMODE", c.submode},
                                      {c.gridRule == "vucc" ? "VUCC_GRIDS" : "GRIDSQUARE", c.grid},
                                      {"MY_GRIDSQUARE", c.fromLocator}}) {
      if (!value.empty()) out << Field(name, value) << ' ';
    }
    if (c.hasPosition) out << Field("DISTANCE", Kilometres(c)) << ' ' << Field("ANT_AZ", Degrees(c)) << ' ';
    out << "<EOR>\n";
  }
}

}  // namespace korvalinde
