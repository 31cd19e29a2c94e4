#pragma once
// The headless host: the emulated PC without window or sound, on a virtual clock.
// Keys come from a key script; at every key read the screen can be written as a
// numbered PNG (and, in text mode, as text). Of what it is shown it keeps counts
// and the last of the program's output, so that its memory stays the same however
// long a run is; the event log has the rest.

#include <cstdio>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/key_script.h"
#include "cli/tool_status.h"
#include "pc/host.h"

namespace korvalinde {

class EventLog;
class OutputRule;

struct HeadlessOptions {
  // The key script, read as the program asks for keys; a good one (KeyScriptError),
  // whose text outlives the host. A bad part counts as the script's end.
  std::string_view script;
  // Where the screens go; none when empty. The folder must exist.
  std::filesystem::path screensDir;
  EventLog* log = nullptr;           // told when the key script runs out
  // Asked before every screen is written; none: every name is free.
  const OutputRule* outputs = nullptr;
  std::FILE* standardOutput = stdout;  // null: program output only kept
  std::FILE* standardError = stderr;   // null: notes to standard error dropped
  // The tool the host runs in, named at the start of the host's own messages.
  std::string_view toolName = "korvalinde-replay";
};

class HeadlessHost : public Host {
 public:
  // Exit statuses of the replay's own making.
  static constexpr int kKeysExhaustedStatus = kToolKeysExhausted;
  static constexpr int kWindowClosedStatus = 255;
  static constexpr int kScreenWriteFailedStatus = kToolOutputError;
  // The end of the program's output that standardOutputBytes keeps.
  static constexpr std::size_t kKeptOutputBytes = 4096;

  explicit HeadlessHost(HeadlessOptions options);

  void BeforeKeyRead(const Video& video) override;
  void WaitForKey(const Video& video, Keyboard& keyboard) override;
  void Sleep(const Video& video, int pauseMs, Keyboard& keyboard) override;
  void Poll(const Video& video, Keyboard& keyboard) override;
  void StartTone(int toneHz) override;
  void StopTone() override;
  void WriteStdout(std::string_view bytes) override;
  void WriteStderr(std::string_view bytes) override;

  // final.png (and final.txt in text mode) into the screens folder, if there is
  // one. Returns 0, or the tool's status with the reason in `error`: a screen the
  // output rule refuses, or one that cannot be written.
  int WriteFinalScreens(const Video& video, std::string& error);

  // What the host was shown.
  int keyReads() const { return keyReads_; }
  std::int64_t clockMs() const { return clockMs_; }
  std::int64_t toneStarts() const { return toneStarts_; }
  std::int64_t toneStops() const { return toneStops_; }
  int soundingHz() const { return soundingHz_; }  // 0 when silent
  std::int64_t pauses() const { return pauses_; }
  // The last kKeptOutputBytes of the program's output.
  const std::string& standardOutputBytes() const { return stdoutTail_; }
  std::string_view scriptLeft() const { return script_.rest(); }
  // Whether the run ended at a key read that the script had no key for.
  bool keysRanOut() const { return keysRanOut_; }

 private:
  // Writes NAME.png, and NAME.txt in text mode, into the screens folder; returns
  // as WriteFinalScreens does.
  int WriteScreens(const Video& video, const std::string& name, std::string& error) const;
  // Ends the run when the log can no longer be written; the replay tells why.
  void FlushLog();
  void KeepOutput(std::string_view bytes);

  // Takes the Break or Close at the head of the script if it falls before
  // `untilMs` (at `untilMs` too when `inclusive`), with the clock moved to it.
  void TakeTimedItems(std::int64_t untilMs, bool inclusive, Keyboard& keyboard);
  void TakeItem();

  KeyScriptReader script_;
  std::int64_t takenAtMs_ = 0;  // when the last item was taken
  std::filesystem::path screensDir_;
  EventLog* log_;
  const OutputRule* outputs_;
  std::FILE* standardOutput_;
  std::FILE* standardError_;
  std::string_view toolName_;
  int keyReads_ = 0;
  bool keysRanOut_ = false;
  std::int64_t clockMs_ = 0;
  std::int64_t toneStarts_ = 0;
  std::int64_t toneStops_ = 0;
  int soundingHz_ = 0;
  std::int64_t pauses_ = 0;
  std::string stdoutTail_;
};

// "0001" for 1: the name of the screens of the n-th key read.
std::string ScreenName(int keyRead);

}  // namespace korvalinde
