#pragma once
// The replay's output files: every write checked, and a failure told with the
// file's name and the system's reason.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvalinde {

// "cannot write FILE: REASON", REASON being the system's text for `errorNumber`
// (for example "No space left on device").
std::string CannotWrite(const std::string& file, int errorNumber);

// Writes all of `bytes` to `fd`, through interrupted and partial writes and a full
// non-blocking pipe. Returns 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes);

// Writes `bytes` as `file` whole or not at all: into a temporary file in the same
// folder, renamed over `file` once complete. On failure nothing is left behind (an
// older `file` stays as it was) and `error` says why. A symbolic link is followed:
// its target is replaced and the link stays. A FIFO or a character device is
// written into as it is; any other file that is not a regular one (a directory, a
// block device, a socket) is refused and never renamed over.
bool WriteFileWhole(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Whether `file` exists as a kind of file no output goes into: not a regular file,
// a FIFO or a character device, nor a link to one. Then `error` says what it is.
bool IsRefusedOutput(const std::filesystem::path& file, std::string& error);

// Takes bytes to write; returns false and says why in `error` when they cannot be.
using ByteWriter = std::function<bool(std::string_view bytes, std::string& error)>;

// A writer into `fd`, which `name` names in its error.
ByteWriter FdWriter(int fd, std::string name);

// A log file opened for writing (created or truncated). A run whose log failed
// discards it, so that no cut log is left.
class LogFile {
 public:
  LogFile() = default;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  // Returns false and says why in `error` when `file` cannot be opened or is a
  // kind of file no output goes into.
  bool Open(const std::filesystem::path& file, std::string& error);
  int fd() const { return fd_; }
  // Closes the file: false with `error` when the last of it could not be written.
  bool Close(std::string& error);
  // Closes the file and removes it, when it was a regular file and the name still
  // names it; a device or a pipe is left alone.
  void Discard();

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  // Device and inode of the file opened, when it is a regular file.
  std::optional<std::pair<dev_t, ino_t>> regular_;
};

}  // namespace korvalinde
