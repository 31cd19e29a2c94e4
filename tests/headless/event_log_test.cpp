// The replay's JSON Lines event log.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/event_log.h"

namespace korvalinde::testing {
namespace {

// One event: the call that produces it and the line it must leave in the log.
struct LogCase {
  std::string name;
  std::function<void(EventLog&)> emit;
  std::string line;  // exactly as written, field order included
};

// GoogleTest finds this overload through the type's namespace and then shows a case by its name;
// without it the parameter would be printed as raw bytes.
void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class EventLogLine : public ::testing::TestWithParam<LogCase> {};

TEST_P(EventLogLine, IsOneJsonObjectWithEvFirst) {
  std::ostringstream out;
  EventLog log(out);
  GetParam().emit(log);
  // Comparing the text itself pins down field order, spacing and the single closing newline, none
  // of which a comparison of parsed objects would notice.
  EXPECT_EQ(out.str(), GetParam().line + "\n");
  // The expected line is checked as well, so a slip in the table cannot make malformed JSON the
  // standard.
  EXPECT_TRUE(nlohmann::json::accept(GetParam().line));
}

// Each event gets its own case and a fresh log. In the raw strings a backslash stands for itself:
// the stdout case sends a real carriage return and line feed and expects them as the escapes \r
// and \n.
INSTANTIATE_TEST_SUITE_P(
    Events, EventLogLine,
    ::testing::Values(
        LogCase{"key", [](EventLog& l) { l.OnKey(75); }, R"({"ev":"key","code":75})"},
        LogCase{"text", [](EventLog& l) { l.OnText(405, 273, 15, "JO40AA"); },
                R"({"ev":"text","x":405,"y":273,"color":15,"s":"JO40AA"})"},
        LogCase{"line", [](EventLog& l) { l.OnLine(150, 168, 136, 186, 15, 1); },
                R"({"ev":"line","x1":150,"y1":168,"x2":136,"y2":186,"color":15,"style":1})"},
        LogCase{"circle", [](EventLog& l) { l.OnCircle(150, 167, 1, 15); },
                R"({"ev":"circle","x":150,"y":167,"r":1,"color":15})"},
        LogCase{"fill", [](EventLog& l) { l.OnFill(5, 6, 11, 15, 14); },
                R"({"ev":"fill","x":5,"y":6,"pattern":11,"color":15,"border":14})"},
        LogCase{"clear", [](EventLog& l) { l.OnClear(403, 105, 639, 349); },
                R"({"ev":"clear","x1":403,"y1":105,"x2":639,"y2":349})"},
        LogCase{"graphmode", [](EventLog& l) { l.OnGraphMode(3, 1, 640, 350); },
                R"({"ev":"graphmode","driver":3,"mode":1,"width":640,"height":350})"},
        LogCase{"initgraph", [](EventLog& l) { l.OnInitGraph(-2); }, R"({"ev":"initgraph","result":-2})"},
        LogCase{"closegraph", [](EventLog& l) { l.OnCloseGraph(); }, R"({"ev":"closegraph"})"},
        LogCase{"textmode", [](EventLog& l) { l.OnTextMode(3, 50); }, R"({"ev":"textmode","mode":3,"rows":50})"},
        LogCase{"tone", [](EventLog& l) { l.OnTone(880); }, R"({"ev":"tone","hz":880})"},
        LogCase{"notone", [](EventLog& l) { l.OnNoTone(); }, R"({"ev":"notone"})"},
        LogCase{"pause", [](EventLog& l) { l.OnPause(30); }, R"({"ev":"pause","ms":30})"},
        LogCase{"stdout", [](EventLog& l) { l.OnStdout("^C\r\n"); }, R"({"ev":"stdout","s":"^C\r\n"})"},
        LogCase{"keys-exhausted", [](EventLog& l) { l.KeysExhausted(); }, R"({"ev":"keys-exhausted"})"},
        LogCase{"exit", [](EventLog& l) { l.Exit(124); }, R"({"ev":"exit","status":124})"}),
    [](const ::testing::TestParamInfo<LogCase>& param_info) {
      // GoogleTest allows only letters, digits and underscores in these names, so keys-exhausted
      // becomes keys_exhausted.
      std::string name = param_info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST(EventLog, TextBytesAreWrittenAsTheirCodePage437Characters) {
  std::ostringstream out;
  EventLog log(out);
  // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
  // and the A would become part of it.
  log.OnText(0, 0, 15, std::string("\x84\xE9\xFF" "A\x01", 5));
  log.OnStdout("\xC9\xCD");

  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  const nlohmann::json text = nlohmann::json::parse(line);
  // Parsing has already undone the JSON escapes, so this compares plain UTF-8. The bytes 84, E9
  // and FF become two bytes each, while A and the control character 01 come through unchanged.
  EXPECT_EQ(text["s"].get<std::string>(), "\xC3\xA4\xCE\x98\xC2\xA0" "A\x01");  // ä Θ no-break space
  std::getline(lines, line);
  // Standard output goes through the same conversion as drawn text; these two box characters take
  // three bytes each.
  EXPECT_EQ(nlohmann::json::parse(line)["s"].get<std::string>(), "\xE2\x95\x94\xE2\x95\x90");  // ╔═
}

TEST(EventLog, KeepsTheOrderOfEvents) {
  std::ostringstream out;
  EventLog log(out);
  log.OnTone(100);
  log.OnPause(30);
  log.OnNoTone();
  log.OnKey(13);
  log.Exit(0);

  std::vector<std::string> kinds;
  std::istringstream lines(out.str());
  // Only the kind of each event is collected, as the fields are covered by the cases above. Each
  // line must parse on its own, which also shows that no event spills over into the next.
  for (std::string line; std::getline(lines, line);) kinds.push_back(nlohmann::json::parse(line)["ev"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"tone", "pause", "notone", "key", "exit"}));
}

}  // namespace
}  // namespace korvalinde::testing
