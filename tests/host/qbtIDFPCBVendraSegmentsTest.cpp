/*
 * These tests pin down the host's number conventions and the conversion between outline points and
 * host segments. One thou is 10000 host units. Values are rounded half to even, and anything
 * outside 32-bit coordinates raises an Exception. Rotations count as equal modulo 360. An arc
 * segment is stored as its start, its centre, its radius and two angles. RoundTrip passes points
 * through SegmentsFromPoints and then PointsFromSegments, and flattens the resulting list to plain
 * points, so a test can compare input with output directly.
 */
#include "host/qbtIDFPCBVendraSegments.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace qbt::host {
namespace {

// ---------------------------------------------------------------------------------------------
// Host numbers

TEST(VendraNumbers, ConvertBetweenHostUnitsAndFileUnits) {
  EXPECT_DOUBLE_EQ(CoordToMils(10000), 1.0);
  // 12346 host units are 1.2346 thou, and rounding to three decimals gives 1.235.
  EXPECT_DOUBLE_EQ(CoordToMils(12346), 1.235); // three decimals
  EXPECT_DOUBLE_EQ(CoordToMils(-12346), -1.235);
  // 12345 host units are 1.2345 thou, exactly halfway, so the expected result is the even
  // neighbour 1.234.
  EXPECT_DOUBLE_EQ(CoordToMils(12345), 1.234); // the tie goes to even
  EXPECT_EQ(MilsToCoord(1.5), 15000);
  // -1.23456 thou times 10000 is -12345.6 host units, which rounds to -12346.
  EXPECT_EQ(MilsToCoord(-1.23456), -12346);
  EXPECT_EQ(MMsToCoord(1.0), 393701);
  // 0.0254 mm is one thou, so it becomes 10000 host units.
  EXPECT_EQ(MMsToCoord(0.0254), 10000);
  // 393701 host units are 39.3701 thou, about 1.0000005 mm, which rounds to 1.0 at five decimals.
  EXPECT_DOUBLE_EQ(CoordToMMs(393701), 1.0); // five decimals
  EXPECT_DOUBLE_EQ(CoordToMMs(10000), 0.0254);
}

TEST(VendraNumbers, RoundToEvenAndRefuseWhatDoesNotFitTheHost) {
  EXPECT_EQ(RoundToCoord(2.5L), 2);
  EXPECT_EQ(RoundToCoord(3.5L), 4);
  EXPECT_EQ(RoundToCoord(-2.5L), -2);
  EXPECT_EQ(RoundToCoord(2147483647.4L), 2147483647);
  EXPECT_EQ(RoundToCoord(-2147483648.0L), std::numeric_limits<int32_t>::min());
  // A tie rounds to even, which gives 2147483648, one past the int32 maximum.
  EXPECT_THROW(RoundToCoord(2147483647.5L), Exception); // would wrap to a negative value
  EXPECT_THROW(RoundToCoord(-2147483649.0L), Exception);
  EXPECT_THROW(RoundToCoord(std::numeric_limits<long double>::quiet_NaN()), Exception);
  // 300000 thou times 10000 gives 3e9 host units, above the int32 maximum of about 2.147e9.
  EXPECT_THROW(MilsToCoord(300000.0), Exception); // 3e9 host units
  // -6000 mm is about -2.36e9 host units, below the int32 minimum.
  EXPECT_THROW(MMsToCoord(-6000.0), Exception);
}

// Two rotations match when they differ by a multiple of 360. A difference of only 1e-6 degrees
// still counts as different.
TEST(VendraNumbers, RotationsAreTheSameModulo360AtDoublePrecision) {
  struct Case {
    double A, B;
    bool Same;
  } Cases[] = {
      {-90, 270, true}, {0, 360, true},   {720, 0, true},         {-360, 0, true},
      {90, 90, true},   {90, 270, false}, {90, 90.000001, false}, {359.9, -0.1, true},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(SameRotation(C.A, C.B), C.Same) << C.A << " vs " << C.B;
  }
}

// ---------------------------------------------------------------------------------------------
// Segments

TSegment Arc(int32_t X, int32_t Y, int32_t CX, int32_t CY, int32_t R, double A1, double A2) {
  // Arc and Straight fill a TSegment in its aggregate field order. A straight segment needs only
  // its start point, so its centre, radius and angles are left zero.
  return TSegment{true, X, Y, CX, CY, R, A1, A2};
}
TSegment Straight(int32_t X, int32_t Y) {
  return TSegment{false, X, Y, 0, 0, 0, 0, 0};
}

TEST(VendraSegments, AHalfCircleIsWrittenWithItsCentreRadiusAndAngles) {
  const TOutlinePoint P{0, 0, 0};
  // 100 thou is 1000000 host units, so the half circle has its centre at the midpoint 500000 and a
  // radius of 500000. Counter-clockwise, it starts at the circle's 180 degree point (the origin)
  // and ends at its 0 degree point.
  const TSegment Ccw = ToSegment(P, {100, 0, 180});
  EXPECT_TRUE(Ccw.IsArc);
  EXPECT_EQ(Ccw.X, 0);
  EXPECT_EQ(Ccw.CentreX, 500000);
  EXPECT_EQ(Ccw.CentreY, 0);
  EXPECT_EQ(Ccw.Radius, 500000);
  EXPECT_EQ(Ccw.Angle1, 180);
  EXPECT_EQ(Ccw.Angle2, 0);

  // The clockwise half circle swaps the angles, because the host's arc always runs
  // counter-clockwise from Angle1 to Angle2.
  const TSegment Cw = ToSegment(P, {100, 0, -180});
  EXPECT_EQ(Cw.Angle1, 0);
  EXPECT_EQ(Cw.Angle2, 180);
  EXPECT_FALSE(ToSegment(P, {100, 0, 0}).IsArc);
}

// Sweep reads the end of an arc from the following segment's start. The sign comes from whether
// the arc starts at Angle1 (counter-clockwise) or at Angle2 (clockwise).
TEST(VendraSegments, SweepKeepsTheWholeCounterClockwiseSweepAndItsDirection) {
  // The half circle (0,0) -> (100,0) both ways round.
  EXPECT_EQ(Sweep(Arc(0, 0, 500000, 0, 500000, 180, 0), Straight(1000000, 0)), 180);
  // This arc starts at (0,0), which lies at Angle2 (180), so it runs clockwise and gives -180.
  EXPECT_EQ(Sweep(Arc(0, 0, 500000, 0, 500000, 0, 180), Straight(1000000, 0)), -180);
  // 270 degrees counter-clockwise from (10,0) about the origin, ending at (0,-10).
  EXPECT_EQ(Sweep(Arc(100000, 0, 0, 0, 100000, 0, 270), Straight(0, -100000)), 270);
  // The same circle walked clockwise from (0,-10) to (10,0).
  EXPECT_EQ(Sweep(Arc(0, -100000, 0, 0, 100000, 0, 270), Straight(100000, 0)), -270);
  // Equal angles: the whole circle.
  EXPECT_EQ(Sweep(Arc(100000, 0, 0, 0, 100000, 0, 0), Straight(100000, 0)), 360);
  // A straight segment sweeps nothing.
  EXPECT_EQ(Sweep(Straight(0, 0), Straight(10, 0)), 0);
}

std::vector<TOutlinePoint> RoundTrip(const std::vector<TOutlinePoint>& Points) {
  // The second argument is the fewest segments that still read as an outline; with fewer, the list
  // comes back empty.
  const auto Back = PointsFromSegments(SegmentsFromPoints(Points), 2);
  std::vector<TOutlinePoint> Result;
  // The list returned includes the closing point, so two segments give three points.
  for (int I = 0; I < Back->Count(); ++I) {
    const TQBTIDFPointItem& P = *Back->PointItems(I);
    Result.push_back({P.X, P.Y, P.InclAngle});
  }
  return Result;
}

TEST(VendraSegments, ArcsOfEverySweepAndDirectionReadBackAsWritten) {
  // The sweeps 359 and 1 cover an almost whole circle and a tiny arc, each in both directions.
  for (long double Angle : {90.0L, 180.0L, 270.0L, 359.0L, 1.0L}) {
    for (int Sign : {1, -1}) {
      // A square of side 100 whose top edge is an arc.
      const std::vector<TOutlinePoint> Loop = {
          {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, Sign * Angle}, {0, 0, 0}};
      const auto Back = RoundTrip(Loop);
      ASSERT_EQ(Back.size(), Loop.size());
      for (size_t I = 0; I < Loop.size(); ++I) {
        SCOPED_TRACE(testing::Message() << Sign * Angle << " at point " << I);
        // 1e-3 thou is 10 host units, the slack allowed for centres and radii rounded to integers.
        EXPECT_NEAR(static_cast<double>(Back[I].X), static_cast<double>(Loop[I].X), 1e-3);
        EXPECT_NEAR(static_cast<double>(Back[I].Y), static_cast<double>(Loop[I].Y), 1e-3);
        EXPECT_NEAR(static_cast<double>(Back[I].InclAngle), static_cast<double>(Loop[I].InclAngle),
                    1e-6);
      }
    }
  }
}

// A circle is given as its centre (50,50) followed by a point on it (80,50) with -360. The radius
// is 30, so the opposite point is at x = 50 - 30 = 20. Each half circle carries -180.
TEST(VendraSegments, ACircleIsWrittenAsTwoHalfCirclesFromThePointOnIt) {
  TQBTIDFPointsList Circle;
  Circle.AddPoint(0, 50, 50, 0);
  Circle.AddPoint(0, 80, 50, -360);
  const auto Points = OutlinePoints(Circle);
  ASSERT_EQ(Points.size(), 3u);
  EXPECT_EQ(Points[0].X, 80);
  EXPECT_EQ(Points[1].X, 20);
  EXPECT_EQ(Points[1].Y, 50);
  EXPECT_EQ(Points[1].InclAngle, -180);
  EXPECT_EQ(Points[2].X, 80);
  EXPECT_EQ(Points[2].InclAngle, -180);

  const auto Back = RoundTrip(Points);
  ASSERT_EQ(Back.size(), 3u);
  EXPECT_EQ(Back[1].InclAngle, -180);
  EXPECT_EQ(Back[2].InclAngle, -180);
  for (const TSegment& S : SegmentsFromPoints(Points)) {
    // 50 thou is 500000 host units. Each arc has its centre there, but no segment starts at the
    // centre, so the centre is never written as a vertex.
    EXPECT_EQ(S.CentreX, 500000); // nothing at the centre but the arcs' own centres
    EXPECT_NE(S.X, 500000);
  }
}

// A 360 degree point is accepted only in a two-point outline; here there are three points, so the
// call raises.
TEST(VendraSegments, ACircleInsideALongerOutlineIsRefused) {
  TQBTIDFPointsList Outline;
  Outline.AddPoint(0, 0, 0, 0);
  Outline.AddPoint(0, 10, 0, 360);
  Outline.AddPoint(0, 0, 0, 0);
  try {
    OutlinePoints(Outline);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "A circle must be an outline of its own");
  }
}

// One segment against a minimum of two, and two against a minimum of three, both read as nothing.
// Two against two give three points.
TEST(VendraSegments, FewerSegmentsThanNeededReadAsAnEmptyList) {
  EXPECT_EQ(PointsFromSegments({Straight(0, 0)}, 2)->Count(), 0);
  EXPECT_EQ(PointsFromSegments({Straight(0, 0), Straight(10, 0)}, 3)->Count(), 0);
  EXPECT_EQ(PointsFromSegments({Straight(0, 0), Straight(10, 0)}, 2)->Count(), 3);
}

} // namespace
} // namespace qbt::host
