// Reading a large board and library file pair: throughput against `wc -w` over the same board
// file, and the peak memory against the size of the files; in this process, and as the whole
// process of `idftool check`.
#include "idf/qbtIDFModel.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int PlacementCount = 100000;
constexpr int PinsPerPart = 8;
constexpr int ViaCount = 200000;
constexpr int GeometryCount = 64;

// Writes the pair line by line, so that the generator adds nothing to the reader's peak.
void GenerateBoardPair(const std::string& BoardName, const std::string& LibraryName) {
  std::FILE* Out = std::fopen(BoardName.c_str(), "wb");
  std::fputs(".HEADER\r\nBOARD_FILE 3.0 \"QBT bench\" 2024/01/02.03:04:05 1\r\n"
             "bench THOU\r\n.END_HEADER\r\n.BOARD_OUTLINE UNOWNED\r\n62.0\r\n"
             "0 0.0 0.0 0.0\r\n0 40000.0 0.0 0.0\r\n0 40000.0 30000.0 0.0\r\n"
             "0 0.0 30000.0 0.0\r\n0 0.0 0.0 0.0\r\n.END_BOARD_OUTLINE\r\n.DRILLED_HOLES\r\n",
             Out);
  for (int P = 0; P < PlacementCount; ++P) {
    const double X = 100.0 + (P % 400) * 97.25;
    const double Y = 100.0 + (P / 400) * 113.5;
    for (int Pin = 0; Pin < PinsPerPart; ++Pin) {
      std::fprintf(Out, "%.1f %.3f %.3f PTH U%d PIN UNOWNED\r\n", 28.0 + Pin % 3, X + Pin * 12.5,
                   Y + (Pin % 2) * 35.0, P + 1);
    }
  }
  for (int V = 0; V < ViaCount; ++V) {
    std::fprintf(Out, "12.0 %.3f %.3f PTH BOARD VIA UNOWNED\r\n", 50.0 + (V % 1000) * 39.125,
                 50.0 + (V / 1000) * 149.875);
  }
  std::fputs(".END_DRILLED_HOLES\r\n.PLACEMENT\r\n", Out);
  for (int P = 0; P < PlacementCount; ++P) {
    std::fprintf(Out, "PKG_%d \"PN %d-A\" U%d\r\n%.3f %.3f 0.0 %d.0 %s PLACED\r\n",
                 P % GeometryCount, P % 977, P + 1, 100.0 + (P % 400) * 97.25,
                 100.0 + (P / 400) * 113.5, (P % 4) * 90, P % 3 == 0 ? "BOTTOM" : "TOP");
  }
  std::fputs(".END_PLACEMENT\r\n", Out);
  std::fclose(Out);

  Out = std::fopen(LibraryName.c_str(), "wb");
  std::fputs(".HEADER\r\nLIBRARY_FILE 3.0 \"QBT bench\" 2024/01/02.03:04:05 1\r\n.END_HEADER\r\n",
             Out);
  for (int G = 0; G < GeometryCount; ++G) {
    std::fprintf(Out,
                 ".ELECTRICAL\r\nPKG_%d \"PN %d-A\" THOU 50.0\r\n0 -40.0 -30.0 0.0\r\n"
                 "0 40.0 -30.0 0.0\r\n0 40.0 30.0 0.0\r\n0 -40.0 30.0 0.0\r\n"
                 "0 -40.0 -30.0 0.0\r\nPROP CAPACITANCE 100.0\r\n.END_ELECTRICAL\r\n",
                 G, G);
  }
  std::fclose(Out);
}

double Seconds(const timeval& T) {
  return static_cast<double>(T.tv_sec) + T.tv_usec / 1e6;
}

double SelfCpuSeconds() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return Seconds(U.ru_utime) + Seconds(U.ru_stime);
}

// One finished child process: wall and CPU seconds, peak resident memory in MB.
struct TProcessRun {
  bool Ok = false;
  double WallSeconds = 0;
  double CpuSeconds = 0;
  double PeakMegabytes = 0;
};

