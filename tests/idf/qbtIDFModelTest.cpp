/*
 * Exercises the IDF data model: the builders that turn rectangles and tracks into closed point
 * loops and the shape readers that recognise them again, the import checks on outlines, the run's
 * reports, the companion file names, the version and unit adjustments, and the copying of records.
 * Import checks and reports go through GetLog(), one log shared by every test, so the tests that
 * use it clear it before and after. The comparison and rounding hooks are global too; HostRules
 * swaps them for one scope and puts them back. The staged conversion is watched through its
 * callback, which runs before each stage and can stop the run by throwing.
 */
#include "idf/qbtIDFModel.h"

#include "idf/qbtIDFLog.h"
#include "platform/DateUtils.h"
#include "report/RT_Report.h"

#include <cmath>
#include <gtest/gtest.h>

namespace qbt {
namespace {

// One point of a loop as label, X, Y and included angle; the defaulted equality compares the long
// doubles exactly.
struct P {
  int32_t Label;
  long double X, Y, Angle;
  bool operator==(const P&) const = default;
};

// Copies the loop's points in list order, so loops can be compared as whole vectors.
std::vector<P> PointsOf(const TQBTIDFPointsList& List) {
  std::vector<P> Result;
  for (int I = 0; I < List.Count(); ++I) {
    const TQBTIDFPointItem* Pt = List.PointItems(I);
    Result.push_back({Pt->LoopLabel, Pt->X, Pt->Y, Pt->InclAngle});
  }
  return Result;
}

// Lets gtest print a P in failure messages; the long doubles are cast to double for the stream.
void PrintTo(const P& Pt, std::ostream* Os) {
  *Os << "(" << Pt.Label << " " << static_cast<double>(Pt.X) << " " << static_cast<double>(Pt.Y)
      << " " << static_cast<double>(Pt.Angle) << ")";
}

// Both calls give the upper-right corner first, yet each loop starts and ends at the lower-left
// corner (0, 0), with five points closing the rectangle. false goes counter-clockwise via (10, 0),
// true goes clockwise via (0, 20), and the label is copied to every point.
TEST(Outline, AddRectangleStartsLowerLeftInEitherDirection) {
  TQBTIDFPointsList Ccw;
  AddRectangle(Ccw, false, 0, 10, 20, 0, 0);
  EXPECT_EQ(
      PointsOf(Ccw),
      (std::vector<P>{{0, 0, 0, 0}, {0, 10, 0, 0}, {0, 10, 20, 0}, {0, 0, 20, 0}, {0, 0, 0, 0}}));
  TQBTIDFPointsList Cw;
  AddRect(Cw, {{10, 20}, {0, 0}}, true, 3);
  EXPECT_EQ(
      PointsOf(Cw),
      (std::vector<P>{{3, 0, 0, 0}, {3, 0, 20, 0}, {3, 10, 20, 0}, {3, 10, 0, 0}, {3, 0, 0, 0}}));
}

// Distance from a loop point to a plain point, for the radius checks below.
long double DistanceTo(const TQBTIDFPointItem* P, const TQBTPointRec& Q) {
  return Distance({P->X, P->Y}, Q);
}

// Every corner lies at the side distance from the centre line, and every side arc is concentric
// with it: built on the mirror image of the arc, the sides would turn about another centre.
TEST(Outline, TrackOutlineFollowsItsCentreLineAtTheSideDistance) {
  const TQBTPointRec S{0, 0};
  const TQBTPointRec E{100, 0};
  const long double D = 10;
  // Each orientation with a straight centre line, a quarter arc, a negative arc, a half turn and a
  // three-quarter turn.
  const std::pair<int32_t, long double> Cases[] = {{0, 0},   {1, 0},   {0, 90},  {1, 90},
                                                   {0, -60}, {1, -60}, {0, 180}, {1, 270}};
  for (const auto& [Orientation, Arc] : Cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << Orientation << " arc " << double(Arc));
    TQBTIDFPointsList L;
    // Arguments: orientation, loop label 4, start, end, side distance and sweep of the centre
    // line.
    ASSERT_TRUE(AddTrackOutline(L, Orientation, 4, S.X, S.Y, E.X, E.Y, D, Arc));
    // Four segments, two sides and two round ends, closed by repeating the first point.
    ASSERT_EQ(L.Count(), 5);
    EXPECT_EQ(L.PointItems(0)->X, L.PointItems(4)->X);
    EXPECT_EQ(L.PointItems(0)->Y, L.PointItems(4)->Y);
    // Centre and radius of the centre-line arc from S to E sweeping Arc, for the side checks.
    const TQBTArcCentreRec Centre = ArcCentre({S, E, Arc});
    for (int I = 0; I < 5; ++I) {
      const TQBTIDFPointItem* Pt = L.PointItems(I);
      EXPECT_EQ(Pt->LoopLabel, 4);
      // With a straight centre line along the X axis every corner lies at |Y| = 10; with an arc it
      // lies 10 inside or outside the centre-line radius.
      if (Arc == 0) {
        EXPECT_NEAR(double(std::fabs(Pt->Y)), double(D), 1e-3) << I;
      } else {
        EXPECT_NEAR(double(std::fabs(DistanceTo(Pt, Centre.Centre) - Centre.Radius)), double(D),
                    1e-3)
            << I;
      }
      if (I == 0) {
        continue;
      }
      const TQBTIDFPointItem* Prev = L.PointItems(I - 1);
      const long double Angle = Pt->InclAngle;
      // The centre about which the segment from the previous point turns, found from its two ends
      // and its included angle.
      const TQBTPointRec Turn = ArcCentre({{Prev->X, Prev->Y}, {Pt->X, Pt->Y}, Angle}).Centre;
      // Which segments are round ends depends on the orientation: those ending at points 1 and 3
      // for orientation 1, and at points 2 and 4 for orientation 0.
      const bool RoundEnd = Orientation == 1 ? I % 2 == 1 : I % 2 == 0;
      if (RoundEnd) { // half a circle about S or E
        EXPECT_EQ(std::fabs(Angle), 180) << I;
        EXPECT_NEAR(double(std::min(Distance(Turn, S), Distance(Turn, E))), 0, 1e-3) << I;
      } else if (Arc != 0) {
        // A side repeats the sweep of the centre line, in either sign, about the same centre.
        ASSERT_EQ(std::fabs(Angle), std::fabs(Arc)) << I;
        EXPECT_NEAR(double(Distance(Turn, Centre.Centre)), 0, 1e-3) << I;
      } else {
        EXPECT_EQ(Angle, 0) << I;
      }
    }
    // Orientation 0 runs counter-clockwise, 1 clockwise (told by the corners while the arc
    // is flat enough).
    if (std::fabs(Arc) < 180) {
      bool Clockwise = false;
      // Area reports the winding through its out parameter.
      PolygonFromPointsList(L)->Area(Clockwise);
      EXPECT_EQ(Clockwise, Orientation == 1);
    }
  }
}

TEST(Outline, StraightTrackOutlineReadsBackAsATrack) {
  TQBTIDFPointsList L;
  // Orientation 0, label 0, from (0, 0) to (100, 0) with side distance 10 and no arc.
  ASSERT_TRUE(AddTrackOutline(L, 0, 0, 0, 0, 100, 0, 10, 0));
  // Starts at (0, -10) and runs along the lower side, then half-turns about (100, 0) to (100, 10).
  // It runs back along the upper side and half-turns about (0, 0) to the start.
  EXPECT_EQ(
      PointsOf(L),
      (std::vector<P>{
          {0, 0, -10, 0}, {0, 100, -10, 0}, {0, 100, 10, 180}, {0, 0, 10, 0}, {0, 0, -10, 180}}));
  EXPECT_EQ(ShapeKind(L), psTrack);
  const TQBTTrackShapeRec Track = GetTrackShape(L);
  EXPECT_EQ(Track.HalfWidth, 10);
  // The ends come back swapped, with start (100, 0) and end (0, 0); the sum of both distances is
  // zero only if both match.
  EXPECT_NEAR(double(Distance(Track.StartPoint, {100, 0}) + Distance(Track.EndPoint, {0, 0})), 0,
              1e-9);

  TQBTIDFPointsList Rect;
  // Corners (0, 0) and (10, 5) are recognised as a rectangle whose EndPoint is the upper-right
  // corner.
  AddRectangle(Rect, false, 0, 0, 0, 10, 5);
  EXPECT_EQ(ShapeKind(Rect), psRectangle);
  EXPECT_EQ(GetRectangle(Rect).EndPoint.X, 10);
  EXPECT_EQ(GetRectangle(Rect).EndPoint.Y, 5);
}

// The comparison and rounding the host provider installs: the same below half a unit, rounding
// to whole units.
class HostRules {
public:
  // Saves the hooks in force before installing the host ones; the destructor puts them back, so
  // the swap lasts exactly as long as the object.
  HostRules() : FSame(SameValueHook), FRound(RoundHook) {
    SameValueHook = [](long double A, long double B) { return std::fabs(A - B) < 0.5L; };
    // The first argument is ignored: every value rounds to the nearest whole unit.
    RoundHook = [](int, long double X) { return std::nearbyint(X); };
  }
  ~HostRules() {
    SameValueHook = FSame;
    RoundHook = FRound;
  }

private:
  TQBTSameValueHook FSame;
  TQBTRoundHook FRound;
};

// An outline made for a track or an arc with width reads back as that track or arc: its ends,
// its counter-clockwise sweep and its side distance, on and off the whole-unit grid.
TEST(Outline, TrackOutlinesReadBackAsTheirTracks) {
  // A horizontal track on whole units, one with fractional ends in both axes, and a vertical one
  // running downward from half-unit coordinates.
  const TQBTPointRec Ends[][2] = {{{0, 0}, {100, 0}},
                                  {{12.345L, -7.5L}, {250.25L, 80.125L}},
                                  {{1000.5L, 2000.5L}, {1000.5L, 1900.5L}}};
  // From straight through nearly flat, just under a half turn and exactly a half turn, to nearly a
  // full turn.
  const long double Arcs[] = {0, 0.5L, 30, 90, 135, 179.9L, 180, 200, 270, 359};
  for (bool Host : {false, true}) {
    // Host hooks are installed on the second pass only; the pointer destroys them at the end of
    // that pass, which restores the previous hooks.
    std::unique_ptr<HostRules> Rules(Host ? new HostRules() : nullptr);
    for (const auto& End : Ends) {
      for (long double Arc : Arcs) {
        for (int32_t Orientation : {0, 1}) {
          SCOPED_TRACE(testing::Message() << "host " << Host << " from (" << double(End[0].X) << ","
                                          << double(End[0].Y) << ") arc " << double(Arc)
                                          << " orientation " << Orientation);
          TQBTIDFPointsList L;
          ASSERT_TRUE(AddTrackOutline(L, Orientation, 0, End[0].X, End[0].Y, End[1].X, End[1].Y,
                                      7.5L, Arc));
          TQBTPointRec Start, Finish;
          long double HalfWidth = 0;
          if (Arc == 0) {
            ASSERT_EQ(ShapeKind(L), psTrack);
            const TQBTTrackShapeRec T = GetTrackShape(L);
            Start = T.StartPoint;
            Finish = T.EndPoint;
            HalfWidth = T.HalfWidth;
            if (Distance(Start, End[0]) > Distance(Finish, End[0])) {
              std::swap(Start, Finish); // a track's ends come in either order
            }
          } else {
            ASSERT_EQ(ShapeKind(L), psArcTrack);
            const TQBTArcTrackShapeRec A = GetArcTrackShape(L);
            Start = A.StartPoint;
            Finish = A.EndPoint;
            HalfWidth = A.HalfWidth;
            // The sweep comes back as given for either orientation.
            EXPECT_NEAR(double(A.Angle), double(Arc), 1e-9);
          }
          EXPECT_NEAR(double(Distance(Start, End[0])), 0, 1e-9);
          EXPECT_NEAR(double(Distance(Finish, End[1])), 0, 1e-9);
          EXPECT_NEAR(double(HalfWidth), 7.5, 1e-9);
        }
      }
    }
  }
}

TEST(Outline, TrackWithoutLengthAddsNothing) {
  TQBTIDFPointsList L;
  // Start equals end, so the call returns false and adds no point, even with an arc.
  EXPECT_FALSE(AddTrackOutline(L, 0, 0, 5, 5, 5, 5, 10, 90));
  EXPECT_EQ(L.Count(), 0);
  TQBTIDFRouteKeepOuts KeepOuts;
  KeepOuts.AddTrack(rlAll, owMCAD, 0, 0, 10, 0, 2, 0);
  // A zero-length keep-out track is dropped, so only the first one is listed, with its layers,
  // owner and five-point outline.
  KeepOuts.AddTrack(rlTop, owECAD, 5, 5, 5, 5, 2, 0);
  ASSERT_EQ(KeepOuts.Count(), 1);
  EXPECT_EQ(KeepOuts.Items(0)->Layers, rlAll);
  EXPECT_EQ(KeepOuts.Items(0)->Owner, owMCAD);
  EXPECT_EQ(KeepOuts.Items(0)->Points.Count(), 5);
}

std::vector<int32_t> LabelsOf(const TQBTIDFPointsList& L) {
  std::vector<int32_t> Labels;
  for (const P& Pt : PointsOf(L)) {
    Labels.push_back(Pt.Label);
  }
  return Labels;
}

// Labels 0, 0, 2, 2, 1 sit at X = 0, 0, 20, 20, 10. With true the call only reports: it returns
// true and leaves the loop untouched. Each reporting call logs one warning.
TEST(ImportChecks, RemoveExtraLoopsWarnsOnceWithTheOutlinesPlace) {
  GetLog().Clear();
  TQBTIDFFile File;
  File.FileName = "b.emn";
  TQBTIDFBoardOutline& Outline = File.BoardFile.Outline;
  for (int32_t Label : {0, 0, 2, 2, 1}) {
    Outline.AddPoint(Label, Label * 10, 0, 0);
  }
  EXPECT_TRUE(RemoveExtraLoops(Outline, true));
  EXPECT_EQ(LabelsOf(Outline), (std::vector<int32_t>{0, 0, 2, 2, 1}));

  Outline.SourceLine = 7;
  Outline.SourceChar = 3;
  // With false the points labelled 2 are removed and labels 0 and 1 are kept, so a second call
  // finds nothing and returns false without logging.
  EXPECT_TRUE(RemoveExtraLoops(Outline, false));
  EXPECT_EQ(PointsOf(Outline), (std::vector<P>{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}}));
  EXPECT_FALSE(RemoveExtraLoops(Outline, false));
  ASSERT_EQ(GetLog().Count(), 2);
  EXPECT_EQ(GetLog().Items(0)->Kind, lkImportWarnings);
  EXPECT_EQ(GetLog().Items(0)->Text, "Outline contains additional cutouts which were ignored.");
  // The second warning carries the place because SourceLine and SourceChar are now set; the file
  // name is the board name derived from b.emn.
  EXPECT_EQ(GetLog().Items(1)->Text, "File : b.emn\r\nLine : 7  Char : 3\r\n"
                                     "Outline contains additional cutouts which were ignored.");
  GetLog().Clear();
}

