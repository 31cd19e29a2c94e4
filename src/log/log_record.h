#pragma once
// One QSO of an ADIF log, as far as the map needs it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"

namespace korvalinde {

// Where something stands in the byte stream of a log: [begin, end).
struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool empty() const { return begin == end; }
};

// A field of a record as the log holds it: its name as written and its whole value.
struct RecordField {
  std::string name;
  std::string value;
  bool userDefined = false;  // one of the user's own fields (ADX's USERDEF)
};

struct LogRecord {
  std::uint64_t number = 0;  // 1 for the first record of the file
  std::string call;
  std::string qsoDate;
  std::string timeOn;
  std::string band;
  std::string mode;
  std::string gridsquare;
  std::string myGridsquare;
  std::string myLat;
  std::string myLon;
  std::string submode;
  std::string vuccGrids;
  std::string distance;  // DISTANCE (km) and ANT_AZ (degrees), as the log gives them
  std::string antAz;
  // What the EDI form adds: the QSO points the log claims, and the duplicate mark.
  // An EDI log written back as ADIF carries them in fields of this program's own;
  // read in again, the mark's text sets `duplicate` as the EDI line's "D" does.
  std::string claimedPoints;
  bool duplicate = false;
  std::string duplicateMark;
  // How a note names the contact's locator field.
  std::string_view gridsquareName = "GRIDSQUARE";
  // Of a tagged ADIF record: where its <EOR> tag stands (at the end of the stream
  // when it has none), and an empty DISTANCE or ANT_AZ field's tag; for the log
  // written back with those fields filled.
  ByteRange eorTag;
  ByteRange emptyDistanceTag;
  ByteRange emptyAntAzTag;
  // Why the record cannot be trusted (a malformed field, a field cut by the end of
  // the file); empty when it was read whole.
  std::string problem;
  // Every field in the log's order, kept or not, when the reader was asked for them
  // (for the log written back); an EDI QSO line's as ADIF names them.
  std::vector<RecordField> fields;
};

// The fields of a record that are kept; every other field is skipped unread.
enum class LogField {
  kNone, kCall, kQsoDate, kTimeOn, kBand, kMode, kGridsquare, kMyGridsquare, kMyLat, kMyLon,
  kSubmode, kVuccGrids, kDistance, kAntAz, kClaimedPoints, kDuplicateMark
};

// A field's data is kept up to this many bytes; a longer value marks the record.
inline constexpr std::size_t kMaxFieldBytes = 64;

// A value without the spaces and tabs that pad it. Only those: a CR or LF within a
// field's length is part of its value.
std::string_view WithoutPadding(std::string_view value);

// The first `bytes` of a value in double quotes, "..." after them where it was cut,
// for a problem's words.
std::string QuotedStart(std::string_view value, std::size_t bytes);

// Whether `date`, YYYYMMDD, names a day of the Gregorian calendar (29 February in
// leap years only).
bool IsCalendarDate(std::string_view date);

// The kept field that `name` names, in any case; kNone for the others.
LogField LogFieldNamed(std::string_view name);

// Where a kept field's value goes in `record`.
std::string& FieldValue(LogRecord& record, LogField field);

// The first problem of a record is the one reported.
void NoteProblem(LogRecord& record, std::string problem);

// Takes the data of one kept field piece by piece and notes an over-long value.
class FieldCollector {
 public:
  void Start(LogField field, std::string_view name);
  void Append(LogRecord& record, std::string_view bytes);
  // Ends the field; `record` gets its value, or a problem when it was too long.
  void End(LogRecord& record);
  bool active() const { return field_ != LogField::kNone; }
  const std::string& name() const { return name_; }

 private:
  LogField field_ = LogField::kNone;
  std::string name_;
  std::uint64_t length_ = 0;
};

// Called once for each record as soon as it is complete, in file order. The record
// is the reader's own, valid during the call: a sink that keeps it copies it.
using RecordSink = std::function<void(const LogRecord& record)>;

}  // namespace korvalinde