// Runs Argv (a program and its arguments, no shell) with its output going to /dev/null.
TProcessRun RunProcess(const std::vector<std::string>& Argv) {
  std::vector<char*> Args;
  for (const std::string& A : Argv) {
    Args.push_back(const_cast<char*>(A.c_str()));
  }
  Args.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  TProcessRun Run;
  const auto Start = std::chrono::steady_clock::now();
  pid_t Pid = 0;
  const int Error = posix_spawn(&Pid, Args[0], &Actions, nullptr, Args.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Error != 0) {
    std::fprintf(stderr, "cannot run %s\n", Args[0]);
    return Run;
  }
  int Status = 0;
  rusage Usage{};
  wait4(Pid, &Status, 0, &Usage);
  Run.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Run.CpuSeconds = Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
  Run.PeakMegabytes = static_cast<double>(Usage.ru_maxrss) / 1000.0;
  Run.Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  if (!Run.Ok) {
    std::fprintf(stderr, "%s failed\n", Args[0]);
  }
  return Run;
}

// RunProcess in a small process of its own, whose start holds none of this process's memory:
// the peak of a child counts the memory of the process that started it until the child's
// program begins, which here would be the whole board read before.
TProcessRun RunProcessApart(const std::vector<std::string>& Argv) {
  std::string Command = "'" + fs::read_symlink("/proc/self/exe").string() + "' --run-measured";
  for (const std::string& A : Argv) {
    Command += " '" + A + "'";
  }
  TProcessRun Run;
  std::FILE* Pipe = ::popen(Command.c_str(), "r");
  int Ok = 0;
  if (Pipe == nullptr || std::fscanf(Pipe, "%d %lf %lf %lf", &Ok, &Run.WallSeconds, &Run.CpuSeconds,
                                     &Run.PeakMegabytes) != 4) {
    std::fprintf(stderr, "the measured run of %s failed\n", Argv[0].c_str());
  }
  Run.Ok = Ok != 0;
  if (Pipe != nullptr) {
    ::pclose(Pipe);
  }
  return Run;
}

// The best of Runs runs of Argv, wall and CPU time taken each at its own best; the peak memory
// of the last run.
TProcessRun BestOf(int Runs, const std::vector<std::string>& Argv) {
  TProcessRun Best;
  for (int R = 0; R < Runs; ++R) {
    const TProcessRun Run = RunProcessApart(Argv);
    Best.Ok = Run.Ok;
    Best.WallSeconds = R == 0 ? Run.WallSeconds : std::min(Best.WallSeconds, Run.WallSeconds);
    Best.CpuSeconds = R == 0 ? Run.CpuSeconds : std::min(Best.CpuSeconds, Run.CpuSeconds);
    Best.PeakMegabytes = Run.PeakMegabytes;
  }
  return Best;
}

struct TBenchFiles {
  fs::path Folder;
  std::string Board;
  std::string Library;
  double Megabytes = 0;
  double WcSeconds = 0;
  double WcCpuSeconds = 0;

  TBenchFiles() {
    Folder = fs::temp_directory_path() / ("qbt-bench-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    Board = (Folder / "large.emn").string();
    Library = (Folder / "large.emp").string();
    GenerateBoardPair(Board, Library);
    Megabytes = static_cast<double>(fs::file_size(Board) + fs::file_size(Library)) / 1e6;
    // The best of five runs of `wc -w` over the board file, in wall and in CPU time.
    const TProcessRun Wc = BestOf(5, {"/usr/bin/wc", "-w", Board});
    WcSeconds = Wc.WallSeconds;
    WcCpuSeconds = Wc.CpuSeconds;
  }
  ~TBenchFiles() {
    std::error_code Ec;
    fs::remove_all(Folder, Ec);
  }
};

TBenchFiles& Files() {
  static TBenchFiles F;
  return F;
}

// The process's peak resident memory in MB.
double PeakMegabytes() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line)) {
    if (Line.rfind("VmHWM:", 0) == 0) {
      return std::strtod(Line.c_str() + 6, nullptr) / 1000.0;
    }
  }
  return 0;
}

