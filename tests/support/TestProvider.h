// An in-memory board behind the provider contract, for tests: build a board in a few lines,
// read it through the object layer, and look at the calls the translation made.
//
// Objects are stored in thousandths of an inch, as ReadObject delivers them. Create and change
// operations receive host coordinates (install TTestCoordConvert); they are recorded with their
// arguments as received and then applied to the board. WriteObject is recorded and, like the
// host's, changes nothing on the board. As the host's, a component reads as PLACED, or as
// UNPLACED on a board flagged so; an update sets its movability, not a status; SaveTextFile
// writes the file.
#pragma once

#include "board/qbtIDFPCBWrapper.h"
#include "util/qbtIDFProcs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qbt::test {

// Shorthand for a point, used by the bounds helpers and by tests that build boards.
inline TQBTPointRec Pt(long double X, long double Y) {
  return TQBTPointRec{X, Y};
}

// A point of an outline: the arc arriving at it has the included angle Angle (0 straight).
struct TTestPoint {
  long double X = 0;
  long double Y = 0;
  long double Angle = 0;
};

// Host coordinates for tests: 10000 per thousandth of an inch. Installed while it lives.
class TTestCoordConvert {
public:
  // Example: MilsToCoord(2.5) gives 25000, and CoordToMils(25000) gives 2.5 again. MMsToCoord(1)
  // first turns 1 mm into about 39.37 thousandths and so gives 393701 after rounding. Only values
  // within about ±214748 thousandths fit the int32_t result.
  static constexpr double PerMil = 10000.0;
  // Saves the whole global QBTCoordConvert and replaces its four functions with capture-free
  // lambdas. The destructor puts the saved copy back, so nested instances must end in reverse
  // order. Copying is deleted so that the restore happens exactly once.
  TTestCoordConvert() : FSaved(QBTCoordConvert) {
    QBTCoordConvert.MMsToCoord = [](double MM) {
      return static_cast<int32_t>(RoundMasked(MM / 0.0254 * PerMil));
    };
    QBTCoordConvert.MilsToCoord = [](double Mils) {
      return static_cast<int32_t>(RoundMasked(Mils * PerMil));
    };
    QBTCoordConvert.CoordToMMs = [](int32_t Coord) { return Coord / PerMil * 0.0254; };
    QBTCoordConvert.CoordToMils = [](int32_t Coord) { return Coord / PerMil; };
  }
  ~TTestCoordConvert() { QBTCoordConvert = FSaved; }
  TTestCoordConvert(const TTestCoordConvert&) = delete;
  TTestCoordConvert& operator=(const TTestCoordConvert&) = delete;

private:
  TQBTCoordConvert FSaved;
};

// One create or change call as the provider received it.
struct TProviderCall {
  // Name-only calls such as Redraw, BeginModify and EndModify leave every other field at its
  // default.
  TProviderCall() = default;
  explicit TProviderCall(std::string Name) : Operation(std::move(Name)) {}

  std::string Operation;
  uint32_t Handle = 0; // the handle argument, or the handle created
  TQBTPCBObjectFields Fields;
  TQBTPCBObjectRec Rec; // BoundingPolygon cleared: the list is the caller's
  TQBTPointRec StartPoint;
  TQBTPointRec EndPoint;
  TQBTRectRec Rect;
  long double Angle = 0;
  long double Width = 0;
  uint8_t Layer = 0;
  bool IsKeepOut = false;
  std::string Name;
  std::vector<TTestPoint> Points;
  bool Result = false; // boolean answers
};

// Objects live in FObjects in the order they were added. FIndex maps each live handle to its slot.
// A removed object keeps its slot but loses its index entry. After that, Exists answers false for
// it and Object throws for it.
class TTestProvider final : public TQBTInterfacedObject<IQBTPCBObjectProvider> {
public:
  // Movable starts true, so a new component accepts updates until an update with a locking
  // placement clears it.
  struct TObject {
    TQBTPCBObjectRec Rec; // BoundingPolygon unused; rooms keep Shape
    std::vector<TTestPoint> Shape;
    bool HasShape = false;
    bool Movable = true;
    bool Removed = false;
  };

  // The constructor is private, so a provider exists only behind the reference Create returns.
  static TQBTRef<TTestProvider> Create() { return TQBTRef<TTestProvider>(new TTestProvider()); }

  // --- the board -----------------------------------------------------------------------------

