// korvalinde-replay: the program on the emulated PC without window or sound, keys
// from a script, screens as PNG files and an event log, for tests and pictures.

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "control/program_driver.h"
#include "pc/adapter_names.h"
#include "pc/cp437.h"
#include "cli/event_log.h"
#include "hosts/headless/headless_host.h"
#include "cli/key_file.h"
#include "cli/key_script.h"
#include "cli/output_file.h"
#include "cli/output_rule.h"
#include "cli/tool_status.h"
#include "pc/machine.h"
#include "cli/rotator.h"

namespace {

using namespace korvalinde;


struct ReplayOptions {
  std::string adapter = "vga";
  int videoMode = 3;
  int rows = 25;
  std::string keys;
  std::string keysFile;
  std::string screensDir;
  std::string logFile;
  std::string rotator;
  double rotatorTimeoutS = std::chrono::duration<double>(kRotatorTimeout).count();
  bool scriptGiven = false;  // --keys or --keys-file, empty or not
};

// What a key file holds never drives the terminal.
void Fail(const std::string& message) { std::cerr << "korvalinde-replay: " << Printable(message) << '\n'; }

// The script's text, checked whole before the run; the host reads it in place.
std::optional<std::string> LoadKeyScript(const ReplayOptions& options) {
  std::string text = options.keys;
  std::string error;
  if (!options.keysFile.empty() && !ReadKeyFile(options.keysFile, text, error)) {
    Fail(error);
    return std::nullopt;
  }
  error = KeyScriptError(text);
  if (!error.empty()) {
    Fail(error);
    return std::nullopt;
  }
  return text;
}

std::size_t ItemCount(std::string_view script) {
  std::size_t count = 0;
  for (KeyScriptReader reader(script); !reader.AtEnd(); reader.Take()) ++count;
  return count;
}

// A script that ran out, or one whose last keys the program never read, is most
// often a slip in the script; the run's status alone would not say which key read
// it was, or that keys were left over after a run that ended well.
void TellHowTheScriptEnded(int status, const HeadlessHost& host, bool scriptGiven) {
  if (status == kToolKeysExhausted && host.keysRanOut()) {
    Fail("the key script ran out at key read " + std::to_string(host.keyReads()) +
         ", where the program waited for a key" + (scriptGiven ? "" : " (no --keys or --keys-file was given)"));
    return;
  }
  if (status != 0) return;
  const std::string_view left = host.scriptLeft();
  if (const std::size_t count = ItemCount(left); count > 0) {
    constexpr std::size_t kShown = 40;
    const std::string shown = left.size() > kShown ? std::string(left.substr(0, kShown)) + "..." : std::string(left);
    Fail("the program ended with " + std::to_string(count) + (count == 1 ? " key" : " keys") +
         " of the script not read: " + shown);
  }
}

bool PrepareScreensDir(const std::string& dir) {
  if (dir.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (!error && !std::filesystem::is_directory(dir)) error = std::make_error_code(std::errc::not_a_directory);
  if (!error && ::access(dir.c_str(), W_OK | X_OK) != 0) error = std::error_code(errno, std::generic_category());
  if (error) {
    Fail("cannot write screens into " + dir + ": " + error.message());
    return false;
  }
  return true;
}

// The outputs never land on what the run reads or on one another.
bool ClaimOutputs(const ReplayOptions& options, OutputRule& rule) {
  rule.ReadsStationFilesIn("");
  if (!options.keysFile.empty()) rule.Reads("the key file", options.keysFile);
  std::string error;
  const bool claimed =
      (options.screensDir.empty() || rule.ClaimScreens("--screens " + options.screensDir, options.screensDir, error)) &&
      (options.logFile.empty() || options.logFile == "-" ||
       rule.Claim("--log " + options.logFile, options.logFile, error)) &&
      rule.ClaimStandardOutput(error);
  if (!claimed) Fail(error);
  return claimed;
}

int Replay(const ReplayOptions& options) {
  const std::optional<std::string> script = LoadKeyScript(options);
  if (!script) return kToolUsageError;
  std::optional<RotatorAddress> rotator;
  if (!options.rotator.empty()) {
    std::string error;
    rotator = ParseRotatorAddress(options.rotator, error);
    if (!rotator) {
      Fail("--rotator " + options.rotator + ": " + error);
      return kToolUsageError;
    }
  }
  OutputRule rule;
  if (!ClaimOutputs(options, rule)) return kToolUsageError;
  if (!PrepareScreensDir(options.screensDir)) return kToolOutputError;

  WholeFile logFile;
  std::unique_ptr<EventLog> log;
  if (options.logFile == "-") {
    log = std::make_unique<EventLog>(FdWriter(STDOUT_FILENO, "standard output"));
  } else if (!options.logFile.empty()) {
    std::string error;
    if (!logFile.Open(options.logFile, error)) {
      Fail(error);
      return kToolOutputError;
    }
    log = std::make_unique<EventLog>(FdWriter(logFile.fd(), options.logFile));
  }

  // A log on standard output has the program's output in it as events, so that
  // every line there stays one JSON object.
  HeadlessHost host({.script = *script,
                     .screensDir = options.screensDir,
                     .log = log.get(),
                     .outputs = &rule,
                     .standardOutput = options.logFile == "-" ? nullptr : stdout});
  const MachineConfig config{
      .adapter = AdapterByName(options.adapter).value(), .videoMode = options.videoMode, .textRows = options.rows};
  Machine machine(host, config, log.get());

  // Each path the program shows turns the antenna; the answer goes to standard
  // error. The replay waits for it, unlike the window: no one waits for its screen,
  // and so each path gets its own answer, in the order of the paths, whatever the
  // rotator's speed; the screens and the event log do not depend on the rotator.
  PathObserver turnRotator;
  if (rotator) {
    turnRotator = [&](const TargetStation&, const PathResult& path) {
      std::cerr << "korvalinde-replay: "
                << TurnRotator(*rotator, path.bearingDeg, RotatorTimeout(options.rotatorTimeoutS)).note << '\n';
    };
  }
  int status = RunProgram(machine, turnRotator);
  TellHowTheScriptEnded(status, host, options.scriptGiven);

  // After a failed output the run is over: nothing more is written.
  std::string error;
  if (status != kToolOutputError && status != kToolUsageError) {
    if (const int failed = host.WriteFinalScreens(machine.video(), error); failed != 0) {
      Fail(error);
      status = failed;
    }
  }
  if (log) {
    log->Exit(status);
    if (!log->Flush() || !logFile.Commit(error)) {
      Fail(log->error().empty() ? error : log->error());
      logFile.Discard();
      status = kToolOutputError;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe or a file size limit is then a failed write, reported, rather
  // than the end of the process with nothing said.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  ReplayOptions options;
  CLI::App app{"KORVALINDE on the emulated PC without a window: keys from a script, "
               "screens as PNG files, events as JSON Lines.",
               "korvalinde-replay"};
  app.set_version_flag("--version", "korvalinde-replay " KORVALINDE_VERSION);
  std::vector<std::string> adapterNames;
  for (const AdapterName& entry : AdapterNames()) adapterNames.emplace_back(entry.name);

  app.add_option("--adapter", options.adapter, "graphics adapter of the emulated PC")
      ->check(CLI::IsMember(adapterNames));
  app.add_option("--video-mode", options.videoMode, "video mode at start-up")->check(CLI::Range(0, 255));
  app.add_option("--rows", options.rows, "text rows at start-up")->check(CLI::IsMember({25, 43, 50}));
  CLI::Option* keys = app.add_option("--keys", options.keys, "key script");
  CLI::Option* keysFile =
      app.add_option("--keys-file", options.keysFile, "file holding the key script");
  keys->excludes(keysFile);
  CLI::Option* screens = app.add_option("--screens", options.screensDir, "folder for the screen of every key read");
  CLI::Option* logOption = app.add_option("--log", options.logFile, "event log as JSON Lines, - for standard output");
  CLI::Option* rotator =
      app.add_option("--rotator", options.rotator, "turn rotctld at [HOST:]PORT to the bearing of each path shown");
  app.add_option("--rotator-timeout", options.rotatorTimeoutS, "how long rotctld may take to answer, in seconds (2)")
      ->check(CLI::Range(kShortestRotatorTimeoutS, kLongestRotatorTimeoutS));

  if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
  options.scriptGiven = keys->count() > 0 || keysFile->count() > 0;
  for (const CLI::Option* option : {keysFile, screens, logOption}) {
    if (option->count() > 0 && option->as<std::string>().empty()) {
      Fail(option->get_name() + " needs a file name, not an empty value");
      return kToolUsageError;
    }
  }
  // An empty address would pass for no rotator.
  if (rotator->count() > 0 && options.rotator.empty()) {
    Fail("--rotator needs [HOST:]PORT, not an empty value");
    return kToolUsageError;
  }
  return Replay(options);
}