// A half turn is no circle, but -360 is, and with false nothing is logged. 359.99999 compares
// equal to a full turn, and with true the finding is logged once.
TEST(ImportChecks, HasCircleFindsAFullTurnEitherWay) {
  GetLog().Clear();
  TQBTIDFPointsList L;
  L.AddPoint(0, 0, 0, 0);
  L.AddPoint(0, 5, 0, 180);
  EXPECT_FALSE(HasCircle(L, true));
  L.PointItems(1)->InclAngle = -360;
  EXPECT_TRUE(HasCircle(L, false));
  EXPECT_EQ(GetLog().Count(), 0);
  L.PointItems(1)->InclAngle = 359.99999L; // the same value at the comparison's precision
  EXPECT_TRUE(HasCircle(L, true));
  ASSERT_EQ(GetLog().Count(), 1);
  EXPECT_EQ(GetLog().Items(0)->Kind, lkImportWarnings);
  EXPECT_EQ(GetLog().Items(0)->Text, "Outline contains circle(s) and is ignored.");
  GetLog().Clear();
}

// The driver supplies the report header and the board's name.
class DriverFile : public TQBTIDFFile {
public:
  // The report's source name and header come from these overrides.
  void GetSourceName(std::string& Name) const override { Name = "board.PcbDoc"; }
  void GetReportHeader(std::string& Text) const override { Text = "Exported by test"; }
};

