// The two plug-ins as the host runs them: vendra loads Omberex.so or Omberin.so with dlopen and
// calls its entry point on a board document; dialogs are answered by a script. Every run is a
// process of its own, as a user's would be.
#include "support/ProcessRun.h"
#include "support/TempDir.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <utility>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path Examples = fs::path(QBT_EXAMPLES_DIR) / "board";
constexpr const char* Chromium = "/usr/bin/chromium-headless-shell";
constexpr const char* ExportProcess = "{FF8DB23E-7799-413A-9FB9-719FA8C06DE5}";
constexpr const char* ExportPlacementsStep = "{98B88937-773C-4569-9067-73EE472E1A28}";
constexpr const char* ImportProcess = "{F3089C5E-3B20-41E7-92EC-EBEA6B935AD1}";
constexpr const char* ImportPlacementStep = "{B7A6E4B2-B715-4F7D-A6D6-3B28B096B584}";
constexpr const char* ApplyProcess = "{5A7E4935-4AF5-4775-A137-ED2125A30A0C}";
// The one change an import of a board's own files offers.
constexpr const char* OutlineChange = "Update bounds of board outline";

std::string ReadText(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

void WriteText(const fs::path& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

// The header dates of an IDF file or a report masked, so that two runs compare.
std::string WithoutDates(std::string Text) {
  static const std::regex IdfDate(R"(\d{4}/\d{2}/\d{2}\.\d{2}:\d{2}:\d{2})");
  static const std::regex ReportTimes(R"(<(date|time|elapsed_time)>[^<]*</\1>)");
  Text = std::regex_replace(Text, IdfDate, "DATE");
  return std::regex_replace(Text, ReportTimes, "<$1/>");
}

std::string Trimmed(const std::string& S) {
  const size_t First = S.find_first_not_of(" \r\n\t");
  const size_t Last = S.find_last_not_of(" \r\n\t");
  return First == std::string::npos ? std::string() : S.substr(First, Last - First + 1);
}

struct Outcome {
  int Status = -1;
  std::string Out;
  std::string Err;
};

class PluginRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    json Board = json::parse(ReadText(Examples / "board.vpcb"));
    // The library is named by its real place, wherever the copy lies.
    Board["libraries"] = json::array({fs::absolute(Examples / "footprints.vpcb").string()});
    WriteText(Path("board.vpcb"), Board.dump(2));
    json Empty = json::object();
    for (const char* Key : {"format", "version", "units", "unplacedComponents", "layerNames",
                            "layerStack", "libraries"}) {
      Empty[Key] = Board[Key];
    }
    WriteText(Path("empty.vpcb"), Empty.dump(2));
    SetTestMode(true);
  }

  fs::path Path(const std::string& Name) const { return Dir.Path() / Name; }
  void SetTestMode(bool On) const {
    const fs::path Key = Registry.Path() / "HKEY_LOCAL_MACHINE/Software/Harlune/TestMode";
    if (On) {
      fs::create_directories(Key);
    } else {
      fs::remove_all(Key);
    }
  }
  // The dialogs' answers for the next runs.
  void Answers(const std::string& Script) { WriteText(Path("answers.json"), Script); }

  // vendra with Args in the test's folder; Ui is the dialogs' setting ("" for the answers file),
  // Locale the locale it runs under ("" for the test's own).
  Outcome Vendra(std::vector<std::string> Args, const std::string& Ui = "",
                 const std::string& Locale = "") {
    if (Args.front() == "export" || Args.front() == "import") {
      Args.insert(Args.begin(), {"--plugin", Args.front() == "export" ? OMBEREX : OMBERIN});
    }
    Args.insert(Args.begin(), VENDRA_EXE);
    std::vector<std::string> Env = qbt::test::EnvironmentWithout([&](const std::string& V) {
      const bool LocaleVariable = V.rfind("LC_", 0) == 0 || V.rfind("LANG=", 0) == 0;
      return V.rfind("QBT_UI=", 0) == 0 || V.rfind("QBT_REGISTRY_ROOT=", 0) == 0 ||
             (LocaleVariable && !Locale.empty());
    });
    Env.push_back("QBT_UI=" + (Ui.empty() ? "script:" + Path("answers.json").string() : Ui));
    Env.push_back("QBT_REGISTRY_ROOT=" + Registry.Path().string());
    if (!Locale.empty()) {
      Env.push_back("LC_ALL=" + Locale);
    }
    const std::string OutFile = (Std.Path() / "out").string();
    const std::string ErrFile = (Std.Path() / "err").string();
    Outcome O;
    O.Status = qbt::test::RunProcess(VENDRA_EXE, std::move(Args), std::move(Env),
                                     Dir.Path().string(), OutFile, ErrFile);
    O.Out = ReadText(OutFile);
    O.Err = ReadText(ErrFile);
    return O;
  }

  // Exports the example board to x.emn in test mode.
  void ExportExample() {
    const Outcome O = Vendra({"export", "board.vpcb", "x.emn"});
    ASSERT_EQ(O.Status, 0) << O.Out << O.Err;
  }

  qbt::test::TempDir Dir;
  qbt::test::TempDir Registry;
  qbt::test::TempDir Std;
};

