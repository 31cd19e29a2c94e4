// The window host on SDL's dummy video driver: events pushed into SDL's queue
// reach the emulated PC's keyboard, and closing the window ends the program.

#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pc/machine.h"
#include "pc/program_exit.h"

namespace korvalinde {
namespace {

struct FitCase {
  int widthPx, heightPx;
  ViewRect expected;
};

TEST(FitFourByThree, FindsTheLargestCentred43Rectangle) {
  const FitCase cases[] = {
      {640, 480, {0, 0, 640, 480}},       // exactly 4:3
      {1000, 600, {100, 0, 800, 600}},    // wide: bars left and right
      {1920, 1080, {240, 0, 1440, 1080}},
      {800, 800, {0, 100, 800, 600}},     // tall: bars above and below
      {641, 480, {0, 0, 640, 480}},       // an odd spare column stays on the right
      {3, 200, {0, 99, 3, 2}},
      {1, 1, {0, 0, 1, 1}},               // never vanishes while there is a pixel
      {0, 480, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    const ViewRect got = FitFourByThree(c.widthPx, c.heightPx);
    EXPECT_EQ(got.x, c.expected.x) << c.widthPx << "x" << c.heightPx;
    EXPECT_EQ(got.y, c.expected.y) << c.widthPx << "x" << c.heightPx;
    EXPECT_EQ(got.w, c.expected.w) << c.widthPx << "x" << c.heightPx;
    EXPECT_EQ(got.h, c.expected.h) << c.widthPx << "x" << c.heightPx;
  }
}

void PushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushKeyDown(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushType(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushWindowClose() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class WindowHost : public ::testing::Test {
 protected:
  void Open(const char* audioDriver = "dummy") {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    std::string error;
    host = SdlHost::Open(error);
    ASSERT_NE(host, nullptr) << error;
    machine = std::make_unique<Machine>(*host, MachineConfig{VGA, 3, 25});
  }

  Keyboard& keyboard() { return machine->keyboard(); }
  const Video& video() { return machine->video(); }

  std::vector<int> ReadCodes(int count) {
    std::vector<int> codes;
    for (int i = 0; i < count; ++i) codes.push_back(keyboard().ReadKeyCode());
    return codes;
  }

  void TearDown() override {
    machine.reset();
    host.reset();
  }

  std::unique_ptr<SdlHost> host;
  std::unique_ptr<Machine> machine;
};

TEST_F(WindowHost, DeliversTextAndKeysInTheOrderTyped) {
  Open();
  PushText("j\xC3\xB6");  // j, o umlaut
  PushKeyDown(SDLK_F1, SDL_SCANCODE_F1);
  PushKeyDown(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
  PushText("\xE2\x82\xAC");  // the euro sign: not in the old character set
  PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
  EXPECT_EQ(ReadCodes(5), (std::vector<int>{'j', 148, 0, 59, 13}));
}

TEST_F(WindowHost, AltEnterTogglesFullScreenAndIsNotDelivered) {
  Open();
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (window == nullptr) window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  const auto full = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  ASSERT_FALSE(full());

  PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  PushText("x");
  EXPECT_EQ(keyboard().ReadKeyCode(), 'x');
  EXPECT_TRUE(full());

  PushKeyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT);
  PushText("y");
  EXPECT_EQ(keyboard().ReadKeyCode(), 'y');
  EXPECT_FALSE(full());
}

TEST_F(WindowHost, CtrlCIsCtrlBreak) {
  Open();
  PushKeyDown(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
  try {
    keyboard().ReadKeyCode();
    FAIL() << "Ctrl+C did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
}

TEST_F(WindowHost, ClosingTheWindowEndsTheProgramAtAKeyWait) {
  Open();
  for (const auto push : {+[] { PushType(SDL_QUIT); }, +[] { PushWindowClose(); }}) {
    push();
    try {
      host->WaitForKey(video(), keyboard());
      FAIL() << "the wait went on after the window was closed";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 255);
    }
  }
}

TEST_F(WindowHost, ClosingTheWindowBehindTypedKeysEndsTheProgramAtOnce) {
  Open();
  PushText("a");
  PushText("b");
  PushType(SDL_QUIT);
  EXPECT_THROW(host->WaitForKey(video(), keyboard()), ProgramExit);
}

TEST_F(WindowHost, KeysTypedAheadAtAKeyWaitFillTheBufferAndTheRestIsDropped) {
  Open();
  for (int i = 0; i < 20; ++i) PushText("x");
  host->WaitForKey(video(), keyboard());
  EXPECT_EQ(keyboard().Buffered(), Keyboard::kBufferSize);
}

TEST_F(WindowHost, ClosingTheWindowEndsTheProgramDuringAPause) {
  Open();
  PushType(SDL_QUIT);
  try {
    host->Sleep(video(), 5000, keyboard());
    FAIL() << "the pause went on after the window was closed";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
}

// A pause of 0 ms is over before it looks at the queue, as any pause is on a slow
// machine: the keys typed during it still reach the buffer, behind the window's own
// events that SDL queued first.
TEST_F(WindowHost, KeysTypedDuringAPauseFillTheTypeAheadBufferAndTheRestIsDropped) {
  Open();
  for (int i = 0; i < 20; ++i) PushText(i % 2 == 0 ? "a" : "b");
  host->Sleep(video(), 0, keyboard());
  ASSERT_EQ(keyboard().Buffered(), Keyboard::kBufferSize);
  const std::vector<int> codes = ReadCodes(static_cast<int>(Keyboard::kBufferSize));
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], i % 2 == 0 ? 'a' : 'b') << i;
}

TEST_F(WindowHost, WithoutAnAudioDeviceThereIsNoSoundAndNothingElseChanges) {
  Open("no-such-audio-driver");
  EXPECT_FALSE(host->HasSound());
  host->StartTone(440);
  host->Sleep(video(), 10, keyboard());
  host->StopTone();
  PushText("n");
  EXPECT_EQ(keyboard().ReadKeyCode(), 'n');
}

TEST_F(WindowHost, OpensTheAudioDeviceWhenThereIsOne) {
  Open("dummy");
  EXPECT_TRUE(host->HasSound());
}

TEST_F(WindowHost, TheReportScreenIgnoresKeysTypedBeforeItAndEndsAtTheNextKey) {
  Open();
  PushText("a");          // typed while the program still ran
  PushType(SDL_USEREVENT);  // a marker behind it
  // The next key comes once the early one is gone from the queue, however long the
  // host takes to get there.
  std::thread lateKey([] {
    while (SDL_HasEvent(SDL_TEXTINPUT) == SDL_TRUE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PushText("b");
  });
  host->ShowUntilKeyOrClose(video());
  lateKey.join();
  // Returning at the early key would have left the marker in the queue.
  SDL_Event event;
  EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT), 0);
}

}  // namespace
}  // namespace korvalinde
