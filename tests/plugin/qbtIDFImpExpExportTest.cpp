// The export converters over an in-memory board; component bodies come from the test.
#include "idf/qbtIDFLog.h"
#include "plugin/qbtIDFImpExp.h"
#include "support/ConverterRuns.h"
#include "support/ExportChecks.h"
#include "support/TestProvider.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace qbt {
namespace {

using test::Pt;
using test::TTestProvider;

// Layer number given to the second silkscreen loop in OutlineSourcesInTheirOrder; the loop on it
// is the larger of the two, so it is the one the geometry takes.
constexpr uint8_t Mech = 57;

using P3 = test::TOutlinePoint<1>;

// Turns a points list into a vector of P3 so that whole outlines compare with EXPECT_EQ and print
// point by point when they differ.
std::vector<P3> PointsOf(const TQBTIDFPointsList& List) {
  return test::PointsOf<P3>(List);
}

// The closed rectangle AddRect writes, counter-clockwise from the lower left corner.
std::vector<P3> Rect(long double X1, long double Y1, long double X2, long double Y2) {
  // Five points, the last repeating the first, all with angle 0 for straight edges; Rect(10, 20,
  // 30, 50) gives (10,20), (30,20), (30,50), (10,50), (10,20).
  return {{X1, Y1, 0}, {X2, Y1, 0}, {X2, Y2, 0}, {X1, Y2, 0}, {X1, Y1, 0}};
}

// A body whose contour and outline are the polygon Mils (thousandths of an inch) and whose
// heights are in thousandths of an inch too; the test converts them to host coordinates.
TQBTComponentBody Body(uintptr_t Identity, std::vector<TQBTPointRec> Mils, long double Standoff,
                       long double Overall, int32_t Side = 0) {
  // Multiplies by 10000 and rounds through double, so 2.5 thousandths of an inch become 25000 host
  // units and a standoff of -3 becomes -30000.
  const auto Coord = [](long double V) {
    return static_cast<int32_t>(std::lround(static_cast<double>(V * 10000)));
  };
  TQBTComponentBody B;
  B.Identity = Identity;
  B.StandoffHeight = Coord(Standoff);
  B.OverallHeight = Coord(Overall);
  B.ProjectionSide = Side;
  // The extremes start at the opposite limits so the first point sets all four sides; an empty
  // Mils would leave Left above Right.
  B.Left = B.Bottom = std::numeric_limits<int32_t>::max();
  B.Right = B.Top = std::numeric_limits<int32_t>::min();
  std::vector<TClipVertex> Contour;
  for (const TQBTPointRec& P : Mils) {
    const int32_t X = Coord(P.X);
    const int32_t Y = Coord(P.Y);
    // MainContour takes the rounded integer values, so it matches the clip contour and the
    // bounding sides exactly.
    B.MainContour.push_back({static_cast<long double>(X), static_cast<long double>(Y)});
    Contour.push_back({static_cast<double>(X), static_cast<double>(Y)});
    B.Left = std::min(B.Left, X);
    B.Bottom = std::min(B.Bottom, Y);
    B.Right = std::max(B.Right, X);
    B.Top = std::max(B.Top, Y);
  }
  // The body has a single contour, and Holes gets one entry for it, set to 0.
  B.Contours.push_back(Contour);
  B.Holes.push_back(0);
  return B;
}

// Four corners counter-clockwise from (X, Y), not closed; Square(90, 190, 5) gives (90,190),
// (95,190), (95,195), (90,195).
std::vector<TQBTPointRec> Square(long double X, long double Y, long double Size) {
  return {Pt(X, Y), Pt(X + Size, Y), Pt(X + Size, Y + Size), Pt(X, Y + Size)};
}

// A board, the bodies of its components, and the export run over it in the driver's order.
class ExportTest : public ::testing::Test {
protected:
  // The export parameters are global, so SetUp saves them before changing them and TearDown puts
  // them back. The defaults here: no dot replacement, an empty blank string, MultiBodyMode 0 (all
  // bodies as one union) and DrilledHolesMode 0 (every hole, not only selected ones). The log is
  // cleared so Warnings sees only this test's messages.
  void SetUp() override {
    TQBTIDFExportParams& P = GetParams().ExportParams;
    FSaved = P;
    FSavedFileName = GetParams().FileName;
    P.ReplaceDots = false;
    P.BlankString.clear();
    P.MultiBodyMode = 0;
    P.DrilledHolesMode = 0;
    GetLog().Clear();
  }
  // BoardThickness and FileName are restored too, because constructing a TQBTIDFFilePCB overwrites
  // both from the board.
  void TearDown() override {
    TQBTIDFExportParams& P = GetParams().ExportParams;
    P.ReplaceDots = FSaved.ReplaceDots;
    P.BlankString = FSaved.BlankString;
    P.MultiBodyMode = FSaved.MultiBodyMode;
    P.DrilledHolesMode = FSaved.DrilledHolesMode;
    P.BoardThickness = FSaved.BoardThickness;
    GetParams().FileName = FSavedFileName;
    GetLog().Clear();
  }

