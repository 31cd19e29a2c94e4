#pragma once
// A file another program appends to, followed through the kernel's file
// notification (inotify on the file's folder): what is appended is handed on as
// it comes; a file cut shorter, replaced by another (a new inode, as a rename or
// a rotation gives) or deleted and made again is read from its start; a file that
// is gone is waited for.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace korvalinde {

class FollowedFile {
 public:
  struct Sink {
    std::function<void()> restart;                 // read from the start again: forget what came
    std::function<void(std::string_view)> append;  // the next bytes of the file
  };

  // Null with `error` set when the file's folder cannot be watched. The file
  // itself need not be there yet.
  static std::unique_ptr<FollowedFile> Open(const std::string& path, std::string& error);
  ~FollowedFile();
  FollowedFile(const FollowedFile&) = delete;
  FollowedFile& operator=(const FollowedFile&) = delete;

  // The notification descriptor to wait on.
  int fd() const { return notifyFd_; }

  // Takes the notifications that came and brings the sink up to the file as it
  // now is. The first call reads what the file already holds.
  void Update(const Sink& sink);

  // Why the file is not being read ("... is gone"), or empty while it is.
  const std::string& note() const { return note_; }

 private:
  FollowedFile(std::string path, std::string name, int notifyFd);
  bool DrainNotifications();
  void Reopen(const Sink& sink);
  void ReadNew(const Sink& sink);
  void CloseFile();

  std::string path_;
  std::string name_;  // the file's name in its folder, as the notifications give it
  int notifyFd_;
  int fileFd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t offset_ = 0;
  bool started_ = false;
  std::string note_;
};

}  // namespace korvalinde
