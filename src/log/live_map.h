#pragma once
// The picture of a live session: the log map of every worked contact, a marker on
// every square heard, and the panel with the latest contact's figures as the
// program shows them after a typed locator.

#include <optional>

#include "control/program_driver.h"
#include "log/live_log.h"

namespace korvalinde {

class Machine;

// The colour of a heard square's marker: no path and no panel text is drawn in it.
inline constexpr int kHeardColor = 14;

class LiveMapPainter {
 public:
  // The program's map, or with `azimuthalRadiusKm` the azimuthal map of that
  // radius, on which a heard square has no marker: it names no station to aim at.
  // With `squares` the large squares of the worked contacts are shaded.
  explicit LiveMapPainter(Machine& machine, std::optional<double> azimuthalRadiusKm = std::nullopt,
                          bool squares = false)
      : machine_(machine), azimuthalRadiusKm_(azimuthalRadiusKm), squares_(squares) {}

  // The whole picture anew, graphics opened as at the start of a map cycle.
  void DrawAll(const LiveLog& live);
  // Brings the picture up to `live` after `change`; the pixels are those DrawAll
  // would give.
  void DrawChange(const LiveLog& live, const LiveChange& change);

 private:
  void DrawMarker(const std::string& square);
  void DrawPaths(const LiveLog& live);
  void RefreshPanel(const LiveLog& live);

  Machine& machine_;
  std::optional<double> azimuthalRadiusKm_;
  bool squares_ = false;
  HomeStation home_;
  MapScreen screen_;
  bool drawn_ = false;
};

}  // namespace korvalinde
