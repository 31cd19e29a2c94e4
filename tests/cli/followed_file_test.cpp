// A followed file through the kernel's notifications, step by step: each step is
// taken, then the test waits until the notification descriptor tells of it (no
// sleeps) and brings the sink up to date, until it shows what the step should give.

#include "cli/followed_file.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the sink has been told: the file as it reads it, and how often it started again.
struct Reading {
  std::string text;
  int starts = 0;
};

class Following {
 public:
  explicit Following(const fs::path& file) {
    std::string error;
    followed_ = FollowedFile::Open(file.string(), error);
    EXPECT_TRUE(followed_) << error;
    sink_ = {[this] {
               reading_.text.clear();
               ++reading_.starts;
             },
             [this](std::string_view bytes) { reading_.text += bytes; }};
    followed_->Update(sink_);
  }

  // Takes notifications as they come until `done` holds; false when none came for
  // a long while before it did.
  bool UpdateUntil(const std::function<bool(const Reading&, const std::string& note)>& done) {
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (!done(reading_, followed_->note())) {
      pollfd entry{followed_->fd(), POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) != 1) return false;
      followed_->Update(sink_);
    }
    return true;
  }

  const Reading& reading() const { return reading_; }
  const std::string& note() const { return followed_->note(); }

 private:
  std::unique_ptr<FollowedFile> followed_;
  FollowedFile::Sink sink_;
  Reading reading_;
};

void WriteFile(const fs::path& file, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream(file, std::ios::binary | std::ios::out | mode) << bytes;
}

bool Holds(const Reading& reading, const std::string& text, int starts) {
  return reading.text == text && reading.starts == starts;
}

// A file written anew between two looks at it, longer than before: the start of
// the new file is not lost as if the old one had been appended to; the same bytes
// written again with more after them are an append.
TEST(FollowedFile, AFileWrittenAnewIsReadFromItsStartHoweverLongItGrew) {
  ScratchDirectory dir("followed");
  const fs::path file = dir / "log.adi";
  WriteFile(file, "<call:4>DL1A <eor>\n");
  Following following(file);
  ASSERT_TRUE(Holds(following.reading(), "<call:4>DL1A <eor>\n", 1));

  const struct {
    const char* step;
    std::string bytes;
    std::ios::openmode mode;
    std::string reads;
    int starts;
  } steps[] = {
      {"appended", "<call:3>F5B <eor>\n", std::ios::app, "<call:4>DL1A <eor>\n<call:3>F5B <eor>\n", 1},
      {"written anew, longer", "<call:4>SP5C <eor>\n<call:4>OK1D <eor>\n<call:3>G4F <eor>\n", std::ios::trunc,
       "<call:4>SP5C <eor>\n<call:4>OK1D <eor>\n<call:3>G4F <eor>\n", 2},
      {"written anew, the same bytes and more",
       "<call:4>SP5C <eor>\n<call:4>OK1D <eor>\n<call:3>G4F <eor>\n<call:3>I1G <eor>\n", std::ios::trunc,
       "<call:4>SP5C <eor>\n<call:4>OK1D <eor>\n<call:3>G4F <eor>\n<call:3>I1G <eor>\n", 2},
      {"written anew, as long as before",
       "<call:4>EA1E <eor>\n<call:4>OK1D <eor>\n<call:3>G4F <eor>\n<call:3>I1G <eor>\n", std::ios::trunc,
       "<call:4>EA1E <eor>\n<call:4>OK1D <eor>\n<call:3>G4F <eor>\n<call:3>I1G <eor>\n", 3},
      {"cut shorter", "<call:3>G4F <eor>\n", std::ios::trunc, "<call:3>G4F <eor>\n", 4},
  };
  for (const auto& s : steps) {
    WriteFile(file, s.bytes, s.mode);
    EXPECT_TRUE(following.UpdateUntil([&](const Reading& r, const std::string&) { return Holds(r, s.reads, s.starts); }))
        << s.step << ": read \"" << following.reading().text << "\", " << following.reading().starts << " starts";
  }
}

// A file written anew with its start kept and only its end changed, beyond the
// bytes compared at the start: the end is compared too.
TEST(FollowedFile, AFileWrittenAnewWithTheSameStartIsReadFromItsStart) {
  ScratchDirectory dir("followed");
  const fs::path file = dir / "log.adi";
  const std::string header(1000, 'h');
  WriteFile(file, header + "<call:4>DL1A <eor>\n");
  Following following(file);
  WriteFile(file, header + "<call:4>SP5C <eor>\n<call:4>OK1D <eor>\n");
  EXPECT_TRUE(following.UpdateUntil(
      [&](const Reading& r, const std::string&) { return Holds(r, header + "<call:4>SP5C <eor>\n<call:4>OK1D <eor>\n", 2); }))
      << following.reading().starts;
}

// The folder goes (deleted, or renamed away, with the folders above it or not)
// and comes back: each time the note says so, and the file is read again once it
// is back, whether the folder comes first or both at once.
TEST(FollowedFile, AFolderThatGoesIsWaitedForAndTheFileReadWhenItComesBack) {
  ScratchDirectory dir("followed");
  const fs::path folder = dir / "station" / "logs";
  const fs::path file = folder / "log.adi";
  fs::create_directories(folder);
  WriteFile(file, "<call:4>DL1A <eor>\n");
  Following following(file);
  const std::string goneWithFolder = file.string() + " is gone, its folder too; waiting for it";
  const std::string gone = file.string() + " is gone; waiting for it";
  const auto noted = [&](const std::string& note) {
    return following.UpdateUntil([&](const Reading&, const std::string& now) { return now == note; });
  };
  const auto reads = [&](const std::string& text) {
    return following.UpdateUntil([&](const Reading& r, const std::string& now) { return r.text == text && now.empty(); });
  };

  fs::remove_all(folder);
  EXPECT_TRUE(noted(goneWithFolder)) << following.note();
  fs::create_directory(folder);
  EXPECT_TRUE(noted(gone)) << following.note();
  WriteFile(file, "<call:3>F5B <eor>\n");
  EXPECT_TRUE(reads("<call:3>F5B <eor>\n")) << following.reading().text << " | " << following.note();

  fs::remove_all(dir / "station");
  EXPECT_TRUE(noted(goneWithFolder)) << following.note();
  fs::create_directories(folder);
  WriteFile(file, "<call:4>SP5C <eor>\n");
  EXPECT_TRUE(reads("<call:4>SP5C <eor>\n")) << following.reading().text << " | " << following.note();

  fs::rename(folder, dir / "station" / "old-logs");
  EXPECT_TRUE(noted(goneWithFolder)) << following.note();
  // What happens in the folder renamed away is no news of the followed file.
  WriteFile(dir / "station" / "old-logs" / "log.adi", "<call:4>OK1D <eor>\n", std::ios::app);
  fs::create_directory(folder);
  WriteFile(file, "<call:3>G4F <eor>\n");
  EXPECT_TRUE(reads("<call:3>G4F <eor>\n")) << following.reading().text << " | " << following.note();
  EXPECT_EQ(following.reading().starts, 4);
}

}  // namespace
}  // namespace korvalinde::testing
