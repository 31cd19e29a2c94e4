#include "cli/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace korvalinde {
namespace {

namespace fs = std::filesystem;

// The temporary files not yet in their place, for the signal handler: fixed room,
// since a handler may not allocate. An empty name is a free slot.
constexpr int kTemporarySlots = 8;
char temporaries[kTemporarySlots][PATH_MAX];

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t StopSignals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int signal : kStopSignals) ::sigaddset(&set, signal);
  return set;
}

// Whether `signal` still does what it does by default, so that a handler of ours
// takes nothing from the user (nohup, a background job) or from the tool.
bool AtDefault(int signal) {
  struct sigaction current {};
  if (::sigaction(signal, nullptr, &current) != 0) return false;
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

extern "C" void RemoveTemporariesAndStop(int signal) {
  RemoveTemporaryFiles();
  // The action is back to the default (SA_RESETHAND): the process ends by the
  // signal as it would have without us, once the handler returns.
  ::raise(signal);
}

// Only where the signal would end the process anyway: one ignored (nohup) or
// handled by the tool stays so.
void RemoveTemporariesOnStopSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal : kStopSignals) {
    if (!AtDefault(signal)) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndStop;
    action.sa_mask = StopSignals();
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

// The state of a run that ends by itself when asked: asked once, a stop signal
// wakes the run through the pipe; asked again, or while the run ends, it ends the
// process as it would have without us.
enum StopState : int { kRunning, kStopAsked, kEnding };
std::atomic<int> stopState{kRunning};
static_assert(std::atomic<int>::is_always_lock_free, "read and written by a signal handler");
int stopPipeIn = -1;

extern "C" void AskToStop(int signal) {
  const int savedErrno = errno;
  if (stopState.exchange(kStopAsked) == kRunning) {
    const char byte = 0;
    if (::write(stopPipeIn, &byte, 1) < 0) {
      // The pipe's one byte is enough: it stays readable.
    }
    errno = savedErrno;
    return;
  }
  RemoveTemporaryFiles();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  // Held while the handler runs: it ends the process once the handler returns.
  ::raise(signal);
  errno = savedErrno;
}

// Call with the stop signals held. -1 when there is no room or the name is too long.
int TakeSlot(const fs::path& temporary) {
  if (temporary.native().size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (temporaries[slot][0] != '\0') continue;
    std::memcpy(temporaries[slot], temporary.c_str(), temporary.native().size() + 1);
    return slot;
  }
  return -1;
}

void FreeSlot(int& slot) {
  if (slot >= 0) temporaries[slot][0] = '\0';
  slot = -1;
}

// A name beside `file` that no other run and no earlier attempt uses.
fs::path TemporaryName(const fs::path& file, int attempt) {
  return file.parent_path() /
         ("." + file.filename().string() + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp");
}

// close() reports what a file system kept back until then (NFS, quotas).
int CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

// What kind of file other than a regular one `mode` is, for the refusal.
const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// The replacement keeps who may read the file. Another owner can only be kept by
// root; then at least the group, where we belong to it.
void KeepOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Ours then, as any file we make.
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// Renames `from` to `to`; without `replace` only where no file is (EEXIST then).
int MoveInto(const fs::path& from, const fs::path& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link fails where a file is, too.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t set = StopSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int AskToStopOnSignals() {
  static int stopPipeOut = -1;
  if (stopPipeOut >= 0) return stopPipeOut;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  stopPipeOut = ends[0];
  stopPipeIn = ends[1];
  for (const int signal : {SIGINT, SIGTERM}) {
    // Our outputs' own handler does what the second signal does.
    struct sigaction current {};
    if (!AtDefault(signal) && (::sigaction(signal, nullptr, &current) != 0 ||
                               current.sa_handler != RemoveTemporariesAndStop)) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = AskToStop;
    action.sa_mask = StopSignals();
    // The notes on standard error are not cut short by a signal; poll still wakes.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
  return stopPipeOut;
}

bool StopAsked() { return stopState.load() == kStopAsked; }

void EndingNow() { stopState.store(kEnding); }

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

fs::path LinkedFile(const fs::path& file, int& failure) {
  fs::path at = file;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::error_code error;
    const fs::path target = fs::read_symlink(at, error);
    if (error) {
      failure = error.value();
      return {};
    }
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  failure = ELOOP;
  return {};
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

WholeFile::~WholeFile() { Discard(); }

bool WholeFile::Open(const fs::path& file, std::string& error) {
  Discard();
  file_ = file;
  if (IsRefusedOutput(file, error)) return false;
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    // A FIFO or a character device takes the bytes as they come.
    fd_ = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) error = CannotWrite(file.string(), errno);
    return fd_ >= 0;
  }
  int failure = 0;
  target_ = LinkedFile(file, failure);
  if (failure != 0) {
    error = CannotWrite(file.string(), failure);
    return false;
  }
  struct stat old {};
  const bool replaces = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  RemoveTemporariesOnStopSignals();
  {
    const StopSignalsHeld held;
    for (int attempt = 0; fd_ < 0; ++attempt) {
      temporary_ = TemporaryName(target_, attempt);
      slot_ = TakeSlot(temporary_);
      if (slot_ < 0) {
        failure = ENAMETOOLONG;
        break;
      }
      // A private file until it has the old one's mode.
      fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0666);
      if (fd_ >= 0) break;
      failure = errno;
      FreeSlot(slot_);
      if (failure != EEXIST || attempt == 100) break;
    }
  }
  if (fd_ < 0) {
    temporary_.clear();
    error = CannotWrite(file.string(), failure);
    return false;
  }
  if (replaces) KeepOwnerAndMode(fd_, old);
  return true;
}

bool WholeFile::Commit(std::string& error) {
  bool existed = false;
  return Finish(true, error, existed);
}

bool WholeFile::CommitNew(std::string& error, bool& existed) { return Finish(false, error, existed); }

bool WholeFile::Finish(bool replace, std::string& error, bool& existed) {
  existed = false;
  if (fd_ < 0) return true;
  int failure = CloseChecked(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    if (failure == 0) failure = MoveInto(temporary_, target_, replace);
    existed = failure == EEXIST;
    if (failure != 0) ::unlink(temporary_.c_str());
    const StopSignalsHeld held;
    FreeSlot(slot_);
    temporary_.clear();
  }
  if (failure != 0) error = CannotWrite(file_.string(), failure);
  return failure == 0;
}

void WholeFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  const StopSignalsHeld held;
  FreeSlot(slot_);
  temporary_.clear();
}

bool WriteFileWhole(const fs::path& file, std::string_view bytes, std::string& error) {
  WholeFile out;
  if (!out.Open(file, error)) return false;
  if (const int failure = WriteAll(out.fd(), bytes); failure != 0) {
    error = CannotWrite(file.string(), failure);
    return false;
  }
  return out.Commit(error);
}

void RemoveTemporaryFiles() {
  for (char* name : temporaries) {
    if (name[0] != '\0') ::unlink(name);
  }
}

FdStream::FdStream(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

FdStream::Buffer::Buffer(int into) : fd(into) { setp(bytes.data(), bytes.data() + bytes.size()); }

int FdStream::Finish() {
  flush();
  return buffer_.failure;
}

FdStream::Buffer::int_type FdStream::Buffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FdStream::Buffer::sync() {
  if (failure == 0) failure = WriteAll(fd, std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
  setp(bytes.data(), bytes.data() + bytes.size());
  return failure == 0 ? 0 : -1;
}

ByteWriter FdWriter(int fd, std::string name) {
  return [fd, name = std::move(name)](std::string_view bytes, std::string& error) {
    const int failure = WriteAll(fd, bytes);
    if (failure != 0) error = CannotWrite(name, failure);
    return failure == 0;
  };
}

}  // namespace korvalinde