  TQBTIDFExportParams& Params() { return GetParams().ExportParams; }

  // Each call replaces File with a new one built with an empty target name, so the target comes
  // from the board's file name. Units are set to thousandths before the converters run. Bodies is
  // read through BodyReader while the converters run, so it must be filled before Run.
  TQBTIDFFilePCB& Run() {
    File = std::make_unique<TQBTIDFFilePCB>("", Board);
    File->BoardFile.Header.Units = udTHOU;
    File->BodyReader = [this](uint32_t Handle, std::vector<TQBTComponentBody>& Found) {
      // Found is cleared first, so a component with no entry in Bodies reads as having no bodies
      // rather than keeping the previous component's.
      Found.clear();
      auto It = Bodies.find(Handle);
      if (It != Bodies.end()) {
        Found = It->second;
      }
    };
    test::RunExportConverters(*File);
    return *File;
  }

  // The texts of all log items, in the order they were logged.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> Texts;
    for (int I = 0; I < GetLog().Count(); ++I) {
      Texts.push_back(GetLog().Items(I)->Text);
    }
    return Texts;
  }

  const TQBTIDFPlacementItem* PlacementOf(const std::string& RefDes) const {
    return test::PlacementOf(*File, RefDes);
  }
  const TQBTIDFElectrComp* GeometryOf(const std::string& Name) const {
    return test::GeometryOf(*File, Name);
  }

  test::TTestCoordConvert Coords;
  // Each fixture starts with a fresh provider; tests that export twice assign a new one between
  // runs.
  TQBTRef<TTestProvider> Board = TTestProvider::Create();
  // Bodies keyed by the component handle AddComponent returns.
  std::map<uint32_t, std::vector<TQBTComponentBody>> Bodies;
  std::unique_ptr<TQBTIDFFilePCB> File;

private:
  TQBTIDFExportParams FSaved;
  std::string FSavedFileName;
};

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(ExportTest, ConstructionTakesTheBoardValuesAndNamesTheTarget) {
  // A given target name is kept as is; the board file name is the board's path with its extension
  // changed to .brd, and the thickness and display units are copied from the board.
  Board->BoardThickness = 47;
  Board->DisplayUnits = udMM;
  Board->FileName = "/boards/Main.PcbDoc";
  TQBTIDFFilePCB Given("/out/x.emn", Board);
  EXPECT_EQ(GetParams().FileName, "/out/x.emn");
  EXPECT_EQ(GetParams().ExportParams.BoardThickness, 47);
  EXPECT_EQ(GetParams().DisplayUnits, udMM);
  EXPECT_EQ(Given.BoardFileName, "/boards/Main.brd");

  // With an empty target name, the target becomes the board's own path with the .brd extension.
  TQBTIDFFilePCB FromBoard("", Board);
  EXPECT_EQ(GetParams().FileName, "/boards/Main.brd");

  // A board name without folder goes to the previous target's folder.
  Board->FileName = "Loose.PcbDoc";
  // The previous target gives the folder for a board name that has none.
  GetParams().FileName = "/previous/old.brd";
  TQBTIDFFilePCB Loose("", Board);
  EXPECT_EQ(GetParams().FileName, "/previous/Loose.brd");
  std::string Source;
  // The source name is the host's board name unchanged, without the folder or extension change.
  Loose.GetSourceName(Source);
  EXPECT_EQ(Source, "Loose.PcbDoc");
}

// ---------------------------------------------------------------------------------------------
// Rooms