  std::string FileName = "/boards/Test.PcbDoc";
  long double BoardThickness = 62;
  bool HasBoard = true;
  // GetBoardOutline hands this out only when it holds at least three points. With fewer, it
  // delivers an empty list.
  std::vector<TTestPoint> Outline; // closed: the last point repeats the first
  // Indexed by layer number; the lookups use only indices 1 to 82.
  std::array<std::string, 83> LayerNames = DefaultLayerNames();
  TQBTIDFUnitsDef DisplayUnits = udTHOU;
  // The host's unplaced-components flag of the board: every component then reads as UNPLACED.
  bool UnplacedComponents = false;
  // Footprints the libraries do not have (compared ignoring case).
  std::vector<std::string> MissingFootprints;
  // Warnings the provider gave, once per missing footprint and run.
  std::vector<std::string> Warnings;
  // The operation named here raises an Exception (for error paths).
  std::string FailOn;

  // A zero handle gets the next automatic one. A nonzero handle is kept as given and does not
  // advance FNextHandle. Tests that choose their own handles must therefore keep them apart from
  // the automatic ones. Because this push_back can reallocate the vector, it invalidates
  // references from Object and pointers from Objects.
  uint32_t AddObject(TQBTPCBObjectRec Rec) {
    if (Rec.Handle == 0) {
      Rec.Handle = FNextHandle++;
    }
    FIndex[Rec.Handle] = FObjects.size();
    FObjects.push_back(TObject{std::move(Rec), {}, false, true, false});
    return FObjects.back().Rec.Handle;
  }
  // Location is in thousandths. The default layer 1 is TopLayer in the default names.
  uint32_t AddComponent(std::string Name, std::string Pattern, TQBTPointRec Location,
                        long double Angle = 0, uint8_t Layer = 1) {
    TQBTPCBObjectRec R;
    R.Kind = okComponent;
    R.Name = std::move(Name);
    R.Pattern = std::move(Pattern);
    R.StartPoint = Location;
    R.Angle = Angle;
    R.Layer = Layer;
    return AddObject(std::move(R));
  }
  uint32_t AddPad(uint32_t Component, std::string Name, TQBTPointRec Location,
                  long double HoleSize = 0, bool Plated = true, uint8_t Layer = 74) {
    TQBTPCBObjectRec R;
    R.Kind = okPad;
    R.Component = Component;
    R.Name = std::move(Name);
    R.StartPoint = Location;
    R.HoleSize = HoleSize;
    R.Plated = Plated;
    R.Layer = Layer;
    return AddObject(std::move(R));
  }
  uint32_t AddVia(TQBTPointRec Location, long double HoleSize, uint8_t Layer = 74) {
    TQBTPCBObjectRec R;
    R.Kind = okVia;
    R.StartPoint = Location;
    R.HoleSize = HoleSize;
    R.Layer = Layer;
    return AddObject(std::move(R));
  }
  uint32_t AddTrack(TQBTPointRec From, TQBTPointRec To, uint8_t Layer, uint32_t Component = 0,
                    bool IsKeepOut = false, long double Width = 10) {
    TQBTPCBObjectRec R;
    R.Kind = okTrack;
    R.StartPoint = From;
    R.EndPoint = To;
    R.Layer = Layer;
    R.Component = Component;
    R.IsKeepOut = IsKeepOut;
    R.Width = Width;
    return AddObject(std::move(R));
  }
  // Angle: swept counter-clockwise from From to To.
  uint32_t AddArc(TQBTPointRec From, TQBTPointRec To, long double Angle, uint8_t Layer,
                  uint32_t Component = 0, bool IsKeepOut = false, long double Width = 10) {
    TQBTPCBObjectRec R;
    R.Kind = okArc;
    R.StartPoint = From;
    R.EndPoint = To;
    R.Angle = Angle;
    R.Layer = Layer;
    R.Component = Component;
    R.IsKeepOut = IsKeepOut;
    R.Width = Width;
    return AddObject(std::move(R));
  }
  // The corners are stored as given. ReadObject reports them unsorted as the fill's bounding
  // rectangle.
  uint32_t AddFill(TQBTPointRec First, TQBTPointRec Second, uint8_t Layer, bool IsKeepOut = false) {
    TQBTPCBObjectRec R;
    R.Kind = okFill;
    R.StartPoint = First;
    R.EndPoint = Second;
    R.Layer = Layer;
    R.IsKeepOut = IsKeepOut;
    return AddObject(std::move(R));
  }
  // A room of the given vertices; the loop is closed for it.
  uint32_t AddRoom(std::string Name, std::vector<TTestPoint> Vertices, uint8_t Layer = 1,
                   bool IsKeepOut = false) {
    TQBTPCBObjectRec R;
    R.Kind = okRule;
    R.RuleKind = RoomRuleKind;
    R.Name = std::move(Name);
    R.Layer = Layer;
    R.IsKeepOut = IsKeepOut;
    const uint32_t Handle = AddObject(std::move(R));
    // Looked up only after AddObject has returned, so the reference is not invalidated by the
    // addition itself.
    SetShape(Object(Handle), Closed(std::move(Vertices)));
    return Handle;
  }
  // A rule of another kind than a room.
  uint32_t AddRule(std::string Name, uint8_t RuleKind, uint8_t Layer = 0) {
    TQBTPCBObjectRec R;
    R.Kind = okRule;
    R.RuleKind = RuleKind;
    R.Name = std::move(Name);
    R.Layer = Layer;
    return AddObject(std::move(R));
  }
  // Tracks from each vertex to the next, the last back to the first.
  void AddTrackLoop(const std::vector<TQBTPointRec>& Vertices, uint8_t Layer,
                    uint32_t Component = 0) {
    // Example: four vertices give four tracks, the last running from the fourth vertex to the
    // first. A single vertex gives one zero-length track, and an empty list gives none.
    for (size_t I = 0; I < Vertices.size(); ++I) {
      AddTrack(Vertices[I], Vertices[(I + 1) % Vertices.size()], Layer, Component);
    }
  }

