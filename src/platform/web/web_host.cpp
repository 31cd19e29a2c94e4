#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/blink.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "platform/web/web_keys.h"

namespace korvalinde {
namespace {

// The browser side lives in the page's script as Module.korvalindeHost.

EM_JS(void, PresentOnCanvas, (const std::uint8_t* rgba, int width_px, int height_px), {
  Module.korvalindeHost.present(HEAPU8.subarray(rgba, rgba + width_px * height_px * 4), width_px, height_px);
});

// Resolves when a key is queued (with `until_key`) or after `timeout_ms` (< 0: never).
EM_ASYNC_JS(void, SuspendUntil, (double timeout_ms, int until_key), {
  await Module.korvalindeHost.wait(timeout_ms, until_key != 0);
});

// Takes the oldest queued key press: its KeyboardEvent.key as UTF-8 into `name`,
// and its character and modifiers as the result; -1 when none is queued.
EM_JS(int, NextQueuedKey, (char* name, int name_size), {
  const key = Module.korvalindeHost.nextKey();
  if (!key) return -1;
  stringToUTF8(key.key, name, name_size);
  return key.character | (key.ctrl ? 1 << 21 : 0) | (key.alt ? 1 << 22 : 0) | (key.shift ? 1 << 23 : 0);
});

EM_JS(void, SoundTone, (int tone_hz), { Module.korvalindeHost.tone(tone_hz); });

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

void WebHost::Sleep(const Video& video, int pause_ms, Keyboard& keyboard) {
  const double deadline_ms = emscripten_get_now() + std::max(pause_ms, 0);
  Present(video);
  while (emscripten_get_now() < deadline_ms) Wait(video, deadline_ms, false);
  TakeKeys(keyboard);
}

void WebHost::StartTone(int tone_hz) { SoundTone(tone_hz); }

void WebHost::StopTone() { SoundTone(0); }

void WebHost::WriteStdout(std::string_view bytes) {
  WriteStream(bytes.data(), static_cast<int>(bytes.size()), kStdout);
}

void WebHost::WriteStderr(std::string_view bytes) {
  WriteStream(bytes.data(), static_cast<int>(bytes.size()), kStderr);
}

void WebHost::Present(const Video& video) {
  shown_blink_visible_ = BlinkVisible(NowMs());
  const ScreenImage image = video.Render(shown_blink_visible_);
  rgba_.resize(image.rgb.size() * 4);
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    rgba_[4 * i] = static_cast<std::uint8_t>(image.rgb[i] >> 16);
    rgba_[4 * i + 1] = static_cast<std::uint8_t>(image.rgb[i] >> 8);
    rgba_[4 * i + 2] = static_cast<std::uint8_t>(image.rgb[i]);
    rgba_[4 * i + 3] = 0xFF;
  }
  PresentOnCanvas(rgba_.data(), image.width_px, image.height_px);
}

bool WebHost::TakeKeys(Keyboard& keyboard) {
  bool key_came = false;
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
      key_came = true;
    } else if (action.kind == WebKeyAction::kKey) {
      // A full type-ahead buffer drops the key, as the old PC did.
      keyboard.Push(action.key);
      key_came = true;
    }
  }
  return key_came;
}

void WebHost::Wait(const Video& video, double deadline_ms, bool until_key) {
  const bool blinking = HasBlinkingCells(video);
  const double now_ms = emscripten_get_now();
  double until_ms = deadline_ms;
  if (blinking) {
    const auto change_ms = static_cast<double>(NextBlinkChange(static_cast<std::uint64_t>(now_ms)));
    until_ms = until_ms < 0 ? change_ms : std::min(until_ms, change_ms);
  }
  SuspendUntil(until_ms < 0 ? -1 : std::max(until_ms - now_ms, 0.0), until_key ? 1 : 0);
  if (blinking && BlinkVisible(NowMs()) != shown_blink_visible_) Present(video);
}

}  // namespace korvalinde
