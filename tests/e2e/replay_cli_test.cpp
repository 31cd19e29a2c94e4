// The korvalinde-replay command line: options and scripts refused before the run,
// and the files a run leaves.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

class ReplayCli : public ::testing::Test {
 protected:
  void SetUp() override { scratch.Write("STATION.DAT", kSampleStation); }

  // Runs the replay in `dir`; its standard error lands in `stderrText`.
  int Replay(const std::vector<std::string>& args) {
    std::vector<std::string> command = {KORVALINDE_BINARY_DIR "/app/korvalinde-replay"};
    command.insert(command.end(), args.begin(), args.end());
    const int status = RunChild(command, {.dir = dir, .stdoutFile = "stdout.txt", .stderrFile = "stderr.txt"});
    stderrText = scratch.Read("stderr.txt");
    return status;
  }

  std::vector<nlohmann::json> Log() const {
    std::vector<nlohmann::json> events;
    std::istringstream lines(scratch.Read("log.jsonl"));
    for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
    return events;
  }

  ScratchDirectory scratch{"replay-cli"};
  fs::path dir = scratch.path();
  std::string stderrText;
};

struct RefusedCase {
  std::vector<std::string> args;
  std::string mentioned;
  int status = 64;
};

// Each refusal is one line on standard error and writes nothing: no log, no screens.
TEST_F(ReplayCli, RefusesBadOptionsScriptsAndKeyFilesBeforeTheRun) {
  std::ofstream(dir / "file") << "x";
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "huge").close();
  fs::resize_file(dir / "huge", 100'000'000);  // sparse: no disk taken
  const RefusedCase cases[] = {
      {{"--keys", "jo40aa<Entr>"}, "<Entr>"},
      {{"--keys", "ab<Enter"}, "unterminated"},
      {{"--keys", "<#300>"}, "<#300>"},
      {{"--keys", "<Close@-1>"}, "<Close@-1>"},
      {{"--adapter", "tandy"}, "tandy"},
      {{"--rows", "30"}, "30"},
      {{"--video-mode", "256"}, "256"},
      {{"--video-mode", "-1"}, "-1"},
      {{"--frobnicate"}, "frobnicate"},
      {{"--keys", "a", "--keys-file", "file"}, "exclude"},
      {{"--keys-file", "missing.txt"}, "missing.txt: No such file or directory"},
      {{"--keys-file", "folder"}, "folder is a directory"},
      {{"--keys-file", "fifo"}, "fifo is a FIFO"},
      {{"--keys-file", "/dev/zero"}, "/dev/zero is a device"},
      {{"--keys-file", "huge"}, "huge is larger than 64 MiB"},
      {{"--screens", "file/sub"}, "file/sub", 74},
      {{"--screens", ""}, "--screens needs a file name"},
      {{"--keys-file", ""}, "--keys-file needs a file name"},
      // An empty address passed for no rotator; a host with a colon failed only at the first turn.
      {{"--rotator", ""}, "--rotator needs [HOST:]PORT, not an empty value"},
      {{"--rotator", "127.0.0.1:4533:1"}, "\"127.0.0.1:4533\" is no host name or address"},
      // A missing value last, where nothing can stand for it.
      {{"--adapter"}, "--adapter"},
      {{"--rows"}, "--rows"},
  };
  for (const RefusedCase& c : cases) {
    std::vector<std::string> args = {"--log", "log.jsonl"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Replay(args), c.status) << c.mentioned;
    EXPECT_EQ(stderrText.rfind("korvalinde-replay: ", 0), 0u) << stderrText;
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
    EXPECT_NE(stderrText.find(c.mentioned), std::string::npos) << stderrText;
    EXPECT_FALSE(fs::exists(dir / "log.jsonl")) << c.mentioned << ": the run must not start";
  }
  // An empty log name, which the log of the table cannot stand beside.
  EXPECT_EQ(Replay({"--keys", " ", "--log", "", "--screens", "shots"}), 64);
  EXPECT_EQ(stderrText, "korvalinde-replay: --log needs a file name, not an empty value\n");
  EXPECT_FALSE(fs::exists(dir / "shots")) << "the run must not start";
}

