#pragma once
// The XML form of ADIF (.adx), read with expat from a byte stream fed in pieces of
// any size: <ADX> holds an optional <HEADER> and <RECORDS>, each <RECORD> holds one
// element per field. Element names are read in any case. As with the tagged form,
// only the kept fields are held, each up to kMaxFieldBytes; and an XML item (a tag,
// a comment, a processing instruction) longer than kMaxItemBytes stops the reading,
// so that expat's own buffer stays bounded too. Text is reported in pieces and has
// no such bound.

#include <cstdint>
#include <string>
#include <string_view>

#include "log/log_record.h"

struct XML_ParserStruct;

namespace korvalinde {

class AdxReader {
 public:
  explicit AdxReader(RecordSink sink);
  ~AdxReader();
  AdxReader(const AdxReader&) = delete;
  AdxReader& operator=(const AdxReader&) = delete;

  void Feed(std::string_view bytes);

  // At the end of the stream. The XML must be complete: a document that breaks off
  // or breaks a rule ends the reading there, with one more entry saying where.
  void Finish();

  // Whether the document's root element is <ADX>.
  bool sawAdif() const { return sawRoot_; }
  // Why the stream is no ADX document, when it is not.
  const std::string& failure() const { return failure_; }

  // Every record's `fields` filled too, by the tagged form's names; before the
  // first Feed.
  void KeepEveryField() { keepEveryField_ = true; }

  static constexpr std::size_t kMaxItemBytes = 1 << 20;

 private:
  friend struct AdxCallbacks;

  void StartElement(std::string_view name, const char** attributes);
  void EndElement();
  void Text(std::string_view text);
  void Stop(std::string problem);
  void ReportXmlError();
  void FeedSlice(std::string_view slice, bool last);

  RecordSink sink_;
  XML_ParserStruct* parser_;
  int depth_ = 0;
  bool sawRoot_ = false;
  bool inRecords_ = false;
  bool inRecord_ = false;
  bool stopped_ = false;
  std::uint64_t fed_ = 0;       // bytes given to expat
  std::uint64_t reported_ = 0;  // bytes up to the end of the last item expat reported
  std::string stopProblem_;
  FieldCollector collector_;
  bool keepEveryField_ = false;
  bool inKeptField_ = false;  // the field's text goes to `fields` too
  LogRecord pending_;
  std::uint64_t records_ = 0;
  std::string failure_;
};

}  // namespace korvalinde
