#include "cli/udp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "cli/host_port.h"

namespace korvalinde {
namespace {

// The largest datagram UDP over IPv4 can carry.
constexpr std::size_t kMaxDatagramBytes = 65536;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

bool IsMulticast(in_addr address) { return IN_MULTICAST(ntohl(address.s_addr)); }

// On the loopback interface, where WSJT-X sends its multicast datagrams unless
// told to use others, and where every program of this machine reaches the group.
// Other interfaces are left alone: joining there would announce the group on the
// network.
bool JoinGroupOnLoopback(int fd, in_addr group) {
  ip_mreqn request{};
  request.imr_multiaddr = group;
  request.imr_address.s_addr = htonl(INADDR_LOOPBACK);
  return ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

}  // namespace

std::optional<UdpAddress> ParseUdpAddress(std::string_view text, std::string& error) {
  const std::optional<HostPort> read = ParseHostPort(text, UdpAddress{}.host, error);
  if (!read) return std::nullopt;
  in_addr parsed{};
  if (::inet_pton(AF_INET, read->host.c_str(), &parsed) != 1) {
    error = "\"" + read->host + "\" is no IPv4 address";
    return std::nullopt;
  }
  return UdpAddress{read->host, read->port};
}

std::unique_ptr<UdpListener> UdpListener::Open(const UdpAddress& address, std::string& error) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(address.port);
  if (::inet_pton(AF_INET, address.host.c_str(), &local.sin_addr) != 1) {
    error = "\"" + address.host + "\" is no IPv4 address";
    return nullptr;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = "cannot open a UDP socket: " + ErrnoText(errno);
    return nullptr;
  }
  std::unique_ptr<UdpListener> listener(new UdpListener(fd, IsMulticast(local.sin_addr)));
  const std::string where = address.host + ":" + std::to_string(address.port);
  if (listener->multicast_) {
    // Other programs listen to the same group and port; bound to the group, the
    // socket takes only what is sent to it.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    error = "cannot listen on UDP " + where + ": " + ErrnoText(errno);
    return nullptr;
  }
  if (listener->multicast_ && !JoinGroupOnLoopback(fd, local.sin_addr)) {
    error = "cannot join the multicast group " + where + ": " + ErrnoText(errno);
    return nullptr;
  }
  return listener;
}

UdpListener::~UdpListener() { ::close(fd_); }

std::size_t UdpListener::TakeDatagrams(const std::function<void(std::span<const std::uint8_t>)>& take,
                                       std::size_t most) {
  static thread_local std::array<std::uint8_t, kMaxDatagramBytes> buffer;
  std::size_t taken = 0;
  while (taken < most) {
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;  // nothing more now, or an error that the next wait shows again
    ++taken;
    take(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
  }
  return taken;
}

}  // namespace korvalinde
