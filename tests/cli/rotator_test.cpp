// The rotator's worker: the caller goes on while rotctld answers, the newest
// bearing takes the place of one not sent yet, and a worker that is stopped gives
// up a stalled exchange at once. The peers run on 127.0.0.1: Hamlib's dummy
// rotator, and a rotator of the test's own that answers only when told.

#include "cli/rotator.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <memory>
#include <thread>

#include "support/child_process.h"
#include "support/live_peers.h"

namespace korvalinde::testing {
namespace {

using std::chrono::seconds;

// Far longer than any test waits, so that only the worker's own stop ends an exchange.
constexpr std::chrono::milliseconds kNoTimeout = std::chrono::minutes(10);

bool Readable(int fd, int timeoutMs) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, timeoutMs) == 1;
}

TEST(RotatorWorker, TurnsHamlibsDummyAndTellsTheAnswerThroughItsDescriptor) {
  const std::uint16_t port = FreePort(SOCK_STREAM);
  ChildProcess rotctld({"rotctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port)}, {});
  ASSERT_TRUE(WaitUntil([&] { return RotatorPosition(port).has_value(); }));
  RotatorWorker worker({"127.0.0.1", port});
  EXPECT_FALSE(worker.TakeAnswer());
  worker.Turn(4);
  ASSERT_TRUE(Readable(worker.fd(), 60000));
  const std::optional<RotatorAnswer> answer = worker.TakeAnswer();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->turned) << answer->note;
  EXPECT_EQ(answer->note.rfind("rotator 127.0.0.1:" + std::to_string(port) + ": turning to 4, now at ", 0), 0u)
      << answer->note;
  // Taken: the descriptor is quiet again until the next answer.
  EXPECT_FALSE(Readable(worker.fd(), 0));
  EXPECT_FALSE(worker.TakeAnswer());
  EXPECT_TRUE(WaitUntil([&] { return RotatorPosition(port) == std::pair<double, double>{4, 0}; }, seconds(90)));
  ::kill(rotctld.pid(), SIGTERM);
}

TEST(RotatorWorker, TheCallerGoesOnWhileTheRotatorHoldsItsAnswerAndTheNewestBearingWins) {
  HeldRotator rotator;
  std::vector<std::string> notes;
  RotatorWorker worker({"127.0.0.1", rotator.port()}, kNoTimeout,
                       [&](const RotatorAnswer& answer) { notes.push_back(answer.note); });
  worker.Turn(10);
  ASSERT_EQ(rotator.NextTurn(), "P 10 0");
  // Held: Turn has returned long since, and there is no answer to take.
  EXPECT_FALSE(Readable(worker.fd(), 0));
  EXPECT_FALSE(worker.TakeAnswer());
  worker.Turn(20);
  worker.Turn(30);
  ASSERT_TRUE(rotator.Answer(10));
  EXPECT_EQ(rotator.NextTurn(), "P 30 0");
  ASSERT_TRUE(rotator.Answer(30));
  worker.WaitUntilAnswered();
  const std::optional<RotatorAnswer> answer = worker.TakeAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->note, "rotator 127.0.0.1:" + std::to_string(rotator.port()) + ": turning to 30, now at 30.0");
  EXPECT_EQ(rotator.connections(), 2);
  // The handler heard both answers, in their order, on the worker's thread.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("turning to 10, now at 10.0"), std::string::npos) << notes[0];
}

TEST(RotatorWorker, AStoppedWorkerGivesUpAStalledExchangeAtOnce) {
  HeldRotator rotator;
  bool answered = false;
  auto worker = std::make_unique<RotatorWorker>(RotatorAddress{"127.0.0.1", rotator.port()}, kNoTimeout,
                                                [&](const RotatorAnswer&) { answered = true; });
  worker->Turn(10);
  ASSERT_EQ(rotator.NextTurn(), "P 10 0");
  std::thread stop([&] { worker.reset(); });
  // A worker that waited for its timeout would keep the connection for minutes.
  EXPECT_TRUE(rotator.ClosedByTheClient());
  stop.join();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace korvalinde::testing
