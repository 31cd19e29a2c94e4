// Key files: read whole up to the limit, anything but a regular file refused at once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/key_file.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

TEST(KeyFile, IsReadWholeUpToTheLimitAndRefusedBeyondIt) {
  std::string pattern = (fs::temp_directory_path() / "korvalinde-key-file-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string script(3'000'000, 'j');  // more than one read
  std::ofstream(dir / "keys", std::ios::binary) << script;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

  std::string text, error;
  EXPECT_TRUE(ReadKeyFile(dir / "keys", text, error, script.size())) << error;
  EXPECT_EQ(text, script);
  EXPECT_FALSE(ReadKeyFile(dir / "keys", text, error, script.size() - 1));
  EXPECT_NE(error.find("is larger than 2999999 bytes"), std::string::npos) << error;
  // No writer: opening it to read would wait for ever.
  EXPECT_FALSE(ReadKeyFile(dir / "fifo", text, error));
  EXPECT_NE(error.find("is a FIFO"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvalinde::testing
