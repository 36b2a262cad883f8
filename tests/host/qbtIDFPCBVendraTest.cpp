// The provider against the real host module: every operation on boards opened in the host.
#include "VendraHostBoard.h"
#include "host/qbtIDFPCBVendraSegments.h"
#include "idf/qbtIDFModel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace qbt::test {
namespace {

// ---------------------------------------------------------------------------------------------
// Arcs as the host holds them, checked on their own terms

// The host point at Angle degrees on the arc's circle.
TQBTPointRec OnCircle(const PcbApiSegment& S, double Angle) {
  // The angle is turned into radians at long double precision. The point is the centre plus the
  // radius along that angle, in host units.
  const long double R = Angle * std::numbers::pi_v<long double> / 180;
  return {S.CenterX + S.Radius * std::cos(R), S.CenterY + S.Radius * std::sin(R)};
}

// The start is widened to long double so it can be compared with TQBTPointRec values.
TQBTPointRec HostPoint(const PcbApiSegment& S) {
  return {static_cast<long double>(S.X), static_cast<long double>(S.Y)};
}

// The segment runs from From to To (thousandths of an inch) turning by Angle (0 straight).
::testing::AssertionResult RunsAs(const PcbApiSegment& S, P From, P To, long double Angle) {
  // From and To are in thou; Coord puts them into host units so they can be compared with the
  // segment's integer fields.
  const TQBTPointRec F = Coord(From.X, From.Y), T = Coord(To.X, To.Y);
  const auto Near = [](TQBTPointRec A, TQBTPointRec B) {
    // Two host units are 0.0002 thou. That is enough slack for a centre and radius rounded to
    // integers.
    return std::hypot(A.X - B.X, A.Y - B.Y) <= 2; // host units
  };
  if (!Near(HostPoint(S), F)) {
    return ::testing::AssertionFailure() << "starts at " << S.X << " " << S.Y;
  }
  // A zero Angle calls for a straight segment. Kind 0 is straight and kind 1 is an arc.
  if (Angle == 0) {
    return S.Kind == 0 ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << "is an arc";
  }
  if (S.Kind != 1) {
    return ::testing::AssertionFailure() << "is straight";
  }
  // This is the counter-clockwise sweep from Angle1 to Angle2, normalised into (0,360]. For
  // example, 180 to 0 gives -180 and becomes 180, and equal angles give 360, a whole circle.
  double Sweep = S.Angle2 - S.Angle1;
  if (Sweep <= 0) {
    Sweep += 360;
  }
  // Counter-clockwise edges run from Angle1 to Angle2, clockwise ones the other way round.
  const TQBTPointRec AtStart = OnCircle(S, Angle > 0 ? S.Angle1 : S.Angle2);
  const TQBTPointRec AtEnd = OnCircle(S, Angle > 0 ? S.Angle2 : S.Angle1);
  // The sweep must match the magnitude of Angle within 1e-6 degrees, and both ends must lie within
  // two host units of From and To.
  if (std::fabs(Sweep - std::fabs(static_cast<double>(Angle))) > 1e-6 || !Near(AtStart, F) ||
      !Near(AtEnd, T)) {
    return ::testing::AssertionFailure() << "centre " << S.CenterX << " " << S.CenterY << " radius "
                                         << S.Radius << " angles " << S.Angle1 << " " << S.Angle2;
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// The board the provider was made for

TEST_F(VendraBoardTest, NoBoardGivesNoProvider) {
  // With the board closed, GetCurrentProvider has nothing to serve and returns null.
  bravik::CloseBoard();
  EXPECT_EQ(GetCurrentProvider(), nullptr);
}

TEST_F(VendraBoardTest, ReadsTheBoardsFileNameAndLayers) {
  Open();
  EXPECT_EQ(Provider->GetFileName(), Dir.File("board.vpcb"));
  // Layers 0 and 83 lie outside the named range, so they have no name.
  EXPECT_EQ(Provider->GetLayerName(0), "");
  EXPECT_EQ(Provider->GetLayerName(83), "");
  EXPECT_EQ(Provider->GetLayerName(1), "TopLayer");
  EXPECT_EQ(Provider->GetLayerName(82), "ViaHoleLayer");
  EXPECT_EQ(Provider->GetLayerByName("keepoutlayer"), 56);
  // An unknown name gives 0, the same as no layer.
  EXPECT_EQ(Provider->GetLayerByName("NoSuchLayer"), 0);

  TStringList Names;
  // The names listed are those of the first set that are not in the second: layers 33 to 75, which
  // makes 43 names.
  Provider->ListLayers(Names, Provider->GetAllLayers(), Provider->GetSignalLayers());
  ASSERT_EQ(Names.Count(), 75 - 33 + 1);
  EXPECT_EQ(Names.Strings(0), "TopOverlay");
  EXPECT_EQ(Names.Strings(Names.Count() - 1), "ConnectLayer");
  EXPECT_EQ(Provider->GetAllLayers(), TQBTLayerSet::Range(1, 75));
  EXPECT_EQ(Provider->GetSignalLayers(), TQBTLayerSet::Range(1, 32));
}

TEST_F(VendraBoardTest, ReadObjectOfNoHandleGivesNoObject) {
  Open();
  // Handle 0 reads as an empty record of kind okNone.
  const TQBTPCBObjectRec Rec = Read(0);
  EXPECT_EQ(Rec.Handle, 0u);
  EXPECT_EQ(Rec.Kind, okNone);
}

// ---------------------------------------------------------------------------------------------
// Primitives

TEST_F(VendraBoardTest, CreatedPrimitivesReadBackWithTheFieldsTheySet) {
  Open();
  // The width of 10000 host units reads back as 1 thou. Layer 57 with keep-out set shows that both
  // flags reach the host.
  const uint32_t Track = Provider->CreateTrack(Coord(10, 20), Coord(110, 20), 10000, 57, true);
  // The 90 degree arc runs from (100,0) to (0,100), and its width of 5000 host units reads back as
  // 0.5 thou.
  const uint32_t Arc = Provider->CreateArc(Coord(100, 0), Coord(0, 100), 90, 5000, 1, false);
  const uint32_t Fill = Provider->CreateFill({Coord(0, 0), Coord(50, 25)}, true, 32);
  TQBTPCBObjectRec HoleRec;
  HoleRec.StartPoint = Coord(200, 300);
  // 1250000 host units are 125 thou, which is what HoleSize reads back as. The 99 set in HoleSize
  // does not reach the board.
  HoleRec.Width = 1250000; // the diameter travels in Width
  HoleRec.HoleSize = 99;
  HoleRec.Plated = true;
  const uint32_t Hole = Provider->CreateHole(HoleRec);

  const TQBTPCBObjectRec T = Read(Track);
  EXPECT_EQ(T.Kind, okTrack);
  EXPECT_EQ(T.StartPoint.X, 10);
  EXPECT_EQ(T.StartPoint.Y, 20);
  EXPECT_EQ(T.EndPoint.X, 110);
  EXPECT_EQ(T.Width, 1);
  EXPECT_EQ(T.Layer, 57);
  EXPECT_TRUE(T.IsKeepOut);
  EXPECT_EQ(T.Component, 0u);

  const TQBTPCBObjectRec A = Read(Arc);
  EXPECT_EQ(A.Kind, okArc);
  EXPECT_NEAR(static_cast<double>(A.StartPoint.X), 100, 1e-3);
  EXPECT_NEAR(static_cast<double>(A.StartPoint.Y), 0, 1e-3);
  EXPECT_NEAR(static_cast<double>(A.EndPoint.X), 0, 1e-3);
  EXPECT_NEAR(static_cast<double>(A.EndPoint.Y), 100, 1e-3);
  EXPECT_NEAR(static_cast<double>(A.Angle), 90, 1e-9);
  EXPECT_EQ(A.Width, 0.5L);
  EXPECT_EQ(A.Layer, 1);
  EXPECT_FALSE(A.IsKeepOut);

  const TQBTPCBObjectRec F = Read(Fill);
  EXPECT_EQ(F.Kind, okFill);
  EXPECT_EQ(F.EndPoint.X, 50);
  EXPECT_EQ(F.EndPoint.Y, 25);
  EXPECT_EQ(F.Layer, 32);
  EXPECT_TRUE(F.IsKeepOut);

  const TQBTPCBObjectRec H = Read(Hole);
  // A hole is made as a pad named MTG, a name IsMountingHoleName accepts.
  EXPECT_EQ(H.Kind, okPad);
  EXPECT_EQ(H.Name, "MTG");
  EXPECT_EQ(H.StartPoint.X, 200);
  EXPECT_EQ(H.StartPoint.Y, 300);
  EXPECT_EQ(H.HoleSize, 125);
  EXPECT_TRUE(H.Plated);
  EXPECT_TRUE(IsMountingHoleName(H.Name));

  // The fill and the hole are absent from the track and arc lists, so each kind is listed on its
  // own.
  EXPECT_EQ(Enumerated(okTrack), std::vector<uint32_t>{Track});
  EXPECT_EQ(Enumerated(okArc), std::vector<uint32_t>{Arc});
}

TEST_F(VendraBoardTest, HostUnitsReadToTheThousandthOfAThou) {
  Open();
  // These points are given directly in host units. 12346 reads as 1.235 thou, 10000 as 1, and
  // 15000 as 1.5.
  const uint32_t Track = Provider->CreateTrack({12346, 10000}, {-12346, 15000}, 1, 1, false);
  const TQBTPCBObjectRec T = Read(Track);
  EXPECT_EQ(T.StartPoint.X, static_cast<long double>(1.235));
  EXPECT_EQ(T.StartPoint.Y, 1);
  EXPECT_EQ(T.EndPoint.X, static_cast<long double>(-1.235));
  EXPECT_EQ(T.EndPoint.Y, 1.5L);
}

TEST_F(VendraBoardTest, AValueBeyondTheHostsRangeRaisesAndCreatesNothing) {
  Open();
  // 3e9 host units do not fit in 32 bits. Neither call leaves an object on the board.
  EXPECT_THROW(Provider->CreateTrack({3e9L, 0}, {0, 0}, 1, 1, false), Exception);
  EXPECT_THROW(Provider->CreateFill({{0, 0}, {0, -3e9L}}, false, 1), Exception);
  EXPECT_TRUE(HostObjects(0).empty());
}

TEST_F(VendraBoardTest, AnArcWithEqualAnglesIsAWholeCircle) {
  Open();
  // The arc is built through the host API directly, bypassing the provider, with start and end
  // angle both 45. Read reports it as a full 360 degree sweep.
  const PcbApiHandle Arc = PcbApi_CreateObject(PCBID_ARC);
  PcbApiArcRec A{};
  PcbApi_QueryArc(Arc, PCBAPI_READ, &A);
  A.CenterX = 100000;
  A.Radius = 50000;
  A.StartAngle = A.EndAngle = 45;
  PcbApi_QueryArc(Arc, PCBAPI_WRITE, &A);
  PcbApi_AddObjectToContainer(BoardHandle(), Arc);
  EXPECT_EQ(Read(Arc).Angle, 360);
}

TEST_F(VendraBoardTest, SetObjectRectMovesCornersOrLocation) {
  Open();
  const uint32_t Track = Provider->CreateTrack(Coord(0, 0), Coord(10, 0), 10000, 1, false);
  const uint32_t Hole = Provider->CreateHole(TQBTPCBObjectRec{});
  // On a track, SetObjectRect sets both ends. On a hole, only the first corner is used, as its
  // location.
  Provider->SetObjectRect(Track, {Coord(5, 6), Coord(7, 8)});
  Provider->SetObjectRect(Hole, {Coord(1, 2), Coord(3, 4)});
  const TQBTPCBObjectRec T = Read(Track);
  EXPECT_EQ(T.StartPoint.X, 5);
  EXPECT_EQ(T.StartPoint.Y, 6);
  EXPECT_EQ(T.EndPoint.X, 7);
  EXPECT_EQ(T.EndPoint.Y, 8);
  const TQBTPCBObjectRec H = Read(Hole);
  EXPECT_EQ(H.StartPoint.X, 1);
  EXPECT_EQ(H.StartPoint.Y, 2);
}

TEST_F(VendraBoardTest, RemoveTracksAndArcsOfAllLayersKeepsTheLayersAbove75) {
  Open();
  std::vector<uint32_t> Kept;
  // Layers 76 and 82 lie above 75. RemoveTracksAndArcs(0) leaves their tracks and arcs in place
  // and leaves the fill alone.
  for (uint8_t Layer : {1, 32, 57, 75, 76, 82}) {
    const uint32_t Track = Provider->CreateTrack(Coord(0, 0), Coord(10, 0), 10000, Layer, false);
    const uint32_t Arc = Provider->CreateArc(Coord(0, 0), Coord(10, 0), 180, 10000, Layer, false);
    if (Layer > 75) {
      Kept.insert(Kept.end(), {Track, Arc});
    }
  }
  const uint32_t Fill = Provider->CreateFill({Coord(0, 0), Coord(5, 5)}, false, 1);
  Provider->RemoveTracksAndArcs(0);
  std::vector<uint32_t> Left = Enumerated(okTrack);
  const std::vector<uint32_t> Arcs = Enumerated(okArc);
  Left.insert(Left.end(), Arcs.begin(), Arcs.end());
  std::sort(Left.begin(), Left.end());
  std::sort(Kept.begin(), Kept.end());
  EXPECT_EQ(Left, Kept);
  EXPECT_EQ(Enumerated(okFill), std::vector<uint32_t>{Fill});

  // Given a layer, only the tracks and arcs on that layer go, so the track on 76 remains.
  Provider->RemoveTracksAndArcs(82);
  EXPECT_EQ(Enumerated(okTrack).size(), 1u);
  EXPECT_EQ(Read(Enumerated(okTrack)[0]).Layer, 76);
}

// ---------------------------------------------------------------------------------------------
// The board outline

TEST_F(VendraBoardTest, ARectangleOutlineReadsAsFivePointsWithStraightEdges) {
  Open();
  Provider->SetBoardOutline(*Points({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}));
  const auto Outline = Provider->GetBoardOutline();
  ASSERT_TRUE(Outline);
  EXPECT_TRUE(SamePoints(PointsOf(*Outline), {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}));
}

TEST_F(VendraBoardTest, AnOutlineOfOneVertexReadsAsAnEmptyList) {
  Open();
  // Two equal points make a single vertex, so the outline reads back as an empty list.
  Provider->SetBoardOutline(*Points({{10, 10}, {10, 10}}));
  const auto Outline = Provider->GetBoardOutline();
  ASSERT_TRUE(Outline);
  EXPECT_EQ(Outline->Count(), 0);
}

TEST_F(VendraBoardTest, TheHalfCircleFromTheOriginIsWrittenWithItsCentreRadiusAndAngles) {
  Open();
  for (long double Angle : {180.0L, -180.0L}) {
    SCOPED_TRACE(static_cast<double>(Angle));
    // Both edges carry the angle on their end point, making a half circle out and a half circle
    // back. 50 thou gives the centre and radius of 500000 host units.
    Provider->SetBoardOutline(*Points({{0, 0}, {100, 0, Angle}, {0, 0, Angle}}));
    const std::vector<PcbApiSegment> S = OutlineSegments();
    ASSERT_EQ(S.size(), 2u);
    EXPECT_EQ(S[0].Kind, 1);
    EXPECT_EQ(S[0].CenterX, 500000);
    EXPECT_EQ(S[0].CenterY, 0);
    EXPECT_EQ(S[0].Radius, 500000);
    // The counter-clockwise edge runs from 180 to 0; the clockwise one has the angles swapped.
    EXPECT_EQ(S[0].Angle1, Angle > 0 ? 180 : 0);
    EXPECT_EQ(S[0].Angle2, Angle > 0 ? 0 : 180);
    EXPECT_TRUE(SamePoints(PointsOf(*Provider->GetBoardOutline()),
                           {{0, 0}, {100, 0, Angle}, {0, 0, Angle}}));
  }
}

// A square of side 100 whose top edge is an arc of Angle.
std::vector<P> SquareWithArc(long double Angle) {
  return {{0, 0}, {100, 0}, {100, 100}, {0, 100, Angle}, {0, 0}};
}

std::unique_ptr<TQBTIDFPointsList> ListOf(const std::vector<P>& Points) {
  auto List = std::make_unique<TQBTIDFPointsList>();
  for (const P& Point : Points) {
    List->AddPoint(0, Point.X, Point.Y, Point.A);
  }
  return List;
}

TEST_F(VendraBoardTest, ArcsInOutlinesAndRegionContoursReadBackAsWritten) {
  Open();
  for (long double Angle : {90.0L, 180.0L, 270.0L, 359.0L}) {
    for (int Sign : {1, -1}) {
      // The angle sits on (0,100), so the edge from (100,100) to (0,100), the third one, is the
      // arc.
      const std::vector<P> Loop = SquareWithArc(Sign * Angle);
      SCOPED_TRACE(static_cast<double>(Sign * Angle));

      Provider->SetBoardOutline(*ListOf(Loop));
      EXPECT_TRUE(SamePoints(PointsOf(*Provider->GetBoardOutline()), Loop));
      const std::vector<PcbApiSegment> Outline = OutlineSegments();
      // The closing point repeats the first, so five points give four segments.
      ASSERT_EQ(Outline.size(), 4u);
      EXPECT_TRUE(RunsAs(Outline[2], Loop[2], Loop[3], Sign * Angle));

      // Regions pile up across the loop iterations, so the count is taken before each new region
      // is created.
      const size_t Before = HostObjects(PCBID_REGION).size();
      Provider->CreateRegion(*ListOf(Loop), 1, true);
      const std::vector<PcbApiHandle> Regions = HostObjects(PCBID_REGION);
      ASSERT_EQ(Regions.size(), Before + 1);
      const std::vector<PcbApiSegment> Contour = RegionSegments(Regions.back());
      ASSERT_EQ(Contour.size(), 4u);
      for (size_t I = 0; I < 4; ++I) {
        EXPECT_TRUE(RunsAs(Contour[I], Loop[I], Loop[I + 1], Loop[I + 1].A)) << "edge " << I;
      }
    }
  }
}

TEST_F(VendraBoardTest, ACircleIsTwoHalfCirclesAndReadsBackAsThatLoop) {
  Open();
  // A circle with centre (50,50) through (80,50) reads back starting at the point on it. It goes
  // to the opposite point (20,50) and back, each leg a 180 degree half circle.
  Provider->SetBoardOutline(*Points({{50, 50}, {80, 50, 360}}));
  EXPECT_TRUE(
      SamePoints(PointsOf(*Provider->GetBoardOutline()), {{80, 50}, {20, 50, 180}, {80, 50, 180}}));
  const std::vector<PcbApiSegment> S = OutlineSegments();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_TRUE(RunsAs(S[0], {80, 50}, {20, 50}, 180));
  EXPECT_TRUE(RunsAs(S[1], {20, 50}, {80, 50}, 180));

  // The region is a clockwise circle of radius 25 around the origin. Its contour starts at (0,25)
  // and has its halfway point at (0,-25).
  Provider->CreateRegion(*Points({{0, 0}, {0, 25, -360}}), 1, false);
  const std::vector<PcbApiSegment> Contour = RegionSegments(HostObjects(PCBID_REGION).at(0));
  ASSERT_EQ(Contour.size(), 2u);
  EXPECT_TRUE(RunsAs(Contour[0], {0, 25}, {0, -25}, -180));
  EXPECT_TRUE(RunsAs(Contour[1], {0, -25}, {0, 25}, -180));
}

TEST_F(VendraBoardTest, ACircleInsideALongerOutlineIsRefusedAndTheBoardKept) {
  Open();
  // A three-edge outline is set first, so the refused call can be seen to leave it in place.
  Provider->SetBoardOutline(*Points({{0, 0}, {100, 0}, {100, 50}, {0, 0}}));
  try {
    Provider->SetBoardOutline(*Points({{0, 0}, {100, 0, 360}, {100, 50}, {0, 0}}));
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "A circle must be an outline of its own");
  }
  EXPECT_EQ(OutlineSegments().size(), 3u);
  // CreateRegion refuses a circle inside a longer outline in the same way and creates no region.
  EXPECT_THROW(Provider->CreateRegion(*Points({{0, 0}, {5, 0, 360}, {0, 0}}), 1, false), Exception);
  EXPECT_TRUE(HostObjects(PCBID_REGION).empty());
}

// ---------------------------------------------------------------------------------------------
// Board cut-outs

std::unique_ptr<TQBTIDFBoardOutline> OutlineWithCutouts() {
  // The board is 1000 by 500 thou. One cut-out has a 90 degree arc edge; the other is a circle of
  // radius 50 around (500,250).
  auto Outline = std::make_unique<TQBTIDFBoardOutline>();
  Outline->Assign(*Points({{0, 0}, {1000, 0}, {1000, 500}, {0, 500}, {0, 0}}));
  Outline->AddCutout()->Assign(*Points({{100, 100}, {200, 100}, {200, 200, 90}, {100, 100}}));
  Outline->AddCutout()->Assign(*Points({{500, 250}, {550, 250, 360}}));
  return Outline;
}

TEST_F(VendraBoardTest, CutoutsAreWrittenAsBoardCutoutRegionsAndReadBack) {
  Open();
  Provider->SetBoardOutline(*OutlineWithCutouts());
  const std::vector<PcbApiHandle> Regions = HostObjects(PCBID_REGION);
  ASSERT_EQ(Regions.size(), 2u);
  for (PcbApiHandle Region : Regions) {
    int32_t Kind = 0;
    RegionSegments(Region, &Kind);
    // Each cut-out becomes a region of the board cut-out kind on layer 1.
    EXPECT_EQ(Kind, PCBREGION_BOARD_CUTOUT);
    PcbApiPrimitiveRec Prim{};
    PcbApi_QueryPrimitive(Region, PCBAPI_READ, &Prim);
    EXPECT_EQ(Prim.Layer, 1);
  }

  const auto Board = Provider->GetBoardOutline();
  // GetBoardOutline returns the base list type. A board with cut-outs comes back as a
  // TQBTIDFBoardOutline.
  const auto* Outline = dynamic_cast<const TQBTIDFBoardOutline*>(Board.get());
  ASSERT_NE(Outline, nullptr);
  EXPECT_EQ(Outline->Count(), 5);
  ASSERT_EQ(Outline->Cutouts.size(), 2u);
  EXPECT_TRUE(SamePoints(PointsOf(*Outline->Cutouts[0]),
                         {{100, 100}, {200, 100}, {200, 200, 90}, {100, 100}}));
  // The circle reads back from (550,250) through the opposite point (450,250), which is 500 - 50.
  EXPECT_TRUE(
      SamePoints(PointsOf(*Outline->Cutouts[1]), {{550, 250}, {450, 250, 180}, {550, 250, 180}}));
}

TEST_F(VendraBoardTest, CutoutsTheBoardAlreadyHasAreNotCutAgain) {
  Open();
  Provider->SetBoardOutline(*OutlineWithCutouts());
  // Writing the same outline again adds no region, because a cut-out the board already has is left
  // as it is.
  Provider->SetBoardOutline(*OutlineWithCutouts());
  EXPECT_EQ(HostObjects(PCBID_REGION).size(), 2u);

  // What the export read from the board is the same too.
  const auto FromBoard = Provider->GetBoardOutline();
  // The outline as read back, with its circle split into two half circles, also matches the
  // existing cut-outs.
  Provider->SetBoardOutline(*FromBoard);
  EXPECT_EQ(HostObjects(PCBID_REGION).size(), 2u);

  auto Moved = OutlineWithCutouts();
  // A cut-out moved by 300 thou is new and gets a region. The earlier regions stay, which gives
  // three.
  Moved->Cutouts[0]->MoveBy({300, 0});
  Provider->SetBoardOutline(*Moved);
  EXPECT_EQ(HostObjects(PCBID_REGION).size(), 3u);
}

// ---------------------------------------------------------------------------------------------
// Rooms and rules

TEST_F(VendraBoardTest, ARoomReadsBackWithItsNameLayerKeepOutAndShape) {
  Open();
  const uint32_t Room =
      Provider->CreateRoom("R1", *Points({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}), 32, true);
  ASSERT_NE(Room, 0u);
  const TQBTPCBObjectRec R = Read(Room);
  // A room is read as a rule of RoomRuleKind.
  EXPECT_EQ(R.Kind, okRule);
  EXPECT_EQ(R.RuleKind, RoomRuleKind);
  EXPECT_EQ(R.Name, "R1");
  EXPECT_EQ(R.Layer, 32);
  EXPECT_TRUE(R.IsKeepOut);
  ASSERT_NE(R.BoundingPolygon, nullptr);
  EXPECT_TRUE(
      SamePoints(PointsOf(*R.BoundingPolygon), {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}));
  // The bounding rectangle spans the shape, from x 0 to 100.
  EXPECT_EQ(R.BoundingRect.First.X, 0);
  EXPECT_EQ(R.BoundingRect.Second.X, 100);
  EXPECT_EQ(Enumerated(okRule), std::vector<uint32_t>{Room});

  Provider->SetRuleName(Room, "Renamed");
  Provider->SetRoomShape(Room, *Points({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  const TQBTPCBObjectRec Changed = Read(Room);
  EXPECT_EQ(Changed.Name, "Renamed");
  EXPECT_TRUE(SamePoints(PointsOf(*Changed.BoundingPolygon), {{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
}

TEST_F(VendraBoardTest, RoomArcsAreFlattenedByTheHost) {
  Open();
  // The room is a circle of radius 100 around the origin, which the host keeps only as straight
  // vertices.
  const uint32_t Room = Provider->CreateRoom("C", *Points({{0, 0}, {100, 0, 360}}), 1, false);
  const TQBTPCBObjectRec R = Read(Room);
  ASSERT_NE(R.BoundingPolygon, nullptr);
  const std::vector<P> Shape = PointsOf(*R.BoundingPolygon);
  // The host's polygon has at least nine vertices and is closed. Every vertex is straight and lies
  // within 0.5 thou of radius 100.
  ASSERT_GE(Shape.size(), 9u);
  EXPECT_TRUE(SamePoints({Shape.back()}, {Shape.front()}, 0));
  for (const P& Point : Shape) {
    EXPECT_EQ(Point.A, 0);
    EXPECT_NEAR(static_cast<double>(std::hypot(Point.X, Point.Y)), 100, 0.5);
  }
}

TEST_F(VendraBoardTest, ARoomOfTwoVerticesHasAnEmptyShape) {
  Open();
  const uint32_t Room = Provider->CreateRoom("Flat", *Points({{0, 0}, {10, 0}, {0, 0}}), 1, false);
  vendra::Ref<vendra::IPCB_Room> R;
  Server()->GetObjectInterface(Room, vendra::IPCB_Room::IID, R.PutVoid());
  ASSERT_TRUE(R);
  // The room's shape is replaced in the host by two vertices running from the origin to 100000
  // host units, which is 10 thou. Read returns an empty shape for it.
  R->SetVertexCount(2);
  R->SetVertex(0, 0, 0);
  R->SetVertex(1, 100000, 0);
  R->SetVertex(2, 0, 0);
  const TQBTPCBObjectRec Rec = Read(Room);
  ASSERT_NE(Rec.BoundingPolygon, nullptr);
  EXPECT_EQ(Rec.BoundingPolygon->Count(), 0);
}

TEST_F(VendraBoardTest, RemoveRulesTakesEveryRuleOffTheBoard) {
  Open();
  Provider->CreateRoom("A", *Points({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), 1, false);
  Provider->CreateRoom("B", *Points({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), 32, true);
  const uint32_t Track = Provider->CreateTrack(Coord(0, 0), Coord(10, 0), 10000, 1, false);
  ASSERT_EQ(Enumerated(okRule).size(), 2u);
  // RemoveRules takes off both rooms and leaves the track.
  Provider->RemoveRules();
  EXPECT_TRUE(Enumerated(okRule).empty());
  EXPECT_EQ(Enumerated(okTrack), std::vector<uint32_t>{Track});
}

TEST_F(VendraBoardTest, ARegionReadsAsNoKind) {
  Open();
  Provider->CreateRegion(*Points({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), 56, true);
  const PcbApiHandle Region = HostObjects(PCBID_REGION).at(0);
  // Read reports a region as kind okNone with layer 0, while the host still holds layer 56 and
  // keep-out.
  const TQBTPCBObjectRec Rec = Read(Region);
  EXPECT_EQ(Rec.Handle, Region);
  EXPECT_EQ(Rec.Kind, okNone);
  EXPECT_EQ(Rec.Layer, 0);
  PcbApiPrimitiveRec Prim{};
  PcbApi_QueryPrimitive(Region, PCBAPI_READ, &Prim);
  EXPECT_EQ(Prim.Layer, 56);
  EXPECT_EQ(Prim.IsKeepOut, 1);
}

// ---------------------------------------------------------------------------------------------
// The host's state

TEST_F(VendraBoardTest, BeginAndEndModifySwitchTheFileCheckOffAndBack) {
  Open();
  ASSERT_TRUE(bravik::FileModifiedCheckEnabled());
  // BeginModify returns true and turns the host's file-modified check off until EndModify turns it
  // back on.
  EXPECT_TRUE(Provider->BeginModify());
  EXPECT_FALSE(bravik::FileModifiedCheckEnabled());
  Provider->EndModify();
  EXPECT_TRUE(bravik::FileModifiedCheckEnabled());
}

TEST_F(VendraBoardTest, RedrawAndOpeningASavedTextGoThroughTheHostsProcesses) {
  Open();
  Provider->Redraw();
  const std::string File = Dir.File("notes.txt");
  Provider->SaveTextFile(File, "one\ntwo", true);
  // With these arguments, each line is written with a CR LF ending, the last line included.
  EXPECT_EQ(ReadBytes(File), "one\r\ntwo\r\n");
  std::string Record;
  // HostRecord lists the host processes that were run. Joining them lets the order and parameters
  // be searched as text.
  for (const std::string& Line : bravik::HostRecord()) {
    Record += Line + "\n";
  }
  const size_t Zoom = Record.find("PCB:Zoom");
  const size_t OpenAt = Record.find("Worvane:OpenObject");
  const size_t Insert = Record.find("Worvane:InsertObject");
  ASSERT_NE(Zoom, std::string::npos) << Record;
  ASSERT_NE(OpenAt, std::string::npos) << Record;
  ASSERT_NE(Insert, std::string::npos) << Record;
  // The saved file must be opened before it is inserted.
  EXPECT_LT(OpenAt, Insert);
  EXPECT_NE(Record.find("Action=Redraw"), std::string::npos) << Record;
  EXPECT_NE(Record.find("Filename=" + File), std::string::npos) << Record;
  EXPECT_NE(Record.find("ObjectKind=FocusedDocument"), std::string::npos) << Record;
}

} // namespace
} // namespace qbt::test

namespace qbt::test {
namespace {

// ---------------------------------------------------------------------------------------------
// Boards with settings, a layer stack and components

TEST_F(VendraBoardTest, ReadsTheBoardsUnitsNamesAndThickness) {
  // The dielectrics of layers 1 and 2 add up to 10 + 20.5 = 30.5. The 99 under layer 32, the last
  // layer, is left out.
  Open(R"("units": "mm", "layerNames": {"57": "Board Edge"},
          "layerStack": [{"layer": 1, "dielectric": 10}, {"layer": 2, "dielectric": 20.5},
                         {"layer": 32, "dielectric": 99}])");
  EXPECT_EQ(Provider->GetDisplayUnits(), udMM);
  EXPECT_EQ(Provider->GetLayerName(57), "Board Edge");
  // Layer names are matched without regard to case.
  EXPECT_EQ(Provider->GetLayerByName("BOARD EDGE"), 57);
  // The dielectric below the last layer is not part of the board.
  EXPECT_EQ(Provider->GetBoardThickness(), 30.5L);
}

TEST_F(VendraBoardTest, ReadObjectFillsTheFieldsOfEachKind) {
  Open(R"("vias": [{"x": 10, "y": 20, "hole": 8, "size": 20, "selected": true}],
          "pads": [{"name": "P1", "x": 30, "y": 40, "hole": 12, "plated": false}],
          "texts": [{"x": 0, "y": 0, "text": "Hello", "layer": 33}],
          "outline": [{"x": 0, "y": 0}, {"x": 100, "y": 0}, {"x": 100, "y": 100}],
          "cutouts": [[{"x": 10, "y": 10}, {"x": 20, "y": 10}, {"x": 20, "y": 20}]])");
  const TQBTPCBObjectRec Via = Read(Enumerated(okVia).at(0));
  EXPECT_EQ(Via.StartPoint.X, 10);
  EXPECT_EQ(Via.StartPoint.Y, 20);
  EXPECT_EQ(Via.HoleSize, 8);
  EXPECT_TRUE(Via.Selected);
  EXPECT_EQ(Via.Layer, 74);
  // A via of size 20 at x 10 spans 0 to 20.
  EXPECT_EQ(Via.BoundingRect.First.X, 0);
  EXPECT_EQ(Via.BoundingRect.Second.X, 20);

  const TQBTPCBObjectRec Pad = Read(Enumerated(okPad).at(0));
  EXPECT_EQ(Pad.Name, "P1");
  EXPECT_EQ(Pad.StartPoint.X, 30);
  EXPECT_EQ(Pad.HoleSize, 12);
  EXPECT_FALSE(Pad.Plated);
  EXPECT_FALSE(Pad.Selected);

  // A text has a kind and nothing more.
  const TQBTPCBObjectRec Text = Read(Enumerated(okText).at(0));
  EXPECT_EQ(Text.Name, "");
  EXPECT_EQ(Text.Layer, 0);

  // The outline and cut-out of the document as the export sees them.
  const auto Board = Provider->GetBoardOutline();
  const auto* Outline = dynamic_cast<const TQBTIDFBoardOutline*>(Board.get());
  ASSERT_NE(Outline, nullptr);
  // An outline of three points reads back closed, with a fourth point that returns to the start;
  // the cut-out reads the same way.
  EXPECT_TRUE(SamePoints(PointsOf(*Outline), {{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
  ASSERT_EQ(Outline->Cutouts.size(), 1u);
  EXPECT_TRUE(SamePoints(PointsOf(*Outline->Cutouts[0]), {{10, 10}, {20, 10}, {20, 20}, {10, 10}}));
}

TEST_F(VendraBoardTest, TheExampleBoardReadsAndItsOutlineWritesBackUnchanged) {
  bravik::DocumentError Error;
  ASSERT_TRUE(
      bravik::OpenBoard(std::string(QBT_TESTS_DIR) + "/../examples/board/board.vpcb", &Error))
      << Error.Text();
  Provider = GetCurrentProvider();
  ASSERT_TRUE(Provider);
  int Components = 0;
  // EnumObjects calls the lambda with each handle on the board; every record must carry its own
  // handle.
  Provider->EnumObjects([&](uint32_t Handle) {
    const TQBTPCBObjectRec Rec = Read(Handle);
    EXPECT_EQ(Rec.Handle, Handle);
    Components += Rec.Kind == okComponent ? 1 : 0;
  });
  EXPECT_GT(Components, 0);
  EXPECT_EQ(Provider->GetBoardThickness(), static_cast<long double>(61.8));

  const auto Board = Provider->GetBoardOutline();
  const auto* Outline = dynamic_cast<const TQBTIDFBoardOutline*>(Board.get());
  ASSERT_NE(Outline, nullptr);
  // The outline has a 90 degree arc ending at (2800,2000) and a clockwise half circle ending at
  // (-1000,300).
  EXPECT_TRUE(SamePoints(PointsOf(*Outline), {{-1000, -1000},
                                              {3000, -1000},
                                              {3000, 1800},
                                              {2800, 2000, 90},
                                              {-1000, 2000},
                                              {-1000, 700},
                                              {-1000, 300, -180},
                                              {-1000, -1000}}));
  ASSERT_EQ(Outline->Cutouts.size(), 2u);
  EXPECT_TRUE(
      SamePoints(PointsOf(*Outline->Cutouts[0]), {{1100, 500}, {900, 500, 180}, {1100, 500, 180}}));

  // Written back as read, the board stays as it was.
  const std::vector<PcbApiSegment> Before = OutlineSegments();
  const size_t Regions = HostObjects(PCBID_REGION).size();
  Provider->SetBoardOutline(*Outline);
  const std::vector<PcbApiSegment> After = OutlineSegments();
  ASSERT_EQ(After.size(), Before.size());
  for (size_t I = 0; I < After.size(); ++I) {
    EXPECT_EQ(After[I].X, Before[I].X) << I;
    EXPECT_EQ(After[I].Y, Before[I].Y) << I;
    EXPECT_EQ(After[I].Kind, Before[I].Kind) << I;
    EXPECT_EQ(After[I].CenterX, Before[I].CenterX) << I;
    EXPECT_EQ(After[I].Radius, Before[I].Radius) << I;
  }
  // No region is added, because both cut-outs are already on the board.
  EXPECT_EQ(HostObjects(PCBID_REGION).size(), Regions);
}

TEST_F(VendraBoardTest, ABoardInThousandthsHasThouDisplayUnits) {
  Open(R"("units": "mil")");
  EXPECT_EQ(Provider->GetDisplayUnits(), udTHOU);
}

// A footprint name the host cuts when it keeps it.
const std::string LongName = std::string(253, 'L');

class VendraComponentTest : public VendraBoardTest {
protected:
  // A board with the library lib.vpcb and the components given.
  void OpenWith(const std::string& Components, const std::string& More = "") {
    // The library holds SO8 (height 60, two pads and one track), RES (height 20) and the
    // long-named footprint.
    WriteBytes(Dir.File("lib.vpcb"), R"({"format": "vpcb-library", "version": 1, "footprints": [
      {"name": "SO8", "height": 60,
       "pads": [{"name": "1", "x": -10, "y": 0, "hole": 5}, {"name": "2", "x": 10, "y": 0, "hole": 5}],
       "tracks": [{"x1": -20, "y1": -20, "x2": 20, "y2": -20, "width": 5, "layer": 33}]},
      {"name": "RES", "height": 20, "pads": [{"name": "1", "x": 0, "y": 0}]},
      {"name": ")" + LongName + R"(", "height": 10, "pads": [{"name": "1", "x": 0, "y": 0}]}]})");
    // Components is the body of the JSON array. More is appended after the array closes, to add
    // further board settings.
    Open(R"("libraries": ["lib.vpcb"], "components": [)" + Components + "]" + More);
  }

  // The record the change list would hand over: read, then in host units.
  TQBTPCBObjectRec AsGiven(uint32_t Handle) {
    // ConvertPCBObjectRec turns a record read in thou into host units, the form that
    // ComponentDiffers and UpdateComponent are given.
    return ConvertPCBObjectRec(Read(Handle), udTHOU, udCoord);
  }
  uint32_t Only() {
    const std::vector<uint32_t> Found = Enumerated(okComponent);
    EXPECT_EQ(Found.size(), 1u);
    // With no component found the expectation fails and 0 is returned, so the calling test still
    // runs.
    return Found.empty() ? 0 : Found[0];
  }
  int Warnings() { return GetLog().CountOf({lkImportWarnings}); }
};

TEST_F(VendraComponentTest, ACreatedComponentReadsBackWithTheRecordsValues) {
  OpenWith("");
  TQBTPCBObjectRec Rec;
  Rec.Name = "U7";
  Rec.Comment = "10k";
  Rec.Pattern = "SO8";
  Rec.StartPoint = Coord(1000, 2000);
  Rec.Angle = -90;
  Rec.Layer = 32;
  Rec.Placement = 2; // PLACED
  const uint32_t U7 = Provider->CreateComponent(Rec);
  ASSERT_NE(U7, 0u);

  const TQBTPCBObjectRec C = Read(U7);
  EXPECT_EQ(C.Kind, okComponent);
  EXPECT_EQ(C.Name, "U7");
  EXPECT_EQ(C.Comment, "10k");
  EXPECT_EQ(C.Pattern, "SO8");
  EXPECT_EQ(C.StartPoint.X, 1000);
  EXPECT_EQ(C.StartPoint.Y, 2000);
  // The -90 given reads back as 270, which matches it modulo 360.
  EXPECT_TRUE(host::SameRotation(static_cast<double>(C.Angle), 270));
  EXPECT_EQ(C.Layer, 32);
  // The height comes from the SO8 footprint, not from the record.
  EXPECT_EQ(C.Height, 60);
  EXPECT_EQ(C.Placement, 2);
  EXPECT_EQ(C.MountOffset, 0);
  EXPECT_EQ(C.EndPoint.X, C.BoundingRect.Second.X);

  // Its footprint's pads came with it, on the board.
  int Pads = 0;
  for (uint32_t Pad : Enumerated(okPad)) {
    Pads += Read(Pad).Component == U7 ? 1 : 0;
  }
  EXPECT_EQ(Pads, 2);
  // A component just created compares equal to its own record.
  EXPECT_FALSE(Provider->ComponentDiffers(AsGiven(U7)));
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(VendraComponentTest, AMissingFootprintIsWarnedOncePerRun) {
  OpenWith("");
  TQBTPCBObjectRec Rec;
  Rec.Name = "U1";
  Rec.Pattern = "NOPE";
  EXPECT_EQ(Provider->CreateComponent(Rec), 0u);
  Rec.Name = "U2";
  Rec.Pattern = "nope";
  EXPECT_EQ(Provider->CreateComponent(Rec), 0u);
  // "nope" counts as the same missing footprint as "NOPE", so only one warning is logged.
  ASSERT_EQ(Warnings(), 1);
  EXPECT_EQ(GetLog().Items(0)->Text,
            "Component [U1] and other components with [NOPE] footprint will not be placed.\r\n"
            "Footprint does not exist in the loaded libraries.");
  EXPECT_TRUE(Enumerated(okComponent).empty());

  // ClearReportedFootprints forgets the footprints already warned about, so the same one is warned
  // again.
  ClearReportedFootprints(); // the next run
  EXPECT_EQ(Provider->CreateComponent(Rec), 0u);
  EXPECT_EQ(Warnings(), 2);
}

TEST_F(VendraComponentTest, UpdateBringsEveryAppliedFieldToTheRecord) {
  OpenWith(R"({"designator": "U1", "comment": "old", "footprint": "SO8", "x": 100, "y": 100})");
  const uint32_t U1 = Only();
  TQBTPCBObjectRec Rec = AsGiven(U1);
  Rec.Pattern = "RES";
  Rec.Layer = 32;
  Rec.StartPoint = Coord(200, 300);
  Rec.Angle = 45;
  Rec.Name = "U9";
  Rec.Comment = "new";
  Rec.Placement = 0; // FIXED: not movable
  EXPECT_TRUE(Provider->ComponentDiffers(Rec));
  // ComponentDiffers only compares; it applies nothing.
  EXPECT_EQ(Read(U1).Name, "U1"); // comparing changed nothing
  EXPECT_TRUE(Provider->UpdateComponent(Rec));

  const TQBTPCBObjectRec C = Read(U1);
  EXPECT_EQ(C.Pattern, "RES");
  // The height follows the new footprint.
  EXPECT_EQ(C.Height, 20);
  EXPECT_EQ(C.Layer, 32);
  EXPECT_EQ(C.StartPoint.X, 200);
  EXPECT_EQ(C.StartPoint.Y, 300);
  EXPECT_EQ(C.Angle, 45);
  EXPECT_EQ(C.Name, "U9");
  EXPECT_EQ(C.Comment, "new");
  PcbApiComponentRec Host{};
  PcbApi_QueryComponent(U1, PCBAPI_READ, &Host);
  // Placement 0 makes the host component immovable.
  EXPECT_EQ(Host.Moveable, 0);

  // Now locked: left alone.
  Rec.Name = "U10";
  // Once immovable, a component neither differs nor updates, whatever the record asks.
  EXPECT_FALSE(Provider->ComponentDiffers(Rec));
  EXPECT_FALSE(Provider->UpdateComponent(Rec));
  EXPECT_EQ(Read(U1).Name, "U9");
}

TEST_F(VendraComponentTest, ALockedComponentIsUntouched) {
  OpenWith(R"({"designator": "U1", "footprint": "SO8", "x": 100, "y": 100, "movable": false})");
  const uint32_t U1 = Only();
  const std::string Before = bravik::BoardText();
  TQBTPCBObjectRec Rec = AsGiven(U1);
  Rec.StartPoint = Coord(500, 500);
  Rec.Pattern = "RES";
  EXPECT_FALSE(Provider->ComponentDiffers(Rec));
  EXPECT_FALSE(Provider->UpdateComponent(Rec));
  // The board text is unchanged, so nothing at all was written.
  EXPECT_EQ(bravik::BoardText(), Before);
}

TEST_F(VendraComponentTest, AMissingFootprintDiffersWithoutAWordAndIsWarnedOnUpdate) {
  OpenWith(R"({"designator": "U1", "footprint": "SO8", "x": 100, "y": 100})");
  const uint32_t U1 = Only();
  TQBTPCBObjectRec Rec = AsGiven(U1);
  Rec.Pattern = "NOPE";
  EXPECT_TRUE(Provider->ComponentDiffers(Rec));
  EXPECT_EQ(GetLog().Count(), 0);

  // The update goes ahead and returns true but keeps SO8, and the missing footprint is warned
  // about once. A second update adds no warning.
  EXPECT_TRUE(Provider->UpdateComponent(Rec));
  EXPECT_EQ(Read(U1).Pattern, "SO8");
  ASSERT_EQ(Warnings(), 1);
  EXPECT_EQ(GetLog().Items(0)->Text, "Component [U1] footprint will not be changed to [NOPE].\r\n"
                                     "Such footprint does not exist in the loaded libraries.");
  Provider->UpdateComponent(Rec);
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(VendraComponentTest, ValuesThatReadBackTheSameAreNoChange) {
  // 1.2346 thou is 12346 host units and reads as 1.235; 270 degrees is -90.
  OpenWith(R"({"designator": "U1", "footprint": "SO8", "x": 1.2346, "y": -3.0001,
               "rotation": 270})");
  const uint32_t U1 = Only();
  TQBTPCBObjectRec Rec = AsGiven(U1);
  // 1.2346 thou reads as 1.235 and converts back to 12350 host units, while the host still holds
  // 12346.
  EXPECT_EQ(Rec.StartPoint.X, 12350);
  Rec.Angle = -90;
  // Height and MountOffset are left out of both comparing and updating.
  Rec.Height = 999; // neither applied nor compared
  Rec.MountOffset = 5;
  EXPECT_FALSE(Provider->ComponentDiffers(Rec));
  EXPECT_FALSE(Provider->UpdateComponent(Rec));
  PcbApiComponentRec Host{};
  PcbApi_QueryComponent(U1, PCBAPI_READ, &Host);
  EXPECT_EQ(Host.X, 12346);

  // 12353 still reads as 1.235; 12363 reads as 1.236 and differs.
  Rec.StartPoint.X += 3; // reads as 1.235 still
  EXPECT_FALSE(Provider->ComponentDiffers(Rec));
  Rec.StartPoint.X += 10;
  EXPECT_TRUE(Provider->ComponentDiffers(Rec));
  Rec = AsGiven(U1);
  // 270.000001 against the stored -90 differs at double precision.
  Rec.Angle = 270.000001;
  EXPECT_TRUE(Provider->ComponentDiffers(Rec));
}

TEST_F(VendraComponentTest, ALongFootprintNameIsComparedAsTheHostKeepsIt) {
  OpenWith(R"({"designator": "U1", "footprint": ")" + LongName + R"(", "x": 0, "y": 0})");
  TQBTPCBObjectRec Rec = AsGiven(Only());
  // 360 degrees matches the stored 0.
  Rec.Angle = 360;
  EXPECT_FALSE(Provider->ComponentDiffers(Rec));

  // A component the update made keeps 250 characters of the name.
  Rec.Handle = 0;
  Rec.Name = "U2";
  const uint32_t U2 = Provider->CreateComponent(Rec);
  ASSERT_NE(U2, 0u);
  EXPECT_EQ(Read(U2).Pattern, LongName.substr(0, 250));
  Rec.Handle = U2;
  // The record's full 253-character name matches the 250 characters kept, so the new component
  // needs no change.
  EXPECT_FALSE(Provider->ComponentDiffers(Rec));
  EXPECT_FALSE(Provider->UpdateComponent(Rec));
}

TEST_F(VendraComponentTest, ComponentsOfAnUnplacedBoardReadAsUnplaced) {
  OpenWith(R"({"designator": "U1", "footprint": "SO8", "x": 0, "y": 0})",
           R"(, "unplacedComponents": true)");
  // With unplacedComponents set, every component reads with Placement 1.
  EXPECT_EQ(Read(Only()).Placement, 1);
}

TEST_F(VendraComponentTest, RemovingTracksKeepsThoseOfComponents) {
  OpenWith(R"({"designator": "U1", "footprint": "SO8", "x": 0, "y": 0,
               "tracks": [{"x1": 0, "y1": 0, "x2": 10, "y2": 0, "width": 5, "layer": 1}]})");
  // This free track on layer 33 is removed by RemoveTracksAndArcs(0). The component's own track
  // stays.
  const uint32_t Free = Provider->CreateTrack(Coord(0, 0), Coord(10, 0), 10000, 33, false);
  Provider->RemoveTracksAndArcs(0);
  const std::vector<uint32_t> Left = Enumerated(okTrack);
  ASSERT_EQ(Left.size(), 1u);
  EXPECT_NE(Left[0], Free);
  EXPECT_EQ(Read(Left[0]).Component, Only());
}

} // namespace
} // namespace qbt::test
