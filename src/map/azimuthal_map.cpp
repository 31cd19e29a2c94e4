#include "map/azimuthal_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "common/rounding.h"
#include "geometry/path.h"
#include "map/adapter_table.h"
#include "map/azimuthal_projection.h"
#include "map/map_drawing.h"
#include "map/world_table.h"
#include "pc/graphics.h"

namespace korvalinde {
namespace {

constexpr int kWhite = 15;
constexpr int kGreen = 2;
constexpr double kFullRadiusKm = 20000.0;
constexpr double kFullRingStepKm = 5000.0;
constexpr int kRingsPerRadius = 10;

// The edge and the rings are drawn as polygons of this many sides: at the widest
// disc a side is under three pixels, too short to show its corners.
constexpr int kCircleSides = 720;
constexpr double kRingDotSpacingPx = 4.0;

// A coast segment is split on the sphere where its chord on the screen would part
// from the projected great circle by more than this many pixels; only far from the
// centre are the projection's lines curved enough to matter.
constexpr double kBendPx = 0.5;
constexpr double kBendsFromKm = 12000.0;
constexpr int kDeepestSplit = 14;
// A chord shorter than this cannot part from its arc by kBendPx: no table segment is
// long enough to loop round the antipode and come back beside its start.
constexpr double kShortestBendingChordPx = 2.0;

// The land lies left of every ring. A chord of a ring at least this long votes with
// a pixel this far to each side of its middle: the left one's region for land, the
// right one's for sea.
constexpr double kVotingChordPx = 4.0;
constexpr double kVoteOffsetPx = 2.0;
// How far a pocket's pixel looks for the line beside it, and across it.
constexpr int kAcrossSteps = 4;

double Dot(EarthVector a, EarthVector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

EarthVector Cross(EarthVector a, EarthVector b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

GeoPoint GeoOf(const CoastPoint& p) { return {p.longitude, p.latitude}; }

struct ScreenPoint {
  double x, y;
};

double Length(ScreenPoint a, ScreenPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The part of the plane segment from a to b within radiusKm of the centre, as the
// parameters from 0 (a) to 1 (b); false when none is.
bool ClipToDisc(PlanePoint a, PlanePoint b, double radiusKm, double& from, double& to) {
  const double dx = b.eastKm - a.eastKm, dy = b.northKm - a.northKm;
  const double qa = dx * dx + dy * dy;
  const double qb = 2 * (a.eastKm * dx + a.northKm * dy);
  const double qc = a.eastKm * a.eastKm + a.northKm * a.northKm - radiusKm * radiusKm;
  if (qa == 0.0) {
    from = 0;
    to = 1;
    return qc <= 0;
  }
  const double discriminant = qb * qb - 4 * qa * qc;
  if (discriminant < 0) return false;
  const double root = std::sqrt(discriminant);
  from = std::max(0.0, (-qb - root) / (2 * qa));
  to = std::min(1.0, (-qb + root) / (2 * qa));
  return from <= to;
}

PlanePoint Between(PlanePoint a, PlanePoint b, double t) {
  return {a.eastKm + t * (b.eastKm - a.eastKm), a.northKm + t * (b.northKm - a.northKm)};
}

// Which region each pixel of the disc's box belongs to once the lines are drawn:
// the 4-connected runs of pixels other than the border colour, as the flood fill
// finds them. Each row is cut into runs between border pixels, and a run is joined
// to every run of the row above that it touches: far fewer steps than a walk from
// pixel to pixel.
class Regions {
 public:
  static constexpr std::int32_t kBorder = -1;

  Regions(const Graphics& graphics, int left, int top, int right, int bottom, int border)
      : left_(left), top_(top), widthPx_(std::max(0, right - left + 1)), heightPx_(std::max(0, bottom - top + 1)) {
    labels_.assign(static_cast<std::size_t>(widthPx_) * static_cast<std::size_t>(heightPx_), kBorder);
    FindRuns(graphics, border);
    JoinTouchingRuns();
    Label();
  }

  // The region at a screen pixel: kBorder on a line, 0 outside the box.
  std::int32_t At(int x, int y) const {
    x -= left_;
    y -= top_;
    if (x < 0 || y < 0 || x >= widthPx_ || y >= heightPx_) return 0;
    return labels_[Index(x, y)];
  }

  int Count() const { return static_cast<int>(regions_.size()); }
  // A pixel of each region, the first in row order; and whether the region reaches
  // the box's edge, outside the disc.
  struct Region {
    int seedX, seedY;
    bool open;
  };
  const Region& Of(std::int32_t label) const { return regions_[static_cast<std::size_t>(label - 1)]; }

 private:
  // Pixels first to last of row y (box coordinates), and the run it was joined to.
  struct Run {
    int y, first, last;
    std::size_t joinedTo;
  };

  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(widthPx_) + static_cast<std::size_t>(x);
  }

  void FindRuns(const Graphics& graphics, int border) {
    rowStarts_.assign(static_cast<std::size_t>(heightPx_) + 1, 0);
    for (int y = 0; y < heightPx_; ++y) {
      rowStarts_[static_cast<std::size_t>(y)] = runs_.size();
      for (int x = 0; x < widthPx_;) {
        if (graphics.GetPixel(left_ + x, top_ + y) == border) {
          ++x;
          continue;
        }
        const int first = x;
        while (x < widthPx_ && graphics.GetPixel(left_ + x, top_ + y) != border) ++x;
        runs_.push_back({y, first, x - 1, runs_.size()});
      }
    }
    rowStarts_[static_cast<std::size_t>(heightPx_)] = runs_.size();
  }

  // The run that stands for all runs joined to this one.
  std::size_t Root(std::size_t run) {
    while (runs_[run].joinedTo != run) {
      runs_[run].joinedTo = runs_[runs_[run].joinedTo].joinedTo;
      run = runs_[run].joinedTo;
    }
    return run;
  }

  // Both rows' runs are in order of x, so one pass over the two finds every pair
  // that shares a column. The root kept is the earlier run, so that a region's
  // root is its first run in row order.
  void JoinTouchingRuns() {
    for (int y = 1; y < heightPx_; ++y) {
      std::size_t above = rowStarts_[static_cast<std::size_t>(y) - 1];
      const std::size_t aboveEnd = rowStarts_[static_cast<std::size_t>(y)];
      const std::size_t end = rowStarts_[static_cast<std::size_t>(y) + 1];
      for (std::size_t run = aboveEnd; run < end; ++run) {
        while (above < aboveEnd && runs_[above].last < runs_[run].first) ++above;
        for (std::size_t a = above; a < aboveEnd && runs_[a].first <= runs_[run].last; ++a) {
          const std::size_t r1 = Root(a), r2 = Root(run);
          if (r1 != r2) runs_[std::max(r1, r2)].joinedTo = std::min(r1, r2);
        }
      }
    }
  }

  // Labels in the order of the regions' first pixels, as a scan in row order meets
  // them.
  void Label() {
    std::vector<std::int32_t> labelOfRoot(runs_.size(), 0);
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      const Run& run = runs_[i];
      const std::size_t root = Root(i);
      if (root == i) {
        regions_.push_back({left_ + run.first, top_ + run.y, false});
        labelOfRoot[i] = static_cast<std::int32_t>(regions_.size());
      }
      const std::int32_t label = labelOfRoot[root];
      if (run.y == 0 || run.y == heightPx_ - 1 || run.first == 0 || run.last == widthPx_ - 1) {
        regions_[static_cast<std::size_t>(label - 1)].open = true;
      }
      std::fill_n(labels_.begin() + static_cast<std::ptrdiff_t>(Index(run.first, run.y)), run.last - run.first + 1,
                  label);
    }
  }

  int left_, top_, widthPx_, heightPx_;
  std::vector<std::int32_t> labels_;
  std::vector<Run> runs_;
  std::vector<std::size_t> rowStarts_;  // each row's first run, and the end of the last row
  std::vector<Region> regions_;
};

// The table's points as unit vectors, worked out once: they are only read.
const std::vector<EarthVector>& WorldUnitVectors() {
  static const std::vector<EarthVector> vectors = [] {
    std::vector<EarthVector> v;
    v.reserve(WorldCoastTable().size());
    for (const CoastPoint& p : WorldCoastTable()) v.push_back(EarthVectorOf(GeoOf(p)));
    return v;
  }();
  return vectors;
}

// A run of a ring's segments, from point `first` to point `last` (the next run's
// first), inside the cap of `radiusRad` round `centre`.
struct CoastRun {
  int ringFirst, first, last;
  EarthVector centre;
  double radiusRad;
};

constexpr int kSegmentsPerRun = 32;

const std::vector<CoastRun>& WorldCoastRuns() {
  static const std::vector<CoastRun> runs = [] {
    const std::vector<EarthVector>& v = WorldUnitVectors();
    std::vector<CoastRun> all;
    for (const MapOutline& ring : WorldCoastRings()) {
      for (int first = ring.first; first < ring.last; first += kSegmentsPerRun) {
        const int last = std::min(first + kSegmentsPerRun, ring.last);
        EarthVector sum;
        for (int i = first; i <= last; ++i) {
          const EarthVector& p = v[static_cast<std::size_t>(i)];
          sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
        }
        const double length = std::sqrt(Dot(sum, sum));
        const EarthVector centre = length > 0 ? EarthVector{sum.x / length, sum.y / length, sum.z / length}
                                              : v[static_cast<std::size_t>(first)];
        double leastCos = 1;
        for (int i = first; i <= last; ++i) leastCos = std::min(leastCos, Dot(centre, v[static_cast<std::size_t>(i)]));
        all.push_back({ring.first, first, last, centre, std::acos(std::clamp(leastCos, -1.0, 1.0))});
      }
    }
    return all;
  }();
  return runs;
}

// The arc of the longest segment between two points of a ring, in radians.
double LongestWorldSegmentRad() {
  static const double longest = [] {
    const std::vector<EarthVector>& v = WorldUnitVectors();
    double leastCos = 1;
    for (const MapOutline& ring : WorldCoastRings()) {
      for (int i = ring.first; i < ring.last; ++i) {
        leastCos = std::min(leastCos, Dot(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i) + 1]));
      }
    }
    return std::acos(leastCos);
  }();
  return longest;
}

// Whether a place is land, from the ring vertex nearest to it and the two segments
// that meet there: left of both is land, right of both sea; between them the turn
// of the coast at the vertex decides.
bool IsLand(GeoPoint place) {
  const EarthVector p = EarthVectorOf(place);
  const std::vector<EarthVector>& vectors = WorldUnitVectors();
  double nearest = -2;
  const MapOutline* nearestRing = nullptr;
  std::size_t nearestIndex = 0;
  for (const MapOutline& ring : WorldCoastRings()) {
    for (int i = ring.first; i < ring.last; ++i) {
      const double d = Dot(p, vectors[static_cast<std::size_t>(i)]);
      if (d > nearest) {
        nearest = d;
        nearestRing = &ring;
        nearestIndex = static_cast<std::size_t>(i);
      }
    }
  }
  if (nearestRing == nullptr) return false;
  const auto first = static_cast<std::size_t>(nearestRing->first);
  const auto last = static_cast<std::size_t>(nearestRing->last);  // the first point again
  const EarthVector before = vectors[nearestIndex == first ? last - 1 : nearestIndex - 1];
  const EarthVector at = vectors[nearestIndex];
  const EarthVector after = vectors[nearestIndex + 1];
  const bool leftOfIn = Dot(Cross(before, at), p) > 0;
  const bool leftOfOut = Dot(Cross(at, after), p) > 0;
  if (leftOfIn == leftOfOut) return leftOfIn;
  const bool turnsLeft = Dot(Cross(Cross(before, at), Cross(at, after)), at) > 0;
  return !turnsLeft;
}

class AzimuthalPainter {
 public:
  AzimuthalPainter(Graphics& graphics, const AdapterRow& adapter, GeoPoint home, double radiusKm)
      : graphics_(graphics),
        adapter_(adapter),
        frame_(MapFrameOf(adapter)),
        projection_(home),
        centre_(EarthVectorOf(home)),
        disc_(DiscInFrame(frame_.left, frame_.top, frame_.right, frame_.bottom, adapter.widthPx, adapter.heightPx,
                          radiusKm)) {}

