// The import converters over an in-memory board: which changes each section of a file asks for,
// and the warnings, with their place in the file, for what it cannot import.
#include "idf/qbtIDFLog.h"
#include "plugin/qbtIDFImpExp.h"
#include "support/ConverterRuns.h"
#include "support/TempDir.h"
#include "support/TestProvider.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace qbt {
namespace {

using test::Pt;
using test::TTestProvider;

const char* const BoardName = "/boards/in/board.emn";

// Appends "\r\n" after every line, the last one included, so {"A", "B"} gives "A\r\nB\r\n" and an
// empty list gives an empty string. Whole sections can then be concatenated without adding
// separators.
std::string Text(std::initializer_list<const char*> Lines) {
  std::string T;
  for (const char* L : Lines) {
    T += L;
    T += "\r\n";
  }
  return T;
}

class ImportTest : public ::testing::Test {
protected:
  // The log is global and not owned by the fixture. Clearing it on both sides keeps one test's
  // warnings from showing up in the next test's Warnings().
  void SetUp() override { GetLog().Clear(); }
  void TearDown() override { GetLog().Clear(); }

  // Reads the board file text (header added, lengths in thousandths) and runs the converters
  // in the driver's order.
  TQBTIDFFilePCB& Run(const std::string& Sections, bool WithOutline = false) {
    // Each Run builds a new file object, so the changes of an earlier Run in the same test are
    // dropped. The Board keeps whatever the test put on it.
    File = std::make_unique<TQBTIDFFilePCB>(BoardName, Board);
    File->FileName = BoardName;
    File->BoardFile.LoadFromText(
        Text({".HEADER", "BOARD_FILE 3.0 \"Other System\" 2024/01/02.03:04:05 1", "board THOU",
              ".END_HEADER"}) +
        Sections);
    // Only the outline test passes true. Changes() filters the outline update out in any case.
    test::RunImportConverters(*File, WithOutline);
    return *File;
  }
  // The changes other than the board outline's update.
  std::vector<const TQBTApplyToBoardItem*> Changes() const {
    std::vector<const TQBTApplyToBoardItem*> Found;
    const TQBTApplyToBoardItems& All = File->ApplyToBoard->Changes;
    for (int I = 0; I < All.Count(); ++I) {
      // The outline update is left out so that tests of other sections count only their own
      // changes.
      if (All.Items(I)->ChangeKind != chUpdateBoardOutline) {
        Found.push_back(All.Items(I));
      }
    }
    return Found;
  }
  std::vector<TQBTChangeKind> Kinds() const {
    std::vector<TQBTChangeKind> Found;
    for (const TQBTApplyToBoardItem* Item : Changes()) {
      Found.push_back(Item->ChangeKind);
    }
    return Found;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> Texts;
    for (int I = 0; I < GetLog().Count(); ++I) {
      // Any log entry of another kind fails the test here while its text is still collected.
      EXPECT_EQ(GetLog().Items(I)->Kind, lkImportWarnings);
      Texts.push_back(GetLog().Items(I)->Text);
    }
    return Texts;
  }
  // Builds the full expected text, location included, through the same formatter the converters
  // use, so tests can compare whole strings.
  static std::string At(int Line, int Char, const std::string& Message) {
    return LogLocationText(BoardName, Line, Char, Message);
  }

