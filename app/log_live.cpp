#include "log_live.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>

#include "cli/followed_file.h"
#include "cli/output_file.h"
#include "cli/output_rule.h"
#include "cli/png_writer.h"
#include "cli/tool_status.h"
#include "hosts/headless/headless_host.h"
#include "log/live_log.h"
#include "log/live_map.h"
#include "log/log_reader.h"
#include "pc/cp437.h"
#include "pc/machine.h"
#include "pc/video.h"
#ifdef KORVALINDE_WITH_WINDOW
#include "hosts/sdl/sdl_host.h"
#endif

namespace korvalinde {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Notes change as often as datagrams come; they are shown at most this often.
constexpr milliseconds kNoteInterval{1000};
constexpr milliseconds kNoWake{-1};
// A busy band changes the picture many times a second; the file follows at most
// this often.
constexpr milliseconds kPictureInterval{100};
constexpr std::string_view kToolName = "korvalinde-log";

// What the picture shows and the notes about it, from every input of the session.
class LiveSession {
 public:
  LiveSession(const LiveSetup& setup, const HomeStation& home, Machine& machine)
      : setup_(setup), painter_(machine, setup.azimuthalRadiusKm, setup.squares) {
    live_.SetHome(home);
    live_.SetSelection(setup.selection);
    std::string error;
    if (!setup.follow.empty()) {
      file_ = FollowedFile::Open(setup.follow, error);
      if (!file_) throw LiveFailure{2, error};
    }
    if (setup.udp) {
      udp_ = UdpListener::Open(*setup.udp, error);
      if (!udp_) throw LiveFailure{2, error};
    }
    if (setup.rotator) {
      rotator_ = std::make_unique<RotatorWorker>(*setup.rotator, setup.rotatorTimeout);
    }
    Restart();
    // What the file holds already is the start, not news for the rotator.
    if (file_) file_->Update(FileSink());
    painter_.DrawAll(live_);
    rotatedTo_ = LatestKey();
  }

  std::vector<int> fds() const {
    std::vector<int> fds;
    if (file_) fds.push_back(file_->fd());
    if (udp_) fds.push_back(udp_->fd());
    if (rotator_) fds.push_back(rotator_->fd());
    return fds;
  }

  // Takes everything that has come; returns whether the picture changed (the
  // rotator's answer changes only the notes).
  bool TakeInput() {
    TakeRotatorAnswer();
    LiveChange change;
    pending_ = &change;
    const std::size_t contactsBefore = ContactCount();
    if (file_) file_->Update(FileSink());
    if (udp_) udp_->TakeDatagrams([&](std::span<const std::uint8_t> bytes) { change.Merge(live_.TakeDatagram(bytes)); });
    pending_ = nullptr;
    // The world map shows the contacts beyond the program's map too.
    if (setup_.azimuthalRadiusKm && ContactCount() != contactsBefore) change.redraw = true;
    if (!change.Any()) return false;
    painter_.DrawChange(live_, change);
    TurnRotator();
    return true;
  }

  // The title of the window: the counts, then every note.
  std::string Title() const {
    std::string title = "KORVALINDE log: " + std::to_string(live_.fileContacts().size() + live_.udpContacts().size()) +
                        " contacts, " + std::to_string(live_.heardSquares().size()) + " heard";
    for (const std::string& note : Notes()) title += " | " + note;
    return title;
  }

  // The notes alone, for standard error.
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    if (file_ && !file_->note().empty()) notes.push_back(file_->note());
    if (const std::string skipped = SkippedText(live_.counts()); !skipped.empty()) {
      notes.push_back("skipped: " + skipped);
    }
    if (!rotatorNote_.empty()) notes.push_back(rotatorNote_);
    return notes;
  }

  const LiveLog& live() const { return live_; }

  // The answer to the last bearing sent, for the last word of a session that ends
  // by itself; a closed window does not wait for it.
  void WaitForTheRotator() {
    if (!rotator_) return;
    rotator_->WaitUntilAnswered();
    TakeRotatorAnswer();
  }

 private:
  FollowedFile::Sink FileSink() {
    return {[this] { Restart(); }, [this](std::string_view bytes) { reader_->Feed(bytes); }};
  }

  void Restart() {
    LiveChange change = live_.ForgetFileContacts();
    if (pending_ != nullptr) pending_->Merge(std::move(change));
    reader_ = std::make_unique<LogReader>([this](LogRecord record) {
      LiveChange taken = live_.TakeFileRecord(record);
      if (pending_ != nullptr) pending_->Merge(std::move(taken));
    });
  }

