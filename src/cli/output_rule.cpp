/*
 * Keeps a run's outputs off its inputs and off each other by two comparisons: device and inode for
 * files that exist, real folder and name for files still to be created. Inputs are recorded first,
 * because a claim is tested against what is recorded at that moment. The claims may come in either
 * order: claiming a file tests the screens already present again, and claiming the screens folder
 * tests the earlier outputs again. The writing step repeats the test against the same lists just
 * before it writes.
 */
#include "cli/output_rule.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <system_error>
#include <utility>

#include "cli/output_file.h"
#include "pc/cp437.h"
#include "station/station_file.h"

namespace korvalinde {
namespace {

namespace fs = std::filesystem;

// Takes the result of stat or fstat along with the structure, so that the fields are read only
// after a call that filled them.
std::optional<FileIdentity> IdentityOfStat(int result, const struct stat& info) {
  if (result != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// A terminal or /dev/null is written into by many at once and read by no run:
// nothing to guard there.
std::optional<FileIdentity> GuardedIdentity(const struct stat& info) {
  if (S_ISCHR(info.st_mode)) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> GuardedIdentity(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return GuardedIdentity(info);
}

// A file kept open while its identity is compared with the others': the number of
// a file that is gone (another run of the tool replacing it) may be given to a new
// file at once, so two looks at two moments could see one number for two files.
// Held open, the file keeps its number to itself.
class HeldFile {
 public:
  // O_PATH gives a handle without opening the contents: it needs no read permission on the file
  // and does not wait at a FIFO for a writer. Links are followed, so the handle is on the file at
  // their end.
  explicit HeldFile(const fs::path& file) : fd_(::open(file.c_str(), O_PATH | O_CLOEXEC)) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0) identity_ = GuardedIdentity(info);
  }
  ~HeldFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  const std::optional<FileIdentity>& identity() const { return identity_; }

 private:
  int fd_;
  std::optional<FileIdentity> identity_;
};

// The folder's absolute path through its links, as far as it exists; none when
// that cannot be found.
std::optional<fs::path> RealFolder(const fs::path& folder) {
  std::error_code error;
  // A relative folder has no absolute path when the current directory was removed.
  const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, error);
  if (error) return std::nullopt;
  // Links are resolved in the part that exists and the rest is only tidied as text, so a folder
  // still to be made gets a comparable path too.
  fs::path real = fs::weakly_canonical(absolute, error);
  if (error) return std::nullopt;
  // A trailing slash leaves an empty last part: "/w/new/" becomes "/w/new", equal to the same
  // folder given without the slash.
  return real.has_filename() ? real : real.parent_path();
}

bool IsScreenName(const std::string& name) {
  // Built once, on first use. The whole name must match: "0001.png", "12345.txt" and "final.txt"
  // do, "001.png" and "0001.PNG" do not.
  static const std::regex kScreenName("([0-9]{4,}|final)\\.(png|txt)");
  return std::regex_match(name, kScreenName);
}

// The names of screens already in `folder`.
std::vector<std::string> ScreensIn(const fs::path& folder) {
  // A folder that is missing, unreadable or the empty path gives an empty list, so callers need no
  // test for whether a screens folder was claimed.
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (IsScreenName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  return names;
}

std::string SameFileAs(const std::string& label, const std::string& other) {
  return label + " names the same file as " + other;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const fs::path& file) {
  struct stat info {};
  const int result = ::stat(file.c_str(), &info);
  return IdentityOfStat(result, info);
}

std::optional<FileIdentity> IdentityOfOpenFile(int fd) {
  struct stat info {};
  const int result = ::fstat(fd, &info);
  return IdentityOfStat(result, info);
}

bool SameFile(const fs::path& a, const fs::path& b) {
  // Two missing files both have no identity; asking for the first one keeps them from counting as
  // the same file.
  const std::optional<FileIdentity> first = IdentityOf(a);
  return first && first == IdentityOf(b);
}

bool NamesAStationFile(const fs::path& path) {
  // "shots/STATION.DAT/" and "STATION.DAT/." name the folder STATION.DAT too.
  const fs::path normal = path.lexically_normal();
  const fs::path name = normal.has_filename() ? normal.filename() : normal.parent_path().filename();
  return EqualsIgnoringAsciiCase(name.string(), kStationFileName);
}

bool LiesAmongScreens(const fs::path& file, const fs::path& screensDir) {
  if (screensDir.empty() || !IsScreenName(file.filename().string())) return false;
  // A bare "0001.png" has no parent path and lies in the current folder.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : ".";
  if (SameFile(screensDir, folder)) return true;
  // Reached when the identities differ or a folder does not exist yet; then the real paths decide.
  const std::optional<fs::path> realFolder = RealFolder(folder);
  return realFolder && realFolder == RealFolder(screensDir);
}

void OutputRule::ReadsStationFilesIn(const fs::path& folder) {
  const fs::path at = folder.empty() ? fs::path(".") : folder;
  if (DIR* dir = ::opendir(at.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (EqualsIgnoringAsciiCase(entry->d_name, kStationFileName)) {
        // Recorded under the folder as the caller gave it, since this name is both looked up again
        // at each check and shown in the refusal.
        Reads("the station file", folder.empty() ? fs::path(entry->d_name) : folder / entry->d_name);
      }
    }
    ::closedir(dir);
  }
}

void OutputRule::Reads(std::string what, const fs::path& file) { inputs_.push_back({std::move(what), file}); }

std::optional<OutputRule::Place> OutputRule::PlaceOf(const fs::path& file) {
  struct stat info {};
  // A character device has no place, so two outputs may both go to /dev/null.
  if (::stat(file.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) return std::nullopt;
  int failure = 0;
  // Following the links first makes a dangling link and the name it points to one place, though
  // neither leads to a file yet.
  const fs::path target = LinkedFile(file, failure);
  const std::string name = target.filename().string();
  if (failure != 0 || name.empty() || name == "." || name == "..") return std::nullopt;
  const std::optional<fs::path> folder = RealFolder(target.parent_path());
  if (!folder) return std::nullopt;
  // With /w as current folder, "out.png" and "./out.png" both give the folder "/w" and the name
  // "out.png".
  return Place{*folder, name};
}

bool OutputRule::CheckIdentity(const std::string& label, const std::optional<FileIdentity>& identity,
                               const Output* self, std::string& error) const {
  // No identity means no such file yet, or a character device; the comparison of places in Check
  // covers the first case.
  if (!identity) return true;
  for (const Input& input : inputs_) {
    // The input is looked up anew here. One that is missing has no identity and cannot match, as
    // `identity` is set by now.
    if (GuardedIdentity(input.name) == identity) {
      error = label + " names " + input.what + " " + input.name.string() + ", which is only read";
      return false;
    }
  }
  for (const Output& other : outputs_) {
    if (&other == self) continue;
    // Standard output has no path to look up, so its identity from the time of the claim is used.
    const std::optional<FileIdentity> now = other.file.empty() ? other.openIdentity : GuardedIdentity(other.file);
    if (now == identity) {
      error = SameFileAs(label, other.label);
      return false;
    }
  }
  return true;
}

bool OutputRule::Check(const std::string& label, const fs::path& file, const Output* self,
                       std::string& error) const {
  // Lives to the end of the function, so the inode number cannot pass to another file while
  // CheckIdentity looks up the others.
  const HeldFile held(file);
  if (!CheckIdentity(label, held.identity(), self, error)) return false;
  int failure = 0;
  const fs::path target = LinkedFile(file, failure);
  const bool mayBeStationFile = self != nullptr && self->mayBeStationFile;
  // Both ends of a link are tested: "out.png" linked to "STATION.DAT" is refused by its target,
  // and a link itself named STATION.DAT by its own name.
  if (!mayBeStationFile && (NamesAStationFile(file) || (failure == 0 && NamesAStationFile(target)))) {
    error = label + " would be read as a station file: no output is named " + std::string(kStationFileName);
    return false;
  }
  const std::optional<Place> place = PlaceOf(file);
  for (const Output& other : outputs_) {
    // Finds two names for a file that does not exist yet. Testing `place` first keeps two outputs
    // without a place from being equal.
    if (&other != self && place && other.place == place) {
      error = SameFileAs(label, other.label);
      return false;
    }
  }
  // A screen is never one of the claimed outputs; a claimed output never a screen.
  if (self != nullptr && failure == 0 && LiesAmongScreens(target, screensDir_)) {
    error = SameFileAs(label, "a screen of " + screensLabel_);
    return false;
  }
  return true;
}

bool OutputRule::Claim(std::string label, const fs::path& file, std::string& error, bool mayBeStationFile) {
  Output output{std::move(label), file, PlaceOf(file), std::nullopt, mayBeStationFile};
  // The output is not in the list yet; its address tells Check that this is a claimed output and
  // whether it may bear the station file's name.
  if (!Check(output.label, file, &output, error)) return false;
  outputs_.push_back(std::move(output));
  // A screen left by an earlier run may be a link to the new output, so this runs after the output
  // has joined the list.
  for (const std::string& name : ScreensIn(screensDir_)) {
    if (!MayWrite(screensDir_ / name, error)) return false;
  }
  return true;
}

bool OutputRule::ClaimScreens(std::string label, const fs::path& folder, std::string& error) {
  const HeldFile held(folder);
  if (!CheckIdentity(label, held.identity(), nullptr, error)) return false;
  if (NamesAStationFile(folder)) {
    error = label + " would be read as a station file: no output is named " + std::string(kStationFileName);
    return false;
  }
  // Set before the loops below, because Check and MayWrite read both members to recognise screens.
  screensLabel_ = std::move(label);
  screensDir_ = folder;
  for (const Output& output : outputs_) {
    // Outputs claimed earlier were tested without a screens folder. Standard output is skipped for
    // its empty path; the next loop compares the existing screens with it.
    if (!output.file.empty() && !Check(output.label, output.file, &output, error)) return false;
  }
  for (const std::string& name : ScreensIn(folder)) {
    if (!MayWrite(folder / name, error)) return false;
  }
  return true;
}

bool OutputRule::ClaimStandardOutput(std::string& error) {
  struct stat info {};
  // A closed standard output or a terminal is no conflict: it succeeds and claims nothing.
  if (::fstat(STDOUT_FILENO, &info) != 0 || S_ISCHR(info.st_mode)) return true;
  Output output{"standard output", {}, std::nullopt, FileIdentity{info.st_dev, info.st_ino}, false};
  if (!CheckIdentity(output.label, output.openIdentity, &output, error)) return false;
  outputs_.push_back(std::move(output));
  for (const std::string& name : ScreensIn(screensDir_)) {
    if (!MayWrite(screensDir_ / name, error)) return false;
  }
  return true;
}

bool OutputRule::MayWrite(const fs::path& file, std::string& error) const {
  // Passed without an Output, or the screen would be refused for lying among the screens.
  if (LiesAmongScreens(file, screensDir_)) return Check("the screen " + file.string(), file, nullptr, error);
  for (const Output& output : outputs_) {
    // Paths are compared as spelled, so the caller must use the spelling it claimed. After
    // claiming "out.png", asking for "./out.png" finds no match here and is refused as naming that
    // same output.
    if (output.file == file) return Check(output.label, file, &output, error);
  }
  return Check(file.string(), file, nullptr, error);
}

bool OutputRule::WriteWhole(const fs::path& file, std::string_view bytes, std::string& error, bool& refused) const {
  refused = !MayWrite(file, error);
  // The write is skipped after a refusal, so `refused` is false whenever the error comes from the
  // write itself.
  return !refused && WriteFileWhole(file, bytes, error);
}

}  // namespace korvalinde