TEST_F(ReplayCli, AnExhaustedScriptLeavesItsScreensAndLogsTheExit) {
  const int status = Replay({"--keys", "", "--screens", "shots/deep", "--log", "log.jsonl"});
  EXPECT_EQ(status, 124) << stderrText;
  EXPECT_TRUE(fs::exists(dir / "shots/deep/0001.png"));
  EXPECT_TRUE(fs::exists(dir / "shots/deep/final.png"));
  const std::vector<nlohmann::json> events = Log();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2]["ev"], "keys-exhausted");
  EXPECT_EQ(events.back(), (nlohmann::json{{"ev", "exit"}, {"status", 124}}));
}

// A script that runs out, or whose last keys the program never reads, is most often
// a slip in it: standard error says at which key read it ran out, or what was left.
TEST_F(ReplayCli, TellsWhereTheScriptRanOutOrWhatItLeftUnread) {
  struct Case {
    std::string keys;
    int status;
    std::string said;
  };
  const std::string ranOut = "korvalinde-replay: the key script ran out at key read ";
  const std::string leftOver = "korvalinde-replay: the program ended with ";
  const Case cases[] = {
      {"", 124, ranOut + "1, where the program waited for a key\n"},
      // The title, six letters, Enter: the ninth key read is the question.
      {" jo40aa<Enter>", 124, ranOut + "9, where the program waited for a key\n"},
      {" jo40aa<Enter>NJ", 124, ranOut + "11, where the program waited for a key\n"},
      {" jo40aa<Enter>NN", 0, ""},
      {" jo40aa<Enter>NN\r\n", 0, ""},  // line ends are no keys
      {" jo40aa<Enter>NN<Break>", 0, leftOver + "1 key of the script not read: <Break>\n"},
      // The J of the first question forgotten: N ends the contacts, N the program.
      {" jo40aa<Enter>NNjo40ab<Enter>NN", 0, leftOver + "9 keys of the script not read: jo40ab<Enter>NN\n"},
      {" jo40aa<Enter>NN" + std::string(50, 'N'), 0,
       leftOver + "50 keys of the script not read: " + std::string(40, 'N') + "...\n"},
      // A run that ends otherwise says so itself.
      {"<Break>jo40aa", 255, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Replay({"--keys", c.keys}), c.status) << c.keys;
    EXPECT_EQ(stderrText, c.said) << c.keys;
  }
  EXPECT_EQ(Replay({}), 124);
  EXPECT_EQ(stderrText, ranOut + "1, where the program waited for a key (no --keys or --keys-file was given)\n");
}

TEST_F(ReplayCli, AGraphicsStartupModeIsLeftForTextMode3) {
  std::ofstream(dir / "keys.txt") << "<Close>\n";
  EXPECT_EQ(Replay({"--video-mode", "18", "--keys-file", "keys.txt", "--log", "log.jsonl"}), 255) << stderrText;
  const std::vector<nlohmann::json> events = Log();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (nlohmann::json{{"ev", "textmode"}, {"mode", 3}, {"rows", 25}}));
  EXPECT_EQ(events.back(), (nlohmann::json{{"ev", "exit"}, {"status", 255}}));
}

// The program's own output is in such a log as events only, so that every line of
// standard output is one JSON object.
TEST_F(ReplayCli, TheLogCanGoToStandardOutputAsJsonLinesOnly) {
  struct Case {
    std::string keys;
    bool station;
    std::string programOutput;
    int status;
  };
  const Case cases[] = {
      {" <Break>", true, "^C\r\n", 255},
      {" ", false, "Runtime error 002 at 0000:0010.\r\n", 2},
  };
  for (const Case& c : cases) {
    if (!c.station) fs::remove(dir / "STATION.DAT");
    EXPECT_EQ(Replay({"--keys", c.keys, "--log", "-"}), c.status) << stderrText;
    std::vector<nlohmann::json> events;
    std::istringstream lines(scratch.Read("stdout.txt"));
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(nlohmann::json::accept(line)) << line;
      if (nlohmann::json::accept(line)) events.push_back(nlohmann::json::parse(line));
    }
    ASSERT_GE(events.size(), 2u) << c.keys;
    EXPECT_EQ(events[events.size() - 2], (nlohmann::json{{"ev", "stdout"}, {"s", c.programOutput}}));
    EXPECT_EQ(events.back(), (nlohmann::json{{"ev", "exit"}, {"status", c.status}}));
  }
}

}  // namespace
}  // namespace korvalinde::testing
