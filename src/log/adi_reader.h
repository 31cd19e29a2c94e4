#pragma once
// The tagged ADIF format (.adi), read from a byte stream fed in pieces of any size.
// An optional header runs up to <EOH>; each record ends with <EOR>; a field is
// <NAME:LENGTH[:TYPE]> followed by LENGTH bytes of data. Names are read in any case;
// whatever stands between tags is ignored. Only the kept fields of a record are
// held, each up to kMaxFieldBytes, so the memory a record takes has a bound
// whatever the file holds.

#include <cstdint>
#include <string>
#include <string_view>

#include "log/log_record.h"

namespace korvalinde {

// Whether `name` can stand as a field's name in a tag: printable ASCII without the
// characters that delimit tags, short enough for a tag, and neither EOR nor EOH.
bool IsAdiFieldName(std::string_view name);

class AdiReader {
 public:
  // `offset`: where in the stream the first byte fed stands, for the byte ranges
  // the records give.
  explicit AdiReader(RecordSink sink, std::uint64_t offset = 0);

  void Feed(std::string_view bytes);

  // At the end of the stream. A last record without <EOR> is taken when it holds a
  // kept field; a field or tag that the end cuts off marks it.
  void Finish();

  // Whether the stream held anything of ADIF: a well-formed field, <EOH> or <EOR>.
  bool sawAdif() const { return sawAdif_; }

  // Every record's `fields` filled too; before the first Feed.
  void KeepEveryField() { keepEveryField_ = true; }

  // A tag longer than this is no tag but text.
  static constexpr std::size_t kMaxTagBytes = 256;

 private:
  enum class State { kText, kTag, kData };

  void TakeText(std::string_view& bytes);
  void TakeTag(std::string_view& bytes);
  void TakeData(std::string_view& bytes);
  void EndTag();
  void AbandonTag(std::string_view why);
  void StartField(std::string_view name, std::uint64_t length);
  void EndField();
  void EndHeader();
  void EndRecord();
  void EmitPending();
  void ClearPending();
  void MarkPending(std::string_view name, std::string problem);

  RecordSink sink_;
  State state_ = State::kText;
  std::string tag_;  // the bytes after '<' so far; a field's tag while its data is read
  std::uint64_t fieldLength_ = 0;
  std::uint64_t dataLeft_ = 0;
  FieldCollector collector_;
  bool keepEveryField_ = false;
  LogRecord pending_;
  bool pendingHasKept_ = false;
  bool pendingHasTags_ = false;
  std::uint64_t records_ = 0;
  bool sawAdif_ = false;
  std::uint64_t fed_ = 0;        // bytes of the stream before this Feed
  std::uint64_t base_ = 0;       // where the bytes a Take step is given start
  std::uint64_t tagStart_ = 0;   // where the current tag's '<' stands
  std::uint64_t tagEnd_ = 0;     // just after its '>'
};

}  // namespace korvalinde
