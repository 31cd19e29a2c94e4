// Both tools' outputs through the built binaries: none lands on what the run reads
// or on another output, however it is reached; every output is the old file or the
// new one whole, whenever the run is stopped and however many runs write it at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/tool_status.h"
#include "support/child_process.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

extern char** environ;

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

const std::string kReplay = KORVALINDE_BINARY_DIR "/app/korvalinde-replay";
const std::string kLogTool = KORVALINDE_BINARY_DIR "/app/korvalinde-log";
const std::string kStationTool = KORVALINDE_BINARY_DIR "/app/korvalinde-station";
// The first key answers the title screen.
const std::string kKeys = " jo40aa<Enter>NN";
// The own station from the log itself: STATION.DAT beside it is not read, and
// still never written.
const std::string kLog = "<CALL:4>G4XX<GRIDSQUARE:6>IO94WM<MY_GRIDSQUARE:6>JO52AH<EOR>\n";
const std::string kLogWithoutStation = "<CALL:4>G4XX<GRIDSQUARE:6>IO94WM<EOR>\n";

// Every entry under `dir` with what it holds: a file's bytes, a link's target.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadWholeFile(entry.path());
    } else {
      entries[name] = "folder";
    }
  }
  return entries;
}

struct Case {
  std::string setup;  // shell commands run in the folder first
  std::string tool;
  std::vector<std::string> args;
  std::string stdoutTo;  // "> FILE" or ">> FILE": standard output as the shell opens it
  std::string message;   // after "TOOL: "
};

