#include "station/station_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/console.h"
#include "platform/program_exit.h"
#include "station/station_reader.h"

namespace korvalinde {
namespace {

constexpr std::string_view kFileName = "STATION.DAT";

// Code locations of the run-time error report, one per failing step.
constexpr std::uint16_t kOpenLocation = 0x0010;
constexpr std::uint16_t kLineReadLocation = 0x0020;  // plus the line number
constexpr std::uint16_t kCloseLocation = 0x0030;

// The old text file buffer: the reader never holds more of the file than this.
constexpr std::size_t kChunkBytes = 128;

int RuntimeErrorCode(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    default:
      return 100;
  }
}

std::string RuntimeErrorReport(int code, std::uint16_t location) {
  std::array<char, 48> text{};
  const int n = std::snprintf(text.data(), text.size(), "Runtime error %03d at 0000:%04X.\r\n", code, location);
  return std::string(text.data(), static_cast<std::size_t>(n));
}

std::string CurrentDirectoryText() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string("the current directory") : cwd.string();
}

[[noreturn]] void FailWithRuntimeError(Console& console, std::ostream& diagnostics, int error,
                                       std::uint16_t location, std::string_view name) {
  const int code = RuntimeErrorCode(error);
  console.WriteStdout(RuntimeErrorReport(code, location));
  diagnostics << "korvalinde: cannot read " << name << " in " << CurrentDirectoryText() << ": "
              << std::error_code(error, std::generic_category()).message() << '\n';
  throw ProgramExit{code};
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The old system did not tell upper from lower case in file names.
std::optional<std::string> FindNameInOtherCase() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> first;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.find('/') != std::string_view::npos || !EqualsIgnoringAsciiCase(name, kFileName)) continue;
    if (!first || name < *first) first = std::string(name);
  }
  closedir(dir);
  return first;
}

class StationFile {
 public:
  StationFile() = default;
  StationFile(const StationFile&) = delete;
  StationFile& operator=(const StationFile&) = delete;
  ~StationFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Returns 0 or the errno of the failure; `name` is left as the name tried.
  int Open(std::string& name) {
    name = kFileName;
    int error = OpenName(name);
    if (error != ENOENT) return error;
    if (const auto other = FindNameInOtherCase()) {
      name = *other;
      error = OpenName(name);
    }
    return error;
  }

  // The number of bytes read, 0 at the end, or -1 with errno set.
  ssize_t Read(char* buffer, std::size_t size) {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

  // Returns 0 or the errno of the failure. The descriptor is gone either way;
  // an interrupted close has closed it too.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return (result == 0 || errno == EINTR) ? 0 : errno;
  }

 private:
  // A directory opens on this system but not on the old one: access denied.
  int OpenName(const std::string& name) {
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return errno;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    return 0;
  }

  int fd_ = -1;
};

}  // namespace

HomeStation ReadStationFile(Console& console) { return ReadStationFile(console, std::cerr); }

HomeStation ReadStationFile(Console& console, std::ostream& diagnostics) {
  StationFile file;
  std::string name;
  if (const int error = file.Open(name); error != 0) {
    FailWithRuntimeError(console, diagnostics, error, kOpenLocation, name);
  }

  StationReader reader;
  std::array<char, kChunkBytes> buffer{};
  for (;;) {
    const ssize_t n = file.Read(buffer.data(), buffer.size());
    if (n < 0) {
      const int error = errno;
      FailWithRuntimeError(console, diagnostics, error,
                           static_cast<std::uint16_t>(kLineReadLocation + reader.CurrentLine()), name);
    }
    if (n == 0 || !reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
  }

  if (const int error = file.Close(); error != 0) {
    FailWithRuntimeError(console, diagnostics, error, kCloseLocation, name);
  }
  return reader.Finish();
}

}  // namespace korvalinde
