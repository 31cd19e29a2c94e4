#pragma once
// The one rule for every output of every tool: none lands on a file the run reads
// (the station file, any file of the station file's name in the run's folder, the
// key file, the log) nor on another output of the same run, whatever name, chain
// of symbolic links or hard link leads there. Outputs are claimed before anything
// is written, and each file is checked again just before it is written, as a link
// may have appeared since (a screen is a new name at every key read).
//
// A refusal is one line for standard error; the tools end with kToolUsageError.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalinde {

// A file as the system knows it, whatever its names.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `file` names through its links; none when it does not exist.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& file);
// The identity of the file open as `fd`.
std::optional<FileIdentity> IdentityOfOpenFile(int fd);

// Whether both paths name one existing file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether the file name of `path` is STATION.DAT in any letter case: an output
// so named would be read as the station file by the next run in its folder.
bool NamesAStationFile(const std::filesystem::path& path);

// Whether `file` is named as a screen (0001.png, final.txt, ...) in `screensDir`.
bool LiesAmongScreens(const std::filesystem::path& file, const std::filesystem::path& screensDir);

class OutputRule {
 public:
  // What the run reads, by name: each check asks what file the name leads to then.
  // A file deleted meanwhile is no longer guarded (its inode may be given to a new
  // file, an output among them), one made at the name since is.
  void ReadsStationFilesIn(const std::filesystem::path& folder);  // every STATION.DAT, in any case
  void Reads(std::string what, const std::filesystem::path& file);  // what: "the key file", "the log"

  // Claims `file` as the output that `label` names ("--png out.png"). False with
  // the reason in `error` when it would land on an input, under a station file's
  // name (unless `mayBeStationFile`: the tool that writes one) or on another output.
  bool Claim(std::string label, const std::filesystem::path& file, std::string& error,
             bool mayBeStationFile = false);
  // Claims the folder where numbered screens go. Every name of a screen already in
  // it is checked as a screen is before it is written.
  bool ClaimScreens(std::string label, const std::filesystem::path& folder, std::string& error);
  // Claims standard output when it is something written into for good: a file, a
  // FIFO, a pipe (not a terminal or /dev/null).
  bool ClaimStandardOutput(std::string& error);

  // Whether `file`, a claimed output or a screen, may be written now.
  bool MayWrite(const std::filesystem::path& file, std::string& error) const;
  // MayWrite, then the file written whole (WriteFileWhole). `refused` tells a
  // refusal (true) from a failed write.
  bool WriteWhole(const std::filesystem::path& file, std::string_view bytes, std::string& error,
                  bool& refused) const;

 private:
  struct Input {
    std::string what;
    std::filesystem::path name;
  };
  // Where a write to a file lands: its folder's real path and its name there.
  struct Place {
    std::filesystem::path folder;
    std::string name;
    bool operator==(const Place&) const = default;
  };
  struct Output {
    std::string label;
    std::filesystem::path file;  // empty for standard output
    std::optional<Place> place;
    std::optional<FileIdentity> openIdentity;  // standard output's
    bool mayBeStationFile = false;
  };

  static std::optional<Place> PlaceOf(const std::filesystem::path& file);
  // The checks of one file against the inputs and the outputs but `self`.
  bool Check(const std::string& label, const std::filesystem::path& file, const Output* self,
             std::string& error) const;
  bool CheckIdentity(const std::string& label, const std::optional<FileIdentity>& identity, const Output* self,
                     std::string& error) const;
  const Output* ClaimedAt(const std::optional<Place>& place) const;

  std::vector<Input> inputs_;
  std::vector<Output> outputs_;
  std::string screensLabel_;
  std::filesystem::path screensDir_;
};

}  // namespace korvalinde