  // Throws std::out_of_range for a handle that was never added or has been removed.
  TObject& Object(uint32_t Handle) { return FObjects.at(FIndex.at(Handle)); }
  bool Exists(uint32_t Handle) const { return FIndex.count(Handle) != 0; }
  // The live objects in board order.
  std::vector<const TObject*> Objects() const {
    std::vector<const TObject*> Live;
    for (const auto& O : FObjects) {
      if (!O.Removed) {
        Live.push_back(&O);
      }
    }
    return Live;
  }

  // --- what the translation asked ------------------------------------------------------------

  int ReadCount = 0;
  // Counts reads per handle, including handles that are unknown or removed.
  std::unordered_map<uint32_t, int> ReadsOf;
  int EnumCount = 0;
  std::vector<TProviderCall> Calls;

  // Returns copies, in call order.
  std::vector<TProviderCall> CallsOf(std::string_view Operation) const {
    std::vector<TProviderCall> Found;
    for (const auto& Call : Calls) {
      if (Call.Operation == Operation) {
        Found.push_back(Call);
      }
    }
    return Found;
  }
  // Clears only the records; the board and its objects stay as they are.
  void ResetCounts() {
    ReadCount = 0;
    ReadsOf.clear();
    EnumCount = 0;
    Calls.clear();
  }

  // --- IQBTPCBObjectProvider -----------------------------------------------------------------

  void ReadObject(uint32_t Handle, TQBTPCBObjectRec& Rec) override {
    // The failure check comes before the counting, so a read that throws is not counted.
    MaybeFail("ReadObject");
    ++ReadCount;
    ++ReadsOf[Handle];
    // The record is reset first, so fields a kind does not report keep their defaults. An unknown
    // or removed handle reads back as just its handle.
    Rec = TQBTPCBObjectRec();
    Rec.Handle = Handle;
    auto Found = FIndex.find(Handle);
    if (Found == FIndex.end()) {
      return;
    }
    const TObject& O = FObjects[Found->second];
    const TQBTPCBObjectRec& S = O.Rec;
    Rec.Kind = S.Kind;
    switch (S.Kind) {
    case okArc:
    case okTrack:
      Rec.Layer = S.Layer;
      Rec.StartPoint = S.StartPoint;
      Rec.EndPoint = S.EndPoint;
      // A track's stored angle is never reported; it reads 0.
      Rec.Angle = S.Kind == okArc ? S.Angle : 0;
      Rec.Width = S.Width;
      Rec.IsKeepOut = S.IsKeepOut;
      Rec.Component = S.Component;
      // The rectangle is the min/max of the two end points; the width is not included.
      Rec.BoundingRect = Bounds({S.StartPoint, S.EndPoint});
      break;
    case okPad:
    case okVia:
      Rec.Layer = S.Layer;
      Rec.Name = S.Kind == okPad ? S.Name : "";
      Rec.StartPoint = S.StartPoint;
      Rec.HoleSize = S.HoleSize;
      // A via never reads as plated, and it has no name.
      Rec.Plated = S.Kind == okPad && S.Plated;
      Rec.Selected = S.Selected;
      Rec.Component = S.Component;
      Rec.BoundingRect = S.BoundingRect;
      break;
    case okFill:
      Rec.Layer = S.Layer;
      Rec.StartPoint = S.StartPoint;
      Rec.EndPoint = S.EndPoint;
      Rec.IsKeepOut = S.IsKeepOut;
      Rec.BoundingRect = TQBTRectRec{S.StartPoint, S.EndPoint};
      break;
    case okComponent:
      Rec.Layer = S.Layer;
      Rec.Name = S.Name;
      Rec.Comment = S.Comment;
      Rec.Pattern = S.Pattern;
      Rec.StartPoint = S.StartPoint;
      Rec.Angle = S.Angle;
      Rec.Height = S.Height;
      Rec.BoundingRect = S.BoundingRect;
      Rec.EndPoint = S.BoundingRect.Second;
      Rec.Placement = UnplacedComponents ? 1 : 2; // UNPLACED or PLACED, never stored

      break;
    case okRule:
      Rec.Layer = S.Layer;
      Rec.Name = S.Name;
      Rec.RuleKind = S.RuleKind;
      // For a shaped rule, the rectangle and the start and end points come from the stored shape.
      // Other rules report the stored rectangle.
      Rec.BoundingRect = O.HasShape ? ShapeBounds(O.Shape) : S.BoundingRect;
      Rec.StartPoint = Rec.BoundingRect.First;
      Rec.EndPoint = Rec.BoundingRect.Second;
      if (O.HasShape) {
        // Each read builds a fresh list, so two reads never share one.
        auto* Points = new TQBTIDFPointsList();
        for (const auto& P : O.Shape) {
          Points->AddPoint(0, P.X, P.Y, P.Angle);
        }
        Rec.BoundingPolygon = Points;
        // Only shaped rules report the keep-out flag.
        Rec.IsKeepOut = S.IsKeepOut;
      }
      break;
    default:
      break;
    }
  }

