// korvalinde-replay: the program on the emulated PC without window or sound, keys
// from a script, screens as PNG files and an event log, for tests and pictures.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "control/program_driver.h"
#include "platform/graphics.h"
#include "platform/headless/event_log.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace {

using namespace korvalinde;

// The replay's own failures (options, script, files) end it before the run.
constexpr int kUsageStatus = 2;

const std::map<std::string, int> kAdapters = {
    {"cga", CGA},     {"mcga", MCGA},         {"ega", EGA},          {"ega64", EGA64},
    {"egamono", EGAMono}, {"herc", HercMono}, {"att400", ATT400},    {"vga", VGA},
    {"pc3270", PC3270},   {"ibm8514", IBM8514}, {"none", 0},
};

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

std::optional<std::string> ReadScriptFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<KeyScript> LoadKeyScript(const ReplayOptions& options) {
  std::string text = options.keys;
  if (!options.keysFile.empty()) {
    const std::optional<std::string> file_text = ReadScriptFile(options.keysFile);
    if (!file_text) {
      Fail("cannot read key file " + options.keysFile);
      return std::nullopt;
    }
    text = *file_text;
  }
  KeyScript script = ParseKeyScript(text);
  if (!script.ok()) {
    Fail(script.error);
    return std::nullopt;
  }
  return script;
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
  const std::optional<KeyScript> script = LoadKeyScript(options);
  if (!script || !PrepareScreensDir(options.screensDir)) return kUsageStatus;

  std::ofstream log_file;
  std::unique_ptr<EventLog> log;
  if (options.logFile == "-") {
    log = std::make_unique<EventLog>(std::cout);
  } else if (!options.logFile.empty()) {
    log_file.open(options.logFile, std::ios::binary | std::ios::trunc);
    if (!log_file) {
      Fail("cannot open log file " + options.logFile);
      return kUsageStatus;
    }
    log = std::make_unique<EventLog>(log_file);
  }

  HeadlessHost host({.script = script->items, .screensDir = options.screensDir, .log = log.get()});
  const MachineConfig config{
      .adapter = kAdapters.at(options.adapter), .videoMode = options.videoMode, .textRows = options.rows};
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
  for (const auto& [name, code] : kAdapters) adapter_names.push_back(name);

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
    return app.exit(error) == 0 ? 0 : kUsageStatus;
  }
  return Replay(options);
}