// The parts of a board document an import makes: components with their placement, free pads,
// rooms, cut-outs.
struct BoardSummary {
  std::map<std::string, std::string> Components;
  std::multiset<std::string> FreePads;
  // Named rooms by name; keep-out rooms counted (an import names them itself).
  std::set<std::string> Rooms;
  size_t KeepOutRooms = 0;
  size_t Cutouts = 0;
};

std::string Rounded(const json& V) {
  std::ostringstream S;
  S << std::llround(V.get<double>() * 100);
  return S.str();
}

BoardSummary Summarise(const fs::path& File) {
  const json Doc = json::parse(ReadText(File));
  BoardSummary S;
  for (const json& C : Doc.value("components", json::array())) {
    S.Components[C["designator"]] = C.value("footprint", "") + " " + C.value("comment", "") + " " +
                                    Rounded(C["x"]) + "," + Rounded(C["y"]) + " " +
                                    Rounded(C.value("rotation", json(0))) + " " + C["layer"].dump();
  }
  for (const json& P : Doc.value("pads", json::array())) {
    if (P.value("hole", 0.0) > 0) {
      S.FreePads.insert(Rounded(P["x"]) + "," + Rounded(P["y"]) + " " + Rounded(P["hole"]));
    }
  }
  for (const json& R : Doc.value("rooms", json::array())) {
    if (R.value("keepOut", false)) {
      ++S.KeepOutRooms;
    } else if (!R.value("name", "").empty()) {
      S.Rooms.insert(R.value("name", ""));
    }
  }
  S.Cutouts = Doc.value("cutouts", json::array()).size();
  return S;
}

