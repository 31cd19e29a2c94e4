#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pc/blink.h"
#include "pc/keyboard.h"
#include "pc/program_exit.h"
#include "hosts/sdl/key_input.h"
#include "hosts/sdl/square_wave.h"
#include "hosts/sdl/quiet_alsa.h"
#include "pc/video.h"

namespace korvalinde {
namespace {

constexpr char kTitle[] = "KORVALINDE";
// Twice 480 lines would not fit many screens; one and a half times does.
constexpr int kPreferredWidthPx = 960;
constexpr int kPreferredHeightPx = 720;
constexpr int kSampleRateHz = 48000;
constexpr int kExitStatusOnClose = 255;
// At most 50 wakes a second for the descriptors a live window waits on.
constexpr std::chrono::milliseconds kMinWakeGap{20};

std::string OneLine(const char* text) {
  std::string line = (text != nullptr && *text != '\0') ? text : "unknown error";
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

// SDL falls back to drivers that show nothing when no display can be reached;
// the program would then wait for keys no one can type. Only a user who asked
// for such a driver gets one.
bool OnlyAnInvisibleDriverFound() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool invisible = driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 ||
                                               SDL_strcasecmp(driver, "dummy") == 0);
  return invisible && (asked == nullptr || *asked == '\0');
}

void FillAudio(void* userdata, Uint8* stream, int len) {
  auto* wave = static_cast<SquareWave*>(userdata);
  wave->Fill({reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 2});
}

// The window's size at start: the preferred size, made smaller to fit the desktop.
void InitialWindowSize(int& widthPx, int& heightPx) {
  widthPx = kPreferredWidthPx;
  heightPx = kPreferredHeightPx;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  const ViewRect fit = FitFourByThree(usable.w * 9 / 10, usable.h * 9 / 10);
  if (fit.w > 0 && fit.w < widthPx) {
    widthPx = fit.w;
    heightPx = fit.h;
  }
}

}  // namespace

ViewRect FitFourByThree(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0) return {};
  ViewRect rect;
  // Width-limited when the output is at most 4:3, else height-limited.
  if (static_cast<long long>(widthPx) * 3 <= static_cast<long long>(heightPx) * 4) {
    rect.w = widthPx;
    rect.h = std::max(1, widthPx * 3 / 4);
  } else {
    rect.h = heightPx;
    rect.w = std::max(1, heightPx * 4 / 3);
  }
  rect.x = (widthPx - rect.w) / 2;
  rect.y = (heightPx - rect.h) / 2;
  return rect;
}

// Waits in a thread of its own until one of the descriptors is readable and then
// pushes one SDL event, which wakes the window's event wait; it waits again only
// when asked, after the descriptors have been read. Each wake of the window costs
// a round trip to the display server, so on a busy band the wakes are spaced by
// kMinWakeGap and what came meanwhile is read in one go; the first datagram after
// a quiet spell still wakes the window at once.
class DescriptorWatcher {
 public:
  DescriptorWatcher(std::vector<int> fds, Uint32 eventType)
      : fds_(std::move(fds)), eventType_(eventType), stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~DescriptorWatcher() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    armed_.notify_one();
    const std::uint64_t one = 1;
    if (::write(stopFd_, &one, sizeof one) < 0) {
      // The thread then ends at its next wake-up; join waits for it.
    }
    thread_.join();
    ::close(stopFd_);
  }
  DescriptorWatcher(const DescriptorWatcher&) = delete;
  DescriptorWatcher& operator=(const DescriptorWatcher&) = delete;

  const std::vector<int>& fds() const { return fds_; }

  void Arm() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (armedFlag_) return;
      armedFlag_ = true;
    }
    armed_.notify_one();
  }

 private:
  void Run() {
    std::vector<pollfd> entries;
    for (const int fd : fds_) entries.push_back({fd, POLLIN, 0});
    entries.push_back({stopFd_, POLLIN, 0});
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        armed_.wait(lock, [this] { return armedFlag_ || stopping_; });
        armed_.wait_until(lock, lastWake_ + kMinWakeGap, [this] { return stopping_; });
        if (stopping_) return;
      }
      int n = 0;
      do {
        n = ::poll(entries.data(), entries.size(), -1);
      } while (n < 0 && errno == EINTR);
      if (entries.back().revents != 0) return;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        armedFlag_ = false;
        lastWake_ = std::chrono::steady_clock::now();
      }
      SDL_Event event{};
      event.type = eventType_;
      SDL_PushEvent(&event);
    }
  }

  std::vector<int> fds_;
  Uint32 eventType_;
  int stopFd_;
  std::mutex mutex_;
  std::condition_variable armed_;
  bool armedFlag_ = false;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point lastWake_;
  std::thread thread_;
};

