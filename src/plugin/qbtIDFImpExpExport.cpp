// The export's section converters: board objects read through the object list become records of
// the board file and geometries of the library file, in thousandths of an inch.
#include "geometry/RT_Geometry.h"
#include "idf/qbtIDFLog.h"
#include "outline/qbtIDFPolygonsOutline.h"
#include "plugin/qbtIDFImpExp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

namespace qbt {

namespace {

// These are the host's layer numbers for the top and bottom copper and the highest layer that
// TracksAndArcs scans. Any layer other than the first two counts as both sides or all layers.
constexpr uint8_t TopLayer = 1;
constexpr uint8_t BottomLayer = 32;
constexpr uint8_t LastLayer = 82;

// The origin of the host's bounding box before any body widened it.
constexpr int64_t NoBodyMinimum = 999990000;

// Each warning is logged once for every object that triggers it.
const char* const RoomWithoutNameWarning = "Rooms without names are not exported.";
const char* const CircleKeepOutWarning = "Routing KeepOut with circle shape can not be exported.";

TQBTIDFBoardSide SideOfLayer(uint8_t Layer) {
  // Top maps to bsTop, bottom to bsBottom, and every other layer to bsBoth.
  return Layer == TopLayer ? bsTop : Layer == BottomLayer ? bsBottom : bsBoth;
}

TQBTIDFRouteLayers RouteLayersOfLayer(uint8_t Layer) {
  return Layer == TopLayer ? rlTop : Layer == BottomLayer ? rlBottom : rlAll;
}

TQBTIDFPlating PlatingOf(bool Plated) {
  return Plated ? ptPTH : ptNPTH;
}

long double CoordToThou(long double Coord) {
  // Converts a value from the host's coordinate units into thousandths.
  return Convert(Coord, udCoord, udTHOU);
}

// A room without a shape exports as an empty outline.
const TQBTIDFPointsList& PointsOrEmpty(const TQBTIDFPointsList* Points) {
  // The function-local static outlives every caller, so the returned reference stays valid for any
  // caller.
  static const TQBTIDFPointsList Empty;
  return Points != nullptr ? *Points : Empty;
}

TQBTRef<IQBTPCBObjectList> Rooms(IQBTPCBObjectList& Objects, bool IsKeepOut) {
  // Only Kind, RuleKind and IsKeepOut are set on the key, and those same three fields are passed
  // to Filter.
  TQBTPCBObjectRec Key;
  Key.Kind = okRule;
  Key.RuleKind = RoomRuleKind;
  Key.IsKeepOut = IsKeepOut;
  return Objects.Filter(Key, {pfIsKeepOut, pfKind, pfRuleKind});
}

void LogExportWarning(const char* Text) {
  GetLog().AddMessage(lkExportWarnings, Text);
}

// A designator, comment or footprint as the export writes it: dots replaced when the user
// asked, an empty one replaced by the blank text.
std::string ExportedText(std::string_view Value, const TQBTIDFExportParams& Params) {
  // The dots are replaced first, and the blank test comes after. For example, with ReplaceDots
  // "R1.2" becomes "R1_2", and an empty value becomes BlankString.
  std::string Text = Params.ReplaceDots ? ReplaceChar(Value, '.', '_') : std::string(Value);
  return Text.empty() ? Params.BlankString : Text;
}

// ---------------------------------------------------------------------------------------------
// Component export

// The electrical geometries of the library, found by geometry name and part number together
// (trimmed, ignoring ASCII case), as a placement finds its geometry.
class TGeometryIndex {
public:
  // Starts from the geometries already in the library, so a run never adds a second geometry under
  // a key it already holds.
  explicit TGeometryIndex(const TQBTIDFElectrCompList& Comps) {
    for (int I = 0; I < Comps.Count(); ++I) {
      Add(Comps.Items(I)->GeometryName, Comps.Items(I)->PartNumber);
    }
  }
  bool Contains(std::string_view Name, std::string_view PartNumber) const {
    return FKeys.count(Key(Name, PartNumber)) != 0;
  }
  void Add(std::string_view Name, std::string_view PartNumber) {
    FKeys.emplace(Key(Name, PartNumber), true);
  }

private:
  // The NUL separator keeps "AB" + "C" and "A" + "BC" as different keys; " r0603 " with "10k"
  // matches "R0603" with "10K". The map is used as a set, and its bool values are never read.
  static std::string Key(std::string_view Name, std::string_view PartNumber) {
    std::string K = UpperCase(Trim(Name));
    K += '\0';
    K += UpperCase(Trim(PartNumber));
    return K;
  }
  std::unordered_map<std::string, bool> FKeys;
};

struct TClipPolygonDeleter {
  // Lets a unique_ptr release a clip polygon through FreeClipPolygon on every way out.
  void operator()(TClipPolygon* P) const { FreeClipPolygon(P); }
};
using TClipPolygonPtr = std::unique_ptr<TClipPolygon, TClipPolygonDeleter>;

// A clip polygon over the body's own arrays, for reading only.
class TBodyClipView {
public:
  explicit TBodyClipView(TQBTComponentBody& Body) {
    // Only contours that have a matching hole flag are taken, so the shorter of the two vectors
    // sets the count.
    const size_t Count = std::min(Body.Contours.size(), Body.Holes.size());
    FLists.reserve(Count);
    for (size_t I = 0; I < Count; ++I) {
      FLists.push_back(
          TClipVertexList{static_cast<int32_t>(Body.Contours[I].size()), Body.Contours[I].data()});
    }
    // FPolygon points into FLists and into Body's vectors. Neither may be resized or destroyed
    // while the pointer from Get is in use.
    FPolygon = TClipPolygon{static_cast<int32_t>(Count), Body.Holes.data(), FLists.data()};
  }
  TClipPolygon* Get() { return &FPolygon; }

private:
  std::vector<TClipVertexList> FLists;
  TClipPolygon FPolygon{};
};

class TComponentExport {
public:
  // The export parameters are read once and held by reference for the whole run.
  explicit TComponentExport(TQBTIDFFilePCB& File)
      : FFile(File), FParams(GetParams().ExportParams), FGeometries(File.LibraryFile.ElectrComps) {}

