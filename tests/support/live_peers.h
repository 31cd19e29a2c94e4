#pragma once
// The peers of the live tests, on this machine only: free ports, korvalinde-log in
// its live mode, the wsjtx-go sender, Hamlib's rotctld, and waits that end when
// what they wait for has happened or a bound has passed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace korvalinde::testing {

// A port no one listens on now, for SOCK_DGRAM or SOCK_STREAM on 127.0.0.1.
std::uint16_t FreePort(int socketType);

// How many UDP sockets of this machine are bound to `port`, in the kernel's table.
int UdpSocketsOnPort(std::uint16_t port);
inline bool UdpPortBound(std::uint16_t port) { return UdpSocketsOnPort(port) > 0; }

// Calls `done` every 10 ms until it holds or `bound` passes; returns whether it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(30));

// Sends the datagrams of `script` (the sender's lines) to `to` with the wsjtx-go
// sender program `sender`; returns its status and puts its standard error in `errors`.
int SendWithWsjtxGo(const std::string& sender, const std::string& script, const std::string& to, const std::filesystem::path& dir,
                    std::string& errors);

// Asks rotctld at `port` with "p"; the azimuth and elevation, or nothing.
std::optional<std::pair<double, double>> RotatorPosition(std::uint16_t port);

// A rotator of the test's own on 127.0.0.1 that answers only when the test says
// so: what a client does while its exchange is held shows without a race against
// the client's timeout (give the client a long one).
class HeldRotator {
 public:
  HeldRotator();
  ~HeldRotator();
  HeldRotator(const HeldRotator&) = delete;
  HeldRotator& operator=(const HeldRotator&) = delete;
  std::uint16_t port() const { return port_; }
  int connections() const { return connections_; }

  // Takes the next connection and its first line ("P 12 0"), and holds it
  // unanswered; nothing when none comes within `bound`.
  std::optional<std::string> NextTurn(std::chrono::milliseconds bound = std::chrono::seconds(60));

  // Answers the held turn as rotctld would, standing at `azimuth` when asked "p",
  // and closes the connection.
  bool Answer(int azimuth);

  // Answers the held turn with the line `report` ("RPRT -8") and closes the connection.
  bool Reply(const std::string& report);

  // Whether the client closes the held connection within `bound`.
  bool ClosedByTheClient(std::chrono::milliseconds bound = std::chrono::seconds(60));

 private:
  std::optional<std::string> Line(std::chrono::milliseconds bound);
  bool Send(const std::string& text);
  void Hang();

  int listenFd_ = -1;
  int heldFd_ = -1;
  std::uint16_t port_ = 0;
  int connections_ = 0;
  std::string buffered_;
};

}  // namespace korvalinde::testing
