#include "station/station_reader.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;

// Large reads: a file far longer than its six lines is skipped through quickly.
// The reader stops as soon as it has them.
constexpr std::size_t kChunkBytes = 64 * 1024;

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsAsciiDigit(s[i])) ++i;
  return i;
}

// Sign, digits with an optional point (at least one digit on either side), an
// optional exponent; nothing before or after.
bool IsDecimalNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t integerEnd = SkipDigits(s, i);
  std::size_t mantissaDigits = integerEnd - i;
  i = integerEnd;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fractionEnd = SkipDigits(s, i + 1);
    mantissaDigits += fractionEnd - (i + 1);
    i = fractionEnd;
  }
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exponentEnd = SkipDigits(s, i);
    if (exponentEnd == i) return false;
    i = exponentEnd;
  }
  return i == s.size();
}

bool HasNonZeroMantissaDigit(std::string_view number) {
  for (const char c : number) {
    if (c == 'E' || c == 'e') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

// The file counts longitudes West positive, East negative; the program holds them
// in degrees East, a West longitude W as 360 - W. So 0 becomes 360, not 0.
double LongitudeEast(double fileValue) { return fileValue < 0 ? -fileValue : 360 - fileValue; }

}  // namespace

double StationFieldNumber(std::string_view field) {
  const std::size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0.0;
  std::string_view number = field.substr(start);
  if (!IsDecimalNumber(number)) return 0.0;
  if (number.front() == '+') number.remove_prefix(1);
  // strtod rounds correctly like std::from_chars, which not every standard library
  // has for doubles; the program never sets a locale, so the point is '.'.
  const std::string text(number);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return 0.0;
  // Out of range: too large becomes infinite, too small becomes zero; subnormals count.
  if (std::isinf(value) || (value == 0.0 && HasNonZeroMantissaDigit(number))) return 0.0;
  return value;
}

bool StationReader::Feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size() && phase_ != Phase::kDone;) {
    if (phase_ == Phase::kSkipRest) i = SkipToLineEnd(bytes, i);
    if (i == bytes.size()) break;
    if (bytes[i] == kCtrlZ) {
      phase_ = Phase::kDone;
      break;
    }
    if (Take(bytes[i])) ++i;
  }
  return phase_ != Phase::kDone;
}

// A rest can be as long as the file: it is searched, not walked byte by byte.
std::size_t StationReader::SkipToLineEnd(std::string_view bytes, std::size_t from) {
  const std::size_t cr = bytes.find(kCr, from);
  const std::size_t end = cr == std::string_view::npos ? bytes.size() : cr;
  const std::size_t ctrlZ = bytes.substr(0, end).find(kCtrlZ, from);
  return ctrlZ == std::string_view::npos ? end : ctrlZ;
}

bool StationReader::Take(char byte) {
  switch (phase_) {
    case Phase::kField:
      if (byte == kCr) {
        EndLine();
        return true;
      }
      fields_[static_cast<std::size_t>(line_)].push_back(byte);
      if (fields_[static_cast<std::size_t>(line_)].size() == kFieldWidths[static_cast<std::size_t>(line_)]) {
        phase_ = Phase::kSkipRest;
      }
      return true;
    case Phase::kSkipRest:
      if (byte == kCr) EndLine();
      return true;
    case Phase::kAfterCr:
      phase_ = Phase::kField;
      return byte == kLf;
    case Phase::kDone:
      break;
  }
  return true;
}

void StationReader::EndLine() {
  ++line_;
  // The line end of line 6 is the last byte read: its LF, if any, is left unread.
  phase_ = line_ == kLineCount ? Phase::kDone : Phase::kAfterCr;
}

HomeStation StationReader::Finish() const {
  HomeStation home;
  home.locatorText = fields_[2];
  home.position.latitude = StationFieldNumber(fields_[3]);
  home.position.longitude = LongitudeEast(StationFieldNumber(fields_[4]));
  return home;
}

HomeStation ReadStationText(std::string_view text) {
  StationReader reader;
  reader.Feed(text);
  return reader.Finish();
}

StationFileReading ReadStationFileFrom(Disk& disk, std::string_view name) {
  StationFileReading reading;
  int handle = -1;
  if (DiskResult opened = disk.Open(name, handle, reading.hostName); !opened.ok()) {
    reading.failure = std::move(opened);
    return reading;
  }
  StationReader reader;
  std::vector<char> buffer(kChunkBytes);
  for (;;) {
    std::size_t count = 0;
    if (DiskResult read = disk.Read(handle, buffer, count); !read.ok()) {
      reading.failedStep = StationFileStep::kRead;
      reading.failedLine = reader.CurrentLine();
      reading.failure = std::move(read);
      disk.Close(handle);
      return reading;
    }
    if (count == 0 || !reader.Feed(std::string_view(buffer.data(), count))) break;
  }
  if (DiskResult closed = disk.Close(handle); !closed.ok()) {
    reading.failedStep = StationFileStep::kClose;
    reading.failure = std::move(closed);
    return reading;
  }
  reading.station = reader.Finish();
  return reading;
}

}  // namespace korvalinde
