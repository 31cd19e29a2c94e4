#pragma once
// A client of Hamlib's rotctld over its network protocol: "P azimuth elevation"
// turns the antenna and is answered "RPRT 0"; "p" reads the position back. Every
// exchange has one deadline, so a daemon that stalls costs at most that long; the
// RotatorWorker has the exchange on a thread of its own, so that the window goes
// on meanwhile.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace korvalinde {

struct RotatorAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
};

// "[HOST:]PORT" as --rotator takes it; nothing, with `error` set, when it is not.
std::optional<RotatorAddress> ParseRotatorAddress(std::string_view text, std::string& error);

inline constexpr std::chrono::milliseconds kRotatorTimeout{2000};
// --rotator-timeout SECONDS, within these bounds.
inline constexpr double kShortestRotatorTimeoutS = 0.1;
inline constexpr double kLongestRotatorTimeoutS = 3600;

inline std::chrono::milliseconds RotatorTimeout(double seconds) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

struct RotatorAnswer {
  bool turned = false;
  double azimuthDeg = 0;    // the position read back, when turned
  double elevationDeg = 0;
  std::string note;         // one line for the user: what the rotator said or why it did not
};

// Sends `bearingDeg` at elevation 0 and reads the position back, on a connection
// of its own. A readable `stopFd` (an eventfd, say) gives the exchange up at once.
RotatorAnswer TurnRotator(const RotatorAddress& address, int bearingDeg,
                          std::chrono::milliseconds timeout = kRotatorTimeout, int stopFd = -1);

// Turns the rotator without keeping its caller waiting: one exchange at a time on
// a thread of its own. A bearing asked for while an exchange is under way waits
// for it, and a newer one takes its place: the antenna goes where the latest
// contact is, not through every one before it. Each answer is kept for
// TakeAnswer (the newest only) and, when `answered` is given, handed to it on the
// worker's thread.
class RotatorWorker {
 public:
  explicit RotatorWorker(RotatorAddress address, std::chrono::milliseconds timeout = kRotatorTimeout,
                         std::function<void(const RotatorAnswer&)> answered = {});
  // An exchange under way is given up at once: a stalled daemon does not hold the
  // program's end.
  ~RotatorWorker();
  RotatorWorker(const RotatorWorker&) = delete;
  RotatorWorker& operator=(const RotatorWorker&) = delete;

  void Turn(int bearingDeg);

  // Readable while an answer waits to be taken.
  int fd() const { return answerFd_; }

  // The newest answer not taken yet.
  std::optional<RotatorAnswer> TakeAnswer();

  // Waits until no bearing waits and no exchange is under way (each exchange has
  // its deadline, so this ends).
  void WaitUntilAnswered();

 private:
  void Run();

  const RotatorAddress address_;
  const std::chrono::milliseconds timeout_;
  const std::function<void(const RotatorAnswer&)> answered_;
  int answerFd_ = -1;
  int stopFd_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<int> waiting_;  // the bearing to send next
  bool underWay_ = false;
  bool stopping_ = false;
  std::optional<RotatorAnswer> answer_;
  std::thread thread_;
};

}  // namespace korvalinde