struct SdlHost::Devices {
  enum class Stop { kDeadline, kKey, kClose };
  enum class Happening { kNothing, kKey, kClose };

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidthPx = 0;
  int textureHeightPx = 0;
  SDL_AudioDeviceID audio = 0;
  SquareWave wave{kSampleRateHz};
  // The picture in the window, and whether the window needs it again (exposed,
  // resized, or the renderer lost it) though the picture is the same.
  ScreenImage shown;
  bool shownBlinkVisible = true;
  bool presentNeeded = true;

  std::unique_ptr<DescriptorWatcher> watcher;
  Uint32 inputEventType = 0;
  // A title posted by another thread, taken by the event that tells of it.
  Uint32 titleEventType = 0;
  std::mutex titleMutex;
  std::string postedTitle;

  ~Devices() {
    watcher.reset();
    if (audio != 0) SDL_CloseAudioDevice(audio);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  bool OpenWindow(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    int widthPx = 0, heightPx = 0;
    InitialWindowSize(widthPx, heightPx);
    // Hidden until the renderer is there: an OpenGL renderer makes SDL destroy the
    // window and create it anew, and the first one would flash up for nothing.
    window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPx, heightPx,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
      error = OneLine(SDL_GetError());
      return false;
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
      error = OneLine(SDL_GetError());
      return false;
    }
    SDL_ShowWindow(window);
    return true;
  }