  void WriteObject(TQBTPCBObjectFields Fields, const TQBTPCBObjectRec& Rec) override {
    MaybeFail("WriteObject");
    TProviderCall Call = Record("WriteObject", Rec);
    Call.Handle = Rec.Handle;
    // The field mask is kept so tests can see which fields the caller meant to write.
    Call.Fields = Fields;
    Calls.push_back(std::move(Call));
  }

  void EnumObjects(const TQBTEnumObjectsCallback& Callback) override {
    MaybeFail("EnumObjects");
    ++EnumCount;
    // The loop indexes the vector instead of iterating over it. Objects added by the callback are
    // therefore safe and are visited too. Objects removed during the walk are skipped if not yet
    // reached.
    for (size_t I = 0; I < FObjects.size(); ++I) {
      if (!FObjects[I].Removed) {
        Callback(FObjects[I].Rec.Handle);
      }
    }
  }

  std::string GetFileName() override { return FileName; }
  long double GetBoardThickness() override { return BoardThickness; }

  std::unique_ptr<TQBTIDFPointsList> GetBoardOutline() override {
    // No board gives null. A board with fewer than three outline points gives an empty list.
    if (!HasBoard) {
      return nullptr;
    }
    auto List = std::make_unique<TQBTIDFPointsList>();
    if (Outline.size() >= 3) { // two vertices and the closing point at least
      for (const auto& P : Outline) {
        List->AddPoint(0, P.X, P.Y, P.Angle);
      }
    }
    return List;
  }

  std::string GetLayerName(uint8_t Layer) override {
    // Layer 0 gives an empty string, not the stored NoLayer.
    return Layer >= 1 && Layer <= 82 ? LayerNames[Layer] : std::string();
  }
  // The comparison uses SameText. The lowest matching layer wins, and 0 means no match.
  uint8_t GetLayerByName(const std::string& Name) override {
    for (int Layer = 1; Layer <= 82; ++Layer) {
      if (SameText(LayerNames[static_cast<size_t>(Layer)], Name)) {
        return static_cast<uint8_t>(Layer);
      }
    }
    return 0;
  }
  void ListLayers(TStringList& Strings, const TQBTLayerSet& Include,
                  const TQBTLayerSet& Exclude) override {
    // Each listed name carries its layer number as its object.
    Strings.Clear();
    for (int Layer = 1; Layer <= 82; ++Layer) {
      if (Include.Contains(Layer) && !Exclude.Contains(Layer)) {
        Strings.AddObject(LayerNames[static_cast<size_t>(Layer)], Layer);
      }
    }
  }
  TQBTLayerSet GetAllLayers() override { return TQBTLayerSet::Range(1, 75); }
  TQBTLayerSet GetSignalLayers() override { return TQBTLayerSet::Range(1, 32); }
  TQBTIDFUnitsDef GetDisplayUnits() override { return DisplayUnits; }

