// What every tool answers on its command line: --help and --version on standard
// output with status 0, and an unknown argument as a usage error on one line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

// Starts each command-line tool with one option at a time and checks its exit status and which of
// the two output streams it used. This list of names is the parameter of the suite, so a tool
// added here goes through all the option cases. The windowed program joins the list, and gets a
// test of its own for a stray argument, only in builds that define KORVALINDE_TEST_WINDOW.
std::vector<std::string> Tools() {
  std::vector<std::string> tools = {"korvalinde-replay", "korvalinde-log", "korvalinde-station"};
#ifdef KORVALINDE_TEST_WINDOW
  tools.insert(tools.begin(), "korvalinde");
#endif
  return tools;
}

struct OptionCase {
  std::vector<std::string> args;
  int status;
};

class ToolOptions : public ::testing::TestWithParam<std::string> {};

TEST_P(ToolOptions, AnswerHelpVersionAndUnknownArguments) {
  const std::string& tool = GetParam();
  // Nothing here may reach a display or the folder's STATION.DAT.
  const std::vector<std::string> env = EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});
  // Help and version succeed with 0; an unknown option, long or short, gives 64.
  const OptionCase cases[] = {
      {{"--help"}, 0}, {{"-h"}, 0}, {{"--version"}, 0}, {{"--no-such-option"}, 64}, {{"-z"}, 64}};
  for (const OptionCase& c : cases) {
    // Names the tool and the option in any failure below, since all cases share one test.
    SCOPED_TRACE(tool + " " + c.args.front());
    ScratchDirectory dir("tool-options");
    std::vector<std::string> argv = {KORVALINDE_BINARY_DIR "/app/" + tool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const int status =
        RunChild(argv, {.dir = dir.path(), .env = env, .stdoutFile = "out.txt", .stderrFile = "err.txt"});
    const std::string out = dir.Read("out.txt");
    const std::string err = dir.Read("err.txt");
    EXPECT_EQ(status, c.status) << out << err;
    if (c.status == 0) {
      EXPECT_EQ(err, "");
      if (c.args.front() == "--version") {
        // The whole output has to match, while the help text need only mention the two options.
        EXPECT_EQ(out, tool + " " KORVALINDE_VERSION "\n");
      } else {
        EXPECT_NE(out.find("--version"), std::string::npos) << out;
        EXPECT_NE(out.find("--help"), std::string::npos) << out;
      }
    } else {
      EXPECT_EQ(out, "");
      // Position 0 makes this a prefix test: the line must open with the tool's own name.
      EXPECT_EQ(err.rfind(tool + ": ", 0), 0u) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolOptions, ::testing::ValuesIn(Tools()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           // GoogleTest does not accept a hyphen in a parameter name, so
                           // korvalinde-log becomes korvalinde_log.
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

#ifdef KORVALINDE_TEST_WINDOW
// The old program ignored its arguments; a stray one now opens no window.
TEST(WindowProgram, TakesAStrayArgumentAsAUsageError) {
  ScratchDirectory dir("tool-options");
  const int status = RunChild({KORVALINDE_BINARY_DIR "/app/korvalinde", "STATION.DAT"},
                              {.dir = dir.path(), .stdoutFile = "out.txt", .stderrFile = "err.txt"});
  EXPECT_EQ(status, 64);
  EXPECT_EQ(dir.Read("err.txt"), "korvalinde: The following argument was not expected: STATION.DAT (see --help)\n");
}
#endif

}  // namespace
}  // namespace korvalinde::testing