TEST_F(ExportTest, RoomsBecomeKeepOutsRegionsAndOutlines) {
  // An open triangle; every exported outline comes back with the first point repeated at the end.
  const std::vector<test::TTestPoint> Shape = {{0, 0}, {50, 0}, {50, 40}};
  // A named keep-out room on layer 32 becomes the one placement keep-out, on the bottom side.
  Board->AddRoom("Keep", Shape, 32, true);
  // Rooms without names, keep-out or not, are skipped, and each logs one warning.
  Board->AddRoom("", Shape, 1, true);
  // A named room that is not a keep-out becomes a placement region on the top side.
  Board->AddRoom("Group", Shape, 1, false);
  Board->AddRoom("", Shape, 5, false);
  // A room the host gives no shape counts as one with an empty outline.
  TQBTPCBObjectRec Shapeless;
  Shapeless.Kind = okRule;
  Shapeless.RuleKind = RoomRuleKind;
  Shapeless.Name = "NoShape";
  Shapeless.Layer = 1;
  Board->AddObject(Shapeless);
  // A rule of another kind; none of the room counts below include it.
  Board->AddRule("Clearance", 3, 1);

  TQBTIDFBoardFile& B = Run().BoardFile;
  const std::vector<P3> Closed = {{0, 0, 0}, {50, 0, 0}, {50, 40, 0}, {0, 0, 0}};

  ASSERT_EQ(B.PlaceKeepOuts.Count(), 1);
  EXPECT_EQ(B.PlaceKeepOuts.Items(0)->Side, bsBottom);
  EXPECT_EQ(B.PlaceKeepOuts.Items(0)->Height, 0);
  EXPECT_EQ(PointsOf(B.PlaceKeepOuts.Items(0)->Points), Closed);

  ASSERT_EQ(B.PlaceRegions.Count(), 2);
  EXPECT_EQ(B.PlaceRegions.Items(0)->GroupName, "Group");
  EXPECT_EQ(B.PlaceRegions.Items(0)->Side, bsTop);
  EXPECT_EQ(PointsOf(B.PlaceRegions.Items(0)->Points), Closed);
  // Regions follow the board's order, and a room without shape still gives a region, with no
  // points.
  EXPECT_EQ(B.PlaceRegions.Items(1)->GroupName, "NoShape");
  EXPECT_EQ(B.PlaceRegions.Items(1)->Points.Count(), 0);

  ASSERT_EQ(B.PlaceOutlines.Count(), 3);
  EXPECT_EQ(B.PlaceOutlines.Items(0)->Side, bsTop);
  EXPECT_EQ(B.PlaceOutlines.Items(1)->Side, bsBoth);
  EXPECT_EQ(PointsOf(B.PlaceOutlines.Items(1)->Points), Closed);
  EXPECT_EQ(Warnings(), std::vector<std::string>(2, "Rooms without names are not exported."));
  EXPECT_EQ(GetLog().Items(0)->Kind, lkExportWarnings);
}

// ---------------------------------------------------------------------------------------------
// Routing keep-outs

TEST_F(ExportTest, KeepOutArcsTracksAndFillsBecomeRoutingKeepOuts) {
  // Full circles, turning either way, are refused with a warning, which gives the two warnings at
  // the end.
  Board->AddArc(Pt(0, 0), Pt(0, 0), 360, 1, 0, true);
  Board->AddArc(Pt(0, 0), Pt(0, 0), -360, 1, 0, true);
  // Arcs come before tracks and fills among the keep-outs: this quarter arc on layer 32 is item 0
  // (bottom), the track on layer 1 item 1 (top), the fill on layer 56 item 2 (all layers).
  Board->AddArc(Pt(100, 0), Pt(0, 100), 90, 32, 0, true, 5);
  Board->AddTrack(Pt(0, 0), Pt(100, 0), 1, 0, true, 10);
  Board->AddTrack(Pt(0, 0), Pt(100, 0), 1, 0, false, 10); // not a keep-out
  Board->AddFill(Pt(10, 20), Pt(30, 50), 56, true);

  TQBTIDFBoardFile& B = Run().BoardFile;
  ASSERT_EQ(B.RouteKeepOuts.Count(), 3);
  EXPECT_EQ(B.RouteKeepOuts.Items(0)->Layers, rlBottom);
  EXPECT_EQ(B.RouteKeepOuts.Items(1)->Layers, rlTop);
  EXPECT_EQ(B.RouteKeepOuts.Items(2)->Layers, rlAll);

  // The track's keep-out reaches its width on either side of the centre line.
  TQBTIDFPointsList Track;
  // The expected outlines are built with the same AddTrackOutline: the straight track with width
  // 10 and no turn, the arc from (100,0) to (0,100) with width 5 and 90 degrees.
  AddTrackOutline(Track, 0, 0, 0, 0, 100, 0, 10, 0);
  EXPECT_EQ(PointsOf(B.RouteKeepOuts.Items(1)->Points), PointsOf(Track));
  TQBTIDFPointsList Arc;
  AddTrackOutline(Arc, 0, 0, 100, 0, 0, 100, 5, 90);
  EXPECT_EQ(PointsOf(B.RouteKeepOuts.Items(0)->Points), PointsOf(Arc));
  // A fill keeps its corners as a closed counter-clockwise rectangle.
  EXPECT_EQ(PointsOf(B.RouteKeepOuts.Items(2)->Points), Rect(10, 20, 30, 50));

  EXPECT_EQ(Warnings(),
            std::vector<std::string>(2, "Routing KeepOut with circle shape can not be exported."));
}