  // Only recorded.
  void Redraw() override { Calls.push_back(TProviderCall{"Redraw"}); }
  // Writes Text with CR LF line ends, replacing the file; Open is recorded (Result).
  void SaveTextFile(const std::string& Name, const std::string& Text, bool Open) override {
    // Because the check runs first, a failure leaves neither a record nor a file.
    MaybeFail("SaveTextFile");
    TProviderCall Call{"SaveTextFile"};
    Call.Name = Name;
    Call.Result = Open;
    Calls.push_back(std::move(Call));
    SaveStringToFile(Name, Text);
  }
  // Always succeeds. The record lets tests check that changes were bracketed by BeginModify and
  // EndModify.
  bool BeginModify() override {
    Calls.push_back(TProviderCall{"BeginModify"});
    return true;
  }
  bool EndModify() override {
    Calls.push_back(TProviderCall{"EndModify"});
    return true;
  }

  // This only compares: nothing on the board changes and no warning is given. It answers false for
  // an unknown, non-component or locked handle.
  bool ComponentDiffers(const TQBTPCBObjectRec& Rec) override {
    MaybeFail("ComponentDiffers");
    TProviderCall Call = Record("ComponentDiffers", Rec);
    Call.Handle = Rec.Handle;
    Call.Result = ApplyComponent(Rec, false, true);
    Calls.push_back(Call);
    return Call.Result;
  }
  // Rec.Width carries the hole diameter in host units. Example: 1250000 becomes a HoleSize of 125
  // thousandths. The pad is named MTG, sits on layer 74 and belongs to no component.
  uint32_t CreateHole(const TQBTPCBObjectRec& Rec) override {
    MaybeFail("CreateHole");
    TProviderCall Call = Record("CreateHole", Rec);
    TQBTPCBObjectRec Pad;
    Pad.Kind = okPad;
    Pad.Name = "MTG";
    Pad.StartPoint = ToThou(Rec.StartPoint);
    Pad.HoleSize = ToThou(Rec.Width);
    Pad.Plated = Rec.Plated;
    Pad.Layer = 74;
    Call.Handle = AddObject(std::move(Pad));
    Calls.push_back(Call);
    return Call.Handle;
  }
  uint32_t CreateComponent(const TQBTPCBObjectRec& Rec) override {
    MaybeFail("CreateComponent");
    TProviderCall Call = Record("CreateComponent", Rec);
    // For a missing footprint, no object is made and the handle answered is 0.
    if (IsMissing(Rec.Pattern)) {
      WarnOnce(Rec.Pattern);
    } else {
      TQBTPCBObjectRec New;
      New.Kind = okComponent;
      Call.Handle = AddObject(std::move(New));
      // IsNew lets the first application pass the movability check, and passing Call.Handle
      // directs it at the new object.
      ApplyComponent(Rec, true, false, Call.Handle);
    }
    Calls.push_back(Call);
    return Call.Handle;
  }
  // A locked component, or a handle that is not a component, refuses the update and answers false.
  bool UpdateComponent(const TQBTPCBObjectRec& Rec) override {
    MaybeFail("UpdateComponent");
    TProviderCall Call = Record("UpdateComponent", Rec);
    Call.Handle = Rec.Handle;
    Call.Result = ApplyComponent(Rec, false, false);
    Calls.push_back(Call);
    return Call.Result;
  }
  uint32_t CreateTrack(const TQBTPointRec& StartPoint, const TQBTPointRec& EndPoint,
                       long double Width, uint8_t Layer, bool IsKeepOut) override {
    MaybeFail("CreateTrack");
    TProviderCall Call{"CreateTrack"};
    Call.StartPoint = StartPoint;
    Call.EndPoint = EndPoint;
    Call.Width = Width;
    Call.Layer = Layer;
    Call.IsKeepOut = IsKeepOut;
    // The call record keeps host units; the stored track gets thousandths. Layer and keep-out flag
    // pass through unchanged.
    Call.Handle =
        AddTrack(ToThou(StartPoint), ToThou(EndPoint), Layer, 0, IsKeepOut, ToThou(Width));
    Calls.push_back(Call);
    return Call.Handle;
  }
  uint32_t CreateArc(const TQBTPointRec& StartPoint, const TQBTPointRec& EndPoint,
                     long double Angle, long double Width, uint8_t Layer, bool IsKeepOut) override {
    MaybeFail("CreateArc");
    TProviderCall Call{"CreateArc"};
    Call.StartPoint = StartPoint;
    Call.EndPoint = EndPoint;
    Call.Angle = Angle;
    Call.Width = Width;
    Call.Layer = Layer;
    Call.IsKeepOut = IsKeepOut;
    // Only points and width are converted; the angle is stored as received.
    Call.Handle =
        AddArc(ToThou(StartPoint), ToThou(EndPoint), Angle, Layer, 0, IsKeepOut, ToThou(Width));
    Calls.push_back(Call);
    return Call.Handle;
  }
  void RemoveTracksAndArcs(uint8_t Layer) override {
    MaybeFail("RemoveTracksAndArcs");
    TProviderCall Call{"RemoveTracksAndArcs"};
    Call.Layer = Layer;
    Calls.push_back(Call);
    for (auto& O : FObjects) {
      // Layer 0 means every layer from 1 to 75. Tracks and arcs owned by a component are always
      // kept.
      const bool OnLayer =
          Layer == 0 ? (O.Rec.Layer >= 1 && O.Rec.Layer <= 75) : O.Rec.Layer == Layer;
      if ((O.Rec.Kind == okTrack || O.Rec.Kind == okArc) && O.Rec.Component == 0 && OnLayer) {
        Remove(O);
      }
    }
  }
  void SetObjectRect(uint32_t Handle, const TQBTRectRec& Rect) override {
    MaybeFail("SetObjectRect");
    TProviderCall Call{"SetObjectRect"};
    Call.Handle = Handle;
    Call.Rect = Rect;
    Calls.push_back(Call);
    // The call is recorded even when the handle is unknown.
    if (!Exists(Handle)) {
      return;
    }
    TQBTPCBObjectRec& R = Object(Handle).Rec;
    // Every kind gets the first corner as its start point. Only tracks and fills also take the
    // second corner.
    R.StartPoint = ToThou(Rect.First);
    if (R.Kind == okTrack || R.Kind == okFill) {
      R.EndPoint = ToThou(Rect.Second);
    }
  }
  void SetRuleName(uint32_t Handle, const std::string& Name) override {
    MaybeFail("SetRuleName");
    TProviderCall Call{"SetRuleName"};
    Call.Handle = Handle;
    Call.Name = Name;
    Calls.push_back(Call);
    // Renames only live rules; other handles are left alone after the call is recorded.
    if (Exists(Handle) && Object(Handle).Rec.Kind == okRule) {
      Object(Handle).Rec.Name = Name;
    }
  }
  void CreateRegion(const TQBTIDFPointsList& Points, uint8_t Layer, bool IsKeepOut) override {
    MaybeFail("CreateRegion");
    TProviderCall Call{"CreateRegion"};
    Call.Points = PointsOf(Points);
    Call.Layer = Layer;
    Call.IsKeepOut = IsKeepOut;
    // The kind stays at its default, so ReadObject reports only the layer and nothing of the
    // shape. The handle is kept only in the call record.
    TQBTPCBObjectRec Region; // regions have no kind of their own
    Region.Layer = Layer;
    Region.IsKeepOut = IsKeepOut;
    Call.Handle = AddObject(std::move(Region));
    // The points are stored as received, without ToThou. The same holds for rooms, room shapes and
    // the board outline.
    SetShape(Object(Call.Handle), Call.Points);
    Calls.push_back(Call);
  }
  uint32_t CreateRoom(const std::string& Name, const TQBTIDFPointsList& Points, uint8_t Layer,
                      bool IsKeepOut) override {
    MaybeFail("CreateRoom");
    TProviderCall Call{"CreateRoom"};
    Call.Name = Name;
    Call.Points = PointsOf(Points);
    Call.Layer = Layer;
    Call.IsKeepOut = IsKeepOut;
    TQBTPCBObjectRec Room;
    Room.Kind = okRule;
    Room.RuleKind = RoomRuleKind;
    Room.Name = Name;
    Room.Layer = Layer;
    Room.IsKeepOut = IsKeepOut;
    Call.Handle = AddObject(std::move(Room));
    // Unlike AddRoom, the loop is not closed here; the shape is exactly the points given.
    SetShape(Object(Call.Handle), Call.Points);
    Calls.push_back(Call);
    return Call.Handle;
  }
  uint32_t CreateFill(const TQBTRectRec& Rect, bool IsKeepOut, uint8_t Layer) override {
    MaybeFail("CreateFill");
    TProviderCall Call{"CreateFill"};
    Call.Rect = Rect;
    Call.IsKeepOut = IsKeepOut;
    Call.Layer = Layer;
    Call.Handle = AddFill(ToThou(Rect.First), ToThou(Rect.Second), Layer, IsKeepOut);
    Calls.push_back(Call);
    return Call.Handle;
  }
  void SetRoomShape(uint32_t Handle, const TQBTIDFPointsList& Points) override {
    MaybeFail("SetRoomShape");
    TProviderCall Call{"SetRoomShape"};
    Call.Handle = Handle;
    Call.Points = PointsOf(Points);
    Calls.push_back(Call);
    // Only a live room takes the new shape, though every call is recorded.
    if (Exists(Handle) && Object(Handle).Rec.Kind == okRule &&
        Object(Handle).Rec.RuleKind == RoomRuleKind) {
      SetShape(Object(Handle), Call.Points);
    }
  }
  void SetBoardOutline(const TQBTIDFPointsList& NewOutline) override {
    MaybeFail("SetBoardOutline");
    TProviderCall Call{"SetBoardOutline"};
    Call.Points = PointsOf(NewOutline);
    Calls.push_back(Call);
    // GetBoardOutline returns the new outline only if it has at least three points.
    Outline = Call.Points;
  }
  void RemoveRules() override {
    MaybeFail("RemoveRules");
    Calls.push_back(TProviderCall{"RemoveRules"});
    for (auto& O : FObjects) {
      // Only room rules are removed; rules of other kinds stay on the board.
      if (O.Rec.Kind == okRule && O.Rec.RuleKind == RoomRuleKind) {
        Remove(O);
      }
    }
  }

