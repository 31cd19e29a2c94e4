// The committed pictures of the program (the README's screens, the icon) are what
// scripts/screenshots.sh makes from the program as it stands.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/png_reader.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

TEST(Pictures, AreWhatTheScreenshotScriptMakesNow) {
  std::string pattern = (fs::temp_directory_path() / "korvalinde-pictures-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path out = pattern;
  const std::string command = "'" KORVALINDE_SOURCE_DIR "/scripts/screenshots.sh' '" KORVALINDE_BINARY_DIR "' '" +
                              out.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  for (const char* picture : {"docs/title.png", "docs/screenshot.png", "packaging/korvalinde.png"}) {
    const PngImage made = ReadPng(out / picture);
    const PngImage committed = ReadPng(fs::path(KORVALINDE_SOURCE_DIR) / picture);
    EXPECT_EQ(made.width, committed.width) << picture;
    EXPECT_EQ(made.height, committed.height) << picture;
    EXPECT_TRUE(made.rgb == committed.rgb) << picture << " is out of date: run scripts/screenshots.sh";
  }
  fs::remove_all(out);
}

}  // namespace
}  // namespace korvalinde::testing