// ---------------------------------------------------------------------------------------------
// Drilled holes

TEST_F(ExportTest, HolesFollowTheHoleTable) {
  // Dot replacement turns the designator U1.A into U1_A for both the hole and the placement.
  Params().ReplaceDots = true;
  const uint32_t U1 = Board->AddComponent("U1.A", "SO8", Pt(0, 0));
  // The bounding rectangle gives U1.A an outline, so it is placed and PlacementOf at the end finds
  // it.
  Board->Object(U1).Rec.BoundingRect = {Pt(-5, -5), Pt(5, 5)};
  const uint32_t Nameless = Board->AddComponent("", "SO8", Pt(0, 0));
  Board->AddPad(U1, "1", Pt(10, 20), 30, false);
  // A pad with hole size 0, a pad of a nameless component and a pad whose component handle is
  // unknown give no hole, which leaves 4 of the 7 pads and vias.
  Board->AddPad(U1, "2", Pt(10, 40), 0); // no hole
  Board->AddPad(Nameless, "1", Pt(10, 60), 30);
  Board->AddPad(999, "1", Pt(10, 80), 30); // its component is not on the board
  // Free pads: the unplated MTG1 becomes an unplated mounting hole; the lower-case mtg1 becomes a
  // plated hole of type other.
  Board->AddPad(0, "MTG1", Pt(100, 100), 125, false);
  Board->AddPad(0, "mtg1", Pt(200, 100), 40, true);
  Board->AddVia(Pt(50, 50), 12);

  TQBTIDFDrilledHoles& Holes = Run().BoardFile.DrilledHoles;
  ASSERT_EQ(Holes.Count(), 4);

  // A pad of a component names the component's placement, dots replaced as there; free pads
  // belong to the board, and only "MTG" in capitals makes a mounting hole.
  test::ExpectHoles(Holes, {{30, 10, 20, ptNPTH, apRefDes, "U1_A", htPin, "", owECAD},
                            {125, 100, 100, ptNPTH, apBoard, "", htMTG, "", owUnowned},
                            {40, 200, 100, ptPTH, apBoard, "", htOther, "OTHER", owUnowned},
                            {12, 50, 50, ptPTH, apBoard, "", htVia, "", owECAD}});
  // The hole and the placement of U1.A name the same designator.
  ASSERT_NE(PlacementOf("U1_A"), nullptr);
}

TEST_F(ExportTest, SelectedHolesModeTakesOnlySelectedPadsAndVias) {
  // Mode 1 exports only selected pads and vias; the two holes found are the chosen pad at x 1 and
  // the chosen via at x 3, pads before vias.
  Params().DrilledHolesMode = 1;
  Board->AddPad(0, "A", Pt(0, 0), 10);
  const uint32_t Chosen = Board->AddPad(0, "B", Pt(1, 0), 10);
  Board->AddVia(Pt(2, 0), 10);
  const uint32_t ChosenVia = Board->AddVia(Pt(3, 0), 10);
  Board->Object(Chosen).Rec.Selected = true;
  Board->Object(ChosenVia).Rec.Selected = true;

  TQBTIDFDrilledHoles& Holes = Run().BoardFile.DrilledHoles;
  ASSERT_EQ(Holes.Count(), 2);
  EXPECT_EQ(Holes.Items(0)->X, 1);
  EXPECT_EQ(Holes.Items(1)->X, 3);
}

// ---------------------------------------------------------------------------------------------
// Board outline

