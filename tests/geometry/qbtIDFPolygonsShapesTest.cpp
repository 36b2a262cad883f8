/*
 * Tests how polygons classify their segments and whole outlines, and the parameters read off
 * rectangles, tracks and arc tracks. Each test fills a polygon from a vertex list, calls a
 * classifier or getter, and compares points with IsSamePoint. Getters are also called on outlines
 * of the wrong kind, to check that they return empty or zero results.
 */
#include "PolygonBuilders.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

using shapes::Fill;
using shapes::Poly;
using shapes::V;

// Compares with IsSamePoint rather than exactly, and prints both points if they differ.
void ExpectPoint(const TQBTPointRec& Actual, long double X, long double Y) {
  EXPECT_TRUE(IsSamePoint(Actual, {X, Y}))
      << "got (" << static_cast<double>(Actual.X) << ", " << static_cast<double>(Actual.Y)
      << "), want (" << static_cast<double>(X) << ", " << static_cast<double>(Y) << ")";
}

// The outline of a track from (0,0) to (100,0), 20 wide, with half circles of Cap degrees.
std::unique_ptr<TQBTPolygon> Track(long double Cap = 180) {
  // Straight sides lie at y=-10 and y=10. Half circles of Cap degrees arrive at (100,10) and
  // (0,-10).
  return Poly({{0, -10}, {100, -10}, {100, 10, Cap}, {0, 10}, {0, -10, Cap}});
}

TEST(Shape, SegmentKinds) {
  // The last two segments are off by 0.00004 from horizontal and vertical and still count as such.
  // The zero-length segment from (7,7) to (7,7) counts as horizontal.
  auto P = Poly({{0, 0}, {0, 5}, {5, 5}, {6, 6, 90}, {7, 7}, {7, 7}, {9, 7.00004L}, {9.00004L, 9}});
  const TQBTSegmentKind Want[] = {
      skVertical,   skHorizontal, skArc, skSlanted, skHorizontal /* zero length */,
      skHorizontal, skVertical};
  for (int I = 0; I < P->SegmentCount(); ++I) {
    EXPECT_EQ(P->SegmentKind(I), Want[I]) << "segment " << I;
  }
  // An index equal to SegmentCount is out of range and throws.
  EXPECT_THROW(P->SegmentKind(P->SegmentCount()), Exception);
}

TEST(Shape, KindsOfOutlines) {
  struct Case {
    const char* Name;
    std::initializer_list<V> Outline;
    TQBTPolygonShape Kind;
  } Cases[] = {
      {"rectangle", {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}, psRectangle},
      {"rectangle drawn clockwise from a corner",
       {{10, 5}, {10, 0}, {0, 0}, {0, 5}, {10, 5}},
       psRectangle},
      {"diamond", {{0, 5}, {5, 0}, {10, 5}, {5, 10}, {0, 5}}, psOther},
      {"rectangle left open", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, psOther},
      {"rectangle with a bulging side", {{0, 0}, {10, 0}, {10, 5, 30}, {0, 5}, {0, 0}}, psOther},
      {"straight track", {{0, -10}, {100, -10}, {100, 10, 180}, {0, 10}, {0, -10, 180}}, psTrack},
      {"straight track drawn the other way",
       {{0, -10}, {0, 10, -180}, {100, 10}, {100, -10, -180}, {0, -10}},
       psTrack},
      {"track whose ends are not parallel",
       {{0, -10}, {100, -10}, {110, 10, 180}, {0, 10}, {0, -10, 180}},
       psOther},
      {"track with one round end",
       {{0, -10}, {100, -10}, {100, 10, 180}, {0, 10}, {0, -10}},
       psOther},
      {"quarter arc track",
       {{110, 0}, {0, 110, 90}, {0, 90, 180}, {90, 0, -90}, {110, 0, 180}},
       psArcTrack},
      {"quarter arc track drawn the other way",
       {{110, 0}, {90, 0, -180}, {0, 90, 90}, {0, 110, -180}, {110, 0, -90}},
       psArcTrack},
      {"half circle arc track",
       {{-10, 0}, {110, 0, 180}, {90, 0, 180}, {10, 0, -180}, {-10, 0, 180}},
       psArcTrack},
      {"arc track with unequal arcs",
       {{110, 0}, {0, 110, 90}, {0, 90, 180}, {90, 0, -80}, {110, 0, 180}},
       psOther},
      {"arc track whose sides turn the same way",
       {{110, 0}, {0, 110, 90}, {0, 90, 180}, {90, 0, 90}, {110, 0, 180}},
       psOther},
      {"arc track with caps parallel to its chord",
       {{0, -10}, {100, -10, 30}, {100, 10, 180}, {0, 10, -30}, {0, -10, 180}},
       psOther},
      {"arc track whose side crosses from outside to inside",
       {{110, 0}, {0, 90, 90}, {0, 110, 180}, {90, 0, -90}, {110, 0, 180}},
       psOther},
      {"circle", {{0, 0}, {5, 0, 360}}, psOther},
      {"triangle", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, psOther},
      {"empty", {}, psOther},
  };
  // A rectangle must be closed, straight-sided and axis-aligned; the square turned 45 degrees is
  // psOther. A track needs two 180 caps turning the same way and parallel straight sides. An arc
  // track needs two 180 caps joined by arcs of equal size and opposite sign, with the arc of
  // larger radius outside.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TQBTPolygon P;
    Fill(P, C.Outline);
    EXPECT_EQ(P.ShapeKind(), C.Kind);
  }

  // A track turned by 30 degrees is still a track.
  auto Turned = Track();
  // Unlike the turned square, a turned track keeps its kind.
  Turned->Rotate({0, 0}, 30);
  EXPECT_EQ(Turned->ShapeKind(), psTrack);
}