  void DrawFrameAndEdge() {
    DrawMapFrame(graphics_, frame_);
    DrawCircleOf(disc_.radiusKm);
  }

  // A segment whose two ends lie farther out than the radius by more than the
  // longest segment of the table cannot reach the disc: it is passed over without
  // being projected, and so is a whole run of segments whose cap lies out there.
  void DrawCoasts() {
    const std::vector<EarthVector>& vectors = WorldUnitVectors();
    const double reach = disc_.radiusKm / kEarthRadiusKm + LongestWorldSegmentRad();
    const auto outside = [](double angle) { return angle >= std::numbers::pi ? -2.0 : std::cos(angle); };
    const double nearestUnseen = outside(reach);
    const auto seen = [&](const EarthVector& v) { return Dot(v, centre_) >= nearestUnseen; };
    for (const CoastRun& run : WorldCoastRuns()) {
      if (run.first == run.ringFirst) anchor_.reset();
      if (Dot(run.centre, centre_) < outside(reach + run.radiusRad)) {
        anchor_.reset();
        continue;
      }
      const EarthVector* a = &vectors[static_cast<std::size_t>(run.first)];
      bool aSeen = seen(*a);
      std::optional<Projected> pa;
      for (int i = run.first + 1; i <= run.last; ++i) {
        const EarthVector* b = &vectors[static_cast<std::size_t>(i)];
        const bool bSeen = seen(*b);
        std::optional<Projected> pb;
        if (aSeen || bSeen) {
          if (!pa) pa = ProjectVertex(*a);
          pb = ProjectVertex(*b);
          DrawCoastSegment(*a, *b, *pa, *pb, 0);
        } else {
          anchor_.reset();
        }
        a = b;
        aSeen = bSeen;
        pa = pb;
      }
    }
  }

