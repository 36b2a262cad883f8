// The vendra program run as a user runs it, with the test plug-in loaded through dlopen.
#include "HostTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

using namespace hosttest;

extern char** environ;

namespace {

struct Outcome {
  int Status = -1;
  std::string Out;
  std::string Err;
};

class VendraTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    WriteText(Folder / "lib.vpcb", LibraryText);
    WriteText(Folder / "board.vpcb", BoardText);
  }

  Outcome Run(std::vector<std::string> Args) {
    // Args is taken by value so the program path can be put in front as argv[0]; Argv holds
    // pointers into these strings, so Args must stay alive until posix_spawn has run.
    Args.insert(Args.begin(), VENDRA_EXE);
    std::vector<char*> Argv;
    for (std::string& A : Args) {
      Argv.push_back(A.data());
    }
    Argv.push_back(nullptr);
    const std::string OutFile = (Folder / "stdout.txt").string();
    const std::string ErrFile = (Folder / "stderr.txt").string();
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Standard output and error of the child go to files in Folder, truncated on each run so that
    // one run's output never shows up in the next run's Outcome.
    posix_spawn_file_actions_addopen(&Actions, 1, OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&Actions, 2, ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The child runs with Folder as its working directory, so relative names such as board.vpcb,
    // out.sum and the default board.brd resolve inside the test folder.
    posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
    pid_t Child = 0;
    Outcome O;
    // When the spawn itself fails, Status stays -1, so every status expectation in the tests
    // fails.
    if (posix_spawn(&Child, VENDRA_EXE, &Actions, nullptr, Argv.data(), environ) == 0) {
      int Status = 0;
      waitpid(Child, &Status, 0);
      // A normal exit gives its exit code; a death by signal is mapped to 128 plus the signal
      // number, so SIGSEGV (11) reads as 139 and can never be mistaken for 0, 1 or 2.
      O.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    }
    posix_spawn_file_actions_destroy(&Actions);
    O.Out = ReadText(OutFile);
    O.Err = ReadText(ErrFile);
    // Both capture files are removed so that tests which inspect Folder see only the files vendra
    // and the plug-in wrote.
    std::filesystem::remove(OutFile);
    std::filesystem::remove(ErrFile);
    return O;
  }

  // The import tests compare the saved backup and the untouched board against this exact text, so
  // it must stay byte-for-byte what SetUp writes.
  static constexpr const char* BoardText =
      R"({"format": "vpcb", "version": 1, "libraries": ["lib.vpcb"],
  "tracks": [{"x1": 0, "y1": 0, "x2": 100, "y2": 0, "width": 10, "layer": "TopLayer"}]}
)";
};

// Help must exit 0 and name every command and option; each malformed command line must exit 2 and
// print the hint on standard error.
TEST_F(VendraTest, HelpAndWrongUsage) {
  const Outcome Help = Run({"--help"});
  EXPECT_EQ(Help.Status, 0);
  for (const char* Part :
       {"export BOARD.vpcb [IDF_FILE]", "import BOARD.vpcb IDF_FILE [-o OUT.vpcb]", "formats",
        "--plugin PATH", "--open", "--verbose", "Exit status"}) {
    EXPECT_NE(Help.Out.find(Part), std::string::npos) << Part;
  }
  // Each entry trips a different usage check: no command, unknown command, missing board, import
  // without IDF file, too many export arguments, unknown option, formats with an argument, -o
  // without a value, and -o given to export.
  const std::vector<std::vector<std::string>> Wrong = {{},
                                                       {"paint"},
                                                       {"export"},
                                                       {"import", "board.vpcb"},
                                                       {"export", "board.vpcb", "a", "b"},
                                                       {"export", "board.vpcb", "--colour"},
                                                       {"formats", "x"},
                                                       {"import", "board.vpcb", "x", "-o"},
                                                       {"export", "board.vpcb", "-o", "x.vpcb"}};
  for (const auto& Args : Wrong) {
    const Outcome O = Run(Args);
    EXPECT_EQ(O.Status, 2) << ::testing::PrintToString(Args);
    EXPECT_NE(O.Err.find("Try 'vendra --help'"), std::string::npos);
  }
}

