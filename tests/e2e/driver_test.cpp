// Whole runs of the program through the headless replay: the J/N questions, the
// panel blanking, the shutdown and the ways the program ends early.

#include <gtest/gtest.h>

#include <string>

#include "e2e/replay_run.h"

namespace korvalinde::testing {
namespace {

// Keys that take one contact from the locator field to the question.
const std::string kOneContact = "jo40aa<Enter>";

struct AdapterCase {
  std::string adapter;
  int maxX, maxY;
  int questionX, questionY;
  int blankX, blankY;
};

void PrintTo(const AdapterCase& c, std::ostream* out) { *out << c.adapter; }

class EveryAdapter : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(EveryAdapter, AnswersNoTwiceThenShutsDownToTextMode) {
  const AdapterCase& c = GetParam();
  const ReplayRun run = RunReplay({.adapter = c.adapter, .keys = kOneContact + "NN"});
  ASSERT_EQ(run.status, 0) << run.stdoutText << run.stderrText;

  const auto more = run.Text("AVEZ VOUS D AUTRES LOC. ?");
  ASSERT_TRUE(more.has_value());
  EXPECT_EQ((*more)["x"], c.questionX);
  EXPECT_EQ((*more)["y"], c.questionY);

  const auto redraw = run.Text("REDESSINNER 1CARTE ?");
  ASSERT_TRUE(redraw.has_value());
  EXPECT_EQ((*redraw)["x"], c.questionX);
  EXPECT_EQ((*redraw)["y"], c.questionY);

  // The last blanking before the redraw question covers the panel down to the corner.
  nlohmann::json blank;
  for (const auto& event : run.events) {
    if (event["ev"] == "clear") blank = event;
    if (event["ev"] == "text" && event["s"] == "REDESSINNER 1CARTE ?") break;
  }
  ASSERT_FALSE(blank.is_null());
  EXPECT_EQ(blank["x1"], c.blankX);
  EXPECT_EQ(blank["y1"], c.blankY);
  EXPECT_EQ(blank["x2"], c.maxX);
  EXPECT_EQ(blank["y2"], c.maxY);

  ASSERT_EQ(run.Events("closegraph").size(), 1u);
  const auto textModes = run.Events("textmode");
  ASSERT_FALSE(textModes.empty());
  EXPECT_EQ(textModes.back()["mode"], 3);
  EXPECT_EQ(textModes.back()["rows"], 25);
  ASSERT_FALSE(run.Events("exit").empty());
  EXPECT_EQ(run.Events("exit").back()["status"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, EveryAdapter,
    ::testing::Values(AdapterCase{"cga", 639, 199, 405, 156, 403, 60},
                      AdapterCase{"mcga", 639, 199, 405, 156, 403, 60},
                      AdapterCase{"att400", 639, 199, 405, 156, 403, 60},
                      AdapterCase{"ega", 639, 349, 405, 273, 403, 105},
                      AdapterCase{"ega64", 639, 349, 405, 273, 403, 105},
                      AdapterCase{"vga", 639, 349, 405, 273, 403, 105},
                      AdapterCase{"egamono", 639, 349, 405, 273, 403, 105},
                      AdapterCase{"herc", 719, 347, 456, 271, 453, 104},
                      AdapterCase{"pc3270", 719, 349, 456, 273, 453, 105}),
    [](const auto& paramInfo) { return paramInfo.param.adapter; });

TEST(Answers, LowerCaseWorksAndOtherKeysAreIgnored) {
  // x, F1 (0 then scan 59) and a raw 0 followed by 'm' are ignored; then n, n.
  const ReplayRun run = RunReplay({.keys = kOneContact + "x<F1><#0>mn" + "<Esc>n"});
  EXPECT_EQ(run.status, 0) << run.stdoutText;
  EXPECT_TRUE(run.Text("REDESSINNER 1CARTE ?").has_value());
}

TEST(Answers, AScanCodeThatUpperCasesToNAnswers) {
  // A two-code key: its 0 is ignored, its second code 110 ('n') answers.
  const ReplayRun run = RunReplay({.keys = kOneContact + "<#0><#110>N"});
  EXPECT_EQ(run.status, 0) << run.stdoutText;
}

TEST(Answers, JRepeatsTheContactLoopAndTheMapCycle) {
  const ReplayRun run =
      RunReplay({.keys = kOneContact + "j" + kOneContact + "N" + "J" + kOneContact + "NN"});
  ASSERT_EQ(run.status, 0) << run.stdoutText;
  // Two map cycles: graphics opened twice, without a CloseGraph between them.
  EXPECT_EQ(run.Events("initgraph").size(), 2u);
  EXPECT_EQ(run.Events("closegraph").size(), 1u);
  int questions = 0;
  for (const auto& event : run.events) {
    if (event["ev"] == "text" && event["s"] == "AVEZ VOUS D AUTRES LOC. ?") ++questions;
  }
  EXPECT_EQ(questions, 3);
}

TEST(Endings, NoAdapterReportsTheGraphicsErrorAndExitsWithOne) {
  const ReplayRun run = RunReplay({.adapter = "none", .keys = "NN"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.stdoutText.find("BGI Error: Graphics not initialized (use InitGraph)"),
            std::string::npos)
      << run.stdoutText;
  ASSERT_FALSE(run.Events("initgraph").empty());
  EXPECT_EQ(run.Events("initgraph").front()["result"], -2);
}

TEST(Endings, BreakAtAKeyReadEndsWith255) {
  for (const std::string& keys : {std::string("<Break>"), kOneContact + "<Break>"}) {
    const ReplayRun run = RunReplay({.keys = keys});
    EXPECT_EQ(run.status, 255) << keys;
    EXPECT_NE(run.stdoutText.find("^C"), std::string::npos) << keys;
  }
}

TEST(Endings, ClosingTheWindowEndsWith255) {
  const ReplayRun run = RunReplay({.keys = "<Close>"});
  EXPECT_EQ(run.status, 255);
}

TEST(Endings, RunningOutOfKeysEndsWith124) {
  const ReplayRun run = RunReplay({.keys = kOneContact});
  EXPECT_EQ(run.status, 124);
  EXPECT_FALSE(run.Events("keys-exhausted").empty());
}

TEST(Endings, MissingStationFileEndsWithRuntimeError2) {
  const ReplayRun run = RunReplay({.keys = "NN", .station = std::nullopt});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.stdoutText.rfind("Runtime error 002 at ", 0), 0u) << run.stdoutText;
  EXPECT_TRUE(run.Events("initgraph").empty());
}

// The line for the user goes to standard error alone, not into the program's output
// or the log, and names the folder the replay ran in.
TEST(Endings, MissingStationFileIsExplainedOnStandardErrorOnly) {
  const ReplayRun run = RunReplay({.keys = " ", .station = std::nullopt});
  const std::string line = "korvalinde: cannot read STATION.DAT in " + run.dir.string() + ": No such file or directory";
  EXPECT_EQ(run.stderrText.rfind(line, 0), 0u) << run.stderrText;
  EXPECT_EQ(run.stderrText.find('\n'), run.stderrText.size() - 1) << "one line: " << run.stderrText;
  EXPECT_EQ(run.stdoutText.find("korvalinde:"), std::string::npos) << run.stdoutText;
  for (const nlohmann::json& event : run.events) EXPECT_EQ(event.dump().find("korvalinde:"), std::string::npos);
}

}  // namespace
}  // namespace korvalinde::testing