  // Every region inside the edge is filled once, as land or as sea by the votes of
  // the coasts around it, or by the nearest coast where none votes.
  void FillLandAndSea() {
    const bool fillsLand = adapter_.setsColours;
    const bool fillsSea = adapter_.seaPattern != EMPTY_FILL;
    if (!fillsLand && !fillsSea) return;
    const int border = kWhite & graphics_.GetMaxColor();
    const Regions regions(graphics_, disc_.centreX - static_cast<int>(disc_.radiusXPx) - 2,
                          disc_.centreY - static_cast<int>(disc_.radiusYPx) - 2,
                          disc_.centreX + static_cast<int>(disc_.radiusXPx) + 2,
                          disc_.centreY + static_cast<int>(disc_.radiusYPx) + 2, border);
    std::vector<int> balance(static_cast<std::size_t>(regions.Count()) + 1, 0);
    for (const SideVote& vote : votes_) {
      const std::int32_t land = regions.At(vote.landX, vote.landY);
      const std::int32_t sea = regions.At(vote.seaX, vote.seaY);
      if (land > 0) ++balance[static_cast<std::size_t>(land)];
      if (sea > 0) --balance[static_cast<std::size_t>(sea)];
    }
    for (std::int32_t label = 1; label <= regions.Count(); ++label) {
      const Regions::Region& region = regions.Of(label);
      if (region.open) continue;
      const bool land = IsLandRegion(regions, balance, label);
      if (land && fillsLand) {
        graphics_.SetFillStyle(SOLID_FILL, kGreen);
      } else if (!land && fillsSea) {
        graphics_.SetFillStyle(adapter_.seaPattern, adapter_.seaColour);
      } else {
        continue;
      }
      graphics_.FloodFill(region.seedX, region.seedY, kWhite);
    }
  }

