#pragma once
// A UDP socket that takes datagrams without waiting: on 127.0.0.1 unless another
// address is named; a multicast group is joined on the loopback interface and its
// port shared with the other listeners.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvalinde {

struct UdpAddress {
  std::string host = "127.0.0.1";  // IPv4 dotted quad
  std::uint16_t port = 0;
};

// "[ADDRESS:]PORT" as --udp takes it; nothing, with `error` set, when it is not.
std::optional<UdpAddress> ParseUdpAddress(std::string_view text, std::string& error);

class UdpListener {
 public:
  // Null with `error` set when the socket cannot be had.
  static std::unique_ptr<UdpListener> Open(const UdpAddress& address, std::string& error);
  ~UdpListener();
  UdpListener(const UdpListener&) = delete;
  UdpListener& operator=(const UdpListener&) = delete;

  // The descriptor to wait on; readable when a datagram has come.
  int fd() const { return fd_; }
  bool multicast() const { return multicast_; }

  // Hands every datagram that has come to `take`, up to `most` of them, without
  // waiting; returns how many.
  std::size_t TakeDatagrams(const std::function<void(std::span<const std::uint8_t>)>& take,
                            std::size_t most = 1024);

 private:
  UdpListener(int fd, bool multicast) : fd_(fd), multicast_(multicast) {}
  int fd_;
  bool multicast_;
};

}  // namespace korvalinde
