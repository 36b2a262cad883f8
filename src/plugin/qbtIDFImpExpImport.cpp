// The import's section converters: records of the board model, in thousandths of an inch, are
// compared with the board's objects and become changes of the change list.
#include "idf/qbtIDFLog.h"
#include "plugin/qbtIDFImpExp.h"

#include <algorithm>
#include <cmath>

namespace qbt {

namespace {

constexpr uint8_t TopLayer = 1;
constexpr uint8_t BottomLayer = 32;
// The host's keep-out layer: keep-outs there protect every layer.
constexpr uint8_t KeepOutLayer = 56;

const char* const PlacementKeepOutName = "IDF_Placement_Keepout";
const char* const IgnoredHolesWarning = "One or more via/pin drilled holes were ignored";
const char* const RefDesWarning = "Components with such reference designator are not imported.";
const char* const NotARoomWarning = "Object with %S name already exists but is not a room.";
const char* const PlaceOutlinesWarning = "Placement Outline(s) were not imported.\r\nThere is no "
                                         "way to specify maximum allowed height for the room.";
const char* const KeepOutWidthWarning =
    "Routing KeepOut width is incorrect. KeepOut will not be imported.";
const char* const CutoutsWarning = "Outline contains additional cutouts which were ignored.";
const char* const CircleWarning = "Outline contains circle(s) and is ignored.";
const char* const NoBoardOutlineWarning =
    "The file holds no usable board outline; the board outline was not changed.";

uint8_t LayerOfSide(TQBTIDFBoardSide Side) {
  return Side == bsBottom ? BottomLayer : TopLayer;
}

// A keep-out must not protect fewer layers than the file asks: whatever is more than one side
// goes to the keep-out layer.
uint8_t LayerOfRouteLayers(TQBTIDFRouteLayers Layers) {
  switch (Layers) {
  case rlTop:
    return TopLayer;
  case rlBottom:
    return BottomLayer;
  case rlBoth:
  case rlAll:
  case rlInner:
    break;
  }
  return KeepOutLayer;
}

// The side and routing layers the export gives an object of Layer.
TQBTIDFBoardSide SideOfLayer(uint8_t Layer) {
  return Layer == TopLayer ? bsTop : Layer == BottomLayer ? bsBottom : bsBoth;
}
TQBTIDFRouteLayers RouteLayersOfLayer(uint8_t Layer) {
  return Layer == TopLayer ? rlTop : Layer == BottomLayer ? rlBottom : rlAll;
}

// The rotation a bottom placement comes back with: the export wrote 180 - angle.
long double ComponentAngle(const TQBTIDFPlacementItem& Placement) {
  if (Placement.Side != bsBottom) {
    return Placement.Rotation;
  }
  long double Angle = std::fmod(180 - Placement.Rotation, 360.0L);
  if (Angle < 0) {
    Angle += 360;
  }
  return Angle >= 360 ? 0 : Angle;
}

bool IsCircle(const TQBTIDFPointsList& Points) {
  return Points.Count() >= 2 && IsSameValue(std::fabs(Points.PointItems(1)->InclAngle), 360);
}

bool HasCircleIn(const TQBTIDFPointsList& Points) {
  for (int I = 0; I < Points.Count(); ++I) {
    if (IsSameValue(std::fabs(Points.PointItems(I)->InclAngle), 360)) {
      return true;
    }
  }
  return false;
}

// Removes every point after the first loop: the loop ends where it comes back to its first
// point, after a full circle, or where the loop label changes. True when anything was removed.
bool KeepOuterLoop(TQBTIDFPointsList& Points) {
  const int Count = Points.Count();
  if (Count < 2) {
    return false;
  }
  const TQBTIDFPointItem& First = *Points.PointItems(0);
  int End = Count; // one past the loop's last point
  if (IsCircle(Points)) {
    End = 2;
  } else {
    for (int I = 1; I < Count; ++I) {
      const TQBTIDFPointItem& P = *Points.PointItems(I);
      if (P.LoopLabel != First.LoopLabel) {
        End = I;
        break;
      }
      if (P.X == First.X && P.Y == First.Y) {
        End = I + 1;
        break;
      }
    }
  }
  if (End >= Count) {
    return false;
  }
  for (int I = Count - 1; I >= End; --I) {
    Points.Delete(I);
  }
  return true;
}

// A loop that encloses an area: at least three distinct vertices, or two joined by an arc, or
// a circle; closed.
bool IsUsableOutline(const TQBTIDFPointsList& Points) {
  if (IsCircle(Points)) {
    return Distance({Points.PointItems(0)->X, Points.PointItems(0)->Y},
                    {Points.PointItems(1)->X, Points.PointItems(1)->Y}) > 0;
  }
  const int Count = Points.Count();
  if (Count < 3) {
    return false;
  }
  const TQBTPointRec First{Points.PointItems(0)->X, Points.PointItems(0)->Y};
  const TQBTPointRec Last{Points.PointItems(Count - 1)->X, Points.PointItems(Count - 1)->Y};
  if (!IsSamePoint(First, Last)) {
    return false;
  }
  std::vector<TQBTPointRec> Distinct;
  bool HasArc = false;
  for (int I = 0; I < Count - 1; ++I) {
    const TQBTPointRec P{Points.PointItems(I)->X, Points.PointItems(I)->Y};
    if (std::none_of(Distinct.begin(), Distinct.end(),
                     [&](const TQBTPointRec& Q) { return IsSamePoint(P, Q); })) {
      Distinct.push_back(P);
    }
  }
  for (int I = 1; I < Count; ++I) {
    HasArc = HasArc || Points.PointItems(I)->InclAngle != 0;
  }
  return Distinct.size() >= 3 || (Distinct.size() == 2 && HasArc);
}

TQBTRectRec Normalized(const TQBTRectRec& R) {
  return {{std::min(R.First.X, R.Second.X), std::min(R.First.Y, R.Second.Y)},
          {std::max(R.First.X, R.Second.X), std::max(R.First.Y, R.Second.Y)}};
}

std::string Formatted(const char* Pattern, const std::string& Value) {
  std::string Text = Pattern;
  const size_t At = Text.find("%S");
  if (At != std::string::npos) {
    Text.replace(At, 2, Value);
  }
  return Text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Warnings at their place in the board file

namespace {

void WarnAt(const TQBTIDFFile& File, int32_t Line, int32_t Char, const std::string& Message) {
  const std::string FileName = File.GetFileName(fkBoard);
  // Records the import did not read have no place to point at.
  if (Line == 0 || Char == 0 || FileName.empty()) {
    GetLog().AddMessage(lkImportWarnings, Message);
    return;
  }
  GetLog().AddMessage(lkImportWarnings, LogLocationText(FileName, Line, Char, Message));
}

void WarnAt(const TQBTIDFFile& File, const TQBTIDFFileItem& Record, const std::string& Message) {
  WarnAt(File, Record.SourceLine, Record.SourceChar, Message);
}

void WarnAt(const TQBTIDFFile& File, const TQBTIDFFileItems& Items, const std::string& Message) {
  WarnAt(File, Items.SourceLine, Items.SourceChar, Message);
}

// The outer loop of an outline, the cutouts dropped with a warning. False, with the circle
// warning, when the outline holds a circle and CirclesAllowed is false.
bool PrepareOutline(const TQBTIDFFile& File, TQBTIDFPointsList& Points, bool CirclesAllowed) {
  if (KeepOuterLoop(Points)) {
    WarnAt(File, Points, CutoutsWarning);
  }
  if (!CirclesAllowed && HasCircleIn(Points)) {
    WarnAt(File, Points, CircleWarning);
    return false;
  }
  return true;
}

// Board objects sorted by one coordinate, so that a record is compared only with the objects
// near it: the system's comparisons never hold values a unit or more apart as the same.
template <class T>
class TNearX {
public:
  void Add(long double X, T Item) { FItems.emplace_back(X, std::move(Item)); }
  void Sort() {
    std::sort(FItems.begin(), FItems.end(),
              [](const auto& A, const auto& B) { return A.first < B.first; });
  }
  // Whether Match holds for an object whose coordinate lies within a unit of X.
  template <class TMatch>
  bool Any(long double X, TMatch&& Match) const {
    auto It = std::lower_bound(FItems.begin(), FItems.end(), X - 1,
                               [](const auto& Item, long double V) { return Item.first < V; });
    for (; It != FItems.end() && It->first <= X + 1; ++It) {
      if (Match(It->second)) {
        return true;
      }
    }
    return false;
  }

private:
  std::vector<std::pair<long double, T>> FItems;
};

long double MinX(const TQBTPointRec& A, const TQBTPointRec& B) {
  return std::min(A.X, B.X);
}

long double MinX(const TQBTIDFPointsList& Points) {
  long double X = Points.Count() > 0 ? Points.PointItems(0)->X : 0;
  for (int I = 1; I < Points.Count(); ++I) {
    X = std::min(X, Points.PointItems(I)->X);
  }
  return X;
}

// The board's keep-outs of Kind, read once for all the keep-outs of a file, by their leftmost
// end (an arc by its start).
TNearX<TQBTPCBObjectRec> KeepOutsOf(IQBTPCBObjectList& Objects, TQBTPCBObjectKind Kind) {
  TQBTPCBObjectRec Key;
  Key.Kind = Kind;
  Key.IsKeepOut = true;
  const TQBTRef<IQBTPCBObjectList> Found = Objects.Filter(Key, {pfIsKeepOut, pfKind});
  TNearX<TQBTPCBObjectRec> Result;
  for (int32_t I = 0; I < Found->GetCount(); ++I) {
    TQBTPCBObjectRec Rec = Found->GetItem(I)->GetRec();
    Rec.BoundingPolygon = nullptr; // only the geometry is compared
    const long double X = Kind == okArc ? Rec.StartPoint.X : MinX(Rec.StartPoint, Rec.EndPoint);
    Result.Add(X, std::move(Rec));
  }
  Result.Sort();
  return Result;
}

// Whether an existing keep-out on ExistingLayer protects what a keep-out of the file's Layers
// (host layer Layer) does: the same layer, or one the export writes with the same layers.
bool OnSameLayers(uint8_t ExistingLayer, uint8_t Layer, TQBTIDFRouteLayers Layers) {
  return ExistingLayer == Layer || RouteLayersOfLayer(ExistingLayer) == Layers;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Converters

void TQBTIDFFilePCB::ImportBoardOutline() {
  TQBTIDFBoardOutline& Outline = BoardFile.Outline;
  if (!IsUsableOutline(Outline)) {
    WarnAt(*this, Outline, NoBoardOutlineWarning);
    return;
  }
  ApplyToBoard->AddBoardOutline(&Outline);
}

void TQBTIDFFilePCB::ImportDrilledHoles() {
  TQBTPCBObjectRec PadKey;
  PadKey.Kind = okPad;
  const TQBTRef<IQBTPCBObjectList> FreePadList = ObjectList->Filter(PadKey, {pfKind, pfComponent});
  TNearX<std::pair<TQBTPointRec, long double>> FreePads; // position and hole size
  for (int32_t I = 0; I < FreePadList->GetCount(); ++I) {
    const TQBTRef<IQBTPCBObject> Pad = FreePadList->GetItem(I);
    FreePads.Add(Pad->GetStartPoint().X, {Pad->GetStartPoint(), Pad->GetHoleSize()});
  }
  FreePads.Sort();
  const TQBTIDFDrilledHole* FirstIgnored = nullptr;
  for (int I = 0; I < BoardFile.DrilledHoles.Count(); ++I) {
    const TQBTIDFDrilledHole& Hole = *BoardFile.DrilledHoles.Items(I);
    if (Hole.HoleType == htPin || Hole.HoleType == htVia) {
      FirstIgnored = FirstIgnored != nullptr ? FirstIgnored : &Hole;
      continue;
    }
    const TQBTPointRec At{Hole.X, Hole.Y};
    if (FreePads.Any(At.X, [&](const auto& Pad) {
          return IsSamePoint(Pad.first, At) && IsSameValue(Pad.second, Hole.Diameter);
        })) {
      continue;
    }
    TQBTPCBObjectRec Rec;
    Rec.StartPoint = At;
    Rec.Width = Hole.Diameter;
    Rec.Layer = 0;
    Rec.Plated = Hole.Plating == ptPTH;
    ApplyToBoard->AddHole(Rec);
  }
  if (FirstIgnored != nullptr) {
    WarnAt(*this, *FirstIgnored, IgnoredHolesWarning);
  }
}

void TQBTIDFFilePCB::ImportComponentPlacements() {
  for (int I = 0; I < BoardFile.Placement.Count(); ++I) {
    const TQBTIDFPlacementItem& Placement = *BoardFile.Placement.Items(I);
    if (Placement.RefDesKind != rkRefDes) {
      WarnAt(*this, Placement, RefDesWarning);
      continue;
    }
    // Only a component of that designator takes the placement, never a pad or a room.
    TQBTPCBObjectRec Key;
    Key.Name = Placement.RefDes;
    Key.Kind = okComponent;
    const TQBTRef<IQBTPCBObjectList> Found = ObjectList->Filter(Key, {pfName, pfKind});
    TQBTPCBObjectRec Rec;
    Rec.Handle = Found->GetCount() > 0 ? Found->GetItem(0)->GetHandle() : 0;
    Rec.Name = Placement.RefDes;
    Rec.StartPoint = {Placement.X, Placement.Y};
    Rec.MountOffset = Placement.MountOffset;
    Rec.Pattern = Placement.PackageName;
    Rec.Comment = Placement.PartNumber;
    Rec.Placement = Placement.Status;
    Rec.Angle = ComponentAngle(Placement);
    Rec.Layer = LayerOfSide(Placement.Side);
    if (Rec.Handle != 0) {
      ApplyToBoard->AddComponentUpdate(Rec);
    } else {
      ApplyToBoard->AddComponent(Rec);
    }
  }
}

void TQBTIDFFilePCB::ImportPlacementKeepouts() {
  TQBTPCBObjectRec Key;
  Key.Kind = okRule;
  Key.RuleKind = RoomRuleKind;
  Key.IsKeepOut = true;
  const TQBTRef<IQBTPCBObjectList> RoomList =
      ObjectList->Filter(Key, {pfIsKeepOut, pfKind, pfRuleKind});
  TNearX<TQBTRef<IQBTPCBObject>> Rooms; // by the leftmost point of their shape
  for (int32_t I = 0; I < RoomList->GetCount(); ++I) {
    TQBTRef<IQBTPCBObject> Room = RoomList->GetItem(I);
    if (const TQBTIDFPointsList* Shape = Room->GetBoundingPolygon()) {
      Rooms.Add(MinX(*Shape), std::move(Room));
    }
  }
  Rooms.Sort();
  for (int I = 0; I < BoardFile.PlaceKeepOuts.Count(); ++I) {
    TQBTIDFPlaceKeepOut& KeepOut = *BoardFile.PlaceKeepOuts.Items(I);
    PrepareOutline(*this, KeepOut.Points, true);
    const uint8_t Layer = LayerOfSide(KeepOut.Side);
    if (!Rooms.Any(MinX(KeepOut.Points), [&](const TQBTRef<IQBTPCBObject>& Room) {
          const uint8_t RoomLayer = Room->GetLayer();
          return (RoomLayer == Layer || SideOfLayer(RoomLayer) == KeepOut.Side) &&
                 IsSameBoundingPolygon(Room->GetBoundingPolygon(), &KeepOut.Points);
        })) {
      ApplyToBoard->AddRoomChange(PlacementKeepOutName, &KeepOut.Points, Layer, true);
    }
  }
}

std::pair<TQBTRoomMatch, uint32_t> TQBTIDFFilePCB::MatchRoom(const std::string& GroupName,
                                                             TQBTIDFPointsList& Outline) {
  TQBTPCBObjectRec Key;
  Key.Kind = okRule;
  Key.RuleKind = RoomRuleKind;
  Key.IsKeepOut = false;
  Key.Name = GroupName;
  Key.BoundingPolygon = &Outline;
  const std::pair<TQBTRoomMatch, TQBTPCBObjectFields> Searches[] = {
      {TQBTRoomMatch::SameNameAndRect,
       {pfName, pfIsKeepOut, pfKind, pfBoundingPolygon, pfRuleKind}},
      {TQBTRoomMatch::SameName, {pfName, pfIsKeepOut, pfKind, pfRuleKind}},
      {TQBTRoomMatch::SameRect, {pfIsKeepOut, pfKind, pfBoundingPolygon, pfRuleKind}},
      {TQBTRoomMatch::SameNameButNotRoom, {pfName, pfIsKeepOut}},
  };
  for (const auto& [Match, Fields] : Searches) {
    const TQBTRef<IQBTPCBObjectList> Found = ObjectList->Filter(Key, Fields);
    if (Found->GetCount() > 0) {
      return {Match, Found->GetItem(0)->GetHandle()};
    }
  }
  return {TQBTRoomMatch::NotSame, 0};
}

void TQBTIDFFilePCB::ImportPlacementGroupAreas() {
  for (int I = 0; I < BoardFile.PlaceRegions.Count(); ++I) {
    TQBTIDFPlaceRegion& Region = *BoardFile.PlaceRegions.Items(I);
    if (!PrepareOutline(*this, Region.Points, false)) {
      continue;
    }
    const auto [Match, Handle] = MatchRoom(Region.GroupName, Region.Points);
    switch (Match) {
    case TQBTRoomMatch::SameNameAndRect:
      break;
    case TQBTRoomMatch::SameName:
      ApplyToBoard->AddRoomShape(Handle, &Region.Points);
      break;
    case TQBTRoomMatch::SameRect:
      ApplyToBoard->AddRoomRename(Handle, Region.GroupName);
      break;
    case TQBTRoomMatch::NotSame:
      ApplyToBoard->AddRoomChange(Region.GroupName, &Region.Points, LayerOfSide(Region.Side),
                                  false);
      break;
    case TQBTRoomMatch::SameNameButNotRoom:
      WarnAt(*this, Region.Points, Formatted(NotARoomWarning, Region.GroupName));
      break;
    }
  }
}

void TQBTIDFFilePCB::ImportPlacementOutlines() {
  if (BoardFile.PlaceOutlines.Count() > 0) {
    WarnAt(*this, *BoardFile.PlaceOutlines.Items(0), PlaceOutlinesWarning);
  }
}

void TQBTIDFFilePCB::ImportRoutingKeepouts() {
  if (BoardFile.RouteKeepOuts.Count() == 0) {
    return;
  }
  const TNearX<TQBTPCBObjectRec> Tracks = KeepOutsOf(*ObjectList, okTrack);
  const TNearX<TQBTPCBObjectRec> Arcs = KeepOutsOf(*ObjectList, okArc);
  const TNearX<TQBTPCBObjectRec> Fills = KeepOutsOf(*ObjectList, okFill);
  for (int I = 0; I < BoardFile.RouteKeepOuts.Count(); ++I) {
    TQBTIDFRouteKeepOut& KeepOut = *BoardFile.RouteKeepOuts.Items(I);
    const uint8_t Layer = LayerOfRouteLayers(KeepOut.Layers);
    if (!PrepareOutline(*this, KeepOut.Points, false)) {
      continue;
    }
    switch (ShapeKind(KeepOut.Points)) {
    case psOther:
      // Regions are no objects of the list: an existing one cannot be recognised.
      ApplyToBoard->AddRegionChange(&KeepOut.Points, Layer, true);
      break;
    case psTrack: {
      const TQBTTrackShapeRec Track = GetTrackShape(KeepOut.Points);
      if (Track.HalfWidth == 0) {
        WarnAt(*this, KeepOut.Points, KeepOutWidthWarning);
        break;
      }
      const TQBTSegmentRec Ends{Track.StartPoint, Track.EndPoint};
      if (!Tracks.Any(MinX(Ends.StartPoint, Ends.EndPoint), [&](const TQBTPCBObjectRec& R) {
            return OnSameLayers(R.Layer, Layer, KeepOut.Layers) &&
                   IsSameSegment({R.StartPoint, R.EndPoint}, Ends) &&
                   IsSameValue(R.Width, Track.HalfWidth);
          })) {
        ApplyToBoard->AddTrackChange(Track.StartPoint, Track.EndPoint, Track.HalfWidth, Layer,
                                     true);
      }
      break;
    }
    case psRectangle: {
      const TQBTSegmentRec Corners = GetRectangle(KeepOut.Points);
      const TQBTRectRec Rect = Normalized({Corners.StartPoint, Corners.EndPoint});
      if (!Fills.Any(Rect.First.X, [&](const TQBTPCBObjectRec& R) {
            const TQBTRectRec Other = Normalized({R.StartPoint, R.EndPoint});
            return OnSameLayers(R.Layer, Layer, KeepOut.Layers) &&
                   IsSamePoint(Other.First, Rect.First) && IsSamePoint(Other.Second, Rect.Second);
          })) {
        ApplyToBoard->AddFillChange({Corners.StartPoint, Corners.EndPoint}, true, Layer);
      }
      break;
    }
    case psArcTrack: {
      const TQBTArcTrackShapeRec Arc = GetArcTrackShape(KeepOut.Points);
      if (Arc.HalfWidth == 0) {
        WarnAt(*this, KeepOut.Points, KeepOutWidthWarning);
        break;
      }
      if (!Arcs.Any(Arc.StartPoint.X, [&](const TQBTPCBObjectRec& R) {
            return OnSameLayers(R.Layer, Layer, KeepOut.Layers) &&
                   IsSamePoint(R.StartPoint, Arc.StartPoint) &&
                   IsSamePoint(R.EndPoint, Arc.EndPoint) && IsSameValue(R.Angle, Arc.Angle) &&
                   IsSameValue(R.Width, Arc.HalfWidth);
          })) {
        ApplyToBoard->AddArcChange(Arc.StartPoint, Arc.EndPoint, Arc.Angle, Arc.HalfWidth, Layer,
                                   true);
      }
      break;
    }
    }
  }
}

} // namespace qbt