TEST(Reports, TheLogOfTheRunUnderTheDriversHeader) {
  GetLog().Clear();
  GetLog().AddMessage(lkExportWarnings, "w1");
  GetLog().AddMessage(lkLoadErrors, "e1");
  DriverFile File;
  File.FileName = "out/x.emp";

  // The export text starts with the header, a blank line and Errors, its first category; it holds
  // the export warning and leaves out the load error. The import text starts with Load Errors and
  // leaves out the export warning.
  const std::string Export = File.GetReportText(false);
  EXPECT_EQ(Export.rfind("Exported by test\r\n\r\nErrors : 0\r\n", 0), 0u) << Export;
  EXPECT_NE(Export.find("Export Warnings : 1\r\n\r\nw1\r\n\r\n"), std::string::npos);
  EXPECT_EQ(Export.find("e1"), std::string::npos);
  const std::string Import = File.GetReportText(true);
  EXPECT_EQ(Import.rfind("Exported by test\r\n\r\nLoad Errors : 1\r\n\r\ne1", 0), 0u);
  EXPECT_EQ(Import.find("w1"), std::string::npos);

  // Both IDF names derive from the library name out/x.emp, and the empty Export Errors table is
  // still present.
  const std::string Xml = File.CreateReport(false)->GetXMLText();
  for (const char* Part :
       {"<title>IDF File Translation Report</title>",
        "<file filename=\"board.PcbDoc\">board.PcbDoc</file>", "<text>out/x.emn</text>",
        "<text>out/x.emp</text>", "<text>w1</text>", "<title>Export Errors</title>"}) {
    EXPECT_NE(Xml.find(Part), std::string::npos) << Part << "\n" << Xml;
  }
  // The entries go to the tables; the rest of the report holds folder names of the machine.
  const size_t Tables = Xml.find("<table");
  ASSERT_NE(Tables, std::string::npos) << Xml;
  // Searching from the first table on keeps a chance match in the head out of the check; e1 must
  // be in no table of the export report.
  EXPECT_EQ(Xml.find("e1", Tables), std::string::npos) << Xml;
  GetLog().Clear();
}

