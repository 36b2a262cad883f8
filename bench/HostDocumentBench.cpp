// Loading and saving a large board document in the stand-in host: 20,000 components with their
// parts, 700,000 objects in all.
#include "BravikHost.h"
#include "sdk/PcbApi.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// At 140 components a row, 20,000 components need 143 rows, the last one only partly filled.
constexpr int Components = 20000;

// Text made from a printf format, cut at 511 bytes.
__attribute__((format(printf, 1, 2))) std::string Format(const char* Pattern, ...) {
  char Buffer[512];
  va_list Args;
  va_start(Args, Pattern);
  // vsnprintf returns the length it would have written, so the length is clamped to the buffer's
  // 511 usable bytes; a negative result (an output error) yields an empty string.
  const int N = std::vsnprintf(Buffer, sizeof Buffer, Pattern, Args);
  va_end(Args);
  return std::string(Buffer, N < 0 ? 0 : std::min(static_cast<size_t>(N), sizeof Buffer - 1));
}

// Appends the list Name of Count items, item I being Item(I).
template <class F>
void AppendList(std::string& T, const char* Name, int Count, F Item) {
  // Only the "Name": [ … ] text is written, with no separator after it; the caller puts ",\n"
  // between lists.
  T += '"';
  T += Name;
  T += "\": [";
  for (int I = 0; I < Count; ++I) {
    T += I == 0 ? "" : ", ";
    T += Item(I);
  }
  T += ']';
}

// Each component: itself, its two texts, two bodies, 16 pads, 10 tracks, 4 arcs and a fill: 35
// objects.
std::string GenerateBoard() {
  std::string T = R"({"format": "vpcb", "version": 1, "units": "mil",
  "outline": [{"x": 0, "y": 0}, {"x": 30000, "y": 0}, {"x": 30000, "y": 30000, "cx": 30000, "cy": 30500, "r": 500, "a1": 270, "a2": 90}, {"x": 30000, "y": 31000}, {"x": 0, "y": 31000}],
  "components": [
)";
  for (int I = 0; I < Components; ++I) {
    // For example, I = 141 is column 1, row 1: X = 310.25 and Y = 310.5; the fractional pitches
    // keep the printed decimals non-zero.
    const double X = 100 + (I % 140) * 210.25;
    const double Y = 100 + (I / 140) * 210.5;
    // Every third component (I % 3 == 0) is on BottomLayer; the first one has no leading
    // separator.
    T +=
        Format("%s{\"designator\": \"U%d\", \"comment\": \"PART%d\", \"footprint\": \"SO16\", "
               "\"x\": %.2f, \"y\": %.2f, \"rotation\": %d, \"layer\": \"%s\", \"height\": 62.5,\n",
               I == 0 ? "" : ",\n", I, I % 97, X, Y, (I % 4) * 90,
               I % 3 == 0 ? "BottomLayer" : "TopLayer");
    // The two bodies stack: B = 0 spans Y−40 to Y with standoff 0, and B = 1 spans Y to Y+40 with
    // standoff 5.
    AppendList(T, "bodies", 2, [&](int B) {
      return Format("{\"standoff\": %d, \"height\": 60.25, \"side\": \"top\", \"contour\": "
                    "[[%.2f, %.2f], [%.2f, %.2f], [%.2f, %.2f], [%.2f, %.2f]]}",
                    B * 5, X - 80, Y - 40 + B * 40, X + 80, Y - 40 + B * 40, X + 80, Y + B * 40,
                    X - 80, Y + B * 40);
    });
    T += ",\n";
    // The pads form two rows of 8 at a pitch of 20.0125: pads 1–8 at Y−60 and pads 9–16 at Y+60.
    // %.4f keeps all four decimals of the pitch.
    AppendList(T, "pads", 16, [&](int P) {
      return Format("{\"name\": \"%d\", \"x\": %.4f, \"y\": %.4f, \"hole\": 0, \"size\": [24, "
                    "60], \"shape\": \"rect\", \"layer\": \"TopLayer\"}",
                    P + 1, X - 70 + (P % 8) * 20.0125, Y + (P < 8 ? -60 : 60));
    });
    T += ",\n";
    AppendList(T, "tracks", 10, [&](int K) {
      return Format("{\"x1\": %.3f, \"y1\": %.3f, \"x2\": %.3f, \"y2\": %.3f, \"width\": 8, "
                    "\"layer\": \"TopOverlay\"}",
                    X - 90 + K * 18, Y - 45, X - 72 + K * 18, Y + 45);
    });
    T += ",\n";
    AppendList(T, "arcs", 4, [&](int A) {
      return Format("{\"cx\": %.2f, \"cy\": %.2f, \"r\": 10, \"a1\": %d, \"a2\": %d, "
                    "\"width\": 8, \"layer\": \"TopOverlay\"}",
                    X - 90, Y - 45, A * 90, A * 90 + 90);
    });
    T += ",\n";
    AppendList(T, "fills", 1, [&](int) {
      return Format("{\"x1\": %.2f, \"y1\": %.2f, \"x2\": %.2f, \"y2\": %.2f, "
                    "\"layer\": \"TopSolder\"}",
                    X - 10, Y - 10, X + 10, Y + 10);
    });
    T += '}';
  }
  T += "\n]}\n";
  return T;
}

