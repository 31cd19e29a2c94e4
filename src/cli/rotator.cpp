/*
 * Sends one bearing to a rotctld daemon over a fresh TCP connection and reads the position back,
 * either in the caller's thread or on a worker thread. A turn runs strictly in order: connect,
 * send the command, check its report line, ask for the position, read two lines; the first failure
 * ends it and becomes the note. The worker passes bearings in and answers out under one mutex, a
 * condition variable wakes its waiters, and two eventfds signal a ready answer and a stop.
 */
#include "cli/rotator.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "cli/host_port.h"
#include "cli/output_file.h"

namespace korvalinde {
namespace {

using Clock = std::chrono::steady_clock;

// rotctld's answers are a few short lines; anything longer is no answer of its.
constexpr std::size_t kMaxAnswerBytes = 4096;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

class Connection {
 public:
  Connection(const RotatorAddress& address, Clock::time_point deadline, int stopFd)
      : deadline_(deadline), stopFd_(stopFd) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int status = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); status != 0) {
      problem_ = ::gai_strerror(status);
      return;
    }
    // Addresses are tried in turn until one leaves fd_ open; when all fail, problem_ keeps the
    // last one's reason.
    for (const addrinfo* entry = found; entry != nullptr && fd_ < 0; entry = entry->ai_next) Connect(*entry);
    ::freeaddrinfo(found);
  }
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ok() const { return fd_ >= 0 && problem_.empty(); }
  const std::string& problem() const { return problem_; }

  bool Send(std::string_view text) {
    while (ok() && !text.empty()) {
      if (!WaitFor(POLLOUT)) return false;
      // MSG_NOSIGNAL turns a write to a closed peer into an error here; without it SIGPIPE could
      // end the program.
      const ssize_t n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return Fail(ErrnoText(errno));
      // A send may take only part of the text, so the rest goes round again.
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return ok();
  }

  // The next line of the answer, without its line end.
  std::optional<std::string> Line() {
    for (;;) {
      // The buffer is searched before the socket is read, since one recv may bring several lines:
      // "180.0\n0.0\n" serves two calls, the second without waiting.
      if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      if (!ok() || !WaitFor(POLLIN)) return std::nullopt;
      std::array<char, 512> chunk;
      const ssize_t n = ::recv(fd_, chunk.data(), chunk.size(), 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return Fail(ErrnoText(errno)), std::nullopt;
      if (n == 0) return Fail("it closed the connection"), std::nullopt;
      buffered_.append(chunk.data(), static_cast<std::size_t>(n));
      if (buffered_.size() > kMaxAnswerBytes) return Fail("its answer is too long"), std::nullopt;
    }
  }

 private:
  void Connect(const addrinfo& entry) {
    const int fd = ::socket(entry.ai_family, entry.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry.ai_protocol);
    if (fd < 0) {
      problem_ = ErrnoText(errno);
      return;
    }
    fd_ = fd;
    // A reason left by an earlier address would make ok() false even after this one connects.
    problem_.clear();
    if (::connect(fd, entry.ai_addr, entry.ai_addrlen) != 0 && errno != EINPROGRESS) {
      Fail(ErrnoText(errno));
    } else if (WaitFor(POLLOUT)) {
      // Writable only means that the non-blocking connect has ended; SO_ERROR tells whether it
      // succeeded.
      int error = 0;
      socklen_t size = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
      if (error != 0) Fail(ErrnoText(error));
    }
    if (!problem_.empty()) {
      ::close(fd_);
      // Back to -1 so that the constructor's loop goes on to the next address and the destructor
      // does not close the descriptor twice.
      fd_ = -1;
    }
  }

  // Keeps the first reason, as later failures only follow from it. Always returns false, so
  // callers can return its result directly.
  bool Fail(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    return false;
  }

  // Waits until the socket is ready for `events`, the deadline passes or a stop is asked for. The
  // time left is worked out anew on each round, so interruptions and repeated calls do not extend
  // it.
  bool WaitFor(short events) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
      // The cast cuts to whole milliseconds, so less than 1 ms left already counts as timed out.
      if (left.count() <= 0) return Fail("no answer within the timeout");
      // A stop descriptor of -1 is left out by poll.
      std::array<pollfd, 2> entries{{{fd_, events, 0}, {stopFd_, POLLIN, 0}}};
      const int n = ::poll(entries.data(), entries.size(), static_cast<int>(left.count()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(ErrnoText(errno));
      if (n == 0) return Fail("no answer within the timeout");
      // Checked before the socket's own result, so a stop wins when both are ready.
      if (entries[1].revents != 0) return Fail("stopped");
      return true;
    }
  }

  Clock::time_point deadline_;
  int stopFd_;
  int fd_ = -1;
  std::string problem_;
  std::string buffered_;
};

// The whole text must be a number: "12.5" is read, while "12.5x", " 12.5" and an empty line give
// nothing.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Where(const RotatorAddress& address) { return address.host + ":" + std::to_string(address.port); }

// Answers quoted in a note are shown on one line of printable ASCII.
std::string Printable(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 40)) shown.push_back(c >= ' ' && c <= '~' ? c : '?');
  return shown;
}

}  // namespace