// The extension picks the pair, .brd with .pro or .emn with .emp, matched in any case but written
// in lower case, with the stem kept as is. An unknown or missing extension falls back to .brd and
// .pro, a dot in a folder name is no extension, and the panel name always ends in .pnl.
TEST(FileNames, CompanionsFollowTheExtensionTable) {
  const std::tuple<const char*, const char*, const char*, const char*> Cases[] = {
      // name, board, library, panel
      {"x.brd", "x.brd", "x.pro", "x.pnl"},
      {"x.pro", "x.brd", "x.pro", "x.pnl"},
      {"x.emn", "x.emn", "x.emp", "x.pnl"},
      {"x.emp", "x.emn", "x.emp", "x.pnl"},
      {"X.BRD", "X.brd", "X.pro", "X.pnl"},
      {"d/x.EmP", "d/x.emn", "d/x.emp", "d/x.pnl"},
      {"x.txt", "x.brd", "x.pro", "x.pnl"},
      {"x", "x.brd", "x.pro", "x.pnl"},
      {"dir.emn/x", "dir.emn/x.brd", "dir.emn/x.pro", "dir.emn/x.pnl"},
  };
  for (const auto& [Name, Board, Library, Panel] : Cases) {
    EXPECT_EQ(GetBoardFileName(Name), Board) << Name;
    EXPECT_EQ(GetLibraryFileName(Name), Library) << Name;
    EXPECT_EQ(GetPanelFileName(Name), Panel) << Name;
  }
  TQBTIDFFile File;
  File.FileName = "a.emp";
  EXPECT_EQ(File.GetFileName(fkBoard), "a.emn");
  EXPECT_EQ(File.GetFileName(fkPanel), "a.pnl");
  EXPECT_EQ(File.GetFileName(fkLibrary), "a.emp");
  // A kind outside the enumeration yields the library name.
  EXPECT_EQ(File.GetFileName(static_cast<TQBTIDFFileKind>(7)), "a.emp");
  std::string Name;
  // The board outline reports the board file name, derived from the file's name.
  File.BoardFile.Outline.GetFileName(Name);
  EXPECT_EQ(Name, "a.emn");
}

TEST(Library, IndexOfGeometryTrimsAndIgnoresCase) {
  TQBTIDFLibraryFile Library(nullptr);
  Library.ElectrComps.Add()->GeometryName = "abd";
  Library.ElectrComps.Add()->GeometryName = "\tABC ";
  Library.ElectrComps.Add()->GeometryName = "abc";
  // Entry 1 matches "  abc " because both sides are trimmed and compared ignoring case, and it
  // comes before entry 2. A prefix is no match, and the mechanical list is searched on its own.
  EXPECT_EQ(Library.ElectrComps.IndexOfGeometry("  abc "), 1);
  EXPECT_EQ(Library.ElectrComps.IndexOfGeometry("ab"), -1);
  EXPECT_EQ(Library.MechComps.IndexOfGeometry("abc"), -1);
}

TEST(Versions, AdjustmentsMakeValuesValidForTheVersion) {
  TQBTIDFBoardFile Board(nullptr, fkBoard);
  TQBTIDFPlacementItem* Part = Board.Placement.Add();
  Part->RefDesKind = rkBoard;
  TQBTIDFDrilledHole* Hole = Board.DrilledHoles.Add();
  Hole->AssocPart = apPanel;
  Board.RouteOutlines.Add()->Layers = rlInner;
  Board.RouteKeepOuts.Add()->Layers = rlInner;

  // Under 3.0 nothing is narrowed: the new part reads stECAD, and rkBoard, apPanel and rlInner all
  // stay.
  Board.AdjustToVersion(vn30);
  EXPECT_EQ(Part->Status, stECAD);
  EXPECT_EQ(Part->RefDesKind, rkBoard);
  EXPECT_EQ(Hole->AssocPart, apPanel);
  EXPECT_EQ(Board.RouteOutlines.Items(0)->Layers, rlInner);

  // Under 2.0 the status becomes stFixed, the reference kind rkNoRefDes, AssocPart apBoard, and
  // inner layers TOP, in both route outlines and keep-outs.
  Board.AdjustToVersion(vn20);
  EXPECT_EQ(Part->Status, stFixed);
  EXPECT_EQ(Part->RefDesKind, rkNoRefDes);
  EXPECT_EQ(Hole->AssocPart, apBoard);
  EXPECT_EQ(Board.RouteOutlines.Items(0)->Layers, rlTop);
  EXPECT_EQ(Board.RouteKeepOuts.Items(0)->Layers, rlTop);

  // 2.0 folds MCAD and ECAD into FIXED, 3.0 turns FIXED into ECAD, and the other statuses pass
  // unchanged.
  const std::tuple<TQBTIDFPlacementStatus, TQBTIDFVerNumber, TQBTIDFPlacementStatus> Cases[] = {
      {stMCAD, vn20, stFixed},        {stECAD, vn20, stFixed}, {stPlaced, vn20, stPlaced},
      {stUnplaced, vn30, stUnplaced}, {stMCAD, vn30, stMCAD},  {stFixed, vn30, stECAD}};
  for (const auto& [Before, Version, After] : Cases) {
    Part->Status = Before;
    Part->AdjustToVersion(Version);
    EXPECT_EQ(Part->Status, After) << int(Before) << " " << int(Version);
  }

  // Version 2.0 knows TOP, BOTTOM and BOTH only.
  const std::tuple<TQBTIDFRouteLayers, TQBTIDFVerNumber, TQBTIDFRouteLayers> Layers[] = {
      {rlAll, vn20, rlBoth},      {rlInner, vn20, rlTop}, {rlTop, vn20, rlTop},
      {rlBottom, vn20, rlBottom}, {rlBoth, vn20, rlBoth}, {rlAll, vn30, rlAll},
      {rlInner, vn30, rlInner}};
  for (const auto& [Before, Version, After] : Layers) {
    TQBTIDFRouteKeepOut* KeepOut = Board.RouteKeepOuts.Items(0);
    TQBTIDFRouteOutline* Route = Board.RouteOutlines.Items(0);
    KeepOut->Layers = Before;
    Route->Layers = Before;
    // Adjusting the whole board reaches both lists: ALL becomes BOTH under 2.0, and INNER becomes
    // TOP.
    Board.AdjustToVersion(Version);
    EXPECT_EQ(KeepOut->Layers, After) << int(Before) << " " << int(Version);
    EXPECT_EQ(Route->Layers, After) << int(Before) << " " << int(Version);
  }
}