  void Run() {
    TQBTPCBObjectRec Key;
    Key.Kind = okComponent;
    // Components are taken in the order the filtered list gives them, and geometries and
    // placements are added in that same order.
    TQBTRef<IQBTPCBObjectList> Components = FFile.ObjectList->Filter(Key, {pfKind});
    for (int32_t I = 0; I < Components->GetCount(); ++I) {
      TQBTRef<IQBTPCBObject> Component = Components->GetItem(I);
      // A component whose name is empty after trimming gives neither a geometry nor a placement.
      if (Trim(Component->GetName()).empty()) {
        continue;
      }
      FBodies.clear();
      // With no BodyReader set, FBodies stays empty and the outline falls back to tracks, arcs or
      // the bounding rectangle.
      if (FFile.BodyReader) {
        FFile.BodyReader(Component->GetHandle(), FBodies);
      }
      // Every exported component gets the replacements before its geometry is looked up, so
      // that components sharing a footprint share the geometry and name their placements alike.
      PrepareFields(*Component);
      // Split placements need mode 1 and at least two bodies. A single body still becomes one
      // ordinary placement.
      if (FBodies.size() >= 2 && FParams.MultiBodyMode == 1) {
        ExportSubComponents(*Component);
      } else {
        ExportPlacement(*Component);
      }
    }
  }

private:
  // The setters write the exported texts back onto the board object itself, and the GetRec calls
  // made after this read those texts.
  void PrepareFields(IQBTPCBObject& Component) {
    Component.SetName(ExportedText(Component.GetName(), FParams));
    Component.SetComment(ExportedText(Component.GetComment(), FParams));
    Component.SetPattern(ExportedText(Component.GetPattern(), FParams));
  }

