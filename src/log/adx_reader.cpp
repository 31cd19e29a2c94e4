#include "log/adx_reader.h"

#include <expat.h>

#include <algorithm>
#include <utility>

#include "log/adx_fields.h"

namespace korvalinde {
namespace {

// Expat is fed no more than this at a time.
constexpr std::size_t kSliceBytes = 64 * 1024;

// Depths of the elements: 1 <ADX>, 2 <RECORDS>, 3 <RECORD>, 4 a field.
constexpr int kRootDepth = 1;
constexpr int kSectionDepth = 2;
constexpr int kRecordDepth = 3;
constexpr int kFieldDepth = 4;

}  // namespace

struct AdxCallbacks {
  // Every callback notes where the item it reports ends.
  static AdxReader& Reader(void* data) {
    AdxReader& reader = *static_cast<AdxReader*>(data);
    const XML_Index start = XML_GetCurrentByteIndex(reader.parser_);
    if (start >= 0) {
      const int count = XML_GetCurrentByteCount(reader.parser_);
      reader.reported_ = static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(count);
    }
    return reader;
  }
  static void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    Reader(data).StartElement(name, attributes);
  }
  static void End(void* data, const XML_Char*) { Reader(data).EndElement(); }
  static void Characters(void* data, const XML_Char* text, int length) {
    Reader(data).Text(std::string_view(text, static_cast<std::size_t>(length)));
  }
  static void Other(void* data, const XML_Char*, const XML_Char*) { Reader(data); }
  static void Comment(void* data, const XML_Char*) { Reader(data); }
  // ADX has no document type; one would bring entity declarations with it.
  static void Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    Reader(data).Stop("a document type declaration is not read");
  }
};

AdxReader::AdxReader(RecordSink sink) : sink_(std::move(sink)), parser_(XML_ParserCreate("UTF-8")) {
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, AdxCallbacks::Start, AdxCallbacks::End);
  XML_SetCharacterDataHandler(parser_, AdxCallbacks::Characters);
  XML_SetProcessingInstructionHandler(parser_, AdxCallbacks::Other);
  XML_SetCommentHandler(parser_, AdxCallbacks::Comment);
  XML_SetStartDoctypeDeclHandler(parser_, AdxCallbacks::Doctype);
#ifdef KORVALINDE_EXPAT_REPARSE_DEFERRAL
  // Items are reported as soon as they are complete, however the stream is cut.
  XML_SetReparseDeferralEnabled(parser_, XML_FALSE);
#endif
}

AdxReader::~AdxReader() { XML_ParserFree(parser_); }

// Each slice ends, at the latest, at the bound of the item in progress: an item that
// is not complete there is too long, at the same byte however the stream is cut.
void AdxReader::Feed(std::string_view bytes) {
  while (!bytes.empty() && !stopped_) {
    const std::uint64_t room = kMaxItemBytes - (fed_ - reported_);
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kSliceBytes, room));
    const std::string_view slice = bytes.substr(0, size);
    bytes.remove_prefix(slice.size());
    FeedSlice(slice, false);
  }
}

void AdxReader::Finish() {
  if (!stopped_) FeedSlice({}, true);
  stopped_ = true;
}

void AdxReader::FeedSlice(std::string_view slice, bool last) {
  if (XML_Parse(parser_, slice.data(), static_cast<int>(slice.size()), last ? XML_TRUE : XML_FALSE) !=
      XML_STATUS_OK) {
    ReportXmlError();
    return;
  }
  fed_ += slice.size();
  if (fed_ - reported_ >= kMaxItemBytes) {
    stopProblem_ = "an XML item longer than " + std::to_string(kMaxItemBytes) + " bytes";
    ReportXmlError();
  }
}

void AdxReader::StartElement(std::string_view name, const char** attributes) {
  ++depth_;
  if (depth_ == kRootDepth) {
    if (!EqualsIgnoringAsciiCase(name, "ADX")) {
      failure_ = "its root element is <" + std::string(name.substr(0, 40)) + ">, not <ADX>";
      Stop({});
      return;
    }
    sawRoot_ = true;
  } else if (depth_ == kSectionDepth) {
    inRecords_ = EqualsIgnoringAsciiCase(name, "RECORDS");
  } else if (depth_ == kRecordDepth && inRecords_) {
    inRecord_ = EqualsIgnoringAsciiCase(name, "RECORD");
    pending_ = LogRecord{};
  } else if (depth_ == kFieldDepth && inRecord_) {
    collector_.Start(LogFieldNamed(name), QuotedAdxFieldName(name));
    if (keepEveryField_) {
      std::vector<AdxAttribute> named;
      for (const char** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2) named.push_back({a[0], a[1]});
      pending_.fields.push_back({AdifNameOfAdxField(name, named), {}, EqualsIgnoringAsciiCase(name, "USERDEF")});
      inKeptField_ = true;
    }
  } else if (depth_ > kFieldDepth && inRecord_ && collector_.active()) {
    NoteProblem(pending_, HoldsElementProblem(collector_.name()));
  }
}

void AdxReader::EndElement() {
  if (depth_ == kFieldDepth && inRecord_) {
    collector_.End(pending_);
    inKeptField_ = false;
  } else if (depth_ == kRecordDepth && inRecord_) {
    inRecord_ = false;
    pending_.number = ++records_;
    sink_(std::move(pending_));
    pending_ = LogRecord{};
  } else if (depth_ == kSectionDepth) {
    inRecords_ = false;
  }
  --depth_;
}

void AdxReader::Text(std::string_view text) {
  if (depth_ == kFieldDepth && inRecord_) collector_.Append(pending_, text);
  if (depth_ == kFieldDepth && inKeptField_) pending_.fields.back().value.append(text);
}

void AdxReader::Stop(std::string problem) {
  stopProblem_ = std::move(problem);
  XML_StopParser(parser_, XML_FALSE);
}

// What was read stays; the record in progress, or an entry of its own, says where
// the reading ended.
void AdxReader::ReportXmlError() {
  stopped_ = true;
  const auto line = XML_GetCurrentLineNumber(parser_);
  if (!sawRoot_) {
    if (failure_.empty()) {
      failure_ = stopProblem_.empty() ? std::string(XML_ErrorString(XML_GetErrorCode(parser_))) : stopProblem_;
      failure_ += " at line " + std::to_string(line);
    }
    return;
  }
  std::string why = stopProblem_.empty() ? XML_ErrorString(XML_GetErrorCode(parser_)) : stopProblem_;
  if (!inRecord_) pending_ = LogRecord{};
  pending_.problem.clear();
  NoteProblem(pending_, "XML: " + why + " at line " + std::to_string(line) + "; the rest is not read");
  pending_.number = ++records_;
  sink_(std::move(pending_));
  pending_ = LogRecord{};
  inRecord_ = false;
}

}  // namespace korvalinde
