#pragma once
// korvalinde-log's live mode: the log map kept up to date from a followed log file
// and from the UDP messages of WSJT-X and its kin, in a window or, for scripts, on
// the headless host until the input has been quiet for a while.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/rotator.h"
#include "cli/udp_listener.h"
#include "common/records.h"
#include "log/contact.h"
#include "log/contact_selection.h"
#include "pc/video.h"

namespace korvalinde {

class OutputRule;

struct LiveSetup {
  std::string follow;                     // the log file to follow; empty: none
  std::optional<UdpAddress> udp;          // where to listen; none: no UDP
  std::optional<RotatorAddress> rotator;  // where rotctld is; none: no rotator
  std::chrono::milliseconds rotatorTimeout = kRotatorTimeout;
  int adapter = 0;
  std::optional<double> azimuthalRadiusKm;  // none: the program's map
  ContactSelection selection;             // the worked contacts shown and tabled
  bool squares = false;                   // the large squares of the worked contacts shaded
  int scale = 1;                          // the headless twin's picture, each pixel this many across
  std::string png;                        // the headless twin's picture
  double untilIdleS = 0;                  // the headless twin ends after this long without news
  const OutputRule* outputs = nullptr;    // asked before every picture; none: any name is free
};

// Ends the live mode with a status and one line for standard error.
struct LiveFailure {
  int status;
  std::string message;
};

// Each pixel of `video` `scale` times across and down: crisp, no blending.
std::vector<std::uint8_t> ScaledPixels(const Video& video, int scale);

// The window, until it is closed; returns the exit status.
int RunLiveWindow(const LiveSetup& setup, const HomeStation& home);

// The headless twin: writes the picture to setup.png as it changes (at most ten
// times a second) and once
// more at the end; returns the contacts for the table.
std::vector<LogContact> RunLiveHeadless(const LiveSetup& setup, const HomeStation& home);

}  // namespace korvalinde