  // The index is the layer number. Layer 1 is TopLayer, 2 to 31 are MidLayer1 to 30 and 32 is
  // BottomLayer. The overlays, pastes and solders take 33 to 38, InternalPlane1 to 16 take 39 to
  // 54, then DrillGuide is 55 and KeepOutLayer is 56. Mechanical1 to 16 take 57 to 72, and the
  // rest fill 73 to 82, so 74 is MultiLayer.
  static std::array<std::string, 83> DefaultLayerNames() {
    std::array<std::string, 83> Names;
    Names[0] = "NoLayer";
    Names[1] = "TopLayer";
    for (int I = 1; I <= 30; ++I) {
      Names[static_cast<size_t>(1 + I)] = "MidLayer" + std::to_string(I);
    }
    Names[32] = "BottomLayer";
    const char* Overlays[] = {"TopOverlay",  "BottomOverlay", "TopPaste",
                              "BottomPaste", "TopSolder",     "BottomSolder"};
    for (int I = 0; I < 6; ++I) {
      Names[static_cast<size_t>(33 + I)] = Overlays[I];
    }
    for (int I = 1; I <= 16; ++I) {
      Names[static_cast<size_t>(38 + I)] = "InternalPlane" + std::to_string(I);
    }
    Names[55] = "DrillGuide";
    Names[56] = "KeepOutLayer";
    for (int I = 1; I <= 16; ++I) {
      Names[static_cast<size_t>(56 + I)] = "Mechanical" + std::to_string(I);
    }
    const char* Rest[] = {"DrillDrawing",  "MultiLayer",     "ConnectLayer", "BackGroundLayer",
                          "DRCErrorLayer", "HighlightLayer", "GridColor1",   "GridColor10",
                          "PadHoleLayer",  "ViaHoleLayer"};
    for (int I = 0; I < 10; ++I) {
      Names[static_cast<size_t>(73 + I)] = Rest[I];
    }
    return Names;
  }

private:
  TTestProvider() = default;
  ~TTestProvider() override = default;