TEST_F(VendraTest, ExportRunsThePluginAndChecksItWroteAFile) {
  const Outcome O = Run({"export", "board.vpcb", "out.sum", "--plugin", TEST_PLUGIN, "--verbose"});
  EXPECT_EQ(O.Status, 0) << O.Err;
  const std::string Summary = ReadText(Folder / "out.sum");
  // The plug-in sees the board as an absolute, normalized path, because vendra resolves the path
  // before opening the board.
  EXPECT_NE(Summary.find("board " + (Folder / "board.vpcb").string()), std::string::npos);
  EXPECT_NE(Summary.find("kind 4 1"), std::string::npos);
  // The report the plug-in shows is named, not opened, without --open; --verbose logs commands.
  EXPECT_NE(O.Out.find("Open: out.sum"), std::string::npos);
  // With --verbose every process command is echoed with its parameters, separated by a space.
  EXPECT_NE(O.Err.find("vendra: process Worvane:OpenObject Filename=out.sum"), std::string::npos);

  // Without a file name the plug-in names it after the board.
  EXPECT_EQ(Run({"export", "board.vpcb", "--plugin", TEST_PLUGIN}).Status, 0);
  // With no IDF file the plug-in gets an empty name (a single length byte of 0) and writes
  // board.brd beside the board.
  EXPECT_TRUE(std::filesystem::exists(Folder / "board.brd"));

  struct Case {
    std::vector<std::string> Args;
    const char* Message;
  };
  WriteText(Folder / "bad.vpcb", "{\"format\": \"vpcb\",\n \"tracks\": 3}");
  // lib.vpcb used as the plug-in is not a shared object, so dlopen rejects it; the 300-character
  // name exceeds the 255-byte limit of a one-byte length prefix.
  const Case Failures[] = {
      {{"export", "board.vpcb", "fail.sum", "--plugin", TEST_PLUGIN}, "the export failed"},
      {{"export", "board.vpcb", "nothing.sum", "--plugin", TEST_PLUGIN}, "wrote no IDF file"},
      {{"export", "board.vpcb", "throw.sum", "--plugin", TEST_PLUGIN},
       "the plug-in failed: no room on the board"},
      {{"export", "missing.vpcb", "x.sum", "--plugin", TEST_PLUGIN}, "missing.vpcb: No such file"},
      {{"export", "bad.vpcb", "x.sum", "--plugin", TEST_PLUGIN},
       "bad.vpcb:2:12: field \"tracks\" of the document must be a list"},
      {{"export", "board.vpcb", "x.sum", "--plugin", "nowhere.so"}, "cannot load the plug-in"},
      {{"export", "board.vpcb", "x.sum", "--plugin", "lib.vpcb"}, "cannot load the plug-in"},
      {{"export", "board.vpcb", std::string(300, 'x'), "--plugin", TEST_PLUGIN}, "255 bytes"},
  };
  for (const Case& C : Failures) {
    const Outcome O = Run(C.Args);
    // Every failure, whether in the board, the loading or the plug-in, must exit 1 rather than 2.
    EXPECT_EQ(O.Status, 1) << C.Message;
    EXPECT_NE(O.Err.find(C.Message), std::string::npos) << O.Err;
  }
}

TEST_F(VendraTest, ImportSavesAChangedBoardKeepingABackup) {
  WriteText(Folder / "add.txt", "track 0 0 10 10 5 1\n");
  const Outcome O = Run({"import", "board.vpcb", "add.txt", "--plugin", TEST_PLUGIN});
  EXPECT_EQ(O.Status, 0) << O.Err;
  // The backup keeps the document exactly as it was before the import.
  EXPECT_EQ(ReadText(Folder / "board.~vpc"), BoardText);
  const std::string Saved = ReadText(Folder / "board.vpcb");
  EXPECT_NE(
      Saved.find(
          "{\"x1\": 0, \"y1\": 0, \"x2\": 10, \"y2\": 10, \"width\": 5, \"layer\": \"TopLayer\"}"),
      std::string::npos)
      << Saved;

  // Saved elsewhere with -o: the board document stays.
  const Outcome Other =
      Run({"import", "board.vpcb", "add.txt", "-o", "other.vpcb", "--plugin", TEST_PLUGIN});
  EXPECT_EQ(Other.Status, 0) << Other.Err;
  EXPECT_EQ(ReadText(Folder / "board.vpcb"), Saved);
  EXPECT_TRUE(std::filesystem::exists(Folder / "other.vpcb"));
  // With -o the original board is left as it was, and no backup appears beside the new file.
  EXPECT_FALSE(std::filesystem::exists(Folder / "other.~vpc"));
}

TEST_F(VendraTest, ImportThatChangesNothingLeavesTheDocument) {
  // A process command alone leaves the board unmodified, so vendra reports it unchanged, skips
  // saving and makes no backup.
  WriteText(Folder / "none.txt", "process PCB:Zoom Action=Redraw\n");
  Outcome O = Run({"import", "board.vpcb", "none.txt", "--plugin", TEST_PLUGIN});
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_NE(O.Out.find("unchanged"), std::string::npos);
  EXPECT_EQ(ReadText(Folder / "board.vpcb"), BoardText);
  EXPECT_FALSE(std::filesystem::exists(Folder / "board.~vpc"));

  // A cancelled import fails and saves nothing, whatever it did.
  WriteText(Folder / "cancel.txt", "track 0 0 10 10 5 1\ncancel\n");
  O = Run({"import", "board.vpcb", "cancel.txt", "--plugin", TEST_PLUGIN});
  EXPECT_EQ(O.Status, 1);
  EXPECT_EQ(ReadText(Folder / "board.vpcb"), BoardText);
  EXPECT_FALSE(std::filesystem::exists(Folder / "board.~vpc"));

  // A board that cannot be saved: the failure is reported and the document left whole.
  std::filesystem::create_directory(Folder / "dir.vpcb");
  WriteText(Folder / "add.txt", "track 0 0 10 10 5 1\n");
  O = Run({"import", "board.vpcb", "add.txt", "-o", "dir.vpcb", "--plugin", TEST_PLUGIN});
  EXPECT_EQ(O.Status, 1);
  EXPECT_NE(O.Err.find("dir.vpcb"), std::string::npos);
  EXPECT_EQ(ReadText(Folder / "board.vpcb"), BoardText);
}

// formats reads each file's description section without dlopen; each line is the path, a tab and
// the description, and a file that is not ELF exits 1.
TEST_F(VendraTest, FormatsReadsDescriptionsWithoutLoading) {
  const Outcome O = Run({"formats", "--plugin", TEST_PLUGIN});
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_NE(O.Out.find(std::string(TEST_PLUGIN) + "\tTest Summary Files (*.sum)"),
            std::string::npos)
      << O.Out;
  const Outcome Bad = Run({"formats", "--plugin", "lib.vpcb"});
  EXPECT_EQ(Bad.Status, 1);
  EXPECT_NE(Bad.Err.find("not a plug-in file"), std::string::npos);
}

} // namespace
