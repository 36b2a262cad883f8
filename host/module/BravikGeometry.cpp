// Bounding rectangles, arc flattening, and the placement of component parts.
#include "BravikModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace bravik {

namespace {

// Running bounding box. It starts inverted, so the first Add sets all four edges and Empty holds
// until then.
constexpr double DegToRad = std::numbers::pi / 180.0;

// Chords of a flattened arc stay within half a mil of it.
constexpr double ChordTolerance = 5000;

struct Extent {
  double X1 = std::numeric_limits<double>::max();
  double Y1 = std::numeric_limits<double>::max();
  double X2 = std::numeric_limits<double>::lowest();
  double Y2 = std::numeric_limits<double>::lowest();
  void Add(double X, double Y) {
    X1 = std::min(X1, X);
    Y1 = std::min(Y1, Y);
    X2 = std::max(X2, X);
    Y2 = std::max(Y2, Y);
  }
  void Add(const Rect& R) {
    Add(R.X1, R.Y1);
    Add(R.X2, R.Y2);
  }
  bool Empty() const { return X1 > X2; }
  // Grows each edge outward by Grow and rounds to coordinates. An empty extent gives a default
  // Rect, not the sentinel values.
  Rect ToRect(double Grow = 0) const {
    if (Empty()) {
      return {};
    }
    return {RoundToCoord(X1 - Grow), RoundToCoord(Y1 - Grow), RoundToCoord(X2 + Grow),
            RoundToCoord(Y2 + Grow)};
  }
};

// Maps degrees into [0, 360). fmod keeps the sign of A, so -90 stays -90 and then becomes 270.
double Normalize(double A) {
  A = std::fmod(A, 360.0);
  return A < 0 ? A + 360.0 : A;
}

// The arc is bounded by its two end points plus every multiple of 90 degrees strictly inside the
// sweep, since only there does the circle reach an extreme.
void AddArc(Extent& E, double CX, double CY, double R, double A1, double A2) {
  const double S = Sweep(A1, A2);
  E.Add(CX + R * std::cos(A1 * DegToRad), CY + R * std::sin(A1 * DegToRad));
  E.Add(CX + R * std::cos((A1 + S) * DegToRad), CY + R * std::sin((A1 + S) * DegToRad));
  const double Start = Normalize(A1);
  // Start 350 with sweep 20 covers 350 to 370, so the point at 360 is taken, which is the same as
  // 0.
  for (int Q = 0; Q < 8; ++Q) { // the quadrant points within the sweep, over two turns
    const double A = Q * 90.0;
    if (A > Start && A < Start + S) {
      E.Add(CX + R * std::cos(A * DegToRad), CY + R * std::sin(A * DegToRad));
    }
  }
}

// An arc segment (Kind 1) also adds its arc, which can bulge past its vertex.
void AddContour(Extent& E, const Contour& C) {
  for (int32_t I = 0; I < C.Count(); ++I) {
    const PcbApiSegment& S = C.Segments[static_cast<size_t>(I)];
    E.Add(S.X, S.Y);
    if (S.Kind == 1) {
      AddArc(E, S.CenterX, S.CenterY, S.Radius, S.Angle1, S.Angle2);
    }
  }
}

Point Rotate(double X, double Y, double Degrees) {
  const double C = std::cos(Degrees * DegToRad);
  const double S = std::sin(Degrees * DegToRad);
  return {RoundToCoord(X * C - Y * S), RoundToCoord(X * S + Y * C)};
}

} // namespace

int32_t RoundToCoord(double Value) {
  const double R = std::nearbyint(Value);
  // Written as a negated comparison so that NaN, which fails every comparison, also yields the
  // minimum.
  if (!(R >= -2147483648.0)) {
    return std::numeric_limits<int32_t>::min();
  }
  if (R > 2147483647.0) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(R);
}

// Counter-clockwise sweep in (0, 360]. A1 350 and A2 10 give -340 plus 360, that is 20; equal
// angles give a full circle.
double Sweep(double A1, double A2) {
  double S = std::fmod(A2 - A1, 360.0);
  if (S <= 0) {
    S += 360.0;
  }
  return S;
}