// A board file with one record of each kind at (1, 2), heights and sizes 3.
void FillBoard(TQBTIDFBoardFile& Board) {
  Board.Outline.Thickness = 3;
  Board.Outline.AddPoint(0, 1, 2, 0);
  Board.Outline.AddCutout()->AddPoint(1, 1, 2, 0);
  TQBTIDFOtherOutline* Other = Board.OtherOutlines.Add();
  Other->Thickness = 3;
  Other->Points.AddPoint(0, 1, 2, 0);
  Board.RouteOutlines.Add()->Points.AddPoint(0, 1, 2, 0);
  TQBTIDFPlaceOutline* Place = Board.PlaceOutlines.Add();
  Place->Height = 3;
  Place->Points.AddPoint(0, 1, 2, 0);
  Board.RouteKeepOuts.Add()->Points.AddPoint(0, 1, 2, 0);
  Board.ViaKeepOuts.Add()->Points.AddPoint(0, 1, 2, 0);
  TQBTIDFPlaceKeepOut* KeepOut = Board.PlaceKeepOuts.Add();
  KeepOut->Height = 3;
  KeepOut->SecondHeight = 3;
  KeepOut->Points.AddPoint(0, 1, 2, 0);
  Board.PlaceRegions.Add()->Points.AddPoint(0, 1, 2, 0);
  TQBTIDFDrilledHole* Hole = Board.DrilledHoles.Add();
  Hole->Diameter = 3;
  Hole->X = 1;
  Hole->Y = 2;
  TQBTIDFPlacementItem* Part = Board.Placement.Add();
  Part->X = 1;
  Part->Y = 2;
  Part->MountOffset = 3;
  Part->Rotation = 3;
  TQBTIDFNoteItem* Note = Board.Notes.Add();
  Note->X = 1;
  Note->Y = 2;
  Note->TextHeight = 3;
  Note->TextLength = 3;
}

// Every position of the board file, and every size, as (what, value) pairs.
std::vector<std::pair<std::string, long double>> Positions(const TQBTIDFBoardFile& B) {
  std::vector<std::pair<std::string, long double>> R;
  auto Point = [&R](const std::string& Name, const TQBTIDFPointsList& L) {
    R.push_back({Name + ".X", L.PointItems(0)->X});
    R.push_back({Name + ".Y", L.PointItems(0)->Y});
  };
  Point("outline", B.Outline);
  Point("cutout", *B.Outline.Cutouts[0]);
  Point("other", B.OtherOutlines.Items(0)->Points);
  Point("route", B.RouteOutlines.Items(0)->Points);
  Point("place", B.PlaceOutlines.Items(0)->Points);
  Point("routekeepout", B.RouteKeepOuts.Items(0)->Points);
  Point("viakeepout", B.ViaKeepOuts.Items(0)->Points);
  Point("placekeepout", B.PlaceKeepOuts.Items(0)->Points);
  Point("region", B.PlaceRegions.Items(0)->Points);
  R.push_back({"hole.X", B.DrilledHoles.Items(0)->X});
  R.push_back({"hole.Y", B.DrilledHoles.Items(0)->Y});
  R.push_back({"part.X", B.Placement.Items(0)->X});
  R.push_back({"part.Y", B.Placement.Items(0)->Y});
  R.push_back({"note.X", B.Notes.Items(0)->X});
  R.push_back({"note.Y", B.Notes.Items(0)->Y});
  return R;
}

// Every length that a conversion scales but a move leaves alone.
std::vector<std::pair<std::string, long double>> Sizes(const TQBTIDFBoardFile& B) {
  return {{"outline.Thickness", B.Outline.Thickness},
          {"other.Thickness", B.OtherOutlines.Items(0)->Thickness},
          {"place.Height", B.PlaceOutlines.Items(0)->Height},
          {"placekeepout.Height", B.PlaceKeepOuts.Items(0)->Height},
          {"placekeepout.SecondHeight", B.PlaceKeepOuts.Items(0)->SecondHeight},
          {"hole.Diameter", B.DrilledHoles.Items(0)->Diameter},
          {"part.MountOffset", B.Placement.Items(0)->MountOffset},
          {"note.TextHeight", B.Notes.Items(0)->TextHeight},
          {"note.TextLength", B.Notes.Items(0)->TextLength}};
}

TEST(BoardFile, MoveByMovesEveryPositionAndNoSize) {
  TQBTIDFBoardFile Board(nullptr, fkBoard);
  FillBoard(Board);
  // Positions move by (10, -5): X goes from 1 to 11 and Y from 2 to -3, while sizes and rotation
  // stay 3.
  Board.MoveBy({10, -5});
  for (const auto& [What, Value] : Positions(Board)) {
    EXPECT_EQ(Value, What.back() == 'X' ? 11 : -3) << What;
  }
  for (const auto& [What, Value] : Sizes(Board)) {
    EXPECT_EQ(Value, 3) << What;
  }
  EXPECT_EQ(Board.Placement.Items(0)->Rotation, 3);
}

TEST(BoardFile, ConversionsReachEveryLengthButNoAngle) {
  TQBTIDFBoardFile Board(nullptr, fkBoard);
  FillBoard(Board);
  Board.OtherOutlines.Items(0)->Points.PointItems(0)->InclAngle = 90;
  // From thou at 2540 units per thou, 1 becomes 2540, 2 becomes 5080 and 3 becomes 7620. Rotation
  // and included angle are angles and stay as they are.
  Board.ConvertFromThou(udTNM);
  for (const auto& [What, Value] : Positions(Board)) {
    EXPECT_EQ(Value, What.back() == 'X' ? 2540 : 5080) << What;
  }
  for (const auto& [What, Value] : Sizes(Board)) {
    EXPECT_EQ(Value, 7620) << What;
  }
  EXPECT_EQ(Board.Placement.Items(0)->Rotation, 3);
  EXPECT_EQ(Board.OtherOutlines.Items(0)->Points.PointItems(0)->InclAngle, 90);
  // Back to thou, every size returns to 3 within rounding.
  Board.ConvertToThou(udTNM);
  for (const auto& [What, Value] : Sizes(Board)) {
    EXPECT_NEAR(static_cast<double>(Value), 3, 1e-12) << What;
  }
}