  test::TTestCoordConvert Coords;
  // Each test gets its own fixture object, so each test starts from a fresh provider. Several Run
  // calls within one test share it.
  TQBTRef<TTestProvider> Board = TTestProvider::Create();
  std::unique_ptr<TQBTIDFFilePCB> File;
};

// The lines of a four-point square loop of the given label at (X, Y) with side Size.
std::string Square(int Label, int X, int Y, int Size) {
  std::string T;
  // Five corners, the last repeating the first, close the loop. For example, Square(0, 0, 0, 100)
  // writes (0,0), (100,0), (100,100), (0,100), (0,0), each with arc angle 0.
  const int Xs[] = {X, X + Size, X + Size, X, X};
  const int Ys[] = {Y, Y, Y + Size, Y + Size, Y};
  for (int I = 0; I < 5; ++I) {
    T += std::to_string(Label) + " " + std::to_string(Xs[I]) + " " + std::to_string(Ys[I]) +
         " 0\r\n";
  }
  return T;
}

TEST_F(ImportTest, BoardOutlineOnlyWhenItEnclosesAnArea) {
  struct Case {
    const char* Name;
    std::string Points;
    bool Usable;
  } Cases[] = {
      {"square", Square(0, 0, 0, 100), true},
      {"round board as two half circles", "0 0 0 0\r\n0 100 0 180\r\n0 0 0 180\r\n", true},
      {"circle", "0 50 50 0\r\n0 100 50 360\r\n", true},
      {"open polyline", "0 0 0 0\r\n0 100 0 0\r\n0 100 100 0\r\n", false},
      {"two points there and back", "0 0 0 0\r\n0 100 0 0\r\n0 0 0 0\r\n", false},
      {"one point", "0 5 5 0\r\n", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // SetUp clears the log only once per test, so each case clears it again before its own count.
    GetLog().Clear();
    Run(".BOARD_OUTLINE UNOWNED\r\n62.0\r\n" + C.Points + ".END_BOARD_OUTLINE\r\n", true);
    const TQBTApplyToBoardItems& All = File->ApplyToBoard->Changes;
    if (C.Usable) {
      ASSERT_EQ(All.Count(), 1);
      EXPECT_EQ(All.Items(0)->ChangeKind, chUpdateBoardOutline);
      // The change points at the parsed outline itself rather than a copy, so pointer equality is
      // expected.
      EXPECT_EQ(All.Items(0)->Rec.BoundingPolygon, &File->BoardFile.Outline);
      EXPECT_TRUE(Warnings().empty());
    } else {
      EXPECT_EQ(All.Count(), 0);
      ASSERT_EQ(Warnings().size(), 1u);
      EXPECT_NE(Warnings()[0].find("File : /boards/in/board.emn\r\nLine : 6"), std::string::npos)
          << Warnings()[0];
    }
  }
  // Without any outline section the board keeps its outline.
  GetLog().Clear();
  // With no outline section there is no line to point to, so the expected warning carries no
  // location.
  Run("", true);
  EXPECT_EQ(File->ApplyToBoard->Changes.Count(), 0);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "The file holds no usable board outline; the board outline was not "
                            "changed."}));
}

TEST_F(ImportTest, HolesOtherThanPinsAndViasUnlessAFreePadIsThere) {
  Board->AddPad(0, "MTG", Pt(500, 500), 125); // the same hole already stands
  const uint32_t U1 = Board->AddComponent("U1", "SO8", Pt(0, 0));
  Board->AddPad(U1, "1", Pt(600, 600), 125); // a component's pad is no hole
  Run(Text({".DRILLED_HOLES", "125.0 500.0 500.0 NPTH BOARD MTG ECAD",
            "125.0 600.0 600.0 PTH BOARD MTG ECAD", "40.0 10.0 10.0 PTH U1 PIN ECAD",
            "30.0 20.0 20.0 PTH BOARD VIA ECAD", "50.0 30.0 30.0 NPTH BOARD TOOL MCAD",
            "60.0 40.0 40.0 PTH BOARD OTHER UNOWNED", ".END_DRILLED_HOLES"}));
  const auto C = Changes();
  ASSERT_EQ(C.size(), 3u);
  EXPECT_EQ(C[0]->ChangeKind, chCreateHole);
  EXPECT_EQ(C[0]->Rec.StartPoint.X, 600);
  EXPECT_EQ(C[0]->Rec.Width, 125);
  EXPECT_TRUE(C[0]->Rec.Plated);
  EXPECT_FALSE(C[1]->Rec.Plated);
  EXPECT_EQ(C[2]->Rec.Width, 60);
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{At(8, 1, "One or more via/pin drilled holes were ignored")}));
}

