#pragma once
// The datagrams that WSJT-X (and JTDX and JS8Call after it) send to a listener: a
// QDataStream in big-endian order after a magic number and a schema number. Only
// the messages the map takes are read into fields; the other known kinds are
// recognised and left unread, and anything that cannot be read says why.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace korvalinde {

inline constexpr std::uint32_t kWsjtxMagic = 0xadbccbda;

// Message types as the protocol numbers them.
enum class WsjtxType : std::uint32_t {
  kHeartbeat = 0,
  kStatus = 1,
  kDecode = 2,
  kClear = 3,
  kReply = 4,
  kQsoLogged = 5,
  kClose = 6,
  kReplay = 7,
  kHaltTx = 8,
  kFreeText = 9,
  kWsprDecode = 10,
  kLocation = 11,
  kLoggedAdif = 12,
  kHighlightCallsign = 13,
  kSwitchConfiguration = 14,
  kConfigure = 15,
};
inline constexpr std::uint32_t kLastWsjtxType = 15;

// Why a datagram was not read. Each kind is counted on its own.
enum class DatagramFault {
  kWrongMagic,     // not the protocol's magic number, or too short to hold one
  kUnknownSchema,  // a schema number other than 1, 2 or 3
  kTruncated,      // the datagram ends inside a field the message needs
  kLengthPastEnd,  // a string's declared length runs past the datagram
  kUnknownType,    // a message type the protocol does not have
  kUnreadableTime, // a date and time kept in a form other than local, UTC or offset
};
inline constexpr std::size_t kDatagramFaultKinds = 6;

// A QDateTime: the Julian day, milliseconds since midnight and how the time is
// kept (0 local, 1 UTC, 2 an offset from UTC of `offsetS` seconds).
struct WsjtxDateTime {
  std::int64_t julianDay = 0;
  std::uint32_t msSinceMidnight = 0;
  std::uint8_t timeSpec = 1;
  std::int32_t offsetS = 0;
  // Qt's null date and null time.
  bool hasDate() const;
  bool hasTime() const;
  // "YYYYMMDD" and "HHMMSS", as ADIF writes them; empty when there is none.
  std::string AdifDate() const;
  std::string AdifTime() const;
};

// Type 2: one decoded line of the band activity.
struct WsjtxDecode {
  std::string id;
  bool isNew = true;
  std::uint32_t timeMs = 0;
  std::int32_t snrDb = 0;
  double deltaTimeS = 0;
  std::uint32_t deltaFrequencyHz = 0;
  std::string mode;
  std::string message;
};

// Type 5: the QSO the user has just logged.
struct WsjtxQsoLogged {
  std::string id;
  WsjtxDateTime dateTimeOff;
  std::string dxCall;
  std::string dxGrid;
  std::uint64_t txFrequencyHz = 0;
  std::string mode;
  WsjtxDateTime dateTimeOn;  // the time off when the sender is too old to send it
};

// Type 12: the same QSO as an ADIF text.
struct WsjtxLoggedAdif {
  std::string id;
  std::string adif;
};

// A message that was read and has no fields the map needs (heartbeat, status,
// clear, close, and the kinds a listener never acts on).
struct WsjtxOther {};

struct WsjtxDatagram {
  std::uint32_t schema = 0;
  std::uint32_t type = 0;
  std::optional<DatagramFault> fault;
  std::variant<WsjtxOther, WsjtxDecode, WsjtxQsoLogged, WsjtxLoggedAdif> message;
};

// Reads one datagram. Never throws; what it cannot read comes back as a fault.
// Bytes after the last field it reads are left alone: newer senders append fields.
WsjtxDatagram DecodeWsjtxDatagram(std::span<const std::uint8_t> bytes);

// The Gregorian date of a Julian day number.
struct CivilDate {
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
};
CivilDate CivilDateOfJulianDay(std::int64_t julianDay);

}  // namespace korvalinde