  void ExportPlacement(IQBTPCBObject& Component) {
    long double MountOffset = 0;
    if (!FBodies.empty()) {
      // The lowest standoff among the bodies becomes the mount offset; for example, standoffs of
      // 200 and 50 give CoordToThou(50). With no bodies the offset stays 0.
      int32_t Lowest = FBodies.front().StandoffHeight;
      for (const TQBTComponentBody& Body : FBodies) {
        Lowest = std::min(Lowest, Body.StandoffHeight);
      }
      MountOffset = CoordToThou(Lowest);
    }
    const TQBTPCBObjectRec Rec = Component.GetRec();
    const bool Bottom = Rec.Layer == BottomLayer;
    // The geometry is keyed by footprint and comment, which is used as the part number. A
    // component whose outline comes out empty gets neither a geometry nor a placement, and a later
    // component with the same key tries again.
    if (!FGeometries.Contains(Rec.Pattern, Rec.Comment)) {
      TQBTIDFPointsList Points;
      // Height starts from the record and is replaced only when the outline comes from bodies.
      long double Height = Rec.Height;
      ComponentOutline(Component, Rec, Bottom, Points, Height);
      if (Points.Count() == 0) {
        return;
      }
      AddGeometry(Rec.Pattern, Rec.Comment, Height, Points);
    }
    AddPlacement(Rec, Rec.Name, Rec.Pattern, MountOffset, Rec.Angle, Bottom);
  }

  void ExportSubComponents(IQBTPCBObject& Component) {
    const TQBTPCBObjectRec Rec = Component.GetRec();
    for (const TQBTComponentBody& Body : FBodies) {
      // Each body gets its own geometry and designator, suffixed with its handle; for example,
      // pattern "SOIC8" and handle 4711 give "SOIC8_4711".
      const std::string Number = std::to_string(Body.Identity);
      const std::string GeometryName = Rec.Pattern + "_" + Number;
      const std::string Designator = Rec.Name + "_" + Number;
      // A negative standoff gives a mount offset of 0.
      const long double MountOffset = CoordToThou(std::max<int32_t>(Body.StandoffHeight, 0));
      if (!FGeometries.Contains(GeometryName, Rec.Comment)) {
        TQBTPolygon Outline;
        for (const TQBTPointRec& P : Body.MainContour) {
          Outline.AddPoint(CoordToThou(P.X), CoordToThou(P.Y));
        }
        // A body with no main contour points is skipped: no geometry and no placement.
        if (Outline.Count() == 0) {
          continue;
        }
        // Repeating the first point closes the outline.
        Outline.AddCopy(Outline.First());
        // The outline is mirrored only when the projection side is 1. The placement below counts
        // any nonzero side as the bottom.
        IntoComponentFrame(Outline, Rec, Body.ProjectionSide == 1);
        TQBTIDFPointsList Points;
        PolygonToPointsList(Outline, Points);
        AddGeometry(GeometryName, Rec.Comment,
                    CoordToThou(static_cast<long double>(Body.OverallHeight) - Body.StandoffHeight),
                    Points);
      }
      // An angle equal to 0 is written as 360. On the bottom side this gives a rotation of 180 -
      // 360 = -180.
      const long double Rotation = IsSameValue(Rec.Angle, 0) ? 360 : Rec.Angle;
      AddPlacement(Rec, Designator, GeometryName, MountOffset, Rotation, Body.ProjectionSide != 0);
    }
  }

