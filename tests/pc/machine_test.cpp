// The Machine: its start-up video mode and the wiring of its devices to one host
// and one event sink.

#include <gtest/gtest.h>

#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/recording_host.h"
#include "support/recording_sink.h"

namespace korvalinde::testing {
namespace {

// Builds machines from a table of video modes and then drives the console, keyboard and speaker of
// others through recorded calls. The last two numbers of a case are columns and rows for a text
// mode, but pixels for a graphics mode. Construction must log nothing, so what the log holds later
// comes from the device calls a test makes.
struct MachineCase {
  int videoMode;
  int textRows;
  bool text;
  int columnsOrWidth;
  int rowsOrHeight;
};

TEST(Machine, StartsInTheConfiguredVideoModeWithoutEvents) {
  const MachineCase cases[] = {
      {3, 25, true, 80, 25},   {1, 43, true, 40, 43},  {0, 50, true, 40, 50},
      {7, 25, true, 80, 25},   {2, 50, true, 80, 50},  {4, 25, false, 320, 200},
      {6, 25, false, 640, 200}, {0x0D, 25, false, 320, 200}, {0x10, 25, false, 640, 350},
      {0x12, 25, false, 640, 480}, {0x13, 25, false, 320, 200}, {0x55, 25, false, 640, 480},
  };
  for (const MachineCase& c : cases) {
    // A fresh log for each case keeps an entry from one machine from failing the next.
    CallLog calls;
    RecordingHost host{calls};
    RecordingSink events{calls};
    Machine machine(host, {.adapter = VGA, .videoMode = c.videoMode, .textRows = c.textRows}, &events);
    const Video& video = machine.video();
    EXPECT_EQ(video.mode(), c.videoMode);
    EXPECT_EQ(video.InTextMode(), c.text) << c.videoMode;
    EXPECT_EQ(c.text ? video.columns() : video.widthPx(), c.columnsOrWidth) << c.videoMode;
    EXPECT_EQ(c.text ? video.rows() : video.heightPx(), c.rowsOrHeight) << c.videoMode;
    EXPECT_TRUE(calls.empty()) << c.videoMode;
    EXPECT_EQ(&machine.events(), &events);
  }
}

TEST(Machine, WiresItsDevicesToOneHostAndSink) {
  CallLog calls;
  RecordingHost host{calls};
  RecordingSink events{calls};
  // Starting in a graphics mode makes InitConsole switch to text, which is what puts "textmode 3
  // 25" in the log.
  Machine machine(host, {.adapter = VGA, .videoMode = 0x12, .textRows = 25}, &events);
  host.onWait = [](Keyboard& k) { k.Push({'q', 0}); };

  machine.console().InitConsole();
  EXPECT_EQ(machine.keyboard().ReadKeyCode(), 'q');
  machine.speaker().StartTone(440);
  EXPECT_EQ(calls, (CallLog{"textmode 3 25", "host.BeforeKeyRead", "host.WaitForKey", "key 113",
                            "host.StartTone 440", "tone 440"}));
}

TEST(Machine, RunsWithoutASink) {
  CallLog calls;
  RecordingHost host{calls};
  Machine machine(host, {});
  machine.console().InitConsole();
  machine.speaker().Pause(5);
  // With a sink the pause would also log "pause 5" before the sleep; here only the host's entry
  // remains.
  EXPECT_EQ(calls, (CallLog{"host.Sleep 5"}));
}

}  // namespace
}  // namespace korvalinde::testing
