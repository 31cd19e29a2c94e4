#pragma once
// The tools' output files: every write checked, and a failure told with the
// file's name and the system's reason. A regular file is written whole or not at
// all: into a temporary file beside it, renamed over it once complete, with the
// mode (and, where the system lets us, the owner) of the file it replaces. The
// temporary file goes when the run is stopped by SIGINT, SIGTERM or SIGHUP.

#include <signal.h>

#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace korvalinde {

// "cannot write FILE: REASON", REASON being the system's text for `errorNumber`
// (for example "No space left on device").
std::string CannotWrite(const std::string& file, int errorNumber);

// Writes all of `bytes` to `fd`, through interrupted and partial writes and a full
// non-blocking pipe. Returns 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes);

// Where a write to `file` lands: the end of its chain of symbolic links (the name
// to create when the last link dangles), or `file` itself. Empty, with `failure`
// set to the errno, when the chain cannot be followed (a loop, an unreadable link).
std::filesystem::path LinkedFile(const std::filesystem::path& file, int& failure);

// Whether `file` exists as a kind of file no output goes into: not a regular file,
// a FIFO or a character device, nor a link to one. Then `error` says what it is.
bool IsRefusedOutput(const std::filesystem::path& file, std::string& error);

// An output file being written. A regular file (or a name still free) is written
// into a temporary file in the same folder and takes its place at Commit; a FIFO
// or a character device is written into as it is; anything else is refused. A
// symbolic link is followed: its target is replaced and the link stays.
class WholeFile {
 public:
  WholeFile() = default;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile();  // an output never committed is discarded

  // Returns false and says why in `error` when `file` cannot be written.
  bool Open(const std::filesystem::path& file, std::string& error);
  int fd() const { return fd_; }
  // Puts the file in its place: false with `error` when the last of it could not be
  // written. Nothing then replaced the old file.
  bool Commit(std::string& error);
  // The same, but only where no file has the name yet: `existed` tells that one had.
  bool CommitNew(std::string& error, bool& existed);
  // Drops what was written: the old file stays as it was.
  void Discard();

 private:
  std::filesystem::path file_;       // as the user named it, for messages
  std::filesystem::path target_;     // where it lands
  std::filesystem::path temporary_;  // empty when written in place
  bool Finish(bool replace, std::string& error, bool& existed);
  int slot_ = -1;                    // the temporary's place among those removed on a signal
  int fd_ = -1;
};

// Writes `bytes` as `file` through a WholeFile.
bool WriteFileWhole(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Removes every temporary file of this process that is not yet in its place.
// Async-signal-safe: a tool with signal handlers of its own calls it from them. The
// tools get handlers for SIGINT, SIGTERM and SIGHUP that do it as soon as they
// write their first temporary file, unless the signal is ignored or handled.
void RemoveTemporaryFiles();

// Keeps SIGINT, SIGTERM and SIGHUP from the calling thread while it lives. The
// table of temporary files changes under it; a thread started under it never
// takes them, so they come to a thread that holds them while the table changes.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// For a tool that ends by itself with work to finish: SIGINT and SIGTERM from now
// on ask it to end rather than end it. The first makes the returned descriptor
// readable (-1: no pipe to be had, the signals left as they were) and StopAsked()
// true. One after that, or after EndingNow(), ends the process at once by that
// signal, its temporary files removed first. A signal ignored at the start (nohup,
// a background job) stays ignored.
int AskToStopOnSignals();
bool StopAsked();
// The run is ending: a stop signal from now on ends it at once.
void EndingNow();

// A stream into `fd` through WriteAll, a buffer at a time: a full non-blocking
// pipe is waited for. After a failed write the stream is bad and failure() gives
// the errno.
class FdStream : public std::ostream {
 public:
  explicit FdStream(int fd);
  FdStream(const FdStream&) = delete;
  FdStream& operator=(const FdStream&) = delete;
  // Writes what is buffered; then the errno of the first failure, or 0.
  int Finish();
  int failure() const { return buffer_.failure; }

 private:
  struct Buffer : std::streambuf {
    explicit Buffer(int into);
    int fd = -1;
    int failure = 0;
    std::array<char, 64 * 1024> bytes{};
    int_type overflow(int_type c) override;
    int sync() override;
  };
  Buffer buffer_;
};

// Takes bytes to write; returns false and says why in `error` when they cannot be.
using ByteWriter = std::function<bool(std::string_view bytes, std::string& error)>;

// A writer into `fd`, which `name` names in its error.
ByteWriter FdWriter(int fd, std::string name);

}  // namespace korvalinde