  // The outline of a component in its own frame from the first source that has one: the union
  // of its bodies, their bounding box, its loose tracks and arcs, its bounding rectangle.
  void ComponentOutline(IQBTPCBObject& Component, const TQBTPCBObjectRec& Rec, bool Bottom,
                        TQBTIDFPointsList& Points, long double& Height) {
    TQBTPolygon Outline;
    // The && chain tries each source in turn: the box is tried only if the union fails, and tracks
    // and arcs only if both fail.
    if (!BodiesUnion(Outline, Height) && !BodiesBox(Outline, Height)) {
      TracksAndArcs(Component, Outline);
    }
    if (Outline.Count() > 0) {
      IntoComponentFrame(Outline, Rec, Bottom);
      PolygonToPointsList(Outline, Points);
      return;
    }
    // With no source and an empty bounding rectangle, Points stays empty and the caller skips the
    // component.
    if (IsEmptyRect(Rec.BoundingRect)) {
      return;
    }
    // All four corners turn with the component; their bounds are the rectangle.
    const TQBTRectRec& R = Rec.BoundingRect;
    // The corners are listed in order round the rectangle, starting at First.
    const TQBTPointRec Corners[4] = {
        R.First, {R.Second.X, R.First.Y}, R.Second, {R.First.X, R.Second.Y}};
    TQBTRectRec Bounds;
    for (int I = 0; I < 4; ++I) {
      TQBTPointRec P = RotatePoint(Rec.StartPoint, Corners[I], -Rec.Angle);
      P = {P.X - Rec.StartPoint.X, P.Y - Rec.StartPoint.Y};
      if (Bottom) {
        P.Y = -P.Y;
      }
      // The bounds start at the first corner, so the min and max never mix with whatever a default
      // rectangle holds.
      if (I == 0) {
        Bounds = {P, P};
      }
      Bounds.First = {std::min(Bounds.First.X, P.X), std::min(Bounds.First.Y, P.Y)};
      Bounds.Second = {std::max(Bounds.Second.X, P.X), std::max(Bounds.Second.Y, P.Y)};
    }
    AddRect(Points, Bounds, false, 0);
  }

  long double LargestBodyHeight() const {
    // This is the greatest overall height minus standoff, in host units; it is floored at 0
    // because it starts there. The callers convert it.
    long double Largest = 0;
    for (const TQBTComponentBody& Body : FBodies) {
      Largest = std::max(Largest, static_cast<long double>(Body.OverallHeight) -
                                      static_cast<long double>(Body.StandoffHeight));
    }
    return Largest;
  }

  bool BodiesUnion(TQBTPolygon& Outline, long double& Height) {
    if (FBodies.empty()) {
      return false;
    }
    // The union starts empty, and each body's contours are merged into it in place.
    TClipPolygonPtr Union(NewClipPolygon());
    for (TQBTComponentBody& Body : FBodies) {
      TBodyClipView View(Body);
      PolygonClip(coUnion, Union.get(), View.Get(), Union.get());
    }
    // Only a single non-empty contour is accepted. Bodies that stay apart give two or more
    // contours, and the box is used instead.
    if (Union->NumContours != 1 || Union->Contour[0].NumVertices == 0) {
      return false;
    }
    const TClipVertexList& Contour = Union->Contour[0];
    for (int32_t I = 0; I < Contour.NumVertices; ++I) {
      Outline.AddPoint(CoordToThou(Contour.Vertex[I].X), CoordToThou(Contour.Vertex[I].Y));
    }
    Outline.AddCopy(Outline.First());
    Height = CoordToThou(LargestBodyHeight());
    return true;
  }

  bool BodiesBox(TQBTPolygon& Outline, long double& Height) {
    if (FBodies.empty()) {
      return false;
    }
    // The maxima start at the lowest value, so that a board at negative coordinates keeps
    // its boxes where its bodies are.
    int64_t Left = NoBodyMinimum;
    int64_t Bottom = NoBodyMinimum;
    int64_t Right = std::numeric_limits<int64_t>::min();
    int64_t Top = std::numeric_limits<int64_t>::min();
    for (const TQBTComponentBody& Body : FBodies) {
      Left = std::min<int64_t>(Left, Body.Left);
      Bottom = std::min<int64_t>(Bottom, Body.Bottom);
      Right = std::max<int64_t>(Right, Body.Right);
      Top = std::max<int64_t>(Top, Body.Top);
    }
    // A box with zero or negative width or height is rejected, and the outline falls through to
    // the tracks and arcs.
    if (Left >= Right || Bottom >= Top) {
      return false;
    }
    const long double L = CoordToThou(Left);
    const long double B = CoordToThou(Bottom);
    const long double R = CoordToThou(Right);
    const long double T = CoordToThou(Top);
    // The fifth point repeats the first to close the rectangle.
    Outline.AddPoint(L, B);
    Outline.AddPoint(R, B);
    Outline.AddPoint(R, T);
    Outline.AddPoint(L, T);
    Outline.AddPoint(L, B);
    Height = CoordToThou(LargestBodyHeight());
    return true;
  }

