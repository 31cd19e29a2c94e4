// The emulated PC's disk: files of its current directory opened by their DOS names,
// read in chunks and closed, with the old system's error codes.

#include "pc/disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace korvalinde {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// GoogleTest builds a new fixture for each test, so every test starts with its own Disk and no
// open handles.
class DiskTest : public ::testing::Test {
 protected:
  // The whole file, read through the disk `chunk` bytes at a time; "" if it will not open.
  std::string ReadAll(std::string_view dosName, std::size_t chunk, std::string* hostName = nullptr) {
    int handle = -1;
    std::string name;
    if (!disk.Open(dosName, handle, name).ok()) return "";
    if (hostName != nullptr) *hostName = name;
    std::string text;
    std::vector<char> buffer(chunk);
    // The count starts at 1 only to enter the loop. A successful read of 0 bytes marks the end of
    // the file and ends it, after an append of nothing.
    for (std::size_t count = 1; count > 0;) {
      EXPECT_TRUE(disk.Read(handle, buffer, count).ok());
      text.append(buffer.data(), count);
    }
    EXPECT_TRUE(disk.Close(handle).ok());
    return text;
  }

  // Has to be declared before the disk, whose initializer asks it for the path.
  ScratchDirectory dir{"disk"};
  Disk disk{dir.path().string()};
};

TEST_F(DiskTest, ReadsAFileInChunksToItsEnd) {
  const std::string text = "DL0ABC\r\nHANNOVER\r\n" + std::string(1000, '#');
  dir.Write("STATION.DAT", text);
  // The text is 8 + 10 + 1000 = 1018 bytes long. Chunks of 7 leave a last read of 3 bytes, 1018
  // takes the file in one full read that must be followed by an empty one, and 65536 is more than
  // the file holds.
  for (const std::size_t chunk : {1u, 7u, 1018u, 65536u}) EXPECT_EQ(ReadAll("STATION.DAT", chunk), text) << chunk;
}

TEST_F(DiskTest, FindsTheNameInAnotherCase) {
  struct NameCase {
    std::vector<std::string> files;  // the first holds "found", the others "decoy"
    const char* why;
  };
  // The cases with several files need a file system that keeps names apart by case; elsewhere a
  // decoy would overwrite "found". In byte order capitals come first, so Station.Dat precedes
  // sTATION.DAT, which precedes station.dat.
  const NameCase cases[] = {
      {{"station.dat"}, "only lower case"},
      {{"Station.Dat", "station.dat", "sTATION.DAT"}, "the first in byte order"},
      {{"STATION.DAT", "Station.dat"}, "the exact name first"},
  };
  for (const NameCase& c : cases) {
    dir.Write(c.files.front(), "found");
    for (std::size_t i = 1; i < c.files.size(); ++i) dir.Write(c.files[i], "decoy");
    // A longer name that begins with the wanted one must not be taken for it.
    dir.Write("STATION.DAT.BAK", "backup");
    std::string hostName;
    EXPECT_EQ(ReadAll("STATION.DAT", 64, &hostName), "found") << c.why;
    EXPECT_EQ(hostName, c.files.front()) << c.why;
    // Removed again so that the next case sees its own names alone.
    for (const std::string& name : c.files) fs::remove(dir / name);
    fs::remove(dir / "STATION.DAT.BAK");
  }
}

TEST_F(DiskTest, MissingFileOrDirectoryGivesTheOldCodes) {
  dir.Write("FILE", "x");
  struct MissingCase {
    std::string directory;
    DosError error;
    const char* reason;
  };
  // The first two cases fail with the same host reason and differ only in the DOS code, which
  // depends on whether the directory itself exists. The third uses a regular file as the
  // directory.
  const MissingCase cases[] = {
      {dir.path().string(), DosError::kFileNotFound, "No such file or directory"},
      {(dir / "gone").string(), DosError::kPathNotFound, "No such file or directory"},
      {(dir / "FILE").string(), DosError::kPathNotFound, "Not a directory"},
  };
  for (const MissingCase& c : cases) {
    Disk elsewhere(c.directory);
    int handle = -1;
    std::string name;
    const DiskResult result = elsewhere.Open("STATION.DAT", handle, name);
    EXPECT_EQ(result.error, c.error) << c.directory;
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    // A failed open still fills in the name, here with the one that was asked for.
    EXPECT_EQ(name, "STATION.DAT");
  }
}

// The old system gave a program fifteen handles of its own, numbered from 5.
TEST_F(DiskTest, HandlesRunOutAfterFifteenAndCloseFreesThem) {
  dir.Write("A.DAT", "a");
  std::vector<int> handles;
  std::string name;
  for (int i = 0; i < Disk::kHandleCount; ++i) {
    int handle = -1;
    ASSERT_TRUE(disk.Open("A.DAT", handle, name).ok()) << i;
    handles.push_back(handle);
  }
  EXPECT_EQ(handles.front(), 5);
  // Fifteen handles from 5 on end at 5 + 15 - 1 = 19, though all of them belong to the same file.
  EXPECT_EQ(handles.back(), 19);
  int handle = -1;
  EXPECT_EQ(disk.Open("A.DAT", handle, name).error, DosError::kTooManyOpenFiles);

  ASSERT_TRUE(disk.Close(handles[3]).ok());
  std::size_t count = 0;
  char byte = 0;
  EXPECT_EQ(disk.Read(handles[3], {&byte, 1}, count).error, DosError::kInvalidHandle);
  EXPECT_EQ(disk.Close(handles[3]).error, DosError::kInvalidHandle);
  ASSERT_TRUE(disk.Open("A.DAT", handle, name).ok());
  // The closed handle is the only free one, so the next open has to hand out the same number.
  EXPECT_EQ(handle, handles[3]);
}

TEST(DiskDirectory, EmptyIsTheProcessCurrentDirectory) {
  EXPECT_EQ(Disk().DirectoryName(), fs::current_path().string());
  // The given name comes back unchanged, and nothing here creates that directory first.
  EXPECT_EQ(Disk("/some/where").DirectoryName(), "/some/where");
}

}  // namespace
}  // namespace korvalinde
