// Closing the window and Ctrl-Break at every point where the program waits: every
// key read of the README's road and of an off-map refusal, every pause of the
// refusal's tones and message, and the look the program takes after reading the
// station file. Each interrupted run must log exactly what an uninterrupted run
// logs up to that point, then (for Ctrl-Break) "^C", then its exit with 255.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/replay_run.h"

namespace korvalinde::testing {
namespace {

using nlohmann::json;

// One script item each; the first answers the title screen.
const std::vector<std::string> kReadmeRoad = {" ", "j", "o", "4", "0", "a", "a", "<Enter>", "J", "I",
                                              "O", "9", "1", "V", "L", "<Enter>", "N", "N"};
const std::vector<std::string> kRefusalRoad = {" ", "f", "n", "3", "1", "p", "r", "<Enter>", "j",
                                               "o", "4", "0", "a", "a", "<Enter>", "N", "N"};
constexpr std::size_t kRefusedEnter = 7;  // fn31pr lies in America
// The refusal's pauses, each 25 ms tone followed by 5 ms of silence, then the
// message: their start on the virtual clock after the refused Enter, and length.
struct Pause {
  int startMs, lengthMs;
};
std::vector<Pause> RefusalPauses() {
  std::vector<Pause> pauses;
  for (int tone = 0; tone < 11; ++tone) {
    pauses.push_back({30 * tone, 25});
    pauses.push_back({30 * tone + 25, 5});
  }
  pauses.push_back({330, 2000});
  return pauses;
}

std::string Joined(const std::vector<std::string>& items, std::size_t count) {
  std::string script;
  for (std::size_t i = 0; i < count; ++i) script += items[i];
  return script;
}

ReplayRun RunKeys(const std::string& keys) { return RunReplay({.titleKey = "", .keys = keys}); }

const json kCaretC = {{"ev", "stdout"}, {"s", "^C\r\n"}};
const json kExit255 = {{"ev", "exit"}, {"status", 255}};

// What the run of the first `count` items logs until the keys run out at the
// next key read, without that ending.
std::vector<json> LoggedUntilRead(const std::vector<std::string>& road, std::size_t count) {
  const ReplayRun run = RunKeys(Joined(road, count));
  EXPECT_EQ(run.status, 124) << Joined(road, count) << run.stderrText;
  std::vector<json> events = run.events;
  EXPECT_GE(events.size(), 2u);
  EXPECT_EQ(events.back(), (json{{"ev", "exit"}, {"status", 124}}));
  events.resize(events.size() - 2);  // keys-exhausted, exit
  return events;
}

std::vector<json> Then(std::vector<json> events, const std::vector<json>& more) {
  events.insert(events.end(), more.begin(), more.end());
  return events;
}

struct RoadCase {
  const char* name;
  const std::vector<std::string>* road;
};

// A plain close comes at the next point where the program looks: right after the
// title's key that is the station file's reading (tested below), so a close a
// millisecond later stands for the field's first read; after the refused Enter it
// is the first tone, so the close waits out the tones and the message.
std::string CloseAtRead(const RoadCase& road, std::size_t read) {
  if (read == 1) return "<Close@1>";
  if (road.road == &kRefusalRoad && read == kRefusedEnter + 1) {
    const Pause message = RefusalPauses().back();
    return "<Close@" + std::to_string(message.startMs + message.lengthMs) + ">";
  }
  return "<Close>";
}

struct ReadCase {
  RoadCase road;
  std::size_t read;  // the key read, counted from 0, before the item of that index
};

std::vector<ReadCase> EveryKeyRead() {
  std::vector<ReadCase> cases;
  for (const RoadCase road : {RoadCase{"Readme", &kReadmeRoad}, RoadCase{"Refusal", &kRefusalRoad}}) {
    for (std::size_t read = 0; read < road.road->size(); ++read) cases.push_back({road, read});
  }
  return cases;
}

class AtEveryKeyRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AtEveryKeyRead, CloseEndsAtOnceAndBreakWritesCaretC) {
  const std::vector<std::string>& road = *GetParam().road.road;
  const std::size_t read = GetParam().read;
  const std::vector<json> before = LoggedUntilRead(road, read);