  std::size_t ContactCount() const { return live_.fileContacts().size() + live_.udpContacts().size(); }

  std::string LatestKey() const {
    const std::optional<LogContact>& latest = live_.latest();
    if (!latest) return {};
    return latest->call + '|' + latest->qsoDate + '|' + latest->timeOn + '|' + latest->locator;
  }

  // The antenna follows the latest contact, once for each new one; the answer
  // comes later, through the rotator's descriptor.
  void TurnRotator() {
    if (!rotator_) return;
    const std::string key = LatestKey();
    if (key.empty() || key == rotatedTo_) return;
    rotatedTo_ = key;
    rotator_->Turn(live_.latest()->path.bearingDeg);
  }

  void TakeRotatorAnswer() {
    if (!rotator_) return;
    if (std::optional<RotatorAnswer> answer = rotator_->TakeAnswer()) rotatorNote_ = answer->note;
  }

  const LiveSetup& setup_;
  LiveLog live_;
  LiveMapPainter painter_;
  std::unique_ptr<FollowedFile> file_;
  std::unique_ptr<UdpListener> udp_;
  std::unique_ptr<RotatorWorker> rotator_;
  std::unique_ptr<LogReader> reader_;
  LiveChange* pending_ = nullptr;
  std::string rotatedTo_;
  std::string rotatorNote_;
};

// Notes shown when they change, but at most once per interval: a note that
// changes sooner waits for its turn, and only then is there a deadline to wake for.
class NoteThrottle {
 public:
  // Whether `text` is to be shown now; when it must wait, `wakeIn` says how long
  // (negative: nothing waits).
  bool Due(const std::string& text, Clock::time_point now, milliseconds& wakeIn) {
    wakeIn = kNoWake;
    if (text == shown_) return false;
    if (everShown_ && now - shownAt_ < kNoteInterval) {
      wakeIn = std::chrono::duration_cast<milliseconds>(kNoteInterval - (now - shownAt_)) + milliseconds(1);
      return false;
    }
    shown_ = text;
    shownAt_ = now;
    everShown_ = true;
    return true;
  }

  bool Changed(const std::string& text) const { return text != shown_; }

 private:
  std::string shown_;
  Clock::time_point shownAt_;
  bool everShown_ = false;
};

std::string JoinedNotes(const std::vector<std::string>& notes) {
  std::string text;
  // What a followed log holds never drives the terminal.
  for (const std::string& note : notes) text += std::string(kToolName) + ": " + Printable(note) + "\n";
  return text;
}

// Asked about each time: a link may have been put at the picture's name meanwhile.
void WritePicture(const Video& video, const LiveSetup& setup) {
  const std::string& png = setup.png;
  std::string error;
  if (setup.outputs != nullptr && !setup.outputs->MayWrite(png, error)) throw LiveFailure{kToolUsageError, error};
  if (!WritePng(PalettedImage{video.widthPx() * setup.scale, video.heightPx() * setup.scale,
                              ScaledPixels(video, setup.scale), video.palette()},
                png, error)) {
    throw LiveFailure{kToolOutputError, error};
  }
}