TEST(Shape, RectangleCorners) {
  auto R = Poly({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}});
  // The corners come back as lower-left (0,0) and upper-right (10,5). A track is not a rectangle,
  // so it yields an empty rect.
  const TQBTSegmentRec Corners = R->GetRectangle();
  ExpectPoint(Corners.StartPoint, 0, 0);
  ExpectPoint(Corners.EndPoint, 10, 5);
  EXPECT_TRUE(IsEmptyRect(Track()->GetRectangle()));
}

TEST(Shape, TrackParameters) {
  // StartPoint is the centre of the cap drawn first, the one ending at (100,10). HalfWidth is half
  // the distance of 20 between the sides.
  const TQBTTrackShapeRec T = Track()->GetTrackShape();
  ExpectPoint(T.StartPoint, 100, 0);
  ExpectPoint(T.EndPoint, 0, 0);
  EXPECT_EQ(T.HalfWidth, 10.0L);

  // With clockwise half circles the first one drawn is taken first.
  auto Other = Poly({{0, -10}, {0, 10, -180}, {100, 10}, {100, -10, -180}, {0, -10}});
  const TQBTTrackShapeRec U = Other->GetTrackShape();
  ExpectPoint(U.StartPoint, 0, 0);
  ExpectPoint(U.EndPoint, 100, 0);
  EXPECT_EQ(U.HalfWidth, 10.0L);

  // One half circle is not a track; a straight track is no arc track.
  const TQBTTrackShapeRec None =
      Poly({{0, -10}, {100, -10}, {100, 10, 180}, {0, 10}, {0, -10}})->GetTrackShape();
  // For an outline that is not a track, both the width and the start point are left at exactly
  // zero.
  EXPECT_EQ(None.HalfWidth, 0.0L);
  EXPECT_TRUE(IsSamePointExact(None.StartPoint, {0, 0}));
}

TEST(Shape, ArcTrackParameters) {
  // The centre line runs counter-clockwise from its start to its end, whichever way round the
  // outline is drawn and wherever it starts.
  struct Case {
    const char* Name;
    std::initializer_list<V> Outline;
    TQBTPointRec Start, End;
    long double Angle;
  } Cases[] = {
      {"quarter",
       {{110, 0}, {0, 110, 90}, {0, 90, 180}, {90, 0, -90}, {110, 0, 180}},
       {100, 0},
       {0, 100},
       90},
      {"quarter drawn the other way",
       {{110, 0}, {90, 0, -180}, {0, 90, 90}, {0, 110, -180}, {110, 0, -90}},
       {100, 0},
       {0, 100},
       90},
      {"quarter started on its inner side",
       {{0, 90}, {90, 0, -90}, {110, 0, 180}, {0, 110, 90}, {0, 90, 180}},
       {100, 0},
       {0, 100},
       90},
      {"half circle",
       {{-10, 0}, {110, 0, 180}, {90, 0, 180}, {10, 0, -180}, {-10, 0, 180}},
       {0, 0},
       {100, 0},
       180},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TQBTPolygon P;
    Fill(P, C.Outline);
    // For the quarter track, the outer radius is 110 and the inner 90. The centre line then has
    // radius 100 and runs from (100,0) to (0,100), and HalfWidth is (110-90)/2 = 10.
    const TQBTArcTrackShapeRec S = P.GetArcTrackShape();
    ExpectPoint(S.StartPoint, C.Start.X, C.Start.Y);
    ExpectPoint(S.EndPoint, C.End.X, C.End.Y);
    EXPECT_EQ(S.Angle, C.Angle);
    EXPECT_EQ(S.HalfWidth, 10.0L);
  }
  // A straight track has no centre arc, so it reports zero width.
  EXPECT_EQ(Track()->GetArcTrackShape().HalfWidth, 0.0L);
}

TEST(Shape, AngleCounts) {
  auto P = Poly({{0, 0, 180}, {1, 0, -180}, {2, 0, 180.00004L}, {3, 0, 45}, {4, 0, -45}});
  // The -180 vertex is not counted for 180, so sign matters. 180.00004 is counted, which shows the
  // tolerance.
  EXPECT_EQ(P->CountPointsWithAngle(180), 2); // the first vertex counts; tolerant
  EXPECT_EQ(P->CountPointsWithAngle(-180), 1);
  EXPECT_EQ(P->CountPointsWithAngle(0), 0);
  long double Angle = 0;
  ASSERT_TRUE(P->FirstArcAngle(Angle));
  EXPECT_EQ(Angle, 180.00004L); // only exactly 0 and +-180 are passed over
  EXPECT_FALSE(Poly({{0, 0}, {1, 0, 180}, {2, 0, -180}})->FirstArcAngle(Angle));
}

} // namespace
} // namespace qbt
