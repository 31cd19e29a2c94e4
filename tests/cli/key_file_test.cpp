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

// Notepad's UTF-8 "with signature" puts a byte-order mark first: no key, so it goes;
// one anywhere else stays, for the script to refuse as it refuses any U+FEFF.
TEST(KeyFile, LosesTheByteOrderMarkAnEditorPutFirst) {
  std::string pattern = (fs::temp_directory_path() / "korvalinde-key-file-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"\xEF\xBB\xBF jo40aa<Enter>NN\r\n", " jo40aa<Enter>NN\r\n"},
      {"\xEF\xBB\xBF", ""},
      {" \xEF\xBB\xBFjo", " \xEF\xBB\xBFjo"},
      {"\xEF\xBB", "\xEF\xBB"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "keys", std::ios::binary) << c.bytes;
    std::string text, error;
    EXPECT_TRUE(ReadKeyFile(dir / "keys", text, error)) << error;
    EXPECT_EQ(text, c.text);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvalinde::testing