// Only components count as a match by designator: the pad R1 and the room C1 do not stop R1 and C1
// being created. Top maps to layer 1 and bottom to layer 32.
TEST_F(ImportTest, PlacementsUpdateOnlyComponentsOfTheirDesignator) {
  // A pad named R1 and a room named C1 are not the components R1 and C1.
  Board->AddPad(0, "R1", Pt(5, 5), 20);
  Board->AddRoom("C1", {{0, 0}, {10, 0}, {10, 10}});
  const uint32_t U7 = Board->AddComponent("U7", "SO8", Pt(1250, 300), 90, 1);
  const uint32_t U8 = Board->AddComponent("U8", "SO8", Pt(100, 100), 30, 32);
  // The lower-case designator tests matching without regard to case. The update then carries the
  // file's spelling "U9".
  const uint32_t U9 = Board->AddComponent("u9", "SO8", Pt(0, 0), 0, 1);
  Board->Object(U7).Rec.Comment = "LM358";
  Board->Object(U8).Rec.Comment = "LM358";
  Run(Text({".PLACEMENT", "0805 10k R1", "10.0 20.0 0.0 0.0 TOP PLACED", "0805 1u C1",
            "30.0 40.0 0.0 45.0 BOTTOM PLACED", "SO8 LM358 U7", "1250.0 300.0 0.0 90.0 TOP PLACED",
            "SO8 LM358 U8", "100.0 100.0 0.0 150.0 BOTTOM PLACED", "X Y NOREFDES",
            "0.0 0.0 0.0 0.0 TOP PLACED", "X Y BOARD", "0.0 0.0 0.0 0.0 TOP PLACED", "SO8 \"\" U9",
            "0.0 0.0 0.0 0.0 TOP PLACED", ".END_PLACEMENT"}));
  // U7 and U8 (bottom, 180 - 30 written) are unchanged; u9 is found in another case.
  const auto C = Changes();
  ASSERT_EQ(Kinds(),
            (std::vector<TQBTChangeKind>{chCreateComponent, chCreateComponent, chUpdateComponent}));
  EXPECT_EQ(C[0]->Rec.Name, "R1");
  EXPECT_EQ(C[0]->Rec.Comment, "10k");
  EXPECT_EQ(C[0]->Rec.Pattern, "0805");
  EXPECT_EQ(C[0]->Rec.Placement, stPlaced);
  EXPECT_EQ(C[0]->Rec.Layer, 1);
  EXPECT_EQ(C[1]->Rec.Name, "C1");
  EXPECT_EQ(C[1]->Rec.Layer, 32);
  // C1 is on the bottom and written at 45, so it comes back as 180 - 45 = 135.
  EXPECT_EQ(C[1]->Rec.Angle, 135);
  EXPECT_EQ(C[2]->Rec.Handle, U9);
  EXPECT_EQ(C[2]->Rec.Name, "U9");
  const std::string RefDes = "Components with such reference designator are not imported.";
  EXPECT_EQ(Warnings(), (std::vector<std::string>{At(14, 1, RefDes), At(16, 1, RefDes)}));
}

TEST_F(ImportTest, BottomRotationsComeBackAsTheExportWroteThem) {
  // Each bottom angle comes back as 180 minus the written angle, brought into [0, 360). For
  // example, 200 gives -20, which becomes 340, and -90 gives 270.
  const std::pair<long double, long double> Cases[] = {
      {0, 180}, {90, 90}, {150, 30}, {180, 0}, {200, 340}, {270, 270}, {360, 180}, {-90, 270}};
  for (const auto& [Written, Angle] : Cases) {
    SCOPED_TRACE(double(Written));
    // std::to_string of a double writes six decimals, for example "150.000000".
    const std::string Line = "0.0 0.0 0.0 " + std::to_string(double(Written)) + " BOTTOM PLACED";
    // U1 is never on the board and File is rebuilt each pass, so every pass must ask for exactly
    // one change.
    Run(".PLACEMENT\r\nSO8 P U1\r\n" + Line + "\r\n.END_PLACEMENT\r\n");
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_NEAR(double(Changes()[0]->Rec.Angle), double(Angle), 1e-12);
  }
}

TEST_F(ImportTest, PlacementKeepOutsBecomeRoomsUnlessThere) {
  // This existing bottom keep-out room has the same square as the first section, so that section
  // asks for nothing.
  Board->AddRoom("Kept", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 32, true);
  Run(".PLACE_KEEPOUT ECAD\r\nBOTTOM 0.0\r\n" + Square(0, 0, 0, 100) + ".END_PLACE_KEEPOUT\r\n" +
      ".PLACE_KEEPOUT ECAD\r\nTOP 0.0\r\n" + Square(0, 0, 0, 100) + ".END_PLACE_KEEPOUT\r\n" +
      ".PLACE_KEEPOUT ECAD\r\nTOP 0.0\r\n" + Square(0, 0, 0, 100) + ".END_PLACE_KEEPOUT\r\n" +
      ".PLACE_KEEPOUT ECAD\r\nTOP 0.0\r\n" + Square(0, 200, 0, 100) + Square(1, 220, 20, 10) +
      ".END_PLACE_KEEPOUT\r\n");
  // The bottom one is on the board; the two identical top ones make two rooms.
  const auto C = Changes();
  ASSERT_EQ(C.size(), 3u);
  for (const auto* Item : C) {
    EXPECT_EQ(Item->ChangeKind, chCreateRoom);
    EXPECT_EQ(Item->Rec.Name, "IDF_Placement_Keepout");
    EXPECT_EQ(Item->Rec.Layer, 1);
    EXPECT_TRUE(Item->Rec.IsKeepOut);
  }
  // Five points means only the closed outer square was kept.
  EXPECT_EQ(C[2]->Rec.BoundingPolygon->Count(), 5); // the cutout is dropped
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("Line : 30  Char : 4"), std::string::npos)
      << testing::PrintToString(Warnings()[0]);
  EXPECT_NE(Warnings()[0].find("Outline contains additional cutouts which were ignored."),
            std::string::npos);
}

