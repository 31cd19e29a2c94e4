// The replay's JSON Lines event log.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "cli/event_log.h"

namespace korvalinde::testing {
namespace {

// A log whose lines land in `text` at each flush; `writes` counts the hand-overs.
struct StringLog {
  std::string text;
  int writes = 0;
  // The lambda holds a pointer to this StringLog, so the object has to stay where it was
  // constructed. The two fields it writes are declared before the log and therefore exist before
  // it.
  EventLog log{[this](std::string_view bytes, std::string&) {
    text += bytes;
    ++writes;
    return true;
  }};
  // Returns everything gathered since construction, not just the last batch. The reference follows
  // later hand-overs too.
  const std::string& Flushed() {
    log.Flush();
    return text;
  }
};

struct LogCase {
  std::string name;
  std::function<void(EventLog&)> emit;
  std::string line;  // exactly as written, field order included
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure
// message instead of the struct's raw bytes.
void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class EventLogLine : public ::testing::TestWithParam<LogCase> {};

// The exact comparison fixes field order and spacing. The parser then checks the handwritten
// expectation itself, since a malformed literal could otherwise match equally malformed output.
TEST_P(EventLogLine, IsOneJsonObjectWithEvFirst) {
  StringLog out;
  GetParam().emit(out.log);
  EXPECT_EQ(out.Flushed(), GetParam().line + "\n");
  EXPECT_TRUE(nlohmann::json::accept(GetParam().line));
}

// The expected lines are raw strings, so \r\n in the stdout case stands for four characters, the
// JSON escapes, while the emitted text holds the real CR and LF bytes.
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
    [](const ::testing::TestParamInfo<LogCase>& paramInfo) {
      std::string name = paramInfo.param.name;
      // GoogleTest allows only letters, digits and underscores in a parameter name, so
      // keys-exhausted becomes keys_exhausted.
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST(EventLog, TextBytesAreWrittenAsTheirCodePage437Characters) {
  StringLog out;
  // The literal is split before the A because a hex escape takes in every hex digit that follows,
  // and \xFFA would be one escape too large for a char. The five bytes are 84 E9 FF 41 01.
  out.log.OnText(0, 0, 15, std::string("\x84\xE9\xFF" "A\x01", 5));
  out.log.OnStdout("\xC9\xCD");

  std::istringstream lines(out.Flushed());
  std::string line;
  std::getline(lines, line);
  const nlohmann::json text = nlohmann::json::parse(line);
  EXPECT_EQ(text["s"].get<std::string>(), "\xC3\xA4\xCE\x98\xC2\xA0" "A\x01");  // ä Θ no-break space
  std::getline(lines, line);
  EXPECT_EQ(nlohmann::json::parse(line)["s"].get<std::string>(), "\xE2\x95\x94\xE2\x95\x90");  // ╔═
}

TEST(EventLog, KeepsTheOrderOfEvents) {
  StringLog out;
  out.log.OnTone(100);
  out.log.OnPause(30);
  out.log.OnNoTone();
  out.log.OnKey(13);
  out.log.Exit(0);

  std::vector<std::string> kinds;
  std::istringstream lines(out.Flushed());
  for (std::string line; std::getline(lines, line);) kinds.push_back(nlohmann::json::parse(line)["ev"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"tone", "pause", "notone", "key", "exit"}));
}

// The lines are written without a JSON library; they must stay byte for byte what
// one writes, for every byte of a text and the extremes of a number.
TEST(EventLog, WritesWhatAJsonLibraryWrites) {
  // The counter is an int because a char could not reach 256. Zero is left out here and covered by
  // the stdout text below.
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  StringLog out;
  out.log.OnText(INT_MIN, INT_MAX, -1, everyByte);
  // The explicit length keeps the leading NUL; without it the string would be empty.
  out.log.OnStdout(std::string("\0\"\\/", 4));

  // ordered_json keeps the fields as inserted, whereas plain json sorts its keys and would put
  // color before ev.
  const nlohmann::ordered_json text = {
      {"ev", "text"}, {"x", INT_MIN}, {"y", INT_MAX}, {"color", -1}, {"s", Cp437ToUtf8(everyByte)}};
  const nlohmann::ordered_json output = {{"ev", "stdout"}, {"s", Cp437ToUtf8(std::string("\0\"\\/", 4))}};
  EXPECT_EQ(out.Flushed(), text.dump() + "\n" + output.dump() + "\n");
}

TEST(EventLog, HandsItsLinesOnAtFlushOrWhenItsBufferIsFull) {
  StringLog out;
  out.log.OnKey(13);
  EXPECT_EQ(out.writes, 0) << "gathered until flushed";
  EXPECT_EQ(out.Flushed(), "{\"ev\":\"key\",\"code\":13}\n");
  EXPECT_EQ(out.writes, 1);
  out.log.Flush();
  EXPECT_EQ(out.writes, 1) << "nothing to hand on";

  // A long drawing between two key reads does not pile up in memory.
  std::size_t lines = 0;
  // Ends when OnLine itself triggers the second hand-over, with no Flush call in the loop.
  while (out.writes == 1) {
    out.log.OnLine(150, 168, 136, 186, 15, 0);
    ++lines;
  }
  EXPECT_GE(out.text.size(), EventLog::kBufferBytes);
  // The slack covers the 23 bytes of the key line already in the text plus one 71-byte line event
  // that may carry the batch past the limit: 94 in all.
  EXPECT_LT(out.text.size(), EventLog::kBufferBytes + 100);
  // The extra one is the key line. Equality also shows that the event which filled the buffer went
  // out with its batch.
  EXPECT_EQ(static_cast<std::size_t>(std::count(out.text.begin(), out.text.end(), '\n')), lines + 1);
}

TEST(EventLog, AFailedWriteIsKeptAndEndsTheLog) {
  int writes = 0;
  EventLog log([&](std::string_view, std::string& error) {
    ++writes;
    error = "cannot write log.jsonl: No space left on device";
    return false;
  });
  log.OnKey(13);
  EXPECT_FALSE(log.Flush());
  EXPECT_EQ(log.error(), "cannot write log.jsonl: No space left on device");
  // An event after the failure is still accepted, but the next Flush reports false again without
  // calling the writer.
  log.Exit(0);
  EXPECT_FALSE(log.Flush());
  EXPECT_EQ(writes, 1) << "no write after the failure";
}

}  // namespace
}  // namespace korvalinde::testing
