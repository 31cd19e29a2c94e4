#pragma once
// A file another program appends to, followed through the kernel's file
// notification (inotify on the file's folder): what is appended is handed on as
// it comes; a file cut shorter, written anew (the bytes already read are not there
// any more, however long the file has grown meanwhile), replaced by another (a new
// inode, as a rename or a rotation gives) or deleted and made again is read from
// its start; a file that is gone is waited for, and so is its folder when that is
// gone too (the nearest folder above it that is there is watched meanwhile).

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
  FollowedFile(std::string path, std::string folder, std::string name, int notifyFd);
  // What the notifications that came ask for.
  struct Drained {
    bool aboutFile = false;
    bool rewatch = false;  // the folder's watch is gone, or the folder above it changed
  };
  Drained DrainNotifications();
  bool WatchFolder();
  void Reopen(const Sink& sink);
  void ReadNew(const Sink& sink);
  bool StillHoldsWhatWasRead() const;
  void CloseFile();

  std::string path_;     // as given, for the notes
  std::string folder_;   // the file's folder, absolute
  std::string name_;     // the file's name in its folder, as the notifications give it
  int notifyFd_;
  int folderWatch_ = -1;    // the watch on the folder, while it is there
  int ancestorWatch_ = -1;  // else the watch on the nearest folder above it that is
  int fileFd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t offset_ = 0;
  // The first and the last bytes read, to tell a file written anew from one
  // appended to.
  std::string head_;
  std::string tail_;
  bool started_ = false;
  std::string note_;
};

}  // namespace korvalinde