Rect ArcRect(int32_t CX, int32_t CY, int32_t R, double A1, double A2, int32_t Width) {
  Extent E;
  AddArc(E, CX, CY, R, A1, A2);
  return E.ToRect(Width / 2.0);
}

Rect BoundingRect(Host& H, const Object& Obj) {
  Extent E;
  switch (Obj.Id) {
  case PCBID_ARC:
    return ArcRect(Obj.X1, Obj.Y1, Obj.Size, Obj.Angle1, Obj.Angle2, Obj.Width);
  case PCBID_TRACK:
    E.Add(Obj.X1, Obj.Y1);
    E.Add(Obj.X2, Obj.Y2);
    return E.ToRect(Obj.Width / 2.0);
  case PCBID_FILL: {
    // The corners turn by Angle1 about the fill's centre before they are boxed.
    const double CX = (Obj.X1 + static_cast<double>(Obj.X2)) / 2;
    const double CY = (Obj.Y1 + static_cast<double>(Obj.Y2)) / 2;
    for (const auto& [X, Y] : {std::pair{Obj.X1, Obj.Y1}, std::pair{Obj.X2, Obj.Y1},
                               std::pair{Obj.X2, Obj.Y2}, std::pair{Obj.X1, Obj.Y2}}) {
      const Point P = Rotate(X - CX, Y - CY, Obj.Angle1);
      E.Add(P.X + CX, P.Y + CY);
    }
    return E.ToRect();
  }
  case PCBID_PAD: {
    // The largest pad over the layers, turned pads by their circumscribed square.
    double HX = Obj.Hole / 2.0;
    double HY = HX;
    // PadSizes is read as three X, Y pairs at indices 0 to 5, with the hole radius as the floor of
    // both half sizes.
    for (size_t I = 0; I < 6; I += 2) {
      HX = std::max(HX, Obj.PadSizes[I] / 2.0);
      HY = std::max(HY, Obj.PadSizes[I + 1] / 2.0);
    }
    // Any angle off a multiple of 180, including 90, takes the half diagonal for both axes: half
    // sizes 300000 and 400000 become 500000 each.
    if (std::fmod(Obj.Angle1, 180.0) != 0) {
      HX = HY = std::hypot(HX, HY);
    }
    E.Add(Obj.X1 - HX, Obj.Y1 - HY);
    E.Add(Obj.X1 + HX, Obj.Y1 + HY);
    return E.ToRect();
  }
  case PCBID_VIA:
    E.Add(Obj.X1, Obj.Y1);
    return E.ToRect(std::max(Obj.Size, Obj.Hole) / 2.0);
  case PCBID_TEXT: {
    // A stroke font whose characters are as wide as two thirds of their height.
    const double Length = static_cast<double>(Obj.Name.size()) * Obj.Size * 2 / 3;
    // A 2-character name of Size 600000 gives Length 800000. Each corner is then turned by Angle1
    // and moved to (X1, Y1).
    for (const auto& [X, Y] : {std::pair{0.0, 0.0}, std::pair{Length, 0.0},
                               std::pair{Length, static_cast<double>(Obj.Size)},
                               std::pair{0.0, static_cast<double>(Obj.Size)}}) {
      // A non-zero Int2 mirrors the text, so its box lies left of the anchor.
      const Point P = Rotate(Obj.Int2 != 0 ? -X : X, Y, Obj.Angle1);
      E.Add(P.X + static_cast<double>(Obj.X1), P.Y + static_cast<double>(Obj.Y1));
    }
    return E.ToRect();
  }
  case PCBID_COMPONENT:
    // Parts are measured through this same function. Texts are left out, so designator and comment
    // never widen the box.
    for (PcbApiHandle Part : Obj.Parts) {
      const Object* P = H.Find(Part);
      if (P != nullptr && P->Id != PCBID_TEXT) {
        E.Add(BoundingRect(H, *P));
      }
    }
    // With no measured part, the box collapses to the component's origin.
    if (E.Empty()) {
      E.Add(Obj.X1, Obj.Y1);
    }
    return E.ToRect();
  case PCBID_BODY:
    for (const Point& P : Obj.Points) {
      E.Add(P.X, P.Y);
    }
    return E.ToRect();
  case PCBID_REGION:
  case PCBID_RULE:
    if (Obj.Shape) {
      AddContour(E, *Obj.Shape);
    }
    return E.ToRect();
  default:
    return {};
  }
}

