// Key scripts of the replay tool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/key_script.h"

namespace korvalinde {

// The vector comparison in GoodScript needs this. It stands in the namespace of ScriptItem,
// outside the unnamed one, so that argument-dependent lookup finds it from inside the standard
// library. A field added to ScriptItem has to be added here, or differences in it pass unnoticed.
bool operator==(const ScriptItem& a, const ScriptItem& b) {
  return a.kind == b.kind && a.key.code == b.key.code && a.key.scan == b.key.scan && a.key.raw == b.key.raw &&
         a.delayMs == b.delayMs;
}

// gtest finds this the same way and prints items readably when a comparison fails. The conversions
// to int keep byte-sized codes from being written as characters: Enter shows as code 13, not as a
// carriage return.
void PrintTo(const ScriptItem& item, std::ostream* out) {
  *out << "{kind " << static_cast<int>(item.kind) << ", code " << int{item.key.code} << ", scan "
       << int{item.key.scan} << (item.key.raw ? ", raw" : "") << ", after " << item.delayMs << " ms}";
}

namespace testing {
namespace {

ScriptItem Char(std::uint8_t code) { return {ScriptItem::Kind::kKey, {code, 0, false}}; }
ScriptItem Scan(std::uint8_t scanCode) { return {ScriptItem::Kind::kKey, {0, scanCode, false}}; }
// Differs from Char in the flag alone, which the comparison includes: an A typed in a script and
// "<#65>" share code 65 but are different items.
ScriptItem Raw(std::uint8_t code) { return {ScriptItem::Kind::kKey, {code, 0, true}}; }
const ScriptItem kBreak{ScriptItem::Kind::kBreak, {}};
// Like kBreak it leaves the delay at its default; the row "<Close@0>" expects an item equal to it,
// so a delay of zero and none given are the same.
const ScriptItem kClose{ScriptItem::Kind::kClose, {}};

struct GoodCase {
  std::string script;
  std::vector<ScriptItem> items;
};

void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.script; }

class GoodScript : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodScript, Parses) {
  const KeyScript script = ParseKeyScript(GetParam().script);
  ASSERT_TRUE(script.ok()) << script.error;
  EXPECT_EQ(script.items, GetParam().items);
}

// Line ends give no key, so "J\r\nN\n" is two items. A doubled '<' is one literal '<':
// "<<<<Enter>" gives two of them, then five letters and '>', not the Enter key. The scan codes
// jump from 68 for F10 to 133 for F11. The NUL row passes its length, since a plain literal would
// end at once.
INSTANTIATE_TEST_SUITE_P(
    Scripts, GoodScript,
    ::testing::Values(
        GoodCase{"", {}}, GoodCase{"jo40aa", {Char('j'), Char('o'), Char('4'), Char('0'), Char('a'), Char('a')}},
        GoodCase{"J\r\nN\n", {Char('J'), Char('N')}},
        GoodCase{"<Enter><Backspace><Tab><Esc>", {Char(13), Char(8), Char(9), Char(27)}},
        GoodCase{"<Left><Right><Up><Down><Home><End><Insert><Delete><PgUp><PgDn>",
                 {Scan(75), Scan(77), Scan(72), Scan(80), Scan(71), Scan(79), Scan(82), Scan(83),
                  Scan(73), Scan(81)}},
        GoodCase{"<F1><F2><F3><F4><F5><F6><F7><F8><F9><F10><F11><F12>",
                 {Scan(59), Scan(60), Scan(61), Scan(62), Scan(63), Scan(64), Scan(65), Scan(66),
                  Scan(67), Scan(68), Scan(133), Scan(134)}},
        GoodCase{"a<Break>b<Close>", {Char('a'), kBreak, Char('b'), kClose}},
        GoodCase{"<Close@0><Break@25><Close@86400000>",
                 {kClose, {ScriptItem::Kind::kBreak, {}, 25}, {ScriptItem::Kind::kClose, {}, 86'400'000}}},
        GoodCase{"<#0><#65><#255><#007>", {Raw(0), Raw(65), Raw(255), Raw(7)}},
        GoodCase{"<<<<Enter>", {Char('<'), Char('<'), Char('E'), Char('n'), Char('t'), Char('e'),
                                Char('r'), Char('>')}},
        GoodCase{"<<Enter>", {Char('<'), Char('E'), Char('n'), Char('t'), Char('e'), Char('r'), Char('>')}},
        GoodCase{"a>b", {Char('a'), Char('>'), Char('b')}},
        GoodCase{" \t", {Char(' '), Char(9)}},
        GoodCase{std::string("\0", 1), {Raw(0)}},
        // UTF-8 characters stand for their code page 437 code.
        GoodCase{"\xC3\xA4\xC3\xA9\xC3\x9F", {Char(0x84), Char(0x82), Char(0xE1)}},  // ä é ß
        GoodCase{"\xE2\x95\x94\xE2\x96\x91", {Char(201), Char(176)}}));            // ╔ ░

struct BadCase {
  std::string script;
  std::string mentioned;  // the message names this
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.script; }

class BadScript : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScript, IsRefusedWithAMessageNamingTheFault) {
  const KeyScript script = ParseKeyScript(GetParam().script);
  EXPECT_FALSE(script.ok());
  EXPECT_NE(script.error.find(GetParam().mentioned), std::string::npos) << script.error;
  // A refusal hands out nothing, not even what was read before the fault: "ab<Foo>cd" leaves no
  // items for a and b.
  EXPECT_TRUE(script.items.empty());
}

// The numbers lie one past the limits the good table reaches: 256 after 255, 86400001 after
// 86400000. Names must match in case, and a delay is refused on Enter. An overlong tag is quoted
// by its first 20 characters and "...", which keeps the message short.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScript,
    ::testing::Values(BadCase{"ab<Foo>cd", "<Foo>"}, BadCase{"<enter>", "<enter>"},
                      BadCase{"<F13>", "<F13>"}, BadCase{"<>", "<>"},
                      BadCase{"<#256>", "<#256>"}, BadCase{"<#-1>", "<#-1>"}, BadCase{"<#>", "<#>"},
                      BadCase{"<#1a>", "<#1a>"}, BadCase{"<# 1>", "<# 1>"},
                      BadCase{"<Close@>", "<Close@>"}, BadCase{"<Close@x>", "<Close@x>"},
                      BadCase{"<Enter@5>", "<Enter@5>"}, BadCase{"<Break@86400001>", "<Break@86400001>"},
                      BadCase{"<" + std::string(1000, 'x') + ">", "<" + std::string(20, 'x') + "...>"},
                      BadCase{"jo<Enter", "unterminated"}, BadCase{"x<", "unterminated"},
                      BadCase{"\xE2\x82\xAC", "U+20AC"},  // the euro sign is not in code page 437
                      BadCase{"a\xC3", "UTF-8"}, BadCase{"\xFF", "UTF-8"},
                      BadCase{"\xC0\x80", "UTF-8"},  // an overlong NUL
                      BadCase{"\xED\xA0\x80", "UTF-8"}));  // a surrogate

}  // namespace
}  // namespace testing
}  // namespace korvalinde
