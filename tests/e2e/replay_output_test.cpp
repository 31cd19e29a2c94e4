// The korvalinde-replay's outputs when they cannot be written: one clear message, a
// status of the tool's own, and no cut or empty file left behind. (Outputs that
// would land on an input: tests/e2e/outputs_test.cpp.)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tool_status.h"
#include "support/child_process.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

const std::string kReplay = KORVALINDE_BINARY_DIR "/app/korvalinde-replay";
// The first key answers the title screen.
const std::string kKeys = " jo40aa<Enter>JIO91VL<Enter>NN";

bool DecodesWhole(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

struct RunResult {
  int status = -1;
  std::string stderrText;
};

class ReplayOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.Write("STATION.DAT", kSampleStation);
    scratch.Write("keys.txt", kKeys);
  }

  // Runs `args` (a program and its arguments, found on PATH) in `dir` with its
  // standard output into `stdoutPipe`, a pipe's write end, if given.
  RunResult Spawn(const std::vector<std::string>& args, int stdoutPipe = -1) {
    RunResult run;
    run.status = RunChild(args, {.dir = dir, .stderrFile = "stderr.txt", .stdoutPipe = stdoutPipe});
    run.stderrText = scratch.Read("stderr.txt");
    return run;
  }

  RunResult Replay(std::vector<std::string> args, int stdoutPipe = -1) {
    args.insert(args.begin(), kReplay);
    return Spawn(args, stdoutPipe);
  }

  // Runs the replay with `args` in a private mount namespace where `dir`/small is
  // a tmpfs mounted with `mountOptions`; what the tmpfs holds afterwards is copied
  // to `dir`/after. Returns false when this machine cannot make such a namespace.
  bool ReplayOnTmpfs(const std::string& mountOptions, const std::vector<std::string>& args, RunResult& run) {
    fs::create_directories(dir / "small");
    fs::create_directories(dir / "after");
    std::vector<std::string> command = {
        "unshare", "--map-root-user", "--mount", "sh", "-c",
        "mount -t tmpfs -o \"$1\" tmpfs small || exit 200; shift; \"$@\"; status=$?; "
        "cp -a small/. after/; exit $status",
        "sh", mountOptions, kReplay};
    command.insert(command.end(), args.begin(), args.end());
    run = Spawn(command);
    return run.status != 200 && run.status != 127 && run.status != 1;
  }

  ScratchDirectory scratch{"replay-output"};
  fs::path dir = scratch.path();
};

// Every output failure: the run ends with the tool's output status and one line
// naming the file and the system's reason.
TEST_F(ReplayOutput, AnOutputThatCannotBeWrittenEndsTheRunWithOneClearMessage) {
  scratch.Write("file", "kept");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--log", "/dev/full"}, "cannot write /dev/full: No space left on device"},
      {{"--screens", "file"}, "cannot write screens into file: Not a directory"},
      {{"--log", "missing/log.jsonl"}, "cannot write missing/log.jsonl: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--keys", kKeys};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = Replay(args);
    EXPECT_EQ(run.status, kToolOutputError) << c.message;
    EXPECT_EQ(run.stderrText, "korvalinde-replay: " + c.message + "\n");
  }
  EXPECT_EQ(scratch.Read("file"), "kept");
}

TEST_F(ReplayOutput, ALogIntoAClosedPipeEndsTheRun) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);
  const RunResult run = Replay({"--keys", kKeys, "--log", "-"}, pipeFds[1]);
  close(pipeFds[1]);
  EXPECT_EQ(run.status, kToolOutputError);
  EXPECT_EQ(run.stderrText, "korvalinde-replay: cannot write standard output: Broken pipe\n");
}