// Returns the contour's vertices in order, with each arc segment's arc replaced by chord points
// between its vertex and the next.
std::vector<Point> FlattenContour(const Contour& C) {
  std::vector<Point> Points;
  const int32_t N = C.Count();
  for (int32_t I = 0; I < N; ++I) {
    const PcbApiSegment& S = C.Segments[static_cast<size_t>(I)];
    // Next is read one past I. This relies on the segment list holding one entry beyond the
    // counted ones, as SetCount sizes it.
    const PcbApiSegment& Next = C.Segments[static_cast<size_t>(I) + 1];
    Points.push_back({S.X, S.Y});
    if (S.Kind != 1 || S.Radius <= 0) {
      continue;
    }
    // The edge runs from this vertex to the next one along the arc, in whichever direction
    // starts at the arc end nearer to the vertex.
    const double R = S.Radius;
    const double Sw = Sweep(S.Angle1, S.Angle2);
    const auto Dist2 = [&](double A, double X, double Y) {
      const double DX = S.CenterX + R * std::cos(A * DegToRad) - X;
      const double DY = S.CenterY + R * std::sin(A * DegToRad) - Y;
      return DX * DX + DY * DY;
    };
    const bool Forward = Dist2(S.Angle1, S.X, S.Y) <= Dist2(S.Angle1 + Sw, S.X, S.Y);
    // The angle per chord whose sagitta R(1 - cos(step/2)) equals the tolerance. R 1000000 gives 2
    // * acos(0.995), about 11.46 degrees; radii up to the tolerance take 90-degree steps.
    const double Step = R > ChordTolerance ? 2 * std::acos(1 - ChordTolerance / R) / DegToRad : 90;
    // A 90-degree sweep at 11.46 degrees per step needs ceil(7.85) = 8 pieces, so 7 interior
    // points.
    const int Pieces = std::clamp(static_cast<int>(std::ceil(Sw / Step)), 1, 720);
    for (int K = 1; K < Pieces; ++K) {
      const double T = Sw * K / Pieces;
      const double A = Forward ? S.Angle1 + T : S.Angle1 + Sw - T;
      const Point P{RoundToCoord(S.CenterX + R * std::cos(A * DegToRad)),
                    RoundToCoord(S.CenterY + R * std::sin(A * DegToRad))};
      // Rounding can land a point on the previous one or on the next vertex; such repeats are
      // dropped.
      if (!(P == Points.back()) && !(P.X == Next.X && P.Y == Next.Y)) {
        Points.push_back(P);
      }
    }
  }
  return Points;
}

int32_t FlipLayer(int32_t Layer) {
  switch (Layer) {
  case PCBLAYER_TOP:
    return PCBLAYER_BOTTOM;
  case PCBLAYER_BOTTOM:
    return PCBLAYER_TOP;
  case PCBLAYER_TOP_OVERLAY:
  case PCBLAYER_TOP_PASTE:
  case PCBLAYER_TOP_SOLDER:
    // Adding one gives the bottom twin only while each bottom layer numbers one above its top
    // layer.
    return Layer + 1;
  case PCBLAYER_BOTTOM_OVERLAY:
  case PCBLAYER_BOTTOM_PASTE:
  case PCBLAYER_BOTTOM_SOLDER:
    return Layer - 1;
  default:
    return Layer;
  }
}

