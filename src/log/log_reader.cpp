/*
 * Holds back the start of a byte stream until its form is certain, then passes everything on to
 * one of three readers. Feed accepts chunks cut at any point, strips a byte order mark and leading
 * blanks and gathers a short head. Decide creates the reader and gives it that head, after which
 * Feed forwards directly. Finish settles a head still open, so NotAdifReason is meaningful only
 * after it.
 */
#include "log/log_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "log/adi_reader.h"
#include "log/adx_reader.h"
#include "log/edi_reader.h"

namespace korvalinde {
namespace {

// The most of the head that can tell the forms apart: "[REG1TEST".
constexpr std::size_t kHeadBytes = 9;

}  // namespace

LogReader::LogReader(RecordSink sink) : sink_(std::move(sink)) {}

// Defined here because deleting through unique_ptr needs the complete reader types, which the
// header only declares.
LogReader::~LogReader() = default;

void LogReader::Feed(std::string_view bytes) {
  if (format_ == LogFormat::kAdi) return adi_->Feed(bytes);
  if (format_ == LogFormat::kAdx) return adx_->Feed(bytes);
  if (format_ == LogFormat::kEdi) return edi_->Feed(bytes);

  // bomMatched_ survives between calls, so a mark split as EF, then BB BF, is still recognised.
  while (!pastBom_ && !bytes.empty()) {
    if (bytes.front() != kByteOrderMark[bomMatched_]) {
      // Not a mark after all: what matched of it belongs to the text.
      head_.assign(kByteOrderMark.substr(0, bomMatched_));
      pastBom_ = true;
      break;
    }
    bytes.remove_prefix(1);
    pastBom_ = ++bomMatched_ == kByteOrderMark.size();
    if (pastBom_) skipped_ += kByteOrderMark.size();
  }
  while (head_.empty() && !bytes.empty() && IsLogBlank(bytes.front())) {
    if (bytes.front() == '\n') ++blankLines_;
    ++skipped_;
    bytes.remove_prefix(1);
  }
  // Nine bytes always settle the form; a shorter head such as "<AD" waits for the next call.
  const std::size_t taken = std::min(bytes.size(), kHeadBytes);
  head_.append(bytes.substr(0, taken));
  bytes.remove_prefix(taken);

  const LogFormat format = LogFormatOfHead(head_, false);
  if (format == LogFormat::kUndecided) return;
  Decide(format);
  // format_ is now set, so this call hands the reader what follows the head.
  Feed(bytes);
}

void LogReader::Decide(LogFormat format) {
  format_ = format;
  if (format == LogFormat::kAdx) {
    adx_ = std::make_unique<AdxReader>(sink_);
    if (keepEveryField_) adx_->KeepEveryField();
    adx_->Feed(head_);
  } else if (format == LogFormat::kEdi) {
    edi_ = std::make_unique<EdiReader>(sink_, blankLines_ + 1);
    if (keepEveryField_) edi_->KeepEveryField();
    edi_->Feed(head_);
  } else {
    adi_ = std::make_unique<AdiReader>(sink_, skipped_);
    if (keepEveryField_ && keepTaggedFields_) adi_->KeepEveryField();
    adi_->Feed(head_);
  }
  head_.clear();
}

void LogReader::Finish() {
  if (format_ == LogFormat::kUndecided) {
    if (!pastBom_) head_.assign(kByteOrderMark.substr(0, bomMatched_));
    if (head_.empty()) return;
    // No more bytes can come, so an unfinished "<AD" is settled as .adi.
    Decide(LogFormatOfHead(head_, true));
  }
  if (adi_) adi_->Finish();
  if (adx_) adx_->Finish();
  if (edi_) edi_->Finish();
}

const EdiHeader* LogReader::ediHeader() const { return edi_ ? &edi_->header() : nullptr; }

std::vector<std::string> LogReader::notes() const { return edi_ ? edi_->notes() : std::vector<std::string>{}; }

std::string LogReader::NotAdifReason() const {
  if (format_ == LogFormat::kUndecided) return std::string(kEmptyLogReason);
  if (adi_ && !adi_->sawAdif()) return std::string(kNoAdiContentReason);
  if (adx_ && !adx_->sawAdif()) return "it is XML but no ADX document: " + adx_->failure();
  return {};
}

// Records already read are returned even when `reason` is set.
std::vector<LogRecord> ReadLogText(std::string_view text, std::string& reason) {
  std::vector<LogRecord> records;
  LogReader reader([&](LogRecord record) { records.push_back(std::move(record)); });
  reader.Feed(text);
  reader.Finish();
  reason = reader.NotAdifReason();
  return records;
}

}  // namespace korvalinde
