// Any byte stream as an ADIF log, in either form: the reader must give the same
// records however the stream is cut into reads, keep every kept field within its
// bound, and hand the table only contacts whose locator, distance and bearing are
// what the program can show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_reader.h"
#include "log_checks.h"

namespace {

using korvalinde::LogRecord;

std::vector<LogRecord> ReadInChunks(std::string_view text, std::size_t chunk, std::string& reason) {
  std::vector<LogRecord> records;
  korvalinde::LogReader reader([&](LogRecord record) { records.push_back(std::move(record)); });
  for (std::size_t at = 0; at < text.size(); at += chunk) reader.Feed(text.substr(at, chunk));
  reader.Finish();
  reason = reader.NotAdifReason();
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvalinde::fuzzing::Check;
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 32 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string wholeReason, chunkedReason;
  const std::vector<LogRecord> whole = korvalinde::ReadLogText(text, wholeReason);
  const std::vector<LogRecord> chunked = ReadInChunks(text, chunk, chunkedReason);
  Check(wholeReason == chunkedReason);
  korvalinde::fuzzing::CheckRecords(whole, chunked);
  korvalinde::fuzzing::CheckContactsAndTables(whole);
  korvalinde::fuzzing::CheckWrittenBack(text);
  return 0;
}
