// The plug-ins as a user runs them, whole processes timed: `vendra export` of a generated board
// of 20,000 components (load included; target at most 8 s), and `vendra import` of the files it
// wrote into the same board, which offers the outline's update only (target at most 10 s).
//
//   make bench && build-bench/bench/plugin_bench
#include "GeneratedBoard.h"
#include "support/ProcessRun.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path F = [] {
    fs::path P = PLUGIN_BENCH_DIR;
    fs::create_directories(P / "registry/HKEY_LOCAL_MACHINE/Software/Harlune/TestMode");
    std::ofstream(P / "board.vpcb", std::ios::binary) << qbt::bench::GenerateBoard(20000);
    return P;
  }();
  return F;
}

// Runs vendra with Args in the bench folder in test mode, dialogs confirmed; its exit status.
int Vendra(std::vector<std::string> Args) {
  Args.insert(Args.begin(), VENDRA_EXE);
  std::vector<std::string> Env = qbt::test::EnvironmentWithout([](const std::string& V) {
    return V.rfind("QBT_UI=", 0) == 0 || V.rfind("QBT_REGISTRY_ROOT=", 0) == 0;
  });
  Env.push_back("QBT_UI=defaults");
  Env.push_back("QBT_REGISTRY_ROOT=" + (Folder() / "registry").string());
  return qbt::test::RunProcess(VENDRA_EXE, std::move(Args), std::move(Env), Folder().string(), {});
}

void BM_VendraExport(benchmark::State& State) {
  Folder();
  for (auto _ : State) {
    if (Vendra({"export", "board.vpcb", "board.emn", "--plugin", OMBEREX}) != 0) {
      State.SkipWithError("the export failed");
      return;
    }
  }
  State.counters["MB written"] = static_cast<double>(fs::file_size(Folder() / "board.emn") +
                                                     fs::file_size(Folder() / "board.emp")) /
                                 1e6;
}
BENCHMARK(BM_VendraExport)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_VendraImport(benchmark::State& State) {
  if (!fs::exists(Folder() / "board.emn") &&
      Vendra({"export", "board.vpcb", "board.emn", "--plugin", OMBEREX}) != 0) {
    State.SkipWithError("the export failed");
    return;
  }
  for (auto _ : State) {
    // The outline's update is applied and the board saved beside the original.
    if (Vendra({"import", "board.vpcb", "board.emn", "-o", "imported.vpcb", "--plugin", OMBERIN}) !=
        0) {
      State.SkipWithError("the import failed");
      return;
    }
  }
}
BENCHMARK(BM_VendraImport)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