  void MaybeFail(std::string_view Operation) const {
    // The match is exact and case-sensitive against the operation name.
    if (FailOn == Operation) {
      throw Exception("Test board: " + std::string(Operation) + " failed");
    }
  }

  static TProviderCall Record(std::string Operation, const TQBTPCBObjectRec& Rec) {
    TProviderCall Call{std::move(Operation)};
    Call.Rec = Rec;
    // Cleared so the record holds no polygon list, whatever the caller passed.
    Call.Rec.BoundingPolygon = nullptr;
    return Call;
  }

  // Used for lengths and points only; angles are never converted.
  static long double ToThou(long double Coord) { return Convert(Coord, udCoord, udTHOU); }
  static TQBTPointRec ToThou(const TQBTPointRec& P) { return ConvertPoint(P, udCoord, udTHOU); }

  static std::vector<TTestPoint> PointsOf(const TQBTIDFPointsList& List) {
    std::vector<TTestPoint> Points;
    for (int I = 0; I < List.Count(); ++I) {
      const TQBTIDFPointItem& P = *List.PointItems(I);
      Points.push_back(TTestPoint{P.X, P.Y, P.InclAngle});
    }
    return Points;
  }
  static std::vector<TTestPoint> Closed(std::vector<TTestPoint> Vertices) {
    if (!Vertices.empty()) {
      // The repeated first point gets angle 0, so the closing segment is straight. Example: three
      // vertices become four points. An empty list stays empty.
      TTestPoint Back = Vertices.front();
      Back.Angle = 0;
      Vertices.push_back(Back);
    }
    return Vertices;
  }
  // Needs at least one point, since the first point seeds the rectangle.
  static TQBTRectRec Bounds(std::initializer_list<TQBTPointRec> Points) {
    TQBTRectRec R{*Points.begin(), *Points.begin()};
    for (const auto& P : Points) {
      R.First = Pt(std::min(R.First.X, P.X), std::min(R.First.Y, P.Y));
      R.Second = Pt(std::max(R.Second.X, P.X), std::max(R.Second.Y, P.Y));
    }
    return R;
  }
  static TQBTRectRec ShapeBounds(const std::vector<TTestPoint>& Shape) {
    // An empty shape gives a default rectangle.
    if (Shape.empty()) {
      return {};
    }
    TQBTRectRec R{Pt(Shape[0].X, Shape[0].Y), Pt(Shape[0].X, Shape[0].Y)};
    for (const auto& P : Shape) {
      R.First = Pt(std::min(R.First.X, P.X), std::min(R.First.Y, P.Y));
      R.Second = Pt(std::max(R.Second.X, P.X), std::max(R.Second.Y, P.Y));
    }
    return R;
  }
  static void SetShape(TObject& O, std::vector<TTestPoint> Shape) {
    O.Shape = std::move(Shape);
    O.HasShape = true;
  }
  void Remove(TObject& O) {
    // The slot stays, so other objects keep their board order. Since FNextHandle only grows,
    // automatic handles are not reused.
    O.Removed = true;
    FIndex.erase(O.Rec.Handle);
  }