  // The largest closed outline the component draws on any one layer with its own tracks and
  // arcs; the first of equal areas, lowest layer first.
  void TracksAndArcs(IQBTPCBObject& Component, TQBTPolygon& Outline) {
    TQBTLayerSet Layers;
    TQBTPCBObjectRec Key;
    // Only the component's own tracks and arcs count, and keep-outs are left out.
    Key.Component = Component.GetHandle();
    Key.IsKeepOut = false;
    for (TQBTPCBObjectKind Kind : {okTrack, okArc}) {
      Key.Kind = Kind;
      TQBTRef<IQBTPCBObjectList> Primitives =
          FFile.ObjectList->Filter(Key, {pfLayer, pfIsKeepOut, pfKind, pfComponent});
      for (int32_t I = 0; I < Primitives->GetCount(); ++I) {
        Layers.Include(Primitives->GetItem(I)->GetLayer());
      }
    }
    // Best starts at 0, so an outline with zero area is never taken. With no larger one, Outline
    // stays empty.
    long double Best = 0;
    for (int Layer = 1; Layer <= LastLayer; ++Layer) {
      if (!Layers.Contains(Layer)) {
        continue;
      }
      TQBTPolygon Candidate;
      const long double Area = ExtractOutline(*FFile.ObjectList, static_cast<uint8_t>(Layer),
                                              Component.GetHandle(), Candidate);
      // The strict > keeps the first of equal areas, and layers are scanned from 1 upward.
      if (Area > Best) {
        Best = Area;
        Outline.Assign(Candidate);
      }
    }
  }

  // Board coordinates into the component's frame: unrotated about its origin, relative to it,
  // and seen from below for the bottom side.
  static void IntoComponentFrame(TQBTPolygon& Outline, const TQBTPCBObjectRec& Rec, bool Mirror) {
    // The rotation runs about StartPoint in board coordinates, so it must come before the
    // translation.
    Outline.Rotate(Rec.StartPoint, -Rec.Angle);
    Outline.Translate(Rec.StartPoint);
    if (Mirror) {
      Outline.MirrorY();
    }
  }

  void AddGeometry(const std::string& Name, const std::string& PartNumber, long double Height,
                   const TQBTIDFPointsList& Points) {
    TQBTIDFElectrComp* Comp = FFile.LibraryFile.ElectrComps.Add();
    Comp->GeometryName = Name;
    Comp->PartNumber = PartNumber;
    // The geometry takes the board header's units, which the later units stage converts for both
    // files.
    Comp->Units = FFile.BoardFile.Header.Units;
    Comp->Height = Height;
    Comp->Points.Assign(Points);
    // Registering the key makes later components with the same footprint and part number reuse
    // this geometry.
    FGeometries.Add(Name, PartNumber);
  }

  void AddPlacement(const TQBTPCBObjectRec& Rec, const std::string& Designator,
                    const std::string& Package, long double MountOffset, long double Angle,
                    bool Bottom) {
    TQBTIDFPlacementItem* Placement = FFile.BoardFile.Placement.Add();
    Placement->X = Rec.StartPoint.X;
    Placement->Y = Rec.StartPoint.Y;
    // A bottom placement is written as 180 minus the angle; for example, 30 becomes 150.
    Placement->Rotation = Bottom ? 180 - Angle : Angle;
    Placement->RefDesKind = rkRefDes;
    Placement->RefDes = Trim(Designator);
    Placement->MountOffset = MountOffset;
    Placement->PackageName = Package;
    Placement->PartNumber = Rec.Comment;
    // Host placement values up to stECAD are cast directly; any larger value becomes stPlaced.
    Placement->Status =
        Rec.Placement <= stECAD ? static_cast<TQBTIDFPlacementStatus>(Rec.Placement) : stPlaced;
    Placement->Side = Bottom ? bsBottom : bsTop;
  }