TEST_F(ExportTest, BoardOutlineTakesThePointsAndTheThickness) {
  // The fourth point carries an arc of 180 degrees in its third value; the outline takes the
  // points, angles included, unchanged.
  Board->Outline = {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {0, 500, 180}, {0, 0, 0}};
  Board->BoardThickness = 62.5;
  TQBTIDFBoardOutline& Outline = Run().BoardFile.Outline;
  EXPECT_EQ(Outline.Thickness, 62.5);
  EXPECT_EQ(Outline.Owner, owUnowned);
  EXPECT_EQ(PointsOf(Outline),
            (std::vector<P3>{{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {0, 500, 180}, {0, 0, 0}}));
}

TEST_F(ExportTest, ABoardWithoutOutlineExportsAnEmptyOne) {
  // Without a board shape the outline has no points, but its thickness still comes from the board.
  Board->HasBoard = false;
  TQBTIDFBoardOutline& Outline = Run().BoardFile.Outline;
  EXPECT_EQ(Outline.Count(), 0);
  EXPECT_EQ(Outline.Thickness, Board->BoardThickness);
}

// ---------------------------------------------------------------------------------------------
// Component placements

TEST_F(ExportTest, ComponentsShareAGeometryByFootprintAndPartNumber) {
  // R1 and R2 share footprint and comment and so one geometry; R3's comment 22k makes a second.
  // The designator of blanks gives no placement and adds no geometry, which leaves 3 placements
  // and 2 geometries.
  const uint32_t A = Board->AddComponent("R1", "0603", Pt(0, 0));
  const uint32_t B = Board->AddComponent("R2", "0603", Pt(100, 0));
  const uint32_t C = Board->AddComponent("R3", "0603", Pt(200, 0));
  const uint32_t D = Board->AddComponent("  ", "0603", Pt(300, 0)); // no designator
  Board->Object(A).Rec.Comment = "10k";
  Board->Object(B).Rec.Comment = "10k";
  Board->Object(C).Rec.Comment = "22k";
  for (uint32_t H : {A, B, C, D}) {
    // One body per component: a square of 10 centred on the component's X, y -5..5, standoff 1 and
    // overall height 21.
    Bodies[H] = {Body(1, Square(Board->Object(H).Rec.StartPoint.X - 5, -5, 10), 1, 21)};
  }
  Run();
  ASSERT_EQ(File->BoardFile.Placement.Count(), 3);
  ASSERT_EQ(File->LibraryFile.ElectrComps.Count(), 2);
  EXPECT_EQ(File->LibraryFile.ElectrComps.Items(0)->PartNumber, "10k");
  EXPECT_EQ(File->LibraryFile.ElectrComps.Items(1)->PartNumber, "22k");
  EXPECT_EQ(PlacementOf("R3")->PartNumber, "22k");
  EXPECT_EQ(PlacementOf("R3")->PackageName, "0603");
}

// Both components use SO.8, so the single geometry is SO_8; with no comments, the blank string
// NONE becomes every part number.
TEST_F(ExportTest, ReplacementsApplyToEveryComponent) {
  Params().ReplaceDots = true;
  Params().BlankString = "NONE";
  const uint32_t A = Board->AddComponent("U1.A", "SO.8", Pt(0, 0));
  const uint32_t B = Board->AddComponent("U2.B", "SO.8", Pt(100, 0));
  Board->Object(A).Rec.BoundingRect = {Pt(-5, -5), Pt(5, 5)};
  Board->Object(B).Rec.BoundingRect = {Pt(95, -5), Pt(105, 5)};
  Run();
  ASSERT_EQ(File->LibraryFile.ElectrComps.Count(), 1);
  EXPECT_EQ(File->LibraryFile.ElectrComps.Items(0)->GeometryName, "SO_8");
  EXPECT_EQ(File->LibraryFile.ElectrComps.Items(0)->PartNumber, "NONE");
  for (const char* RefDes : {"U1_A", "U2_B"}) {
    const TQBTIDFPlacementItem* P = PlacementOf(RefDes);
    ASSERT_NE(P, nullptr) << RefDes;
    EXPECT_EQ(P->PackageName, "SO_8");
    EXPECT_EQ(P->PartNumber, "NONE");
  }
}

TEST_F(ExportTest, PlacementRecordsCarryPositionSideRotationAndStatus) {
  struct Case {
    uint8_t Layer;
    long double Angle;
    long double Rotation;
    TQBTIDFBoardSide Side;
  };
  // Layer 32 is the bottom side, and there the rotation becomes 180 minus the angle: 90 stays 90,
  // 30 becomes 150. Layer 5 counts as top and keeps 45.
  const Case Cases[] = {
      {1, 30, 30, bsTop}, {32, 90, 90, bsBottom}, {32, 30, 150, bsBottom}, {5, 45, 45, bsTop}};
  int N = 0;
  for (const Case& C : Cases) {
    ++N;
    const uint32_t H =
        Board->AddComponent("U" + std::to_string(N), "SO8", Pt(10 * N, 20), C.Angle, C.Layer);
    Board->Object(H).Rec.BoundingRect = {Pt(10 * N - 1, 19), Pt(10 * N + 1, 21)};
  }
  // With the board's flag set, every placement reads as unplaced.
  Board->UnplacedComponents = true; // the board's flag decides the status components read with
  Run();
  N = 0;
  for (const Case& C : Cases) {
    const TQBTIDFPlacementItem* P = PlacementOf("U" + std::to_string(++N));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->X, 10 * N);
    EXPECT_EQ(P->Y, 20);
    EXPECT_EQ(P->Rotation, C.Rotation) << N;
    EXPECT_EQ(P->Side, C.Side) << N;
    EXPECT_EQ(P->Status, stUnplaced);
    EXPECT_EQ(P->RefDesKind, rkRefDes);
  }
}

