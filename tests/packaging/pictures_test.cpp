// The committed pictures of the program (the README's screens, the icon) are what
// scripts/screenshots.sh makes from the program as it stands.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/child_process.h"
#include "support/png_reader.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

TEST(Pictures, AreWhatTheScreenshotScriptMakesNow) {
  const ScratchDirectory out("pictures");
  ASSERT_EQ(RunChild({KORVALINDE_SOURCE_DIR "/scripts/screenshots.sh", KORVALINDE_BINARY_DIR, out.path().string()},
                     {.stderrFile = (out / "stderr.txt").string()}),
            0)
      << out.Read("stderr.txt");

  for (const char* picture : {"docs/title.png", "docs/screenshot.png", "packaging/korvalinde.png", "docs/log-map.png"}) {
    const PngImage made = ReadPng(out / picture);
    const PngImage committed = ReadPng(fs::path(KORVALINDE_SOURCE_DIR) / picture);
    EXPECT_EQ(made.width, committed.width) << picture;
    EXPECT_EQ(made.height, committed.height) << picture;
    EXPECT_TRUE(made.rgb == committed.rgb) << picture << " is out of date: run scripts/screenshots.sh";
  }
}

}  // namespace
}  // namespace korvalinde::testing