  // Dotted, as the program's field grid: one pixel every few along the ring. A
  // dotted line style would start its pattern afresh on every short side.
  void DrawRings() {
    graphics_.SetColor(kWhite);
    graphics_.SetLineStyle(SOLID_LINE, 0, 1);
    const double step = RingStepKm(disc_.radiusKm);
    for (int k = 1; k * step < disc_.radiusKm * (1 - 1e-9); ++k) {
      const double share = k * step / disc_.radiusKm;
      const double aroundPx = 2 * std::numbers::pi * share * std::max(disc_.radiusXPx, disc_.radiusYPx);
      const int dots = std::max(8, static_cast<int>(aroundPx / kRingDotSpacingPx));
      for (int dot = 0; dot < dots; ++dot) {
        const MapPixel p = disc_.Pixel(AzimuthalProjection::AlongBearing(360.0 * dot / dots, k * step));
        graphics_.Line(p.x, p.y, p.x, p.y);
      }
    }
  }

  void WriteCompassPoints() {
    graphics_.SetColor(kWhite);
    const int top = static_cast<int>(Round(disc_.centreY - disc_.radiusYPx));
    const int bottom = static_cast<int>(Round(disc_.centreY + disc_.radiusYPx));
    const int left = static_cast<int>(Round(disc_.centreX - disc_.radiusXPx));
    const int right = static_cast<int>(Round(disc_.centreX + disc_.radiusXPx));
    graphics_.OutTextXY(disc_.centreX - 3, top - 11, "N");
    graphics_.OutTextXY(right + 4, disc_.centreY - 3, "E");
    graphics_.OutTextXY(disc_.centreX - 3, bottom + 4, "S");
    graphics_.OutTextXY(left - 11, disc_.centreY - 3, "W");
  }

