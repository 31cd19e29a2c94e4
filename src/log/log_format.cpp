#include "log/log_format.h"

#include "log/adi_reader.h"
#include "log/edi_reader.h"

namespace korvalinde {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml";
constexpr std::string_view kAdxElement = "<ADX";
constexpr std::string_view kEdiFirstLine = "[REG1TEST";

// Whether `head` begins with `prefix` in any case, as far as `head` goes.
bool MayStartWith(std::string_view head, std::string_view prefix) {
  for (std::size_t i = 0; i < head.size() && i < prefix.size(); ++i) {
    if (AsciiUpper(head[i]) != AsciiUpper(prefix[i])) return false;
  }
  return true;
}

}  // namespace

LogFormat LogFormatOfHead(std::string_view head, bool complete) {
  if (head.empty()) return LogFormat::kUndecided;
  if (head.size() >= kEdiFirstLine.size() && MayStartWith(head, kEdiFirstLine)) return LogFormat::kEdi;
  if (head.size() >= kXmlDeclaration.size() && MayStartWith(head, kXmlDeclaration)) return LogFormat::kAdx;
  if (head.size() > kAdxElement.size() && MayStartWith(head, kAdxElement)) {
    const char next = head[kAdxElement.size()];
    return (next == '>' || next == '/' || IsLogBlank(next)) ? LogFormat::kAdx : LogFormat::kAdi;
  }
  const bool mayBeOther = MayStartWith(head, kXmlDeclaration) || MayStartWith(head, kAdxElement) ||
                          MayStartWith(head, kEdiFirstLine);
  if (mayBeOther && !complete) return LogFormat::kUndecided;
  return LogFormat::kAdi;
}

LogFormat LogFormatOfText(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty() && IsLogBlank(text.front())) text.remove_prefix(1);
  return LogFormatOfHead(text.substr(0, kEdiFirstLine.size()), true);
}

// Blanks and a byte order mark before the first tag are text between tags to the
// .adi reader, so it is given the log as it is; the .edi reader gets it from its
// first line on.
std::string ReadLogTextWithoutXml(std::string_view text, const RecordSink& sink) {
  const LogFormat format = LogFormatOfText(text);
  if (format == LogFormat::kUndecided) return std::string(kEmptyLogReason);
  if (format == LogFormat::kEdi) {
    std::uint64_t line = 1;
    const std::size_t start = text.find('[');
    for (const char c : text.substr(0, start)) line += c == '\n';
    EdiReader reader(sink, line);
    reader.Feed(text.substr(start));
    reader.Finish();
    return {};
  }
  AdiReader reader(sink);
  reader.Feed(text);
  reader.Finish();
  return reader.sawAdif() ? std::string() : std::string(kNoAdiContentReason);
}

}  // namespace korvalinde
