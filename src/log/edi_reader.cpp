#include "log/edi_reader.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "geometry/long_path.h"
#include "log/adif_bands.h"
#include "pc/cp437.h"

namespace korvalinde {
namespace {

// What a note or a problem quotes of a value.
constexpr std::size_t kQuotedBytes = 24;

std::string Quoted(std::string_view value) { return QuotedStart(value, kQuotedBytes); }

// "007" as "7", "000" as "0".
std::string WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return std::string(first == std::string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first));
}

int NumberOf(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Whether `text` starts with `upper` in any case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view upper) {
  return text.size() >= upper.size() && EqualsIgnoringAsciiCase(text.substr(0, upper.size()), upper);
}

// The four-digit year of a two-digit one: the one nearest the contest's year when
// the header gives it, else 1980 to 2079.
int FullYear(int twoDigits, int contestYear) {
  if (contestYear <= 0) return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits;
  int best = contestYear / 100 * 100 + twoDigits;
  for (const int candidate : {best - 100, best + 100}) {
    if (std::abs(candidate - contestYear) < std::abs(best - contestYear)) best = candidate;
  }
  return best;
}

// YYMMDD as the QSO line gives it (or YYYYMMDD, which some writers use), as ADIF's
// YYYYMMDD; empty when it is neither or names no day.
std::string AdifDate(std::string_view date, int contestYear) {
  if (!IsAsciiDigits(date) || (date.size() != 6 && date.size() != 8)) return {};
  std::string full(date);
  if (date.size() == 6) full = std::to_string(FullYear(NumberOf(date.substr(0, 2)), contestYear)) + full.substr(2);
  return IsCalendarDate(full) ? full : std::string();
}

bool IsTime(std::string_view time) {
  return time.size() == 4 && IsAsciiDigits(time) && NumberOf(time.substr(0, 2)) < 24 && NumberOf(time.substr(2)) < 60;
}

// The year TDate starts in, 0 when it gives none.
int ContestYear(std::string_view dates) {
  dates = WithoutPadding(dates);
  if (dates.size() < 8 || !IsAsciiDigits(dates.substr(0, 8))) return 0;
  return NumberOf(dates.substr(0, 4));
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t semicolon = line.find(';');
    fields.push_back(WithoutPadding(line.substr(0, semicolon)));
    if (semicolon == std::string_view::npos) return fields;
    line.remove_prefix(semicolon + 1);
  }
}

// A kept value cut to its bound, as the ADIF readers keep it; the first over-long one
// marks the record.
void Keep(LogRecord& record, std::string& into, std::string_view value, std::string_view what,
          const std::string& prefix) {
  into.assign(value.substr(0, kMaxFieldBytes));
  if (value.size() > kMaxFieldBytes) {
    NoteProblem(record, prefix + std::string(what) + " is " + std::to_string(value.size()) +
                            " bytes long, more than " + std::to_string(kMaxFieldBytes));
  }
}

}  // namespace

std::string AdifBandOfEdiBand(std::string_view band) {
  const std::optional<double> mhz = FrequencyMHzOf(band, false);
  std::string adif = mhz ? AdifBandOfMHz(*mhz) : std::string();
  return adif.empty() ? std::string(WithoutPadding(band)) : adif;
}

std::string ModeOfEdiCode(std::string_view code) {
  static constexpr std::array<std::string_view, 10> kModes = {
      "", "SSB", "CW", "SSB/CW", "CW/SSB", "AM", "FM", "RTTY", "SSTV", "ATV"};
  code = WithoutPadding(code);
  if (code.size() == 1 && IsAsciiDigit(code.front())) return std::string(kModes[code.front() - '0']);
  return std::string(code);
}

EdiReader::EdiReader(RecordSink sink, std::uint64_t firstLine) : sink_(std::move(sink)), lineNumber_(firstLine - 1) {}

void EdiReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t end =
        found == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    const std::string_view piece = bytes.substr(0, end);
    lineBytes_ += piece.size();
    if (line_.size() <= kMaxLineBytes) line_.append(piece.substr(0, kMaxLineBytes + 1 - line_.size()));
    if (found == nullptr) return;
    bytes.remove_prefix(end + 1);
    EndLine();
  }
}

void EdiReader::Finish() {
  if (lineBytes_ > 0) EndLine();
  CloseRecords();
}

void EdiReader::EndLine() {
  ++lineNumber_;
  if (lineBytes_ > kMaxLineBytes) {
    TakeLongLine();
  } else {
    std::string_view line = line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    TakeLine(line);
  }
  line_.clear();
  lineBytes_ = 0;
}

// A DOS end-of-file mark stands alone on the last line of some files.
void EdiReader::TakeLine(std::string_view line) {
  const std::string_view trimmed = WithoutPadding(line);
  if (trimmed.empty() || trimmed == "\x1A") return;
  if (trimmed.front() == '[') {
    TakeSection(trimmed);
    return;
  }
  switch (section_) {
    case Section::kStart:
      Note(LinePrefix() + "no [REG1TEST;1] before " + Quoted(trimmed));
      section_ = Section::kHeader;
      TakeHeaderLine(trimmed);
      break;
    case Section::kHeader: TakeHeaderLine(trimmed); break;
    case Section::kRecords: TakeQsoLine(line); break;
    case Section::kRemarks:
    case Section::kSkipped:
    case Section::kEnd: break;
  }
}

