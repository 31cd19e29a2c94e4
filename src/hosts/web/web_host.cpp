#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "pc/blink.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "hosts/web/web_keys.h"

namespace korvalinde {
namespace {

// The browser side lives in the page's script as Module.korvalindeHost.

EM_JS(void, PresentOnCanvas, (const std::uint8_t* rgba, int widthPx, int heightPx), {
  Module.korvalindeHost.present(HEAPU8.subarray(rgba, rgba + widthPx * heightPx * 4), widthPx, heightPx);
});

// Resolves when a key is queued (with `untilKey`) or after `timeoutMs` (< 0: never).
EM_ASYNC_JS(void, SuspendUntil, (double timeoutMs, int untilKey), {
  await Module.korvalindeHost.wait(timeoutMs, untilKey != 0);
});

// Takes the oldest queued key press: its KeyboardEvent.key as UTF-8 into `name`,
// and its character and modifiers as the result; -1 when none is queued.
EM_JS(int, NextQueuedKey, (char* name, int nameSize), {
  const key = Module.korvalindeHost.nextKey();
  if (!key) return -1;
  stringToUTF8(key.key, name, nameSize);
  return key.character | (key.ctrl ? 1 << 21 : 0) | (key.alt ? 1 << 22 : 0) | (key.shift ? 1 << 23 : 0);
});

// The characters of a text screen, its rows ended by LF, for the page to read out.
EM_JS(void, ShowTextScreen, (const char* rows), { Module.korvalindeHost.screenText.textScreen(UTF8ToString(rows)); });

EM_JS(void, SoundTone, (int toneHz), { Module.korvalindeHost.tone(toneHz); });

EM_JS(void, WriteStream, (const char* bytes, int size, int stream), {
  Module.korvalindeHost.write(HEAPU8.slice(bytes, bytes + size), stream);
});

constexpr int kCharacterMask = (1 << 21) - 1;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

std::uint64_t NowMs() { return static_cast<std::uint64_t>(emscripten_get_now()); }

}  // namespace

// Keys typed ahead are read without a wait, and the screen is shown at the next
// wait, as in the window.
void WebHost::BeforeKeyRead(const Video& /*video*/) {}

void WebHost::WaitForKey(const Video& video, Keyboard& keyboard) {
  Present(video);
  while (!TakeKeys(keyboard)) Wait(video, -1, true);
}

void WebHost::Sleep(const Video& video, int pauseMs, Keyboard& keyboard) {
  const double deadlineMs = emscripten_get_now() + std::max(pauseMs, 0);
  Present(video);
  while (emscripten_get_now() < deadlineMs) Wait(video, deadlineMs, false);
  TakeKeys(keyboard);
}

void WebHost::StartTone(int toneHz) { SoundTone(toneHz); }

void WebHost::StopTone() { SoundTone(0); }

void WebHost::WriteStdout(std::string_view bytes) {
  WriteStream(bytes.data(), static_cast<int>(bytes.size()), kStdout);
}

void WebHost::WriteStderr(std::string_view bytes) {
  WriteStream(bytes.data(), static_cast<int>(bytes.size()), kStderr);
}

void WebHost::Present(const Video& video) {
  shownBlinkVisible_ = BlinkVisible(NowMs());
  const ScreenImage image = video.Render(shownBlinkVisible_);
  rgba_.resize(image.rgb.size() * 4);
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    rgba_[4 * i] = static_cast<std::uint8_t>(image.rgb[i] >> 16);
    rgba_[4 * i + 1] = static_cast<std::uint8_t>(image.rgb[i] >> 8);
    rgba_[4 * i + 2] = static_cast<std::uint8_t>(image.rgb[i]);
    rgba_[4 * i + 3] = 0xFF;
  }
  PresentOnCanvas(rgba_.data(), image.widthPx, image.heightPx);
  if (video.InTextMode()) ShowTextRows(video);
}

void WebHost::ShowTextRows(const Video& video) {
  std::string rows;
  for (const std::string& row : video.TextRowsUtf8()) rows += row + '\n';
  ShowTextScreen(rows.c_str());
}

bool WebHost::TakeKeys(Keyboard& keyboard) {
  bool keyCame = false;
  // KeyboardEvent.key names are short ASCII words; a character's text is one code point.
  std::array<char, 64> name{};
  for (int packed; (packed = NextQueuedKey(name.data(), static_cast<int>(name.size()))) >= 0;) {
    const WebKeyEvent event{.key = std::string_view(name.data()),
                            .character = static_cast<char32_t>(packed & kCharacterMask),
                            .ctrl = (packed & (1 << 21)) != 0,
                            .alt = (packed & (1 << 22)) != 0,
                            .shift = (packed & (1 << 23)) != 0};
    const WebKeyAction action = TranslateWebKey(event);
    if (action.kind == WebKeyAction::kBreak) {
      keyboard.PushBreak();
      keyCame = true;
    } else if (action.kind == WebKeyAction::kKey) {
      // A full type-ahead buffer drops the key, as the old PC did.
      keyboard.Push(action.key);
      keyCame = true;
    }
  }
  return keyCame;
}

void WebHost::Wait(const Video& video, double deadlineMs, bool untilKey) {
  const bool blinking = HasBlinkingCells(video);
  const double nowMs = emscripten_get_now();
  double untilMs = deadlineMs;
  if (blinking) {
    const auto changeMs = static_cast<double>(NextBlinkChange(static_cast<std::uint64_t>(nowMs)));
    untilMs = untilMs < 0 ? changeMs : std::min(untilMs, changeMs);
  }
  SuspendUntil(untilMs < 0 ? -1 : std::max(untilMs - nowMs, 0.0), untilKey ? 1 : 0);
  if (blinking && BlinkVisible(NowMs()) != shownBlinkVisible_) Present(video);
}

}  // namespace korvalinde