  TQBTIDFFilePCB& FFile;
  const TQBTIDFExportParams& FParams;
  TGeometryIndex FGeometries;
  std::vector<TQBTComponentBody> FBodies;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Section converters

void TQBTIDFFilePCB::ExportPlacementKeepouts() {
  TQBTRef<IQBTPCBObjectList> Found = Rooms(*ObjectList, true);
  for (int32_t I = 0; I < Found->GetCount(); ++I) {
    TQBTRef<IQBTPCBObject> Room = Found->GetItem(I);
    // A nameless keep-out room is warned about and skipped.
    if (Room->GetName().empty()) {
      LogExportWarning(RoomWithoutNameWarning);
      continue;
    }
    BoardFile.PlaceKeepOuts.AddSuch(SideOfLayer(Room->GetLayer()), owUnowned, 0, 0,
                                    PointsOrEmpty(Room->GetBoundingPolygon()));
  }
}

void TQBTIDFFilePCB::ExportPlacementGroupAreas() {
  TQBTRef<IQBTPCBObjectList> Found = Rooms(*ObjectList, false);
  for (int32_t I = 0; I < Found->GetCount(); ++I) {
    TQBTRef<IQBTPCBObject> Room = Found->GetItem(I);
    const TQBTIDFBoardSide Side = SideOfLayer(Room->GetLayer());
    const TQBTIDFPointsList& Shape = PointsOrEmpty(Room->GetBoundingPolygon());
    const std::string Name = Room->GetName();
    // A nameless room gets no region, but every room, named or not, still adds a placement
    // outline.
    if (Name.empty()) {
      LogExportWarning(RoomWithoutNameWarning);
    } else {
      BoardFile.PlaceRegions.AddRegion(Name, Side, owUnowned, Shape);
    }
    BoardFile.PlaceOutlines.AddOutline(Side, owUnowned, 0, Shape);
  }
}

void TQBTIDFFilePCB::ExportRoutingKeepouts() {
  // The order of the kinds sets the record order: arcs, then tracks, then fills.
  for (TQBTPCBObjectKind Kind : {okArc, okTrack, okFill}) {
    TQBTPCBObjectRec Key;
    Key.Kind = Kind;
    Key.IsKeepOut = true;
    TQBTRef<IQBTPCBObjectList> Found = ObjectList->Filter(Key, {pfIsKeepOut, pfKind});
    for (int32_t I = 0; I < Found->GetCount(); ++I) {
      const TQBTPCBObjectRec Rec = Found->GetItem(I)->GetRec();
      const TQBTIDFRouteLayers Layers = RouteLayersOfLayer(Rec.Layer);
      switch (Kind) {
      case okArc:
        // An arc sweeping a full circle, in either direction, is skipped with a warning.
        if (IsSameValue(360, std::fabs(Rec.Angle))) {
          LogExportWarning(CircleKeepOutWarning);
          break;
        }
        BoardFile.RouteKeepOuts.AddTrack(Layers, owUnowned, Rec.StartPoint.X, Rec.StartPoint.Y,
                                         Rec.EndPoint.X, Rec.EndPoint.Y, Rec.Width, Rec.Angle);
        break;
      case okTrack:
        BoardFile.RouteKeepOuts.AddTrack(Layers, owUnowned, Rec.StartPoint.X, Rec.StartPoint.Y,
                                         Rec.EndPoint.X, Rec.EndPoint.Y, Rec.Width, 0);
        break;
      default:
        // A fill becomes a rectangle taken from its bounding box.
        BoardFile.RouteKeepOuts.AddRect(Layers, owUnowned, Rec.BoundingRect.First.X,
                                        Rec.BoundingRect.First.Y, Rec.BoundingRect.Second.X,
                                        Rec.BoundingRect.Second.Y);
        break;
      }
    }
  }
}

void TQBTIDFFilePCB::ExportDrilledHoles() {
  const TQBTIDFExportParams& Params = GetParams().ExportParams;
  // In mode 1 only selected pads and vias are exported, by adding Selected to the filter.
  const bool SelectedOnly = Params.DrilledHolesMode == 1;
  for (TQBTPCBObjectKind Kind : {okPad, okVia}) {
    TQBTPCBObjectRec Key;
    Key.Kind = Kind;
    TQBTPCBObjectFields Fields{pfKind};
    if (SelectedOnly) {
      Key.Selected = true;
      Fields.Include(pfSelected);
    }
    TQBTRef<IQBTPCBObjectList> Found = ObjectList->Filter(Key, Fields);
    for (int32_t I = 0; I < Found->GetCount(); ++I) {
      TQBTRef<IQBTPCBObject> Object = Found->GetItem(I);
      const TQBTPCBObjectRec Rec = Object->GetRec();
      TQBTIDFDrilledHole Hole;
      Hole.Diameter = Rec.HoleSize;
      Hole.X = Rec.StartPoint.X;
      Hole.Y = Rec.StartPoint.Y;
      Hole.Owner = owECAD;
      if (Kind == okVia) {
        Hole.Plating = ptPTH;
        Hole.AssocPart = apBoard;
        Hole.HoleType = htVia;
      } else {
        // A pad with no hole gives no drilled-hole record.
        if (IsEqual(static_cast<double>(Rec.HoleSize), 0)) {
          continue;
        }
        Hole.Plating = PlatingOf(Rec.Plated);
        if (Rec.Component != 0) {
          // A pad of a component names the component's placement; the component must be there
          // and have a designator.
          TQBTRef<IQBTPCBObject> Component = Object->GetComponent();
          if (!Component) {
            continue;
          }
          const std::string Designator = Trim(Component->GetName());
          if (Designator.empty()) {
            continue;
          }
          Hole.AssocPart = apRefDes;
          // This section runs before PrepareFields rewrites the components, so the designator gets
          // the same text treatment here. Trim is applied on both sides, so the hole names the
          // same RefDes as the placement.
          Hole.AssocPartName = Trim(ExportedText(Designator, Params));
          Hole.HoleType = htPin;
        } else {
          Hole.AssocPart = apBoard;
          // A hole not on a component belongs to the board and is unowned. Its type comes from its
          // name: a mounting-hole name gives MTG, and any other name gives OTHER.
          Hole.Owner = owUnowned;
          if (IsMountingHoleName(Rec.Name)) {
            Hole.HoleType = htMTG;
          } else {
            Hole.HoleType = htOther;
            Hole.HoleTypeName = "OTHER";
          }
        }
      }
      BoardFile.DrilledHoles.Add()->Assign(Hole);
    }
  }
}

void TQBTIDFFilePCB::ExportBoardOutline() {
  TQBTIDFBoardOutline& Outline = BoardFile.Outline;
  // The outline and its cut-outs are cleared first. With no provider, or no board outline, the
  // export keeps an empty outline that still has its thickness and owner set.
  Outline.Clear();
  Outline.Cutouts.clear();
  TQBTRef<IQBTPCBObjectProvider> Provider = ObjectList->GetProvider();
  if (Provider) {
    // A board outline brings its cut-outs along.
    if (std::unique_ptr<TQBTIDFPointsList> Board = Provider->GetBoardOutline()) {
      Outline.Assign(*Board);
    }
  }
  Outline.Thickness = GetParams().ExportParams.BoardThickness;
  Outline.Owner = owUnowned;
}

void TQBTIDFFilePCB::ExportComponentPlacements() {
  // A fresh TComponentExport is built for each call, so its geometry index starts from the library
  // as it stands at that moment.
  TComponentExport(*this).Run();
}

} // namespace qbt