  bool IsMissing(const std::string& Pattern) const {
    return std::any_of(MissingFootprints.begin(), MissingFootprints.end(),
                       [&](const std::string& M) { return SameText(M, Pattern); });
  }
  void WarnOnce(const std::string& Pattern) {
    // The reported footprints come from ReportedFootprints, not from a member of this provider.
    TStringList& Reported = ReportedFootprints();
    if (Reported.IndexOf(Pattern) >= 0) {
      return;
    }
    Reported.Add(Pattern);
    Warnings.push_back("Footprint " + Pattern + " not found");
  }

  // Brings a component to Rec's footprint, side, location, rotation, designator, comment and
  // movability; answers whether anything differed.
  bool ApplyComponent(const TQBTPCBObjectRec& Rec, bool IsNew, bool CompareOnly,
                      uint32_t Handle = 0) {
    // A new component passes its own handle; an update or comparison targets Rec.Handle.
    const uint32_t Target = Handle != 0 ? Handle : Rec.Handle;
    if (!Exists(Target)) {
      return false;
    }
    TObject& O = Object(Target);
    // A locked component rejects everything unless it has just been created.
    if (O.Rec.Kind != okComponent || (!IsNew && !O.Movable)) {
      return false;
    }
    TQBTPCBObjectRec& C = O.Rec;
    const TQBTPointRec Location = ToThou(Rec.StartPoint);
    // Placements 0 and 3 lock the component; any other value leaves it movable. Example: placement
    // 2 gives a movable component.
    const bool Movable = Rec.Placement != 0 && Rec.Placement != 3;
    bool Changed = false;
    // Changed is set even when only comparing; the setter runs only when applying.
    auto Apply = [&](bool Differs, auto&& Set) {
      if (Differs) {
        Changed = true;
        if (!CompareOnly) {
          Set();
        }
      }
    };
    // A missing footprint never counts as a difference. The component keeps its old pattern.
    Apply(!SameText(C.Pattern, Rec.Pattern) && !IsMissing(Rec.Pattern),
          [&] { C.Pattern = Rec.Pattern; });
    // Warns only when applying, so ComponentDiffers stays silent.
    if (IsMissing(Rec.Pattern) && !CompareOnly) {
      WarnOnce(Rec.Pattern);
    }
    Apply(C.Layer != Rec.Layer, [&] { C.Layer = Rec.Layer; });
    // Either axis differing by 0.0001 thousandths or more counts as a move.
    Apply(std::fabs(C.StartPoint.X - Location.X) >= 0.0001L ||
              std::fabs(C.StartPoint.Y - Location.Y) >= 0.0001L,
          [&] { C.StartPoint = Location; });
    Apply(std::fabs(C.Angle - Rec.Angle) >= 0.0001L, [&] { C.Angle = Rec.Angle; });
    Apply(C.Name != Rec.Name, [&] { C.Name = Rec.Name; });
    Apply(C.Comment != Rec.Comment, [&] { C.Comment = Rec.Comment; });
    Apply(O.Movable != Movable, [&] { O.Movable = Movable; });
    return Changed;
  }

  std::vector<TObject> FObjects;
  std::unordered_map<uint32_t, size_t> FIndex;
  // Starts at 1, so automatic handles are never 0, which AddObject takes to mean no handle.
  uint32_t FNextHandle = 1;
};

} // namespace qbt::test
