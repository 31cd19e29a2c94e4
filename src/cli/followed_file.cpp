#include "cli/followed_file.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace korvalinde {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// Bytes kept of the start and of the end of what was read: a logger that writes
// its file anew changes them, one that appends does not.
constexpr std::size_t kFingerprintBytes = 256;
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A folder above the file's, while that is gone: anything made in it, or it gone too.
constexpr std::uint32_t kAncestorEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What a file descriptor holds at `offset`, as many bytes as `expected` has.
bool HoldsAt(int fd, off_t offset, const std::string& expected) {
  std::string found(expected.size(), '\0');
  std::size_t got = 0;
  while (got < found.size()) {
    const ssize_t n = ::pread(fd, found.data() + got, found.size() - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return found == expected;
}

}  // namespace

std::unique_ptr<FollowedFile> FollowedFile::Open(const std::string& path, std::string& error) {
  const std::filesystem::path file(path);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = "cannot watch for changes: " + ErrnoText(errno);
    return nullptr;
  }
  // A folder that is not there at the start is more likely a slip of the pen than
  // one that will come.
  if (::inotify_add_watch(fd, folder.c_str(), kFolderEvents) < 0) {
    error = "cannot watch the folder " + folder + ": " + ErrnoText(errno);
    ::close(fd);
    return nullptr;
  }
  // Absolute, so that the folders above it can be walked when it goes, and a
  // working folder made anew is found by its name.
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, failed);
  std::string watched = (failed ? std::filesystem::path(folder) : absolute).lexically_normal().string();
  if (watched.size() > 1 && watched.back() == '/') watched.pop_back();
  auto followed =
      std::unique_ptr<FollowedFile>(new FollowedFile(path, std::move(watched), file.filename().string(), fd));
  followed->WatchFolder();
  return followed;
}

FollowedFile::FollowedFile(std::string path, std::string folder, std::string name, int notifyFd)
    : path_(std::move(path)), folder_(std::move(folder)), name_(std::move(name)), notifyFd_(notifyFd) {}

FollowedFile::~FollowedFile() {
  CloseFile();
  ::close(notifyFd_);
}

void FollowedFile::CloseFile() {
  if (fileFd_ >= 0) ::close(fileFd_);
  fileFd_ = -1;
}

// Watches the folder when it is there, else the nearest folder above it that is
// (made anew by each call: an old watch may be on a folder renamed elsewhere).
// Returns whether the folder itself is watched.
bool FollowedFile::WatchFolder() {
  for (const int watch : {folderWatch_, ancestorWatch_}) {
    if (watch >= 0) ::inotify_rm_watch(notifyFd_, watch);
  }
  folderWatch_ = ancestorWatch_ = -1;
  for (;;) {
    folderWatch_ = ::inotify_add_watch(notifyFd_, folder_.c_str(), kFolderEvents);
    if (folderWatch_ >= 0) return true;
    std::filesystem::path above(folder_);
    while (ancestorWatch_ < 0 && above.has_relative_path()) {
      above = above.parent_path();
      ancestorWatch_ = ::inotify_add_watch(notifyFd_, above.c_str(), kAncestorEvents);
    }
    // The folder may have come back between the two; then it is watched itself.
    if (!IsFolder(folder_)) return false;
    if (ancestorWatch_ >= 0) ::inotify_rm_watch(notifyFd_, ancestorWatch_);
    ancestorWatch_ = -1;
  }
}

// Only the watches in use count: one removed leaves an IN_IGNORED behind it.
FollowedFile::Drained FollowedFile::DrainNotifications() {
  Drained drained;
  alignas(inotify_event) std::array<char, 16 * 1024> buffer;
  for (;;) {
    const ssize_t n = ::read(notifyFd_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return drained;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // Too many to keep: the file is looked at all the same.
      if ((event->mask & IN_Q_OVERFLOW) != 0) drained.aboutFile = drained.rewatch = true;
      if (event->wd == ancestorWatch_) drained.rewatch = true;
      if (event->wd != folderWatch_) continue;
      if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) drained.rewatch = true;
      if (event->len > 0 && name_ == event->name) drained.aboutFile = true;
    }
  }
}

void FollowedFile::Update(const Sink& sink) {
  const Drained drained = DrainNotifications();
  const bool folderWatched = drained.rewatch ? WatchFolder() : folderWatch_ >= 0;
  if (started_ && !drained.aboutFile && !drained.rewatch) return;
  started_ = true;
  struct stat now {};
  if (::stat((folder_ + "/" + name_).c_str(), &now) != 0) {
    // Its contacts stay on the map until it is back.
    CloseFile();
    // A file never read yet is not "gone": the logger may not have made it yet.
    if (inode_ == 0) {
      note_ = path_ + " is not there yet; waiting for it";
    } else {
      note_ = path_ + (folderWatched ? " is gone" : " is gone, its folder too") + "; waiting for it";
    }
    return;
  }
  const bool replaced = fileFd_ < 0 || now.st_dev != device_ || now.st_ino != inode_;
  if (replaced || !StillHoldsWhatWasRead()) return Reopen(sink);
  ReadNew(sink);
}

// A file cut shorter, or written anew however long it has grown since, no longer
// holds at their places the first and the last bytes read from it.
bool FollowedFile::StillHoldsWhatWasRead() const {
  struct stat open {};
  if (::fstat(fileFd_, &open) != 0 || open.st_size < offset_) return false;
  return HoldsAt(fileFd_, 0, head_) &&
         HoldsAt(fileFd_, offset_ - static_cast<off_t>(tail_.size()), tail_);
}

void FollowedFile::Reopen(const Sink& sink) {
  CloseFile();
  offset_ = 0;
  head_.clear();
  tail_.clear();
  sink.restart();
  fileFd_ = ::open((folder_ + "/" + name_).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fileFd_ < 0 || ::fstat(fileFd_, &info) != 0) {
    note_ = "cannot read " + path_ + ": " + ErrnoText(errno);
    CloseFile();
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    note_ = "cannot follow " + path_ + ": not a regular file";
    CloseFile();
    return;
  }
  device_ = info.st_dev;
  inode_ = info.st_ino;
  note_.clear();
  ReadNew(sink);
}

void FollowedFile::ReadNew(const Sink& sink) {
  std::array<char, kChunkBytes> buffer;
  for (;;) {
    const ssize_t n = ::pread(fileFd_, buffer.data(), buffer.size(), offset_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      note_ = "cannot read " + path_ + ": " + ErrnoText(errno);
      return;
    }
    if (n == 0) return;
    const std::string_view bytes(buffer.data(), static_cast<std::size_t>(n));
    offset_ += n;
    if (head_.size() < kFingerprintBytes) head_.append(bytes.substr(0, kFingerprintBytes - head_.size()));
    tail_.append(bytes.substr(bytes.size() - std::min(bytes.size(), kFingerprintBytes)));
    if (tail_.size() > kFingerprintBytes) tail_.erase(0, tail_.size() - kFingerprintBytes);
    sink.append(bytes);
  }
}

}  // namespace korvalinde