// The names the runs were found with, and their variants.
const std::string kRead = ", which is only read";
const std::string kStationName = " would be read as a station file: no output is named STATION.DAT";
std::vector<Case> Cases() {
  const std::vector<std::string> screens = {"--keys", kKeys, "--screens", "shots"};
  std::vector<Case> cases;
  // A link (or a chain of them, or a hard link) at any screen's name.
  for (const std::string screen : {"0001.png", "0001.txt", "0002.png", "0007.png", "final.png", "final.txt"}) {
    cases.push_back({"mkdir shots && ln -s ../STATION.DAT shots/" + screen, kReplay, screens, "",
                     "the screen shots/" + screen + " names the station file STATION.DAT" + kRead});
  }
  cases.push_back({"mkdir shots && ln -s STATION.DAT hop && ln -s ../hop shots/0003.png", kReplay, screens, "",
                   "the screen shots/0003.png names the station file STATION.DAT" + kRead});
  cases.push_back({"mkdir shots && ln STATION.DAT shots/0004.png", kReplay, screens, "",
                   "the screen shots/0004.png names the station file STATION.DAT" + kRead});
  cases.push_back({"mkdir shots && ln -s ../keys.txt shots/final.png", kReplay,
                   {"--keys-file", "keys.txt", "--screens", "shots"}, "",
                   "the screen shots/final.png names the key file keys.txt" + kRead});
  cases.push_back({"mkdir shots && cp keys.txt shots/0002.png", kReplay,
                   {"--keys-file", "shots/0002.png", "--screens", "./shots/"}, "",
                   "the screen ./shots/0002.png names the key file shots/0002.png" + kRead});
  // The station file in any case of its name, and each of several.
  cases.push_back({"mv STATION.DAT station.dat && mkdir shots && ln -s ../station.dat shots/0002.png", kReplay,
                   screens, "", "the screen shots/0002.png names the station file station.dat" + kRead});
  cases.push_back({"cp STATION.DAT Station.Dat && mkdir shots && ln -s ../Station.Dat shots/0001.txt", kReplay,
                   screens, "", "the screen shots/0001.txt names the station file Station.Dat" + kRead});
  // The log, directly or through links, on an input or a screen.
  cases.push_back({"", kReplay, {"--keys", kKeys, "--log", "STATION.DAT"}, "",
                   "--log STATION.DAT names the station file STATION.DAT" + kRead});
  cases.push_back({"ln -s STATION.DAT a && ln -s a b", kReplay, {"--keys", kKeys, "--log", "b"}, "",
                   "--log b names the station file STATION.DAT" + kRead});
  cases.push_back({"ln keys.txt keys-link", kReplay, {"--keys-file", "keys.txt", "--log", "keys-link"}, "",
                   "--log keys-link names the key file keys.txt" + kRead});
  cases.push_back({"ln -s sh/final.png run.jsonl", kReplay, {"--keys", kKeys, "--screens", "sh", "--log", "run.jsonl"},
                   "", "--log run.jsonl names the same file as a screen of --screens sh"});
  cases.push_back({"mkdir sh && ln -s sh/0005.png hop && ln -s hop run.jsonl", kReplay,
                   {"--keys", kKeys, "--screens", "sh", "--log", "run.jsonl"}, "",
                   "--log run.jsonl names the same file as a screen of --screens sh"});
  cases.push_back({"mkdir made", kReplay, {"--keys", kKeys, "--screens", "made", "--log", "./made/0003.png"}, "",
                   "--log ./made/0003.png names the same file as a screen of --screens made"});
  cases.push_back({"", kReplay, {"--keys", kKeys, "--screens", "new/", "--log", "new/../new/final.txt"}, "",
                   "--log new/../new/final.txt names the same file as a screen of --screens new/"});
  cases.push_back({"ln -s STATION.DAT station-link", kReplay, {"--keys", kKeys, "--screens", "station-link"}, "",
                   "--screens station-link names the station file STATION.DAT" + kRead});
  cases.push_back({"", kReplay, {"--keys", kKeys, "--screens", "STATION.DAT"}, "",
                   "--screens STATION.DAT names the station file STATION.DAT" + kRead});
  cases.push_back({"ln keys.txt keys-link", kReplay, {"--keys-file", "keys.txt", "--screens", "keys-link"}, "",
                   "--screens keys-link names the key file keys.txt" + kRead});
  // A log beside a station file in another case may not take the name either.
  for (const std::string name : {"station.dat", "STATION.DAT"}) {
    cases.push_back({"mv STATION.DAT station.dat", kReplay, {"--keys", kKeys, "--log", name}, "",
                     "--log " + name + (name == "station.dat" ? " names the station file station.dat" + kRead
                                                               : kStationName)});
  }
  // Outputs that a later run in their folder would read as its station file.
  cases.push_back({"mkdir made", kReplay, {"--keys", kKeys, "--log", "made/Station.dat"}, "",
                   "--log made/Station.dat" + kStationName});
  cases.push_back({"ln -s made/station.DAT new.jsonl", kReplay, {"--keys", kKeys, "--log", "new.jsonl"}, "",
                   "--log new.jsonl" + kStationName});
  cases.push_back({"", kReplay, {"--keys", kKeys, "--screens", "made/STATION.dat/"}, "",
                   "--screens made/STATION.dat/" + kStationName});
  // Standard output, as the shell opens it: the log there, or the program's output.
  for (const std::string redirect : {">", ">>"}) {
    cases.push_back({"", kReplay, {"--keys", kKeys, "--log", "-"}, redirect + " STATION.DAT",
                     "standard output names the station file STATION.DAT" + kRead});
    cases.push_back({"", kReplay, {"--keys-file", "keys.txt", "--log", "-"}, redirect + " keys.txt",
                     "standard output names the key file keys.txt" + kRead});
    cases.push_back({"", kReplay, {"--keys", kKeys}, redirect + " STATION.DAT",
                     "standard output names the station file STATION.DAT" + kRead});
    cases.push_back({"", kReplay, {"--keys", kKeys, "--log", "run.jsonl"}, redirect + " run.jsonl",
                     "standard output names the same file as --log run.jsonl"});
    cases.push_back({"mkdir sh", kReplay, {"--keys", kKeys, "--screens", "sh"}, redirect + " sh/0002.png",
                     "the screen sh/0002.png names the same file as standard output"});
  }
  cases.push_back({"mv STATION.DAT station.dat", kReplay, {"--keys", kKeys, "--log", "-"}, ">> station.dat",
                   "standard output names the station file station.dat" + kRead});

  // korvalinde-log: the station file it did not read, the one it read, the log.
  cases.push_back({"ln -s STATION.DAT out.png", kLogTool, {"log.adi", "--png", "out.png"}, "",
                   "--png out.png names the station file STATION.DAT" + kRead});
  cases.push_back({"ln STATION.DAT table.csv", kLogTool, {"log.adi", "--table", "table.csv"}, "",
                   "--table table.csv names the station file STATION.DAT" + kRead});
  cases.push_back({"ln -s STATION.DAT a && ln -s a b", kLogTool, {"log.adi", "--table", "b"}, "",
                   "--table b names the station file STATION.DAT" + kRead});
  cases.push_back({"mv STATION.DAT Station.dat && ln Station.dat s.png", kLogTool, {"plain.adi", "--png", "s.png"},
                   "", "--png s.png names the station file Station.dat" + kRead});
  cases.push_back({"ln -s other.dat o.png", kLogTool, {"plain.adi", "--station", "other.dat", "--png", "o.png"}, "",
                   "--png o.png names the station file other.dat" + kRead});
  cases.push_back({"ln -s log.adi a && ln -s a out.png", kLogTool, {"log.adi", "--png", "out.png"}, "",
                   "--png out.png names the log log.adi" + kRead});
  cases.push_back({"ln log.adi same.png", kLogTool, {"log.adi", "--png", "same.png"}, "",
                   "--png same.png names the log log.adi" + kRead});
  cases.push_back({"", kLogTool, {"log.adi", "--table", "./log.adi"}, "", "--table ./log.adi names the log log.adi" + kRead});
  cases.push_back({"", kLogTool, {"log.adi", "--table", "STATION.DAT"}, "",
                   "--table STATION.DAT names the station file STATION.DAT" + kRead});
  cases.push_back({"", kLogTool, {"log.adi", "--png", "sub/Station.Dat"}, "", "--png sub/Station.Dat" + kStationName});
  cases.push_back({"", kLogTool, {"plain.adi", "--station", "STATION.DAT", "--png", "sub/Station.Dat"}, "",
                   "--png sub/Station.Dat" + kStationName});
  cases.push_back({"ln -s sub/station.dat p.png", kLogTool, {"log.adi", "--png", "p.png"}, "", "--png p.png" + kStationName});
  // One output on another.
  cases.push_back({"", kLogTool, {"log.adi", "--png", "out", "--table", "out"}, "",
                   "--table out names the same file as --png out"});
  cases.push_back({"ln -s x.png y.csv", kLogTool, {"log.adi", "--png", "x.png", "--table", "y.csv"}, "",
                   "--table y.csv names the same file as --png x.png"});
  for (const std::string redirect : {">", ">>"}) {
    cases.push_back({"", kLogTool, {"log.adi"}, redirect + " STATION.DAT",
                     "standard output names the station file STATION.DAT" + kRead});
    cases.push_back({"", kLogTool, {"log.adi", "--png", "out.png"}, redirect + " out.png",
                     "standard output names the same file as --png out.png"});
  }
  // korvalinde-station: its own STATION.DAT, but never standard output's file.
  cases.push_back({"", kStationTool, {"JO40AA", "--force"}, ">> STATION.DAT",
                   "standard output names the same file as STATION.DAT"});
  cases.push_back({"", kStationTool, {"--check", "STATION.DAT"}, ">> STATION.DAT",
                   "standard output names the station file STATION.DAT" + kRead});
  cases.push_back({"", kStationTool, {"--check", "other.dat"}, ">> other.dat",
                   "standard output names the station file other.dat" + kRead});
  // (">" would empty the log before the tool reads it.)
  cases.push_back({"", kLogTool, {"log.adi"}, ">> log.adi", "standard output names the log log.adi" + kRead});
  return cases;
}

