/*
 * Collects the input files of a run and tells whether an output path leads to one of them.
 */
#include "platform/headless/own_inputs.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace korvalinde {

std::vector<OwnInput> OwnInputs(const std::filesystem::path& keys_file) {
  std::vector<OwnInput> inputs;
  if (DIR* dir = ::opendir(".")) {
    while (const dirent* entry = ::readdir(dir)) {
      // Letter case is ignored, so one directory can give several entries.
      if (::strcasecmp(entry->d_name, "STATION.DAT") == 0) inputs.push_back({"the station file", entry->d_name});
    }
    ::closedir(dir);
  }
  if (!keys_file.empty()) inputs.push_back({"the key file", keys_file});
  return inputs;
}

std::optional<OwnInput> InputNamedBy(const std::filesystem::path& output, const std::vector<OwnInput>& inputs) {
  struct stat out {};
  if (::stat(output.c_str(), &out) != 0) return std::nullopt;
  for (const OwnInput& input : inputs) {
    struct stat in {};
    // Device and inode are compared, not names, so links and other spellings of a path are found
    // too.
    if (::stat(input.file.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) return input;
  }
  return std::nullopt;
}

}  // namespace korvalinde
