// LocatorToPosition and ComputePath beside Hamlib's locator2longlat and qrb, on
// the same subsquare centres drawn over the map.
//
// Whatever the debug level, qrb and locator2longlat format a debug message on every
// call, hand it to rig_debug and keep it with add2debugmsgsave. This program
// defines those two, so the library's calls land here and Hamlib's maths are
// measured rather than its bookkeeping; the counter debug_calls shows that the
// calls really came here.
#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "geometry/path.h"
#include "locator/locator_to_position.h"

namespace {
std::uint64_t hamlibDebugCalls = 0;
}  // namespace

extern "C" void rig_debug(enum rig_debug_level_e, const char*, ...) { ++hamlibDebugCalls; }
extern "C" void add2debugmsgsave(const char*) {}

namespace korvalinde {
namespace {

constexpr std::size_t kPlaces = 4096;

// Hamlib's debug calls per call measured.
void CountDebugCalls(benchmark::State& state, std::uint64_t callsBefore) {
  state.counters["debug_calls"] = benchmark::Counter(static_cast<double>(hamlibDebugCalls - callsBefore),
                                                     benchmark::Counter::kAvgIterations);
}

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

void LocatorToPositionOurs(benchmark::State& state) {
  const Inputs& in = SharedInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LocatorToPosition(in.locators[i]));
    i = (i + 1) % kPlaces;
  }
}

void Locator2LonglatHamlib(benchmark::State& state) {
  const Inputs& in = SharedInputs();
  const std::uint64_t callsBefore = hamlibDebugCalls;
  std::size_t i = 0;
  for (auto _ : state) {
    double lon = 0;
    double lat = 0;
    benchmark::DoNotOptimize(locator2longlat(&lon, &lat, in.locatorTexts[i].c_str()));
    benchmark::DoNotOptimize(lon);
    benchmark::DoNotOptimize(lat);
    i = (i + 1) % kPlaces;
  }
  CountDebugCalls(state, callsBefore);
}

// A new own station for every path, as a single ComputePath call takes it.
void ComputePathOurs(benchmark::State& state) {
  const Inputs& in = SharedInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputePath(in.ours[i], in.ours[(i + 1) % kPlaces]));
    i = (i + 1) % kPlaces;
  }
}

// From each place to the next, or with `fixedHome` from the first place to each.
void QrbHamlib(benchmark::State& state, bool fixedHome) {
  const Inputs& in = SharedInputs();
  const std::uint64_t callsBefore = hamlibDebugCalls;
  std::size_t i = 0;
  for (auto _ : state) {
    const GeoPoint& a = fixedHome ? in.hamlib[0] : in.hamlib[i];
    const GeoPoint& b = fixedHome ? in.hamlib[i] : in.hamlib[(i + 1) % kPlaces];
    double km = 0;
    double azimuth = 0;
    benchmark::DoNotOptimize(qrb(a.longitude, a.latitude, b.longitude, b.latitude, &km, &azimuth));
    benchmark::DoNotOptimize(km);
    benchmark::DoNotOptimize(azimuth);
    i = (i + 1) % kPlaces;
  }
  CountDebugCalls(state, callsBefore);
}

// One own station and many contacts, as in the program: the own station's terms
// are worked out once.
void PathFromFixedHomeOurs(benchmark::State& state) {
  const Inputs& in = SharedInputs();
  const PathFromHome fromHome(in.ours[0]);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fromHome.To(in.ours[i]));
    i = (i + 1) % kPlaces;
  }
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("LocatorToPosition", LocatorToPositionOurs);
  benchmark::RegisterBenchmark("LocatorToPosition/hamlib_locator2longlat", Locator2LonglatHamlib);
  benchmark::RegisterBenchmark("ComputePath", ComputePathOurs);
  benchmark::RegisterBenchmark("ComputePath/hamlib_qrb", QrbHamlib, false);
  benchmark::RegisterBenchmark("ComputePathFromFixedHome", PathFromFixedHomeOurs);
  benchmark::RegisterBenchmark("ComputePathFromFixedHome/hamlib_qrb", QrbHamlib, true);
  return true;
}();

}  // namespace
}  // namespace korvalinde
