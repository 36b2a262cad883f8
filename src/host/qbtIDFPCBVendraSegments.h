// The host's number rules and the outlines it exchanges as segment lists: the four coordinate
// conversions, rounding into host integers, rotations as the host compares them, and the
// translation between IDF point lists (thousandths of an inch) and host segments.
//
// Contents:
//   coordinate conversions and rounding
//   rotations
//   TSegment (one host segment)
//   reading a closed loop of segments into a point list (Sweep)
//   writing a point list as segments (ToSegment, circles as two half circles)
#pragma once

#include "idfbase/qbtIDFBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qbt::host {

// ---------------------------------------------------------------------------------------------
// Coordinates: signed 32-bit integers of 1/10000 thousandth of an inch.

inline constexpr long double CoordsPerMil = 10000.0L;

// The conversions installed into QBTCoordConvert. The two into host units raise when the value
// lies outside the host's 32-bit range.
int32_t MMsToCoord(double MM);
int32_t MilsToCoord(double Mils);
double CoordToMMs(int32_t Coord);  // 5 decimals
double CoordToMils(int32_t Coord); // 3 decimals

// The nearest whole number, ties to even; a value that is not finite stays as it is.
long double RoundHalfEven(long double X);

// The nearest host integer to Value (ties to even); raises the conversion error outside the
// 32-bit range, and for a value that is not a number.
int32_t RoundToCoord(long double Value);

// ---------------------------------------------------------------------------------------------
// Rotations, compared as the host holds them: doubles, modulo 360.

// Angle brought into [0, 360).
double NormalizeRotation(double Angle);
bool SameRotation(double A, double B);

// ---------------------------------------------------------------------------------------------
// Arcs

// The point at Angle degrees on the circle of Radius about (CentreX, CentreY), each coordinate
// the centre's plus the rounded offset; exact on the quarter turns.
void ArcPoint(int32_t CentreX, int32_t CentreY, int32_t Radius, double Angle, int32_t& X,
              int32_t& Y);

// ---------------------------------------------------------------------------------------------
// Host segments

// One segment of a board outline, region contour or room shape. The segment starts at (X, Y);
// an arc runs counter-clockwise from Angle1 to Angle2 around its centre.
struct TSegment {
  bool IsArc = false;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t CentreX = 0;
  int32_t CentreY = 0;
  int32_t Radius = 0;
  double Angle1 = 0;
  double Angle2 = 0;
};

// The included angle of the edge from A's vertex to B's vertex along A: 0 when A is straight,
// otherwise A's counter-clockwise sweep in (0, 360], negative when the edge runs clockwise.
long double Sweep(const TSegment& A, const TSegment& B);

// A closed loop of n + 1 points (thousandths of an inch) for the n segments: each point's
// InclAngle is the sweep of the edge arriving at it, the last point repeats the first.
// Fewer than MinCount segments give an empty list.
std::unique_ptr<TQBTIDFPointsList> PointsFromSegments(const std::vector<TSegment>& Segments,
                                                      size_t MinCount);

// A point of an outline to write (thousandths of an inch).
struct TOutlinePoint {
  long double X = 0;
  long double Y = 0;
  long double InclAngle = 0;
};

// The segment from P to Q, Q.InclAngle being the included angle of the edge; 0 is straight.
// |InclAngle| must be below 360.
TSegment ToSegment(const TOutlinePoint& P, const TOutlinePoint& Q);

// The points of Points as they are to be written: an IDF circle (centre, then a point on the
// circle with InclAngle +-360) becomes the closed loop point on the circle, opposite point
// (+-180), point on the circle again (+-180). Raises "A circle must be an outline of its own"
// for a +-360 edge in a longer list.
std::vector<TOutlinePoint> OutlinePoints(const TQBTIDFPointsList& Points);

// The n - 1 segments of the edges of n outline points (the last point only ends the last edge).
std::vector<TSegment> SegmentsFromPoints(const std::vector<TOutlinePoint>& Points);

// A point list of Points (LoopLabel 0).
std::unique_ptr<TQBTIDFPointsList> PointsListOf(const std::vector<TOutlinePoint>& Points);

} // namespace qbt::host
