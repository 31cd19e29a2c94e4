#pragma once
// A log read as LogReader takes it from a file: in chunks of `size` bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/log_reader.h"
#include "log/log_record.h"

namespace korvalinde::testing {

// The records, and through `reason` why it is no log (empty when it is one).
inline std::vector<LogRecord> ReadInChunks(std::string_view text, std::size_t size, std::string& reason) {
  std::vector<LogRecord> records;
  LogReader reader([&](LogRecord record) { records.push_back(std::move(record)); });
  for (std::size_t at = 0; at < text.size(); at += size) reader.Feed(text.substr(at, size));
  reader.Finish();
  reason = reader.NotAdifReason();
  return records;
}

}  // namespace korvalinde::testing
