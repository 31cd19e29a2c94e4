#pragma once
// The files a replay reads. None of its outputs may name one of them: a log or a
// screens folder given as the station file would destroy it before it is read.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalinde {

struct OwnInput {
  std::string what;  // "the station file", "the key file"
  std::filesystem::path file;
};

// Every file of the current folder the program may read as its station file (its
// name in any case), and `keysFile` unless empty.
std::vector<OwnInput> OwnInputs(const std::filesystem::path& keysFile);

// Whether the file name of `path` is STATION.DAT in any letter case: an output
// so named would be read as the station file by the next run in its folder.
bool NamesAStationFile(const std::filesystem::path& path);

// The input that `output` names (the same file by device and inode, through any
// link), if any.
std::optional<OwnInput> InputNamedBy(const std::filesystem::path& output, const std::vector<OwnInput>& inputs);

// Whether `file` lies in `screensDir` (the same folder by device and inode, or by
// its real path while the folder is still to be made) under the name of a screen:
// 0001.png, final.txt, ...
bool LiesAmongScreens(const std::filesystem::path& file, const std::filesystem::path& screensDir);

// The input that lies in `screensDir` under the name of a screen (0001.png,
// final.txt, ...), which the screens would replace, if any.
std::optional<OwnInput> InputAmongScreens(const std::filesystem::path& screensDir,
                                          const std::vector<OwnInput>& inputs);

}  // namespace korvalinde