  void DrawPaths(std::span<const GeoPoint> targets) {
    graphics_.SetColor(kWhite);
    graphics_.SetLineStyle(SOLID_LINE, 0, 1);
    for (const GeoPoint& target : targets) {
      const MapPixel end = disc_.Pixel(OntoDisc(projection_.Project(target), disc_.radiusKm));
      graphics_.Line(disc_.centreX, disc_.centreY, end.x, end.y);
      graphics_.Circle(end.x, end.y, 1);
    }
    graphics_.Circle(disc_.centreX, disc_.centreY, 1);
  }

 private:
  struct SideVote {
    int landX, landY, seaX, seaY;
  };

  ScreenPoint Screen(PlanePoint p) const { return {disc_.ScreenX(p), disc_.ScreenY(p)}; }

  // A coast point projected once for both segments that meet there.
  struct Projected {
    PlanePoint plane;
    double distance2;  // from the centre, km squared
    ScreenPoint screen;
    MapPixel pixel;
  };
  Projected ProjectVertex(const EarthVector& v) const {
    const PlanePoint p = projection_.Project(v);
    const ScreenPoint s = Screen(p);
    return {p, p.eastKm * p.eastKm + p.northKm * p.northKm, s, disc_.PixelAt(s.x, s.y)};
  }