TEST(LibraryFile, NormalizeUnitsExpressesEveryGeometryInOneUnit) {
  TQBTIDFFile File;
  TQBTIDFElectrComp* InThou = File.LibraryFile.ElectrComps.Add();
  InThou->Units = udTHOU;
  InThou->Height = 100;
  InThou->Points.AddPoint(0, 1000, 0, 45);
  TQBTIDFMechComp* InMM = File.LibraryFile.MechComps.Add();
  InMM->Units = udMM;
  InMM->Height = 2;
  // The thou geometry turns into mm: height 100 becomes 2.54 and X 1000 becomes 25.4, with the
  // angle kept. The mm geometry stays as it was.
  File.LibraryFile.NormalizeUnits(udMM);
  EXPECT_EQ(InThou->Units, udMM);
  EXPECT_NEAR(static_cast<double>(InThou->Height), 2.54, 1e-12);
  EXPECT_NEAR(static_cast<double>(InThou->Points.PointItems(0)->X), 25.4, 1e-12);
  EXPECT_EQ(InThou->Points.PointItems(0)->InclAngle, 45);
  EXPECT_NEAR(static_cast<double>(InMM->Height), 2, 1e-15);

  // Then the whole translation goes to thou; the library is never moved.
  File.ConvertToThou(udMM);
  // Both geometries are now in thou: 2.54 mm is 100, and 2 mm is 2 / 0.0254, about 78.74.
  EXPECT_NEAR(static_cast<double>(InThou->Height), 100, 1e-9);
  EXPECT_NEAR(static_cast<double>(InMM->Height), 2 / 0.0254, 1e-9);
  // Moving the board leaves the library point at 1000.
  File.BoardFile.MoveBy({5, 5});
  EXPECT_NEAR(static_cast<double>(InThou->Points.PointItems(0)->X), 1000, 1e-9);
}

// A read translation: a board in mm, a panel in thou, geometries in mm and in thou.
void FillReadFiles(TQBTIDFFile& File) {
  File.BoardFile.Header.Units = udMM;
  File.BoardFile.Header.Version = vn30;
  AddRectangle(File.BoardFile.Outline, false, 0, 0, 0, 25.4L, 2.54L);
  TQBTIDFPlacementItem* Part = File.BoardFile.Placement.Add();
  Part->X = 2.54L;
  Part->Status = stMCAD;
  File.BoardFile.RouteKeepOuts.AddRect(rlAll, owECAD, 0, 0, 1, 1);
  File.PanelFile.Header.Units = udTHOU;
  File.PanelFile.Outline.AddPoint(0, 1000, 500, 0);
  TQBTIDFElectrComp* InThou = File.LibraryFile.ElectrComps.Add();
  InThou->Units = udTHOU;
  InThou->Height = 100;
  TQBTIDFMechComp* InMM = File.LibraryFile.MechComps.Add();
  InMM->Units = udMM;
  InMM->Height = 2.54L;
}

// What each stage changes, seen before every stage and at the end.
struct TStageSnapshot {
  TQBTIDFUnitsDef GeometryUnits;
  long double PartX;
  TQBTIDFUnitsDef BoardUnits;
  TQBTIDFVerNumber BoardVersion;
  TQBTIDFPlacementStatus Status;
  bool operator==(const TStageSnapshot&) const = default;
};

// Reads the first placement and the first electrical geometry, so the file must have been filled
// by FillReadFiles.
TStageSnapshot SnapshotOf(const TQBTIDFFile& File) {
  const TQBTIDFPlacementItem* Part = File.BoardFile.Placement.Items(0);
  // Rounded, so that the conversion's last bits do not matter.
  return {File.LibraryFile.ElectrComps.Comps(0)->Units, std::round(Part->X * 1000) / 1000,
          File.BoardFile.Header.Units, File.BoardFile.Header.Version, Part->Status};
}

void PrintTo(const TStageSnapshot& S, std::ostream* Os) {
  *Os << "{" << int(S.GeometryUnits) << " " << static_cast<double>(S.PartX) << " "
      << int(S.BoardUnits) << " " << int(S.BoardVersion) << " " << int(S.Status) << "}";
}

TEST(Files, ConversionStagesRunInOrderAndEachDoesItsPart) {
  TQBTIDFFile File;
  FillReadFiles(File);
  std::vector<TQBTIDFConvertStage> Stages;
  std::vector<TStageSnapshot> Seen;
  // The callback records each stage and a snapshot taken before that stage runs; one more snapshot
  // follows the last stage.
  File.ConvertToUnitsAndVersion(udTHOU, vn20, [&](TQBTIDFConvertStage Stage) {
    Stages.push_back(Stage);
    Seen.push_back(SnapshotOf(File));
  });
  Seen.push_back(SnapshotOf(File));
  // Every stage is announced once, in the order of IDFConvertStages.
  EXPECT_EQ(Stages,
            std::vector<TQBTIDFConvertStage>(IDFConvertStages.begin(), IDFConvertStages.end()));
  // Normalising moves the thou geometry to mm, and converting to thou turns the part's 2.54 mm
  // into 100 while the headers still say mm. The target-unit stage rewrites the units, the version
  // is then set, and adjusting turns stMCAD into stFixed.
  const std::vector<TStageSnapshot> Expected = {
      {udTHOU, 2.54L, udMM, vn30, stMCAD},  // before normalising
      {udMM, 2.54L, udMM, vn30, stMCAD},    // before converting to thou
      {udMM, 100, udMM, vn30, stMCAD},      // before converting to the target units
      {udTHOU, 100, udTHOU, vn30, stMCAD},  // before setting the version
      {udTHOU, 100, udTHOU, vn20, stMCAD},  // before adjusting to it
      {udTHOU, 100, udTHOU, vn20, stFixed}, // done
  };
  EXPECT_EQ(Seen, Expected);

  // Everything in thou and version 2.0, every geometry saying so.
  const TQBTIDFBoardFile& Board = File.BoardFile;
  // The outline's third point, the upper-right corner at (25.4, 2.54) mm, is (1000, 100) in thou.
  EXPECT_NEAR(static_cast<double>(Board.Outline.PointItems(2)->X), 1000, 1e-9);
  EXPECT_NEAR(static_cast<double>(Board.Outline.PointItems(2)->Y), 100, 1e-9);
  EXPECT_EQ(Board.Placement.Items(0)->Status, stFixed);
  // The route keep-out on ALL layers is narrowed to BOTH for 2.0.
  EXPECT_EQ(Board.RouteKeepOuts.Items(0)->Layers, rlBoth);
  // The panel went by its own units, which were thou already.
  EXPECT_EQ(File.PanelFile.Outline.PointItems(0)->X, 1000);
  EXPECT_EQ(File.PanelFile.Header.Units, udTHOU);
  EXPECT_EQ(File.PanelFile.Header.Version, vn20);
  EXPECT_NEAR(static_cast<double>(File.LibraryFile.ElectrComps.Comps(0)->Height), 100, 1e-9);
  // The mm geometry's 2.54 becomes 100 thou, like the normalised one.
  EXPECT_NEAR(static_cast<double>(File.LibraryFile.MechComps.Comps(0)->Height), 100, 1e-9);
  EXPECT_EQ(File.LibraryFile.ElectrComps.Comps(0)->Units, udTHOU);
  EXPECT_EQ(File.LibraryFile.MechComps.Comps(0)->Units, udTHOU);

  // Back to mm: geometries and headers follow.
  File.ConvertToUnitsAndVersion(udMM, vn30);
  // Converting back with 3.0 gives the thou values in mm and turns the stFixed part into stECAD.
  EXPECT_NEAR(static_cast<double>(File.LibraryFile.ElectrComps.Comps(0)->Height), 2.54, 1e-12);
  EXPECT_EQ(File.LibraryFile.MechComps.Comps(0)->Units, udMM);
  EXPECT_EQ(File.PanelFile.Header.Units, udMM);
  EXPECT_NEAR(static_cast<double>(File.PanelFile.Outline.PointItems(0)->X), 25.4, 1e-12);
  EXPECT_EQ(Board.Placement.Items(0)->Status, stECAD);
}