const std::string& BoardText() {
  // The static initialiser runs once per process, so all three benchmarks share one conversion.
  // The text kept is the host's serialisation of the opened board, not the generated text. Without
  // it no benchmark can run, hence the abort.
  static const std::string Text = [] {
    // Generated once, then put into the host's own form, which is what it reads and writes.
    bravik::DocumentError Error;
    if (!bravik::OpenBoardText(GenerateBoard(), "/tmp/bench_board.vpcb", &Error)) {
      std::fprintf(stderr, "%s\n", Error.Text().c_str());
      std::abort();
    }
    return bravik::BoardText();
  }();
  return Text;
}

size_t CountObjects() {
  size_t Count = 0;
  const PcbApiHandle It = PcbApi_CreateIterator(PcbApi_GetCurrentBoardHandle(), 0, 0);
  // The iterator ends with handle 0, so Count is every object the iteration yields on the current
  // board.
  for (PcbApiHandle H = PcbApi_GetFirstObject(It); H != 0; H = PcbApi_GetNextObject(It)) {
    ++Count;
  }
  PcbApi_DestroyIterator(It);
  return Count;
}

void BM_LoadBoardDocument(benchmark::State& State) {
  const std::string& Text = BoardText();
  for (auto _ : State) {
    State.PauseTiming();
    // Each timed iteration must start with no board open; only the open is measured, and there are
    // always exactly three iterations.
    bravik::CloseBoard(); // freeing the board read before is not part of reading
    State.ResumeTiming();
    bravik::DocumentError Error;
    if (!bravik::OpenBoardText(Text, "/tmp/bench_board.vpcb", &Error)) {
      State.SkipWithError(Error.Text().c_str());
      break;
    }
  }
  // The count is taken after the loop, so it is of the board that the last iteration left open.
  State.counters["objects"] = static_cast<double>(CountObjects());
  State.counters["MB"] = static_cast<double>(Text.size()) / 1e6;
}
BENCHMARK(BM_LoadBoardDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveBoardDocument(benchmark::State& State) {
  const std::string& Text = BoardText();
  bravik::DocumentError Error;
  // The board is opened once, untimed; each iteration then saves the same board over the same
  // temporary file.
  bravik::OpenBoardText(Text, "/tmp/bench_board.vpcb", &Error);
  const std::string Path =
      (std::filesystem::temp_directory_path() / "host_document_bench.vpcb").string();
  for (auto _ : State) {
    std::string Why;
    if (!bravik::SaveBoard(Path, false, &Why)) {
      State.SkipWithError(Why.c_str());
      break;
    }
  }
  // The size is of the last file written, read before the file is removed.
  State.counters["MB"] = static_cast<double>(std::filesystem::file_size(Path)) / 1e6;
  std::filesystem::remove(Path);
}
BENCHMARK(BM_SaveBoardDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// The written form alone, without the file.
void BM_WriteBoardText(benchmark::State& State) {
  bravik::DocumentError Error;
  bravik::OpenBoardText(BoardText(), "/tmp/bench_board.vpcb", &Error);
  for (auto _ : State) {
    // DoNotOptimize keeps the serialised string from being discarded, so the serialisation cannot
    // be optimised away.
    benchmark::DoNotOptimize(bravik::BoardText());
  }
}
BENCHMARK(BM_WriteBoardText)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// BENCHMARK_MAIN supplies main, which runs the three registered benchmarks.
BENCHMARK_MAIN();
