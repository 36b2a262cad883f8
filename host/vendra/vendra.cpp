// vendra: a small board editor host without a screen. It opens a board document, loads an IDF
// plug-in and lets it export the board or import into it, and saves the board when it changed.
#include "BravikHost.h"
#include "PluginFile.h"
#include "sdk/PluginExports.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <exception>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The environment is handed unchanged to the spawned xdg-open.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// These three codes are the exit statuses the help text documents and the tests check.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const HelpText =
    "Usage: vendra [OPTIONS] COMMAND ARGUMENTS\n"
    "\n"
    "Runs the IDF plug-ins on a board document (.vpcb) without a screen.\n"
    "\n"
    "Commands:\n"
    "  export BOARD.vpcb [IDF_FILE]\n"
    "      Opens the board and lets the exporter plug-in write it as IDF files. Without\n"
    "      IDF_FILE the plug-in names the files after the board (BOARD.brd).\n"
    "  import BOARD.vpcb IDF_FILE [-o OUT.vpcb]\n"
    "      Opens the board and lets the importer plug-in apply the IDF files to it. When the\n"
    "      board changed it is saved (to OUT.vpcb, or over BOARD.vpcb), the old document kept\n"
    "      as its backup (board.vpcb becomes board.~vpc); an import that changed nothing\n"
    "      leaves the document as it is.\n"
    "  formats\n"
    "      Lists the plug-ins found and the format each describes, without loading them.\n"
    "\n"
    "Options:\n"
    "  --plugin PATH   the plug-in to load (for formats: to list; may be repeated). By\n"
    "                  default export loads Omberex.so and import Omberin.so, looked for in\n"
    "                  the folders of VENDRA_PLUGIN_PATH (separated by \":\"), then in the\n"
    "                  plugins folder beside vendra, then beside vendra.\n"
    "  --open          open the files the plug-in shows (its report) with xdg-open; without\n"
    "                  it their paths are printed\n"
    "  --verbose       log every process command the plug-in sends on standard error\n"
    "  -o OUT.vpcb     (import) where to save the changed board\n"
    "  --help          show this text\n"
    "\n"
    "Exit status: 0 done; 1 failed (the document could not be read or saved, the plug-in\n"
    "could not be loaded, its entry point returned false, or an export wrote no IDF file);\n"
    "2 wrong usage.\n";

// Filled by a single pass of main; --plugin values accumulate, and with several -o the last one
// wins.
struct Options {
  std::string Command;
  std::vector<std::string> Arguments;
  std::vector<std::string> Plugins;
  std::string Output;
  bool Open = false;
  bool Verbose = false;
  bool Help = false;
};

// Every usage error ends with the hint line the tests look for, and exits 2.
int Usage(const std::string& Message) {
  std::fprintf(stderr, "vendra: %s\nTry 'vendra --help'.\n", Message.c_str());
  return ExitUsage;
}

int Failed(const std::string& Message) {
  std::fprintf(stderr, "vendra: %s\n", Message.c_str());
  return ExitFailed;
}

fs::path ProgramFolder() {
  std::error_code Ec;
  // /proc/self/exe links to the running executable; if it cannot be read, the current directory
  // stands in.
  const fs::path Self = fs::read_symlink("/proc/self/exe", Ec);
  return Ec ? fs::current_path() : Self.parent_path();
}

// Search order is the VENDRA_PLUGIN_PATH entries, then the plugins folder beside the program, then
// the program's folder; for "a::b:" only a and b are added, because empty entries are skipped, and
// the loop ends once Start passes the end.
std::vector<std::string> PluginFolders() {
  std::vector<std::string> Folders;
  if (const char* Path = std::getenv("VENDRA_PLUGIN_PATH")) {
    std::string List = Path;
    size_t Start = 0;
    while (Start <= List.size()) {
      const size_t End = std::min(List.find(':', Start), List.size());
      if (End > Start) {
        Folders.push_back(List.substr(Start, End - Start));
      }
      Start = End + 1;
    }
  }
  Folders.push_back((ProgramFolder() / "plugins").string());
  Folders.push_back(ProgramFolder().string());
  return Folders;
}

