#pragma once
// Which form a log is, told apart by its first bytes: an XML declaration or an <ADX>
// element make it .adx, a first line [REG1TEST makes it the contest form .edi,
// anything else is read as .adi.

#include <string>
#include <string_view>

#include "log/log_record.h"

namespace korvalinde {

enum class LogFormat { kUndecided, kAdi, kAdx, kEdi };

// What may stand before a log's first tag or line: a byte order mark, then blanks
// (space, tab, CR, LF: XML's white space).
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr bool IsLogBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The form of a log that begins with `head` (after a byte order mark and blanks);
// kUndecided while more bytes could still change the answer, or when `complete`
// and `head` is empty.
LogFormat LogFormatOfHead(std::string_view head, bool complete);

// The form of a whole log held in memory.
LogFormat LogFormatOfText(std::string_view text);

// Why a log is no ADIF log, in the words of the reader that finds it.
inline constexpr std::string_view kEmptyLogReason = "it is empty or holds only blanks";
inline constexpr std::string_view kNoAdiContentReason = "it holds no ADIF field, <EOH> or <EOR>";

// Reads a whole log held in memory as .adi or .edi, as LogReader does once it has
// decided on the form (for a reader without an XML parser); returns why it is no
// log, empty when it is one.
std::string ReadLogTextWithoutXml(std::string_view text, const RecordSink& sink);

}  // namespace korvalinde
