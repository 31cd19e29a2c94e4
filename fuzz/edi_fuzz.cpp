// Any byte stream as the lines of an EDI log after its first line: the reader must
// give the same records and notes however the stream is cut into reads, keep its
// fields, header lines and notes within their bounds, give every QSO line its
// record, and hand the table only contacts the program can show. The same bytes
// behind a REG1TEST first line through the reader that tells the forms apart must
// give the same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/edi_reader.h"
#include "log/log_reader.h"
#include "log_checks.h"

namespace {

using korvalinde::EdiReader;
using korvalinde::LogRecord;
using korvalinde::fuzzing::Check;

struct EdiReading {
  std::vector<LogRecord> records;
  std::vector<std::string> notes;
  std::size_t headerLines = 0;
};

EdiReading ReadEdi(std::string_view text, std::size_t chunk) {
  EdiReading reading;
  EdiReader reader([&](LogRecord record) { reading.records.push_back(std::move(record)); });
  for (std::size_t at = 0; at < text.size(); at += chunk) reader.Feed(text.substr(at, chunk));
  reader.Finish();
  reading.notes = reader.notes();
  reading.headerLines = reader.header().lines.size();
  Check(reader.header().ownLocator.size() <= korvalinde::kMaxFieldBytes);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 32 + 1;
  const std::string text = "[REG1TEST;1]\r\n" + std::string(reinterpret_cast<const char*>(data + 1), size - 1);

  const EdiReading whole = ReadEdi(text, text.size() + 1);
  const EdiReading chunked = ReadEdi(text, chunk);
  korvalinde::fuzzing::CheckRecords(whole.records, chunked.records);
  Check(whole.notes == chunked.notes);
  Check(whole.notes.size() <= EdiReader::kMaxNotes);
  Check(whole.headerLines <= EdiReader::kMaxHeaderLines);
  for (const LogRecord& record : whole.records) {
    Check(record.gridsquareName == "locator");
    Check(record.band.size() <= korvalinde::kMaxFieldBytes);
  }

  std::string reason = "unset";
  const std::vector<LogRecord> throughLogReader = korvalinde::ReadLogText(text, reason);
  Check(reason.empty());
  korvalinde::fuzzing::CheckRecords(whole.records, throughLogReader);
  korvalinde::fuzzing::CheckContactsAndTables(whole.records);
  korvalinde::fuzzing::CheckWrittenBack(text);
  return 0;
}
