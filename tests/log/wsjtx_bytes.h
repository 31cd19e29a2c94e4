#pragma once
// Datagrams written field by field for the decoder's tests, in the protocol's
// big-endian order.

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvalinde::testing {

class DatagramBytes {
 public:
  DatagramBytes& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  DatagramBytes& U32(std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    return *this;
  }
  DatagramBytes& U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v >> 32));
    return U32(static_cast<std::uint32_t>(v));
  }
  DatagramBytes& Text(std::string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  DatagramBytes& Null() { return U32(0xffffffff); }
  // A QDateTime in UTC.
  DatagramBytes& DateTime(std::uint64_t julianDay, std::uint32_t ms) { return U64(julianDay).U32(ms).U8(1); }
  DatagramBytes& Header(std::uint32_t type, std::uint32_t schema = 2) { return U32(0xadbccbda).U32(schema).U32(type); }

  std::vector<std::uint8_t> bytes;
};

// A Decode of `text`, with every field WSJT-X 2.6 sends.
inline std::vector<std::uint8_t> DecodeDatagram(std::string_view text) {
  DatagramBytes d;
  d.Header(2).Text("WSJT-X").U8(1).U32(45000000).U32(static_cast<std::uint32_t>(-7)).U64(0x3fc999999999999aULL);
  d.U32(1234).Text("~").Text(text).U8(0).U8(0);
  return d.bytes;
}

// A QSO Logged of `call` in `grid` on 2026-12-25 10:30:00 UTC on 20 m FT8.
inline std::vector<std::uint8_t> QsoLoggedDatagram(std::string_view call, std::string_view grid) {
  constexpr std::uint64_t kChristmas2026 = 2461400;
  DatagramBytes d;
  d.Header(5).Text("WSJT-X").DateTime(kChristmas2026, 37860000).Text(call).Text(grid).U64(14074000).Text("FT8");
  d.Text("-10").Text("-12").Null().Null().Null().DateTime(kChristmas2026, 37800000);
  d.Null().Text("DL0KOR").Text("JO40").Null().Null().Null();
  return d.bytes;
}

inline std::vector<std::uint8_t> LoggedAdifDatagram(std::string_view adif) {
  DatagramBytes d;
  d.Header(12).Text("WSJT-X").Text(adif);
  return d.bytes;
}

}  // namespace korvalinde::testing
