// The import's comparisons over a large board: a file holding every component, mounting hole,
// keep-out room and routing keep-out (tracks, arcs, fills) of the board is imported into that
// board again, so that every record is looked up and found.
//
//   make bench && build-bench/bench/import_bench
#include "plugin/qbtIDFImpExp.h"
#include "support/TestProvider.h"

#include <benchmark/benchmark.h>

namespace qbt {
namespace {

using test::Pt;
using test::TTestProvider;

// N of each: components, free pads, keep-out rooms, keep-out tracks, arcs and fills, spread on
// a grid; and the IDF records that describe them.
struct TBoardAndFile {
  TQBTRef<TTestProvider> Board = TTestProvider::Create();
  std::vector<std::function<void(TQBTIDFFilePCB&)>> Records;
};

TBoardAndFile Build(int N) {
  TBoardAndFile B;
  for (int I = 0; I < N; ++I) {
    const long double X = 1000.0L * (I % 100);
    const long double Y = 1000.0L * (I / 100);
    const std::string Name = "U" + std::to_string(I + 1);
    B.Board->AddComponent(Name, "SO8", Pt(X, Y), 90, I % 2 == 0 ? 1 : 32);
    B.Board->AddPad(0, "MTG", Pt(X + 500, Y + 500), 125);
    B.Board->AddRoom("KO" + std::to_string(I),
                     {{X, Y + 600}, {X + 200, Y + 600}, {X + 200, Y + 800}, {X, Y + 800}}, 1, true);
    B.Board->AddTrack(Pt(X + 300, Y), Pt(X + 400, Y + 50), 1, 0, true, 5);
    B.Board->AddArc(Pt(X + 700, Y), Pt(X + 600, Y + 100), 90, 56, 0, true, 5);
    B.Board->AddFill(Pt(X + 800, Y + 800), Pt(X + 900, Y + 900), 32, true);
    B.Records.push_back([=](TQBTIDFFilePCB& F) {
      TQBTIDFPlacementItem* P = F.BoardFile.Placement.Add();
      P->PackageName = "SO8";
      P->RefDesKind = rkRefDes;
      P->RefDes = Name;
      P->X = X;
      P->Y = Y;
      P->Side = I % 2 == 0 ? bsTop : bsBottom;
      P->Rotation = 90; // on the bottom the export writes 180 - 90
      P->Status = stPlaced;
      TQBTIDFDrilledHole* H = F.BoardFile.DrilledHoles.Add();
      H->HoleType = htMTG;
      H->Diameter = 125;
      H->X = X + 500;
      H->Y = Y + 500;
      TQBTIDFPlaceKeepOut* K = F.BoardFile.PlaceKeepOuts.Add();
      K->Side = bsTop;
      AddRectangle(K->Points, false, 0, X, Y + 600, X + 200, Y + 800);
      F.BoardFile.RouteKeepOuts.AddTrack(rlTop, owUnowned, X + 300, Y, X + 400, Y + 50, 5, 0);
      F.BoardFile.RouteKeepOuts.AddTrack(rlAll, owUnowned, X + 700, Y, X + 600, Y + 100, 5, 90);
      F.BoardFile.RouteKeepOuts.AddRect(rlBottom, owUnowned, X + 800, Y + 800, X + 900, Y + 900);
    });
  }
  return B;
}

void BM_ReimportFindsEverything(benchmark::State& State) {
  test::TTestCoordConvert Coords;
  TBoardAndFile B = Build(static_cast<int>(State.range(0)));
  int Changes = 0;
  for (auto _ : State) {
    TQBTIDFFilePCB File("", B.Board);
    for (const auto& Add : B.Records) {
      Add(File);
    }
    File.ImportDrilledHoles();
    File.ImportComponentPlacements();
    File.ImportPlacementKeepouts();
    File.ImportRoutingKeepouts();
    Changes = File.ApplyToBoard->Changes.Count();
  }
  if (Changes != 0) {
    State.SkipWithError("the re-import asked for changes");
  }
  State.SetItemsProcessed(State.iterations() * State.range(0) * 6);
}
BENCHMARK(BM_ReimportFindsEverything)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qbt

BENCHMARK_MAIN();
