#include "cli/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace korvalinde {
namespace {

namespace fs = std::filesystem;

// A name beside `file` that no other run and no earlier attempt uses.
fs::path TemporaryName(const fs::path& file, int attempt) {
  return file.parent_path() /
         ("." + file.filename().string() + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp");
}

int OpenNewFile(const fs::path& file, fs::path& temporary) {
  for (int attempt = 0;; ++attempt) {
    temporary = TemporaryName(file, attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
  }
}

// close() reports what a file system kept back until then (NFS, quotas).
int CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

// Where `file` leads through symbolic links: the regular file to replace, or the
// name to create when the last link dangles. A link stays a link.
fs::path LinkTarget(fs::path file, int& failure) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
    std::error_code error;
    const fs::path target = fs::read_symlink(file, error);
    if (error) {
      failure = error.value();
      return {};
    }
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  failure = ELOOP;
  return {};
}

// What kind of file other than a regular one `mode` is, for the refusal.
const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// A FIFO or a character device takes the bytes as they come, the way a table
// written to standard output does.
bool WriteIntoStream(const fs::path& file, std::string_view bytes, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  int failure = fd < 0 ? errno : WriteAll(fd, bytes);
  if (fd >= 0) {
    const int closeFailure = CloseChecked(fd);
    if (failure == 0) failure = closeFailure;
  }
  if (failure != 0) error = CannotWrite(file.string(), failure);
  return failure == 0;
}

bool ReplaceWhole(const fs::path& file, const fs::path& target, std::string_view bytes, std::string& error) {
  fs::path temporary;
  const int fd = OpenNewFile(target, temporary);
  if (fd < 0) {
    error = CannotWrite(file.string(), errno);
    return false;
  }
  int failure = WriteAll(fd, bytes);
  const int closeFailure = CloseChecked(fd);
  if (failure == 0) failure = closeFailure;
  if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    error = CannotWrite(file.string(), failure);
    return false;
  }
  return true;
}

}  // namespace

std::string CannotWrite(const std::string& file, int errorNumber) {
  return "cannot write " + file + ": " + std::generic_category().message(errorNumber);
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A full pipe set non-blocking by the reader: wait until it drains.
      pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
      ::poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

bool IsRefusedOutput(const fs::path& file, std::string& error) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) ||
      S_ISCHR(info.st_mode)) {
    return false;
  }
  error = "cannot write " + file.string() + ": Not a regular file but " + KindOfFile(info.st_mode);
  return true;
}

bool WriteFileWhole(const fs::path& file, std::string_view bytes, std::string& error) {
  if (IsRefusedOutput(file, error)) return false;
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return WriteIntoStream(file, bytes, error);
  int failure = 0;
  const fs::path target = LinkTarget(file, failure);
  if (failure != 0) {
    error = CannotWrite(file.string(), failure);
    return false;
  }
  return ReplaceWhole(file, target, bytes, error);
}

ByteWriter FdWriter(int fd, std::string name) {
  return [fd, name = std::move(name)](std::string_view bytes, std::string& error) {
    const int failure = WriteAll(fd, bytes);
    if (failure != 0) error = CannotWrite(name, failure);
    return failure == 0;
  };
}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool LogFile::Open(const fs::path& file, std::string& error) {
  file_ = file;
  if (IsRefusedOutput(file, error)) return false;
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error = CannotWrite(file.string(), errno);
    return false;
  }
  struct stat opened {};
  if (::fstat(fd_, &opened) == 0 && S_ISREG(opened.st_mode)) regular_ = {opened.st_dev, opened.st_ino};
  return true;
}

bool LogFile::Close(std::string& error) {
  const int failure = fd_ < 0 ? 0 : CloseChecked(fd_);
  fd_ = -1;
  if (failure != 0) error = CannotWrite(file_.string(), failure);
  return failure == 0;
}

void LogFile::Discard() {
  std::string ignored;
  Close(ignored);
  struct stat named {};
  if (regular_ && ::stat(file_.c_str(), &named) == 0 && regular_->first == named.st_dev &&
      regular_->second == named.st_ino) {
    ::unlink(file_.c_str());
  }
  regular_.reset();
}

}  // namespace korvalinde
