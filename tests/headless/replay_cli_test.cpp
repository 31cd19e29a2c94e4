// The korvalinde-replay command line: options and scripts refused before the run,
// and the files a run leaves.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built korvalinde-replay binary through a shell and judges it by its exit status, its
// output and the files it leaves. Each test gets a new temporary folder holding a station file,
// and the command changes into it first, so relative paths in the arguments land there. Replay
// must come before Log or stderr_text is read, since both show what a finished run left behind.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Inside single quotes the shell expands nothing, so key names such as <Enter> are not taken as
// redirections. A quote in the argument closes the string, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (const char ch : arg) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

class ReplayCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvalinde-replay-cli-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the pattern has to be writable and dir
    // can be set only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::ofstream(dir / "STATION.DAT", std::ios::binary) << "DL0ABC\r\nTEST\r\nJO52AH\r\n52.3\r\n-10\r\n\r\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the replay in `dir`; its standard error lands in `stderr_text`.
  int Replay(const std::vector<std::string>& args) {
    std::string command = "cd " + Quote(dir.string()) + " && " + Quote(KORVALINDE_BINARY_DIR "/app/korvalinde-replay");
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " </dev/null >stdout.txt 2>stderr.txt";
    // std::system returns a wait status rather than the exit code, so it has to be unpacked. A
    // shell that did not exit normally gives -1, which no test expects.
    const int status = std::system(command.c_str());
    stderr_text = ReadFile(dir / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<nlohmann::json> Log() const {
    std::vector<nlohmann::json> events;
    // A log that was never created reads as empty text and gives an empty list, which is how the
    // refused cases see that no run began.
    std::istringstream lines(ReadFile(dir / "log.jsonl"));
    for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
    return events;
  }

  fs::path dir;
  std::string stderr_text;
};

struct RefusedCase {
  std::vector<std::string> args;
  std::string mentioned;
};

TEST_F(ReplayCli, RefusesBadOptionsAndScriptsBeforeTheRun) {
  // This plain file serves two cases: as a keys file that does exist, and as a parent under which
  // file/sub cannot be made.
  std::ofstream(dir / "file") << "x";
  const RefusedCase cases[] = {
      {{"--keys", "jo40aa<Entr>"}, "<Entr>"},
      {{"--keys", "ab<Enter"}, "unterminated"},
      {{"--keys", "<#300>"}, "<#300>"},
      {{"--adapter", "tandy"}, "tandy"},
      {{"--rows", "30"}, "30"},
      {{"--video-mode", "256"}, "256"},
      {{"--keys", "a", "--keys-file", "file"}, "exclude"},
      {{"--keys-file", "missing.txt"}, "missing.txt"},
      {{"--frobnicate"}, "frobnicate"},
      {{"--screens", "file/sub"}, "file/sub"},
  };
  for (const RefusedCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--log", "log.jsonl"});
    EXPECT_EQ(Replay(args), 2) << c.mentioned;
    EXPECT_NE(stderr_text.find(c.mentioned), std::string::npos) << stderr_text;
    EXPECT_TRUE(Log().empty()) << c.mentioned << ": the run must not start";
  }
}

TEST_F(ReplayCli, AnExhaustedScriptLeavesItsScreensAndLogsTheExit) {
  const int status = Replay({"--keys", "", "--screens", "shots/deep", "--log", "log.jsonl"});
  EXPECT_EQ(status, 124) << stderr_text;
  EXPECT_TRUE(fs::exists(dir / "shots/deep/0001.png"));
  EXPECT_TRUE(fs::exists(dir / "shots/deep/final.png"));
  const std::vector<nlohmann::json> events = Log();
  // Without this guard, a log of one event would make size() - 2 wrap around to a huge index.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2]["ev"], "keys-exhausted");
  EXPECT_EQ(events.back(), (nlohmann::json{{"ev", "exit"}, {"status", 124}}));
}

TEST_F(ReplayCli, AGraphicsStartupModeIsLeftForTextMode3) {
  std::ofstream(dir / "keys.txt") << "<Close>\n";
  EXPECT_EQ(Replay({"--video-mode", "18", "--keys-file", "keys.txt", "--log", "log.jsonl"}), 255) << stderr_text;
  const std::vector<nlohmann::json> events = Log();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (nlohmann::json{{"ev", "textmode"}, {"mode", 3}, {"rows", 25}}));
  EXPECT_EQ(events.back(), (nlohmann::json{{"ev", "exit"}, {"status", 255}}));
}

TEST_F(ReplayCli, TheLogCanGoToStandardOutput) {
  EXPECT_EQ(Replay({"--keys", "<Break>", "--log", "-"}), 255) << stderr_text;
  const std::string out = ReadFile(dir / "stdout.txt");
  EXPECT_NE(out.find("^C\r\n"), std::string::npos) << "the program's own output";
  // The raw literal keeps the backslashes, so this finds the escaped text inside the JSON line,
  // while the check above finds the real carriage return and line feed.
  EXPECT_NE(out.find(R"({"ev":"stdout","s":"^C\r\n"})"), std::string::npos) << out;
  EXPECT_NE(out.find(R"({"ev":"exit","status":255})"), std::string::npos) << out;
}

}  // namespace
}  // namespace korvalinde::testing
