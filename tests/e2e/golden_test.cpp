// Golden pictures: whole screens rendered through the replay and compared pixel by
// pixel with the committed references in tests/golden/. Run with
// KORVALINDE_UPDATE_GOLDEN=1 to rewrite the references after a change on purpose,
// then look at them before committing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "e2e/replay_run.h"
#include "support/png_reader.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  std::string name;  // the reference is tests/golden/<name>.png
  std::string adapter;
  std::string keys;  // after the title screen's key; the screen is the one shown when they run out
  bool withStation = true;
  std::vector<std::string> args = {};
  bool atTitle = false;  // no key for the title screen: the screen is the title
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

const GoldenCase kGoldenCases[] = {
    // One contact on every adapter, at the question that follows it.
    {"cga-contact", "cga", "jo40aa<Enter>"},
    {"mcga-contact", "mcga", "jo40aa<Enter>"},
    {"att400-contact", "att400", "jo40aa<Enter>"},
    {"ega-contact", "ega", "jo40aa<Enter>"},
    {"ega64-contact", "ega64", "jo40aa<Enter>"},
    {"egamono-contact", "egamono", "jo40aa<Enter>"},
    {"vga-contact", "vga", "jo40aa<Enter>"},
    {"herc-contact", "herc", "jo40aa<Enter>"},
    {"pc3270-contact", "pc3270", "jo40aa<Enter>"},
    // Three contacts gathered on one map, and the fresh field after a refused locator.
    {"vga-three-contacts", "vga", "IO91VL<Enter>JKM18UA<Enter>JKP20LE<Enter>"},
    {"vga-after-a-refusal", "vga", "fn31pr<Enter>"},
    // The text screen after the program's two reports.
    {"no-adapter-report", "none", "NN"},
    {"no-station-report", "vga", "NN", false},
    // The title screen in colour, in monochrome and on 50 rows.
    {.name = "title-mode3", .adapter = "vga", .atTitle = true},
    {.name = "title-mode7", .adapter = "vga", .args = {"--video-mode", "7"}, .atTitle = true},
    {.name = "title-rows50", .adapter = "vga", .args = {"--rows", "50"}, .atTitle = true},
};

fs::path ReferenceFor(const GoldenCase& c) {
  return fs::path(KORVALINDE_SOURCE_DIR) / "tests" / "golden" / (c.name + ".png");
}

std::string DescribeDifference(const std::vector<std::uint32_t>& actual, const std::vector<std::uint32_t>& expected,
                               int width) {
  int differing = 0;
  std::ostringstream first;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (differing++ == 0) {
      first << std::hex << "first at (" << std::dec << i % static_cast<size_t>(width) << ", "
            << i / static_cast<size_t>(width) << "): " << std::hex << actual[i] << " instead of "
            << expected[i];
    }
  }
  return std::to_string(differing) + " pixels differ; " + first.str();
}

class GoldenPicture : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPicture, MatchesTheReference) {
  const GoldenCase& c = GetParam();
  ReplayOptions options{.adapter = c.adapter, .keys = c.keys, .screens = true, .extraArgs = c.args};
  if (!c.withStation) options.station = std::nullopt;
  if (c.atTitle) options.titleKey.clear();
  const ReplayRun run = RunReplay(options);
  const fs::path shown = run.screens / "final.png";
  ASSERT_TRUE(fs::exists(shown)) << run.stderrText;

  const fs::path reference = ReferenceFor(c);
  if (std::getenv("KORVALINDE_UPDATE_GOLDEN") != nullptr) {
    fs::create_directories(reference.parent_path());
    fs::copy_file(shown, reference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "rewrote " << reference;
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference " << reference
                                     << "; run with KORVALINDE_UPDATE_GOLDEN=1 to make it";

  const PngImage actual = ReadPng(shown);
  const PngImage expected = ReadPng(reference);
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  EXPECT_TRUE(actual.rgb == expected.rgb) << DescribeDifference(actual.rgb, expected.rgb, actual.width)
                                          << "\nshown: " << shown;
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenPicture, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& paramInfo) {
                           std::string name = paramInfo.param.name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace korvalinde::testing
