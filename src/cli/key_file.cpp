#include "cli/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace korvalinde {
namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// What an editor that saves UTF-8 "with signature" (Windows Notepad) puts first;
// no key of the old keyboard.
constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string LimitText(std::size_t limitBytes) {
  if (limitBytes % (std::size_t{1} << 20) == 0) return std::to_string(limitBytes >> 20) + " MiB";
  return std::to_string(limitBytes) + " bytes";
}

std::string NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
  return "is not a regular file";
}

}  // namespace

bool ReadKeyFile(const std::string& file, std::string& text, std::string& error, std::size_t limitBytes) {
  const auto fail = [&](const std::string& why) {
    error = "key file " + file + " " + why;
    return false;
  };
  const auto unreadable = [&]() {
    error = "cannot read key file " + file + ": " + std::strerror(errno);
    return false;
  };
  // Non-blocking, so that opening a FIFO without a writer does not wait for one.
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return unreadable();
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return unreadable();
  if (!S_ISREG(status.st_mode)) return fail(NotRegular(status.st_mode) + ", not a key script");
  const std::string tooLarge = "is larger than " + LimitText(limitBytes);
  if (static_cast<std::size_t>(status.st_size) > limitBytes) return fail(tooLarge);

  text.clear();
  // One chunk of room beyond the size, so that the read that finds the end does
  // not move the text.
  text.reserve(static_cast<std::size_t>(status.st_size) + kChunkBytes);
  for (;;) {
    // The file may have grown since fstat; the limit holds all the same.
    const std::size_t room = limitBytes + 1 - text.size();
    const std::size_t want = room < kChunkBytes ? room : kChunkBytes;
    const std::size_t oldSize = text.size();
    text.resize(oldSize + want);
    const ssize_t got = ::read(fd.get(), text.data() + oldSize, want);
    if (got < 0 && errno == EINTR) {
      text.resize(oldSize);
      continue;
    }
    if (got < 0) return unreadable();
    text.resize(oldSize + static_cast<std::size_t>(got));
    if (got == 0) {
      if (text.starts_with(kUtf8Signature)) text.erase(0, kUtf8Signature.size());
      return true;
    }
    if (text.size() > limitBytes) return fail(tooLarge);
  }
}

}  // namespace korvalinde
