// The keyboard and the speaker.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/program_exit.h"
#include "pc/speaker.h"
#include "pc/video.h"
#include "support/recording_host.h"
#include "support/recording_sink.h"

namespace korvalinde::testing {
namespace {

// Compares key reads, the break key, upper-casing and speaker calls with the results and call logs
// they should give. The recording host and sink append to one shared log, `calls`, so a test sees
// host calls and events in the order they happened. Members are built in the order declared, so
// the log must stand before its recorders, and each device after what it is given. Preparing the
// screen can itself log a mode change, so tests that compare the whole log clear it after their
// set-up.
class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    video.SetTextMode(3, 25);
    console.InitConsole();
  }

  std::vector<int> ReadCodes(int count) {
    std::vector<int> codes;
    for (int i = 0; i < count; ++i) codes.push_back(keyboard.ReadKeyCode());
    return codes;
  }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  CallLog calls;
  RecordingHost host{calls};
  RecordingSink events{calls};
  Video video;
  Console console{host, video, events};
  Keyboard keyboard{host, video, console, events};
};

TEST_F(KeyboardTest, CharacterKeysGiveTheirCodeAndOtherKeysZeroThenTheScanCode) {
  ASSERT_TRUE(keyboard.Push({'a', 30}));
  ASSERT_TRUE(keyboard.Push({0, scan::kLeft}));
  ASSERT_TRUE(keyboard.Push({13, 28}));
  calls.clear();

  // Three keys take four reads: the one with character 0 gives 0 first and its scan code on the
  // next read.
  EXPECT_EQ(ReadCodes(4), (std::vector<int>{'a', 0, scan::kLeft, 13}));
  EXPECT_EQ(calls, (CallLog{"host.BeforeKeyRead", "key 97", "host.BeforeKeyRead", "key 0",
                            "host.BeforeKeyRead", "key 75", "host.BeforeKeyRead", "key 13"}))
      << "every read is shown to the host, even the scan code that needs no wait";
}

TEST_F(KeyboardTest, WaitsForTheHostOnlyWhenNothingIsBuffered) {
  host.onWait = [](Keyboard& k) { k.Push({'x', 0}); };
  ASSERT_TRUE(keyboard.Push({'a', 0}));
  calls.clear();

  // 'a' comes from the buffer; the second read finds it empty and waits once, during which the
  // callback pushes 'x'.
  EXPECT_EQ(ReadCodes(2), (std::vector<int>{'a', 'x'}));
  EXPECT_EQ(Count("host.WaitForKey"), 1);
}

TEST_F(KeyboardTest, APendingScanCodeIsReturnedWithoutWaiting) {
  host.onWait = [](Keyboard& k) { k.Push({0, scan::kDelete}); };
  EXPECT_EQ(keyboard.ReadKeyCode(), 0);
  host.onWait = nullptr;  // a second wait would throw
  EXPECT_EQ(keyboard.ReadKeyCode(), scan::kDelete);
}

TEST_F(KeyboardTest, ARawZeroIsOneCodeWithNoScanCodeBehindIt) {
  // The third field marks the 0 as a complete code, so the next read must give 'n' and not a scan
  // code of 0.
  ASSERT_TRUE(keyboard.Push({0, 0, true}));
  ASSERT_TRUE(keyboard.Push({'n', 0}));
  EXPECT_EQ(ReadCodes(2), (std::vector<int>{0, 'n'}));
}

TEST_F(KeyboardTest, TheBufferHoldsFifteenKeysAndDropsTheRest) {
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(keyboard.Push({static_cast<std::uint8_t>('a' + i), 0})) << i;
  EXPECT_TRUE(keyboard.BufferFull());
  EXPECT_FALSE(keyboard.Push({'z', 0}));
  EXPECT_EQ(keyboard.Buffered(), 15u);

  std::vector<int> expected;
  for (int i = 0; i < 15; ++i) expected.push_back('a' + i);
  EXPECT_EQ(ReadCodes(15), expected);
  host.onWait = [](Keyboard& k) { k.Push({'!', 0}); };
  // The buffer is empty by now, so this read has to wait; getting '!' proves that the refused 'z'
  // was not kept.
  EXPECT_EQ(keyboard.ReadKeyCode(), '!') << "the dropped key never arrives";
}

TEST_F(KeyboardTest, BreakBeatsBufferedKeysWritesCaretCAndEndsWith255) {
  ASSERT_TRUE(keyboard.Push({'x', 0}));
  ASSERT_TRUE(keyboard.Push({'y', 0}));
  keyboard.PushBreak();
  console.MoveCursor(3, 4);
  calls.clear();

  try {
    keyboard.ReadKeyCode();
    FAIL() << "Ctrl-Break did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
  // No "key" entry appears, because the read ends by throwing before it has a code to report.
  EXPECT_EQ(calls, (CallLog{"host.BeforeKeyRead", "host.WriteStdout ^C\r\n", "stdout ^C\r\n"}));
  EXPECT_EQ(keyboard.Buffered(), 0u);
  // Cursor positions count from 1 and cells from 0, so writing at (3, 4) fills cells (2, 3) and
  // (3, 3). The CR LF then moves the cursor to column 1 of row 5.
  EXPECT_EQ(video.cell(2, 3).ch, '^');
  EXPECT_EQ(video.cell(3, 3).ch, 'C');
  EXPECT_EQ(console.CursorX(), 1);
  EXPECT_EQ(console.CursorY(), 5);
}

TEST_F(KeyboardTest, BreakArrivingDuringTheWaitEndsTheRead) {
  // The break comes after the read has begun, so the read must look for it again once the wait
  // returns.
  host.onWait = [](Keyboard& k) { k.PushBreak(); };
  EXPECT_THROW(keyboard.ReadKeyCode(), ProgramExit);
  EXPECT_EQ(Count("host.WriteStdout ^C\r\n"), 1);
}

TEST(UpperCase, ChangesOnlyLowerCaseLetters) {
  // '`' and '{' are the codes just outside 'a' to 'z', where a wrong bound would show.
  const std::pair<int, int> cases[] = {{'a', 'A'}, {'j', 'J'}, {'n', 'N'}, {'z', 'Z'}, {'A', 'A'},
                                       {'`', '`'}, {'{', '{'}, {0, 0},     {'5', '5'}, {0x84, 0x84},
                                       {0xE1, 0xE1}};
  for (const auto& [code, expected] : cases) EXPECT_EQ(UpperCase(code), expected) << code;
}

class SpeakerTest : public KeyboardTest {
 protected:
  Speaker speaker{host, video, keyboard, events};
};

TEST_F(SpeakerTest, TonesOf18HzOrLessAreIgnored) {
  calls.clear();
  // 18 is the highest value ignored and 19 the lowest played; an ignored tone reaches neither host
  // nor sink.
  for (const int hz : {-5, 0, 1, 18}) speaker.StartTone(hz);
  EXPECT_TRUE(calls.empty());
  speaker.StartTone(19);
  speaker.StartTone(1000);
  speaker.StopTone();
  EXPECT_EQ(calls, (CallLog{"host.StartTone 19", "tone 19", "host.StartTone 1000", "tone 1000",
                            "host.StopTone", "notone"}));
}

TEST_F(SpeakerTest, PauseIsLoggedThenSlept) {
  calls.clear();
  speaker.Pause(30);
  EXPECT_EQ(calls, (CallLog{"pause 30", "host.Sleep 30"}));
}

}  // namespace
}  // namespace korvalinde::testing
