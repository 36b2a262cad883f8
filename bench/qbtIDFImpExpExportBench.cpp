// The whole export of a generated board through the host provider and the host module: the
// driver's construction and the six converters, bodies read from the host. Half the components
// have a body, the other half a silkscreen outline of tracks; each has two through-hole pads;
// there are vias and rooms. The target: 20,000 components in at most 5 s, and four times the
// board in at most 4.5 times the time.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQBT_BUILD_BENCH=ON
//   cmake --build build-bench --target export_bench && build-bench/bench/export_bench
#include "BravikHost.h"
#include "host/qbtIDFPCBVendra.h"
#include "idf/qbtIDFLog.h"
#include "plugin/qbtIDFImpExp.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace qbt {
namespace {

constexpr int Footprints = 40;

void AppendNumber(std::string& Out, long Value) {
  Out += std::to_string(Value);
}

// A board document of Count components laid out on a grid of 500-mil cells.
std::string GenerateBoard(int Count) {
  const int Columns = 200;
  const long Width = 500L * Columns;
  const long Height = 500L * (Count / Columns + 1);
  std::string Doc;
  Doc.reserve(static_cast<size_t>(Count) * 700);
  Doc += R"({"format": "vpcb", "version": 1, "units": "mil",
  "layerStack": [{"layer": 1, "copper": 1.4, "dielectric": 62}, {"layer": 32, "copper": 1.4, "dielectric": 0}],
  "outline": [{"x": 0, "y": 0}, {"x": )";
  AppendNumber(Doc, Width);
  Doc += R"(, "y": 0}, {"x": )";
  AppendNumber(Doc, Width);
  Doc += R"(, "y": )";
  AppendNumber(Doc, Height);
  Doc += R"(}, {"x": 0, "y": )";
  AppendNumber(Doc, Height);
  Doc += "}],\n  \"components\": [\n";
  for (int I = 0; I < Count; ++I) {
    const long X = 500L * (I % Columns) + 250;
    const long Y = 500L * (I / Columns) + 250;
    const bool Bottom = I % 5 == 4;
    const std::string Px = std::to_string(X), Py = std::to_string(Y);
    const auto At = [&](long DX, long DY) {
      return std::to_string(X + DX) + ", " + std::to_string(Y + DY);
    };
    Doc += I == 0 ? "    " : ",\n    ";
    Doc += R"({"designator": "U)" + std::to_string(I + 1) + R"(", "comment": "C)" +
           std::to_string(I % 7) + R"(", "footprint": "FP)" + std::to_string(I % Footprints) +
           R"(", "x": )" + Px + R"(, "y": )" + Py + R"(, "rotation": )" +
           std::to_string((I % 4) * 90) + R"(, "layer": )" + (Bottom ? "32" : "1") +
           R"(, "height": 20, "pads": [)";
    Doc += R"({"name": "1", "x": )" + std::to_string(X - 100) + R"(, "y": )" + Py +
           R"(, "hole": 30, "size": [60, 60], "layer": 74}, )";
    Doc += R"({"name": "2", "x": )" + std::to_string(X + 100) + R"(, "y": )" + Py +
           R"(, "hole": 30, "size": [60, 60], "layer": 74}])";
    if (I % 2 == 0) {
      Doc += R"(, "bodies": [{"standoff": 2, "height": 60, "side": ")";
      Doc += Bottom ? "bottom" : "top";
      Doc += R"(", "layer": 57, "contour": [[)" + At(-150, -80) + "], [" + At(150, -80) + "], [" +
             At(150, 80) + "], [" + At(-150, 80) + "]]}]";
    } else {
      const std::string Layer = Bottom ? "34" : "33";
      const std::pair<long, long> Corners[] = {{-150, -80}, {150, -80}, {150, 80}, {-150, 80}};
      Doc += R"(, "tracks": [)";
      for (int C = 0; C < 4; ++C) {
        const auto& [X1, Y1] = Corners[C];
        const auto& [X2, Y2] = Corners[(C + 1) % 4];
        Doc += C == 0 ? "" : ", ";
        Doc += R"({"x1": )" + std::to_string(X + X1) + R"(, "y1": )" + std::to_string(Y + Y1) +
               R"(, "x2": )" + std::to_string(X + X2) + R"(, "y2": )" + std::to_string(Y + Y2) +
               R"(, "width": 5, "layer": )" + Layer + "}";
      }
      Doc += "]";
    }
    Doc += "}";
  }
  Doc += "\n  ],\n  \"vias\": [\n";
  for (int I = 0; I < Count / 2; ++I) {
    Doc += I == 0 ? "    " : ",\n    ";
    Doc += R"({"x": )" + std::to_string(500L * (I % Columns) + 20) + R"(, "y": )" +
           std::to_string(500L * (2 * I / Columns) + 20) +
           R"(, "hole": 12, "size": 24, "layer": 74})";
  }
  Doc += "\n  ],\n  \"rooms\": [\n";
  const int Rooms = Count / 100 + 1;
  for (int I = 0; I < Rooms; ++I) {
    const long X = 500L * (I % Columns);
    const long Y = 500L * (I / Columns);
    Doc += I == 0 ? "    " : ",\n    ";
    Doc += R"({"name": "R)" + std::to_string(I) + R"(", "layer": 1, )" +
           (I % 2 == 0 ? R"("keepOut": true, )" : "") + R"("shape": [[)" + std::to_string(X) +
           ", " + std::to_string(Y) + "], [" + std::to_string(X + 400) + ", " + std::to_string(Y) +
           "], [" + std::to_string(X + 400) + ", " + std::to_string(Y + 400) + "], [" +
           std::to_string(X) + ", " + std::to_string(Y + 400) + "]]}";
  }
  Doc += "\n  ]\n}\n";
  return Doc;
}

void BM_ExportBoard(benchmark::State& State) {
  static bool Initialized = [] {
    InitializeVendraProvider();
    return true;
  }();
  (void)Initialized;
  const int Count = static_cast<int>(State.range(0));
  bravik::DocumentError Error;
  if (!bravik::OpenBoardText(GenerateBoard(Count), "/tmp/export-bench.vpcb", &Error)) {
    State.SkipWithError(Error.Text().c_str());
    return;
  }
  int Placements = 0;
  int Holes = 0;
  for (auto _ : State) {
    GetLog().Clear();
    TQBTIDFFilePCB File("/tmp/export-bench.emn", GetCurrentProvider());
    File.BoardFile.Header.Units = udTHOU;
    File.ExportPlacementKeepouts();
    File.ExportPlacementGroupAreas();
    File.ExportRoutingKeepouts();
    File.ExportDrilledHoles();
    File.ExportBoardOutline();
    File.ExportComponentPlacements();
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