// A reader that set its pipe non-blocking and lets it fill up loses nothing: the
// replay waits until there is room.
TEST_F(ReplayOutput, ALogIntoAFullNonBlockingPipeWaitsForRoom) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(fcntl(pipeFds[1], F_SETFL, O_NONBLOCK), 0);
  const std::string filler(4096, '#');
  std::size_t filled = 0;
  for (ssize_t n; (n = write(pipeFds[1], filler.data(), filler.size())) > 0;) filled += static_cast<std::size_t>(n);
  ASSERT_EQ(errno, EAGAIN);

  pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    // Drains the pipe slowly into a file, after the replay found it full.
    close(pipeFds[1]);
    usleep(200 * 1000);
    const int out = open((dir / "piped.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
      if (write(out, buffer, static_cast<std::size_t>(n)) != n) _exit(1);
    }
    _exit(0);
  }
  close(pipeFds[0]);
  const RunResult run = Replay({"--keys", kKeys, "--log", "-"}, pipeFds[1]);
  close(pipeFds[1]);
  int readerStatus = 0;
  waitpid(reader, &readerStatus, 0);

  EXPECT_EQ(run.status, 0) << run.stderrText;
  const std::string piped = scratch.Read("piped.txt");
  ASSERT_GT(piped.size(), filled);
  EXPECT_EQ(piped.substr(0, filled), std::string(filled, '#'));
  ASSERT_EQ(Replay({"--keys", kKeys, "--log", "log.jsonl"}).status, 0);
  EXPECT_EQ(piped.substr(filled), scratch.Read("log.jsonl")) << "the same log as into a file";
}

TEST_F(ReplayOutput, AScreensFolderThatCannotBeWrittenIsRefusedBeforeTheRun) {
  RunResult run;
  if (!ReplayOnTmpfs("ro,size=64k", {"--keys", kKeys, "--screens", "small", "--log", "log.jsonl"}, run)) {
    GTEST_SKIP() << "no private mount namespace here";
  }
  EXPECT_EQ(run.status, kToolOutputError);
  EXPECT_EQ(run.stderrText, "korvalinde-replay: cannot write screens into small: Read-only file system\n");
  EXPECT_FALSE(fs::exists(dir / "log.jsonl")) << "the run must not start";
}

// Simulated with a small tmpfs: the screens fill it at the fifth or so key read.
TEST_F(ReplayOutput, AScreensFolderThatFillsUpEndsTheRunAndKeepsOnlyWholeScreens) {
  RunResult run;
  if (!ReplayOnTmpfs("size=48k", {"--keys", kKeys, "--screens", "small", "--log", "log.jsonl"}, run)) {
    GTEST_SKIP() << "no private mount namespace here";
  }
  EXPECT_EQ(run.status, kToolOutputError);
  EXPECT_NE(run.stderrText.find(": No space left on device\n"), std::string::npos) << run.stderrText;
  EXPECT_EQ(run.stderrText.rfind("korvalinde-replay: cannot write small/0", 0), 0u) << run.stderrText;

  // Screens 0001 to 000N, each whole, and nothing else: no temporary file either.
  std::vector<std::string> pictures;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "after")) {
    const std::string name = entry.path().filename().string();
    if (name == "0001.txt") continue;  // the title screen's text
    pictures.push_back(name);
    EXPECT_TRUE(DecodesWhole(entry.path())) << name;
  }
  std::sort(pictures.begin(), pictures.end());
  ASSERT_GE(pictures.size(), 2u) << "the tmpfs should hold a few screens";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04zu.png", i + 1);
    EXPECT_EQ(pictures[i], expected);
  }
  const std::string title = ReadWholeFile(dir / "after/0001.txt");
  EXPECT_EQ(std::count(title.begin(), title.end(), '\n'), 25) << "the title screen's rows, whole";
  const std::string log = scratch.Read("log.jsonl");
  EXPECT_TRUE(log.ends_with("\n{\"ev\":\"exit\",\"status\":74}\n")) << log.substr(log.size() - 100);
}

TEST_F(ReplayOutput, ALogOnAFullDiskIsRemoved) {
  RunResult run;
  if (!ReplayOnTmpfs("size=16k", {"--keys", kKeys, "--log", "small/log.jsonl"}, run)) {
    GTEST_SKIP() << "no private mount namespace here";
  }
  EXPECT_EQ(run.status, kToolOutputError);
  EXPECT_EQ(run.stderrText, "korvalinde-replay: cannot write small/log.jsonl: No space left on device\n");
  EXPECT_TRUE(fs::is_empty(dir / "after")) << "no cut log left";
}


}  // namespace
}  // namespace korvalinde::testing
