// The azimuthal projection against PROJ's aeqd on the program's sphere: every coast
// point of the world table and random targets, for centres over the whole Earth
// (the poles, the antimeridian and the equator among them), land within half a
// pixel of PROJ's position on the discs of the adapters, at every radius tried.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "map/azimuthal_projection.h"
#include "map/world_table.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace korvalinde {
namespace {

constexpr int kRandomTargets = 10000;

bool HaveProj() {
  try {
    return testing::RunChild({"proj"}, {}) == 0;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// PROJ's plane coordinates in km for each place, or NaN where it gives none.
std::vector<PlanePoint> ProjProjection(GeoPoint centre, const std::vector<GeoPoint>& places) {
  const testing::ScratchDirectory dir("proj");
  std::string input;
  char line[100];
  for (const GeoPoint& p : places) {
    std::snprintf(line, sizeof line, "%.12f %.12f\n", p.longitude, p.latitude);
    input += line;
  }
  dir.Write("in.txt", input);
  char lat0[40], lon0[40];
  std::snprintf(lat0, sizeof lat0, "+lat_0=%.12f", centre.latitude);
  std::snprintf(lon0, sizeof lon0, "+lon_0=%.12f", centre.longitude);
  const int status = testing::RunChild({"proj", "+proj=aeqd", lat0, lon0, "+R=6366000", "-f", "%.6f"},
                                       {.stdinFile = (dir / "in.txt").string(),
                                        .stdoutFile = (dir / "out.txt").string()});
  EXPECT_EQ(status, 0);
  std::vector<PlanePoint> out;
  std::istringstream text(dir.Read("out.txt"));
  for (std::string row; std::getline(text, row);) {
    double x = 0, y = 0;
    if (std::sscanf(row.c_str(), "%lf %lf", &x, &y) == 2) {
      out.push_back({x / 1000, y / 1000});
    } else {
      out.push_back({NAN, NAN});
    }
  }
  return out;
}

std::vector<GeoPoint> Centres() {
  std::vector<GeoPoint> centres = {{10, 52.3}, {0, 90}, {0, -90}, {180, 0}, {0, 0}, {180, 45}, {360, -33.9},
                                   {288.9, 42.4}, {151.2, -33.9}, {139.7, 35.7}, {359.99, 0.01}, {90, 89.99}};
  std::mt19937 random(2020);
  std::uniform_real_distribution<double> lon(0, 360), z(-1, 1);
  while (centres.size() < 20) centres.push_back({lon(random), std::asin(z(random)) * 180 / std::numbers::pi});
  return centres;
}

std::vector<GeoPoint> Places() {
  std::vector<GeoPoint> places;
  for (const CoastPoint& p : WorldCoastTable()) places.push_back({p.longitude, p.latitude});
  std::mt19937 random(2121);
  std::uniform_real_distribution<double> lon(0, 360), z(-1, 1);
  for (int i = 0; i < kRandomTargets; ++i) places.push_back({lon(random), std::asin(z(random)) * 180 / std::numbers::pi});
  return places;
}

TEST(AzimuthalProjectionAgainstProj, EveryPointWithinHalfAPixel) {
  if (!HaveProj()) GTEST_SKIP() << "proj (proj-bin) is not installed";
  const std::vector<GeoPoint> places = Places();
  // The discs of the 640 x 350, 640 x 200 and 720 x 348 screens, at the whole
  // Earth and zoomed in.
  std::vector<AzimuthalDisc> discs;
  for (const double radius : {20000.0, 10000.0, 2000.0, 600.0}) {
    discs.push_back(DiscInFrame(3, 2, 395, 346, 640, 350, radius));
    discs.push_back(DiscInFrame(3, 2, 395, 191, 640, 200, radius));
    discs.push_back(DiscInFrame(3, 2, 451, 346, 720, 348, radius));
  }
  double widestPx = 0;
  for (const GeoPoint& centre : Centres()) {
    const AzimuthalProjection projection(centre);
    const std::vector<PlanePoint> reference = ProjProjection(centre, places);
    ASSERT_EQ(reference.size(), places.size());
    int compared = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (std::isnan(reference[i].eastKm)) continue;  // the antipode itself
      const PlanePoint ours = projection.Project(places[i]);
      for (const AzimuthalDisc& disc : discs) {
        if (DistanceFromCentreKm(reference[i]) > disc.radiusKm) continue;
        const MapPixel pixel = disc.Pixel(ours);
        const double gap = std::max(std::fabs(pixel.x - disc.ScreenX(reference[i])),
                                    std::fabs(pixel.y - disc.ScreenY(reference[i])));
        widestPx = std::max(widestPx, gap);
        ASSERT_LE(gap, 0.5 + 1e-6) << "centre " << centre.longitude << " " << centre.latitude << ", place "
                                   << places[i].longitude << " " << places[i].latitude << ", radius "
                                   << disc.radiusKm;
        ++compared;
      }
    }
    EXPECT_GT(compared, static_cast<int>(places.size()));
  }
  std::printf("widest gap from PROJ's position: %.6f px\n", widestPx);
}

TEST(AzimuthalProjection, UnprojectFindsThePlaceAgain) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> lon(0, 360), lat(-89, 89);
  for (const GeoPoint& centre : Centres()) {
    const AzimuthalProjection projection(centre);
    for (int i = 0; i < 2000; ++i) {
      const GeoPoint place{lon(random), lat(random)};
      const PlanePoint p = projection.Project(place);
      if (DistanceFromCentreKm(p) > 19900) continue;
      const GeoPoint back = projection.Unproject(p);
      EXPECT_NEAR(std::remainder(back.longitude - place.longitude, 360.0), 0, 1e-6);
      ASSERT_NEAR(back.latitude, place.latitude, 1e-6);
    }
  }
}

TEST(AzimuthalProjection, CentreAntipodeAndEdge) {
  const AzimuthalProjection projection({10, 52.3});
  const PlanePoint centre = projection.Project(GeoPoint{10, 52.3});
  EXPECT_NEAR(centre.eastKm, 0, 1e-9);
  EXPECT_NEAR(centre.northKm, 0, 1e-9);
  // Every direction meets at the antipode; it is put due north on the edge.
  const PlanePoint antipode = projection.Project(GeoPoint{190, -52.3});
  EXPECT_NEAR(antipode.eastKm, 0, 1e-6);
  EXPECT_NEAR(antipode.northKm, AntipodeKm(), 1e-3);
  // A place beyond the radius moves in along its direction to the edge.
  const PlanePoint far = OntoDisc({3000, 4000}, 1000);
  EXPECT_NEAR(far.eastKm, 600, 1e-9);
  EXPECT_NEAR(far.northKm, 800, 1e-9);
  const PlanePoint near = OntoDisc({300, 400}, 1000);
  EXPECT_EQ(near.eastKm, 300);
  const PlanePoint along = AzimuthalProjection::AlongBearing(90, 500);
  EXPECT_NEAR(along.eastKm, 500, 1e-9);
  EXPECT_NEAR(along.northKm, 0, 1e-9);
}

TEST(DiscInFrame, RoundOnAFourToThreeMonitorAndInsideTheFrame) {
  struct Case {
    int right, bottom, width, height;
  };
  for (const Case& c : {Case{395, 346, 640, 350}, Case{395, 191, 640, 200}, Case{451, 346, 720, 348}}) {
    const AzimuthalDisc disc = DiscInFrame(3, 2, c.right, c.bottom, c.width, c.height, 20000);
    // Pixel width over height is 4H / 3W: the half axes are the same length on the glass.
    EXPECT_NEAR(disc.radiusXPx * 4.0 / c.width, disc.radiusYPx * 3.0 / c.height, 1e-12);
    // Room for a compass letter outside the edge on every side.
    EXPECT_GE(disc.centreX - disc.radiusXPx - 3, 11);
    EXPECT_LE(disc.centreX + disc.radiusXPx + 12, c.right);
    EXPECT_GE(disc.centreY - disc.radiusYPx - 2, 11);
    EXPECT_LE(disc.centreY + disc.radiusYPx + 11, c.bottom);
  }
}

}  // namespace
}  // namespace korvalinde
