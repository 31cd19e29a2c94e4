#pragma once
// The emulated PC's disk: the old system's file services for reading, on one
// directory of the host machine, the machine's current directory.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace korvalinde {

// The old system's error codes, as its file services return them.
enum class DosError {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kReadFault = 30,  // any other failure of the device
};

struct DiskResult {
  DosError error = DosError::kNone;
  std::string reason;  // for the user of the host machine, in its words; empty on success

  bool ok() const { return error == DosError::kNone; }
};

class Disk {
 public:
  // FILES=20 of the old system, less its five standard handles, which come first.
  static constexpr int kFirstHandle = 5;
  static constexpr int kHandleCount = 15;

  // `directory` empty: the process's current directory.
  explicit Disk(std::string directory = {});
  ~Disk();  // closes what is still open, as the old system did when a program ended
  Disk(const Disk&) = delete;
  Disk& operator=(const Disk&) = delete;

  // Opens the file `dosName` (a plain name, no path) for reading and sets `handle`.
  // Where no file has exactly that name, the first (in byte order) whose name matches
  // it in another case: the old system did not tell cases apart. Only a regular file
  // opens: anything else is access denied, found without reading it or waiting for it
  // (a FIFO without writer, a device). `hostName` is the name opened, or on a failure
  // the last one tried.
  DiskResult Open(std::string_view dosName, int& handle, std::string& hostName);

  // Reads up to `buffer.size()` bytes; `count` is 0 at the end of the file.
  DiskResult Read(int handle, std::span<char> buffer, std::size_t& count);

  // The handle is free afterwards, whatever the result.
  DiskResult Close(int handle);

  // Whether the exact name `dosName` is a symbolic link to nothing that is there:
  // no file to open, yet a name that a writer finds taken.
  bool IsDanglingLink(std::string_view dosName) const;

  // The current directory as the host names it, for messages; kUnnamedDirectory
  // when it has no name (it was removed).
  std::string DirectoryName() const;
  static constexpr std::string_view kUnnamedDirectory = "the current directory";

 private:
  std::string PathOf(std::string_view name) const;
  DiskResult OpenRegularFile(const std::string& name, int& descriptor) const;
  DiskResult FindNameInOtherCase(std::string_view dosName, std::string& found) const;
  int* DescriptorOf(int handle);

  std::string directory_;
  std::array<int, kHandleCount> descriptors_;  // -1 where the handle is free
};

}  // namespace korvalinde
