/*
 * Creates a uniquely named directory, reads and writes whole files in it in binary, and deletes
 * the tree on destruction unless the current test has failed.
 */
#include "support/scratch_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace korvalinde::testing {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(std::string_view label) {
  std::string pattern = (fs::temp_directory_path() / ("korvalinde-" + std::string(label) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so `pattern` holds the real name only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory like " + pattern);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  if (::testing::Test::HasFailure()) return;
  // A test may have taken permissions away to make something unreadable.
  std::error_code ignored;
  // The top directory comes first, since the walk below cannot list it without read permission.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // The increment runs after the body, so a subdirectory is opened up before the walk descends
  // into it.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // is_directory follows links; the second test keeps a link's target outside the tree
    // unchanged.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const fs::path& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + (path_ / name).string());
}

std::string ScratchDirectory::Read(const fs::path& name) const { return ReadWholeFile(path_ / name); }

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace korvalinde::testing