void EdiReader::TakeSection(std::string_view line) {
  CloseRecords();
  if (StartsWithIgnoringCase(line, "[REG1TEST")) {
    if (section_ == Section::kStart) sawEdi_ = true;
    section_ = Section::kHeader;
  } else if (StartsWithIgnoringCase(line, "[REMARKS")) {
    section_ = Section::kRemarks;
  } else if (StartsWithIgnoringCase(line, "[QSORECORDS")) {
    section_ = Section::kRecords;
    sectionRecords_ = 0;
    const std::size_t semicolon = line.find(';');
    const std::size_t close = line.find(']');
    announced_ = semicolon == std::string_view::npos || close < semicolon
                     ? std::string()
                     : std::string(WithoutPadding(line.substr(semicolon + 1, close - semicolon - 1)));
    if (!IsAsciiDigits(announced_)) {
      Note(LinePrefix() + Quoted(line) + " gives no number of QSO lines");
      announced_.clear();
    }
  } else if (StartsWithIgnoringCase(line, "[END")) {
    section_ = Section::kEnd;
  } else {
    Note(LinePrefix() + "the section " + Quoted(line) + " is not one of REG1TEST; its lines are skipped");
    section_ = Section::kSkipped;
  }
}

// The same name given twice keeps its last value, as in ADIF.
void EdiReader::TakeHeaderLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || WithoutPadding(line.substr(0, equals)).empty()) {
    Note(LinePrefix() + Quoted(line) + " is no NAME=value header line");
    return;
  }
  const std::string_view name = WithoutPadding(line.substr(0, equals));
  const std::string_view value = WithoutPadding(line.substr(equals + 1));
  if (header_.lines.size() < kMaxHeaderLines) {
    header_.lines.push_back({std::string(name.substr(0, kMaxFieldBytes)), std::string(value.substr(0, kMaxLineBytes))});
  }
  const auto keep = [&](std::string& into, std::string_view what) {
    into.assign(value.substr(0, kMaxFieldBytes));
    if (value.size() > kMaxFieldBytes) {
      Note(LinePrefix() + std::string(what) + " is " + std::to_string(value.size()) + " bytes long, more than " +
           std::to_string(kMaxFieldBytes));
    }
  };
  if (EqualsIgnoringAsciiCase(name, "PWWLO")) {
    keep(header_.ownLocator, "PWWLo");
    CheckOwnLocator();
  }
  if (EqualsIgnoringAsciiCase(name, "PCALL")) keep(header_.call, "PCall");
  if (EqualsIgnoringAsciiCase(name, "TDATE")) keep(header_.dates, "TDate");
  if (EqualsIgnoringAsciiCase(name, "PBAND")) {
    keep(header_.band, "PBand");
    headerAdifBand_ = AdifBandOfEdiBand(header_.band);
  }
}

// A PWWLo that is no locator is told once, here; the records then name no own
// station, as an ADIF record without MY_GRIDSQUARE.
void EdiReader::CheckOwnLocator() {
  const std::string_view locator = WithoutPadding(header_.ownLocator);
  // A field alone is too coarse for an own station, as in MY_GRIDSQUARE.
  ownLocatorUsable_ = locator.size() > 2 && LocatorCentre(locator).has_value();
  if (ownLocatorUsable_) return;
  Note(LinePrefix() + (locator.empty() ? std::string("PWWLo is empty") : "PWWLo " + Quoted(locator) + " is no locator"));
}

LogRecord EdiReader::NewRecord() {
  LogRecord record;
  record.number = ++records_;
  record.band = headerAdifBand_;
  if (ownLocatorUsable_) record.myGridsquare = header_.ownLocator;
  record.gridsquareName = "locator";
  ++sectionRecords_;
  return record;
}