// Each outline source, alone on its component, with the component at (100, 200) turned by 90
// degrees: the outline comes back in the component's frame.
TEST_F(ExportTest, OutlineSourcesInTheirOrder) {
  // Two overlapping bodies: their union, the tallest body's height, the lowest standoff.
  const uint32_t Union = Board->AddComponent("U1", "UNION", Pt(100, 200), 90);
  // Bodies x 90..110 and 100..120, both y 190..210. Heights are overall minus standoff, 28 and 40,
  // so the geometry takes 40, and the mount offset is the lower standoff, 1.
  Bodies[Union] = {Body(1, {Pt(90, 190), Pt(110, 190), Pt(110, 210), Pt(90, 210)}, 2, 30),
                   Body(2, {Pt(100, 190), Pt(120, 190), Pt(120, 210), Pt(100, 210)}, 1, 41)};
  // Two bodies apart: their bounding box.
  const uint32_t Box = Board->AddComponent("U2", "BOX", Pt(100, 200), 90);
  // Squares (90..95, 190..195) and (105..110, 205..210) have the box x 90..110, y 190..210.
  Bodies[Box] = {Body(1, Square(90, 190, 5), 0, 10), Body(2, Square(105, 205, 5), 0, 10)};
  // Silkscreen tracks on two layers: the larger loop wins.
  const uint32_t Drawn = Board->AddComponent("U3", "DRAWN", Pt(100, 200), 90);
  // A 10 by 10 loop on layer 33 and a 40 by 20 loop on Mech; turned back by 90 degrees the larger
  // one spans |x| 10 and |y| 20.
  Board->AddTrackLoop({Pt(95, 195), Pt(105, 195), Pt(105, 205), Pt(95, 205)}, 33, Drawn);
  Board->AddTrackLoop({Pt(80, 190), Pt(120, 190), Pt(120, 210), Pt(80, 210)}, Mech, Drawn);
  Board->AddTrack(Pt(0, 0), Pt(10, 0), Mech, Drawn, true); // keep-outs do not count
  // Nothing but a bounding rectangle, at 45 degrees on the bottom side.
  const uint32_t Boxed = Board->AddComponent("U4", "RECT", Pt(0, 0), 45, 32);
  // The existing comment below traces this rectangle's rotation and mirroring.
  Board->Object(Boxed).Rec.BoundingRect = {Pt(0, 0), Pt(10, 10)};
  // Nothing at all: not exported.
  Board->AddComponent("U5", "NOTHING", Pt(0, 0));

  Run();
  const TQBTIDFElectrComp* G = GeometryOf("UNION");
  ASSERT_NE(G, nullptr);
  // The union spans x 90..120, y 190..210; turned back by 90 degrees about (100, 200).
  std::vector<P3> Points = PointsOf(G->Points);
  ASSERT_EQ(Points.size(), 5u);
  EXPECT_EQ(Points.front(), Points.back());
  long double MinX = 1e9, MaxX = -1e9, MinY = 1e9, MaxY = -1e9;
  for (const P3& P : Points) {
    MinX = std::min(MinX, P.X);
    MaxX = std::max(MaxX, P.X);
    MinY = std::min(MinY, P.Y);
    MaxY = std::max(MaxY, P.Y);
  }
  EXPECT_NEAR(static_cast<double>(MinX), -10, 1e-6);
  EXPECT_NEAR(static_cast<double>(MaxX), 10, 1e-6);
  EXPECT_NEAR(static_cast<double>(MinY), -20, 1e-6);
  EXPECT_NEAR(static_cast<double>(MaxY), 10, 1e-6);
  // 41 - 1 = 40 from the second body; the first gives only 30 - 2 = 28.
  EXPECT_EQ(G->Height, 40);
  EXPECT_EQ(PlacementOf("U1")->MountOffset, 1);

  ASSERT_NE(GeometryOf("BOX"), nullptr);
  // Box x 90..110, y 190..210 turned back: (x, y) -> (y - 200, 100 - x).
  EXPECT_EQ(
      PointsOf(GeometryOf("BOX")->Points),
      (std::vector<P3>{{-10, 10, 0}, {-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}}));
  EXPECT_EQ(GeometryOf("BOX")->Height, 10);

  ASSERT_NE(GeometryOf("DRAWN"), nullptr);
  Points = PointsOf(GeometryOf("DRAWN")->Points);
  ASSERT_EQ(Points.size(), 5u);
  for (const P3& P : Points) {
    EXPECT_NEAR(std::fabs(static_cast<double>(P.X)), 10, 1e-6);
    EXPECT_NEAR(std::fabs(static_cast<double>(P.Y)), 20, 1e-6);
  }
  // The component with only silkscreen has no bodies and so a mount offset of 0.
  EXPECT_EQ(PlacementOf("U3")->MountOffset, 0);

  // All four corners turned by -45 degrees: a square of diagonal 10 * sqrt(2) standing on its
  // corner becomes x 0..14.14, y -7.07..7.07, mirrored for the bottom side.
  ASSERT_NE(GeometryOf("RECT"), nullptr);
  // Half the diagonal of the 10 by 10 square, about 7.07.
  const long double H = 5 * std::sqrt(2.0L);
  EXPECT_EQ(PointsOf(GeometryOf("RECT")->Points), Rect(0, -H, 2 * H, H));

  EXPECT_EQ(PlacementOf("U5"), nullptr);
  EXPECT_EQ(GeometryOf("NOTHING"), nullptr);
  EXPECT_EQ(File->BoardFile.Placement.Count(), 4);
}

TEST_F(ExportTest, BottomSideOutlinesAreMirrored) {
  // Layer 32 puts both components on the bottom, where outlines are mirrored in y.
  const uint32_t Bottom = Board->AddComponent("U1", "TRI", Pt(0, 0), 0, 32);
  Bodies[Bottom] = {Body(1, {Pt(0, 0), Pt(10, 0), Pt(0, 20)}, 0, 5)};
  const uint32_t Boxed = Board->AddComponent("U2", "OFFSET", Pt(0, 0), 0, 32);
  Board->Object(Boxed).Rec.BoundingRect = {Pt(2, 3), Pt(6, 9)};
  Run();
  // The triangle spans y 0..20, so mirrored every y is 0 or below.
  for (const P3& P : PointsOf(GeometryOf("TRI")->Points)) {
    EXPECT_LE(P.Y, 0);
  }
  // The rectangle lies where the mirrored component draws it.
  EXPECT_EQ(PointsOf(GeometryOf("OFFSET")->Points), Rect(2, -9, 6, -3));
}

TEST_F(ExportTest, BodyBoxAtNegativeCoordinatesStaysWhereTheBodiesAre) {
  const uint32_t U = Board->AddComponent("U1", "NEG", Pt(-100, -100));
  // Squares -110..-105 and -95..-90 box to -110..-90, that is -10..10 about the component at
  // (-100,-100); the box comes from the bodies' own extremes, not from zero.
  Bodies[U] = {Body(1, Square(-110, -110, 5), 0, 10), Body(2, Square(-95, -95, 5), 0, 10)};
  Run();
  ASSERT_NE(GeometryOf("NEG"), nullptr);
  EXPECT_EQ(PointsOf(GeometryOf("NEG")->Points), Rect(-10, -10, 10, 10));
}

TEST_F(ExportTest, MultipleBodiesAsSubComponentsOrAsOneUnion) {
  const auto AddBoard = [this] {
    const uint32_t U = Board->AddComponent("U7", "QFP", Pt(100, 0), 0);
    // Body identities 101, 102 and 103 become the suffixes of the sub-placements and geometries;
    // body 103 has projection side 1, which puts it on the bottom.
    Bodies[U] = {Body(101, Square(90, -10, 10), -3, 7), Body(102, Square(100, -10, 10), 2, 12),
                 Body(103, Square(100, 0, 10), 4, 9, 1)};
  };
  AddBoard();
  Params().MultiBodyMode = 1;
  Run();
  // In mode 1 each body becomes its own placement and geometry: three of each.
  ASSERT_EQ(File->BoardFile.Placement.Count(), 3);
  ASSERT_EQ(File->LibraryFile.ElectrComps.Count(), 3);
  struct Row {
    const char* RefDes;
    const char* Geometry;
    long double MountOffset;
    long double Height;
    long double Rotation;
    TQBTIDFBoardSide Side;
  };
  // An angle of 0 is written as 360; the bottom-side body turns into 180 - 360.
  const Row Rows[] = {{"U7_101", "QFP_101", 0, 10, 360, bsTop},
                      {"U7_102", "QFP_102", 2, 10, 360, bsTop},
                      {"U7_103", "QFP_103", 4, 5, -180, bsBottom}};
  for (const Row& R : Rows) {
    const TQBTIDFPlacementItem* P = PlacementOf(R.RefDes);
    ASSERT_NE(P, nullptr) << R.RefDes;
    EXPECT_EQ(P->PackageName, R.Geometry);
    EXPECT_EQ(P->MountOffset, R.MountOffset) << R.RefDes;
    EXPECT_EQ(P->Rotation, R.Rotation) << R.RefDes;
    EXPECT_EQ(P->Side, R.Side) << R.RefDes;
    ASSERT_NE(GeometryOf(R.Geometry), nullptr);
    EXPECT_EQ(GeometryOf(R.Geometry)->Height, R.Height) << R.Geometry;
  }
  // Body 101 spans x 90..100, y -10..0, that is x -10..0, y -10..0 about the component at (100,0).
  EXPECT_EQ(PointsOf(GeometryOf("QFP_101")->Points), Rect(-10, -10, 0, 0));
  // The projection on the bottom is mirrored.
  EXPECT_EQ(PointsOf(GeometryOf("QFP_103")->Points),
            (std::vector<P3>{{0, 0, 0}, {10, 0, 0}, {10, -10, 0}, {0, -10, 0}, {0, 0, 0}}));

  // A fresh board and bodies for the union run; Run replaces File.
  Board = TTestProvider::Create();
  Bodies.clear();
  AddBoard();
  Params().MultiBodyMode = 0;
  Run();
  ASSERT_EQ(File->BoardFile.Placement.Count(), 1);
  ASSERT_EQ(File->LibraryFile.ElectrComps.Count(), 1);
  // The union takes the lowest standoff, -3, and the tallest body height, 10.
  EXPECT_EQ(PlacementOf("U7")->MountOffset, -3);
  EXPECT_EQ(GeometryOf("QFP")->Height, 10);
  // The L-shaped union of the three squares.
  const std::unique_ptr<TQBTPolygon> Union = PolygonFromPointsList(GeometryOf("QFP")->Points);
  bool Clockwise = false;
  EXPECT_TRUE(Union->IsClosed());
  // The three 10 by 10 squares only share edges, so the L-shaped union has area 3 * 100 = 300.
  EXPECT_NEAR(static_cast<double>(Union->Area(Clockwise)), 300, 1e-6);
}

// A board with something in every section, written in each version and read back.
TEST_F(ExportTest, WrittenFilesReadBackIntoTheSameModel) {
  // Thousandths with version 3.0, then millimetres with version 2.0; each pass builds the board
  // anew.
  for (const auto& [Units, Version] : {std::pair{udTHOU, vn30}, std::pair{udMM, vn20}}) {
    SCOPED_TRACE(IDFUnitsKeywords[Units]);
    Board = TTestProvider::Create();
    Bodies.clear();
    Board->Outline = {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {0, 500, 90}, {0, 0, 0}};
    Board->AddRoom("Group", {{0, 0}, {50, 0}, {50, 40}}, 1);
    Board->AddRoom("Keep", {{100, 0}, {150, 0}, {150, 40}}, 32, true);
    Board->AddArc(Pt(100, 0), Pt(0, 100), 90, 1, 0, true, 5);
    Board->AddFill(Pt(10, 20), Pt(30, 50), 56, true);
    const uint32_t U1 = Board->AddComponent("U1", "SO8", Pt(200, 200), 30, 32);
    Board->Object(U1).Rec.Comment = "LM358";
    Bodies[U1] = {Body(1, Square(190, 190, 20), 2, 30)};
    Board->AddPad(U1, "1", Pt(195, 195), 20);
    Board->AddPad(0, "MTG", Pt(900, 400), 125);
    Board->AddVia(Pt(500, 250), 12);
    Run();
    // Three holes: U1's pad, the free MTG pad and the via; the keep-outs are the quarter arc and
    // the fill.
    ASSERT_EQ(File->BoardFile.DrilledHoles.Count(), 3);
    ASSERT_EQ(File->BoardFile.Placement.Count(), 1);
    ASSERT_EQ(File->BoardFile.RouteKeepOuts.Count(), 2);
    // The conversion always runs in thousandths; version and units are set on the finished model
    // just before writing.
    File->SetVersion(Version);
    File->BoardFile.Header.Units = Units;
    test::ExpectWrittenFilesReadBack(*File, Units, Version);
  }
}

TEST_F(ExportTest, AnErrorReadingBodiesStopsTheComponentExport) {
  Board->AddComponent("U1", "SO8", Pt(0, 0));
  // No Run here, so only the placement step runs, and the exception from the body reader reaches
  // the caller rather than being logged.
  File = std::make_unique<TQBTIDFFilePCB>("", Board);
  File->BodyReader = [](uint32_t, std::vector<TQBTComponentBody>&) {
    throw Exception("Host: component bodies cannot be read");
  };
  EXPECT_THROW(File->ExportComponentPlacements(), Exception);
}

} // namespace
} // namespace qbt