  // A region that no coast votes for is mostly a pocket a few pixels wide: the inside
  // of a small island or lake, or a sliver between two coasts. It is the opposite
  // of a region that has votes across the line beside it; only where there is none
  // does the nearest coast on the Earth decide.
  bool IsLandRegion(const Regions& regions, const std::vector<int>& balance, std::int32_t label) const {
    const int votes = balance[static_cast<std::size_t>(label)];
    if (votes != 0) return votes > 0;
    const Regions::Region& region = regions.Of(label);
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{1, 0}, std::pair{0, 1}}) {
      const std::int32_t across = RegionAcross(regions, region.seedX, region.seedY, dx, dy);
      if (across <= 0 || regions.Of(across).open) continue;
      const int acrossVotes = balance[static_cast<std::size_t>(across)];
      if (acrossVotes != 0) return acrossVotes < 0;
    }
    return IsLand(PlaceAt(region.seedX, region.seedY));
  }

  // The region met first beyond the line that a step from (x, y) runs into.
  static std::int32_t RegionAcross(const Regions& regions, int x, int y, int dx, int dy) {
    const std::int32_t own = regions.At(x, y);
    std::int32_t at = own;
    for (int step = 0; step < kAcrossSteps && at == own; ++step) at = regions.At(x += dx, y += dy);
    for (int step = 0; step < kAcrossSteps && at == Regions::kBorder; ++step) at = regions.At(x += dx, y += dy);
    return at == own ? 0 : at;
  }

  GeoPoint PlaceAt(int x, int y) const {
    const PlanePoint p{(x - disc_.centreX) * (disc_.radiusKm / disc_.radiusXPx),
                       (disc_.centreY - y) * (disc_.radiusKm / disc_.radiusYPx)};
    return projection_.Unproject(p);
  }

  void DrawCircleOf(double distanceKm) {
    MapPixel last = disc_.Pixel(AzimuthalProjection::AlongBearing(0, distanceKm));
    for (int side = 1; side <= kCircleSides; ++side) {
      const MapPixel next = disc_.Pixel(AzimuthalProjection::AlongBearing(360.0 * side / kCircleSides, distanceKm));
      graphics_.Line(last.x, last.y, next.x, next.y);
      last = next;
    }
  }

  // Far from the centre a segment's projection bends, and one that passes the
  // antipode runs out to the edge and comes back from its other side: such a
  // segment is drawn in pieces split on the sphere, and a piece still long on the
  // screen when it is short on the Earth is where it jumps, and is left out.
  void DrawCoastSegment(const EarthVector& a, const EarthVector& b, const Projected& pa, const Projected& pb,
                        int depth) {
    constexpr double kBendsFromKm2 = kBendsFromKm * kBendsFromKm;
    const bool far = pa.distance2 > kBendsFromKm2 || pb.distance2 > kBendsFromKm2;
    if (far && Length(pa.screen, pb.screen) > kShortestBendingChordPx) {
      // The middle of the arc; the projection takes the vector at any length.
      const EarthVector m{a.x + b.x, a.y + b.y, a.z + b.z};
      const Projected pm = ProjectVertex(m);
      const ScreenPoint sa = pa.screen, sb = pb.screen;
      if (Length(pm.screen, {(sa.x + sb.x) / 2, (sa.y + sb.y) / 2}) > kBendPx) {
        if (depth >= kDeepestSplit) {
          anchor_.reset();
          return;
        }
        DrawCoastSegment(a, m, pa, pm, depth + 1);
        DrawCoastSegment(m, b, pm, pb, depth + 1);
        return;
      }
    }
    DrawClipped(pa, pb);
  }

  // A segment within the disc is drawn between its ends' own pixels; one that
  // leaves it, to where it crosses the edge.
  void DrawClipped(const Projected& pa, const Projected& pb) {
    const double radius2 = disc_.radiusKm * disc_.radiusKm;
    if (pa.distance2 <= radius2 && pb.distance2 <= radius2) {
      DrawClippedPart(pa.pixel, pb.pixel, pa.screen, pb.screen, 0, 1);
      return;
    }
    double from = 0, to = 1;
    if (!ClipToDisc(pa.plane, pb.plane, disc_.radiusKm, from, to)) {
      anchor_.reset();
      return;
    }
    const PlanePoint start = Between(pa.plane, pb.plane, from), end = Between(pa.plane, pb.plane, to);
    const ScreenPoint s = Screen(start), e = Screen(end);
    DrawClippedPart(disc_.PixelAt(s.x, s.y), disc_.PixelAt(e.x, e.y), s, e, from, to);
  }

  void DrawClippedPart(MapPixel s, MapPixel e, ScreenPoint start, ScreenPoint end, double from, double to) {
    // Most segments of the whole Earth are shorter than a pixel: one that stays on
    // the pixel the last line ended on would only plot that pixel again.
    const bool samePixel = s.x == e.x && s.y == e.y;
    if (!(samePixel && lastEnd_ && lastEnd_->x == s.x && lastEnd_->y == s.y)) graphics_.Line(s.x, s.y, e.x, e.y);
    lastEnd_ = e;
    if (from > 0) anchor_.reset();
    Vote(start, end);
    if (to < 1) anchor_.reset();
  }

  // The chord from the last anchor votes once it is long enough to have a side.
  void Vote(ScreenPoint start, ScreenPoint end) {
    if (!anchor_) anchor_ = start;
    const double length = Length(*anchor_, end);
    if (length < kVotingChordPx) return;
    // Screen y grows downwards, so the left of the direction (dx, dy) is (dy, -dx).
    const double nx = (end.y - anchor_->y) / length, ny = -(end.x - anchor_->x) / length;
    const double mx = (anchor_->x + end.x) / 2, my = (anchor_->y + end.y) / 2;
    votes_.push_back({static_cast<int>(Round(mx + kVoteOffsetPx * nx)), static_cast<int>(Round(my + kVoteOffsetPx * ny)),
                      static_cast<int>(Round(mx - kVoteOffsetPx * nx)), static_cast<int>(Round(my - kVoteOffsetPx * ny))});
    anchor_ = end;
  }

  Graphics& graphics_;
  const AdapterRow& adapter_;
  MapFrame frame_;
  AzimuthalProjection projection_;
  EarthVector centre_;
  AzimuthalDisc disc_;
  std::optional<ScreenPoint> anchor_;
  std::optional<MapPixel> lastEnd_;  // of the last coast line drawn
  std::vector<SideVote> votes_;
};

}  // namespace

double FullAzimuthalRadiusKm() { return kFullRadiusKm; }

double RingStepKm(double radiusKm) {
  return radiusKm == kFullRadiusKm ? kFullRingStepKm : radiusKm / kRingsPerRadius;
}

void DrawAzimuthalMap(Graphics& graphics, GeoPoint home, double radiusKm, std::span<const GeoPoint> targets) {
  const AdapterRow& adapter = SetMapMode(graphics);
  AzimuthalPainter painter(graphics, adapter, home, radiusKm);
  painter.DrawFrameAndEdge();
  painter.DrawCoasts();
  painter.FillLandAndSea();
  painter.DrawRings();
  painter.WriteCompassPoints();
  painter.DrawPaths(targets);
}

}  // namespace korvalinde