TEST(OutputsTest, NoOutputLandsOnAnInputOrAnotherOutput) {
  for (const Case& c : Cases()) {
    const ScratchDirectory dir("outputs");
    dir.Write("STATION.DAT", kSampleStation);
    dir.Write("other.dat", kSampleStation);
    dir.Write("keys.txt", kKeys);
    dir.Write("log.adi", kLog);
    dir.Write("plain.adi", kLogWithoutStation);
    ASSERT_EQ(RunChild({"sh", "-c", c.setup}, {.dir = dir.path()}), 0) << c.setup;
    std::map<std::string, std::string> before = Snapshot(dir.path());

    std::vector<std::string> command = {"sh", "-c", "exec \"$@\" " + c.stdoutTo, "sh", c.tool};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const int status = RunChild(command, {.dir = dir.path(), .stderrFile = "stderr.txt"});
    const std::string stderrText = dir.Read("stderr.txt");
    fs::remove(dir / "stderr.txt");
    const std::string tool = fs::path(c.tool).filename().string();
    SCOPED_TRACE(c.setup + " | " + tool + " ... " + c.stdoutTo);
    EXPECT_EQ(status, kToolUsageError);
    EXPECT_EQ(stderrText, tool + ": " + c.message + "\n");
    // Nothing written, nothing made, but by the shell: it makes the file of a
    // redirection, and ">" empties it before the tool starts.
    if (!c.stdoutTo.empty()) {
      const std::string file = c.stdoutTo.substr(c.stdoutTo.find(' ') + 1);
      if (c.stdoutTo.starts_with("> ")) before[file] = "";
      before.try_emplace(file, "");
    }
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

// What the rule leaves free: any other name in the screens folder, a file with the
// station file's bytes, a key file where no screen goes.
TEST(OutputsTest, ANameThatLandsOnNoInputIsFree) {
  const ScratchDirectory dir("outputs-free");
  dir.Write("STATION.DAT", kSampleStation);
  dir.Write("other", kSampleStation);
  fs::create_directories(dir / "shots");
  dir.Write("shots/0002.png", kKeys);
  const std::vector<std::string> runs[] = {
      {kReplay, "--keys", kKeys, "--screens", "made", "--log", "made/log.jsonl"},
      {kReplay, "--keys", kKeys, "--log", "other"},
      {kReplay, "--keys-file", "shots/0002.png", "--screens", "other-shots"},
      {kLogTool, (fs::path(KORVALINDE_SOURCE_DIR) / "examples/sample-log.adi").string(), "--table", "made/t.csv"},
  };
  for (const std::vector<std::string>& run : runs) {
    EXPECT_EQ(RunChild(run, {.dir = dir.path(), .stderrFile = "stderr.txt"}), 0) << run[1] << dir.Read("stderr.txt");
  }
  EXPECT_EQ(dir.Read("STATION.DAT"), kSampleStation);
  EXPECT_EQ(dir.Read("shots/0002.png"), kKeys);
  EXPECT_NE(dir.Read("other"), kSampleStation) << "the log went there";
}

// A run of a tool in `dir` with nothing on its standard streams, and SIGINT,
// SIGTERM and SIGHUP at their defaults whatever this process does with them.
pid_t StartQuietly(const std::vector<std::string>& args, const fs::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  for (const int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<std::string> strings = args;
  std::vector<char*> argv;
  for (std::string& arg : strings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

// The README's road: every screen of a contact, a log and the final screen.
const std::string kRoad = " jo40aa<Enter>JIO91VL<Enter>NN";
const fs::path kSampleLog = fs::path(KORVALINDE_SOURCE_DIR) / "examples/sample-log.adi";

struct Tool {
  std::vector<std::string> command;
  std::vector<std::string> inputs;  // written into the folder before each run
};
const Tool kTools[] = {
    {{kReplay, "--keys", kRoad, "--screens", "shots", "--log", "run.jsonl"}, {"STATION.DAT"}},
    {{kLogTool, "log.adi", "--png", "map.png", "--table", "table.json", "--format", "json"}, {"STATION.DAT", "log.adi"}},
    // SIGINT and SIGTERM end the live mode as its quiet spell does, but during its
    // end they end it at once.
    {{kLogTool, "--follow", "log.adi", "--png", "map.png", "--until-idle", "0.2", "--table", "table.csv", "--format",
      "csv"},
     {"STATION.DAT", "log.adi"}},
};

void WriteInputs(const ScratchDirectory& dir) {
  dir.Write("STATION.DAT", kSampleStation);
  dir.Write("log.adi", ReadWholeFile(kSampleLog));
  fs::create_directories(dir / "shots");
}

// Each output of an uninterrupted run, by name.
std::map<std::string, std::string> NewOutputs(const Tool& tool, const std::map<std::string, std::string>& inputs) {
  const ScratchDirectory dir("outputs-whole");
  WriteInputs(dir);
  const pid_t pid = StartQuietly(tool.command, dir.path());
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::map<std::string, std::string> outputs = Snapshot(dir.path());
  for (const auto& [name, bytes] : inputs) outputs.erase(name);
  return outputs;
}

// Starts `tool` in `dir` and stops it by `signal` as soon as it has made its
// `nth` temporary file (seen through inotify, so a moment later: while that file is
// written, renamed, or the next one begun); a run that makes fewer ends by itself.
// Returns its wait status.
int StopAtTemporary(const Tool& tool, const fs::path& dir, int nth, int signal) {
  const int watch = inotify_init1(IN_CLOEXEC);
  for (const fs::path& folder : {dir, dir / "shots"}) inotify_add_watch(watch, folder.c_str(), IN_CREATE);
  const pid_t pid = StartQuietly(tool.command, dir);
  int status = 0;
  alignas(inotify_event) char events[4096];
  for (int made = 0; made < nth;) {
    pollfd ready{.fd = watch, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, 5) == 0) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        close(watch);
        return status;
      }
      continue;
    }
    const ssize_t n = read(watch, events, sizeof events);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && event->name[0] == '.') ++made;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  kill(pid, signal);
  waitpid(pid, &status, 0);
  close(watch);
  return status;
}

// Stopped at any moment, a run leaves each output as it was or as an uninterrupted
// run writes it, and no temporary file: whatever the moment, the outcome is one of
// those, so the test passes or fails the same way however the kills fall.
TEST(OutputsTest, ARunStoppedAtAnyMomentLeavesEachOutputOldOrNewWhole) {
  const ScratchDirectory reference("outputs-whole");
  WriteInputs(reference);
  const std::map<std::string, std::string> inputs = Snapshot(reference.path());
  std::vector<std::map<std::string, std::string>> newOutputs;
  for (const Tool& tool : kTools) {
    newOutputs.push_back(NewOutputs(tool, inputs));
    ASSERT_GE(newOutputs.back().size(), 2u);
  }

  constexpr int kRuns = 200;
  constexpr int kAtOnce = 8;
  struct Run {
    std::size_t tool;
    int nth;
    int signal;
    int status = -1;
    std::map<std::string, std::string> left;
  };
  std::mt19937 random(16);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  std::vector<Run> runs;
  for (int i = 0; i < kRuns; ++i) {
    const std::size_t tool = static_cast<std::size_t>(i) % std::size(kTools);
    const int outputs = static_cast<int>(newOutputs[tool].size());
    runs.push_back({tool, 1 + static_cast<int>(random() % static_cast<unsigned>(outputs)), signals[random() % 3], -1, {}});
  }
  std::vector<std::thread> workers;
  for (int worker = 0; worker < kAtOnce; ++worker) {
    workers.emplace_back([&, worker] {
      for (std::size_t i = static_cast<std::size_t>(worker); i < runs.size(); i += kAtOnce) {
        Run& run = runs[i];
        const ScratchDirectory dir("outputs-whole");
        WriteInputs(dir);
        for (const auto& [name, bytes] : newOutputs[run.tool]) dir.Write(name, "old " + name);
        run.status = StopAtTemporary(kTools[run.tool], dir.path(), run.nth, run.signal);
        run.left = Snapshot(dir.path());
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  int stopped = 0;
  for (Run& run : runs) {
    SCOPED_TRACE(kTools[run.tool].command.front() + " stopped by " + strsignal(run.signal) + " at temporary " +
                 std::to_string(run.nth));
    // Ended by the signal itself, the temporaries gone first, or done before it came.
    const int status = run.status;
    EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == run.signal : WEXITSTATUS(status) == 0) << status;
    stopped += WIFSIGNALED(status) ? 1 : 0;
    for (const auto& [name, bytes] : inputs) {
      EXPECT_EQ(run.left[name], bytes) << name;
      run.left.erase(name);
    }
    for (const auto& [name, bytes] : run.left) {
      const auto made = newOutputs[run.tool].find(name);
      if (made == newOutputs[run.tool].end()) {
        ADD_FAILURE() << "left behind: " << name;
      } else {
        EXPECT_TRUE(bytes == made->second || bytes == "old " + name) << name << " is neither old nor new";
      }
    }
  }
  RecordProperty("stopped", stopped);
}

// Ten runs at once into the same files, each with a log of its own: the files are
// then one run's whole, the picture and the table, and nothing else is left.
TEST(OutputsTest, TenRunsIntoOneOutputLeaveOneRunsOutputWhole) {
  constexpr int kRunners = 10;
  std::vector<std::string> tables;
  std::vector<std::string> pictures;
  const ScratchDirectory dir("outputs-many");
  dir.Write("STATION.DAT", kSampleStation);
  auto command = [](int runner, const std::string& table, const std::string& picture) {
    return std::vector<std::string>{kLogTool, "log" + std::to_string(runner) + ".adi", "--table", table,
                                    "--format", "csv", "--png", picture};
  };
  for (int runner = 0; runner < kRunners; ++runner) {
    // Logs of one length, so that the runs write at the same time, each with a
    // table and a map of its own, the table long enough to take many writes.
    std::string log;
    for (int contact = 0; contact < 4000; ++contact) {
      log += "<CALL:4>G4X" + std::to_string(runner) + "<GRIDSQUARE:4>IO9" + std::to_string(runner) + "<EOR>\n";
    }
    dir.Write("log" + std::to_string(runner) + ".adi", log);
    const std::string alone = "alone" + std::to_string(runner);
    ASSERT_EQ(RunChild(command(runner, alone + ".csv", alone + ".png"), {.dir = dir.path()}), 0);
    tables.push_back(dir.Read(alone + ".csv"));
    pictures.push_back(dir.Read(alone + ".png"));
    fs::remove(dir / (alone + ".csv"));
    fs::remove(dir / (alone + ".png"));
  }
  const std::map<std::string, std::string> inputs = Snapshot(dir.path());
  for (int round = 0; round < 5; ++round) {
    std::vector<pid_t> runs;
    for (int runner = 0; runner < kRunners; ++runner) {
      runs.push_back(StartQuietly(command(runner, "same.csv", "same.png"), dir.path()));
    }
    for (const pid_t pid : runs) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::map<std::string, std::string> left = Snapshot(dir.path());
    EXPECT_NE(std::find(tables.begin(), tables.end(), left["same.csv"]), tables.end()) << "round " << round;
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), left["same.png"]), pictures.end()) << "round " << round;
    left.erase("same.csv");
    left.erase("same.png");
    EXPECT_EQ(left, inputs) << "round " << round;
  }
}

TEST(OutputsTest, AReplacedOutputKeepsItsMode) {
  const ScratchDirectory dir("outputs-mode");
  WriteInputs(dir);
  for (const std::string name : {"private.png", "shots/0001.png", "shots/final.txt", "run.jsonl"}) {
    dir.Write(name, "old");
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write);
  }
  dir.Write("shared.csv", "old");
  fs::permissions(dir / "shared.csv", fs::perms(0664));
  ASSERT_EQ(RunChild({kLogTool, "log.adi", "--png", "private.png", "--table", "shared.csv"}, {.dir = dir.path()}), 0);
  ASSERT_EQ(RunChild(kTools[0].command, {.dir = dir.path()}), 0);
  for (const std::string name : {"private.png", "shots/0001.png", "shots/final.txt", "run.jsonl"}) {
    EXPECT_NE(dir.Read(name), "old") << name;
    EXPECT_EQ(fs::status(dir / name).permissions(), fs::perms(0600)) << name;
  }
  EXPECT_EQ(fs::status(dir / "shared.csv").permissions(), fs::perms(0664));
}

// Started in a folder that was removed (a shell left in it), an output named
// relative to it has no place: one line and status 74, never an abort. The station
// check names no folder in the command it gives.
TEST(OutputsTest, AnOutputInARemovedCurrentDirectoryIsRefusedInOneLine) {
  const ScratchDirectory dir("outputs-removed");
  dir.Write("STATION.DAT", kSampleStation);
  dir.Write("log.adi", kLog);
  const struct {
    std::vector<std::string> command;
    int status;
    std::string message;  // the start of the one line on standard error
  } cases[] = {
      {{kStationTool, "JO52AH"}, 74, "korvalinde-station: cannot write STATION.DAT: No such file or directory"},
      {{kReplay, "--keys", kKeys, "--screens", "shots"}, 74, "korvalinde-replay: cannot write screens into shots"},
      {{kReplay, "--keys", kKeys, "--log", "run.jsonl"}, 74, "korvalinde-replay: cannot write run.jsonl"},
      {{kLogTool, (dir / "log.adi").string(), "--png", "map.png"}, 74, "korvalinde-log: cannot write map.png"},
      {{kLogTool, (dir / "log.adi").string(), "--table", "table.csv"}, 74, "korvalinde-log: cannot write table.csv"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> command = {"sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$@\"", "sh"};
    command.insert(command.end(), c.command.begin(), c.command.end());
    EXPECT_EQ(RunChild(command, {.dir = dir.path(), .stderrFile = "stderr.txt"}), c.status) << c.command[0];
    const std::string said = dir.Read("stderr.txt");
    EXPECT_EQ(said.rfind(c.message, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  const std::vector<std::string> check = {"sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" --check",
                                          kStationTool};
  EXPECT_EQ(RunChild(check, {.dir = dir.path(), .stdoutFile = "stdout.txt"}), 2);
  EXPECT_NE(dir.Read("stdout.txt").find("The program reads STATION.DAT from the current directory\n"
                                        "A command that writes one there:\n"
                                        "  korvalinde-station YOUR-LOCATOR --call YOUR-CALL --place YOUR-PLACE\n"),
            std::string::npos)
      << dir.Read("stdout.txt");
}

// A title change and a screen clear, as a log or a key file may carry them: on
// standard error they show as the table shows them, each control character a '?'.
TEST(OutputsTest, ControlCharactersFromALogOrAKeyFileReachStandardErrorAsQuestionMarks) {
  const ScratchDirectory dir("outputs-escapes");
  dir.Write("STATION.DAT", kSampleStation);
  const std::string escapes = "\x1b]0;pwn\x07\x1b[2J";
  dir.Write("log.edi", "[REG1TEST;1]\n" + escapes + "xxxx\n");
  dir.Write("keys.txt", "<" + escapes + ">");
  const struct {
    std::vector<std::string> command;
    std::string message;
  } cases[] = {
      {{kLogTool, "log.edi"}, "korvalinde-log: log.edi: line 2: \"?]0;pwn??[2Jxxxx\" is no NAME=value header line\n"},
      {{kReplay, "--keys-file", "keys.txt"}, "korvalinde-replay: unknown key name <?]0;pwn??[2J> in key script\n"},
  };
  for (const auto& c : cases) {
    RunChild(c.command, {.dir = dir.path(), .stderrFile = "stderr.txt"});
    EXPECT_EQ(dir.Read("stderr.txt"), c.message);
  }
}

// A reader that set its pipe non-blocking and reads slowly gets the whole table:
// the tool waits for room rather than ending at the pipe's size.
TEST(OutputsTest, ATableIntoASlowNonBlockingPipeIsWhole) {
  const ScratchDirectory dir("outputs-pipe");
  dir.Write("STATION.DAT", kSampleStation);
  std::string log;
  for (int record = 0; record < 50000; ++record) log += "<CALL:4>G4XX<GRIDSQUARE:6>IO94WM<EOR>\n";
  dir.Write("log.adi", log);
  ASSERT_EQ(RunChild({kLogTool, "log.adi", "--table", "table.txt"}, {.dir = dir.path()}), 0);
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(pipeFds[1], F_SETFL, O_NONBLOCK), 0);
  std::string piped;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) piped.append(buffer, static_cast<std::size_t>(n));
  });
  const int status = RunChild({kLogTool, "log.adi"}, {.dir = dir.path(), .stderrFile = "stderr.txt", .stdoutPipe = pipeFds[1]});
  close(pipeFds[1]);
  reader.join();
  close(pipeFds[0]);
  EXPECT_EQ(status, 0) << dir.Read("stderr.txt");
  EXPECT_EQ(piped, dir.Read("table.txt"));
}

}  // namespace
}  // namespace korvalinde::testing
