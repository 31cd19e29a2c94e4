#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "pc/console.h"
#include "pc/disk.h"
#include "pc/event_sink.h"
#include "pc/video.h"
#include "station/station_file.h"
#include "support/quiet_host.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde {
namespace {

// Reads STATION.DAT of `dir` the way the program does at start-up.
void ReadStationFileIn(benchmark::State& state, const testing::ScratchDirectory& dir, std::int64_t fileBytes) {
  testing::QuietHost host;
  Video video;
  EventSink events;
  Console console(host, video, events);
  for (auto _ : state) {
    Disk disk(dir.path().string());
    benchmark::DoNotOptimize(ReadStationFile(disk, console));
  }
  state.SetBytesProcessed(state.iterations() * fileBytes);
}

void BM_StationFileSample(benchmark::State& state) {
  const testing::ScratchDirectory dir("bench-station");
  dir.Write("STATION.DAT", testing::kSampleStation);
  ReadStationFileIn(state, dir, static_cast<std::int64_t>(testing::kSampleStation.size()));
}
BENCHMARK(BM_StationFileSample);

// A file of zeros has no line end: all of it is read and skipped as the rest of
// line 1. Sparse, so it takes no disk.
void BM_StationFileGigabyteOfZeros(benchmark::State& state) {
  const testing::ScratchDirectory dir("bench-station");
  dir.Write("STATION.DAT", "");
  constexpr std::int64_t kBytes = std::int64_t{1} << 30;
  if (truncate((dir / "STATION.DAT").c_str(), kBytes) != 0) state.SkipWithError("cannot make the file");
  ReadStationFileIn(state, dir, kBytes);
}
BENCHMARK(BM_StationFileGigabyteOfZeros)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalinde
