// The azimuthal projection of every point of the world's coast table beside PROJ's
// proj_trans on the same points, on the same sphere, one point a call and the whole
// array in one call; ours from the positions and from their unit vectors.

#include <benchmark/benchmark.h>
#include <proj.h>

#include <vector>

#include "map/azimuthal_projection.h"
#include "map/world_table.h"

namespace korvalinde::bench {
namespace {

constexpr GeoPoint kHannover{10, 52.3};

std::vector<GeoPoint> TablePoints() {
  std::vector<GeoPoint> points;
  for (const CoastPoint& p : WorldCoastTable()) points.push_back({p.longitude, p.latitude});
  return points;
}

void OursOverTheTable(benchmark::State& state) {
  const std::vector<GeoPoint> points = TablePoints();
  const AzimuthalProjection projection(kHannover);
  for (auto _ : state) {
    double sum = 0;
    for (const GeoPoint& p : points) {
      const PlanePoint q = projection.Project(p);
      sum += q.eastKm + q.northKm;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(points.size()));
}

// As the map projects them: the table's unit vectors worked out once, then only the
// rotation into the centre's frame and one arc tangent a point.
void OursOverTheTableVectors(benchmark::State& state) {
  std::vector<EarthVector> vectors;
  for (const GeoPoint& p : TablePoints()) vectors.push_back(EarthVectorOf(p));
  const AzimuthalProjection projection(kHannover);
  for (auto _ : state) {
    double sum = 0;
    for (const EarthVector& v : vectors) {
      const PlanePoint q = projection.Project(v);
      sum += q.eastKm + q.northKm;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(vectors.size()));
}

struct Proj {
  Proj() {
    context = proj_context_create();
    pj = proj_create(context, "+proj=aeqd +lat_0=52.3 +lon_0=10 +R=6366000");
  }
  ~Proj() {
    proj_destroy(pj);
    proj_context_destroy(context);
  }
  PJ_CONTEXT* context;
  PJ* pj;
};

void ProjTransOverTheTable(benchmark::State& state) {
  const std::vector<GeoPoint> points = TablePoints();
  Proj proj;
  if (proj.pj == nullptr) {
    state.SkipWithError("PROJ has no aeqd");
    return;
  }
  for (auto _ : state) {
    double sum = 0;
    for (const GeoPoint& p : points) {
      const PJ_COORD q = proj_trans(proj.pj, PJ_FWD, proj_coord(proj_torad(p.longitude), proj_torad(p.latitude), 0, 0));
      sum += q.xy.x + q.xy.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(points.size()));
}

void ProjTransArrayOverTheTable(benchmark::State& state) {
  const std::vector<GeoPoint> points = TablePoints();
  Proj proj;
  std::vector<PJ_COORD> coords(points.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      coords[i] = proj_coord(proj_torad(points[i].longitude), proj_torad(points[i].latitude), 0, 0);
    }
    proj_trans_array(proj.pj, PJ_FWD, coords.size(), coords.data());
    benchmark::DoNotOptimize(coords.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(points.size()));
}

BENCHMARK(OursOverTheTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursOverTheTableVectors)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProjTransOverTheTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProjTransArrayOverTheTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalinde::bench
