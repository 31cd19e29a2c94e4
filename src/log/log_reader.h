#pragma once
// An ADIF log in either form, told apart by its first bytes: an XML declaration or
// an <ADX> element make it .adx, anything else is read as .adi.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_format.h"
#include "log/log_record.h"

namespace korvalinde {

class AdiReader;
class AdxReader;

class LogReader {
 public:
  explicit LogReader(RecordSink sink);
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  void Feed(std::string_view bytes);
  void Finish();

  LogFormat format() const { return format_; }

  // After Finish: empty when the stream was an ADIF log, else why it is not.
  std::string NotAdifReason() const;

 private:
  void Decide(LogFormat format);

  RecordSink sink_;
  LogFormat format_ = LogFormat::kUndecided;
  std::string head_;  // the first bytes after a byte order mark and blanks
  std::size_t bomMatched_ = 0;
  bool pastBom_ = false;
  std::unique_ptr<AdiReader> adi_;
  std::unique_ptr<AdxReader> adx_;
};

// Reads a whole log held in memory; returns its records and sets `reason` as
// NotAdifReason does.
std::vector<LogRecord> ReadLogText(std::string_view text, std::string& reason);

}  // namespace korvalinde