// Waits until a descriptor is readable or `timeout` passes; poll sleeps in the
// kernel meanwhile.
bool WaitReadable(const std::vector<int>& fds, milliseconds timeout) {
  std::vector<pollfd> entries;
  for (const int fd : fds) entries.push_back({fd, POLLIN, 0});
  for (;;) {
    const int n = ::poll(entries.data(), entries.size(), static_cast<int>(std::max<long>(timeout.count(), 0)));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

HeadlessOptions QuietHeadless() {
  HeadlessOptions options;
  options.standardOutput = nullptr;
  options.toolName = std::string(kToolName);
  return options;
}

}  // namespace

std::vector<std::uint8_t> ScaledPixels(const Video& video, int scale) {
  const std::vector<std::uint8_t>& source = video.pixels();
  if (scale == 1) return source;
  const auto width = static_cast<std::size_t>(video.widthPx());
  const auto height = static_cast<std::size_t>(video.heightPx());
  const auto factor = static_cast<std::size_t>(scale);
  std::vector<std::uint8_t> scaled(width * height * factor * factor);
  for (std::size_t y = 0; y < height * factor; ++y) {
    for (std::size_t x = 0; x < width * factor; ++x) scaled[y * width * factor + x] = source[y / factor * width + x / factor];
  }
  return scaled;
}

std::vector<LogContact> RunLiveHeadless(const LiveSetup& setup, const HomeStation& home) {
  // Ctrl-C and SIGTERM end the run as the quiet spell does, with the table.
  const int stopFd = AskToStopOnSignals();
  HeadlessHost host(QuietHeadless());
  Machine machine(host, MachineConfig{setup.adapter});
  LiveSession session(setup, home, machine);
  std::vector<int> fds = session.fds();
  fds.push_back(stopFd);
  WritePicture(machine.video(), setup);
  const auto idleFor = std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(setup.untilIdleS));
  Clock::time_point lastNews = Clock::now();
  Clock::time_point lastPicture = lastNews;
  bool pictureBehind = false;
  NoteThrottle notes;
  milliseconds noteWake = kNoWake;
  if (notes.Due(JoinedNotes(session.Notes()), Clock::now(), noteWake)) std::cerr << JoinedNotes(session.Notes());
  for (;;) {
    const Clock::time_point now = Clock::now();
    const auto idleLeft = std::chrono::duration_cast<milliseconds>(lastNews + idleFor - now);
    // What woke the run together with the stop is taken first.
    if (idleLeft.count() <= 0 || StopAsked()) break;
    milliseconds wait = noteWake < milliseconds(0) ? idleLeft : std::min(noteWake, idleLeft);
    if (pictureBehind) {
      wait = std::min(wait, std::chrono::duration_cast<milliseconds>(lastPicture + kPictureInterval - now));
    }
    if (WaitReadable(fds, wait) && session.TakeInput()) {
      lastNews = Clock::now();
      pictureBehind = true;
    }
    if (pictureBehind && Clock::now() - lastPicture >= kPictureInterval) {
      WritePicture(machine.video(), setup);
      lastPicture = Clock::now();
      pictureBehind = false;
    }
    const std::string text = JoinedNotes(session.Notes());
    if (notes.Due(text, Clock::now(), noteWake)) std::cerr << text << std::flush;
  }
  EndingNow();
  session.WaitForTheRotator();
  // The last word on the notes, however soon after the one before.
  if (const std::string text = JoinedNotes(session.Notes()); notes.Changed(text)) std::cerr << text << std::flush;
  WritePicture(machine.video(), setup);
  return session.live().Contacts();
}

#ifdef KORVALINDE_WITH_WINDOW
// The window's frames: 20 a second at most.
constexpr milliseconds kFrameInterval{50};

int RunLiveWindow(const LiveSetup& setup, const HomeStation& home) {
  std::string error;
  // The live map makes no sound; an audio device would only keep a thread busy.
  const auto host = SdlHost::Open(error, false);
  if (!host) throw LiveFailure{1, "cannot open a window: " + error};
  Machine machine(*host, MachineConfig{setup.adapter});
  LiveSession session(setup, home, machine);
  const std::vector<int> fds = session.fds();
  NoteThrottle notes;
  milliseconds noteWake = kNoWake;
  if (notes.Due(session.Title(), Clock::now(), noteWake)) host->SetTitle(session.Title());
  // A frame is shown at most every kFrameInterval: on a busy band the changes of a
  // burst share one, while a lone contact is shown at once.
  bool frameBehind = true;
  Clock::time_point lastFrame = Clock::now() - kFrameInterval;
  for (;;) {
    const Clock::time_point now = Clock::now();
    const bool showNow = frameBehind && now - lastFrame >= kFrameInterval;
    milliseconds wait = noteWake;
    if (frameBehind && !showNow) {
      const auto frameLeft = std::chrono::duration_cast<milliseconds>(lastFrame + kFrameInterval - now);
      wait = wait < milliseconds(0) ? frameLeft : std::min(wait, frameLeft);
    }
    const SdlHost::LiveWake wake =
        host->WaitForInputOrClose(machine.video(), showNow, fds, static_cast<int>(wait.count()));
    if (showNow) {
      lastFrame = now;
      frameBehind = false;
    }
    if (wake == SdlHost::LiveWake::kClose) return 0;
    if (wake == SdlHost::LiveWake::kInput && session.TakeInput()) frameBehind = true;
    if (notes.Due(session.Title(), Clock::now(), noteWake)) host->SetTitle(session.Title());
  }
}
#else
int RunLiveWindow(const LiveSetup&, const HomeStation&) {
  throw LiveFailure{1, "this build has no window; give --png FILE --until-idle SECONDS"};
}
#endif

}  // namespace korvalinde
