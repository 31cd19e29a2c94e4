/*
 * Stands in for the user and the window: keys, Breaks and closes come from a script, and time is a
 * counter that moves without real waiting. WaitForKey takes the next script item whatever its
 * kind, while Sleep and Poll take timed items as they fall due and stop at a key. Around this the
 * host can save the screen before a key read, counts pauses and tones, and passes on output. A
 * scripted close, an exhausted script or failed screen, log or standard output ends the run as a
 * ProgramExit with its own status.
 */
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "cli/event_log.h"
#include "cli/output_file.h"
#include "cli/output_rule.h"
#include "cli/png_writer.h"
#include "cli/tool_status.h"
#include "pc/keyboard.h"
#include "pc/program_exit.h"
#include "pc/video.h"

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
  // Text mode has to be rendered to an image first; in graphics the pixels are already palette
  // indexes and go out with their palette.
  if (video.InTextMode()) return WritePng(video.Render(), file, error);
  return WritePng(PalettedImage{video.widthPx(), video.heightPx(), video.pixels(), video.palette()}, file, error);
}

[[noreturn]] void EndWithOutputError(std::string_view toolName, const std::string& error,
                                     int status = kToolOutputError) {
  // The precision bounds the name, since a string_view need not end in a zero byte.
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(toolName.size()), toolName.data(), error.c_str());
  throw ProgramExit{status};
}

}  // namespace

std::string ScreenName(int keyRead) {
  char name[16];
  // Padded so that names sort in the order of the reads: read 7 gives 0007.
  std::snprintf(name, sizeof name, "%04d", keyRead);
  return name;
}

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : script_(options.script),
      screensDir_(std::move(options.screensDir)),
      log_(options.log),
      outputs_(options.outputs),
      standardOutput_(options.standardOutput),
      standardError_(options.standardError),
      toolName_(options.toolName) {}

void HeadlessHost::BeforeKeyRead(const Video& video) {
  // Counted before the screen is named, so the first read saves 0001.
  ++keyReads_;
  FlushLog();
  std::string error;
  if (const int status = WriteScreens(video, ScreenName(keyReads_), error); status != 0) {
    EndWithOutputError(toolName_, error, status);
  }
}

void HeadlessHost::TakeItem() {
  script_.Take();
  // The next item's delay runs from this moment, not from the start of the run.
  takenAtMs_ = clockMs_;
}

// The user waits at the prompt for a Break or Close that is due later.
void HeadlessHost::WaitForKey(const Video& /*video*/, Keyboard& keyboard) {
  const std::optional<ScriptItem> item = script_.Peek();
  if (!item) {
    keysRanOut_ = true;
    if (log_) log_->KeysExhausted();
    throw ProgramExit{kKeysExhaustedStatus};
  }
  if (item->kind != ScriptItem::Kind::kKey) {
    // A Break with delay 500 after an item taken at 1000 moves the clock to 1500; a clock already
    // at 1800 stays, as time does not run backwards.
    clockMs_ = std::max(clockMs_, takenAtMs_ + item->delayMs);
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
void HeadlessHost::TakeTimedItems(std::int64_t untilMs, bool inclusive, Keyboard& keyboard) {
  // A key at the head of the script stops the loop, so a Break behind it waits until that key has
  // been read.
  for (std::optional<ScriptItem> item; (item = script_.Peek()) && item->kind != ScriptItem::Kind::kKey;) {
    const std::int64_t dueMs = takenAtMs_ + item->delayMs;
    // An item due exactly at the end of a pause is left by Sleep (not inclusive) and taken by a
    // Poll at that time (inclusive).
    if (dueMs > untilMs || (dueMs == untilMs && !inclusive)) return;
    clockMs_ = std::max(clockMs_, dueMs);
    TakeItem();
    if (item->kind == ScriptItem::Kind::kClose) throw ProgramExit{kWindowClosedStatus};
    keyboard.PushBreak();
  }
}

void HeadlessHost::Sleep(const Video& /*video*/, int pauseMs, Keyboard& keyboard) {
  ++pauses_;
  // A negative pause counts as 0.
  const std::int64_t endMs = clockMs_ + std::max(pauseMs, 0);
  TakeTimedItems(endMs, false, keyboard);
  // Items taken on the way were due before the end, so this moves the clock forward or leaves it.
  clockMs_ = endMs;
}

// With the present as the limit, Poll takes what is already due and leaves the clock where it is.
void HeadlessHost::Poll(const Video& /*video*/, Keyboard& keyboard) { TakeTimedItems(clockMs_, true, keyboard); }

void HeadlessHost::StartTone(int toneHz) {
  ++toneStarts_;
  soundingHz_ = toneHz;
}

void HeadlessHost::StopTone() {
  ++toneStops_;
  soundingHz_ = 0;
}

void HeadlessHost::WriteStdout(std::string_view bytes) {
  // Kept first, so the tail holds these bytes even when there is no stream or the write fails.
  KeepOutput(bytes);
  // A log on standard output keeps its place before the program's output.
  FlushLog();
  if (standardOutput_ == nullptr) return;
  // Cleared so that an older error is not reported for this write; EIO stands in when the failure
  // sets none.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), standardOutput_) != bytes.size() ||
      std::fflush(standardOutput_) != 0) {
    EndWithOutputError(toolName_, CannotWrite("standard output", errno != 0 ? errno : EIO));
  }
}

// Keeps the last kKeptOutputBytes bytes of all output. With a limit of 12, a tail of 10 and 5 new
// bytes, room is 7, so 3 bytes leave the front and the tail is full at 12.
void HeadlessHost::KeepOutput(std::string_view bytes) {
  if (bytes.size() >= kKeptOutputBytes) {
    stdoutTail_.assign(bytes.substr(bytes.size() - kKeptOutputBytes));
    return;
  }
  const std::size_t room = kKeptOutputBytes - bytes.size();
  if (stdoutTail_.size() > room) stdoutTail_.erase(0, stdoutTail_.size() - room);
  stdoutTail_ += bytes;
}

void HeadlessHost::FlushLog() {
  if (log_ != nullptr && !log_->Flush()) throw ProgramExit{kToolOutputError};
}

void HeadlessHost::WriteStderr(std::string_view bytes) {
  if (standardError_ == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), standardError_);
  std::fflush(standardError_);
}

int HeadlessHost::WriteFinalScreens(const Video& video, std::string& error) {
  return WriteScreens(video, "final", error);
}

// Returns 0 or the tool status to end with, the reason then being in `error`. An empty directory
// means that no screens are wanted and counts as success.
int HeadlessHost::WriteScreens(const Video& video, const std::string& name, std::string& error) const {
  if (screensDir_.empty()) return 0;
  // Each name is asked about just before it is written: a link may lead anywhere.
  const std::filesystem::path png = screensDir_ / (name + ".png");
  if (outputs_ != nullptr && !outputs_->MayWrite(png, error)) return kToolUsageError;
  if (!WriteScreenPng(video, png, error)) return kToolOutputError;
  // A graphics screen has no text rows, so the picture is all it gets.
  if (!video.InTextMode()) return 0;
  const std::filesystem::path text = screensDir_ / (name + ".txt");
  if (outputs_ != nullptr && !outputs_->MayWrite(text, error)) return kToolUsageError;
  return WriteTextRows(video, text, error) ? 0 : kToolOutputError;
}

}  // namespace korvalinde