  // No audio device only means no sound, and nothing said about it.
  void OpenAudio() {
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // about 11 ms, short enough for the pauses between tones
    wanted.callback = FillAudio;
    wanted.userdata = &wave;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to what the device takes, so the wave's
    // sample rate holds.
    audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audio != 0) SDL_PauseAudioDevice(audio, 0);
  }

  void EnsureTexture(int widthPx, int heightPx) {
    if (texture != nullptr && widthPx == textureWidthPx && heightPx == textureHeightPx) return;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, widthPx,
                                heightPx);
    textureWidthPx = texture != nullptr ? widthPx : 0;
    textureHeightPx = texture != nullptr ? heightPx : 0;
  }

  // Shows `video` as it is now, when that differs from what the window shows or the
  // window needs its picture again; an unchanged screen costs one render and no
  // presentation.
  void Show(const Video& video) {
    shownBlinkVisible = BlinkVisible(SDL_GetTicks64());
    ScreenImage image = video.Render(shownBlinkVisible);
    if (!presentNeeded && image.widthPx == shown.widthPx && image.heightPx == shown.heightPx &&
        image.rgb == shown.rgb) {
      return;
    }
    shown = std::move(image);
    presentNeeded = false;
    Present();
  }

  void Present() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (shown.widthPx > 0 && shown.heightPx > 0) {
      EnsureTexture(shown.widthPx, shown.heightPx);
      if (texture != nullptr) {
        // 0xRRGGBB words are exactly SDL's RGB888 layout.
        SDL_UpdateTexture(texture, nullptr, shown.rgb.data(), shown.widthPx * 4);
        int outputW = 0, outputH = 0;
        SDL_GetRendererOutputSize(renderer, &outputW, &outputH);
        const ViewRect fit = FitFourByThree(outputW, outputH);
        const SDL_Rect target{fit.x, fit.y, fit.w, fit.h};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
      }
    }
    SDL_RenderPresent(renderer);
  }

  void ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // Keys go into `keyboard`; without one (the report screen) they are only noticed.
  Happening TakeKeyDown(const SDL_KeyboardEvent& event, Keyboard* keyboard) {
    const KeyAction action = TranslateKeyDown(event.keysym);
    switch (action.kind) {
      case KeyAction::kNone:
        return Happening::kNothing;
      case KeyAction::kToggleFullScreen:
        if (event.repeat == 0) {
          ToggleFullScreen();
          presentNeeded = true;
        }
        return Happening::kNothing;
      case KeyAction::kBreak:
        if (keyboard != nullptr) keyboard->PushBreak();
        return Happening::kKey;
      case KeyAction::kKey:
        // A full type-ahead buffer drops the key, as the old PC did.
        if (keyboard != nullptr) keyboard->Push(action.key);
        return Happening::kKey;
    }
    return Happening::kNothing;
  }

  Happening TakeText(const char* text, Keyboard* keyboard) {
    const std::vector<std::uint8_t> codes = TextInputToCp437(text);
    if (keyboard != nullptr) {
      for (std::uint8_t code : codes) keyboard->Push(KeyStroke{code, 0});
    }
    return codes.empty() ? Happening::kNothing : Happening::kKey;
  }

  // Expose and resize events only mark the picture as needed: a burst of them while
  // the window is dragged costs one presentation, made when the queue is empty.
  Happening TakeEvent(const SDL_Event& event, Keyboard* keyboard) {
    if (event.type == titleEventType) {
      const std::lock_guard<std::mutex> lock(titleMutex);
      SDL_SetWindowTitle(window, postedTitle.c_str());
      return Happening::kNothing;
    }
    switch (event.type) {
      case SDL_QUIT:
        return Happening::kClose;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            return Happening::kClose;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            presentNeeded = true;
            return Happening::kNothing;
          default:
            return Happening::kNothing;
        }
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        presentNeeded = true;
        return Happening::kNothing;
      case SDL_KEYDOWN:
        return TakeKeyDown(event.key, keyboard);
      case SDL_TEXTINPUT:
        return TakeText(event.text.text, keyboard);
      default:
        return Happening::kNothing;
    }
  }

  // How long the next event wait may last: until `deadlineMs` (0: none) and, while
  // something blinks, until the blink changes; -1 for no limit.
  static int WaitTimeoutMs(Uint64 nowMs, Uint64 deadlineMs, bool blinking) {
    Uint64 until = 0;
    if (deadlineMs != 0) until = deadlineMs;
    if (blinking) {
      const Uint64 change = NextBlinkChange(nowMs);
      until = until == 0 ? change : std::min(until, change);
    }
    if (until == 0) return -1;
    return until <= nowMs ? 0 : static_cast<int>(until - nowMs);
  }

  // Takes every event already queued; a close ends the taking at once.
  Happening TakeQueuedEvents(Keyboard* keyboard) {
    Happening seen = Happening::kNothing;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      const Happening happening = TakeEvent(event, keyboard);
      if (happening == Happening::kClose) return happening;
      seen = std::max(seen, happening);
    }
    return seen;
  }

  // Shows `video` and waits until a key came (when `untilKey`), the deadline
  // passed, or the window was closed. Before each of these counts, the events
  // already queued are taken: keys typed ahead go into the type-ahead buffer as on
  // the old PC (also those typed during a pause that has just ended), and a close
  // among them ends the wait however late it is.
  Stop WaitForEvents(const Video& video, Keyboard* keyboard, Uint64 deadlineMs, bool untilKey) {
    Show(video);
    const bool blinking = HasBlinkingCells(video);
    Happening seen = Happening::kNothing;
    for (;;) {
      seen = std::max(seen, TakeQueuedEvents(keyboard));
      if (seen == Happening::kClose) return Stop::kClose;
      if (seen == Happening::kKey && untilKey) return Stop::kKey;
      const Uint64 nowMs = SDL_GetTicks64();
      if (deadlineMs != 0 && nowMs >= deadlineMs) return Stop::kDeadline;
      if (presentNeeded || (blinking && BlinkVisible(nowMs) != shownBlinkVisible)) Show(video);
      const int timeoutMs = WaitTimeoutMs(nowMs, deadlineMs, blinking);
      SDL_Event event;
      const bool got = timeoutMs < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, timeoutMs) != 0;
      if (got) seen = std::max(seen, TakeEvent(event, keyboard));
    }
  }
};

std::unique_ptr<SdlHost> SdlHost::Open(std::string& error, bool sound) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = OneLine(SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  if (OnlyAnInvisibleDriverFound()) {
    error = "no display found";
    SDL_Quit();
    return nullptr;
  }
  auto devices = std::make_unique<Devices>();
  if (!devices->OpenWindow(error)) return nullptr;
  if (sound) devices->OpenAudio();
  // A program that spends its life waiting for keys should not keep the monitor awake.
  SDL_EnableScreenSaver();
  // The old PC had no mouse; its events would only wake the waits.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
                      SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();
  devices->titleEventType = SDL_RegisterEvents(1);
  return std::unique_ptr<SdlHost>(new SdlHost(std::move(devices)));
}