namespace {

// Footprint coordinates of a board point under placement P, and back.
void ToLocal(double& X, double& Y, const Placement& P) {
  // Undoes ToBoard in reverse order: translate, turn back by the rotation, then mirror X for the
  // bottom side.
  const double DX = X - P.X;
  const double DY = Y - P.Y;
  const double C = std::cos(-P.Rotation * DegToRad);
  const double S = std::sin(-P.Rotation * DegToRad);
  X = DX * C - DY * S;
  Y = DX * S + DY * C;
  if (P.Bottom) {
    X = -X;
  }
}

void ToBoard(double& X, double& Y, const Placement& P) {
  if (P.Bottom) {
    X = -X;
  }
  const double C = std::cos(P.Rotation * DegToRad);
  const double S = std::sin(P.Rotation * DegToRad);
  const double RX = X * C - Y * S;
  const double RY = X * S + Y * C;
  X = RX + P.X;
  Y = RY + P.Y;
}

// Maps a point from one placement to another through footprint coordinates, rounding only once at
// the end.
void Move(int32_t& X, int32_t& Y, const Placement& From, const Placement& To) {
  double DX = X;
  double DY = Y;
  ToLocal(DX, DY, From);
  ToBoard(DX, DY, To);
  X = RoundToCoord(DX);
  Y = RoundToCoord(DY);
}

// A direction under the change of placement.
double Turn(double Angle, const Placement& From, const Placement& To) {
  // Mirroring maps a direction A to 180 - A. Example: From at rotation 90 on top, To at rotation 0
  // on the bottom, angle 90 gives 0, then 180, then 180.
  double A = Angle - From.Rotation;
  if (From.Bottom) {
    A = 180 - A;
  }
  if (To.Bottom) {
    A = 180 - A;
  }
  A += To.Rotation;
  return Normalize(A);
}

} // namespace

// Rewrites a part's geometry from placement From to To. When the side changes, its layer moves to
// the twin layer first.
void Transform(Object& Part, const Placement& From, const Placement& To) {
  const bool Flip = From.Bottom != To.Bottom;
  if (Flip) {
    Part.Layer = FlipLayer(Part.Layer);
  }
  switch (Part.Id) {
  case PCBID_ARC: {
    Move(Part.X1, Part.Y1, From, To);
    double A1 = Turn(Part.Angle1, From, To);
    double A2 = Turn(Part.Angle2, From, To);
    if (Flip) { // a mirror turns counter-clockwise into clockwise
      std::swap(A1, A2);
    }
    Part.Angle1 = A1;
    Part.Angle2 = A2;
    break;
  }
  case PCBID_TRACK:
    Move(Part.X1, Part.Y1, From, To);
    Move(Part.X2, Part.Y2, From, To);
    break;
  case PCBID_FILL: {
    // The fill turns about its centre; quarter turns swap its sides, other turns stay in its
    // rotation.
    int32_t CX = RoundToCoord((Part.X1 + static_cast<double>(Part.X2)) / 2);
    int32_t CY = RoundToCoord((Part.Y1 + static_cast<double>(Part.Y2)) / 2);
    int32_t HW = (Part.X2 - Part.X1) / 2;
    int32_t HH = (Part.Y2 - Part.Y1) / 2;
    Move(CX, CY, From, To);
    // Example: Angle1 0 moved from rotation 0 to rotation 90 gives A 90, one quarter, so half
    // width and height swap and the angle returns to 0.
    double A = Normalize(Turn(Part.Angle1, From, To) - (Flip ? 180 : 0));
    const double Quarters = A / 90;
    if (Quarters == std::floor(Quarters)) {
      if (static_cast<int>(Quarters) % 2 == 1) {
        std::swap(HW, HH);
      }
      A = 0;
    }
    Part.X1 = CX - HW;
    Part.X2 = CX + HW;
    Part.Y1 = CY - HH;
    Part.Y2 = CY + HH;
    Part.Angle1 = A;
    break;
  }
  case PCBID_PAD:
  case PCBID_VIA:
  case PCBID_TEXT:
    Move(Part.X1, Part.Y1, From, To);
    Part.Angle1 = Normalize(Part.Angle1 - From.Rotation + To.Rotation);
    if (Flip && Part.Id == PCBID_TEXT) {
      Part.Int2 = Part.Int2 != 0 ? 0 : 1;
    }
    break;
  case PCBID_BODY:
    for (Point& P : Part.Points) {
      Move(P.X, P.Y, From, To);
    }
    // Mirroring reverses the outline's winding, so the points are reversed to keep their former
    // orientation.
    if (Flip) {
      Part.Int1 = Part.Int1 != 0 ? 0 : 1;
      std::reverse(Part.Points.begin(), Part.Points.end());
    }
    break;
  case PCBID_REGION:
    if (Part.Shape) {
      // Each arc segment also moves its centre and turns its angles, swapping them under a mirror
      // as a lone arc does.
      for (PcbApiSegment& S : Part.Shape->Segments) {
        Move(S.X, S.Y, From, To);
        if (S.Kind == 1) {
          Move(S.CenterX, S.CenterY, From, To);
          double A1 = Turn(S.Angle1, From, To);
          double A2 = Turn(S.Angle2, From, To);
          if (Flip) {
            std::swap(A1, A2);
          }
          S.Angle1 = A1;
          S.Angle2 = A2;
        }
      }
    }
    break;
  default:
    break;
  }
}

