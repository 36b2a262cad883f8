// The host's number rules and the translation between point lists and host segments.
#include "host/qbtIDFPCBVendraSegments.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace qbt::host {

namespace {

// Degrees to radians, kept in long double so that Direction and SinCos lose as little as possible
// before their results are rounded to host integers.
constexpr long double DegToRad = std::numbers::pi_v<long double> / 180.0L;

// Integer part plus the fraction rounded to Decimals places, as the host reports lengths.
double RoundFraction(long double Value, long double Scale) {
  // Only the fraction is rounded, so the integer part keeps its full precision. For example, Value
  // 12.34567 with Scale 1000 gives whole 12 and fraction 345.67, which rounds to 346, so the
  // result is 12.346.
  const long double Whole = std::trunc(Value);
  return static_cast<double>(Whole + RoundHalfEven((Value - Whole) * Scale) / Scale);
}

// The direction from Centre to (X, Y) in degrees, [0, 360); exact along the axes.
double Direction(long double CX, long double CY, long double X, long double Y) {
  const long double DX = X - CX;
  const long double DY = Y - CY;
  // Points on the axes bypass atan2, so a point straight above the centre gives exactly 90 and
  // never a value a little off.
  if (DY == 0) {
    return DX >= 0 ? 0.0 : 180.0;
  }
  if (DX == 0) {
    return DY > 0 ? 90.0 : 270.0;
  }
  long double Angle = std::atan2(DY, DX) / DegToRad;
  if (Angle < 0) {
    Angle += 360;
  }
  // A tiny negative angle plus 360 can round to 360, so it is folded back to 0 to keep the result
  // in [0, 360).
  return Angle >= 360 ? 0.0 : static_cast<double>(Angle);
}

// Sine and cosine of Angle degrees, exact on the quarter turns.
void SinCos(long double Angle, long double& Sin, long double& Cos) {
  // fmod keeps the sign of Angle, so -90 stays -90 here and becomes 270 on the next line.
  long double Reduced = std::fmod(Angle, 360.0L);
  if (Reduced < 0) {
    Reduced += 360;
  }
  // Quarter turns come from the tables. For example, Reduced 90 gives Quarter 1, so Sin is 1 and
  // Cos is 0, where std::cos would leave a residue of about 6e-17.
  if (Reduced == 0 || Reduced == 90 || Reduced == 180 || Reduced == 270) {
    const int Quarter = static_cast<int>(Reduced / 90);
    static constexpr long double S[] = {0, 1, 0, -1};
    static constexpr long double C[] = {1, 0, -1, 0};
    Sin = S[Quarter];
    Cos = C[Quarter];
    return;
  }
  Sin = std::sin(Reduced * DegToRad);
  Cos = std::cos(Reduced * DegToRad);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Coordinates

// Without the 64-bit clamp of RoundMasked, so that the range check sees the true value.
long double RoundHalfEven(long double X) {
  // Infinity and NaN are passed through, so RoundToCoord's range check is the one that rejects
  // them.
  if (!std::isfinite(X)) {
    return X;
  }
  const long double Floor = std::floor(X);
  const long double Fraction = X - Floor;
  if (Fraction > 0.5L) {
    return Floor + 1;
  }
  if (Fraction < 0.5L) {
    return Floor;
  }
  // On an exact tie the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2 (Floor -3
  // is odd).
  return std::fmod(Floor, 2.0L) == 0 ? Floor : Floor + 1;
}

int32_t RoundToCoord(long double Value) {
  constexpr long double Min = std::numeric_limits<int32_t>::min();
  constexpr long double Max = std::numeric_limits<int32_t>::max();
  const long double Rounded = RoundHalfEven(Value);
  // The test is negated so that NaN, which fails both comparisons, also raises.
  if (!(Rounded >= Min && Rounded <= Max)) {
    throw Exception("Can not convert " + FloatToIDF(Value) +
                    " to a TCoord value: it lies outside the host's coordinate range.");
  }
  return static_cast<int32_t>(Rounded);
}

int32_t MMsToCoord(double MM) {
  // Millimetres become mils by dividing by 0.0254. For example, 1 mm is about 39.37 mils, which is
  // 393700.8 coords and rounds to 393701.
  return RoundToCoord(static_cast<long double>(MM) * CoordsPerMil / 0.0254L);
}

int32_t MilsToCoord(double Mils) {
  return RoundToCoord(static_cast<long double>(Mils) * CoordsPerMil);
}

double CoordToMMs(int32_t Coord) {
  // For example, Coord 10000 is 1 mil, which gives 0.0254 mm, kept to 5 decimals.
  return RoundFraction(Coord * 0.0254L / CoordsPerMil, 100000);
}

double CoordToMils(int32_t Coord) {
  // For example, 12345 coords is 1.2345 mils; the fraction becomes 234.5, a tie, which rounds to
  // the even 234, so the result is 1.234.
  return RoundFraction(Coord / CoordsPerMil, 1000);
}

// ---------------------------------------------------------------------------------------------
// Rotations

double NormalizeRotation(double Angle) {
  double Result = std::fmod(Angle, 360.0);
  if (Result < 0) {
    Result += 360.0;
  }
  // A tiny negative angle plus 360 can land exactly on 360.0, so it is folded to 0.
  return Result >= 360.0 ? 0.0 : Result;
}

bool SameRotation(double A, double B) {
  // Equality is exact after normalising: -90 and 270 match, but angles that differ by any amount
  // do not.
  return NormalizeRotation(A) == NormalizeRotation(B);
}

// ---------------------------------------------------------------------------------------------
// Arcs

void ArcPoint(int32_t CentreX, int32_t CentreY, int32_t Radius, double Angle, int32_t& X,
              int32_t& Y) {
  long double Sin = 0;
  long double Cos = 0;
  SinCos(Angle, Sin, Cos);
  // The offset is rounded before the centre is added, and the range check then applies to the sum.
  X = RoundToCoord(CentreX + RoundHalfEven(Cos * Radius));
  Y = RoundToCoord(CentreY + RoundHalfEven(Sin * Radius));
}

// ---------------------------------------------------------------------------------------------
// Reading segments

long double Sweep(const TSegment& A, const TSegment& B) {
  if (!A.IsArc) {
    return 0;
  }
  long double S = static_cast<long double>(A.Angle2) - A.Angle1;
  // When Angle2 is at or below Angle1 the arc crosses 0 degrees. For example, 350 to 10 gives -340
  // + 360 = 20; equal angles give 360, a full turn.
  if (S <= 0) {
    S += 360;
  }
  // The arc ends at Angle2: the edge runs counter-clockwise when it arrives there.
  long double Sin = 0;
  long double Cos = 0;
  SinCos(A.Angle2, Sin, Cos);
  const long double EX = A.CentreX + A.Radius * Cos;
  const long double EY = A.CentreY + A.Radius * Sin;
  const long double FromA = (A.X - EX) * (A.X - EX) + (A.Y - EY) * (A.Y - EY);
  const long double FromB = (B.X - EX) * (B.X - EX) + (B.Y - EY) * (B.Y - EY);
  // The arc's Angle2 end decides the direction. If B is at least as near to it as A, the edge runs
  // counter-clockwise and the sweep is positive; otherwise the edge runs back towards Angle1 and
  // the sweep is negative.
  return FromA >= FromB ? S : -S;
}

std::unique_ptr<TQBTIDFPointsList> PointsFromSegments(const std::vector<TSegment>& Segments,
                                                      size_t MinCount) {
  auto List = std::make_unique<TQBTIDFPointsList>();
  const size_t N = Segments.size();
  // N == 0 returns even when MinCount is 0, because Segments[I % N] would otherwise divide by
  // zero.
  if (N < MinCount || N == 0) {
    return List;
  }
  List->Reserve(static_cast<int>(N + 1));
  for (size_t I = 0; I <= N; ++I) {
    const TSegment& S = Segments[I % N];
    // The first point has no arriving edge, so its angle is 0.
    const long double InclAngle = I == 0 ? 0 : Sweep(Segments[I - 1], S);
    List->AddPoint(0, CoordToMils(S.X), CoordToMils(S.Y), InclAngle);
  }
  return List;
}

// ---------------------------------------------------------------------------------------------
// Writing segments

TSegment ToSegment(const TOutlinePoint& P, const TOutlinePoint& Q) {
  TSegment S;
  S.X = RoundToCoord(P.X * CoordsPerMil);
  S.Y = RoundToCoord(P.Y * CoordsPerMil);
  const long double Theta = Q.InclAngle;
  // A straight edge keeps IsArc false and the centre, radius and angle fields at 0.
  if (Theta == 0) {
    return S;
  }
  S.IsArc = true;
  // The centre from which the arc leaves P and reaches Q turning by Theta: the chord turned
  // by (180 - Theta) / 2 and scaled by 1 / (2 cos of that angle).
  const long double PX = P.X * CoordsPerMil;
  const long double PY = P.Y * CoordsPerMil;
  const long double DX = Q.X * CoordsPerMil - PX;
  const long double DY = Q.Y * CoordsPerMil - PY;
  long double Sin = 0;
  long double Cos = 0;
  // For example, Theta 180 gives a half-angle of 0 (Cos 1, Scale 0.5), so the centre is the
  // chord's midpoint. Theta 90 from P (0,0) to Q (10,0) gives the centre (5,5), radius about 7.07,
  // and angles 225 to 315. At 360 the angle is -90 with Cos 0, which is why circles are split
  // first by OutlinePoints.
  SinCos((180 - Theta) / 2, Sin, Cos);
  const long double Scale = 1 / (2 * Cos);
  const long double CX = PX + Scale * (DX * Cos - DY * Sin);
  const long double CY = PY + Scale * (DX * Sin + DY * Cos);
  S.CentreX = RoundToCoord(CX);
  S.CentreY = RoundToCoord(CY);
  S.Radius = RoundToCoord(std::hypot(PX - CX, PY - CY));
  S.Angle1 = Direction(CX, CY, PX, PY);
  S.Angle2 = Direction(CX, CY, PX + DX, PY + DY);
  // The host arc always runs counter-clockwise from Angle1 to Angle2, so a clockwise edge is
  // stored as the arc from Q's direction to P's; Sweep recovers the sign on reading.
  if (Theta < 0) {
    std::swap(S.Angle1, S.Angle2);
  }
  return S;
}

std::vector<TOutlinePoint> OutlinePoints(const TQBTIDFPointsList& Points) {
  std::vector<TOutlinePoint> Result;
  Result.reserve(static_cast<size_t>(Points.Count()));
  for (int I = 0; I < Points.Count(); ++I) {
    const TQBTIDFPointItem& P = *Points.PointItems(I);
    Result.push_back({P.X, P.Y, P.InclAngle});
  }
  for (size_t I = 1; I < Result.size(); ++I) {
    // An included angle of +-360 on any point after the first marks an IDF circle.
    if (std::fabs(Result[I].InclAngle) != 360) {
      continue;
    }
    if (Result.size() != 2) {
      throw Exception("A circle must be an outline of its own");
    }
    // Centre, then a point on the circle: the loop of two half circles from that point.
    const TOutlinePoint Centre = Result[0];
    const TOutlinePoint OnCircle = Result[1];
    const long double Half = OnCircle.InclAngle > 0 ? 180 : -180;
    // Opposite is OnCircle reflected through the centre. For example, centre (0,0) and on-circle
    // (10,0) give (-10,0); both halves turn the same way as the original 360.
    const TOutlinePoint Opposite{2 * Centre.X - OnCircle.X, 2 * Centre.Y - OnCircle.Y, Half};
    return {{OnCircle.X, OnCircle.Y, 0}, Opposite, {OnCircle.X, OnCircle.Y, Half}};
  }
  return Result;
}

std::vector<TSegment> SegmentsFromPoints(const std::vector<TOutlinePoint>& Points) {
  std::vector<TSegment> Segments;
  // With fewer than two points there is no edge.
  if (Points.size() < 2) {
    return Segments;
  }
  Segments.reserve(Points.size() - 1);
  for (size_t I = 0; I + 1 < Points.size(); ++I) {
    Segments.push_back(ToSegment(Points[I], Points[I + 1]));
  }
  return Segments;
}

std::unique_ptr<TQBTIDFPointsList> PointsListOf(const std::vector<TOutlinePoint>& Points) {
  auto List = std::make_unique<TQBTIDFPointsList>();
  for (const TOutlinePoint& P : Points) {
    List->AddPoint(0, P.X, P.Y, P.InclAngle);
  }
  return List;
}

} // namespace qbt::host