// A throw from the callback leaves the function. The stages before csConvertToUnits have run, but
// that stage and the later ones have not.
TEST(Files, ACancelBetweenStagesLeavesTheLaterOnesUndone) {
  TQBTIDFFile File;
  FillReadFiles(File);
  struct TCancelled {};
  EXPECT_THROW(File.ConvertToUnitsAndVersion(udTHOU, vn20,
                                             [](TQBTIDFConvertStage Stage) {
                                               if (Stage == csConvertToUnits) {
                                                 throw TCancelled();
                                               }
                                             }),
               TCancelled);
  // In thou, but the headers still say mm and 3.0.
  EXPECT_NEAR(static_cast<double>(File.BoardFile.Placement.Items(0)->X), 100, 1e-9);
  EXPECT_EQ(File.BoardFile.Header.Units, udMM);
  EXPECT_EQ(File.BoardFile.Header.Version, vn30);
  EXPECT_EQ(File.LibraryFile.ElectrComps.Comps(0)->Units, udMM);
}

// A new file has a 2.0 header in mm with no system name, date 0 and file version 0. Its panel kind
// is set, and each list's new geometry says whether it is electrical.
TEST(Files, NewAndClearedStates) {
  TQBTIDFFile File;
  const TQBTIDFBoardHeader& Fresh = File.BoardFile.Header;
  EXPECT_EQ(Fresh.Version, vn20);
  EXPECT_EQ(Fresh.SystemName, "");
  EXPECT_EQ(Fresh.Date, 0);
  EXPECT_EQ(Fresh.FileVersion, 0);
  EXPECT_EQ(Fresh.Units, udMM);
  EXPECT_EQ(File.PanelFile.Kind, fkPanel);
  EXPECT_TRUE(File.LibraryFile.ElectrComps.Add()->IsElectrical);
  EXPECT_FALSE(File.LibraryFile.MechComps.Add()->IsElectrical);

  FillBoard(File.BoardFile);
  File.BoardFile.Header.BoardName = "b";
  const double Before = CurrentDateTime();
  // Clear gives both headers version 3.0, file version 1, the fixed system name and the current
  // time, which the test brackets between Before and After.
  File.BoardFile.Clear();
  File.LibraryFile.Clear();
  const double After = CurrentDateTime();
  const TQBTIDFLibraryHeader* const Headers[] = {&File.BoardFile.Header, &File.LibraryFile.Header};
  for (const TQBTIDFLibraryHeader* H : Headers) {
    EXPECT_EQ(H->Version, vn30);
    EXPECT_EQ(H->SystemName, "Vendra KQX");
    EXPECT_EQ(H->FileVersion, 1);
    EXPECT_GE(H->Date, Before);
    EXPECT_LE(H->Date, After);
  }
  EXPECT_EQ(File.BoardFile.Header.BoardName, "");
  EXPECT_EQ(File.BoardFile.Outline.Count(), 0);
  EXPECT_EQ(File.BoardFile.Notes.Count(), 0);
  EXPECT_EQ(File.BoardFile.Placement.Count(), 0);
  EXPECT_EQ(File.LibraryFile.MechComps.Count(), 0);
  // The reader empties the cutouts when it starts an outline.
  EXPECT_EQ(File.BoardFile.Outline.Cutouts.size(), 1u);

  // SetVersion writes the version into all three headers.
  File.SetVersion(vn20);
  EXPECT_EQ(File.BoardFile.Header.Version, vn20);
  EXPECT_EQ(File.PanelFile.Header.Version, vn20);
  EXPECT_EQ(File.LibraryFile.Header.Version, vn20);
}

// Records added to a file's lists find that file and take its header's version; a list not owned
// by a file gives a null owner.
TEST(Records, VersionComesFromTheOwningFile) {
  TQBTIDFFile File;
  File.SetVersion(vn20);
  TQBTIDFDrilledHole* Hole = File.BoardFile.DrilledHoles.Add();
  EXPECT_EQ(Hole->BoardFile(), &File.BoardFile);
  EXPECT_EQ(Hole->Version(), vn20);
  TQBTIDFElectrComp* Comp = File.LibraryFile.ElectrComps.Add();
  EXPECT_EQ(Comp->LibraryFile(), &File.LibraryFile);
  EXPECT_EQ(Comp->Version(), vn20);
  TQBTIDFDrilledHoles Loose;
  EXPECT_EQ(Loose.Add()->BoardFile(), nullptr);
}

