// The headless host under small programs run on a Machine: the key script, the
// virtual clock, the ways a run ends, and the screens written at every key read.

#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "control/program_driver.h"
#include "cli/event_log.h"
#include "hosts/headless/headless_host.h"
#include "cli/png_writer.h"
#include "cli/tool_status.h"
#include "pc/machine.h"
#include "pc/program_exit.h"
#include "support/png_reader.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {
namespace {

namespace fs = std::filesystem;


// Drives the headless host with key scripts and small lambdas that stand in for the program. Run
// builds a new host and Machine around one event log and turns the ProgramExit that ends a run
// early into a status. Both objects stay alive after Run, so a test can then ask for the clock,
// the counts, the output and the unread script, or read the screens in the scratch folder. The
// last tests measure the heap growth of the whole program and check the PNG writer and the screen
// names on their own.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using Program = std::function<void(Machine&)>;

class HeadlessHostTest : public ::testing::Test {
 protected:

  // Runs `program` on a Machine in text mode 3 as the replay would; returns the
  // exit status.
  int Run(const std::string& keys, const Program& program, bool withScreens = false,
          MachineConfig config = {}) {
    // A literal passed as keys becomes a temporary that is gone once Run returns, while tests
    // still call scriptLeft() afterwards. The copy in the fixture keeps the text alive for the
    // host.
    scriptText = keys;
    EXPECT_EQ(KeyScriptError(scriptText), "");
    host = std::make_unique<HeadlessHost>(HeadlessOptions{.script = scriptText,
                                                          .screensDir = withScreens ? dir : fs::path(),
                                                          .log = &log,
                                                          .standardOutput = nullptr});
    // Host and machine share one log, so their events fall into a single order that a test can
    // compare.
    machine = std::make_unique<Machine>(*host, config, &log);
    int status = 0;
    try {
      machine->console().InitConsole();
      program(*machine);
    } catch (const ProgramExit& exit) {
      // Only ProgramExit becomes a status. Another exception leaves Run and fails the test, and a
      // program that simply returns gives 0.
      status = exit.status;
    }
    return status;
  }

  std::vector<std::string> LoggedKinds() {
    // Events can still be held back in the log, so they are flushed before the text is parsed.
    // Nothing empties logText between runs: after two calls of Run in one test the list would hold
    // the events of both.
    log.Flush();
    std::vector<std::string> kinds;
    std::istringstream lines(logText);
    for (std::string line; std::getline(lines, line);) kinds.push_back(nlohmann::json::parse(line)["ev"]);
    return kinds;
  }

