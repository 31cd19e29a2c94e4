/*
 * Gives read-only access to the files of one directory through DOS-like handles and error codes.
 * Open tries the name as given, then looks for it in another letter case, and puts the descriptor
 * into a free slot of a fixed table. Read and Close turn the handle back into that slot, where -1
 * means free. Failures carry a DOS code for the program and the system's own wording for the user.
 */
#include "pc/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

DosError DosErrorFor(int error) {
  switch (error) {
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    // The old system had no links; a name that leads nowhere is a file it may not use.
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
      return DosError::kAccessDenied;
    default:
      return DosError::kReadFault;
  }
}

DiskResult Failure(int error) { return {DosErrorFor(error), SystemReason(error)}; }

// Why a file of this kind is no file to read, or empty for a regular file.
std::string_view NotARegularFile(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "Is a directory";
  if (S_ISFIFO(mode)) return "Not a regular file but a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Not a regular file but a device";
  if (S_ISSOCK(mode)) return "Not a regular file but a socket";
  return "Not a regular file";
}

// A directory that cannot be listed hides every name in another case; the user must
// hear that rather than "not found".
DiskResult ListingFailure(int error) {
  // Here a missing name is the directory itself, so it counts as a path not found rather than a
  // file not found.
  const DosError code = (error == ENOENT || error == ENOTDIR) ? DosError::kPathNotFound : DosErrorFor(error);
  return {code, "The directory could not be read: " + SystemReason(error)};
}

}  // namespace

Disk::Disk(std::string directory) : directory_(std::move(directory)) { descriptors_.fill(-1); }

// Closes the descriptors whose handles were not closed.
Disk::~Disk() {
  for (const int descriptor : descriptors_) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

DiskResult Disk::Open(std::string_view dosName, int& handle, std::string& hostName) {
  const auto freeSlot = std::find(descriptors_.begin(), descriptors_.end(), -1);
  // With no free slot the call fails before touching the disk, and handle and hostName keep their
  // values.
  if (freeSlot == descriptors_.end()) return Failure(EMFILE);

  hostName = dosName;
  int descriptor = -1;
  DiskResult result = OpenRegularFile(hostName, descriptor);
  // Only a missing file leads to the search; a name that exists but may not be read fails at once.
  // A link whose target is missing also gets here, as stat reports it like a missing file.
  if (result.error == DosError::kFileNotFound) {
    std::string other;
    const DiskResult search = FindNameInOtherCase(dosName, other);
    if (!search.ok()) return search;
    // From here hostName is the spelling found on the disk, even if opening it fails.
    hostName = other;
    result = OpenRegularFile(hostName, descriptor);
  }
  if (!result.ok()) return result;
  *freeSlot = descriptor;
  // The lowest free slot is taken, so the number of a closed handle can come back for another
  // file.
  handle = kFirstHandle + static_cast<int>(freeSlot - descriptors_.begin());
  return result;
}

DiskResult Disk::Read(int handle, std::span<char> buffer, std::size_t& count) {
  count = 0;
  const int* descriptor = DescriptorOf(handle);
  if (descriptor == nullptr) return {DosError::kInvalidHandle, SystemReason(EBADF)};
  for (;;) {
    // May deliver fewer bytes than asked for; at the end of the file it gives a count of 0 with no
    // error.
    const ssize_t n = ::read(*descriptor, buffer.data(), buffer.size());
    if (n >= 0) {
      count = static_cast<std::size_t>(n);
      return {};
    }
    // A signal that interrupts the read before any byte arrives is no fault, so the read is tried
    // again.
    if (errno != EINTR) return {DosError::kReadFault, SystemReason(errno)};
  }
}

DiskResult Disk::Close(int handle) {
  int* descriptor = DescriptorOf(handle);
  if (descriptor == nullptr) return {DosError::kInvalidHandle, SystemReason(EBADF)};
  // The slot is freed whatever close returns, so the destructor cannot close the same number again
  // after another file has got it.
  const int result = ::close(*descriptor);
  *descriptor = -1;
  // An interrupted close has closed the descriptor too.
  if (result != 0 && errno != EINTR) return Failure(errno);
  return {};
}

std::string Disk::DirectoryName() const {
  if (!directory_.empty()) return directory_;
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? std::string(kUnnamedDirectory) : cwd.string();
}

bool Disk::IsDanglingLink(std::string_view dosName) const {
  const std::string path = PathOf(dosName);
  struct stat info {};
  // lstat looks at the link itself, and the stat below follows it. A link that loops fails with
  // ELOOP instead of ENOENT and so does not count as dangling.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

std::string Disk::PathOf(std::string_view name) const {
  return directory_.empty() ? std::string(name) : directory_ + "/" + std::string(name);
}

// The kind is looked at before opening, so that no device is opened (which can act)
// and no FIFO waits for a writer; and after opening, in case the name changed hands.
DiskResult Disk::OpenRegularFile(const std::string& name, int& descriptor) const {
  const std::string path = PathOf(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Failure(errno);
  if (const std::string_view why = NotARegularFile(info.st_mode); !why.empty()) {
    return {DosError::kAccessDenied, std::string(why)};
  }
  // If the name has become a FIFO since the check, O_NONBLOCK keeps the open from waiting.
  // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC closes the
  // descriptor on exec.
  descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return Failure(errno);
  DiskResult result;
  if (::fstat(descriptor, &info) != 0) {
    result = Failure(errno);
  } else if (const std::string_view why = NotARegularFile(info.st_mode); !why.empty()) {
    result = {DosError::kAccessDenied, std::string(why)};
  }
  if (!result.ok()) {
    ::close(descriptor);
    descriptor = -1;
  }
  return result;
}

DiskResult Disk::FindNameInOtherCase(std::string_view dosName, std::string& found) const {
  const std::string path = directory_.empty() ? std::string(".") : directory_;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return ListingFailure(errno);
  std::optional<std::string> first;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    // Of several matches the first in byte order wins, whatever order the directory lists them in:
    // "LOG.TXT" is taken before "log.txt".
    if (EqualsIgnoringAsciiCase(name, dosName) && (!first || name < *first)) first = std::string(name);
  }
  // Saved before closedir, which may change errno.
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return ListingFailure(error);
  if (!first) return Failure(ENOENT);
  found = *first;
  return {};
}

// Gives null for a handle outside the table and for one whose slot is free, so a closed handle is
// refused like an unknown one.
int* Disk::DescriptorOf(int handle) {
  const int slot = handle - kFirstHandle;
  if (slot < 0 || slot >= kHandleCount || descriptors_[static_cast<std::size_t>(slot)] < 0) return nullptr;
  return &descriptors_[static_cast<std::size_t>(slot)];
}

}  // namespace korvalinde