// The answer to the Apply Changes dialog that unchecks the outline's update and applies the
// rest: when nothing else is offered, Apply cannot be pressed and the dialog is cancelled.
const std::string ApplyAllButTheOutline =
    std::string(R"({"forms": {"QBTIDFImportFrm": {}, "QBTIDFApplyChangesForm": {"uncheck": )") +
    R"({"ListOfChanges": [")" + OutlineChange + R"("]}, "press": "&Apply"}}})";

// ---------------------------------------------------------------------------------------------

TEST_F(PluginRunTest, ExportWritesTheFilesAndTheReportAlikeOnEveryRun) {
  ExportExample();
  ASSERT_TRUE(fs::exists(Path("x.emn")));
  ASSERT_TRUE(fs::exists(Path("x.emp")));
  ASSERT_TRUE(fs::exists(Path("IDFReport_x.xml")));
  const std::string Board = ReadText(Path("x.emn")), Library = ReadText(Path("x.emp"));
  const std::string Report = ReadText(Path("IDFReport_x.xml"));
  EXPECT_NE(Board.find(".HEADER\r\nBOARD_FILE 3.0 \"Vendra KQX\""), std::string::npos) << Board;
  EXPECT_NE(Board.find(".PLACEMENT"), std::string::npos);
  EXPECT_NE(Library.find(".ELECTRICAL"), std::string::npos);
  for (const char* Category :
       {"Errors", "Warnings", "Save Warnings", "Save Errors", "Export Warnings", "Export Errors"}) {
    EXPECT_NE(Report.find("<title>" + std::string(Category) + "</title>"), std::string::npos)
        << Category;
  }
  EXPECT_EQ(Report.find("<title>Load Errors</title>"), std::string::npos);

  ExportExample();
  EXPECT_EQ(WithoutDates(ReadText(Path("x.emn"))), WithoutDates(Board));
  EXPECT_EQ(WithoutDates(ReadText(Path("x.emp"))), WithoutDates(Library));
  EXPECT_EQ(WithoutDates(ReadText(Path("IDFReport_x.xml"))), WithoutDates(Report));
  // The files replaced are kept as backups.
  EXPECT_TRUE(fs::exists(Path("x.~emn")));
}

// Without a file name the files are named after the board, beside it.
TEST_F(PluginRunTest, WithoutAFileNameTheFilesAreNamedAfterTheBoard) {
  const Outcome O = Vendra({"export", "board.vpcb"});
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_TRUE(fs::exists(Path("board.brd")));
  EXPECT_TRUE(fs::exists(Path("board.pro")));
  EXPECT_TRUE(fs::exists(Path("IDFReport_board.xml")));
}

TEST_F(PluginRunTest, ImportIntoTheSameBoardOffersOnlyTheOutlineUpdate) {
  ExportExample();
  const std::string Before = ReadText(Path("board.vpcb"));
  Answers(ApplyAllButTheOutline);
  const Outcome O = Vendra({"import", "board.vpcb", "x.emn"});
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_NE(O.Out.find("The board is unchanged."), std::string::npos) << O.Out << O.Err;
  EXPECT_EQ(O.Err.find("no such entry"), std::string::npos) << O.Err;
  EXPECT_NE(O.Err.find("QBTIDFApplyChangesForm"), std::string::npos) << O.Err;
  EXPECT_EQ(ReadText(Path("board.vpcb")), Before);
}

// The host's comparison rules are those of the loaded plug-in: a mounting hole 0.3 mil off is
// the board's own hole (values closer than 0.5 are the same), not a new one.
TEST_F(PluginRunTest, TheLoadedPluginComparesByTheHostsRules) {
  ExportExample();
  std::string Board = ReadText(Path("x.emn"));
  const std::string Hole = "125.0 -850.0 -850.0 PTH BOARD MTG";
  const size_t At = Board.find(Hole);
  ASSERT_NE(At, std::string::npos) << Board;
  Board.replace(At, Hole.size(), "125.0 -849.7 -850.0 PTH BOARD MTG");
  WriteText(Path("x.emn"), Board);
  Answers(ApplyAllButTheOutline);
  const Outcome O = Vendra({"import", "board.vpcb", "x.emn"});
  EXPECT_NE(O.Out.find("The board is unchanged."), std::string::npos) << O.Out << O.Err;
  EXPECT_EQ(O.Err.find("no such entry"), std::string::npos) << O.Err;
}

TEST_F(PluginRunTest, ImportIntoABoardOfLibrariesOnlyRecreatesTheBoard) {
  ExportExample();
  Outcome O = Vendra({"import", "empty.vpcb", "x.emn"}, "defaults");
  ASSERT_EQ(O.Status, 0) << O.Out << O.Err;
  ASSERT_NE(O.Out.find("Saved"), std::string::npos) << O.Out;
  const BoardSummary Original = Summarise(Path("board.vpcb"));
  const BoardSummary Made = Summarise(Path("empty.vpcb"));
  EXPECT_EQ(Made.Components, Original.Components);
  EXPECT_EQ(Made.FreePads, Original.FreePads);
  EXPECT_EQ(Made.Rooms, Original.Rooms);
  EXPECT_EQ(Made.KeepOutRooms, Original.KeepOutRooms);
  EXPECT_EQ(Made.Cutouts, Original.Cutouts);
  // The import report is written beside the files.
  EXPECT_TRUE(fs::exists(Path("IDFReport_x.xml")));
  EXPECT_NE(ReadText(Path("IDFReport_x.xml")).find("<title>Import Warnings</title>"),
            std::string::npos);

  // Imported again, the board asks only for its outline.
  const std::string Made1 = ReadText(Path("empty.vpcb"));
  Answers(ApplyAllButTheOutline);
  O = Vendra({"import", "empty.vpcb", "x.emn"});
  EXPECT_NE(O.Out.find("The board is unchanged."), std::string::npos) << O.Out << O.Err;
  EXPECT_EQ(O.Err.find("no such entry"), std::string::npos) << O.Err;
  EXPECT_EQ(ReadText(Path("empty.vpcb")), Made1);
}

TEST_F(PluginRunTest, ASyntaxErrorIsReportedWithItsPlace) {
  ExportExample();
  std::string Board = ReadText(Path("x.emn"));
  const size_t At = Board.find(".BOARD_OUTLINE");
  ASSERT_NE(At, std::string::npos);
  Board.replace(At, 14, ".BOARD_OUTLIN");
  WriteText(Path("x.emn"), Board);
  const std::string Before = ReadText(Path("board.vpcb"));
  const Outcome O = Vendra({"import", "board.vpcb", "x.emn"}, "defaults");
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_EQ(ReadText(Path("board.vpcb")), Before);
  const std::string Report = ReadText(Path("IDFReport_x.xml"));
  const std::regex LoadError(
      R"(<title>Load Errors</title>[\s\S]*File : x\.emn&#13;\s*Line : 5  Char : 1&#13;)");
  EXPECT_TRUE(std::regex_search(Report, LoadError)) << Report;
}

// With no section chosen nothing is compared: the user is told so, and the report follows.
TEST_F(PluginRunTest, AnImportOfNoSectionsSaysSoAndReports) {
  ExportExample();
  fs::remove(Path("IDFReport_x.xml"));
  Answers(R"({"forms": {"QBTIDFImportFrm": {"check": {"DrilledHolesCheck": false,
      "BoardOutlineCheck": false, "PlacementCheck": false, "PLacementGroupAreaCheck": false,
      "PlacementKeepoutCheck": false, "PlacementOutlineCheck": false,
      "RoutingKeepOutCheck": false}}}, "messages": [{"answer": "OK"}]})");
  const Outcome O = Vendra({"import", "empty.vpcb", "x.emn"});
  EXPECT_NE(O.Out.find("The board is unchanged."), std::string::npos) << O.Out << O.Err;
  EXPECT_NE(O.Err.find("File does not contain any information to import."), std::string::npos)
      << O.Err;
  EXPECT_TRUE(fs::exists(Path("IDFReport_x.xml")));
}

