// korvalinde-replay: the program on the emulated PC without window or sound, keys
// from a script, screens as PNG files and an event log, for tests and pictures.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "control/program_driver.h"
#include "platform/adapter_names.h"
#include "platform/headless/event_log.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/key_file.h"
#include "platform/headless/key_script.h"
#include "platform/headless/tool_status.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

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
};

void Fail(const std::string& message) { std::cerr << "korvalinde-replay: " << message << '\n'; }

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

bool PrepareScreensDir(const std::string& dir) {
  if (dir.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir)) {
    Fail("cannot create screens folder " + dir + (error ? ": " + error.message() : ""));
    return false;
  }
  return true;
}

int Replay(const ReplayOptions& options) {
  const std::optional<std::string> script = LoadKeyScript(options);
  if (!script) return kToolUsageError;
  if (!PrepareScreensDir(options.screensDir)) return kToolOutputError;

  std::ofstream log_file;
  std::unique_ptr<EventLog> log;
  if (options.logFile == "-") {
    log = std::make_unique<EventLog>(std::cout);
  } else if (!options.logFile.empty()) {
    log_file.open(options.logFile, std::ios::binary | std::ios::trunc);
    if (!log_file) {
      Fail("cannot open log file " + options.logFile);
      return kToolOutputError;
    }
    log = std::make_unique<EventLog>(log_file);
  }

  HeadlessHost host({.script = *script, .screensDir = options.screensDir, .log = log.get()});
  const MachineConfig config{
      .adapter = AdapterByName(options.adapter).value(), .videoMode = options.videoMode, .textRows = options.rows};
  Machine machine(host, config, log.get());

  int status = 0;
  try {
    status = RunProgram(machine);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }

  std::string error;
  if (!host.WriteFinalScreens(machine.video(), error)) {
    Fail(error);
    if (status == 0) status = HeadlessHost::kScreenWriteFailedStatus;
  }
  if (log) log->Exit(status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  ReplayOptions options;
  CLI::App app{"KORVALINDE on the emulated PC without a window: keys from a script, "
               "screens as PNG files, events as JSON Lines."};
  std::vector<std::string> adapter_names;
  for (const AdapterName& entry : AdapterNames()) adapter_names.emplace_back(entry.name);

  app.add_option("--adapter", options.adapter, "graphics adapter of the emulated PC")
      ->check(CLI::IsMember(adapter_names));
  app.add_option("--video-mode", options.videoMode, "video mode at start-up")->check(CLI::Range(0, 255));
  app.add_option("--rows", options.rows, "text rows at start-up")->check(CLI::IsMember({25, 43, 50}));
  CLI::Option* keys = app.add_option("--keys", options.keys, "key script");
  CLI::Option* keys_file =
      app.add_option("--keys-file", options.keysFile, "file holding the key script");
  keys->excludes(keys_file);
  app.add_option("--screens", options.screensDir, "folder for the screen of every key read");
  app.add_option("--log", options.logFile, "event log as JSON Lines, - for standard output");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help is a parse "error" too, with status 0.
    if (error.get_exit_code() == 0) return app.exit(error);
    Fail(std::string(error.what()) + " (see --help)");
    return kToolUsageError;
  }
  return Replay(options);
}