TEST_F(ImportTest, GroupAreasMatchRoomsByNameAndOutline) {
  // Four sections have counterparts on the board. "Same" matches its room by name without regard
  // to case and by rectangle, so it asks for nothing. "Named" matches only by name, so it updates
  // that room's bounds. "New" matches only the outline of "Old", so it renames that room. "U1"
  // collides with a component's name.
  const uint32_t Same = Board->AddRoom("Same", {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  const uint32_t Named = Board->AddRoom("named", {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  const uint32_t Shaped = Board->AddRoom("Old", {{300, 0}, {400, 0}, {400, 100}, {300, 100}});
  Board->AddComponent("U1", "SO8", Pt(0, 0));
  auto Region = [](const char* Name, const std::string& Points) {
    return std::string(".PLACE_REGION UNOWNED\r\nTOP ") + Name + "\r\n" + Points +
           ".END_PLACE_REGION\r\n";
  };
  Run(Region("Same", Square(0, 0, 0, 100)) + Region("Named", Square(0, 0, 0, 80)) +
      Region("New", Square(0, 300, 0, 100)) + Region("Fresh", Square(0, 600, 0, 100)) +
      Region("U1", Square(0, 900, 0, 100)) + Region("Round", "0 0 0 0\r\n0 10 0 360\r\n"));
  EXPECT_EQ(File->MatchRoom("same", File->BoardFile.PlaceRegions.Items(0)->Points),
            std::make_pair(TQBTRoomMatch::SameNameAndRect, Same));
  const auto C = Changes();
  ASSERT_EQ(Kinds(), (std::vector<TQBTChangeKind>{chUpdateRuleBounds, chRenameRoom, chCreateRoom}));
  EXPECT_EQ(C[0]->Rec.Handle, Named);
  // The bounds change points at the parsed region points of the second section rather than a copy.
  EXPECT_EQ(C[0]->Rec.BoundingPolygon, &File->BoardFile.PlaceRegions.Items(1)->Points);
  EXPECT_EQ(C[1]->Rec.Handle, Shaped);
  EXPECT_EQ(C[1]->Rec.Name, "New");
  EXPECT_EQ(C[2]->Rec.Name, "Fresh");
  EXPECT_FALSE(C[2]->Rec.IsKeepOut);
  const auto W = Warnings();
  ASSERT_EQ(W.size(), 2u);
  EXPECT_NE(W[0].find("Object with U1 name already exists but is not a room."), std::string::npos);
  EXPECT_NE(W[1].find("Line : 46  Char : 4"), std::string::npos) << testing::PrintToString(W[1]);
  EXPECT_NE(W[1].find("Outline contains circle(s) and is ignored."), std::string::npos);
}

TEST_F(ImportTest, PlacementOutlinesAreReportedOnce) {
  const std::string Outline =
      ".PLACE_OUTLINE UNOWNED\r\nTOP 100.0\r\n" + Square(0, 0, 0, 10) + ".END_PLACE_OUTLINE\r\n";
  Run(Outline + Outline);
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(Warnings(), (std::vector<std::string>{At(5, 1,
                                                     "Placement Outline(s) were not imported.\r\n"
                                                     "There is no way to specify maximum allowed "
                                                     "height for the room.")}));
}

std::string RouteKeepOut(const char* Layers, const TQBTIDFPointsList& Points) {
  // Writes the layer line, then each point as its own list item writes it, so the importer reads
  // the same text an export would produce.
  std::string T = std::string(".ROUTE_KEEPOUT ECAD\r\n") + Layers + "\r\n";
  for (int I = 0; I < Points.Count(); ++I) {
    std::string Line;
    Points.PointItems(I)->GetText(Line);
    T += Line + "\r\n";
  }
  return T + ".END_ROUTE_KEEPOUT\r\n";
}

std::string TrackKeepOut(const char* Layers, TQBTPointRec S, TQBTPointRec E, long double Width,
                         long double Arc, int32_t Orientation = 0) {
  TQBTIDFPointsList L;
  // The track's end points, width and arc are turned into the closed outline an export writes. The
  // import has to recognise them again as a track or an arc.
  AddTrackOutline(L, Orientation, 0, S.X, S.Y, E.X, E.Y, Width, Arc);
  return RouteKeepOut(Layers, L);
}

TEST_F(ImportTest, RoutingKeepOutsByShapeAndLayer) {
  TQBTIDFPointsList Rect, Diamond;
  AddRectangle(Rect, false, 0, 10, 20, 110, 70);
  for (auto [X, Y] : {std::pair{0, 50}, {50, 0}, {100, 50}, {50, 100}, {0, 50}}) {
    Diamond.AddPoint(0, X, Y, 0);
  }
  // As expected below, BOTTOM gives layer 32, TOP gives 1, and ALL, BOTH and INNER all give 56.
  // Outlines with arc 0 become tracks, those with 90 or 180 become arcs, the rectangle becomes a
  // fill and the diamond a region. The circle is only warned about.
  Run(TrackKeepOut("BOTTOM", Pt(0, 0), Pt(100, 0), 5, 0) +
      TrackKeepOut("ALL", Pt(0.5L, 0.25L), Pt(100.5L, 50.25L), 5, 0) +
      TrackKeepOut("BOTH", Pt(100, 0), Pt(0, 100), 7, 90) +
      TrackKeepOut("INNER", Pt(0, 0), Pt(100, 0), 3, 180, 1) + RouteKeepOut("TOP", Rect) +
      RouteKeepOut("ALL", Diamond) + ".ROUTE_KEEPOUT ECAD\r\nTOP\r\n0 0 0 0\r\n0 5 0 360\r\n" +
      ".END_ROUTE_KEEPOUT\r\n");
  const auto C = Changes();
  ASSERT_EQ(Kinds(), (std::vector<TQBTChangeKind>{chCreateTrack, chCreateTrack, chCreateArc,
                                                  chCreateArc, chCreateFill, chCreateRegion}));
  for (const auto* Item : C) {
    EXPECT_TRUE(Item->Rec.IsKeepOut);
  }
  EXPECT_EQ(C[0]->Rec.Layer, 32);
  EXPECT_EQ(C[0]->Rec.Width, 5);
  EXPECT_EQ(C[1]->Rec.Layer, 56);
  // Fractional end points must survive, so the check goes through the geometric comparison rather
  // than exact equality.
  EXPECT_TRUE(IsSameSegment({C[1]->Rec.StartPoint, C[1]->Rec.EndPoint},
                            {Pt(0.5L, 0.25L), Pt(100.5L, 50.25L)}));
  EXPECT_EQ(C[2]->Rec.Layer, 56);
  EXPECT_TRUE(IsSamePoint(C[2]->Rec.StartPoint, Pt(100, 0)));
  EXPECT_TRUE(IsSamePoint(C[2]->Rec.EndPoint, Pt(0, 100)));
  EXPECT_EQ(C[2]->Rec.Angle, 90);
  EXPECT_NEAR(double(C[2]->Rec.Width), 7, 1e-9);
  EXPECT_EQ(C[3]->Rec.Layer, 56);
  EXPECT_EQ(C[3]->Rec.Angle, 180);
  EXPECT_EQ(C[4]->Rec.Layer, 1);
  EXPECT_EQ(C[4]->Rec.StartPoint.X, 10);
  EXPECT_EQ(C[4]->Rec.EndPoint.Y, 70);
  EXPECT_EQ(C[5]->Rec.Layer, 56);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("Outline contains circle(s) and is ignored."), std::string::npos);
  EXPECT_NE(Warnings()[0].find("File : /boards/in/board.emn"), std::string::npos);
}

TEST_F(ImportTest, RoutingKeepOutsAlreadyOnTheBoardAreNotAddedAgain) {
  // Already present are the track with its end points reversed and the fill with its corners
  // swapped. Both must still count as the same shapes as the BOTTOM track and the TOP rectangle.
  Board->AddTrack(Pt(100, 0), Pt(0, 0), 32, 0, true, 5);    // ends the other way round
  Board->AddTrack(Pt(0, 0), Pt(100, 0), 1, 0, true, 5);     // another layer
  Board->AddArc(Pt(100, 0), Pt(0, 100), 90, 5, 0, true, 7); // mid layer: written as ALL
  Board->AddFill(Pt(110, 70), Pt(10, 20), 1, true);
  TQBTIDFPointsList Rect;
  AddRectangle(Rect, false, 0, 10, 20, 110, 70);
  Run(TrackKeepOut("BOTTOM", Pt(0, 0), Pt(100, 0), 5, 0) +
      TrackKeepOut("ALL", Pt(100, 0), Pt(0, 100), 7, 90) + RouteKeepOut("TOP", Rect) +
      TrackKeepOut("ALL", Pt(100, 0), Pt(0, 100), 7, 45) +
      TrackKeepOut("BOTTOM", Pt(0, 0), Pt(100, 0), 6, 0));
  // Only the arc of another angle and the track of another width are new.
  ASSERT_EQ(Kinds(), (std::vector<TQBTChangeKind>{chCreateArc, chCreateTrack}));
  EXPECT_EQ(Changes()[0]->Rec.Angle, 45);
  EXPECT_EQ(Changes()[1]->Rec.Width, 6);
  EXPECT_TRUE(Warnings().empty());
}

} // namespace
} // namespace qbt

namespace qbt {
namespace {

// Files of other systems import into an empty board without failing, every warning names its
// place, and importing them again into the board so made asks only for what cannot be compared.
TEST(ImportCorpus, ForeignFilesImportAndReimportQuietly) {
  namespace fs = std::filesystem;
  // Only .emn files whose text has no "PANEL_FILE" are taken. The error-code overloads stop the
  // walk on a directory error instead of throwing.
  std::vector<fs::path> Files;
  std::error_code Ec;
  for (fs::recursive_directory_iterator It(fs::path(QBT_SHARED_DIR) / "corpus" / "idf", Ec), End;
       !Ec && It != End; It.increment(Ec)) {
    if (It->is_regular_file() && SameText(It->path().extension().string(), ".emn") &&
        test::ReadBytes(It->path().string()).find("PANEL_FILE") == std::string::npos) {
      Files.push_back(It->path());
    }
  }
  if (Files.empty()) {
    GTEST_SKIP() << "no IDF corpus under " << QBT_SHARED_DIR << "/corpus/idf";
  }
  // Sorting gives a fixed file order, so failures repeat in the same order.
  std::sort(Files.begin(), Files.end());
  test::TTestCoordConvert Coords;
  for (const fs::path& Path : Files) {
    SCOPED_TRACE(Path.string());
    const TQBTRef<TTestProvider> Board = TTestProvider::Create();
    std::vector<TQBTChangeKind> Second;
    // The first pass imports into the empty board and applies every change. The second pass
    // imports into the board that pass made, and its kinds are recorded.
    for (int Run = 0; Run < 2; ++Run) {
      GetLog().Clear();
      TQBTIDFFilePCB File(Path.string(), Board);
      test::ImportFiles(File, Path.string());
      for (int I = 0; I < GetLog().Count(); ++I) {
        // rfind from position 0 returning 0 means the text starts with the file and line prefix.
        EXPECT_EQ(GetLog().Items(I)->Text.rfind("File : " + Path.string() + "\r\nLine : ", 0), 0u)
            << GetLog().Items(I)->Text;
      }
      const TQBTApplyToBoardItems& Changes = File.ApplyToBoard->Changes;
      // Each pass, the second included, must ask for at least one change.
      EXPECT_GT(Changes.Count(), 0);
      for (int I = 0; I < Changes.Count(); ++I) {
        File.ApplyToBoard->ApplyChange(*Changes.Items(I));
        if (Run == 1) {
          Second.push_back(Changes.Items(I)->ChangeKind);
        }
      }
    }
    for (TQBTChangeKind Kind : Second) {
      EXPECT_TRUE(Kind == chUpdateBoardOutline || Kind == chCreateRegion) << int(Kind);
    }
  }
  // There is no fixture to clear the global log, so it is cleared here.
  GetLog().Clear();
}

} // namespace
} // namespace qbt
