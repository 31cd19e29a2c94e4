#pragma once
// A log in any of the forms read, told apart by its first bytes (LogFormatOfHead).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_format.h"
#include "log/log_record.h"

namespace korvalinde {

class AdiReader;
class AdxReader;
class EdiReader;
struct EdiHeader;

class LogReader {
 public:
  explicit LogReader(RecordSink sink);
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // Every record's `fields` filled too (see LogRecord), of a tagged log (.adi) only
  // with `ofTaggedLogs`, whose write-back keeps its bytes instead; before the first Feed.
  void KeepEveryField(bool ofTaggedLogs = true) {
    keepEveryField_ = true;
    keepTaggedFields_ = ofTaggedLogs;
  }

  void Feed(std::string_view bytes);
  void Finish();

  LogFormat format() const { return format_; }

  // After Finish: empty when the stream was a log, else why it is not.
  std::string NotAdifReason() const;

  // Of an EDI log, else nothing and none: its header, and the lines other than QSO
  // lines that could not be used.
  const EdiHeader* ediHeader() const;
  std::vector<std::string> notes() const;

 private:
  void Decide(LogFormat format);

  RecordSink sink_;
  LogFormat format_ = LogFormat::kUndecided;
  std::string head_;  // the first bytes after a byte order mark and blanks
  std::size_t bomMatched_ = 0;
  bool pastBom_ = false;
  std::uint64_t blankLines_ = 0;  // line ends among the blanks before the head
  std::uint64_t skipped_ = 0;     // bytes before the head: a byte order mark, blanks
  bool keepEveryField_ = false;
  bool keepTaggedFields_ = false;
  std::unique_ptr<AdiReader> adi_;
  std::unique_ptr<AdxReader> adx_;
  std::unique_ptr<EdiReader> edi_;
};

// Reads a whole log held in memory; returns its records and sets `reason` as
// NotAdifReason does.
std::vector<LogRecord> ReadLogText(std::string_view text, std::string& reason);

}  // namespace korvalinde
