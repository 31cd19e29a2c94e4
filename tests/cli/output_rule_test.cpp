// The rule every output follows, asked directly: what the tools' table tests
// cannot reach from the command line (a link that appears during the run, the
// station tool's own output, a file replaced in place).

#include "cli/output_rule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "cli/output_file.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;

// The same name is asked about twice: allowed while nothing is there, refused once it is a link to
// the station file. An answer remembered from the first time would let the write go through the
// link into STATION.DAT.
TEST(OutputRuleTest, AScreenIsAskedAboutAgainJustBeforeItIsWritten) {
  const ScratchDirectory dir("output-rule");
  dir.Write("STATION.DAT", "station");
  fs::create_directory(dir / "shots");
  OutputRule rule;
  rule.ReadsStationFilesIn(dir.path());
  std::string error;
  ASSERT_TRUE(rule.ClaimScreens("--screens shots", dir / "shots", error)) << error;
  ASSERT_TRUE(rule.MayWrite(dir / "shots/0003.png", error)) << error;
  fs::create_symlink("../STATION.DAT", dir / "shots/0003.png");
  EXPECT_FALSE(rule.MayWrite(dir / "shots/0003.png", error));
  EXPECT_EQ(error, "the screen " + (dir / "shots/0003.png").string() + " names the station file " +
                       (dir / "STATION.DAT").string() + ", which is only read");
}

TEST(OutputRuleTest, OnlyTheToolThatWritesAStationFileMayNameOneAndNeverOverAnInput) {
  const ScratchDirectory dir("output-rule");
  dir.Write("keys.txt", "keys");
  fs::create_symlink("keys.txt", dir / "STATION.DAT");
  OutputRule rule;
  rule.Reads("the key file", dir / "keys.txt");
  std::string error;
  // Refused by its name alone, in lower case: on a case-sensitive file system no station.dat
  // exists here. The next call passes true as last argument, which permits a station file as
  // output.
  EXPECT_FALSE(rule.Claim("FILE", dir / "station.dat", error));
  EXPECT_TRUE(rule.Claim("FILE", dir / "station.dat", error, true)) << error;
  // The permission does not reach inputs: this name is a link to keys.txt, which the rule was told
  // is read.
  EXPECT_FALSE(rule.Claim("FILE", dir / "STATION.DAT", error, true));
  EXPECT_EQ(error, "FILE names the key file " + (dir / "keys.txt").string() + ", which is only read");
}

// An input is its name: the file there when an output is checked. A log that is
// rotated is guarded as the new file; the old one's inode may go to an output.
TEST(OutputRuleTest, AnInputIsTheFileItsNameLeadsToAtEachCheck) {
  const ScratchDirectory dir("output-rule");
  // The link dangles until the log is written below, so the claim has no input to run into yet.
  fs::create_symlink("followed.adi", dir / "picture.png");
  OutputRule rule;
  rule.Reads("the log", dir / "followed.adi");
  std::string error;
  ASSERT_TRUE(rule.Claim("--png picture.png", dir / "picture.png", error)) << "no log yet";
  dir.Write("followed.adi", "<EOR>");
  // Nothing was claimed anew; only the link's target has come into being. The message still
  // carries the label given to Claim.
  EXPECT_FALSE(rule.MayWrite(dir / "picture.png", error));
  EXPECT_EQ(error, "--png picture.png names the log " + (dir / "followed.adi").string() + ", which is only read");
}

// One path is an input and two outputs at once, where a regular file that is read would be refused
// as an output.
TEST(OutputRuleTest, TerminalsAndTheNullDeviceAreSharedByAnyOutputs) {
  OutputRule rule;
  rule.Reads("the key file", "/dev/null");
  std::string error;
  EXPECT_TRUE(rule.Claim("--png /dev/null", "/dev/null", error)) << error;
  EXPECT_TRUE(rule.Claim("--table /dev/null", "/dev/null", error)) << error;
}

TEST(WholeFileTest, AReplacedFileKeepsItsModeAndNothingIsLeftBeside) {
  const ScratchDirectory dir("whole-file");
  dir.Write("private.csv", "old");
  // Set explicitly, so that the umask has no say in the mode expected after the replacement.
  ASSERT_EQ(::chmod((dir / "private.csv").c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteFileWhole(dir / "private.csv", "new", error)) << error;
  EXPECT_EQ(dir.Read("private.csv"), "new");
  EXPECT_EQ(fs::status(dir / "private.csv").permissions(), fs::perms(0640));

  WholeFile dropped;
  ASSERT_TRUE(dropped.Open(dir / "private.csv", error)) << error;
  // Two entries: private.csv and the temporary, which lies in the same folder while the file is
  // open. Discard has to bring the count back to one and leave the old contents alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "the temporary";
  dropped.Discard();
  EXPECT_EQ(dir.Read("private.csv"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(WholeFileTest, ANewFileNeverTakesTheNameOfOneThatIsThere) {
  const ScratchDirectory dir("whole-file");
  std::string error;
  // Starts as the opposite of what the first commit must report, so a flag left untouched fails
  // the test.
  bool existed = true;
  WholeFile fresh;
  ASSERT_TRUE(fresh.Open(dir / "STATION.DAT", error)) << error;
  ASSERT_EQ(WriteAll(fresh.fd(), "new"), 0);
  ASSERT_TRUE(fresh.CommitNew(error, existed)) << error;
  EXPECT_FALSE(existed);
  EXPECT_EQ(dir.Read("STATION.DAT"), "new");

  WholeFile second;
  // Opening succeeds although the name is taken; only CommitNew finds that out, so its result has
  // to be checked even after a good Open and write.
  ASSERT_TRUE(second.Open(dir / "STATION.DAT", error)) << error;
  ASSERT_EQ(WriteAll(second.fd(), "second"), 0);
  EXPECT_FALSE(second.CommitNew(error, existed));
  // Tells a taken name apart from other failures; the first commit had left it false.
  EXPECT_TRUE(existed);
  EXPECT_EQ(error, "cannot write " + (dir / "STATION.DAT").string() + ": File exists");
  EXPECT_EQ(dir.Read("STATION.DAT"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
}

}  // namespace
}  // namespace korvalinde::testing
