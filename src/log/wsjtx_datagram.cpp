#include "log/wsjtx_datagram.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace korvalinde {
namespace {

constexpr std::uint32_t kNullLength = 0xffffffff;
constexpr std::uint32_t kMsPerDay = 24 * 60 * 60 * 1000;
// Julian days of 1 January of the years 1 and 10000: the dates ADIF can write.
constexpr std::int64_t kFirstWritableDay = 1721426;
constexpr std::int64_t kLastWritableDay = 5373484;

enum TimeSpec : std::uint8_t { kLocalTime = 0, kUtc = 1, kOffsetFromUtc = 2 };

// A cursor over the datagram that stops at the first fault: every read after it
// does nothing, so a message is read as a straight list of fields.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ == bytes_.size(); }
  const std::optional<DatagramFault>& fault() const { return fault_; }
  void Fail(DatagramFault fault) {
    if (!fault_) fault_ = fault;
  }

  std::uint64_t Unsigned(std::size_t size) {
    if (fault_) return 0;
    if (bytes_.size() - position_ < size) {
      Fail(DatagramFault::kTruncated);
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | bytes_[position_ + i];
    position_ += size;
    return value;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  std::uint64_t U64() { return Unsigned(8); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
  bool Bool() { return U8() != 0; }
  double F64() {
    const std::uint64_t bits = U64();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A QByteArray of UTF-8: its length, or all ones for a null one, then the bytes.
  std::string Utf8() {
    const std::uint32_t length = U32();
    if (fault_ || length == kNullLength) return {};
    if (bytes_.size() - position_ < length) {
      Fail(DatagramFault::kLengthPastEnd);
      return {};
    }
    std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return text;
  }

  WsjtxDateTime DateTime() {
    WsjtxDateTime value;
    value.julianDay = I64();
    value.msSinceMidnight = U32();
    value.timeSpec = U8();
    if (value.timeSpec == kOffsetFromUtc) {
      value.offsetS = I32();
    } else if (!fault_ && value.timeSpec != kLocalTime && value.timeSpec != kUtc) {
      // A time zone follows as a structure of its own; nothing after it could be found.
      Fail(DatagramFault::kUnreadableTime);
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::optional<DatagramFault> fault_;
};

WsjtxDecode ReadDecode(FieldReader& reader) {
  WsjtxDecode decode;
  decode.id = reader.Utf8();
  decode.isNew = reader.Bool();
  decode.timeMs = reader.U32();
  decode.snrDb = reader.I32();
  decode.deltaTimeS = reader.F64();
  decode.deltaFrequencyHz = reader.U32();
  decode.mode = reader.Utf8();
  decode.message = reader.Utf8();
  return decode;
}

WsjtxQsoLogged ReadQsoLogged(FieldReader& reader) {
  WsjtxQsoLogged qso;
  qso.id = reader.Utf8();
  qso.dateTimeOff = reader.DateTime();
  qso.dxCall = reader.Utf8();
  qso.dxGrid = reader.Utf8();
  qso.txFrequencyHz = reader.U64();
  qso.mode = reader.Utf8();
  qso.dateTimeOn = qso.dateTimeOff;
  // The oldest senders stop after the mode; the fields up to the time on came
  // together, so a message ending among them is cut.
  if (reader.AtEnd()) return qso;
  for (int i = 0; i < 5; ++i) reader.Utf8();  // reports sent and received, power, comments, name
  qso.dateTimeOn = reader.DateTime();
  return qso;
}

WsjtxLoggedAdif ReadLoggedAdif(FieldReader& reader) {
  WsjtxLoggedAdif logged;
  logged.id = reader.Utf8();
  logged.adif = reader.Utf8();
  return logged;
}

bool IsKnownSchema(std::uint32_t schema) { return schema >= 1 && schema <= 3; }

// The UTC day and time of a date and time, where it can say.
struct UtcMoment {
  std::int64_t julianDay;
  std::int64_t ms;
};
UtcMoment ToUtc(const WsjtxDateTime& value) {
  std::int64_t ms = value.msSinceMidnight;
  std::int64_t day = value.julianDay;
  if (value.timeSpec == kOffsetFromUtc) {
    ms -= static_cast<std::int64_t>(value.offsetS) * 1000;
    while (ms < 0) ms += kMsPerDay, --day;
    while (ms >= kMsPerDay) ms -= kMsPerDay, ++day;
  }
  return {day, ms};
}

}  // namespace

bool WsjtxDateTime::hasDate() const { return julianDay >= kFirstWritableDay && julianDay <= kLastWritableDay; }

bool WsjtxDateTime::hasTime() const { return msSinceMidnight < kMsPerDay; }

std::string WsjtxDateTime::AdifDate() const {
  if (!hasDate() || !hasTime()) return {};
  const UtcMoment utc = ToUtc(*this);
  if (utc.julianDay < kFirstWritableDay || utc.julianDay > kLastWritableDay) return {};
  const CivilDate date = CivilDateOfJulianDay(utc.julianDay);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(date.year), date.month, date.day);
  return text;
}

std::string WsjtxDateTime::AdifTime() const {
  if (!hasTime()) return {};
  const std::int64_t seconds = ToUtc(*this).ms / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

// The Fliegel and Van Flandern conversion, for Julian days of the Gregorian era.
CivilDate CivilDateOfJulianDay(std::int64_t julianDay) {
  std::int64_t l = julianDay + 68569;
  const std::int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const std::int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const std::int64_t j = 80 * l / 2447;
  const std::int64_t day = l - 2447 * j / 80;
  l = j / 11;
  const std::int64_t month = j + 2 - 12 * l;
  const std::int64_t year = 100 * (n - 49) + i + l;
  return {year, static_cast<int>(month), static_cast<int>(day)};
}

WsjtxDatagram DecodeWsjtxDatagram(std::span<const std::uint8_t> bytes) {
  WsjtxDatagram datagram;
  FieldReader reader(bytes);
  if (reader.U32() != kWsjtxMagic || reader.fault()) {
    datagram.fault = DatagramFault::kWrongMagic;
    return datagram;
  }
  datagram.schema = reader.U32();
  if (!reader.fault() && !IsKnownSchema(datagram.schema)) reader.Fail(DatagramFault::kUnknownSchema);
  datagram.type = reader.U32();
  if (reader.fault()) {
    datagram.fault = reader.fault();
    return datagram;
  }
  switch (static_cast<WsjtxType>(datagram.type)) {
    case WsjtxType::kDecode:
      datagram.message = ReadDecode(reader);
      break;
    case WsjtxType::kQsoLogged:
      datagram.message = ReadQsoLogged(reader);
      break;
    case WsjtxType::kLoggedAdif:
      datagram.message = ReadLoggedAdif(reader);
      break;
    case WsjtxType::kHeartbeat:
    case WsjtxType::kStatus:
    case WsjtxType::kClear:
    case WsjtxType::kClose:
      // Understood and not acted on; their client id is all that every version has.
      reader.Utf8();
      break;
    default:
      if (datagram.type > kLastWsjtxType) reader.Fail(DatagramFault::kUnknownType);
      break;
  }
  datagram.fault = reader.fault();
  if (datagram.fault) datagram.message = WsjtxOther{};
  return datagram;
}

}  // namespace korvalinde
