// Any bytes as a WSJT-X datagram: the decoder gives a message or one fault, never
// both; a live session takes it or counts it once, and adds at most what one
// message can carry; a message that was read has strings no longer than the
// datagram.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "log/live_log.h"
#include "log/wsjtx_datagram.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const korvalinde::WsjtxDatagram datagram = korvalinde::DecodeWsjtxDatagram(bytes);
  if (datagram.fault) Check(std::holds_alternative<korvalinde::WsjtxOther>(datagram.message));
  if (const auto* decode = std::get_if<korvalinde::WsjtxDecode>(&datagram.message)) {
    Check(decode->id.size() + decode->mode.size() + decode->message.size() <= size);
  }
  if (const auto* qso = std::get_if<korvalinde::WsjtxQsoLogged>(&datagram.message)) {
    Check(qso->dxCall.size() + qso->dxGrid.size() + qso->mode.size() <= size);
    Check(qso->dateTimeOn.AdifDate().size() % 8 == 0 && qso->dateTimeOn.AdifTime().size() % 6 == 0);
  }

  korvalinde::LiveLog live;
  const korvalinde::LiveChange change = live.TakeDatagram(bytes);
  Check(live.counts().Total() <= 1);
  Check(change.newSquares.size() <= 1);
  Check(live.heardSquares().size() == change.newSquares.size());
  Check(change.newContacts.size() <= live.udpContacts().size() && live.udpContacts().size() <= 1);
  if (datagram.fault) Check(live.counts().Total() == 1 && !change.Any());
  return 0;
}