// The first folder holding a regular file of that name wins; an empty string means not found.
std::string FindPlugin(const std::string& Name) {
  for (const std::string& Folder : PluginFolders()) {
    const fs::path P = fs::path(Folder) / Name;
    std::error_code Ec;
    if (fs::is_regular_file(P, Ec)) {
      return P.string();
    }
  }
  return {};
}

// A short string: one length byte, then the bytes.
bool ToShortString(const std::string& Text, std::vector<uint8_t>& Out) {
  // The single length byte limits the text to 255 bytes; "out.sum" becomes {7, 'o', 'u', 't', '.',
  // 's', 'u', 'm'}, and an empty name becomes {0}.
  if (Text.size() > 255) {
    return false;
  }
  Out.assign(1, static_cast<uint8_t>(Text.size()));
  Out.insert(Out.end(), Text.begin(), Text.end());
  return true;
}

// The time a file was last written, or -1 when it does not exist.
int64_t WriteTime(const std::string& Path) {
  // Nanosecond resolution, so a rewrite within the same second still shows as a change in the
  // before/after comparison.
  struct stat S {};
  if (stat(Path.c_str(), &S) != 0) {
    return -1;
  }
  return static_cast<int64_t>(S.st_mtim.tv_sec) * 1000000000 + S.st_mtim.tv_nsec;
}