// Each dialog and each progress cancelled, with its effect on files, board and report.
TEST_F(PluginRunTest, CancellingEachDialogAndProgress) {
  ExportExample();
  fs::rename(Path("x.emn"), Path("files.emn"));
  fs::rename(Path("x.emp"), Path("files.emp"));
  fs::remove(Path("IDFReport_x.xml"));
  const std::string Empty = ReadText(Path("empty.vpcb"));
  const std::string Board = ReadText(Path("board.vpcb"));
  const auto Reset = [&] {
    for (const char* F : {"x.emn", "x.emp", "IDFReport_x.xml", "IDFReport_files.xml",
                          "IDFReport_files.html", "IDFReport_x.html"}) {
      fs::remove(Path(F));
    }
    WriteText(Path("empty.vpcb"), Empty);
  };

  // The export's options dialog (shown outside test mode): nothing written, no report.
  SetTestMode(false);
  Answers(R"({"forms": {"QBTIDFExportFrm": {"press": "Cancel"}}})");
  Outcome O = Vendra({"export", "board.vpcb", "x.emn"});
  EXPECT_NE(O.Err.find("wrote no IDF file"), std::string::npos) << O.Err;
  EXPECT_FALSE(fs::exists(Path("x.emn")));
  EXPECT_FALSE(fs::exists(Path("IDFReport_x.html")));
  SetTestMode(true);

  // The export's progress: no IDF file, the report still written.
  Reset();
  Answers(std::string(R"({"forms": {"QBTProgressForm": {"cancel": {"process": ")") + ExportProcess +
          R"(", "step": ")" + ExportPlacementsStep + R"("}}}})");
  O = Vendra({"export", "board.vpcb", "x.emn"});
  EXPECT_FALSE(fs::exists(Path("x.emn")));
  EXPECT_FALSE(fs::exists(Path("x.emp")));
  EXPECT_TRUE(fs::exists(Path("IDFReport_x.xml")));

  // The import's options dialog: the board untouched, no report.
  Reset();
  Answers(R"({"forms": {"QBTIDFImportFrm": {"press": "Cancel"}}})");
  O = Vendra({"import", "empty.vpcb", "files.emn"});
  EXPECT_NE(O.Out.find("The board is unchanged."), std::string::npos) << O.Out << O.Err;
  EXPECT_FALSE(fs::exists(Path("IDFReport_files.xml")));

  // The import's progress after the placement: what was collected so far is still offered and
  // applied; the report follows.
  Reset();
  Answers(std::string(R"({"forms": {"QBTIDFImportFrm": {}, "QBTIDFApplyChangesForm": {},)") +
          R"("QBTProgressForm": {"cancel": {"process": ")" + ImportProcess + R"(", "step": ")" +
          ImportPlacementStep + R"("}}}})");
  O = Vendra({"import", "empty.vpcb", "files.emn"});
  EXPECT_NE(O.Out.find("Saved"), std::string::npos) << O.Out << O.Err;
  BoardSummary Partial = Summarise(Path("empty.vpcb"));
  EXPECT_EQ(Partial.Components, Summarise(Path("board.vpcb")).Components);
  EXPECT_TRUE(Partial.Rooms.empty());
  EXPECT_TRUE(fs::exists(Path("IDFReport_files.xml")));

  // The Apply Changes dialog: the board unchanged, no report.
  Reset();
  Answers(R"({"forms": {"QBTIDFImportFrm": {}, "QBTIDFApplyChangesForm": {"press": "Cancel"}}})");
  O = Vendra({"import", "empty.vpcb", "files.emn"});
  EXPECT_NE(O.Out.find("The board is unchanged."), std::string::npos) << O.Out << O.Err;
  EXPECT_FALSE(fs::exists(Path("IDFReport_files.xml")));

  // Its progress: the changes applied so far stay, no report.
  Reset();
  Answers(std::string(R"({"forms": {"QBTIDFImportFrm": {}, "QBTIDFApplyChangesForm": {},)") +
          R"("QBTProgressForm": {"cancel": {"process": ")" + ApplyProcess + R"(", "lines": 3}}}})");
  O = Vendra({"import", "empty.vpcb", "files.emn"});
  EXPECT_NE(O.Out.find("Saved"), std::string::npos) << O.Out << O.Err;
  Partial = Summarise(Path("empty.vpcb"));
  EXPECT_GT(Partial.Components.size() + Partial.FreePads.size() + Partial.Rooms.size(), 0u);
  EXPECT_LT(Partial.Components.size(), Summarise(Path("board.vpcb")).Components.size());
  EXPECT_FALSE(fs::exists(Path("IDFReport_files.xml")));
  EXPECT_EQ(ReadText(Path("board.vpcb")), Board);
}