  const ReplayRun closed = RunKeys(Joined(road, read) + CloseAtRead(GetParam().road, read));
  EXPECT_EQ(closed.status, 255);
  EXPECT_EQ(closed.events, Then(before, {kExit255}));
  EXPECT_EQ(closed.stdoutText, "");

  const ReplayRun broken = RunKeys(Joined(road, read) + "<Break>");
  EXPECT_EQ(broken.status, 255);
  EXPECT_EQ(broken.events, Then(before, {kCaretC, kExit255}));
  EXPECT_EQ(broken.stdoutText, "^C\r\n");
}

INSTANTIATE_TEST_SUITE_P(Roads, AtEveryKeyRead, ::testing::ValuesIn(EveryKeyRead()), [](const auto& p) {
  return std::string(p.param.road.name) + "Read" + std::to_string(p.param.read);
});

class DuringEveryPauseOfARefusal : public ::testing::TestWithParam<std::size_t> {};

// A close ends the run in the pause it falls in: the log stops at that pause. A
// Ctrl-Break pressed there waits for the next key read, as on the old PC: the
// tones and the message run to their end and the fresh field comes first.
TEST_P(DuringEveryPauseOfARefusal, CloseEndsAtOnceBreakWaitsForAKeyRead) {
  const std::size_t k = GetParam();
  const ReplayRun whole = RunKeys(Joined(kRefusalRoad, kRefusalRoad.size()));
  ASSERT_EQ(whole.status, 0) << whole.stderrText;
  std::vector<std::size_t> pauseEvents;  // indexes of the refusal's pauses in the log
  for (std::size_t i = 0; i < whole.events.size(); ++i) {
    if (whole.events[i]["ev"] == "pause") pauseEvents.push_back(i);
  }
  const std::vector<Pause> pauses = RefusalPauses();
  ASSERT_EQ(pauseEvents.size(), pauses.size());
  ASSERT_EQ(whole.events[pauseEvents[k]]["ms"], pauses[k].lengthMs);
  const std::vector<json> untilPause(whole.events.begin(),
                                      whole.events.begin() + static_cast<long>(pauseEvents[k]) + 1);
  const std::vector<json> atNextRead = LoggedUntilRead(kRefusalRoad, kRefusedEnter + 1);
  const std::string refused = Joined(kRefusalRoad, kRefusedEnter + 1);

  for (const int intoMs : {0, pauses[k].lengthMs - 1}) {
    const std::string at = std::to_string(pauses[k].startMs + intoMs);
    const ReplayRun closed = RunKeys(refused + "<Close@" + at + ">");
    EXPECT_EQ(closed.status, 255) << at;
    EXPECT_EQ(closed.events, Then(untilPause, {kExit255})) << "close at " << at << " ms";

    const ReplayRun broken = RunKeys(refused + "<Break@" + at + ">");
    EXPECT_EQ(broken.status, 255) << at;
    EXPECT_EQ(broken.events, Then(atNextRead, {kCaretC, kExit255})) << "Break at " << at << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(Pauses, DuringEveryPauseOfARefusal, ::testing::Range<std::size_t>(0, 23),
                         [](const auto& p) { return "Pause" + std::to_string(p.param); });

// A window closed after the title while the station file is read: the program
// ends before it opens graphics.
TEST(WhileTheStationFileIsRead, CloseEndsBeforeTheMap) {
  const std::vector<json> title = LoggedUntilRead(kReadmeRoad, 1);
  std::vector<json> untilStation;
  for (const json& event : title) {
    untilStation.push_back(event);
    if (event["ev"] == "key") break;  // the title's
  }
  ASSERT_LT(untilStation.size(), title.size()) << "the map was never opened";
  const ReplayRun closed = RunKeys(" <Close>");
  EXPECT_EQ(closed.status, 255);
  EXPECT_EQ(closed.events, Then(untilStation, {kExit255}));
}

}  // namespace
}  // namespace korvalinde::testing
