// LocatorToPosition and ComputePath beside Hamlib's locator2longlat and qrb, on
// the same subsquare centres drawn over the map.
#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "geometry/path.h"
#include "locator/locator_to_position.h"

namespace korvalinde {
namespace {

constexpr std::size_t kPlaces = 4096;

struct Inputs {
  std::vector<std::array<char, 6>> locators;
  std::vector<std::string> locatorTexts;
  std::vector<GeoPoint> ours;
  std::vector<GeoPoint> hamlib;  // East positive, -180 to 180
};

const Inputs& SharedInputs() {
  static const Inputs inputs = [] {
    rig_set_debug(RIG_DEBUG_NONE);
    Inputs in;
    std::mt19937 random(1986);
    // Subsquares from 11 W to 45 E and 30 N to 73 N, counted from 180 W and 90 S.
    std::uniform_int_distribution<int> column((180 - 11) * 12, (180 + 45) * 12 - 1);
    std::uniform_int_distribution<int> row((90 + 30) * 24, (90 + 73) * 24 - 1);
    for (std::size_t i = 0; i < kPlaces; ++i) {
      const int c = column(random);
      const int r = row(random);
      const std::array<char, 6> locator = {
          static_cast<char>('A' + c / 240),       static_cast<char>('A' + r / 240),
          static_cast<char>('0' + c % 240 / 24),  static_cast<char>('0' + r % 240 / 24),
          static_cast<char>('A' + c % 24),        static_cast<char>('A' + r % 24)};
      in.locators.push_back(locator);
      in.locatorTexts.emplace_back(locator.begin(), locator.end());
      in.ours.push_back(LocatorToPosition(locator));
      GeoPoint h;
      locator2longlat(&h.longitude, &h.latitude, in.locatorTexts.back().c_str());
      in.hamlib.push_back(h);
    }
    return in;
  }();
  return inputs;
}

void BM_LocatorToPosition(benchmark::State& state) {
  const Inputs& in = SharedInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LocatorToPosition(in.locators[i]));
    i = (i + 1) % kPlaces;
  }
}
BENCHMARK(BM_LocatorToPosition);

void BM_HamlibLocator2Longlat(benchmark::State& state) {
  const Inputs& in = SharedInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    double lon = 0;
    double lat = 0;
    benchmark::DoNotOptimize(locator2longlat(&lon, &lat, in.locatorTexts[i].c_str()));
    benchmark::DoNotOptimize(lon);
    benchmark::DoNotOptimize(lat);
    i = (i + 1) % kPlaces;
  }
}
BENCHMARK(BM_HamlibLocator2Longlat);

void BM_ComputePath(benchmark::State& state) {
  const Inputs& in = SharedInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputePath(in.ours[i], in.ours[(i + 1) % kPlaces]));
    i = (i + 1) % kPlaces;
  }
}
BENCHMARK(BM_ComputePath);

void BM_HamlibQrb(benchmark::State& state) {
  const Inputs& in = SharedInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    const GeoPoint& a = in.hamlib[i];
    const GeoPoint& b = in.hamlib[(i + 1) % kPlaces];
    double km = 0;
    double azimuth = 0;
    benchmark::DoNotOptimize(qrb(a.longitude, a.latitude, b.longitude, b.latitude, &km, &azimuth));
    benchmark::DoNotOptimize(km);
    benchmark::DoNotOptimize(azimuth);
    i = (i + 1) % kPlaces;
  }
}
BENCHMARK(BM_HamlibQrb);

}  // namespace
}  // namespace korvalinde
