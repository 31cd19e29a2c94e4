/*
 * Gives the live tests their network peers on the loopback address: port helpers, a bounded wait,
 * a run of the sender program, a query to a rotator server, and a rotator the test controls.
 * HeldRotator handles one connection at a time: NextTurn accepts it and reads its first line, then
 * Answer or Reply responds and closes it. heldFd_ is -1 between turns, and buffered_ holds bytes
 * that arrived after the last line taken.
 */
#include "support/live_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {

namespace {

// Binds `fd` to a port of the system's choice on 127.0.0.1; returns the port.
std::uint16_t BindToLoopback(int fd) {
  // The port stays zero from the initialiser, which asks the system to choose one; getsockname
  // then reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace

std::uint16_t FreePort(int socketType) {
  // The socket serves just to find the port and is closed before the return, so that the program
  // under test can bind it.
  const int fd = ::socket(AF_INET, socketType, 0);
  const std::uint16_t port = BindToLoopback(fd);
  ::close(fd);
  return port;
}

int UdpSocketsOnPort(std::uint16_t port) {
  int sockets = 0;
  std::ifstream table("/proc/net/udp");
  std::string line;
  char wanted[8];
  // The table shows a local address as hexadecimal address, colon and four-digit port, so port
  // 2237 is looked for as ":08BD". Those five characters and the final null fit in the buffer.
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local;
    fields >> slot >> local;
    if (local.size() > 5 && local.substr(local.size() - 5) == wanted) ++sockets;
  }
  return sockets;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  // The condition is tested before the clock, so it runs at least once even with a bound of zero,
  // and once more after the last sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

int SendWithWsjtxGo(const std::string& sender, const std::string& script, const std::string& to, const std::filesystem::path& dir,
                    std::string& errors) {
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the child opens it.
  std::ofstream(dir / "sender-script") << script;
  // The bare file names land in `dir` because the child changes directory before it opens its
  // streams.
  const int status = RunChild({sender, "-to", to},
                              {.dir = dir, .stdinFile = "sender-script", .stderrFile = "sender-errors"});
  errors = ReadWholeFile(dir / "sender-errors");
  return status;
}

std::optional<std::pair<double, double>> RotatorPosition(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::optional<std::pair<double, double>> position;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::write(fd, "p\n", 2) == 2) {
    std::string answer;
    char chunk[256];
    pollfd entry{fd, POLLIN, 0};
    // TCP may deliver the answer in pieces, so reading goes on until both lines are in. The 2000
    // ms limit applies to each wait, not to the whole exchange.
    while (std::count(answer.begin(), answer.end(), '\n') < 2 && ::poll(&entry, 1, 2000) == 1) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) break;
      answer.append(chunk, static_cast<std::size_t>(n));
    }
    double az = 0, el = 0;
    // Both numbers must parse. An error report such as "RPRT -1" gives none, and the result stays
    // empty.
    if (std::sscanf(answer.c_str(), "%lf\n%lf", &az, &el) == 2) position = std::make_pair(az, el);
  }
  ::close(fd);
  return position;
}

HeldRotator::HeldRotator() {
  // Close-on-exec keeps the socket out of child processes the test starts; a copy inherited there
  // would keep it open after this object closes its own.
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  port_ = BindToLoopback(listenFd_);
  ::listen(listenFd_, 8);
}

HeldRotator::~HeldRotator() {
  if (heldFd_ >= 0) ::close(heldFd_);
  ::close(listenFd_);
}

// Ends the turn before, if still held, and drops its leftover bytes so they can't pass for the new
// client's line. The bound applies to the accept and then afresh to the wait for the line.
std::optional<std::string> HeldRotator::NextTurn(std::chrono::milliseconds bound) {
  if (heldFd_ >= 0) ::close(heldFd_);
  heldFd_ = -1;
  buffered_.clear();
  pollfd entry{listenFd_, POLLIN, 0};
  if (::poll(&entry, 1, static_cast<int>(bound.count())) != 1) return std::nullopt;
  heldFd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (heldFd_ < 0) return std::nullopt;
  // Counts accepted connections, also one that never sends a full line.
  ++connections_;
  return Line(bound);
}

// One read may bring several lines. From "P 12 0\np\n" this returns "P 12 0" and keeps "p\n",
// which the next call returns without touching the socket. The bound starts again for each read.
std::optional<std::string> HeldRotator::Line(std::chrono::milliseconds bound) {
  for (;;) {
    if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    pollfd entry{heldFd_, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(bound.count())) != 1) return std::nullopt;
    char chunk[256];
    const ssize_t n = ::read(heldFd_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

bool HeldRotator::Send(const std::string& text) {
  // A partial write counts as failure.
  return ::write(heldFd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void HeldRotator::Hang() {
  ::close(heldFd_);
  heldFd_ = -1;
}

// Plays the two steps in order: it accepts the move, waits for the client's "p", then sends the
// position, "120.000000" and "0.000000" for 120. A failed step skips the rest, but the connection
// is closed either way.
bool HeldRotator::Answer(int azimuth) {
  const bool answered = Send("RPRT 0\n") && Line(std::chrono::seconds(60)) == "p" &&
                        Send(std::to_string(azimuth) + ".000000\n0.000000\n");
  Hang();
  return answered;
}

bool HeldRotator::Reply(const std::string& report) {
  const bool answered = Send(report + "\n");
  Hang();
  return answered;
}

bool HeldRotator::ClosedByTheClient(std::chrono::milliseconds bound) {
  pollfd entry{heldFd_, POLLIN, 0};
  char byte;
  // A closed connection makes the socket readable with a read of 0 bytes. If the client sent data
  // instead, one byte of it is consumed and the answer is false.
  return ::poll(&entry, 1, static_cast<int>(bound.count())) == 1 && ::read(heldFd_, &byte, 1) == 0;
}

}  // namespace korvalinde::testing