// Fields missing only at the end of the line (the new-exchange, new-locator,
// new-DXCC and duplicate flags, which an evaluator sets) leave the line usable; a
// line that stops before the claimed points does not. Nor does one with a field too
// many, even an empty one: a ';' inside a field shifts every field after it, and the
// locator read from the wrong place would give a wrong distance.
void EdiReader::TakeQsoLine(std::string_view line) {
  LogRecord record = NewRecord();
  const std::string prefix = LinePrefix();
  const std::vector<std::string_view> fields = SplitFields(line);
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
  Keep(record, record.call, field(2), "call", prefix);
  Keep(record, record.gridsquare, field(9), "locator", prefix);
  Keep(record, record.claimedPoints, field(10), "QSO points", prefix);
  record.mode = ModeOfEdiCode(field(3).substr(0, kMaxFieldBytes));
  record.duplicate = EqualsIgnoringAsciiCase(field(14), "D");
  if (fields.size() > kQsoFields) {
    NoteProblem(record, prefix + std::to_string(fields.size()) + " fields, more than the " +
                            std::to_string(kQsoFields) + " of a QSO line (a ';' inside a field?)");
  } else if (fields.size() < 11) {
    NoteProblem(record, prefix + "only " + std::to_string(fields.size()) + " of the " +
                            std::to_string(kQsoFields) + " fields of a QSO line");
  }
  record.qsoDate = AdifDate(field(0), ContestYear(header_.dates));
  if (record.qsoDate.empty()) {
    record.qsoDate.assign(field(0).substr(0, kMaxFieldBytes));
    NoteProblem(record, prefix + "the date " + Quoted(field(0)) + " is no day (YYMMDD)");
  }
  record.timeOn.assign(field(1).substr(0, kMaxFieldBytes));
  if (!IsTime(field(1))) NoteProblem(record, prefix + "the time " + Quoted(field(1)) + " is not HHMM");
  if (keepEveryField_) record.fields = AdifFieldsOfQsoLine(record, line, fields);
  sink_(std::move(record));
}

// ADIF's fields where it has them: the sent and received numbers as STX and SRX
// (their _STRING forms when they are no numbers), the received exchange as
// SRX_STRING, the header's band, locator and call as BAND, MY_GRIDSQUARE and
// STATION_CALLSIGN, a mixed mode as the one sent. What ADIF has no field for
// stands in this program's own: the mode code, the claimed points, the four flags,
// and a line of the wrong number of fields whole, since its parts cannot be told.
std::vector<RecordField> EdiReader::AdifFieldsOfQsoLine(const LogRecord& record, std::string_view line,
                                                        const std::vector<std::string_view>& fields) const {
  std::vector<RecordField> adif;
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
  const auto add = [&](std::string name, std::string_view value) {
    if (!value.empty()) adif.push_back({std::move(name), std::string(value)});
  };
  const auto number = [&](std::string_view name, std::string_view value) {
    add(std::string(name) + (IsAsciiDigits(value) ? "" : "_STRING"), value);
  };
  const std::string_view code = field(3);
  const bool modeCode = code.size() == 1 && code.front() >= '1' && code.front() <= '9';
  add("CALL", field(2));
  add("QSO_DATE", record.qsoDate);
  add("TIME_ON", field(1));
  if (AdifBandNamed(headerAdifBand_)) add("BAND", headerAdifBand_);
  if (modeCode) add("MODE", code == "3" ? "SSB" : code == "4" ? "CW" : ModeOfEdiCode(code));
  add("RST_SENT", field(4));
  number("STX", field(5));
  add("RST_RCVD", field(6));
  number("SRX", field(7));
  const bool srxString = !field(7).empty() && !IsAsciiDigits(field(7));
  add(srxString ? "APP_KORVALINDE_EDI_EXCHANGE" : "SRX_STRING", field(8));
  add("GRIDSQUARE", field(9));
  if (ownLocatorUsable_) add("MY_GRIDSQUARE", header_.ownLocator);
  add("STATION_CALLSIGN", header_.call);
  add("APP_KORVALINDE_EDI_MODE", code);
  add("APP_KORVALINDE_EDI_POINTS", field(10));
  add("APP_KORVALINDE_EDI_NEW_EXCHANGE", field(11));
  add("APP_KORVALINDE_EDI_NEW_LOCATOR", field(12));
  add("APP_KORVALINDE_EDI_NEW_DXCC", field(13));
  add("APP_KORVALINDE_EDI_DUPLICATE", field(14));
  if (fields.size() > kQsoFields || fields.size() < 11) add("APP_KORVALINDE_EDI_LINE", line);
  return adif;
}

void EdiReader::TakeLongLine() {
  const std::string why = LinePrefix() + "the line is " + std::to_string(lineBytes_) + " bytes long, more than " +
                          std::to_string(kMaxLineBytes);
  if (section_ == Section::kRecords) {
    LogRecord record = NewRecord();
    NoteProblem(record, why);
    sink_(std::move(record));
  } else if (section_ == Section::kHeader || section_ == Section::kStart) {
    Note(why);
  }
}

void EdiReader::CloseRecords() {
  if (section_ != Section::kRecords) return;
  if (!announced_.empty() && std::to_string(sectionRecords_) != WithoutLeadingZeros(announced_)) {
    Note("[QSORecords;" + announced_.substr(0, kQuotedBytes) + "] announces " +
         WithoutLeadingZeros(announced_).substr(0, kQuotedBytes) + " QSO lines, " + std::to_string(sectionRecords_) +
         " follow");
  }
  section_ = Section::kSkipped;
}

void EdiReader::Note(std::string text) {
  if (notes_.size() < kMaxNotes) notes_.push_back(std::move(text));
}

std::string EdiReader::LinePrefix() const { return "line " + std::to_string(lineNumber_) + ": "; }

}  // namespace korvalinde
