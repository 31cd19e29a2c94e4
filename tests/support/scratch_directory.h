#pragma once
// A fresh, empty directory of a test's own under the system's temporary directory,
// removed with everything in it, whatever its permissions, when the object goes;
// kept after a failed test, for a look at what the test left.

#include <filesystem>
#include <string>
#include <string_view>

namespace korvalinde::testing {

class ScratchDirectory {
 public:
  // `label` goes into the directory's name, to tell whose it is.
  explicit ScratchDirectory(std::string_view label);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Writes `bytes` into the file `name` in the directory, replacing it.
  void Write(const std::filesystem::path& name, std::string_view bytes) const;
  // The whole of the file `name` in the directory; empty when there is none.
  std::string Read(const std::filesystem::path& name) const;

 private:
  std::filesystem::path path_;
};

// The whole of `file`; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace korvalinde::testing
