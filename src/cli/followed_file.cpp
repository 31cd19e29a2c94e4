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
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

std::unique_ptr<FollowedFile> FollowedFile::Open(const std::string& path, std::string& error) {
  const std::filesystem::path file(path);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = "cannot watch for changes: " + ErrnoText(errno);
    return nullptr;
  }
  if (::inotify_add_watch(fd, folder.c_str(), kFolderEvents) < 0) {
    error = "cannot watch the folder " + folder + ": " + ErrnoText(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FollowedFile>(new FollowedFile(path, file.filename().string(), fd));
}

FollowedFile::FollowedFile(std::string path, std::string name, int notifyFd)
    : path_(std::move(path)), name_(std::move(name)), notifyFd_(notifyFd) {}

FollowedFile::~FollowedFile() {
  CloseFile();
  ::close(notifyFd_);
}

void FollowedFile::CloseFile() {
  if (fileFd_ >= 0) ::close(fileFd_);
  fileFd_ = -1;
}

// Whether any notification was about the file (or the folder itself, or came
// too many to keep: then the file is looked at all the same).
bool FollowedFile::DrainNotifications() {
  bool concerned = false;
  alignas(inotify_event) std::array<char, 16 * 1024> buffer;
  for (;;) {
    const ssize_t n = ::read(notifyFd_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return concerned;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      const bool aboutFile = event->len > 0 && name_ == event->name;
      const bool aboutFolder = (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW | IN_IGNORED)) != 0;
      concerned = concerned || aboutFile || aboutFolder;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void FollowedFile::Update(const Sink& sink) {
  const bool concerned = DrainNotifications();
  if (started_ && !concerned) return;
  started_ = true;
  struct stat now {};
  if (::stat(path_.c_str(), &now) != 0) {
    // Its contacts stay on the map until it is back.
    CloseFile();
    // A file never read yet is not "gone": the logger may not have made it yet.
    note_ = path_ + (inode_ == 0 ? " is not there yet" : " is gone") + "; waiting for it";
    return;
  }
  const bool replaced = fileFd_ < 0 || now.st_dev != device_ || now.st_ino != inode_;
  if (replaced) return Reopen(sink);
  struct stat open {};
  if (::fstat(fileFd_, &open) == 0 && open.st_size < offset_) return Reopen(sink);
  ReadNew(sink);
}

void FollowedFile::Reopen(const Sink& sink) {
  CloseFile();
  offset_ = 0;
  sink.restart();
  fileFd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    offset_ += n;
    sink.append(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

}  // namespace korvalinde
