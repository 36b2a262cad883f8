// Comparison, rounding and the plane-geometry primitives of the polygon model.
#include "geometry/qbtIDFPolygons.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace qbt {

// When set, IsSameValue asks this hook instead of comparing rounded decimals;
// InitializeVendraProvider installs one that counts values less than 0.5 apart as the same.
TQBTSameValueHook SameValueHook = nullptr;
// When set, RoundToPrecision hands ComparePrecision and the value to this hook;
// InitializeVendraProvider installs one that ignores the precision and calls host::RoundHalfEven.
TQBTRoundHook RoundHook = nullptr;

namespace {

constexpr long double DegToRad = std::numbers::pi_v<long double> / 180.0L;

// Sine and cosine of an angle in degrees, exact on the quarter turns so that turning by 90 or
// 180 degrees keeps whole coordinates whole.
struct TSinCos {
  long double Sin;
  long double Cos;
};

// Folds Angle into [0, 360) first, so -90 lands on the exact 270 case and 450 on the exact 90
// case; every other angle goes through sin and cos of its radian value.
TSinCos SinCosDeg(long double Angle) {
  long double Reduced = std::fmod(Angle, 360.0L);
  if (Reduced < 0) {
    Reduced += 360.0L;
  }
  if (Reduced == 0) {
    return {0, 1};
  }
  if (Reduced == 90) {
    return {1, 0};
  }
  if (Reduced == 180) {
    return {0, -1};
  }
  if (Reduced == 270) {
    return {-1, 0};
  }
  return {std::sin(Reduced * DegToRad), std::cos(Reduced * DegToRad)};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Comparison and rounding

long double RoundToDecimals(long double X, int Precision) {
  // Infinities and NaN come back unchanged instead of going through trunc and the scaling.
  if (!std::isfinite(X)) {
    return X;
  }
  long double Scale = 1;
  // Scale is 10 to the power Precision, built by repeated multiplication; a zero or negative
  // Precision leaves it at 1.
  for (int I = 0; I < Precision; ++I) {
    Scale *= 10;
  }
  // Only the fraction is scaled and rounded, so the whole part never goes through the
  // multiplication. For X = 12.3456 and Precision 2, Whole is 12, the scaled fraction is 34.56,
  // RoundMasked turns it into a step count, and the result is 12 plus steps / 100.
  const long double Whole = std::trunc(X);
  const long double Steps = static_cast<long double>(RoundMasked((X - Whole) * Scale));
  return Whole + Steps / Scale;
}

bool IsSameValue(long double A, long double B) {
  if (SameValueHook) {
    return SameValueHook(A, B);
  }
  // Without the hook, two values match when they round alike, so the tolerance is a rounding step
  // and not a distance: two values just either side of a rounding boundary do not match.
  return RoundToDecimals(A, ComparePrecision) == RoundToDecimals(B, ComparePrecision);
}

long double RoundToPrecision(long double X) {
  if (RoundHook) {
    return RoundHook(ComparePrecision, X);
  }
  return RoundToDecimals(X, ComparePrecision);
}

// ---------------------------------------------------------------------------------------------
// Points, segments and lines

bool IsSamePoint(const TQBTPointRec& P, const TQBTPointRec& Q) {
  return IsSameValue(P.X, Q.X) && IsSameValue(P.Y, Q.Y);
}

bool IsSamePointExact(const TQBTPointRec& P, const TQBTPointRec& Q) {
  return P.X == Q.X && P.Y == Q.Y;
}

bool IsSameSegment(const TQBTSegmentRec& S, const TQBTSegmentRec& T) {
  // Direction does not count, so a segment matches its own reverse.
  return (IsSamePoint(S.StartPoint, T.StartPoint) && IsSamePoint(S.EndPoint, T.EndPoint)) ||
         (IsSamePoint(S.StartPoint, T.EndPoint) && IsSamePoint(S.EndPoint, T.StartPoint));
}

// A rectangle is empty only when its two corners coincide exactly; a zero-width but tall one is
// not empty.
bool IsEmptyRect(const TQBTRectRec& R) {
  return IsSamePointExact(R.First, R.Second);
}

bool IsEmptyRect(const TQBTSegmentRec& R) {
  return IsSamePointExact(R.StartPoint, R.EndPoint);
}

long double Distance(const TQBTPointRec& P, const TQBTPointRec& Q) {
  return std::hypot(P.X - Q.X, P.Y - Q.Y);
}

// Builds A·x + B·y + C = 0 through P and Q, with (A, B) the chord turned clockwise. For P (0,0)
// and Q (10,0) this gives A 0, B -10, C 0, the line y = 0. When P equals Q, A and B are both zero
// and the default line comes back, which IsValidLine rejects.
TQBTLineRec LineThrough(const TQBTPointRec& P, const TQBTPointRec& Q) {
  TQBTLineRec L;
  L.A = Q.Y - P.Y;
  L.B = P.X - Q.X;
  if (L.A * L.A + L.B * L.B <= 0) {
    return {};
  }
  L.C = (Q.X - P.X) * P.Y - (Q.Y - P.Y) * P.X;
  return L;
}

TQBTLineRec LineThrough(const TQBTSegmentRec& S) {
  return LineThrough(S.StartPoint, S.EndPoint);
}

bool IsValidLine(const TQBTLineRec& L) {
  return L.A * L.A + L.B * L.B > 0;
}

// The line must be valid: with A and B both zero the divisor is zero.
long double DistanceToLine(const TQBTPointRec& P, const TQBTLineRec& L) {
  return std::fabs(L.A * P.X + L.B * P.Y + L.C) / std::sqrt(L.A * L.A + L.B * L.B);
}

bool OffsetSegment(const TQBTPointRec& S, const TQBTPointRec& E, long double D,
                   TQBTPointRec& StartRight, TQBTPointRec& StartLeft, TQBTPointRec& EndRight,
                   TQBTPointRec& EndLeft) {
  const TQBTLineRec L = LineThrough(S, E);
  if (!IsValidLine(L)) {
    return false;
  }
  // The line's normal points right of S -> E; scaled to length D it reaches the right parallel.
  const long double Length = std::sqrt(L.A * L.A + L.B * L.B);
  // Example: S (0,0), E (10,0), D 2. The line is (0, -10, 0) and its length is 10, so DX is 0 and
  // DY is -2. The right pair lies at y = -2 and the left pair at y = 2, to the right and left of a
  // walk towards +x.
  const long double DX = L.A / Length * D;
  const long double DY = L.B / Length * D;
  // Each corner goes through RoundToPrecision, so with the host hook installed the offset corners
  // land on whole coordinates.
  StartRight = {RoundToPrecision(S.X + DX), RoundToPrecision(S.Y + DY)};
  StartLeft = {RoundToPrecision(S.X - DX), RoundToPrecision(S.Y - DY)};
  EndRight = {RoundToPrecision(E.X + DX), RoundToPrecision(E.Y + DY)};
  EndLeft = {RoundToPrecision(E.X - DX), RoundToPrecision(E.Y - DY)};
  return true;
}

// ---------------------------------------------------------------------------------------------
// Rotation and arcs

TQBTPointRec RotatePoint(const TQBTPointRec& Centre, const TQBTPointRec& P, long double Angle) {
  // A zero angle, or a point on the centre, returns P untouched, with none of the rounding noise
  // of sin and cos.
  if (Angle == 0 || IsSamePointExact(Centre, P)) {
    return P;
  }
  const TSinCos T = SinCosDeg(Angle);
  const long double DX = P.X - Centre.X;
  const long double DY = P.Y - Centre.Y;
  // Counter-clockwise rotation: turning (1,0) by 90 degrees about the origin uses the exact sine 1
  // and cosine 0 and gives (0,1).
  return {Centre.X + DX * T.Cos - DY * T.Sin, Centre.Y + DX * T.Sin + DY * T.Cos};
}

long double PolarAngle(const TQBTPointRec& Centre, const TQBTPointRec& P) {
  // A point level with the centre, within IsSameValue's tolerance, snaps to 0 or 180, so a nearly
  // horizontal radius does not read as 359.99; a point on the centre itself gives 180.
  if (IsSameValue(P.Y, Centre.Y)) {
    return P.X > Centre.X ? 0 : 180;
  }
  long double Angle = std::atan2(P.Y - Centre.Y, P.X - Centre.X) / DegToRad;
  if (Angle < 0) {
    Angle += 360;
  }
  // atan2 in degrees lies in (-180, 180], so adding 360 to negatives gives [0, 360]; the last
  // check keeps a result of exactly 360 out.
  return Angle >= 360 ? Angle - 360 : Angle;
}

long double ArcRadius(const TQBTPointRec& S, const TQBTPointRec& E, long double Angle) {
  // The chord divided by twice the sine of half the sweep: a chord of 10 under 180 degrees gives
  // 10 / (2·1) = 5, and under 90 degrees about 7.07. The sign of Angle does not change the radius.
  return Distance(S, E) / (2 * SinCosDeg(std::fabs(Angle) / 2).Sin);
}

TQBTArcCentreRec ArcCentre(const TQBTArcRec& Arc) {
  TQBTArcCentreRec R;
  // The comparison is exact, so only exactly 360 or -360 counts as a full circle.
  if (std::fabs(Arc.Angle) == 360) {
    // A full circle: its first point is the centre, its second lies on the circle.
    R.Centre = Arc.StartPoint;
    R.Radius = Distance(Arc.StartPoint, Arc.EndPoint);
    R.StartAngle = 0;
    R.EndAngle = 360;
    return R;
  }
  // An arc whose ends coincide, or that has no sweep, has no defined centre and returns the
  // default record.
  if (IsSamePointExact(Arc.StartPoint, Arc.EndPoint) || Arc.Angle == 0) {
    return R;
  }
  R.Radius = ArcRadius(Arc.StartPoint, Arc.EndPoint, Arc.Angle);
  // The centre lies on the chord's perpendicular bisector at h·cot(Angle/2) to the left of the
  // chord: left for small counter-clockwise and large clockwise arcs, right otherwise.
  const long double Chord = Distance(Arc.StartPoint, Arc.EndPoint);
  const long double UX = (Arc.EndPoint.X - Arc.StartPoint.X) / Chord;
  const long double UY = (Arc.EndPoint.Y - Arc.StartPoint.Y) / Chord;
  const TSinCos Half = SinCosDeg(Arc.Angle / 2);
  // Example: S (0,0), E (10,0), Angle 90. The half angle is 45, so the offset is 5, the centre
  // (5,5), the start angle 225 and the end angle 315. With Angle -90 the cosine over a negative
  // sine makes the offset -5 and the centre (5,-5).
  const long double Offset = Chord / 2 * Half.Cos / Half.Sin;
  R.Centre = {(Arc.StartPoint.X + Arc.EndPoint.X) / 2 - UY * Offset,
              (Arc.StartPoint.Y + Arc.EndPoint.Y) / 2 + UX * Offset};
  R.StartAngle = PolarAngle(R.Centre, Arc.StartPoint);
  R.EndAngle = PolarAngle(R.Centre, Arc.EndPoint);
  // Clockwise arcs swap start and end, so StartAngle to EndAngle always runs counter-clockwise;
  // for the -90 arc above this gives 45 to 135.
  if (Arc.Angle < 0) {
    std::swap(R.StartAngle, R.EndAngle);
  }
  return R;
}

TQBTSegmentRec RotateSegment(const TQBTSegmentRec& S, const TQBTPointRec& Centre,
                             long double Angle) {
  return {RotatePoint(Centre, S.StartPoint, Angle), RotatePoint(Centre, S.EndPoint, Angle)};
}

TQBTSegmentRec TranslateSegment(const TQBTSegmentRec& S, const TQBTPointRec& Origin) {
  return {{S.StartPoint.X - Origin.X, S.StartPoint.Y - Origin.Y},
          {S.EndPoint.X - Origin.X, S.EndPoint.Y - Origin.Y}};
}

} // namespace qbt
