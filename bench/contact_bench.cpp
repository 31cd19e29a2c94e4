// One whole run of the program with one contact on each adapter, as a user has it:
// the title screen, the station file, the map, the panel, JO40AA typed in, its
// distance, bearing and path, and N to both questions. The headless host lets the
// pauses pass on its virtual clock and keeps no screens.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "control/program_driver.h"
#include "map_bench_support.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "support/sample_station.h"

namespace korvalinde::bench {
namespace {

// A directory of the benchmark's own with the sample STATION.DAT in it.
class StationDirectory {
 public:
  StationDirectory() : path_(std::filesystem::temp_directory_path() / "korvalinde-contact-bench") {
    std::filesystem::create_directories(path_);
    std::ofstream(path_ / "STATION.DAT", std::ios::binary) << testing::kSampleStation;
  }
  ~StationDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

void OneContact(benchmark::State& state, int adapter) {
  const StationDirectory station;
  for (auto _ : state) {
    HeadlessOptions options;
    options.script = " jo40aa<Enter>NN";
    options.standardOutput = nullptr;
    options.standardError = nullptr;
    HeadlessHost host(options);
    Machine machine(host, MachineConfig{adapter, 3, 25, station.path()});
    if (RunProgram(machine) != 0) {
      state.SkipWithError("the run did not end with status 0");
      break;
    }
  }
}

const bool kRegistered = [] {
  for (const NamedAdapter& adapter : kAdapters) {
    benchmark::RegisterBenchmark((std::string("OneContact/") + adapter.name).c_str(), OneContact, adapter.driver)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace korvalinde::bench
