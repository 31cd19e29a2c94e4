#pragma once
// The IARU Region 1 contest log form REG1TEST (.edi), read from a byte stream fed in
// pieces of any size. The file is lines (CR LF or LF): "[REG1TEST;1]", header lines
// NAME=value (PWWLo the own locator, PBand the band, PCall the own call, TDate the
// contest's dates), an optional "[Remarks]" section of free text, then
// "[QSORecords;N]" and one QSO line a contact, its fields parted by ';':
//   date;time;call;mode code;sent RST;sent number;received RST;received number;
//   received exchange;received locator;QSO points;new exchange;new locator;new DXCC;
//   duplicate
// Section and header names are read in any case. A QSO line that cannot be used
// still gives its record, marked with the reason, as the ADIF readers do; other lines
// that cannot be used are noted. Lines are held up to kMaxLineBytes and at most
// kMaxHeaderLines header lines are kept, so the memory has a bound whatever the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_record.h"

namespace korvalinde {

struct EdiHeaderLine {
  std::string name;  // as written
  std::string value;
};

struct EdiHeader {
  std::string ownLocator;  // PWWLo
  std::string band;        // PBand as written
  std::string call;        // PCall
  std::string dates;       // TDate
  std::vector<EdiHeaderLine> lines;  // every header line, in file order
};

// The ADIF band name ("2m", "70cm", "23cm") of an EDI band ("144 MHz", "432 MHz",
// "1,3 GHz"); the text as written when it names no ADIF band.
std::string AdifBandOfEdiBand(std::string_view band);

// The ADIF mode of an EDI mode code; mixed codes as transmitted/received.
std::string ModeOfEdiCode(std::string_view code);

class EdiReader {
 public:
  // `firstLine`: the number of the first line fed, where blank lines before it were
  // taken off already.
  explicit EdiReader(RecordSink sink, std::uint64_t firstLine = 1);

  // Every record's `fields` filled too: the QSO line as ADIF names its parts (see
  // AdifFieldsOfQsoLine); before the first Feed.
  void KeepEveryField() { keepEveryField_ = true; }

  void Feed(std::string_view bytes);
  // At the end of the stream; a last line without its line end is taken too.
  void Finish();

  // Whether the first line that is not blank was [REG1TEST;...].
  bool sawEdi() const { return sawEdi_; }
  const EdiHeader& header() const { return header_; }
  // Lines other than QSO lines that could not be used, and a QSO count that does not
  // match the one announced; each with its line number. At most kMaxNotes.
  const std::vector<std::string>& notes() const { return notes_; }

  static constexpr std::size_t kMaxLineBytes = 1024;
  static constexpr std::size_t kMaxHeaderLines = 256;
  static constexpr std::size_t kMaxNotes = 100;
  static constexpr std::size_t kQsoFields = 15;

 private:
  enum class Section { kStart, kHeader, kRemarks, kRecords, kSkipped, kEnd };

  void EndLine();
  void TakeLine(std::string_view line);
  void TakeSection(std::string_view line);
  void TakeHeaderLine(std::string_view line);
  void CheckOwnLocator();
  void TakeQsoLine(std::string_view line);
  void TakeLongLine();
  void CloseRecords();
  void Note(std::string text);
  std::string LinePrefix() const;
  LogRecord NewRecord();
  std::vector<RecordField> AdifFieldsOfQsoLine(const LogRecord& record, std::string_view line,
                                               const std::vector<std::string_view>& fields) const;

  RecordSink sink_;
  Section section_ = Section::kStart;
  std::string line_;
  std::uint64_t lineBytes_ = 0;  // of the line so far, however many were kept
  std::uint64_t lineNumber_ = 0;
  std::uint64_t records_ = 0;
  std::uint64_t sectionRecords_ = 0;
  std::string announced_;  // the N of [QSORecords;N] as written
  std::string headerAdifBand_;
  bool ownLocatorUsable_ = false;
  bool keepEveryField_ = false;
  bool sawEdi_ = false;
  EdiHeader header_;
  std::vector<std::string> notes_;
};

}  // namespace korvalinde