SdlHost::SdlHost(std::unique_ptr<Devices> devices) : devices_(std::move(devices)) {}

SdlHost::~SdlHost() = default;

// Keys typed ahead are read without a wait, and the screen is shown at the next
// wait, so there is nothing to do here.
void SdlHost::BeforeKeyRead(const Video& /*video*/) {}

void SdlHost::WaitForKey(const Video& video, Keyboard& keyboard) {
  if (devices_->WaitForEvents(video, &keyboard, 0, true) == Devices::Stop::kClose) {
    throw ProgramExit{kExitStatusOnClose};
  }
}

void SdlHost::Sleep(const Video& video, int pauseMs, Keyboard& keyboard) {
  // A deadline of 0 would mean none; SDL's clock is past 0 once SDL runs.
  const Uint64 deadlineMs = SDL_GetTicks64() + static_cast<Uint64>(std::max(pauseMs, 0));
  if (devices_->WaitForEvents(video, &keyboard, std::max<Uint64>(deadlineMs, 1), false) ==
      Devices::Stop::kClose) {
    throw ProgramExit{kExitStatusOnClose};
  }
}

void SdlHost::Poll(const Video& video, Keyboard& keyboard) {
  if (devices_->TakeQueuedEvents(&keyboard) == Devices::Happening::kClose) throw ProgramExit{kExitStatusOnClose};
  // A window exposed while the program was busy gets its picture back at once.
  if (devices_->presentNeeded) devices_->Show(video);
}

void SdlHost::StartTone(int toneHz) { devices_->wave.SetTone(toneHz); }

void SdlHost::StopTone() { devices_->wave.SetTone(0); }

void SdlHost::WriteStdout(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void SdlHost::WriteStderr(std::string_view bytes) {
  stderrText_ += bytes;
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

void SdlHost::ShowUntilKeyOrClose(const Video& video) {
  devices_->wave.SetTone(0);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  devices_->WaitForEvents(video, nullptr, 0, true);
}

void SdlHost::Show(const Video& video) {
  devices_->presentNeeded = true;
  devices_->Show(video);
}

SdlHost::LiveWake SdlHost::WaitForInputOrClose(const Video& video, bool changed, std::span<const int> fds,
                                                int timeoutMs) {
  Devices& d = *devices_;
  if (!d.watcher) {
    d.inputEventType = SDL_RegisterEvents(1);
    d.watcher = std::make_unique<DescriptorWatcher>(std::vector<int>(fds.begin(), fds.end()), d.inputEventType);
  }
  d.watcher->Arm();
  // Rendering the screen to compare it would cost more than the datagram that woke us.
  if (changed || d.presentNeeded) d.Show(video);
  const Uint64 deadlineMs = timeoutMs < 0 ? 0 : SDL_GetTicks64() + static_cast<Uint64>(timeoutMs);
  for (;;) {
    SDL_Event event;
    int waitMs = -1;
    if (deadlineMs != 0) {
      const Uint64 nowMs = SDL_GetTicks64();
      if (nowMs >= deadlineMs) return LiveWake::kTimeout;
      waitMs = static_cast<int>(deadlineMs - nowMs);
    }
    const bool got = waitMs < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, waitMs) != 0;
    if (!got) continue;
    if (event.type == d.inputEventType) return LiveWake::kInput;
    if (d.TakeEvent(event, nullptr) == Devices::Happening::kClose) return LiveWake::kClose;
    if (d.presentNeeded) d.Show(video);
  }
}

void SdlHost::SetTitle(const std::string& title) { SDL_SetWindowTitle(devices_->window, title.c_str()); }

void SdlHost::PostTitle(const std::string& title) {
  {
    const std::lock_guard<std::mutex> lock(devices_->titleMutex);
    devices_->postedTitle = title;
  }
  SDL_Event event{};
  event.type = devices_->titleEventType;
  SDL_PushEvent(&event);
}

bool SdlHost::HasSound() const { return devices_->audio != 0; }

}  // namespace korvalinde
