#pragma once
// The tools' one way with their command line: --help and --version answer on
// standard output with status 0, and anything wrong is one line on standard error,
// named after the tool, with the usage error's status.

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>

#include "cli/tool_status.h"

namespace korvalinde {

// Parses the command line into `app`, whose name is the tool's. The status to end
// with, or nothing when the tool is to go on.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version are parse "errors" too, with status 0.
    if (error.get_exit_code() == 0) return app.exit(error);
    std::cerr << app.get_name() << ": " << error.what() << " (see --help)\n";
    return kToolUsageError;
  }
  return std::nullopt;
}

}  // namespace korvalinde
