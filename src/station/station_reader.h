#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/records.h"
#include "pc/disk.h"

namespace korvalinde {

// Reads the six lines of STATION.DAT from a byte stream fed in chunks of any
// size, keeping no more than the current line's field. Lines end with CR LF or a
// CR alone (a LF alone is an ordinary character); Ctrl-Z or the end of the
// stream ends the text; from each line only its field is kept, the rest skipped.
class StationReader {
 public:
  static constexpr int kLineCount = 6;
  static constexpr std::array<std::size_t, kLineCount> kFieldWidths = {6, 10, 6, 6, 6, 6};

  // Takes the next bytes of the stream. Returns false once the text is over
  // (after line 6 or at Ctrl-Z): the rest of the stream need not be read.
  bool Feed(std::string_view bytes);

  // The line being read, 1 to 6, or 7 once the text is over.
  int CurrentLine() const { return line_ + 1; }

  // At the end of the stream: the station from the fields read so far, missing
  // lines as empty fields.
  HomeStation Finish() const;

  // The field of `line` (1 to 6) as read so far.
  const std::string& Field(int line) const { return fields_[static_cast<std::size_t>(line - 1)]; }

 private:
  enum class Phase { kField, kSkipRest, kAfterCr, kDone };

  // Returns false when `byte` was not used and must be given to the next line.
  bool Take(char byte);
  // The position of the next CR or Ctrl-Z at or after `from`, or the end.
  static std::size_t SkipToLineEnd(std::string_view bytes, std::size_t from);
  void EndLine();

  Phase phase_ = Phase::kField;
  int line_ = 0;  // 0-based
  std::array<std::string, kLineCount> fields_;
};

// The station from a whole text at once.
HomeStation ReadStationText(std::string_view text);

// The steps of reading the station file through the emulated PC's disk.
enum class StationFileStep { kOpen, kRead, kClose };

struct StationFileReading {
  std::optional<HomeStation> station;  // nothing when a step failed
  std::string hostName;  // the file's name as the folder has it; on a failed opening the last one tried
  StationFileStep failedStep = StationFileStep::kOpen;
  int failedLine = 0;  // the line a failed read was on, 1 to 7
  DiskResult failure;  // of the step that failed
};

// Opens `name` on `disk`, feeds the reader until it has its six lines or the file
// ends, and closes the file, also after a failed read.
StationFileReading ReadStationFileFrom(Disk& disk, std::string_view name);

// The number rule of a field: leading blanks skipped, then the whole rest one
// decimal number, or 0. A number too large or too small for a double is 0 too.
double StationFieldNumber(std::string_view field);

}  // namespace korvalinde