  // Members are destroyed in reverse order, so the machine goes before the host it uses, and the
  // host before the log and the script text it refers to. dir is initialised from scratch and must
  // stay below it.
  ScratchDirectory scratch{"headless"};
  fs::path dir = scratch.path();
  std::string scriptText;  // the host reads the script in place
  std::string logText;
  EventLog log{[this](std::string_view bytes, std::string&) {
    logText += bytes;
    return true;
  }};
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<Machine> machine;
};

// The loop has no exit of its own; it ends when a key read throws ProgramExit.
void ReadForever(Machine& m) {
  for (;;) m.keyboard().ReadKeyCode();
}

TEST_F(HeadlessHostTest, AnExhaustedScriptEndsTheRunWith124AfterTheWaitsScreen) {
  const int status = Run("ab", ReadForever, true);
  EXPECT_EQ(status, 124);
  // Two keys make three reads: the third writes screen 0003 first and only then finds the script
  // empty.
  EXPECT_EQ(host->keyReads(), 3);
  EXPECT_EQ(LoggedKinds(), (std::vector<std::string>{"key", "key", "keys-exhausted"}));
  EXPECT_TRUE(fs::exists(dir / "0003.png"));
  EXPECT_TRUE(fs::exists(dir / "0003.txt"));
  EXPECT_FALSE(fs::exists(dir / "0004.png"));
}

TEST_F(HeadlessHostTest, CloseAtAKeyReadEndsTheRunWith255) {
  std::vector<int> codes;
  const int status = Run("a<Close>b", [&](Machine& m) {
    for (;;) codes.push_back(m.keyboard().ReadKeyCode());
  });
  EXPECT_EQ(status, 255);
  // The second read throws before push_back gets a value, so only the first key is recorded and
  // the b after the close stays unread.
  EXPECT_EQ(codes, std::vector<int>{'a'});
  EXPECT_EQ(host->scriptLeft(), "b");
  EXPECT_TRUE(host->standardOutputBytes().empty()) << "closing is not Ctrl-Break";
}

TEST_F(HeadlessHostTest, CloseIsTakenAtThePauseItWaitsFor) {
  int pausesDone = 0;
  const int status = Run("<Close>", [&](Machine& m) {
    // A close without a delay is already due when the pause begins, so Pause throws and the count
    // below is not reached.
    m.speaker().Pause(30);
    ++pausesDone;
  });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(pausesDone, 0);
}

TEST_F(HeadlessHostTest, APauseLeavesKeysForTheNextReadAndRunsOnTheVirtualClock) {
  int code = -1;
  const int status = Run("x<Close>", [&](Machine& m) {
    m.speaker().StartTone(1200);
    m.speaker().Pause(30);
    m.speaker().StopTone();
    m.speaker().StartTone(10);
    m.speaker().Pause(250);
    code = m.keyboard().ReadKeyCode();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(code, 'x');
  // The clock moves by the pauses alone, 30 + 250 = 280 ms, with no real waiting. The x stays in
  // the script through both pauses, and the program returns before <Close> is reached, hence
  // status 0.
  EXPECT_EQ(host->clockMs(), 280);
  EXPECT_EQ(host->pauses(), 2);
  EXPECT_EQ(host->toneStarts(), 1) << "10 Hz is not sounded";
  EXPECT_EQ(host->toneStops(), 1);
  EXPECT_EQ(host->soundingHz(), 0);
  // The 10 Hz tone leaves no event at all, so two pauses stand in the list but only one tone.
  EXPECT_EQ(LoggedKinds(), (std::vector<std::string>{"tone", "pause", "notone", "pause", "key"}));
}

struct TimedCase {
  std::string keys;
  int status;
  int pausesDone;  // of the 25, 5 and 2000 ms pauses after the first key
  std::int64_t clockMs;
  std::string out;
};

// `<Close@N>` and `<Break@N>` count from the key taken before them: a close ends
// the run in the pause it falls in (a pause is the interval from its start up to
// its end), or at the key read after them; Ctrl-Break waits for that key read.
TEST_F(HeadlessHostTest, TimedCloseAndBreakFallInThePauseTheyLandIn) {
  // With x taken at 0, the pauses cover 0 to 24, 25 to 29 and 30 to 2029. A close at 24 cuts the
  // first pause; at 25 the first is complete and the second is cut at its start, so one is done. A
  // close at 5000 lies beyond them all and is taken at the second read, with the clock still at
  // 2030.
  const TimedCase cases[] = {
      {"x<Close>", 255, 0, 0, ""},
      {"x<Close@24>", 255, 0, 24, ""},
      {"x<Close@25>", 255, 1, 25, ""},
      {"x<Close@30>", 255, 2, 30, ""},
      {"x<Close@2029>", 255, 2, 2029, ""},
      {"x<Close@2030>", 255, 3, 2030, ""},
      {"x<Close@5000>", 255, 3, 5000, ""},
      {"x<Break@30>", 255, 3, 2030, "^C\r\n"},
      {"x<Break><Close@26>", 255, 1, 26, ""},
      {"xy<Close@1>", 0, 3, 2030, ""},
  };
  for (const TimedCase& c : cases) {
    int pausesDone = 0;
    const int status = Run(c.keys, [&](Machine& m) {
      m.keyboard().ReadKeyCode();
      for (const int ms : {25, 5, 2000}) {
        m.speaker().Pause(ms);
        ++pausesDone;
      }
      // A break due at 30 is taken here, after all three pauses. With <Break><Close@26> the close
      // cuts the second pause first, so no ^C is written. In the last case this read gets y, and
      // the close counted from y is never reached.
      m.keyboard().ReadKeyCode();
    });
    EXPECT_EQ(status, c.status) << c.keys;
    EXPECT_EQ(pausesDone, c.pausesDone) << c.keys;
    EXPECT_EQ(host->clockMs(), c.clockMs) << c.keys;
    EXPECT_EQ(host->standardOutputBytes(), c.out) << c.keys;
  }
}

// What came while the program was busy: a close due then ends the run, one due
// later and keys wait for the next key read.
TEST_F(HeadlessHostTest, PollTakesOnlyABreakOrCloseThatIsDue) {
  struct Case {
    std::string keys;
    int status;
    bool polled;  // the program went on after the poll
  };
  // At clock 0 a plain <Close> is due and makes Poll throw, while <Close@1> is not due and ends
  // the run at the read. <Break> lets Poll return but still ends the run at the read, before x is
  // delivered; a delivered x would give status 0.
  for (const Case& c : {Case{"<Close>", 255, false}, Case{"<Close@1>", 255, true}, Case{"x<Close>", 0, true},
                       Case{"<Break>x", 255, true}}) {
    bool polled = false;
    const int status = Run(c.keys, [&](Machine& m) {
      m.keyboard().Poll();
      polled = true;
      m.keyboard().ReadKeyCode();
    });
    EXPECT_EQ(status, c.status) << c.keys;
    EXPECT_EQ(polled, c.polled) << c.keys;
  }
}

TEST_F(HeadlessHostTest, BreakWritesCaretCToStandardOutputAndEndsWith255) {
  const int status = Run("<Break>", ReadForever);
  EXPECT_EQ(status, 255);
  EXPECT_EQ(host->standardOutputBytes(), "^C\r\n");
  // The ^C is echoed on the emulated screen as well as sent to standard output.
  EXPECT_EQ(machine->video().cell(0, 0).ch, '^');
}

TEST_F(HeadlessHostTest, ScreensAreNumberedFromOneAndShowTheScreenBeforeEachRead) {
  const int status = Run("xy", [](Machine& m) {
    m.console().WriteText("ONE");
    m.keyboard().ReadKeyCode();
    m.console().WriteText(" TWO");
    m.keyboard().ReadKeyCode();
  }, true);
  ASSERT_EQ(status, 0);
  std::string error;
  // The final screen gets its own name and takes no number, which is why 0003.png must not exist
  // below. Nothing is written after the second read, so it equals screen 0002.
  ASSERT_EQ(host->WriteFinalScreens(machine->video(), error), 0) << error;

  EXPECT_FALSE(fs::exists(dir / "0000.png"));
  const std::vector<std::string> first = ReadLines(dir / "0001.txt");
  const std::vector<std::string> second = ReadLines(dir / "0002.txt");
  ASSERT_EQ(first.size(), 25u);
  ASSERT_EQ(second.size(), 25u);
  // Rows keep their trailing blanks up to the full 80 columns: 3 + 77 here and 7 + 73 in the next
  // screen.
  EXPECT_EQ(first[0], "ONE" + std::string(77, ' '));
  EXPECT_EQ(second[0], "ONE TWO" + std::string(73, ' '));
  EXPECT_EQ(ReadLines(dir / "final.txt"), second);
  EXPECT_FALSE(fs::exists(dir / "0003.png"));
}

TEST_F(HeadlessHostTest, TextScreensAreRenderedAtEightBySixteenPixelsPerCell) {
  struct Case {
    int mode, rows, width, height;
  };
  // Mode 1 has 40 columns, so 40 * 8 = 320 pixels across; 43 rows give 43 * 16 = 688 pixels down.
  // Each run has a new host that numbers from one again, so every case overwrites 0001.png.
  for (const Case c : {Case{3, 25, 640, 400}, Case{1, 25, 320, 400}, Case{3, 50, 640, 800}, Case{7, 43, 640, 688}}) {
    const int status = Run("", [](Machine& m) {
      // Attribute 0x1F is background 1 with foreground 15. A cleared screen shows background only,
      // so both opposite corners must have palette colour 1.
      m.console().SetTextAttribute(0x1F);
      m.console().ClearScreen();
      m.keyboard().ReadKeyCode();
    }, true, {.adapter = VGA, .videoMode = c.mode, .textRows = c.rows});
    ASSERT_EQ(status, 124);
    const PngImage png = ReadPng(dir / "0001.png");
    EXPECT_EQ(png.width, c.width) << c.mode << "/" << c.rows;
    EXPECT_EQ(png.height, c.height) << c.mode << "/" << c.rows;
    // Mode 7 is monochrome and reads attributes differently, so only its size is checked. An image
    // without pixels is skipped because At would have nothing to read.
    if (c.mode != 7 && !png.rgb.empty()) {
      EXPECT_EQ(png.At(0, 0), kStandardPalette[1]) << "blue background";
      EXPECT_EQ(png.At(c.width - 1, c.height - 1), kStandardPalette[1]);
    }
  }
}

TEST_F(HeadlessHostTest, TextRowsAreWrittenAsUtf8) {
  const int status = Run("", [](Machine& m) {
    m.console().WriteText("\xC9\xCD\xBB \x84");
    m.keyboard().ReadKeyCode();
  }, true, {.adapter = VGA, .videoMode = 1, .textRows = 25});
  ASSERT_EQ(status, 124);
  const std::vector<std::string> rows = ReadLines(dir / "0001.txt");
  ASSERT_EQ(rows.size(), 25u);
  // Padding counts characters, not bytes: five characters and 35 blanks fill the 40 columns of
  // mode 1, although the row takes 47 bytes in UTF-8.
  EXPECT_EQ(rows[0], "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\xA4" + std::string(35, ' '));  // ╔═╗ ä
}

TEST_F(HeadlessHostTest, AGraphicsScreenIsWrittenAtTheModesSizeWithoutText) {
  // The run does nothing; it only leaves a host and a machine whose video the test then changes
  // directly.
  ASSERT_EQ(Run("", [](Machine&) {}, true), 0);
  Video& video = machine->video();
  video.SetGraphicsMode(0x10, 640, 350, std::vector<std::uint32_t>(std::begin(kStandardPalette), std::end(kStandardPalette)));
  // Pixels lie row by row, so index 10 * 640 + 20 is column 20 of row 10. The neighbour at column
  // 21 keeps value 0 and shows that just one pixel was set.
  video.pixels()[static_cast<std::size_t>(10 * 640 + 20)] = 14;

  std::string error;
  ASSERT_EQ(host->WriteFinalScreens(video, error), 0) << error;
  const PngImage png = ReadPng(dir / "final.png");
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 350);
  EXPECT_EQ(png.At(20, 10), kStandardPalette[14]);
  EXPECT_EQ(png.At(21, 10), kStandardPalette[0]);
  EXPECT_FALSE(fs::exists(dir / "final.txt"));
}

TEST_F(HeadlessHostTest, AScreenThatCannotBeWrittenEndsTheRun) {
  const fs::path gone = dir / "gone";
  // The folder is never created, so the first screen cannot be written. The script is empty too,
  // but the screen comes before the search for a key, so the status is that of the failed write
  // and not that of an exhausted script.
  host = std::make_unique<HeadlessHost>(HeadlessOptions{.script = {}, .screensDir = gone, .standardOutput = nullptr});
  Machine m(*host, {});
  m.console().InitConsole();
  try {
    m.keyboard().ReadKeyCode();
    FAIL() << "the read went on without its screen";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, HeadlessHost::kScreenWriteFailedStatus);
  }
}

TEST_F(HeadlessHostTest, TheLogIsHandedOnAtEveryKeyRead) {
  std::string loggedAtRead;
  const int status = Run("ab", [&](Machine& m) {
    m.speaker().StartTone(1200);
    m.keyboard().ReadKeyCode();
    // The log is handed on as the read begins, before its own key event is added. That event stays
    // back until the next flush, so only the tone is here.
    loggedAtRead = logText;
    m.keyboard().ReadKeyCode();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(loggedAtRead, "{\"ev\":\"tone\",\"hz\":1200}\n") << "all before the read, nothing after";
  EXPECT_EQ(LoggedKinds(), (std::vector<std::string>{"tone", "key", "key"}));
}

TEST_F(HeadlessHostTest, ALogThatCannotBeWrittenEndsTheRunAtTheNextKeyRead) {
  EventLog failing([](std::string_view, std::string& error) {
    error = "cannot write log.jsonl: No space left on device";
    return false;
  });
  host = std::make_unique<HeadlessHost>(
      HeadlessOptions{.script = "ab", .screensDir = {}, .log = &failing, .standardOutput = nullptr});
  Machine m(*host, {}, &failing);
  m.console().InitConsole();
  int reads = 0;
  try {
    // The tone puts an event into the log, so that the key read has something to write and fail
    // on. The script still holds keys, which rules out exhaustion as the cause of the exit.
    m.speaker().StartTone(1200);
    m.keyboard().ReadKeyCode();
    ++reads;
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, kToolOutputError);
  }
  // This also catches a read that returns normally, in which case the check inside the catch block
  // would never run.
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(failing.error(), "cannot write log.jsonl: No space left on device");
}

TEST_F(HeadlessHostTest, KeepsOnlyTheEndOfTheProgramsOutput) {
  // An empty run is enough to get a fresh host, which is then written to directly.
  ASSERT_EQ(Run("", [](Machine&) {}), 0);
  const std::string block(1000, 'x');
  for (int i = 0; i < 100; ++i) host->WriteStdout(block);
  host->WriteStdout("^C\r\n");
  const std::string& kept = host->standardOutputBytes();
  EXPECT_EQ(kept.size(), HeadlessHost::kKeptOutputBytes);
  // The cut falls at the front: the last five bytes are one x of the older output and the four
  // bytes just written.
  EXPECT_EQ(kept.substr(kept.size() - 5), "x^C\r\n");
  // One write larger than the limit must be cut as well, and must push out every older byte.
  host->WriteStdout(std::string(2 * HeadlessHost::kKeptOutputBytes, 'y'));
  EXPECT_EQ(host->standardOutputBytes(), std::string(HeadlessHost::kKeptOutputBytes, 'y'));
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own allocator, whose header GCC does not ship.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes the heap holds, from the allocator in use.
std::size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // Large blocks are mapped separately and counted in hblkhd, not in uordblks, so both are needed
  // to see a big buffer grow.
  return info.uordblks + info.hblkhd;
#endif
}

// The whole program refusing a locator off the map `refusals` times, then the
// window closed; the heap growth from start to end of the run.
std::size_t HeapGrowthOverRefusals(const fs::path& dir, int refusals) {
  std::string keys = " ";  // the title screen
  for (int i = 0; i < refusals; ++i) keys += "AA00AA<Enter>";
  keys += "<Close>";
  HeadlessHost host({.script = keys, .screensDir = {}, .log = nullptr, .standardOutput = nullptr});
  Machine machine(host, {.currentDirectory = dir.string()});
  // Taken after the script, host and machine exist, so the script itself, 130,000 bytes for 10,000
  // refusals of 13 characters, does not count as growth.
  const std::size_t before = HeapBytesInUse();
  EXPECT_EQ(RunProgram(machine), HeadlessHost::kWindowClosedStatus);
  // An empty rest proves that every refusal was played; a run that stopped early would show little
  // growth for the wrong reason.
  EXPECT_EQ(host.scriptLeft(), "");
  const std::size_t after = HeapBytesInUse();
  // The sizes are unsigned, so a run that ends with less memory in use would wrap to a huge
  // number; it counts as no growth.
  return after > before ? after - before : 0;
}

TEST_F(HeadlessHostTest, ItsMemoryStaysTheSameHoweverManyLocatorsAreRefused) {
  scratch.Write("STATION.DAT", kSampleStation);
  const std::size_t few = HeapGrowthOverRefusals(dir, 10);
  // The short run is the baseline for one-off allocations. The 16 KiB allowed for 9,990 further
  // refusals is under two bytes each, so even a small record kept per refusal fails the test.
  const std::size_t many = HeapGrowthOverRefusals(dir, 10'000);
  // Keeping each refusal's tones and pauses took about 190 bytes a refusal.
  EXPECT_LT(many, few + 16 * 1024) << few << " bytes after 10 refusals, " << many << " after 10,000";
}

// The PNG is packed to the fewest bits its values need and decodes to the colours of
// the palette; values the palette lacks are black.
TEST(PngWriter, WritesThePaletteAtTheFewestBitsThatHoldTheValues) {
  struct Case {
    int colours;  // pixel values 0 .. colours-1 are used
    std::size_t paletteSize;
    int bitDepth;
  };
  const ScratchDirectory scratch("png");
  const fs::path file = scratch / "screen.png";
  // Palette PNGs have 1, 2, 4 or 8 bits a pixel, so 3 colours need 2 bits and 17 jump to 8. In
  // that case the palette has 16 entries, so value 16 lies outside it and must come out black.
  for (const Case c : {Case{2, 2, 1}, Case{3, 16, 2}, Case{4, 4, 2}, Case{16, 16, 4}, Case{17, 16, 8},
                       Case{256, 256, 8}}) {
    std::vector<std::uint32_t> palette(c.paletteSize);
    // The entries all differ and none is black, so a wrong index shows, and black can only mean a
    // value that the palette lacks.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint32_t>(0x010203 * (i + 1)) & 0xFFFFFF;
    const int width = 13;  // rows end inside a byte
    const int height = 21;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    // 7 shares no factor with any of the colour counts, and 13 * 21 = 273 pixels are more than
    // 256, so every value up to colours - 1 occurs.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 % c.colours);
    std::string error;
    ASSERT_TRUE(WritePng(PalettedImage{width, height, pixels, palette}, file, error)) << error;

    std::ifstream in(file, std::ios::binary);
    // A PNG starts with an 8-byte signature, 8 bytes of chunk length and type, and 8 bytes of
    // width and height. Bit depth is therefore byte 24 and colour type byte 25.
    char header[26] = {};
    in.read(header, sizeof header);
    EXPECT_EQ(header[24], c.bitDepth) << c.colours << " colours";
    EXPECT_EQ(header[25], PNG_COLOR_TYPE_PALETTE);
    const PngImage png = ReadPng(file);
    ASSERT_EQ(png.rgb.size(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint32_t expected = pixels[i] < palette.size() ? palette[pixels[i]] : 0;
      ASSERT_EQ(png.rgb[i], expected) << c.colours << " colours, pixel " << i;
    }
  }
}

TEST(PngWriter, ReportsWhyAFileCannotBeWritten) {
  const ScreenImage image{2, 1, {0xFF0000, 0x00FF00}};
  std::string error;
  EXPECT_FALSE(WritePng(image, "/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;

  // Cleared so that the message checked at the end can only come from the second failure, where a
  // 2 by 2 image has one pixel instead of four.
  error.clear();
  EXPECT_FALSE(WritePng(ScreenImage{2, 2, {0}}, "unused.png", error)) << "pixels missing";
  EXPECT_FALSE(error.empty());
}

// Four digits are a minimum, not a limit: 12345 keeps all five, so screens past 9999 still get
// names of their own.
TEST(ScreenName, HasFourDigits) {
  EXPECT_EQ(ScreenName(1), "0001");
  EXPECT_EQ(ScreenName(42), "0042");
  EXPECT_EQ(ScreenName(12345), "12345");
}

}  // namespace
}  // namespace korvalinde::testing
