// idftool as a script runs it: exit status, standard output and error, and the files it writes.
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace qbt {
namespace {

// Status stays -1 when the shell's wait status shows no normal exit, as for a run ended by a
// signal. Out and Err are the bytes the run left in its redirect files.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// The tool runs through the shell with both streams redirected into files in Dir, and those files
// are then read back. Each run overwrites the last stdout.txt and stderr.txt. Args is pasted into
// the command as it stands, so callers quote any path that could hold spaces.
TRun RunTool(const test::TempDir& Dir, const std::string& Args) {
  const std::string Out = Dir.File("stdout.txt");
  const std::string Err = Dir.File("stderr.txt");
  const std::string Command =
      std::string("'") + QBT_IDFTOOL + "' " + Args + " > '" + Out + "' 2> '" + Err + "'";
  const int Raw = std::system(Command.c_str());
  // std::system returns a wait status, not the exit code, so WEXITSTATUS is read only after
  // WIFEXITED confirms a normal exit.
  return {WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1, test::ReadBytes(Out), test::ReadBytes(Err)};
}

// The path is already single-quoted, so it can be pasted straight into a shell command.
const std::string Example = std::string("'") + QBT_EXAMPLES_DIR + "/demo.emn'";

TEST(IdfTool, CheckPrintsTheSummary) {
  test::TempDir Dir;
  const TRun Text = RunTool(Dir, "check " + Example);
  EXPECT_EQ(Text.Status, 0) << Text.Err;
  EXPECT_NE(
      Text.Out.find("Version 3.0, system \"QBT example\", date 2024/03/18.09:30:00, units MM"),
      std::string::npos)
      << Text.Out;
  // Each section line is matched with its exact padding and its LF ending, so any change to the
  // column layout fails here.
  EXPECT_NE(Text.Out.find(".BOARD_OUTLINE   6 points, 2 cutouts\n"), std::string::npos);
  EXPECT_NE(Text.Out.find(".DRILLED_HOLES   6\n"), std::string::npos);
  EXPECT_NE(Text.Out.find(".MECHANICAL      1\n"), std::string::npos);

  // The same counts are checked in JSON form, one fragment at a time, so key order beyond each
  // fragment does not matter.
  const TRun Json = RunTool(Dir, "check " + Example + " --json");
  EXPECT_EQ(Json.Status, 0);
  for (const char* Part :
       {"\"header\":{\"version\":\"3.0\",\"system\":\"QBT example\"",
        "\"board_outline\":{\"points\":6,\"cutouts\":2}", "\"drilled_holes\":6", "\"placement\":4",
        "\"notes\":1", "\"route_keepout\":1", "\"electrical\":2", "\"mechanical\":1"}) {
    EXPECT_NE(Json.Out.find(Part), std::string::npos) << Part << " in " << Json.Out;
  }
}

// The trace log belongs to a plug-in's load: a program that only links the utilities writes none
// beside itself.
TEST(IdfTool, WritesNoTraceLog) {
  test::TempDir Dir;
  const std::string Tool = Dir.File("idftool");
  // The tool is copied into the empty temporary directory, so a log written beside the program
  // under its own name would appear there.
  std::filesystem::copy_file(QBT_IDFTOOL, Tool);
  const int Raw = std::system(("'" + Tool + "' check " + Example + " > /dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(Raw) && WEXITSTATUS(Raw) == 0);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("idftool_QBT.log")));
}

TEST(IdfTool, ReadErrorsAndUsage) {
  test::TempDir Dir;
  test::WriteBytes(Dir.File("bad.emn"), ".HEADER\r\nBOARD_FILE 3.0 s 2009/05/12 1\r\nb INCH\r\n");
  test::WriteBytes(Dir.File("bad.emp"), "");
  const TRun Bad = RunTool(Dir, "check '" + Dir.File("bad.emn") + "'");
  EXPECT_EQ(Bad.Status, 1);
  EXPECT_EQ(Bad.Err, "File : " + Dir.File("bad.emn") +
                         "\r\nLine : 3  Char : 2\r\nUnknown units definition INCH\n");
  // A usage error (missing, unknown or extra arguments, or a bad option) gives status 2. A file
  // that cannot be read gives 1.
  const struct {
    const char* Args;
    int Status;
  } Usage[] = {
      {"", 2},
      {"check", 2},
      {"frobnicate x.emn", 2},
      {"check a.emn b.emn", 2},
      {"check a.emn --yaml", 2},
      {"convert a.emn", 2},
      {"convert a.emn b.emn --version 4.0", 2},
      {"convert a.emn b.emn --units inch", 2},
      {"convert a.emn b.emn --units", 2},
      {"check no-such.emn", 1},
  };
  for (const auto& U : Usage) {
    EXPECT_EQ(RunTool(Dir, U.Args).Status, U.Status) << U.Args;
  }
}

TEST(IdfTool, ConvertWritesThePairInTheTargetUnitsAndVersion) {
  test::TempDir Dir;
  const std::string Out = Dir.File("out.emn");
  // The library file's name follows the board's: out.emn pairs with out.emp.
  ASSERT_EQ(RunTool(Dir, "convert " + Example + " '" + Out + "' --units thou").Status, 0);
  const std::string Board = test::ReadBytes(Out);
  const std::string Library = test::ReadBytes(Dir.File("out.emp"));
  EXPECT_NE(Board.find("sensor_node THOU\r\n"), std::string::npos);
  // The millimetre values shown later on the same hole line are converted at 0.0254 mm per thou.
  // For example, 3.2 / 0.0254 = 125.984251968504 and 53.6 / 0.0254 = 2110.23622047244.
  EXPECT_NE(
      Board.find("\r\n125.984251968504 2110.23622047244 1259.84251968504 NPTH BOARD MTG MCAD"),
      std::string::npos)
      << Board;
  // Every geometry in the target units, whatever its own were.
  EXPECT_NE(Library.find("SOT23-5 \"LDO 3V3\" THOU 43.3070866141732\r\n"), std::string::npos);
  EXPECT_NE(Library.find("HDR1X3 HEADER_3P THOU 335.0\r\n"), std::string::npos);

  // The output is converted onto itself, back to millimetres and in version 2.0. For example,
  // 335.0 thou × 0.0254 gives the header's 8.509 MM.
  ASSERT_EQ(RunTool(Dir, "convert '" + Out + "' '" + Out + "' --version 2.0 --units mm").Status, 0);
  const std::string Board20 = test::ReadBytes(Out);
  EXPECT_NE(Board20.find("BOARD_FILE 2.0 \"QBT example\""), std::string::npos);
  // In version 2.0 the hole line ends after NPTH BOARD; the MTG MCAD fields of the thou file are
  // gone.
  EXPECT_NE(Board20.find("\r\n3.2 53.6 32.0 NPTH BOARD\r\n"), std::string::npos) << Board20;
  EXPECT_NE(test::ReadBytes(Dir.File("out.emp")).find("HDR1X3 HEADER_3P MM 8.509\r\n"),
            std::string::npos);
  // The backup name puts a tilde before the extension. It holds the thou file that the second
  // conversion replaced.
  EXPECT_EQ(test::ReadBytes(Dir.File("out.~emn")), Board); // the replaced file is kept

  // Nothing is written when reading fails.
  test::WriteBytes(Dir.File("bad.emn"), ".NOPE\r\n");
  // A board file with an unknown section fails to read, so the tool exits with 1 before creating
  // either output file.
  EXPECT_EQ(
      RunTool(Dir, "convert '" + Dir.File("bad.emn") + "' '" + Dir.File("new.emn") + "'").Status,
      1);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("new.emn")));
  EXPECT_FALSE(std::filesystem::exists(Dir.File("new.emp")));
}

} // namespace
} // namespace qbt
