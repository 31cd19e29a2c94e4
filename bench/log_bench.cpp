// A generated log of 100,000 contacts read, computed and tabled as korvalinde-log
// does without a picture, in text and in JSON (bench/adif-parser-ts parses the same
// log in Node for comparison); and the heap the reader needs while it reads logs of
// growing size without keeping a table, which must stay the same.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

#include "log/contact.h"
#include "log/contact_list.h"
#include "log/log_reader.h"
#include "log/log_table.h"

namespace {

// Live and peak heap bytes of the whole program, counted in the global operators.
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* CountedAlloc(std::size_t size) {
  void* block = std::malloc(size + sizeof(std::max_align_t));
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  liveBytes += size;
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  return static_cast<char*>(block) + sizeof(std::max_align_t);
}

void CountedFree(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
  liveBytes -= *static_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* pointer) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer) noexcept { CountedFree(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { CountedFree(pointer); }

namespace korvalinde {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;  // korvalinde-log's reads

// Contacts spread over the map and beyond it, as a logger writes them.
std::string GeneratedLog(int contacts) {
  std::string log = "Generated for a benchmark\n<ADIF_VER:5>3.1.4<EOH>\n";
  for (int i = 0; i < contacts; ++i) {
    const std::string call = "DL" + std::to_string(i % 10) + "Q" + static_cast<char>('A' + i % 26) +
                             static_cast<char>('A' + (i / 26) % 26);
    std::string grid = {static_cast<char>('I' + i % 4), static_cast<char>('L' + (i / 4) % 5),
                        static_cast<char>('0' + (i / 20) % 10), static_cast<char>('0' + (i / 200) % 10),
                        static_cast<char>('A' + (i / 7) % 24), static_cast<char>('A' + (i / 11) % 24)};
    log += "<CALL:" + std::to_string(call.size()) + ">" + call +
           " <QSO_DATE:8>20260103 <TIME_ON:4>1200 <BAND:3>20M <MODE:3>SSB <GRIDSQUARE:6>" + grid +
           " <MY_GRIDSQUARE:6>JO52AH <COMMENT:14>tnx fer QSO 73 <EOR>\n";
  }
  return log;
}

void Read(std::string_view log, LogReader& reader) {
  for (std::size_t at = 0; at < log.size(); at += kChunkBytes) reader.Feed(log.substr(at, kChunkBytes));
  reader.Finish();
}

// Counts what it is given and keeps nothing.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++bytes;
    return c;
  }
};

// As korvalinde-log does: every record into the compact list, the paths from the
// log's own station, the table in text (0) or JSON (1).
void BM_ReadComputeAndTable(benchmark::State& state) {
  const std::string log = GeneratedLog(static_cast<int>(state.range(0)));
  const TableFormat format = state.range(1) == 0 ? TableFormat::kText : TableFormat::kJson;
  std::size_t tableBytes = 0;
  for (auto _ : state) {
    ContactList contacts;
    LogStation station;
    LogReader reader([&](const LogRecord& record) {
      station.Take(record);
      contacts.Add(ContactFromRecord(record, &station));
    });
    Read(log, reader);
    const HomeStation home = *station.station();
    contacts.ComputePaths(home, true);
    CountingBuffer buffer;
    std::ostream out(&buffer);
    WriteTable(out, format, home, contacts);
    tableBytes = buffer.bytes;
  }
  state.SetLabel(format == TableFormat::kText ? "text" : "json");
  state.counters["contacts"] = static_cast<double>(state.range(0));
  state.counters["log_bytes"] = static_cast<double>(log.size());
  state.counters["table_bytes"] = static_cast<double>(tableBytes);
}
BENCHMARK(BM_ReadComputeAndTable)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// Without a table the reader's heap is that of one record, whatever the log's size.
void BM_ReadWithoutTable(benchmark::State& state) {
  const std::string log = GeneratedLog(static_cast<int>(state.range(0)));
  std::size_t heap = 0;
  for (auto _ : state) {
    const std::size_t heapBefore = liveBytes;
    peakBytes = liveBytes;
    std::size_t onMap = 0;
    LogReader reader([&](const LogRecord& record) { onMap += ContactFromRecord(record).onMap ? 1 : 0; });
    Read(log, reader);
    benchmark::DoNotOptimize(onMap);
    heap = peakBytes - heapBefore;
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(heap);
}
BENCHMARK(BM_ReadWithoutTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// As korvalinde-log keeps a log: the compact list, for the generated log and for
// records with nothing usable (<CALL><EOR>, <CALL:1>A<EOR>), whose figures bound the
// largest log's memory (a million records).
void BM_ReadIntoCompactListAndTable(benchmark::State& state) {
  const int contacts = 100000;
  std::string log;
  if (state.range(0) == 0) log = GeneratedLog(contacts);
  for (int i = 0; state.range(0) > 0 && i < contacts; ++i) log += state.range(0) == 1 ? "<CALL><EOR>" : "<CALL:1>A<EOR>";
  HomeStation home;
  home.position = {350.0, 52.3};
  std::size_t heapForList = 0;
  std::size_t heapForTable = 0;
  for (auto _ : state) {
    const std::size_t heapBefore = liveBytes;
    peakBytes = liveBytes;
    ContactList list;
    LogReader reader([&](const LogRecord& record) { list.Add(ContactFromRecord(record)); });
    Read(log, reader);
    heapForList = liveBytes - heapBefore;
    list.ComputePaths(home);
    CountingBuffer buffer;
    std::ostream out(&buffer);
    WriteTable(out, TableFormat::kText, home, list);
    heapForTable = peakBytes - heapBefore;
  }
  state.SetLabel(state.range(0) == 0 ? "generated" : state.range(0) == 1 ? "<CALL><EOR>" : "<CALL:1>A<EOR>");
  state.counters["list_bytes_per_contact"] = static_cast<double>(heapForList) / contacts;
  state.counters["peak_heap_bytes_per_contact"] = static_cast<double>(heapForTable) / contacts;
}
BENCHMARK(BM_ReadIntoCompactListAndTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalinde
