// The export converters over the host provider and the host module, on boards written as host
// documents: the model section by section, and the files written from it read back.
#include "BravikHost.h"
#include "host/qbtIDFPCBVendra.h"
#include "idf/qbtIDFLog.h"
#include "plugin/qbtIDFImpExp.h"
#include "support/ConverterRuns.h"
#include "support/ExportChecks.h"
#include "support/TempDir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace qbt {
namespace {

// Lengths in thousandths of an inch. U1 and U2 share a footprint and comment, U2 on the bottom
// turned by 30 degrees; U3 has three bodies; U4 only a silkscreen outline; U5 only an SMD pad
// (its bounding rectangle); U6.A is dotted; M1 has nothing to draw with.
const char* const ExampleBoard = R"({
  "format": "vpcb", "version": 1, "units": "mil", "unplacedComponents": false,
  "layerStack": [{"layer": 1, "copper": 1.4, "dielectric": 59.2}, {"layer": 32, "copper": 1.4, "dielectric": 0}],
  "outline": [{"x": 0, "y": 0}, {"x": 3000, "y": 0},
              {"x": 3000, "y": 2000, "cx": 2500, "cy": 2000, "r": 500, "a1": 0, "a2": 180},
              {"x": 2000, "y": 2000}, {"x": 0, "y": 2000}],
  "cutouts": [[{"cx": 1000, "cy": 300, "r": 100}],
              [{"x": 1500, "y": 200}, {"x": 1700, "y": 200}, {"x": 1700, "y": 400}, {"x": 1500, "y": 400}]],
  "components": [
    {"designator": "U1", "comment": "LM358", "footprint": "SO8", "x": 500, "y": 1500, "rotation": 0,
     "layer": 1, "height": 0,
     "bodies": [{"standoff": 2, "height": 62, "side": "top", "layer": 57,
                 "contour": [[400, 1450], [600, 1450], [600, 1550], [400, 1550]]}],
     "pads": [{"name": "1", "x": 450, "y": 1500, "hole": 30, "size": [60, 60], "layer": 74},
              {"name": "2", "x": 550, "y": 1500, "hole": 30, "plated": false, "size": [60, 60], "layer": 74}]},
    {"designator": "U2", "comment": "LM358", "footprint": "SO8", "x": 1500, "y": 1500, "rotation": 30,
     "layer": 32, "height": 0,
     "bodies": [{"standoff": 3, "height": 63, "side": "bottom", "layer": 58,
                 "contour": [[1400, 1450], [1600, 1450], [1600, 1550], [1400, 1550]]}]},
    {"designator": "U3", "comment": "", "footprint": "QFP", "x": 2500, "y": 500, "rotation": 0,
     "layer": 1, "height": 0,
     "bodies": [{"standoff": 0, "height": 40, "side": "top", "layer": 57,
                 "contour": [[2400, 400], [2500, 400], [2500, 500], [2400, 500]]},
                {"standoff": 5, "height": 80, "side": "top", "layer": 57,
                 "contour": [[2500, 400], [2600, 400], [2600, 500], [2500, 500]]},
                {"standoff": 10, "height": 30, "side": "top", "layer": 57,
                 "contour": [[2500, 500], [2600, 500], [2600, 600], [2500, 600]]}]},
    {"designator": "U4", "comment": "10k", "footprint": "R0603", "x": 2000, "y": 1000, "rotation": 90,
     "layer": 1, "height": 25,
     "tracks": [{"x1": 1960, "y1": 980, "x2": 2040, "y2": 980, "width": 5, "layer": 33},
                {"x1": 2040, "y1": 980, "x2": 2040, "y2": 1020, "width": 5, "layer": 33},
                {"x1": 2040, "y1": 1020, "x2": 1960, "y2": 1020, "width": 5, "layer": 33},
                {"x1": 1960, "y1": 1020, "x2": 1960, "y2": 980, "width": 5, "layer": 33}]},
    {"designator": "U5", "comment": "", "footprint": "CHIP", "x": 800, "y": 800, "rotation": 0,
     "layer": 1, "height": 10,
     "pads": [{"name": "1", "x": 800, "y": 800, "hole": 0, "size": [40, 40], "layer": 1}]},
    {"designator": "U6.A", "comment": "X.1", "footprint": "SO.8", "x": 300, "y": 300, "rotation": 0,
     "layer": 1, "height": 0,
     "bodies": [{"standoff": 0, "height": 50, "side": "top", "layer": 57,
                 "contour": [[250, 250], [350, 250], [350, 350], [250, 350]]}],
     "pads": [{"name": "1", "x": 300, "y": 300, "hole": 20, "size": [40, 40], "layer": 74}]},
    {"designator": "M1", "comment": "", "footprint": "NOTHING", "x": 100, "y": 100, "rotation": 0,
     "layer": 1, "height": 0}
  ],
  "pads": [{"name": "MTG1", "x": 2900, "y": 100, "hole": 125, "plated": false, "size": [200, 200], "layer": 74},
           {"name": "TP1", "x": 2800, "y": 100, "hole": 40, "size": [60, 60], "layer": 74}],
  "vias": [{"x": 1000, "y": 1000, "hole": 12, "size": 24, "layer": 74}],
  "tracks": [{"x1": 100, "y1": 1800, "x2": 900, "y2": 1800, "width": 10, "layer": 1, "keepOut": true},
             {"x1": 100, "y1": 1700, "x2": 900, "y2": 1700, "width": 10, "layer": 1}],
  "arcs": [{"cx": 1200, "cy": 1200, "r": 50, "a1": 0, "a2": 90, "width": 8, "layer": 56, "keepOut": true},
           {"cx": 1300, "cy": 1300, "r": 50, "a1": 0, "a2": 0, "width": 8, "layer": 56, "keepOut": true}],
  "fills": [{"x1": 2200, "y1": 1200, "x2": 2400, "y2": 1400, "layer": 32, "keepOut": true}],
  "rooms": [{"name": "PWR", "layer": 1, "shape": [[100, 100], [700, 100], [700, 700], [100, 700]]},
            {"name": "NOPLACE", "layer": 32, "keepOut": true, "shape": [[800, 100], [900, 100], [900, 200]]},
            {"name": "", "layer": 1, "shape": [[0, 0], [50, 0], [50, 50]]}]
})";

using P3 = test::TOutlinePoint<2>;

std::vector<P3> PointsOf(const TQBTIDFPointsList& List) {
  return test::PointsOf<P3>(List);
}

// The corners start at ±1e18 so the first point sets both; an empty list leaves First above
// Second.
TQBTRectRec Bounds(const TQBTIDFPointsList& List) {
  TQBTRectRec R{{1e18L, 1e18L}, {-1e18L, -1e18L}};
  for (int I = 0; I < List.Count(); ++I) {
    const TQBTIDFPointItem& P = *List.PointItems(I);
    R.First = {std::min(R.First.X, P.X), std::min(R.First.Y, P.Y)};
    R.Second = {std::max(R.Second.X, P.X), std::max(R.Second.Y, P.Y)};
  }
  return R;
}

// Arcs and rotations give non-integer values, hence a tolerance of 2e-3 on each side of the box.
void ExpectBounds(const TQBTIDFPointsList& List, long double X1, long double Y1, long double X2,
                  long double Y2) {
  const TQBTRectRec R = Bounds(List);
  EXPECT_NEAR(static_cast<double>(R.First.X), static_cast<double>(X1), 2e-3);
  EXPECT_NEAR(static_cast<double>(R.First.Y), static_cast<double>(Y1), 2e-3);
  EXPECT_NEAR(static_cast<double>(R.Second.X), static_cast<double>(X2), 2e-3);
  EXPECT_NEAR(static_cast<double>(R.Second.Y), static_cast<double>(Y2), 2e-3);
}

// A closed loop of arcs about (CX, CY) of radius R: its points lie on the circle, and its arcs
// turn one way through 360 degrees.
void ExpectRoundLoop(const TQBTIDFPointsList& Points, long double CX, long double CY,
                     long double R) {
  ASSERT_TRUE(test::IsClosedOutline(Points));
  // A two-point loop is taken as a circle and needs no radius or turn check.
  if (Points.Count() == 2) {
    return; // an IDF circle
  }
  long double Turn = 0;
  for (int I = 0; I < Points.Count(); ++I) {
    const TQBTIDFPointItem& P = *Points.PointItems(I);
    EXPECT_NEAR(static_cast<double>(std::hypot(P.X - CX, P.Y - CY)), static_cast<double>(R), 2e-3);
    // The first point only starts the loop; every later point must end an arc, never a straight
    // edge.
    if (I > 0) {
      EXPECT_NE(P.InclAngle, 0) << "straight edge in a round loop";
    }
    Turn += P.InclAngle;
  }
  // The arcs' angles add up to 360 in either direction, hence the absolute value.
  EXPECT_NEAR(std::fabs(static_cast<double>(Turn)), 360, 1e-6);
}

class HostExportTest : public ::testing::Test {
protected:
  // The host provider is set up once for the whole suite.
  static void SetUpTestSuite() { InitializeVendraProvider(); }

  // Dot replacement and the blank text NONE are on here, which the example board relies on for
  // U6.A and its empty comments.
  void SetUp() override {
    TQBTIDFExportParams& P = GetParams().ExportParams;
    P.ReplaceDots = true;
    P.BlankString = "NONE";
    P.MultiBodyMode = 0;
    P.DrilledHolesMode = 0;
    GetLog().Clear();
  }
  void TearDown() override {
    // The board is closed after each test, and the changed parameters go back to their defaults.
    bravik::CloseBoard();
    GetParams().ExportParams.ReplaceDots = false;
    GetParams().ExportParams.BlankString.clear();
    GetParams().ExportParams.MultiBodyMode = 0;
    GetLog().Clear();
  }

  // The text is saved as board.vpcb in the temporary folder and opened as the host's current
  // board.
  void Open(const std::string& Text) {
    bravik::DocumentError Error;
    ASSERT_TRUE(bravik::OpenBoardText(Text, Dir.File("board.vpcb"), &Error)) << Error.Text();
  }

  // The driver's steps of an export, up to the conversion of units.
  TQBTIDFFilePCB& Export() {
    // The provider of the board Open made current; EXPECT rather than ASSERT, so the export still
    // runs after a failure.
    TQBTRef<IQBTPCBObjectProvider> Provider = GetCurrentProvider();
    EXPECT_TRUE(Provider);
    File = std::make_unique<TQBTIDFFilePCB>(Dir.File("board.emn"), Provider);
    File->BoardFile.Header.Units = udTHOU;
    test::RunExportConverters(*File);
    return *File;
  }

  const TQBTIDFPlacementItem* PlacementOf(const std::string& RefDes) const {
    return test::PlacementOf(*File, RefDes);
  }
  const TQBTIDFElectrComp* GeometryOf(const std::string& Name) const {
    return test::GeometryOf(*File, Name);
  }

  test::TempDir Dir;
  std::unique_ptr<TQBTIDFFilePCB> File;
};

TEST_F(HostExportTest, BoardOutlineWithArcsCutOutsAndThickness) {
  Open(ExampleBoard);
  const TQBTIDFBoardOutline& Outline = Export().BoardFile.Outline;
  // Matches the sum of the stack's dielectric values, 59.2 + 0, with no copper thickness added.
  EXPECT_NEAR(static_cast<double>(Outline.Thickness), 59.2, 1e-9);
  // The arc stored at (3000,2000) about (2500,2000) becomes the point (2000,2000) with 180
  // degrees, and the closing point (0,0) is added.
  EXPECT_EQ(
      PointsOf(Outline),
      (std::vector<P3>{
          {0, 0, 0}, {3000, 0, 0}, {3000, 2000, 0}, {2000, 2000, 180}, {0, 2000, 0}, {0, 0, 0}}));
  ASSERT_EQ(Outline.Cutouts.size(), 2u);
  // The circular cut-out comes back as a round loop; the square one as a closed outline with its
  // corners.
  ExpectRoundLoop(*Outline.Cutouts[0], 1000, 300, 100);
  ASSERT_TRUE(test::IsClosedOutline(*Outline.Cutouts[1]));
  ExpectBounds(*Outline.Cutouts[1], 1500, 200, 1700, 400);
}

TEST_F(HostExportTest, RoundBoardIsARoundLoop) {
  Open(R"({"format": "vpcb", "version": 1, "units": "mil",
           "layerStack": [{"layer": 1, "copper": 1.4, "dielectric": 31}, {"layer": 32, "copper": 1.4, "dielectric": 0}],
           "outline": [{"cx": 500, "cy": 500, "r": 400}]})");
  const TQBTIDFBoardOutline& Outline = Export().BoardFile.Outline;
  ExpectRoundLoop(Outline, 500, 500, 400);
  // Here the thickness is the single dielectric of 31.
  EXPECT_EQ(Outline.Thickness, 31);
}

TEST_F(HostExportTest, HolesWithTypePlatingOwnerAndDesignator) {
  Open(ExampleBoard);
  const TQBTIDFDrilledHoles& Holes = Export().BoardFile.DrilledHoles;
  // Pads first, in board order, then vias; U5's SMD pad has no hole.
  ASSERT_EQ(Holes.Count(), 6);
  // Component pads come first, in board order, then the free pads, then the via. U1's pad 2 is
  // unplated, and TP1, not being MTG, is a plated hole of type other.
  test::ExpectHoles(Holes, {{30, 450, 1500, ptPTH, apRefDes, "U1", htPin, "", owECAD},
                            {30, 550, 1500, ptNPTH, apRefDes, "U1", htPin, "", owECAD},
                            {20, 300, 300, ptPTH, apRefDes, "U6_A", htPin, "", owECAD},
                            {125, 2900, 100, ptNPTH, apBoard, "", htMTG, "", owUnowned},
                            {40, 2800, 100, ptPTH, apBoard, "", htOther, "OTHER", owUnowned},
                            {12, 1000, 1000, ptPTH, apBoard, "", htVia, "", owECAD}});
}

TEST_F(HostExportTest, RoomsAndKeepOutsWithTheirLayers) {
  Open(ExampleBoard);
  const TQBTIDFBoardFile& B = Export().BoardFile;

  // NOPLACE on layer 32 becomes the only placement keep-out, on the bottom; the unnamed room is
  // dropped with a warning.
  ASSERT_EQ(B.PlaceKeepOuts.Count(), 1);
  EXPECT_EQ(B.PlaceKeepOuts.Items(0)->Side, bsBottom);
  ExpectBounds(B.PlaceKeepOuts.Items(0)->Points, 800, 100, 900, 200);
  EXPECT_TRUE(test::IsClosedOutline(B.PlaceKeepOuts.Items(0)->Points));

  ASSERT_EQ(B.PlaceRegions.Count(), 1);
  EXPECT_EQ(B.PlaceRegions.Items(0)->GroupName, "PWR");
  EXPECT_EQ(B.PlaceRegions.Items(0)->Side, bsTop);
  EXPECT_EQ(
      PointsOf(B.PlaceRegions.Items(0)->Points),
      (std::vector<P3>{{100, 100, 0}, {700, 100, 0}, {700, 700, 0}, {100, 700, 0}, {100, 100, 0}}));
  EXPECT_EQ(B.PlaceOutlines.Count(), 2);

  // The keep-out track on the top layer, the quarter arc on the keep-out layer (all layers) and
  // the fill on the bottom; the full-circle arc is refused.
  ASSERT_EQ(B.RouteKeepOuts.Count(), 3);
  // Order is arcs, tracks, fills: the quarter arc on layer 56, the keep-out track on layer 1, the
  // fill on layer 32. The track at y 1700 is not a keep-out and is left out.
  EXPECT_EQ(B.RouteKeepOuts.Items(0)->Layers, rlAll);
  EXPECT_EQ(B.RouteKeepOuts.Items(1)->Layers, rlTop);
  EXPECT_EQ(B.RouteKeepOuts.Items(2)->Layers, rlBottom);
  // The track widens by 10 on each side of y 1800 but is not lengthened beyond its ends at x 100
  // and 900.
  ExpectBounds(B.RouteKeepOuts.Items(1)->Points, 100, 1790, 900, 1810);
  EXPECT_EQ(
      PointsOf(B.RouteKeepOuts.Items(2)->Points),
      (std::vector<P3>{
          {2200, 1200, 0}, {2400, 1200, 0}, {2400, 1400, 0}, {2200, 1400, 0}, {2200, 1200, 0}}));
  for (int I = 0; I < 3; ++I) {
    EXPECT_TRUE(test::IsClosedOutline(B.RouteKeepOuts.Items(I)->Points)) << I;
  }

  std::vector<std::string> Warnings;
  for (int I = 0; I < GetLog().Count(); ++I) {
    Warnings.push_back(GetLog().Items(I)->Text);
  }
  EXPECT_EQ(Warnings,
            (std::vector<std::string>{"Rooms without names are not exported.",
                                      "Routing KeepOut with circle shape can not be exported."}));
}

TEST_F(HostExportTest, PlacementsAndGeometriesFromEachOutlineSource) {
  Open(ExampleBoard);
  Export();
  const TQBTIDFBoardFile& B = File->BoardFile;
  // Six placements from seven components.
  ASSERT_EQ(B.Placement.Count(), 6) << "M1 has no outline";
  EXPECT_EQ(PlacementOf("M1"), nullptr);

  const TQBTIDFPlacementItem* U1 = PlacementOf("U1");
  ASSERT_NE(U1, nullptr);
  EXPECT_EQ(U1->PackageName, "SO8");
  EXPECT_EQ(U1->PartNumber, "LM358");
  EXPECT_EQ(U1->X, 500);
  EXPECT_EQ(U1->Y, 1500);
  EXPECT_EQ(U1->Rotation, 0);
  EXPECT_EQ(U1->Side, bsTop);
  EXPECT_EQ(U1->MountOffset, 2);
  EXPECT_EQ(U1->Status, stPlaced);

  // The bottom-side component at 30 degrees: 180 - 30, and it shares U1's geometry.
  const TQBTIDFPlacementItem* U2 = PlacementOf("U2");
  ASSERT_NE(U2, nullptr);
  EXPECT_EQ(U2->Rotation, 150);
  EXPECT_EQ(U2->Side, bsBottom);
  EXPECT_EQ(U2->PackageName, "SO8");
  EXPECT_EQ(U2->MountOffset, 3);

  // Union of bodies: U1's body in its own frame, with its height.
  const TQBTIDFElectrComp* SO8 = GeometryOf("SO8");
  ASSERT_NE(SO8, nullptr);
  EXPECT_EQ(SO8->Height, 60);
  EXPECT_EQ(SO8->PartNumber, "LM358");
  // U1's body x 400..600, y 1450..1550 about (500,1500) gives -100..100 by -50..50, and its height
  // is 62 - 2 = 60.
  ExpectBounds(SO8->Points, -100, -50, 100, 50);

  // Three bodies in one placement: the L-shaped union, the tallest body, the lowest standoff;
  // the empty comment becomes the blank text.
  const TQBTIDFPlacementItem* U3 = PlacementOf("U3");
  ASSERT_NE(U3, nullptr);
  EXPECT_EQ(U3->MountOffset, 0);
  EXPECT_EQ(U3->PartNumber, "NONE");
  const TQBTIDFElectrComp* QFP = GeometryOf("QFP");
  ASSERT_NE(QFP, nullptr);
  // The tallest body height is 80 - 5 = 75, and the three 100 by 100 squares span 2400..2600 by
  // 400..600 about (2500,500).
  EXPECT_EQ(QFP->Height, 75);
  ExpectBounds(QFP->Points, -100, -100, 100, 100);

  // Silkscreen tracks, turned back by the component's 90 degrees.
  const TQBTIDFElectrComp* R0603 = GeometryOf("R0603");
  ASSERT_NE(R0603, nullptr);
  // The loop spans x 1960..2040, y 980..1020 about (2000,1000); turned back by 90 degrees it spans
  // 20 across and 40 up, and the height of 25 is the component's own.
  ExpectBounds(R0603->Points, -20, -40, 20, 40);
  EXPECT_EQ(R0603->Height, 25);
  EXPECT_EQ(PlacementOf("U4")->Rotation, 90);

  // The bounding rectangle of U5's pad.
  const TQBTIDFElectrComp* Chip = GeometryOf("CHIP");
  ASSERT_NE(Chip, nullptr);
  // The 40 by 40 pad at the component's origin.
  ExpectBounds(Chip->Points, -20, -20, 20, 20);

  // Dots replaced in the designator, the footprint and the comment.
  const TQBTIDFPlacementItem* U6 = PlacementOf("U6_A");
  ASSERT_NE(U6, nullptr);
  EXPECT_EQ(U6->PackageName, "SO_8");
  EXPECT_EQ(U6->PartNumber, "X_1");
  ASSERT_NE(GeometryOf("SO_8"), nullptr);

  // SO8/LM358, QFP/NONE, R0603/10k, CHIP/NONE and SO_8/X_1; U1 and U2 share one.
  EXPECT_EQ(File->LibraryFile.ElectrComps.Count(), 5);
  test::ExpectClosedOutlines(*File);
}

TEST_F(HostExportTest, ThreeBodiesAsSubComponents) {
  // Mode 1 is set before export, so U3's three bodies become sub-placements U3_ followed by a
  // number.
  GetParams().ExportParams.MultiBodyMode = 1;
  Open(ExampleBoard);
  Export();
  std::vector<const TQBTIDFPlacementItem*> Subs;
  for (int I = 0; I < File->BoardFile.Placement.Count(); ++I) {
    const TQBTIDFPlacementItem* P = File->BoardFile.Placement.Items(I);
    if (P->RefDes.rfind("U3_", 0) == 0) {
      Subs.push_back(P);
    }
  }
  ASSERT_EQ(Subs.size(), 3u);
  // In body order: heights 40 - 0, 80 - 5 and 30 - 10, with the standoffs as mount offsets.
  const long double Heights[] = {40, 75, 20};
  const long double Offsets[] = {0, 5, 10};
  for (size_t I = 0; I < 3; ++I) {
    // Drops "U3_", leaving the suffix that the geometry name QFP_ also carries.
    const std::string Number = Subs[I]->RefDes.substr(3);
    EXPECT_EQ(Subs[I]->PackageName, "QFP_" + Number);
    EXPECT_EQ(Subs[I]->MountOffset, Offsets[I]);
    EXPECT_EQ(Subs[I]->Rotation, 360);
    const TQBTIDFElectrComp* G = GeometryOf("QFP_" + Number);
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->Height, Heights[I]);
    EXPECT_TRUE(test::IsClosedOutline(G->Points));
  }
  EXPECT_NE(Subs[0]->RefDes, Subs[1]->RefDes);
  // The first body spans 2400..2500 by 400..500, that is -100..0 by -100..0 about (2500,500).
  ExpectBounds(GeometryOf(Subs[0]->PackageName)->Points, -100, -100, 0, 0);
  // Components with one body still export as one placement.
  EXPECT_NE(PlacementOf("U1"), nullptr);
}

// The example board of the host, as a user would export it.
TEST_F(HostExportTest, ExampleBoardSectionBySection) {
  bravik::DocumentError Error;
  ASSERT_TRUE(
      bravik::OpenBoard(std::string(QBT_TESTS_DIR) + "/../examples/board/board.vpcb", &Error))
      << Error.Text();
  // Dot replacement is off for the example board.
  GetParams().ExportParams.ReplaceDots = false;
  const TQBTIDFBoardFile& B = Export().BoardFile;

  // Outline: a rounded corner of 90 degrees and a notch of a half circle; two cut-outs, one round.
  EXPECT_NEAR(static_cast<double>(B.Outline.Thickness), 61.8, 1e-9);
  ASSERT_TRUE(test::IsClosedOutline(B.Outline));
  const std::vector<P3> Outline = PointsOf(B.Outline);
  ASSERT_EQ(Outline.size(), 8u);
  // The fourth point ends the rounded corner with 90 degrees; the seventh ends the half-circle
  // notch, in whichever direction.
  EXPECT_EQ(Outline[3], (P3{2800, 2000, 90}));
  EXPECT_EQ(std::fabs(static_cast<double>(Outline[6].Angle)), 180);
  ASSERT_EQ(B.Outline.Cutouts.size(), 2u);
  ExpectRoundLoop(*B.Outline.Cutouts[0], 1000, 500, 100);
  ExpectBounds(*B.Outline.Cutouts[1], 2000, -500, 2300, -300);

  // Holes by type: pins of K1, J1 and Q1, three mounting holes, two others, three vias.
  std::map<TQBTIDFHoleType, int> Types;
  for (int I = 0; I < B.DrilledHoles.Count(); ++I) {
    const TQBTIDFDrilledHole& H = *B.DrilledHoles.Items(I);
    ++Types[H.HoleType];
    if (H.HoleType == htPin) {
      EXPECT_TRUE(H.AssocPartName == "K1" || H.AssocPartName == "J1" || H.AssocPartName == "Q1");
    }
    if (H.HoleType == htMTG) {
      // Of the three mounting holes, only the one at (-850,1850) is unplated.
      EXPECT_EQ(H.Plating, H.X == -850 && H.Y == 1850 ? ptNPTH : ptPTH);
    }
  }
  EXPECT_EQ(Types,
            (std::map<TQBTIDFHoleType, int>{{htPin, 11}, {htVia, 3}, {htMTG, 3}, {htOther, 2}}));

  // Rooms and keep-outs.
  ASSERT_EQ(B.PlaceRegions.Count(), 1);
  EXPECT_EQ(B.PlaceRegions.Items(0)->GroupName, "Power");
  EXPECT_EQ(B.PlaceOutlines.Count(), 2);
  ASSERT_EQ(B.PlaceKeepOuts.Count(), 1);
  EXPECT_EQ(B.PlaceKeepOuts.Items(0)->Side, bsBottom);
  std::vector<TQBTIDFRouteLayers> Layers;
  for (int I = 0; I < B.RouteKeepOuts.Count(); ++I) {
    Layers.push_back(B.RouteKeepOuts.Items(I)->Layers);
  }
  EXPECT_EQ(Layers,
            (std::vector<TQBTIDFRouteLayers>{rlTop, rlBottom, rlTop, rlBottom, rlTop, rlBottom}));

  // Placements: sides, bottom rotations, mount offsets; one geometry per footprint and part
  // number.
  struct Row {
    const char* RefDes;
    const char* Package;
    long double Rotation;
    TQBTIDFBoardSide Side;
    long double MountOffset;
  };
  const Row Rows[] = {{"U1", "SOIC8", 0, bsTop, 4},     {"U2", "SOIC8", 30, bsTop, 4},
                      {"K1", "RELAY3", 90, bsTop, 0},   {"C1", "C0603", 180, bsBottom, 0},
                      {"C2", "C0603", 90, bsBottom, 0}, {"J1", "CONN4", 0, bsTop, 0},
                      {"Q1", "TO220", 180, bsTop, 100}};
  ASSERT_EQ(B.Placement.Count(), 7);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.RefDes);
    const TQBTIDFPlacementItem* P = PlacementOf(R.RefDes);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->PackageName, R.Package);
    EXPECT_EQ(P->Rotation, R.Rotation);
    EXPECT_EQ(P->Side, R.Side);
    EXPECT_EQ(P->MountOffset, R.MountOffset);
  }
  // One geometry per pair of footprint and part number, in the order first placed; SOIC8 appears
  // twice because U1 and U2 carry different part numbers.
  const TQBTIDFElectrCompList& Comps = File->LibraryFile.ElectrComps;
  std::vector<std::pair<std::string, std::string>> Geometries;
  for (int I = 0; I < Comps.Count(); ++I) {
    Geometries.emplace_back(Comps.Items(I)->GeometryName, Comps.Items(I)->PartNumber);
    EXPECT_TRUE(test::IsClosedOutline(Comps.Items(I)->Points)) << Comps.Items(I)->GeometryName;
  }
  EXPECT_EQ(Geometries, (std::vector<std::pair<std::string, std::string>>{{"SOIC8", "LM358"},
                                                                          {"SOIC8", "TL072"},
                                                                          {"RELAY3", "G5V-1"},
                                                                          {"C0603", "100n"},
                                                                          {"C0603", "10u"},
                                                                          {"CONN4", "HDR1X4"},
                                                                          {"TO220", "IRF540"}}));
  // The relay's three bodies make one block, turned back by its 90 degrees.
  ExpectBounds(Comps.Items(2)->Points, -400, -200, 400, 200);
  EXPECT_EQ(Comps.Items(2)->Height, 400);
  // The connector's silkscreen is a rounded rectangle: four corner arcs.
  int Arcs = 0;
  // Points with a non-zero angle end an arc; the connector's four rounded corners give four.
  for (const P3& P : PointsOf(Comps.Items(5)->Points)) {
    Arcs += P.Angle != 0;
  }
  EXPECT_EQ(Arcs, 4);
  EXPECT_EQ(Comps.Items(5)->Height, 250);

  // This board is written in millimetres with version 3.0 and read back.
  test::ExpectWrittenFilesReadBack(*File, udMM, vn30);
}

TEST_F(HostExportTest, WrittenFilesReadBackIntoTheSameModel) {
  // Each pass opens and exports the board anew, then writes it with its units and version and
  // reads it back.
  for (const auto& [Units, Version] :
       {std::pair{udTHOU, vn30}, std::pair{udMM, vn30}, std::pair{udTHOU, vn20}}) {
    SCOPED_TRACE(IDFUnitsKeywords[Units]);
    SCOPED_TRACE(IDFVersionKeywords[Version]);
    Open(ExampleBoard);
    Export();
    File->SetVersion(Version);
    File->BoardFile.Header.Units = Units;
    test::ExpectWrittenFilesReadBack(*File, Units, Version);
  }
}

} // namespace
} // namespace qbt