std::optional<RotatorAddress> ParseRotatorAddress(std::string_view text, std::string& error) {
  const std::optional<HostPort> read = ParseHostPort(text, RotatorAddress{}.host, error);
  if (!read) return std::nullopt;
  return RotatorAddress{read->host, read->port};
}

RotatorAnswer TurnRotator(const RotatorAddress& address, int bearingDeg, std::chrono::milliseconds timeout,
                          int stopFd) {
  RotatorAnswer answer;
  const std::string prefix = "rotator " + Where(address) + ": ";
  Connection connection(address, Clock::now() + timeout, stopFd);
  const auto failed = [&](const std::string& why) {
    answer.note = prefix + "not turned to " + std::to_string(bearingDeg) + " (" + why + ")";
    return answer;
  };
  if (!connection.ok()) return failed(connection.problem());
  if (!connection.Send("P " + std::to_string(bearingDeg) + " 0\n")) return failed(connection.problem());
  const std::optional<std::string> report = connection.Line();
  if (!report) return failed(connection.problem());
  // Only the exact line counts as success; "RPRT -1" ends up quoted in the note.
  if (*report != "RPRT 0") return failed("it answered \"" + Printable(*report) + "\"");
  if (!connection.Send("p\n")) return failed(connection.problem());
  const std::optional<std::string> azimuth = connection.Line();
  // Not read when the azimuth is missing, so the one test below covers both lines.
  const std::optional<std::string> elevation = azimuth ? connection.Line() : std::nullopt;
  if (!elevation) return failed(connection.problem());
  const std::optional<double> az = Number(*azimuth);
  const std::optional<double> el = Number(*elevation);
  if (!az || !el) return failed("its position reads \"" + Printable(*azimuth) + "\"");
  answer.turned = true;
  answer.azimuthDeg = *az;
  answer.elevationDeg = *el;
  char text[96];
  // The position is read right after the command, so it may still be far from the target: "turning
  // to 270, now at 181.4".
  std::snprintf(text, sizeof text, "turning to %d, now at %.1f", bearingDeg, *az);
  answer.note = prefix + text;
  return answer;
}

RotatorWorker::RotatorWorker(RotatorAddress address, std::chrono::milliseconds timeout,
                             std::function<void(const RotatorAnswer&)> answered)
    : address_(std::move(address)),
      timeout_(timeout),
      answered_(std::move(answered)),
      answerFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (answerFd_ < 0 || stopFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  // The stop signals are for the thread that writes the outputs, never this one: the
  // new thread takes the signal mask held here.
  const StopSignalsHeld held;
  // Started last, because Run uses the mutex, the condition variable and both descriptors at once.
  thread_ = std::thread([this] { Run(); });
}

RotatorWorker::~RotatorWorker() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that Run cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  changed_.notify_all();
  const std::uint64_t one = 1;
  // An eventfd's counter takes this write unless it is full, and then the
  // exchange has been told already.
  [[maybe_unused]] const ssize_t written = ::write(stopFd_, &one, sizeof one);
  // The descriptors are closed only after the join, as the worker polls one and writes the other
  // until it ends.
  thread_.join();
  ::close(stopFd_);
  ::close(answerFd_);
}

void RotatorWorker::Turn(int bearingDeg) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Overwrites a bearing not yet sent: with 90 under way, asking for 120 and then 200 sends only
    // 200 next.
    waiting_ = bearingDeg;
  }
  changed_.notify_all();
}

std::optional<RotatorAnswer> RotatorWorker::TakeAnswer() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::uint64_t count = 0;
  // Reading resets the counter to zero however many answers it counted. It happens under the mutex
  // that Run writes under, so fd() is readable exactly while answer_ is set.
  [[maybe_unused]] const ssize_t read = ::read(answerFd_, &count, sizeof count);
  return std::exchange(answer_, std::nullopt);
}

void RotatorWorker::WaitUntilAnswered() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Stopping ends the wait too, since Run then returns without clearing underWay_.
  changed_.wait(lock, [this] { return (!waiting_ && !underWay_) || stopping_; });
}

void RotatorWorker::Run() {
  for (;;) {
    int bearingDeg = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return waiting_ || stopping_; });
      if (stopping_) return;
      bearingDeg = *std::exchange(waiting_, std::nullopt);
      // Set in the same locked section that empties waiting_; otherwise WaitUntilAnswered could
      // find the worker idle between the two.
      underWay_ = true;
    }
    // Runs without the mutex, so Turn and TakeAnswer do not wait for the network.
    RotatorAnswer answer = TurnRotator(address_, bearingDeg, timeout_, stopFd_);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      // An answer that comes after the stop is dropped, and the handler is not called.
      if (stopping_) return;
      answer_ = answer;
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(answerFd_, &one, sizeof one);
    }
    // Under way until the handler has had the answer too.
    if (answered_) answered_(answer);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      underWay_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace korvalinde