// Under a locale whose decimal separator is a comma the files are the same as under C.
TEST_F(PluginRunTest, ADecimalCommaLocaleWritesTheSameFiles) {
  const char* Locale = "de_DE.UTF-8";
  if (std::setlocale(LC_ALL, Locale) == nullptr) {
    GTEST_SKIP() << "the locale " << Locale << " is not installed";
  }
  std::setlocale(LC_ALL, "C");
  ASSERT_EQ(Vendra({"export", "board.vpcb", "x.emn"}, "", "C").Status, 0);
  const std::string Board = ReadText(Path("x.emn")), Library = ReadText(Path("x.emp"));
  Outcome O = Vendra({"export", "board.vpcb", "x.emn"}, "", Locale);
  ASSERT_EQ(O.Status, 0) << O.Err;
  EXPECT_EQ(WithoutDates(ReadText(Path("x.emn"))), WithoutDates(Board));
  EXPECT_EQ(WithoutDates(ReadText(Path("x.emp"))), WithoutDates(Library));
  // And they read back under it.
  Answers(ApplyAllButTheOutline);
  O = Vendra({"import", "board.vpcb", "x.emn"}, "", Locale);
  EXPECT_NE(O.Out.find("The board is unchanged."), std::string::npos) << O.Out << O.Err;
  EXPECT_EQ(O.Err.find("no such entry"), std::string::npos) << O.Err;
}

// The page as headless Chromium renders it: the text of its body, blanks squeezed.
std::string RenderedText(const fs::path& Page) {
  const std::string Command = std::string(Chromium) +
                              " --headless --no-sandbox --disable-gpu --dump-dom 'file://" +
                              Page.string() + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Command.c_str(), "r"), pclose);
  std::string Text;
  bool InTag = false;
  char Buffer[4096];
  while (Pipe && fgets(Buffer, sizeof Buffer, Pipe.get()) != nullptr) {
    for (const char* C = Buffer; *C != '\0'; ++C) {
      InTag = *C == '<' || (InTag && *C != '>');
      const char Out =
          InTag || *C == '>' || std::isspace(static_cast<unsigned char>(*C)) ? ' ' : *C;
      if (Out != ' ' || (!Text.empty() && Text.back() != ' ')) {
        Text += Out;
      }
    }
  }
  return Text;
}