void OpenWithDesktop(const std::string& Path) {
  pid_t Child = 0;
  const char* Argv[] = {"xdg-open", Path.c_str(), nullptr};
  // Waits for xdg-open to finish; if it cannot be started, the path is printed so that it is not
  // lost.
  if (posix_spawnp(&Child, "xdg-open", nullptr, nullptr, const_cast<char* const*>(Argv), environ) !=
      0) {
    std::fprintf(stderr, "vendra: cannot run xdg-open; the file is %s\n", Path.c_str());
    return;
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
}

// The value of Name in "Name=Value|Name=Value" (names ignore ASCII case).
std::string Parameter(const std::string& Parameters, const std::string& Name) {
  size_t Start = 0;
  while (Start <= Parameters.size()) {
    const size_t End = std::min(Parameters.find('|', Start), Parameters.size());
    const std::string Pair = Parameters.substr(Start, End - Start);
    const size_t Eq = Pair.find('=');
    // Eq must equal the name's length, so "Filenames=x" does not match "Filename", and a pair
    // without '=' (Eq is npos) never matches. For "Filename=out.sum|X=1" the result is "out.sum";
    // an absent name gives an empty string.
    if (Eq == Name.size() && std::equal(Name.begin(), Name.end(), Pair.begin(), [](char A, char B) {
          return std::tolower(static_cast<unsigned char>(A)) ==
                 std::tolower(static_cast<unsigned char>(B));
        })) {
      return Pair.substr(Eq + 1);
    }
    Start = End + 1;
  }
  return {};
}

void InstallProcessHandler(const Options& O) {
  bravik::SetProcessHandler(
      [Open = O.Open, Verbose = O.Verbose](const std::string& Process, const std::string& Params) {
        if (Verbose) {
          std::fprintf(stderr, "vendra: process %s%s%s\n", Process.c_str(),
                       Params.empty() ? "" : " ", Params.c_str());
        }
        if (Process == "Worvane:OpenObject") {
          const std::string File = Parameter(Params, "Filename");
          if (Open) {
            OpenWithDesktop(File);
          } else {
            std::printf("Open: %s\n", File.c_str());
          }
        }
        return true;
      });
}

// dlclose runs when the Plugin goes out of scope, so function pointers from Find must not be used
// after that; Find leaves Error untouched when the symbol exists.
struct Plugin {
  void* Module = nullptr;
  ~Plugin() {
    if (Module != nullptr) {
      dlclose(Module);
    }
  }
  void* Find(const char* Name, std::string& Error) {
    void* F = dlsym(Module, Name);
    if (F == nullptr) {
      Error = std::string("the plug-in has no function ") + Name;
    }
    return F;
  }
};

// Runs a plug-in's entry point; an exception it lets escape is reported as a failure.
template <class F>
bool Guarded(F Call) {
  // Keeps a plug-in exception from ending vendra; it becomes a printed failure, and the caller
  // returns exit 1.
  try {
    Call();
    return true;
  } catch (const std::exception& E) {
    Failed(std::string("the plug-in failed: ") + E.what());
  } catch (...) {
    Failed("the plug-in failed with an exception");
  }
  return false;
}

int RunFormats(const Options& O) {
  // Explicit --plugin paths replace the folder search entirely.
  const std::vector<std::string> Files =
      O.Plugins.empty() ? vendra::FindPlugins(PluginFolders()) : O.Plugins;
  if (Files.empty()) {
    std::printf("No plug-ins found.\n");
    return ExitDone;
  }
  int Result = ExitDone;
  for (const std::string& File : Files) {
    std::string Description;
    if (!vendra::ReadPluginDescription(File, Description)) {
      std::fprintf(stderr, "vendra: %s: not a plug-in file\n", File.c_str());
      // A bad file marks the run as failed, but the remaining files are still listed.
      Result = ExitFailed;
      continue;
    }
    std::printf("%s\t%s\n", File.c_str(),
                Description.empty() ? "(no description)" : Description.c_str());
  }
  return Result;
}

int RunTranslation(const Options& O) {
  const bool Export = O.Command == "export";
  // Export takes one or two arguments, import exactly two; anything else is a usage error.
  if (Export ? (O.Arguments.empty() || O.Arguments.size() > 2) : O.Arguments.size() != 2) {
    return Usage(Export ? "export takes BOARD.vpcb [IDF_FILE]"
                        : "import takes BOARD.vpcb IDF_FILE");
  }
  if (!O.Output.empty() && Export) {
    return Usage("-o belongs to import");
  }
  if (O.Plugins.size() > 1) {
    return Usage("give one --plugin for " + O.Command);
  }
  std::string PluginPath =
      O.Plugins.empty() ? FindPlugin(Export ? "Omberex.so" : "Omberin.so") : O.Plugins.front();
  if (PluginPath.empty()) {
    return Failed(std::string("the ") + (Export ? "exporter Omberex.so" : "importer Omberin.so") +
                  " was not found; name it with --plugin");
  }
  std::error_code Ec;
  // The board is opened through an absolute, normalized path; a failed open reports the name as
  // typed instead.
  const std::string BoardPath = fs::absolute(O.Arguments[0], Ec).lexically_normal().string();
  bravik::DocumentError Error;
  if (!bravik::OpenBoard(BoardPath, &Error)) {
    Error.File = O.Arguments[0];
    return Failed(Error.Text());
  }
  const std::string IdfFile = O.Arguments.size() > 1 ? O.Arguments[1] : std::string();
  std::vector<uint8_t> FileArg;
  // A short string of length 0, passed as the plug-in's second argument.
  std::vector<uint8_t> Empty(1, 0);
  if (!ToShortString(IdfFile, FileArg)) {
    return Failed("the IDF file name is longer than the plug-in takes (255 bytes)");
  }
  // Installed before the plug-in is loaded, so every process command the entry point sends is
  // handled.
  InstallProcessHandler(O);

  Plugin P;
  // A plug-in with a slash in its name is taken as a path, as dlopen does.
  if (PluginPath.find('/') == std::string::npos) {
    // For example, "nowhere.so" becomes "./nowhere.so", so dlopen looks in the working directory
    // rather than the library search path.
    PluginPath = "./" + PluginPath;
  }
  // RTLD_NOW resolves all symbols here, so unresolved references fail at load; RTLD_LOCAL keeps
  // the plug-in's symbols out of the global scope.
  P.Module = dlopen(PluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (P.Module == nullptr) {
    const char* Why = dlerror();
    return Failed("cannot load the plug-in: " + std::string(Why != nullptr ? Why : PluginPath));
  }
  std::string Missing;
  if (Export) {
    auto Run = reinterpret_cast<decltype(&ExportFileFromPcb)>(P.Find("ExportFileFromPcb", Missing));
    if (Run == nullptr) {
      return Failed(Missing);
    }
    // The files the export may write: the one named, or those named after the board.
    std::vector<std::string> Targets;
    // For /f/board.vpcb with no IDF file the targets are /f/board.brd, /f/board.brd and
    // /f/board.emn; for out.sum they are out.sum, out.brd and out.emn.
    const fs::path Base = IdfFile.empty() ? fs::path(BoardPath) : fs::path(IdfFile);
    Targets.push_back(IdfFile.empty() ? fs::path(Base).replace_extension(".brd").string()
                                      : IdfFile);
    for (const char* Ext : {".brd", ".emn"}) {
      Targets.push_back(fs::path(Base).replace_extension(Ext).string());
    }
    std::vector<int64_t> Before;
    for (const std::string& T : Targets) {
      // -1 marks a target that did not exist yet.
      Before.push_back(WriteTime(T));
    }
    uint8_t Result = 0;
    if (!Guarded([&] { Result = Run(FileArg.data(), Empty.data()); })) {
      return ExitFailed;
    }
    // The entry point returns a byte, and 0 means failure.
    if (Result == 0) {
      return Failed("the export failed");
    }
    for (size_t I = 0; I < Targets.size(); ++I) {
      const int64_t After = WriteTime(Targets[I]);
      // A target counts as written when it now exists and its time differs from before; the first
      // such target is reported and ends the run.
      if (After >= 0 && After != Before[I]) {
        std::printf("Wrote %s\n", Targets[I].c_str());
        return ExitDone;
      }
    }
    return Failed("the export wrote no IDF file");
  }
  auto Run = reinterpret_cast<decltype(&ImportFileIntoPcb)>(P.Find("ImportFileIntoPcb", Missing));
  if (Run == nullptr) {
    return Failed(Missing);
  }
  uint8_t Result = 0;
  if (!Guarded([&] { Result = Run(FileArg.data(), Empty.data(), 0); })) {
    return ExitFailed; // nothing is saved after a failed run
  }
  if (Result == 0) {
    return Failed("the import failed");
  }
  // Only a modified board is saved, so an import that changed nothing leaves the document and
  // makes no backup.
  if (!bravik::BoardModified()) {
    std::printf("The board is unchanged.\n");
    return ExitDone;
  }
  const std::string Target = O.Output.empty() ? BoardPath : O.Output;
  std::string Why;
  if (!bravik::SaveBoard(Target, true, &Why)) {
    return Failed(Why);
  }
  std::printf("Saved %s\n", Target.c_str());
  return ExitDone;
}

} // namespace

// Options may appear anywhere; the first bare word is the command, the rest are its arguments.
// --help is acted on only after the whole line is parsed, so "--help --bogus" still exits 2.
int main(int Argc, char** Argv) {
  Options O;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--help" || A == "-h") {
      O.Help = true;
    } else if (A == "--open") {
      O.Open = true;
    } else if (A == "--verbose") {
      O.Verbose = true;
    } else if (A == "--plugin" || A == "-o") {
      // A value-taking option as the last word is a usage error; otherwise the next word is
      // consumed as its value, even if it begins with '-'.
      if (I + 1 >= Argc) {
        return Usage(A + " needs a value");
      }
      (A == "-o" ? O.Output : O.Plugins.emplace_back()) = Argv[++I];
    } else if (A.size() > 1 && A[0] == '-') {
      // A lone "-" is not taken as an option, so it becomes the command or an argument.
      return Usage("unknown option " + A);
    } else if (O.Command.empty()) {
      O.Command = A;
    } else {
      O.Arguments.push_back(A);
    }
  }
  if (O.Help) {
    std::fputs(HelpText, stdout);
    return ExitDone;
  }
  if (O.Command == "formats") {
    // formats also rejects -o, although main accepts it for every command.
    if (!O.Arguments.empty() || !O.Output.empty()) {
      return Usage("formats takes no arguments");
    }
    return RunFormats(O);
  }
  if (O.Command == "export" || O.Command == "import") {
    return RunTranslation(O);
  }
  return Usage(O.Command.empty() ? "a command is missing" : "unknown command " + O.Command);
}