// The peak memory of one read in a process of its own, which has read nothing before.
double PeakOfOneRead(const std::string& Board) {
  const std::string Command =
      "'" + fs::read_symlink("/proc/self/exe").string() + "' --peak-of-read '" + Board + "'";
  std::FILE* Pipe = ::popen(Command.c_str(), "r");
  double Peak = 0;
  if (Pipe == nullptr || std::fscanf(Pipe, "%lf", &Peak) != 1) {
    std::fprintf(stderr, "the read in a process of its own failed\n");
  }
  if (Pipe != nullptr) {
    ::pclose(Pipe);
  }
  return Peak;
}

void BM_ReadBoardPair(benchmark::State& State) {
  TBenchFiles& F = Files();
  double WallSeconds = 0;
  double CpuSeconds = 0;
  for (auto _ : State) {
    const double CpuStart = SelfCpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    qbt::TQBTIDFFile File;
    File.LoadFromFile(F.Board);
    benchmark::DoNotOptimize(File.BoardFile.DrilledHoles.Count());
    WallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    CpuSeconds += SelfCpuSeconds() - CpuStart;
  }
  const auto N = static_cast<double>(State.iterations());
  const double Peak = PeakOfOneRead(F.Board);
  State.SetBytesProcessed(static_cast<int64_t>(F.Megabytes * 1e6) * State.iterations());
  State.counters["file_MB"] = F.Megabytes;
  State.counters["peak_MB"] = Peak;
  State.counters["peak_per_file"] = Peak / F.Megabytes;
  State.counters["wc_w_s"] = F.WcSeconds;
  State.counters["wall_per_wc"] = WallSeconds / N / F.WcSeconds;
  State.counters["cpu_per_wc"] = CpuSeconds / N / F.WcCpuSeconds;
}
BENCHMARK(BM_ReadBoardPair)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// `idftool check` of the pair as a whole process (start, read, summary, freeing, exit) against
// `wc -w` over the board file, and the process's peak memory against the size of the files.
void BM_IdfToolCheckProcess(benchmark::State& State) {
  TBenchFiles& F = Files();
  double WallSeconds = 0;
  double CpuSeconds = 0;
  double Peak = 0;
  for (auto _ : State) {
    const TProcessRun Run = RunProcessApart({QBT_IDFTOOL, "check", F.Board});
    if (!Run.Ok) {
      State.SkipWithError("idftool check failed");
      return;
    }
    State.SetIterationTime(Run.WallSeconds);
    WallSeconds = WallSeconds == 0 ? Run.WallSeconds : std::min(WallSeconds, Run.WallSeconds);
    CpuSeconds = CpuSeconds == 0 ? Run.CpuSeconds : std::min(CpuSeconds, Run.CpuSeconds);
    Peak = std::max(Peak, Run.PeakMegabytes);
  }
  State.SetBytesProcessed(static_cast<int64_t>(F.Megabytes * 1e6) * State.iterations());
  // Best runs on both sides, so that the other work of the machine counts least.
  State.counters["file_MB"] = F.Megabytes;
  State.counters["peak_MB"] = Peak;
  State.counters["peak_per_file"] = Peak / F.Megabytes;
  State.counters["wc_w_s"] = F.WcSeconds;
  State.counters["best_wall_per_wc"] = WallSeconds / F.WcSeconds;
  State.counters["best_cpu_per_wc"] = CpuSeconds / F.WcCpuSeconds;
}
BENCHMARK(BM_IdfToolCheckProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int Argc, char** Argv) {
  if (Argc >= 3 && std::string(Argv[1]) == "--run-measured") {
    const TProcessRun Run = RunProcess(std::vector<std::string>(Argv + 2, Argv + Argc));
    std::printf("%d %.6f %.6f %.1f\n", Run.Ok ? 1 : 0, Run.WallSeconds, Run.CpuSeconds,
                Run.PeakMegabytes);
    return 0;
  }
  // The generated pair kept for profiling: --generate FOLDER writes FOLDER/large.emn and .emp.
  if (Argc == 3 && std::string(Argv[1]) == "--generate") {
    const fs::path Folder = Argv[2];
    GenerateBoardPair((Folder / "large.emn").string(), (Folder / "large.emp").string());
    return 0;
  }
  if (Argc == 3 && std::string(Argv[1]) == "--peak-of-read") {
    qbt::TQBTIDFFile File;
    File.LoadFromFile(Argv[2]);
    std::printf("%.1f\n", PeakMegabytes());
    return 0;
  }
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
