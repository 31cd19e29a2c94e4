/*
 * Runs a program with no window and no real clock: keys come from a script, time is a millisecond
 * counter, and screens go to files numbered by key read. WaitForKey hands over the next script
 * item, while Sleep and Poll take the Breaks and closes that fall due ahead of the next key. They
 * share clock_ms_ and taken_at_ms_, the time the last item was taken, from which the next delay
 * counts. A close or an exhausted script ends the run by throwing ProgramExit.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/headless/event_log.h"
#include "platform/headless/output_file.h"
#include "platform/headless/png_writer.h"
#include "platform/headless/tool_status.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/video.h"

namespace korvalinde {
namespace {

bool WriteTextRows(const Video& video, const std::filesystem::path& file, std::string& error) {
  std::string text;
  for (const std::string& row : video.TextRowsUtf8()) {
    text += row;
    text += '\n';
  }
  return WriteFileWhole(file, text, error);
}

bool WriteScreenPng(const Video& video, const std::filesystem::path& file, std::string& error) {
  if (video.InTextMode()) return WritePng(video.Render(), file, error);
  return WritePng(PalettedImage{video.width_px(), video.height_px(), video.pixels(), video.palette()}, file, error);
}

[[noreturn]] void EndWithOutputError(const std::string& error) {
  std::fprintf(stderr, "korvalinde-replay: %s\n", error.c_str());
  throw ProgramExit{kToolOutputError};
}

}  // namespace

// Pads to four digits so that names sort in the order of the reads, up to 9999: read 7 gives 0007.
std::string ScreenName(int key_read) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d", key_read);
  return name;
}

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : script_(options.script),
      screens_dir_(std::move(options.screensDir)),
      log_(options.log),
      standard_output_(options.standardOutput),
      standard_error_(options.standardError) {}

// The count goes up first, so the first screen is 0001. The log is flushed before the screens, so
// its lines are out even if a screen cannot be written.
void HeadlessHost::BeforeKeyRead(const Video& video) {
  ++key_reads_;
  FlushLog();
  std::string error;
  if (!WriteScreens(video, ScreenName(key_reads_), error)) EndWithOutputError(error);
}

// The clock must be moved before this is called, since the next item's delay counts from the time
// stored here.
void HeadlessHost::TakeItem() {
  script_.Take();
  taken_at_ms_ = clock_ms_;
}

// The user waits at the prompt for a Break or Close that is due later.
void HeadlessHost::WaitForKey(const Video& /*video*/, Keyboard& keyboard) {
  const std::optional<ScriptItem> item = script_.Peek();
  if (!item) {
    if (log_) log_->KeysExhausted();
    throw ProgramExit{kKeysExhaustedStatus};
  }
  // A key's delay is not looked at. For a Break or close the clock jumps to the due time but does
  // not go back: with the last item taken at 100 and a delay of 50, a clock of 120 becomes 150 and
  // one of 400 stays.
  if (item->kind != ScriptItem::Kind::kKey) {
    clock_ms_ = std::max(clock_ms_, taken_at_ms_ + item->delayMs);
  }
  TakeItem();
  switch (item->kind) {
    case ScriptItem::Kind::kKey:
      keyboard.Push(item->key);
      break;
    case ScriptItem::Kind::kBreak:
      keyboard.PushBreak();
      break;
    case ScriptItem::Kind::kClose:
      throw ProgramExit{kWindowClosedStatus};
  }
}

// Nobody types during a pause on the virtual clock, but a Break or a close due
// in it is taken there: the close ends the run at once, as the window does, and
// Ctrl-Break waits in the keyboard for the next key read, as on the old PC.
void HeadlessHost::TakeTimedItems(std::int64_t until_ms, bool inclusive, Keyboard& keyboard) {
  for (std::optional<ScriptItem> item; (item = script_.Peek()) && item->kind != ScriptItem::Kind::kKey;) {
    const std::int64_t due_ms = taken_at_ms_ + item->delayMs;
    // Sleep leaves an item due exactly at its end: in a pause from 100 to 150 one due at 149 is
    // taken, while one due at 150 waits for a later call. Poll includes the present moment.
    if (due_ms > until_ms || (due_ms == until_ms && !inclusive)) return;
    clock_ms_ = std::max(clock_ms_, due_ms);
    TakeItem();
    if (item->kind == ScriptItem::Kind::kClose) throw ProgramExit{kWindowClosedStatus};
    keyboard.PushBreak();
  }
}

void HeadlessHost::Sleep(const Video& /*video*/, int pause_ms, Keyboard& keyboard) {
  ++pauses_;
  const std::int64_t end_ms = clock_ms_ + std::max(pause_ms, 0);
  TakeTimedItems(end_ms, false, keyboard);
  clock_ms_ = end_ms;
}

void HeadlessHost::Poll(const Video& /*video*/, Keyboard& keyboard) { TakeTimedItems(clock_ms_, true, keyboard); }

void HeadlessHost::StartTone(int tone_hz) {
  ++tone_starts_;
  sounding_hz_ = tone_hz;
}

void HeadlessHost::StopTone() {
  ++tone_stops_;
  sounding_hz_ = 0;
}

void HeadlessHost::WriteStdout(std::string_view bytes) {
  KeepOutput(bytes);
  // A log on standard output keeps its place before the program's output.
  FlushLog();
  if (standard_output_ == nullptr) return;
  // Clearing errno keeps an older failure out of the message; EIO stands in when the failed call
  // sets none.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), standard_output_) != bytes.size() ||
      std::fflush(standard_output_) != 0) {
    EndWithOutputError(CannotWrite("standard output", errno != 0 ? errno : EIO));
  }
}

// Keeps at most the last kKeptOutputBytes bytes. With a limit of 10, 8 bytes held and 5 arriving,
// room is 5, so the oldest 3 go and 10 remain.
void HeadlessHost::KeepOutput(std::string_view bytes) {
  if (bytes.size() >= kKeptOutputBytes) {
    stdout_tail_.assign(bytes.substr(bytes.size() - kKeptOutputBytes));
    return;
  }
  const std::size_t room = kKeptOutputBytes - bytes.size();
  if (stdout_tail_.size() > room) stdout_tail_.erase(0, stdout_tail_.size() - room);
  stdout_tail_ += bytes;
}

void HeadlessHost::FlushLog() {
  if (log_ != nullptr && !log_->Flush()) throw ProgramExit{kToolOutputError};
}

void HeadlessHost::WriteStderr(std::string_view bytes) {
  if (standard_error_ == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), standard_error_);
  std::fflush(standard_error_);
}

bool HeadlessHost::WriteFinalScreens(const Video& video, std::string& error) {
  return WriteScreens(video, "final", error);
}

// An empty directory means no screens are wanted and counts as success. In text mode the text file
// is not tried if the PNG fails.
bool HeadlessHost::WriteScreens(const Video& video, const std::string& name, std::string& error) const {
  if (screens_dir_.empty()) return true;
  if (!WriteScreenPng(video, screens_dir_ / (name + ".png"), error)) return false;
  if (video.InTextMode()) return WriteTextRows(video, screens_dir_ / (name + ".txt"), error);
  return true;
}

}  // namespace korvalinde
