#include "cli/own_inputs.h"

#include <dirent.h>
#include <regex>
#include <strings.h>
#include <sys/stat.h>

namespace korvalinde {
namespace {

// The program's station file, as the old system named it; any letter case will do.
constexpr const char* kStationName = "STATION.DAT";

// Whether both paths name one existing file, by device and inode.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The folder's absolute path through its links, as far as it exists; none when
// that cannot be found.
std::optional<std::filesystem::path> RealFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), error);
  if (error) return std::nullopt;
  return real.has_filename() ? real : real.parent_path();
}

}  // namespace

std::vector<OwnInput> OwnInputs(const std::filesystem::path& keysFile) {
  std::vector<OwnInput> inputs;
  if (DIR* dir = ::opendir(".")) {
    while (const dirent* entry = ::readdir(dir)) {
      if (::strcasecmp(entry->d_name, kStationName) == 0) inputs.push_back({"the station file", entry->d_name});
    }
    ::closedir(dir);
  }
  if (!keysFile.empty()) inputs.push_back({"the key file", keysFile});
  return inputs;
}

bool NamesAStationFile(const std::filesystem::path& path) {
  // "shots/STATION.DAT/" and "STATION.DAT/." name the folder STATION.DAT too.
  const std::filesystem::path normal = path.lexically_normal();
  const std::filesystem::path name = normal.has_filename() ? normal.filename() : normal.parent_path().filename();
  return ::strcasecmp(name.c_str(), kStationName) == 0;
}

std::optional<OwnInput> InputNamedBy(const std::filesystem::path& output, const std::vector<OwnInput>& inputs) {
  for (const OwnInput& input : inputs) {
    if (SameFile(output, input.file)) return input;
  }
  return std::nullopt;
}

bool LiesAmongScreens(const std::filesystem::path& file, const std::filesystem::path& screensDir) {
  static const std::regex kScreenName("([0-9]{4,}|final)\\.(png|txt)");
  if (screensDir.empty() || !std::regex_match(file.filename().string(), kScreenName)) return false;
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  if (SameFile(screensDir, folder)) return true;
  const std::optional<std::filesystem::path> realFolder = RealFolder(folder);
  return realFolder && realFolder == RealFolder(screensDir);
}

std::optional<OwnInput> InputAmongScreens(const std::filesystem::path& screensDir,
                                          const std::vector<OwnInput>& inputs) {
  for (const OwnInput& input : inputs) {
    if (LiesAmongScreens(input.file, screensDir)) return input;
  }
  return std::nullopt;
}

}  // namespace korvalinde
