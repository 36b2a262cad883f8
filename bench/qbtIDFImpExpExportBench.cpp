// The whole export of a generated board through the host provider and the host module: the
// driver's construction and the six converters, bodies read from the host. Half the components
// have a body, the other half a silkscreen outline of tracks; each has two through-hole pads;
// there are vias and rooms. The target: 20,000 components in at most 5 s, and four times the
// board in at most 4.5 times the time.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQBT_BUILD_BENCH=ON
//   cmake --build build-bench --target export_bench && build-bench/bench/export_bench
#include "BravikHost.h"
#include "GeneratedBoard.h"
#include "host/qbtIDFPCBVendra.h"
#include "idf/qbtIDFLog.h"
#include "plugin/qbtIDFImpExp.h"
#include "support/ConverterRuns.h"

#include <benchmark/benchmark.h>

namespace qbt {
namespace {

void BM_ExportBoard(benchmark::State& State) {
  static bool Initialized = [] {
    InitializeVendraProvider();
    return true;
  }();
  (void)Initialized;
  const int Count = static_cast<int>(State.range(0));
  bravik::DocumentError Error;
  if (!bravik::OpenBoardText(bench::GenerateBoard(Count), "/tmp/export-bench.vpcb", &Error)) {
    State.SkipWithError(Error.Text().c_str());
    return;
  }
  int Placements = 0;
  int Holes = 0;
  for (auto _ : State) {
    GetLog().Clear();
    TQBTIDFFilePCB File("/tmp/export-bench.emn", GetCurrentProvider());
    File.BoardFile.Header.Units = udTHOU;
    test::RunExportConverters(File);
    Placements = File.BoardFile.Placement.Count();
    Holes = File.BoardFile.DrilledHoles.Count();
    benchmark::DoNotOptimize(Placements);
  }
  bravik::CloseBoard();
  State.counters["placements"] = Placements;
  State.counters["holes"] = Holes;
  if (Placements != Count) {
    State.SkipWithError("not every component was exported");
  }
}
BENCHMARK(BM_ExportBoard)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace qbt

BENCHMARK_MAIN();