TEST(Builders, RecordsTakeTheirFieldsAndACopyOfTheOutline) {
  TQBTIDFBoardFile Board(nullptr, fkBoard);
  TQBTIDFPointsList Source;
  AddRectangle(Source, false, 0, 0, 0, 2, 1);
  Board.PlaceOutlines.AddOutline(bsBottom, owECAD, 7, Source);
  Board.PlaceKeepOuts.AddSuch(bsBoth, owMCAD, 8, 9, Source);
  Board.PlaceRegions.AddRegion("room", bsTop, owECAD, Source);
  Board.RouteKeepOuts.AddRect(rlAll, owMCAD, 2, 1, 0, 0);
  // Clearing the source afterwards shows that each record keeps its own copy.
  Source.Clear();

  const TQBTIDFPlaceOutline* Outline = Board.PlaceOutlines.Items(0);
  EXPECT_EQ(Outline->Side, bsBottom);
  EXPECT_EQ(Outline->Owner, owECAD);
  EXPECT_EQ(Outline->Height, 7);
  const TQBTIDFPlaceKeepOut* KeepOut = Board.PlaceKeepOuts.Items(0);
  EXPECT_EQ(KeepOut->Side, bsBoth);
  EXPECT_EQ(KeepOut->Owner, owMCAD);
  EXPECT_EQ(KeepOut->Height, 8);
  EXPECT_EQ(KeepOut->SecondHeight, 9);
  const TQBTIDFPlaceRegion* Region = Board.PlaceRegions.Items(0);
  EXPECT_EQ(Region->GroupName, "room");
  EXPECT_EQ(Region->Owner, owECAD);
  const TQBTIDFRouteKeepOut* Route = Board.RouteKeepOuts.Items(0);
  EXPECT_EQ(Route->Layers, rlAll);
  EXPECT_EQ(Route->Owner, owMCAD);
  // AddRect was given the corners (2, 1) and (0, 0), yet it gives the same loop as AddRectangle
  // from (0, 0) to (2, 1).
  const std::vector<P> Rect{{0, 0, 0, 0}, {0, 2, 0, 0}, {0, 2, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  for (const TQBTIDFPointsList* L :
       {&Outline->Points, &KeepOut->Points, &Region->Points, &Route->Points}) {
    EXPECT_EQ(PointsOf(*L), Rect);
  }
}

TEST(Assign, CopiesWholeRecordsAndRefusesUnrelatedOnes) {
  TQBTIDFBoardFile A(nullptr, fkBoard);
  FillBoard(A);
  TQBTIDFPlacementItem* Part = A.Placement.Items(0);
  Part->PackageName = "pkg";
  Part->RefDes = "U1";
  Part->Status = stMCAD;
  Part->Owner = owECAD;
  A.DrilledHoles.Items(0)->HoleTypeName = "SLOT";
  A.Outline.Owner = owMCAD;

  TQBTIDFBoardFile B(nullptr, fkBoard);
  // List Assign copies whole records, including fields that FillBoard set, such as MountOffset.
  B.Placement.Assign(A.Placement);
  B.DrilledHoles.Assign(A.DrilledHoles);
  B.PlaceKeepOuts.Assign(A.PlaceKeepOuts);
  B.Outline.Assign(A.Outline);
  // Clearing A's cutout list afterwards leaves B's one cutout in place, so Assign gave B its own
  // cutouts.
  A.Outline.Cutouts.clear();
  EXPECT_EQ(B.Placement.Items(0)->PackageName, "pkg");
  EXPECT_EQ(B.Placement.Items(0)->RefDes, "U1");
  EXPECT_EQ(B.Placement.Items(0)->Status, stMCAD);
  EXPECT_EQ(B.Placement.Items(0)->Owner, owECAD);
  EXPECT_EQ(B.Placement.Items(0)->MountOffset, 3);
  EXPECT_EQ(B.DrilledHoles.Items(0)->HoleTypeName, "SLOT");
  EXPECT_EQ(B.PlaceKeepOuts.Items(0)->SecondHeight, 3);
  EXPECT_EQ(PointsOf(B.PlaceKeepOuts.Items(0)->Points), (std::vector<P>{{0, 1, 2, 0}}));
  EXPECT_EQ(B.Outline.Owner, owMCAD);
  EXPECT_EQ(B.Outline.Thickness, 3);
  ASSERT_EQ(B.Outline.Cutouts.size(), 1u);
  EXPECT_EQ(PointsOf(*B.Outline.Cutouts[0]), (std::vector<P>{{1, 1, 2, 0}}));

  TQBTIDFNoteItem Note;
  TQBTIDFPlaceOutline Outline;
  try {
    Outline.Assign(Note);
    FAIL() << "assigned a note to an outline";
  } catch (const Exception& E) {
    // The message names the source class first, then the target class.
    EXPECT_EQ(E.Message(), "Cannot assign a TQBTIDFNoteItem to a TQBTIDFPlaceOutline");
  }
  EXPECT_THROW(Note.Assign(Outline), Exception);

  // A record of another kind would lose its own fields: refused like any unrelated object.
  TQBTIDFDrilledHole Hole;
  TQBTIDFPlacementItem Placement;
  TQBTIDFViaKeepOut Via;
  TQBTIDFPlaceKeepOut KeepOut;
  TQBTIDFMechComp Mech;
  TQBTIDFElectrComp Electr;
  // Placement and hole, via keep-out and hole, outline and place keep-out, and geometry and hole:
  // each pair is refused in the direction given.
  const std::tuple<TQBTIDFPersistent*, const TQBTIDFPersistent*, const char*> Refused[] = {
      {&Placement, &Hole, "Cannot assign a TQBTIDFDrilledHole to a TQBTIDFPlacementItem"},
      {&Hole, &Placement, "Cannot assign a TQBTIDFPlacementItem to a TQBTIDFDrilledHole"},
      {&Via, &Hole, "Cannot assign a TQBTIDFDrilledHole to a TQBTIDFViaKeepOut"},
      {&Outline, &KeepOut, "Cannot assign a TQBTIDFPlaceKeepOut to a TQBTIDFPlaceOutline"},
      {&Electr, &Hole, "Cannot assign a TQBTIDFDrilledHole to a TQBTIDFElectrComp"},
  };
  for (const auto& [Target, Source, Message] : Refused) {
    try {
      Target->Assign(*Source);
      ADD_FAILURE() << "no error for " << Message;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Message);
    }
  }
  // Geometries of either list share their fields.
  Mech.GeometryName = "BRACKET";
  // A mechanical geometry assigned to an electrical one is accepted and copies the geometry name.
  Electr.Assign(Mech);
  EXPECT_EQ(Electr.GeometryName, "BRACKET");
}

} // namespace
} // namespace qbt
