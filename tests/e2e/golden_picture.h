#pragma once
// A picture a tool wrote, compared pixel by pixel with its reference in tests/golden/;
// with KORVALINDE_UPDATE_GOLDEN=1 the reference is rewritten instead (look at it
// before committing), as the program's golden pictures are.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/png_reader.h"

namespace korvalinde::testing {

inline void ExpectGoldenPicture(const std::filesystem::path& made, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path reference = fs::path(KORVALINDE_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
  if (std::getenv("KORVALINDE_UPDATE_GOLDEN") != nullptr) {
    fs::copy_file(made, reference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "rewrote " << reference;
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference " << reference;
  const PngImage actual = ReadPng(made);
  const PngImage expected = ReadPng(reference);
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  int differing = 0;
  for (std::size_t i = 0; i < actual.rgb.size(); ++i) differing += actual.rgb[i] != expected.rgb[i];
  EXPECT_EQ(differing, 0) << "pixels differ from " << reference;
}

// A golden case's file name as a test name: '-' is no character of one.
inline std::string GoldenTestName(std::string name) {
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

}  // namespace korvalinde::testing
