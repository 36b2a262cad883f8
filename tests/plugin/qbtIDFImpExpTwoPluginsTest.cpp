// Both plug-ins loaded into one host process, each made visible to the other (RTLD_GLOBAL): each
// keeps its own parameters and dialogs, and neither shows more than the six entry points.
#include "BravikHost.h"
#include "sdk/PluginExports.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

std::vector<uint8_t> ShortString(const std::string& Text) {
  std::vector<uint8_t> S(Text.size() + 1);
  S[0] = static_cast<uint8_t>(Text.size());
  std::copy(Text.begin(), Text.end(), S.begin() + 1);
  return S;
}

// The defined functions and objects of a module's dynamic symbol table.
std::set<std::string> DynamicSymbols(const std::string& Module) {
  const std::string Command = "nm -D --defined-only --format=posix '" + Module + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Command.c_str(), "r"), pclose);
  std::set<std::string> Names;
  char Line[1024];
  while (Pipe && fgets(Line, sizeof Line, Pipe.get()) != nullptr) {
    std::istringstream Fields(Line);
    std::string Name, Type;
    Fields >> Name >> Type;
    if (!Name.empty()) {
      Names.insert(Name);
    }
  }
  return Names;
}

struct Plugin {
  explicit Plugin(const char* Path) : Module(dlopen(Path, RTLD_NOW | RTLD_GLOBAL)) {}
  ~Plugin() {
    if (Module != nullptr) {
      dlclose(Module);
    }
  }
  // Exports the current board to Name; the version written in its header.
  std::string Export(const fs::path& Name) const {
    const auto Run =
        reinterpret_cast<decltype(&ExportFileFromPcb)>(dlsym(Module, "ExportFileFromPcb"));
    const auto File = ShortString(Name.string()), Empty = ShortString("");
    if (Run == nullptr || Run(File.data(), Empty.data()) != 1) {
      return "failed";
    }
    std::smatch M;
    const std::string Text = ReadText(Name);
    return std::regex_search(Text, M, std::regex("BOARD_FILE ([0-9.]+)")) ? M[1].str() : "none";
  }
  void* Module;
};

TEST(TwoPlugins, EachKeepsItsOwnStateInOneProcess) {
  for (const char* Module : {OMBEREX, OMBERIN}) {
    EXPECT_EQ(DynamicSymbols(Module),
              (std::set<std::string>{"ExportFileFromPcb", "GetPcbExporterDescription",
                                     "GetPcbImporterDescription", "ImportFileIntoPcb",
                                     "RecognisedPCBFile", "RecognisedPcbFormat"}))
        << Module;
  }

  qbt::test::TempDir Dir;
  qbt::test::TempDir Registry; // test mode off: the export shows its options dialog
  ::setenv("QBT_REGISTRY_ROOT", Registry.Path().c_str(), 1);
  bravik::DocumentError Error;
  std::string Board = ReadText(fs::path(QBT_EXAMPLES_DIR) / "board/board.vpcb");
  // The library is named by its real place.
  Board = std::regex_replace(Board, std::regex(R"("libraries": \[[^\]]*\])"),
                             R"("libraries": [")" + std::string(QBT_EXAMPLES_DIR) +
                                 R"(/board/footprints.vpcb"])");
  ASSERT_TRUE(bravik::OpenBoardText(Board, (Dir.Path() / "board.vpcb").string(), &Error))
      << Error.Text();
  bravik::SetProcessHandler([](const std::string&, const std::string&) { return true; });

  // Each load writes its line to the trace log beside the host program.
  const fs::path TraceLog =
      fs::read_symlink("/proc/self/exe").replace_extension().string() + "_QBT.log";
  const auto Lines = [&] {
    const std::string Text = ReadText(TraceLog);
    return std::count(Text.begin(), Text.end(), '\n');
  };
  const auto LinesBefore = Lines();
  Plugin Ex(OMBEREX), In(OMBERIN);
  EXPECT_EQ(Lines(), LinesBefore + 2) << TraceLog;
  ASSERT_NE(Ex.Module, nullptr) << dlerror();
  ASSERT_NE(In.Module, nullptr) << dlerror();
  ASSERT_EQ(dlsym(Ex.Module, "_ZN3qbt9GetParamsEv"), nullptr);

  // Each plug-in makes its dialogs' presenter on first use, from the setting of that moment.
  const fs::path ScriptA = Dir.Path() / "a.json", ScriptB = Dir.Path() / "b.json";
  std::ofstream(ScriptA) << R"({"forms": {"QBTIDFExportFrm": [
      {"select": {"VersionRadioGroup": "Version 2.0"}}, {}]}, "messages": [{"answer": "No"}]})";
  std::ofstream(ScriptB) << R"({"forms": {"QBTIDFExportFrm": [{}, {}]},
      "messages": [{"answer": "No"}]})";
  ::setenv("QBT_UI", ("script:" + ScriptA.string()).c_str(), 1);
  EXPECT_EQ(Ex.Export(Dir.Path() / "a.emn"), "2.0");
  ::setenv("QBT_UI", ("script:" + ScriptB.string()).c_str(), 1);
  // The importer's parameters still hold their own first values.
  EXPECT_EQ(In.Export(Dir.Path() / "b.emn"), "3.0");
  // The exporter's keep the choice its user made.
  EXPECT_EQ(Ex.Export(Dir.Path() / "c.emn"), "2.0");
  EXPECT_EQ(In.Export(Dir.Path() / "d.emn"), "3.0");
  bravik::CloseBoard();
  ::unsetenv("QBT_REGISTRY_ROOT");
}

} // namespace
