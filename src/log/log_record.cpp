/*
 * Matches a log's field names against the kept ones and gathers their data into a LogRecord. A
 * reader looks a name up with LogFieldNamed, hands the result to FieldCollector::Start, passes the
 * data in pieces to Append and closes the field with End. FieldValue ties a kept field to its
 * string in the record, so the collector treats them alike but for the duplicate mark. The text
 * goes straight into the record; the collector itself holds the field, its name and the bytes
 * counted.
 */
#include "log/log_record.h"

#include <array>
#include <utility>

namespace korvalinde {
namespace {

struct NamedField {
  std::string_view name;
  LogField field;
};

// A new kept field needs a row here, a member of LogField and a case in FieldValue. A name without
// a row gives kNone, whose data the collector drops.
constexpr std::array<NamedField, 15> kKeptFields = {{
    {"CALL", LogField::kCall},
    {"QSO_DATE", LogField::kQsoDate},
    {"TIME_ON", LogField::kTimeOn},
    {"BAND", LogField::kBand},
    {"MODE", LogField::kMode},
    {"GRIDSQUARE", LogField::kGridsquare},
    {"MY_GRIDSQUARE", LogField::kMyGridsquare},
    {"MY_LAT", LogField::kMyLat},
    {"MY_LON", LogField::kMyLon},
    {"SUBMODE", LogField::kSubmode},
    {"VUCC_GRIDS", LogField::kVuccGrids},
    {"DISTANCE", LogField::kDistance},
    {"ANT_AZ", LogField::kAntAz},
    {"APP_KORVALINDE_EDI_POINTS", LogField::kClaimedPoints},
    {"APP_KORVALINDE_EDI_DUPLICATE", LogField::kDuplicateMark},
}};

}  // namespace

std::string_view WithoutPadding(std::string_view value) {
  const auto isPadding = [](char c) { return c == ' ' || c == '\t'; };
  while (!value.empty() && isPadding(value.front())) value.remove_prefix(1);
  while (!value.empty() && isPadding(value.back())) value.remove_suffix(1);
  return value;
}

// The dots stand inside the closing quote: ABCDEF cut at 4 bytes gives "ABCD...".
std::string QuotedStart(std::string_view value, std::size_t bytes) {
  std::string text = "\"" + std::string(value.substr(0, bytes));
  if (value.size() > bytes) text += "...";
  return text + "\"";
}

bool IsCalendarDate(std::string_view date) {
  if (date.size() != 8) return false;
  int number[3] = {0, 0, 0};
  for (std::size_t i = 0; i < date.size(); ++i) {
    if (date[i] < '0' || date[i] > '9') return false;
    // Digits 0 to 3 make the year, 4 and 5 the month, 6 and 7 the day: 20240229 gives 2024, 2 and
    // 29.
    int& part = number[i < 4 ? 0 : i < 6 ? 1 : 2];
    part = part * 10 + (date[i] - '0');
  }
  const auto [year, month, day] = number;
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be in range before it indexes kDays below.
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
}

LogField LogFieldNamed(std::string_view name) {
  // Most logs write the names in upper case, as ADIF's own texts do: the plain
  // comparison first.
  for (const NamedField& kept : kKeptFields) {
    if (name == kept.name) return kept.field;
  }
  for (const NamedField& kept : kKeptFields) {
    if (EqualsIgnoringAsciiCase(name, kept.name)) return kept.field;
  }
  return LogField::kNone;
}

std::string& FieldValue(LogRecord& record, LogField field) {
  switch (field) {
    case LogField::kCall: return record.call;
    case LogField::kQsoDate: return record.qsoDate;
    case LogField::kTimeOn: return record.timeOn;
    case LogField::kBand: return record.band;
    case LogField::kMode: return record.mode;
    case LogField::kGridsquare: return record.gridsquare;
    case LogField::kMyGridsquare: return record.myGridsquare;
    case LogField::kMyLat: return record.myLat;
    case LogField::kMyLon: return record.myLon;
    case LogField::kSubmode: return record.submode;
    case LogField::kVuccGrids: return record.vuccGrids;
    case LogField::kDistance: return record.distance;
    case LogField::kAntAz: return record.antAz;
    case LogField::kClaimedPoints: return record.claimedPoints;
    case LogField::kDuplicateMark: return record.duplicateMark;
    case LogField::kNone: break;
  }
  return record.problem;  // never reached: kNone is never collected
}

void NoteProblem(LogRecord& record, std::string problem) {
  if (record.problem.empty()) record.problem = std::move(problem);
}

// A field given twice keeps its last value. Only a kept field's name is ever told.
void FieldCollector::Start(LogField field, std::string_view name) {
  field_ = field;
  if (field != LogField::kNone) name_ = name;
  length_ = 0;
}

void FieldCollector::Append(LogRecord& record, std::string_view bytes) {
  if (field_ == LogField::kNone) return;
  std::string& value = FieldValue(record, field_);
  // The first piece drops what an earlier field of the same name left.
  if (length_ == 0) value.clear();
  // Bytes beyond the limit are counted too, so that End can tell the full length: two pieces of 40
  // bytes keep 40 + 24 = 64, and the problem says 80.
  length_ += bytes.size();
  if (value.size() < kMaxFieldBytes) value.append(bytes.substr(0, kMaxFieldBytes - value.size()));
}

void FieldCollector::End(LogRecord& record) {
  if (field_ == LogField::kNone) return;
  // An empty field may come without an Append, so a repeated field's old value is cleared here.
  if (length_ == 0) FieldValue(record, field_).clear();
  // The last mark decides: " d " sets the flag, and a later empty mark takes it back.
  if (field_ == LogField::kDuplicateMark) {
    record.duplicate = EqualsIgnoringAsciiCase(WithoutPadding(record.duplicateMark), "D");
  }
  if (length_ > kMaxFieldBytes) {
    NoteProblem(record, name_ + " is " + std::to_string(length_) + " bytes long, more than " +
                            std::to_string(kMaxFieldBytes));
  }
  field_ = LogField::kNone;
}

}  // namespace korvalinde