// Places the texts at the left edge of the component's box, the designator above its top and the
// comment below its bottom, each only when its auto flag is set.
void AutoPosition(Host& H, Object& Component) {
  Extent E;
  for (PcbApiHandle Part : Component.Parts) {
    const Object* P = H.Find(Part);
    if (P != nullptr && P->Id != PCBID_TEXT) {
      E.Add(BoundingRect(H, *P));
    }
  }
  if (E.Empty()) {
    E.Add(Component.X1, Component.Y1);
  }
  const Rect R = E.ToRect();
  const int32_t Gap = 100000; // ten mils between the parts and the texts
  if (Object* Name = H.Find(Component.NameText);
      Name != nullptr && (Component.Flags & cfAutoName)) {
    Name->X1 = R.X1;
    Name->Y1 = R.Y2 + Gap;
    Name->Angle1 = 0;
  }
  if (Object* Comment = H.Find(Component.CommentText);
      Comment != nullptr && (Component.Flags & cfAutoComment)) {
    Comment->X1 = R.X1;
    // Y1 is the text's base, so the comment's own Size is subtracted to keep its top one gap below
    // the box.
    Comment->Y1 = R.Y1 - Gap - Comment->Size;
    Comment->Angle1 = 0;
  }
}

// Makes a new object of Source's kind in the handle table and copies its fields. Component, Parts,
// Flags and board membership stay as Create set them; kinds Create does not know give nullptr.
Object* CopyPart(Host& H, const Object& Source) {
  Object* Copy = H.Create(Source.Id);
  if (Copy == nullptr) {
    return nullptr;
  }
  const PcbApiHandle Handle = Copy->Handle;
  Copy->Layer = Source.Layer;
  Copy->KeepOut = Source.KeepOut;
  Copy->Locked = Source.Locked;
  Copy->X1 = Source.X1;
  Copy->Y1 = Source.Y1;
  Copy->X2 = Source.X2;
  Copy->Y2 = Source.Y2;
  Copy->Width = Source.Width;
  Copy->Size = Source.Size;
  Copy->Hole = Source.Hole;
  Copy->Angle1 = Source.Angle1;
  Copy->Angle2 = Source.Angle2;
  Copy->Int1 = Source.Int1;
  Copy->Int2 = Source.Int2;
  Copy->Int3 = Source.Int3;
  Copy->Name = Source.Name;
  Copy->PadSizes = Source.PadSizes;
  // The contour is deep-copied so the two objects never share one Shape.
  if (Source.Shape) {
    Copy->Shape = std::make_unique<Contour>(*Source.Shape);
  }
  Copy->Points = Source.Points;
  Copy->Handle = Handle;
  return Copy;
}

} // namespace bravik