// The messages of the log entries of a report document: the last line of each cell's text.
std::vector<std::string> ReportEntries(const std::string& Xml) {
  std::vector<std::string> Entries;
  static const std::regex Cell(R"(<cell>\s*<text>([^<]*)</text>)");
  for (std::sregex_iterator It(Xml.begin(), Xml.end(), Cell), End; It != End; ++It) {
    std::string Text = (*It)[1];
    const size_t Last = Text.rfind("&#13;");
    Entries.push_back(Trimmed(Last == std::string::npos ? Text : Text.substr(Last + 5)));
  }
  return Entries;
}

// Outside test mode a run with warnings asks whether to open its report and opens it in the
// host; the HTML page shows the whole log.
TEST_F(PluginRunTest, TheReportIsOfferedOpenedAndReadableInABrowser) {
  ExportExample();
  const std::string Empty = ReadText(Path("empty.vpcb"));
  Outcome O = Vendra({"import", "empty.vpcb", "x.emn", "-o", "made.vpcb"}, "defaults");
  ASSERT_EQ(O.Status, 0) << O.Err;
  const std::vector<std::string> Entries = ReportEntries(ReadText(Path("IDFReport_x.xml")));
  ASSERT_FALSE(Entries.empty());

  SetTestMode(false);
  Answers(R"({"forms": {"QBTIDFImportFrm": {}, "QBTIDFApplyChangesForm": {}},
              "messages": [{"match": "Show Log Report?", "answer": "Yes"}]})");
  O = Vendra({"import", "empty.vpcb", "x.emn", "-o", "made.vpcb"});
  ASSERT_EQ(O.Status, 0) << O.Err;
  EXPECT_NE(O.Err.find("Translation Complete. Warnings Found.\n\rShow Log Report?"),
            std::string::npos)
      << O.Err;
  const fs::path Page = Path("IDFReport_x.html");
  EXPECT_NE(O.Out.find("Open: IDFReport_x.html\n"), std::string::npos) << O.Out;
  ASSERT_TRUE(fs::exists(Page));

  if (!fs::exists(Chromium)) {
    GTEST_SKIP() << Chromium << " is absent (Debian package chromium-headless-shell)";
  }
  const std::string Text = RenderedText(Page);
  ASSERT_FALSE(Text.empty()) << "Chromium rendered nothing";
  for (const std::string& Part :
       {std::string("IDF File Translation Report"), Path("empty.vpcb").string(),
        std::string("x.emn"), std::string("x.emp"), std::string("Load Errors"),
        std::string("Import Errors"), std::string("Load Warnings"), std::string("Import Warnings"),
        std::string("Errors"), std::string("Warnings")}) {
    EXPECT_NE(Text.find(Part), std::string::npos) << Part << "\n" << Text;
  }
  for (const std::string& Entry : Entries) {
    EXPECT_NE(Text.find(Entry), std::string::npos) << Entry << "\n" << Text;
  }
}

// A report that could not be written is neither offered nor opened.
TEST_F(PluginRunTest, AReportNotWrittenIsNotOffered) {
  ExportExample();
  SetTestMode(false);
  fs::create_directory(Path("IDFReport_x.html"));
  Answers(R"({"forms": {"QBTIDFImportFrm": {}, "QBTIDFApplyChangesForm": {}},
              "messages": [{"answer": "Yes"}]})");
  const Outcome O = Vendra({"import", "empty.vpcb", "x.emn", "-o", "made.vpcb"});
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_EQ(O.Out.find("Open:"), std::string::npos) << O.Out;
  EXPECT_EQ(O.Err.find("Show Log Report?"), std::string::npos) << O.Err;
  EXPECT_NE(O.Err.find("IDFReport_x.html"), std::string::npos) << O.Err;
  EXPECT_NE(O.Out.find("Saved made.vpcb"), std::string::npos) << O.Out;
}

TEST_F(PluginRunTest, TheHostReadsTheDescriptionsWithoutLoading) {
  const Outcome O = Vendra({"formats", "--plugin", OMBEREX, "--plugin", OMBERIN});
  EXPECT_EQ(O.Status, 0);
  for (const char* Plugin : {OMBEREX, OMBERIN}) {
    EXPECT_NE(O.Out.find(std::string(Plugin) + "\tSDRC-IDF Brd Files (*.brd)"), std::string::npos)
        << O.Out;
  }
}

} // namespace
