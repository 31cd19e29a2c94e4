// Any bytes as a WSJT-X datagram: the decoder gives a message or one fault, never
// both; a live session counts a fault once and takes nothing of it, takes at most
// one contact or square from any other message (a Logged ADIF may carry several
// records, each taken or counted on its own); a message that was read has strings
// no longer than the datagram.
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
  Check(change.newSquares.size() <= 1);
  Check(live.heardSquares().size() == change.newSquares.size());
  Check(change.newContacts.size() <= live.udpContacts().size());
  if (datagram.fault) Check(live.counts().Total() == 1 && !change.Any());
  if (!std::holds_alternative<korvalinde::WsjtxLoggedAdif>(datagram.message)) {
    Check(live.counts().Total() <= 1 && live.udpContacts().size() <= 1);
  } else {
    // Each record of the text ends in an <EOR> or the text's end.
    Check(live.counts().Total() + live.udpContacts().size() <= size / 5 + 1);
  }
  return 0;
}
