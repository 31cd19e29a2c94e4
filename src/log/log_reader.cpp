#include "log/log_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "log/adi_reader.h"
#include "log/adx_reader.h"

namespace korvalinde {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kXmlDeclaration = "<?xml";
constexpr std::string_view kAdxElement = "<ADX";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether `head` begins with `prefix` in any case, as far as `head` goes.
bool MayStartWith(std::string_view head, std::string_view prefix) {
  for (std::size_t i = 0; i < head.size() && i < prefix.size(); ++i) {
    if (AsciiUpper(head[i]) != AsciiUpper(prefix[i])) return false;
  }
  return true;
}

// kUndecided while more bytes could still change the answer.
LogFormat FormatOf(std::string_view head, bool complete) {
  if (head.empty()) return LogFormat::kUndecided;
  if (head.size() >= kXmlDeclaration.size() && MayStartWith(head, kXmlDeclaration)) return LogFormat::kAdx;
  if (head.size() > kAdxElement.size() && MayStartWith(head, kAdxElement)) {
    const char next = head[kAdxElement.size()];
    return (next == '>' || next == '/' || IsBlank(next)) ? LogFormat::kAdx : LogFormat::kAdi;
  }
  const bool mayBeXml = MayStartWith(head, kXmlDeclaration) || MayStartWith(head, kAdxElement);
  if (mayBeXml && !complete) return LogFormat::kUndecided;
  return LogFormat::kAdi;
}

}  // namespace

LogReader::LogReader(RecordSink sink) : sink_(std::move(sink)) {}

LogReader::~LogReader() = default;

void LogReader::Feed(std::string_view bytes) {
  if (format_ == LogFormat::kAdi) return adi_->Feed(bytes);
  if (format_ == LogFormat::kAdx) return adx_->Feed(bytes);

  while (!pastBom_ && !bytes.empty()) {
    if (bytes.front() != kByteOrderMark[bomMatched_]) {
      // Not a mark after all: what matched of it belongs to the text.
      head_.assign(kByteOrderMark.substr(0, bomMatched_));
      pastBom_ = true;
      break;
    }
    bytes.remove_prefix(1);
    pastBom_ = ++bomMatched_ == kByteOrderMark.size();
  }
  while (head_.empty() && !bytes.empty() && IsBlank(bytes.front())) bytes.remove_prefix(1);
  const std::size_t taken = std::min(bytes.size(), kXmlDeclaration.size());
  head_.append(bytes.substr(0, taken));
  bytes.remove_prefix(taken);

  const LogFormat format = FormatOf(head_, false);
  if (format == LogFormat::kUndecided) return;
  Decide(format);
  Feed(bytes);
}

void LogReader::Decide(LogFormat format) {
  format_ = format;
  if (format == LogFormat::kAdx) {
    adx_ = std::make_unique<AdxReader>(sink_);
    adx_->Feed(head_);
  } else {
    adi_ = std::make_unique<AdiReader>(sink_);
    adi_->Feed(head_);
  }
  head_.clear();
}

void LogReader::Finish() {
  if (format_ == LogFormat::kUndecided) {
    if (!pastBom_) head_.assign(kByteOrderMark.substr(0, bomMatched_));
    if (head_.empty()) return;
    Decide(FormatOf(head_, true));
  }
  if (adi_) adi_->Finish();
  if (adx_) adx_->Finish();
}

std::string LogReader::NotAdifReason() const {
  if (format_ == LogFormat::kUndecided) return "it is empty or holds only blanks";
  if (adi_ && !adi_->sawAdif()) return "it holds no ADIF field, <EOH> or <EOR>";
  if (adx_ && !adx_->sawAdif()) return "it is XML but no ADX document: " + adx_->failure();
  return {};
}

std::vector<LogRecord> ReadLogText(std::string_view text, std::string& reason) {
  std::vector<LogRecord> records;
  LogReader reader([&](LogRecord record) { records.push_back(std::move(record)); });
  reader.Feed(text);
  reader.Finish();
  reason = reader.NotAdifReason();
  return records;
}

}  // namespace korvalinde
