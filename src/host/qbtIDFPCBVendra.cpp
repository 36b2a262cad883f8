// The provider over the host PCB editor: the host binding, the board read at creation, the 31
// operations of the provider contract, and the unit's initialisation.
#include "host/qbtIDFPCBVendra.h"

#include "geometry/qbtIDFPolygons.h"
#include "host/qbtIDFPCBVendraSegments.h"
#include "idf/qbtIDFLog.h"
#include "idf/qbtIDFModel.h"
#include "sdk/Client.h"
#include "sdk/PcbApi.h"
#include "sdk/PcbServer.h"
#include "util/qbtIDFProcs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qbt {

namespace {

using host::TOutlinePoint;
using host::TSegment;
using ::vendra::QueryAs;
using ::vendra::Ref;

constexpr const char* HostModuleName = "Bravik.so";
constexpr size_t FootprintLoadLength = 255; // what the library load takes
constexpr size_t FootprintNameLength = 250; // what a component keeps as its footprint name
constexpr size_t TextLength = 254;          // designator and comment texts
constexpr size_t RuleNameLength = 255;

// Placement codes of TQBTPCBObjectRec. ReadObject gives only Unplaced or Placed, from the board's
// flag, and ApplyComponent makes Fixed and MCAD components immovable and leaves the rest movable.
constexpr uint8_t PlacementFixed = 0;
constexpr uint8_t PlacementUnplaced = 1;
constexpr uint8_t PlacementPlaced = 2;
constexpr uint8_t PlacementMCAD = 3;

// ---------------------------------------------------------------------------------------------
// The host binding

#define QBT_PCBAPI_FUNCTIONS(X)                                                                    \
  X(PcbApi_GetCurrentBoardHandle)                                                                  \
  X(PcbApi_QueryBoard)                                                                             \
  X(PcbApi_QueryBoardLayer)                                                                        \
  X(PcbApi_CreateIterator)                                                                         \
  X(PcbApi_GetFirstObject)                                                                         \
  X(PcbApi_GetNextObject)                                                                          \
  X(PcbApi_DestroyIterator)                                                                        \
  X(PcbApi_GetObjectIdFromObjectHandle)                                                            \
  X(PcbApi_QueryPrimitive)                                                                         \
  X(PcbApi_QueryArc)                                                                               \
  X(PcbApi_QueryTrack)                                                                             \
  X(PcbApi_QueryFill)                                                                              \
  X(PcbApi_QueryPad)                                                                               \
  X(PcbApi_QueryVia)                                                                               \
  X(PcbApi_QueryText)                                                                              \
  X(PcbApi_QueryComponent)                                                                         \
  X(PcbApi_QueryRuleExt)                                                                           \
  X(PcbApi_QueryObjectBoundingRectangle)                                                           \
  X(PcbApi_CreateObject)                                                                           \
  X(PcbApi_DestroyObject)                                                                          \
  X(PcbApi_SetOwnerBoard)                                                                          \
  X(PcbApi_AddObjectToContainer)                                                                   \
  X(PcbApi_DeleteObjectFromContainer)                                                              \
  X(PcbApi_LoadComponentFromLibrary)                                                               \
  X(PcbApi_QueryComponent_ApplyAutopositionNameComment)

// Calls Fn when it is bound; an unbound function does nothing and answers 0.
template <class R, class... P, class... A>
R HostCall(R (*Fn)(P...), A... Args) {
  // An unbound function answers R(), that is 0 or nullptr, so every caller reads 0 as the host
  // having failed or found nothing; each argument is converted to the exact parameter type before
  // the call.
  if (Fn == nullptr) {
    return R();
  }
  return Fn(static_cast<P>(Args)...);
}

// The host module's functions and the PCB server, bound once per provider. The module stays
// loaded while the binding lives.
class THostBinding {
public:
// One pointer member for each listed host function, typed from its global declaration and left
// nullptr until bound.
#define QBT_DECLARE_FUNCTION(Name) decltype(&::Name) Name = nullptr;
  QBT_PCBAPI_FUNCTIONS(QBT_DECLARE_FUNCTION)
#undef QBT_DECLARE_FUNCTION

  THostBinding() {
    // RTLD_NOLOAD returns a handle only when the module is already loaded in the process, so the
    // provider never loads the host module itself; the handle still holds a reference, which the
    // destructor's dlclose gives back.
    FModule = dlopen(HostModuleName, RTLD_NOW | RTLD_NOLOAD);
    if (FModule == nullptr) {
      return; // no host: every function stays unbound
    }
// Each function is looked up by its own name; a missing symbol leaves only that pointer null, and
// HostCall turns calls through it into no-ops.
#define QBT_BIND_FUNCTION(Name) Name = reinterpret_cast<decltype(Name)>(dlsym(FModule, #Name));
    QBT_PCBAPI_FUNCTIONS(QBT_BIND_FUNCTION)
#undef QBT_BIND_FUNCTION
    BindServer();
  }
  ~THostBinding() {
    Client = nullptr;
    Server.Reset();
    if (FModule != nullptr) {
      dlclose(FModule);
    }
  }
  THostBinding(const THostBinding&) = delete;
  THostBinding& operator=(const THostBinding&) = delete;

  // A function of the module looked up now, or nullptr.
  template <class F>
  F Lookup(const char* Name) const {
    // Looked up again on every call rather than stored, for functions outside the bound list; a
    // missing module or symbol gives nullptr.
    return FModule == nullptr ? nullptr : reinterpret_cast<F>(dlsym(FModule, Name));
  }

  vendra::IClient* Client = nullptr; // the host's, not counted
  // Empty when the client or its PCB server module could not be reached; the operations built on
  // interfaces then do nothing or return empty results.
  Ref<vendra::IPCB_ServerInterface> Server;

private:
  // The client comes from the host program, the PCB server from the client.
  void BindServer() {
    // dlopen(nullptr) gives the running program itself, where ClientAPI_GetClientInterface is
    // looked up; the handle is closed again at once, once the symbol is in hand.
    void* Program = dlopen(nullptr, RTLD_NOW);
    if (Program == nullptr) {
      return;
    }
    auto GetClient = reinterpret_cast<decltype(&::ClientAPI_GetClientInterface)>(
        dlsym(Program, "ClientAPI_GetClientInterface"));
    dlclose(Program);
    Client = GetClient != nullptr ? GetClient() : nullptr;
    if (Client == nullptr) {
      return;
    }
    Ref<vendra::IServerModule> Module;
    // Server is set only when the PCB module is found; otherwise it stays empty.
    if (vendra::Succeeded(Client->GetServerModuleByName("PCB", Module.Put())) && Module) {
      Server = QueryAs<vendra::IPCB_ServerInterface>(Module.Get());
    }
  }

  void* FModule = nullptr;
};

// Raises the failure an interface call reported.
void Check(int32_t Result, std::string_view Operation) {
  // Any result that vendra::Succeeded rejects becomes an Exception naming the operation and the
  // host's error code, so an interface failure ends the current operation instead of returning a
  // value.
  if (!vendra::Succeeded(Result)) {
    throw Exception(
        Format("The host could not %s (error %d).", {Operation, std::to_string(Result)}));
  }
}

// ---------------------------------------------------------------------------------------------
// Small conversions

std::string TextOf(const char* Buffer, size_t Size) {
  // strnlen stops at Size, so a buffer the host filled to the end without a terminator still gives
  // at most Size characters.
  return std::string(Buffer, strnlen(Buffer, Size));
}

template <size_t N>
std::string TextOf(const char (&Buffer)[N]) {
  return TextOf(Buffer, N);
}

// Copies at most MaxLength bytes of Text, and its end, into Buffer.
template <size_t N>
void SetText(char (&Buffer)[N], std::string_view Text, size_t MaxLength = N - 1) {
  // Length is the smallest of the text's size, MaxLength and the room left before the terminator.
  // For a 256-byte buffer, a 300-character text and MaxLength 250, 250 bytes are copied and
  // Buffer[250] ends them.
  const size_t Length = std::min({Text.size(), MaxLength, N - 1});
  std::memcpy(Buffer, Text.data(), Length);
  Buffer[Length] = '\0';
}

// substr returns the whole text when it is shorter than MaxLength.
std::string Cut(const std::string& Text, size_t MaxLength) {
  return Text.substr(0, MaxLength);
}

TQBTPointRec HostPoint(int32_t X, int32_t Y) {
  return TQBTPointRec{static_cast<long double>(X), static_cast<long double>(Y)};
}

PcbApiSegment ToHostSegment(const TSegment& S) {
  PcbApiSegment H{};
  // Kind 1 marks an arc and 0 a straight segment; FromHostSegment reads any other kind as
  // straight.
  H.Kind = S.IsArc ? 1 : 0;
  H.X = S.X;
  H.Y = S.Y;
  H.CenterX = S.CentreX;
  H.CenterY = S.CentreY;
  H.Radius = S.Radius;
  H.Angle1 = S.Angle1;
  H.Angle2 = S.Angle2;
  return H;
}

TSegment FromHostSegment(const PcbApiSegment& H) {
  return TSegment{H.Kind == 1, H.X, H.Y, H.CenterX, H.CenterY, H.Radius, H.Angle1, H.Angle2};
}

// The kind of a host object identifier.
TQBTPCBObjectKind KindOfObjectId(int32_t Id) {
  // Identifiers 1 to 10 are cast straight to the enumeration; the rest are mapped case by case,
  // and unknown ones give okNone.
  if (Id >= 1 && Id <= 10) {
    return static_cast<TQBTPCBObjectKind>(Id);
  }
  switch (Id) {
  case 13:
    return okDimension;
  case 14:
    return okCoordinate;
  case 15:
    return okClass;
  case 16:
    return okRule;
  case 17:
    return okManualFromTo;
  case 19:
    return okViolation;
  case 20:
    return okEmbedded;
  case 25:
    return okHost25;
  default:
    return okNone;
  }
}

// ---------------------------------------------------------------------------------------------
// Outlines through the host's interfaces

std::vector<TSegment> ReadContour(vendra::IPCB_Contour& Contour) {
  // A negative count reserves nothing and reads no segments; any failing read throws through
  // Check, so a partial outline is never returned.
  int32_t Count = 0;
  Check(Contour.GetCount(&Count), "read an outline");
  std::vector<TSegment> Segments;
  Segments.reserve(static_cast<size_t>(std::max(Count, 0)));
  for (int32_t I = 0; I < Count; ++I) {
    PcbApiSegment S{};
    Check(Contour.GetSegment(I, &S), "read an outline segment");
    Segments.push_back(FromHostSegment(S));
  }
  return Segments;
}

// Walks the room's vertex list the same way ReadContour walks a contour.
std::vector<TSegment> ReadRoomShape(vendra::IPCB_Room& Room) {
  int32_t Count = 0;
  Check(Room.GetVertexCount(&Count), "read a room shape");
  std::vector<TSegment> Segments;
  Segments.reserve(static_cast<size_t>(std::max(Count, 0)));
  for (int32_t I = 0; I < Count; ++I) {
    PcbApiSegment S{};
    Check(Room.GetSegment(I, &S), "read a room vertex");
    Segments.push_back(FromHostSegment(S));
  }
  return Segments;
}

// The points of an outline to write, with its segments worked out before anything changes.
struct TOutlineToWrite {
  std::vector<TOutlinePoint> Points;
  std::vector<TSegment> Segments;
  TSegment Closing; // straight at point 0

  // An empty list leaves Closing at its default and makes the outline Empty, so WriteContour then
  // writes nothing.
  explicit TOutlineToWrite(const TQBTIDFPointsList& List)
      : Points(host::OutlinePoints(List)), Segments(host::SegmentsFromPoints(Points)) {
    if (!Points.empty()) {
      const TOutlinePoint First{Points[0].X, Points[0].Y, 0};
      Closing = host::ToSegment(First, First);
    }
  }
  bool Empty() const { return Points.empty(); }
  // The loop as the host will give it back.
  std::unique_ptr<TQBTIDFPointsList> AsRead() const {
    // Converted back with the same call ReadCutouts uses on the host's contours, so a new cut-out
    // can be compared with those read from the board.
    return host::PointsFromSegments(Segments, 2);
  }
};

// n - 1 segments for n points, then the straight closing segment at point 0; finished.
void WriteContour(vendra::IPCB_Contour& Contour, const TOutlineToWrite& Outline) {
  if (Outline.Empty()) {
    return;
  }
  // The count written is the number of worked-out segments; the closing segment then goes at the
  // index the host reports after these writes, not at Count.
  const auto Count = static_cast<int32_t>(Outline.Segments.size());
  Check(Contour.SetCount(Count), "set the vertex count of an outline");
  for (int32_t I = 0; I < Count; ++I) {
    const PcbApiSegment S = ToHostSegment(Outline.Segments[static_cast<size_t>(I)]);
    Check(Contour.SetSegment(I, &S), "set an outline segment");
  }
  int32_t Reported = 0;
  Check(Contour.GetCount(&Reported), "read an outline");
  const PcbApiSegment Closing = ToHostSegment(Outline.Closing);
  Check(Contour.SetSegment(Reported, &Closing), "close an outline");
  Check(Contour.Finish(), "finish an outline");
}

Ref<vendra::IPCB_Contour> MainContour(vendra::IPCB_Region& Region) {
  Ref<vendra::IPCB_Contour> Contour;
  Check(Region.GetMainContour(Contour.Put()), "reach a region's contour");
  // A successful call that yields no contour is treated as an error, so callers can always
  // dereference the result.
  if (!Contour) {
    throw Exception("The host gave a region without a contour.");
  }
  return Contour;
}

// Destroys an object made by the PCB server unless it was handed to the board.
class TNewObjectGuard {
public:
  // From construction on, any exception before Release destroys the object through the server, so
  // a half-built object does not stay behind unowned.
  TNewObjectGuard(vendra::IPCB_ServerInterface& Server, vendra::IPCB_Primitive* Object)
      : FServer(Server), FObject(Object) {}
  ~TNewObjectGuard() {
    if (FObject != nullptr) {
      FServer.DestroyPCBObject(FObject);
    }
  }
  TNewObjectGuard(const TNewObjectGuard&) = delete;
  TNewObjectGuard& operator=(const TNewObjectGuard&) = delete;
  // Called once the object belongs to the board; after that the guard destroys nothing.
  void Release() { FObject = nullptr; }

private:
  vendra::IPCB_ServerInterface& FServer;
  vendra::IPCB_Primitive* FObject;
};

// ---------------------------------------------------------------------------------------------
// The board as read at creation

struct TVendraBoard {
  // The board handle read at creation; every board-level host call uses it.
  PcbApiHandle Handle = 0;
  std::string FileName;
  int32_t UnitCode = 0;
  bool UnplacedComponents = false;
  std::array<std::string, PCBLAYER_COUNT> LayerNames; // 1 .. 82

  // Reads the board once: its file name, units, unplaced flag and the name of each layer from 1 to
  // PCBLAYER_LAST. With the host unbound the records stay zeroed, giving empty names and unit code
  // 0.
  TVendraBoard(const THostBinding& Host, PcbApiHandle Board) : Handle(Board) {
    PcbApiBoardRec Rec{};
    HostCall(Host.PcbApi_QueryBoard, Board, PCBAPI_READ, &Rec);
    FileName = TextOf(Rec.FileName);
    UnitCode = Rec.UnitCode;
    UnplacedComponents = Rec.UnplacedComponents != 0;
    // Layer numbers index LayerNames directly, so slot 0 is never filled.
    for (int32_t Layer = 1; Layer <= PCBLAYER_LAST; ++Layer) {
      PcbApiLayerRec LayerRec{};
      HostCall(Host.PcbApi_QueryBoardLayer, Board, PCBAPI_READ, Layer, &LayerRec);
      LayerNames[static_cast<size_t>(Layer)] = TextOf(LayerRec.Name);
    }
  }
};

// ---------------------------------------------------------------------------------------------
// The provider

class TQBTVendraProvider final : public TQBTInterfacedObject<IQBTPCBObjectProvider> {
public:
  // Owns the binding, so the host module stays bound for as long as the provider lives.
  TQBTVendraProvider(std::unique_ptr<THostBinding> Host, std::unique_ptr<TVendraBoard> Board)
      : FHost(std::move(Host)), FBoard(std::move(Board)) {}

  void ReadObject(uint32_t Handle, TQBTPCBObjectRec& Rec) override;
  void WriteObject(TQBTPCBObjectFields, const TQBTPCBObjectRec&) override {}
  void EnumObjects(const TQBTEnumObjectsCallback& Callback) override;
  std::string GetFileName() override { return FBoard->FileName; }
  long double GetBoardThickness() override;
  std::unique_ptr<TQBTIDFPointsList> GetBoardOutline() override;
  std::string GetLayerName(uint8_t Layer) override;
  uint8_t GetLayerByName(const std::string& Name) override;
  void ListLayers(TStringList& Strings, const TQBTLayerSet& Include,
                  const TQBTLayerSet& Exclude) override;
  TQBTLayerSet GetAllLayers() override { return TQBTLayerSet::Range(1, 75); }
  TQBTLayerSet GetSignalLayers() override { return TQBTLayerSet::Range(1, 32); }
  // Unit code 0 reads as millimetres and any other code as thousandths.
  TQBTIDFUnitsDef GetDisplayUnits() override { return FBoard->UnitCode == 0 ? udMM : udTHOU; }
  void Redraw() override;
  void SaveTextFile(const std::string& FileName, const std::string& Text, bool Open) override;
  bool BeginModify() override;
  bool EndModify() override;
  // Runs the same steps as UpdateComponent but only compares; true when any property would change.
  bool ComponentDiffers(const TQBTPCBObjectRec& Rec) override {
    return ApplyComponent(Rec, false, true);
  }
  uint32_t CreateHole(const TQBTPCBObjectRec& Rec) override;
  uint32_t CreateComponent(const TQBTPCBObjectRec& Rec) override;
  bool UpdateComponent(const TQBTPCBObjectRec& Rec) override {
    return ApplyComponent(Rec, false, false);
  }
  uint32_t CreateTrack(const TQBTPointRec& StartPoint, const TQBTPointRec& EndPoint,
                       long double Width, uint8_t Layer, bool IsKeepOut) override;
  uint32_t CreateArc(const TQBTPointRec& StartPoint, const TQBTPointRec& EndPoint,
                     long double Angle, long double Width, uint8_t Layer, bool IsKeepOut) override;
  void RemoveTracksAndArcs(uint8_t Layer) override;
  void SetObjectRect(uint32_t Handle, const TQBTRectRec& Rect) override;
  void SetRuleName(uint32_t Handle, const std::string& Name) override;
  void CreateRegion(const TQBTIDFPointsList& Points, uint8_t Layer, bool IsKeepOut) override;
  uint32_t CreateRoom(const std::string& Name, const TQBTIDFPointsList& Points, uint8_t Layer,
                      bool IsKeepOut) override;
  uint32_t CreateFill(const TQBTRectRec& Rect, bool IsKeepOut, uint8_t Layer) override;
  void SetRoomShape(uint32_t Handle, const TQBTIDFPointsList& Points) override;
  void SetBoardOutline(const TQBTIDFPointsList& Outline) override;
  void RemoveRules() override;

private:
  // Frees the board and lets go of the host module; nothing is written back here.
  ~TQBTVendraProvider() override = default;

  const THostBinding& Host() const { return *FHost; }
  PcbApiHandle BoardHandle() const { return FBoard->Handle; }
  Ref<vendra::IPCB_Board> BoardInterface() const;
  template <class I>
  Ref<I> ObjectInterface(PcbApiHandle Handle) const;

  TQBTRectRec BoundingRect(PcbApiHandle Handle) const;
  std::string TextOfObject(PcbApiHandle Text) const;
  std::unique_ptr<TQBTIDFPointsList> ReadRoom(PcbApiHandle Handle, bool& IsKeepOut) const;
  std::vector<std::unique_ptr<TQBTIDFPointsList>> ReadCutouts(vendra::IPCB_Board& Board) const;
  void WriteRoomShape(vendra::IPCB_Room& Room, const TOutlineToWrite& Outline);
  PcbApiHandle AddNewRegion(const TOutlineToWrite& Outline, uint8_t Layer, bool IsKeepOut,
                            int32_t RegionKind);

  // Creates an object of Id, lets Set fill its record (read with its defaults), writes it and
  // adds it to the board; 0 when the host could not create it.
  template <class TRec, class TSet>
  PcbApiHandle CreatePrimitive(int32_t Id, int32_t (*Query)(PcbApiHandle, int32_t, TRec*),
                               TSet Set);

  bool ApplyComponent(const TQBTPCBObjectRec& Rec, bool IsNew, bool CompareOnly);
  bool ApplyText(PcbApiHandle Text, const std::string& Wanted, bool CompareOnly);
  void WarnOnce(const char* Text, const std::string& Name, const std::string& Pattern);

  std::unique_ptr<THostBinding> FHost;
  std::unique_ptr<TVendraBoard> FBoard;
  // What BeginModify got back from the file-modified check setter, which EndModify hands back to
  // it; true until BeginModify runs or when the setter is missing.
  bool FSavedModifiedCheck = true;
};

Ref<vendra::IPCB_Board> TQBTVendraProvider::BoardInterface() const {
  return ObjectInterface<vendra::IPCB_Board>(BoardHandle());
}

template <class I>
Ref<I> TQBTVendraProvider::ObjectInterface(PcbApiHandle Handle) const {
  // Empty when no server is bound; a failed lookup throws through Check.
  Ref<I> Result;
  if (Host().Server) {
    Check(Host().Server->GetObjectInterface(Handle, I::IID, Result.PutVoid()),
          "reach an object's interface");
  }
  return Result;
}

TQBTRectRec TQBTVendraProvider::BoundingRect(PcbApiHandle Handle) const {
  PcbApiCoord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // An unbound or failing query leaves all four coordinates 0.
  HostCall(Host().PcbApi_QueryObjectBoundingRectangle, Handle, &X1, &Y1, &X2, &Y2);
  return TQBTRectRec{HostPoint(X1, Y1), HostPoint(X2, Y2)};
}

std::string TQBTVendraProvider::TextOfObject(PcbApiHandle Text) const {
  PcbApiTextRec Rec{};
  // A zero handle or a failed query gives an empty text, which ApplyText then compares like any
  // other.
  if (Text == 0 || HostCall(Host().PcbApi_QueryText, Text, PCBAPI_READ, &Rec) == 0) {
    return std::string();
  }
  return TextOf(Rec.Text);
}

// ---------------------------------------------------------------------------------------------
// Reading

void TQBTVendraProvider::ReadObject(uint32_t Handle, TQBTPCBObjectRec& Rec) {
  // The record is reset first, so an object whose query fails still comes back with only Handle
  // and Kind set.
  Rec = TQBTPCBObjectRec();
  // Only the low seven bits of the host identifier choose the kind; a zero handle is never
  // queried.
  const TQBTPCBObjectKind Kind =
      Handle == 0
          ? okNone
          : KindOfObjectId(HostCall(Host().PcbApi_GetObjectIdFromObjectHandle, Handle) & 0x7F);
  std::unique_ptr<TQBTIDFPointsList> Polygon;
  switch (Kind) {
  case okArc: {
    PcbApiArcRec A{};
    if (HostCall(Host().PcbApi_QueryArc, Handle, PCBAPI_READ, &A) != 0) {
      int32_t X = 0, Y = 0;
      Rec.IsKeepOut = A.Prim.IsKeepOut != 0;
      Rec.Layer = static_cast<uint8_t>(A.Prim.Layer);
      host::ArcPoint(A.CenterX, A.CenterY, A.Radius, A.StartAngle, X, Y);
      Rec.StartPoint = HostPoint(X, Y);
      host::ArcPoint(A.CenterX, A.CenterY, A.Radius, A.EndAngle, X, Y);
      Rec.EndPoint = HostPoint(X, Y);
      // The sweep is counted counter-clockwise from start to end: a start of 350 and an end of 10
      // give -340 + 360 = 20, and equal angles give 360, a full circle.
      Rec.Angle = static_cast<long double>(A.EndAngle) - A.StartAngle;
      if (A.StartAngle >= A.EndAngle) {
        Rec.Angle += 360;
      }
      Rec.Width = A.Width;
      Rec.Component = A.Prim.Component;
      Rec.BoundingRect = BoundingRect(Handle);
    }
    break;
  }
  case okPad: {
    PcbApiPadRec P{};
    if (HostCall(Host().PcbApi_QueryPad, Handle, PCBAPI_READ, &P) != 0) {
      Rec.Plated = P.Plated != 0;
      Rec.HoleSize = P.HoleSize;
      Rec.StartPoint = HostPoint(P.X, P.Y);
      Rec.Name = TextOf(P.Name);
      Rec.BoundingRect = BoundingRect(Handle);
      Rec.Component = P.Prim.Component;
      Rec.Layer = static_cast<uint8_t>(P.Prim.Layer);
      Rec.Selected = P.Prim.Selected != 0;
    }
    break;
  }
  case okVia: {
    PcbApiViaRec V{};
    if (HostCall(Host().PcbApi_QueryVia, Handle, PCBAPI_READ, &V) != 0) {
      Rec.HoleSize = V.HoleSize;
      Rec.StartPoint = HostPoint(V.X, V.Y);
      Rec.BoundingRect = BoundingRect(Handle);
      Rec.Component = V.Prim.Component;
      Rec.Layer = static_cast<uint8_t>(V.Prim.Layer);
      Rec.Selected = V.Prim.Selected != 0;
    }
    break;
  }
  case okTrack: {
    PcbApiTrackRec T{};
    if (HostCall(Host().PcbApi_QueryTrack, Handle, PCBAPI_READ, &T) != 0) {
      Rec.StartPoint = HostPoint(T.X1, T.Y1);
      Rec.EndPoint = HostPoint(T.X2, T.Y2);
      Rec.Width = T.Width;
      Rec.BoundingRect = BoundingRect(Handle);
      Rec.Component = T.Prim.Component;
      Rec.IsKeepOut = T.Prim.IsKeepOut != 0;
      Rec.Layer = static_cast<uint8_t>(T.Prim.Layer);
    }
    break;
  }
  case okFill: {
    PcbApiFillRec F{};
    if (HostCall(Host().PcbApi_QueryFill, Handle, PCBAPI_READ, &F) != 0) {
      Rec.IsKeepOut = F.Prim.IsKeepOut != 0;
      Rec.Layer = static_cast<uint8_t>(F.Prim.Layer);
      Rec.StartPoint = HostPoint(F.X1, F.Y1);
      Rec.EndPoint = HostPoint(F.X2, F.Y2);
      Rec.BoundingRect = BoundingRect(Handle);
    }
    break;
  }
  case okComponent: {
    PcbApiComponentRec C{};
    if (HostCall(Host().PcbApi_QueryComponent, Handle, PCBAPI_READ, &C) != 0) {
      Rec.StartPoint = HostPoint(C.X, C.Y);
      Rec.Angle = C.Rotation;
      Rec.Name = TextOfObject(C.NameText);
      Rec.Comment = TextOfObject(C.CommentText);
      Rec.MountOffset = 0;
      Rec.Pattern = TextOf(C.Pattern);
      Rec.Layer = static_cast<uint8_t>(C.Prim.Layer);
      Rec.Height = C.Height;
      Rec.BoundingRect = BoundingRect(Handle);
      // EndPoint takes the far corner of the component's bounding rectangle.
      Rec.EndPoint = Rec.BoundingRect.Second;
      // Every component of a board reads the same placement, taken from the board's unplaced flag
      // as read at creation.
      Rec.Placement = FBoard->UnplacedComponents ? PlacementUnplaced : PlacementPlaced;
    }
    break;
  }
  case okRule: {
    PcbApiRuleRec R{};
    if (HostCall(Host().PcbApi_QueryRuleExt, Handle, PCBAPI_READ, &R) != 0) {
      Rec.Layer = static_cast<uint8_t>(R.Prim.Layer);
      Rec.Name = TextOf(R.Name);
      Rec.BoundingRect = BoundingRect(Handle);
      Rec.RuleKind = static_cast<uint8_t>(R.RuleKind);
      Rec.StartPoint = Rec.BoundingRect.First;
      Rec.EndPoint = Rec.BoundingRect.Second;
      // A rule that does not reach a room interface leaves Polygon null and IsKeepOut false.
      Polygon = ReadRoom(Handle, Rec.IsKeepOut);
    }
    break;
  }
  default:
    break;
  }
  Rec.Handle = Handle;
  Rec.Kind = Kind;
  Rec = ConvertPCBObjectRec(Rec, udCoord, udTHOU);
  // The polygon is already in thousandths; the object that holds the record owns it.
  Rec.BoundingPolygon = Polygon.release();
}

std::unique_ptr<TQBTIDFPointsList> TQBTVendraProvider::ReadRoom(PcbApiHandle Handle,
                                                                bool& IsKeepOut) const {
  const Ref<vendra::IPCB_Room> Room = ObjectInterface<vendra::IPCB_Room>(Handle);
  if (!Room) {
    return nullptr;
  }
  auto Polygon = host::PointsFromSegments(ReadRoomShape(*Room.Get()), 3);
  int32_t KeepOut = 0;
  Check(Room->GetKeepOut(&KeepOut), "read a room");
  // Only a keep-out value of exactly 1 counts as keep-out.
  IsKeepOut = KeepOut == 1;
  return Polygon;
}

void TQBTVendraProvider::EnumObjects(const TQBTEnumObjectsCallback& Callback) {
  const PcbApiHandle Iterator = HostCall(Host().PcbApi_CreateIterator, BoardHandle(), 0u, 0);
  // Destroys the iterator on every exit, including an exception thrown by the callback.
  struct TDestroy {
    const THostBinding& Host;
    PcbApiHandle Iterator;
    ~TDestroy() { HostCall(Host.PcbApi_DestroyIterator, Iterator); }
  } Destroy{Host(), Iterator};
  // The walk stops at the first 0 the host answers, which is also what an unbound function gives.
  for (PcbApiHandle Object = HostCall(Host().PcbApi_GetFirstObject, Iterator); Object != 0;
       Object = HostCall(Host().PcbApi_GetNextObject, Iterator)) {
    Callback(Object);
  }
}

long double TQBTVendraProvider::GetBoardThickness() {
  const Ref<vendra::IPCB_Board> Board = BoardInterface();
  if (!Board) {
    return 0;
  }
  Ref<vendra::IPCB_LayerStack> Stack;
  Check(Board->GetLayerStack(Stack.Put()), "read the layer stack");
  if (!Stack) {
    return 0;
  }
  // Adds the dielectric height of each layer that has a next one, so the last layer adds nothing:
  // a stack of three layers sums two heights.
  long double Sum = 0;
  Ref<vendra::IPCB_LayerObject> Layer;
  Check(Stack->FirstLayer(Layer.Put()), "read the layer stack");
  while (Layer) {
    Ref<vendra::IPCB_LayerObject> Next;
    Check(Stack->NextLayer(Layer.Get(), Next.Put()), "read the layer stack");
    if (Next) {
      PcbApiCoord Height = 0;
      Check(Layer->GetDielectricHeight(&Height), "read a dielectric height");
      Sum += Height;
    }
    // Layer moves on to Next, and an empty Next ends the loop.
    Layer = std::move(Next);
  }
  // The sum is rounded to a host integer before being converted to thousandths.
  return Convert(host::RoundToCoord(Sum), udCoord, udTHOU);
}

std::vector<std::unique_ptr<TQBTIDFPointsList>>
TQBTVendraProvider::ReadCutouts(vendra::IPCB_Board& Board) const {
  std::vector<std::unique_ptr<TQBTIDFPointsList>> Cutouts;
  Ref<vendra::IPCB_Iterator> Iterator;
  Check(Board.BoardIterator_Create(PCBAPI_OBJECT_SET(PCBID_REGION), 0, Iterator.Put()),
        "walk the board's regions");
  // An empty iterator gives no cut-outs.
  if (!Iterator) {
    return Cutouts;
  }
  struct TDestroy {
    vendra::IPCB_Board& Board;
    vendra::IPCB_Iterator* Iterator;
    // Destroys the iterator on every exit, including when a Check below throws.
    ~TDestroy() { Board.BoardIterator_Destroy(Iterator); }
  } Destroy{Board, Iterator.Get()};
  Ref<vendra::IPCB_Primitive> Object;
  Check(Iterator->First(Object.Put()), "walk the board's regions");
  while (Object) {
    const auto Region = QueryAs<vendra::IPCB_Region>(Object.Get());
    int32_t Kind = 0;
    // Objects that are not regions, whose kind cannot be read or that are not board cut-outs are
    // skipped; a cut-out without a main contour throws through MainContour.
    if (Region && vendra::Succeeded(Region->GetRegionKind(&Kind)) &&
        Kind == PCBREGION_BOARD_CUTOUT) {
      auto Loop = host::PointsFromSegments(ReadContour(*MainContour(*Region.Get()).Get()), 2);
      // Loops with no points are dropped.
      if (Loop->Count() > 0) {
        Cutouts.push_back(std::move(Loop));
      }
    }
    Check(Iterator->Next(Object.Put()), "walk the board's regions");
  }
  return Cutouts;
}

std::unique_ptr<TQBTIDFPointsList> TQBTVendraProvider::GetBoardOutline() {
  const Ref<vendra::IPCB_Board> Board = BoardInterface();
  if (!Board) {
    return nullptr;
  }
  // The result carries the cut-outs along with the main loop, so SetBoardOutline can find them
  // again by a cast.
  auto Result = std::make_unique<TQBTIDFBoardOutline>();
  Ref<vendra::IPCB_BoardOutline> Outline;
  Check(Board->GetBoardOutline(Outline.Put()), "read the board outline");
  // With no outline object the result has no points but still carries the cut-outs.
  if (Outline) {
    Result->Assign(*host::PointsFromSegments(ReadContour(*Outline.Get()), 2));
  }
  Result->Cutouts = ReadCutouts(*Board.Get());
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Layers, units and the host's state

std::string TQBTVendraProvider::GetLayerName(uint8_t Layer) {
  // Layers out of range, 0 among them, give an empty name.
  return Layer >= 1 && Layer <= PCBLAYER_LAST ? FBoard->LayerNames[Layer] : std::string();
}

uint8_t TQBTVendraProvider::GetLayerByName(const std::string& Name) {
  // Returns the first layer whose name matches by SameText, or 0 when none does.
  for (int Layer = 1; Layer <= PCBLAYER_LAST; ++Layer) {
    if (SameText(FBoard->LayerNames[static_cast<size_t>(Layer)], Name)) {
      return static_cast<uint8_t>(Layer);
    }
  }
  return 0;
}

void TQBTVendraProvider::ListLayers(TStringList& Strings, const TQBTLayerSet& Include,
                                    const TQBTLayerSet& Exclude) {
  Strings.Clear();
  for (int Layer = 1; Layer <= PCBLAYER_LAST; ++Layer) {
    // Each listed name carries its layer number as the list item's object.
    if (Include.Contains(Layer) && !Exclude.Contains(Layer)) {
      Strings.AddObject(FBoard->LayerNames[static_cast<size_t>(Layer)], Layer);
    }
  }
}

void TQBTVendraProvider::Redraw() {
  // The board record is built from the values read at creation, not read back from the host, and
  // then written.
  PcbApiBoardRec Rec{};
  Rec.UnitCode = FBoard->UnitCode;
  Rec.UnplacedComponents = FBoard->UnplacedComponents ? 1 : 0;
  SetText(Rec.FileName, FBoard->FileName);
  HostCall(Host().PcbApi_QueryBoard, BoardHandle(), PCBAPI_WRITE, &Rec);
  if (Host().Client != nullptr) {
    // The redraw message is sent only when a client is bound; a failed send throws.
    Check(Host().Client->SendMessage("PCB:Zoom", "Action=Redraw"), "redraw the board");
  }
}

void TQBTVendraProvider::SaveTextFile(const std::string& FileName, const std::string& Text,
                                      bool Open) {
  // The file is saved whether or not it is opened afterwards.
  SaveStringToFile(FileName, Text);
  if (!Open || Host().Client == nullptr) {
    return;
  }
  const std::string OpenParameters = "Filename=" + FileName;
  // Each message that fails throws, with the file name in the error text.
  Check(Host().Client->SendMessage("Worvane:OpenObject", OpenParameters.c_str()),
        "open " + FileName);
  const std::string InsertParameters = "ObjectKind=FocusedDocument";
  Check(Host().Client->SendMessage("Worvane:InsertObject", InsertParameters.c_str()),
        "insert " + FileName);
}

bool TQBTVendraProvider::BeginModify() {
  // Both host functions are optional and are looked up by name on every call.
  if (auto Update =
          Host().Lookup<decltype(&::UpdateCachedLibrariesNow)>("UpdateCachedLibrariesNow")) {
    Update();
  }
  FSavedModifiedCheck = true;
  if (auto SetCheck = Host().Lookup<decltype(&::SetState_EnableFileModifiedCheck)>(
          "SetState_EnableFileModifiedCheck")) {
    // The setter's answer is kept and returned, and EndModify hands it back to the same setter;
    // without the setter it stays true.
    FSavedModifiedCheck = SetCheck(0) != 0;
  }
  return FSavedModifiedCheck;
}

bool TQBTVendraProvider::EndModify() {
  if (auto SetCheck = Host().Lookup<decltype(&::SetState_EnableFileModifiedCheck)>(
          "SetState_EnableFileModifiedCheck")) {
    // Without the setter there is nothing to restore, and the answer is true.
    return SetCheck(FSavedModifiedCheck ? 1 : 0) != 0;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Creating primitives

template <class TRec, class TSet>
PcbApiHandle TQBTVendraProvider::CreatePrimitive(int32_t Id,
                                                 int32_t (*Query)(PcbApiHandle, int32_t, TRec*),
                                                 TSet Set) {
  // A failed creation, or an unbound create function, gives 0 before anything else is called.
  const PcbApiHandle Object = HostCall(Host().PcbApi_CreateObject, Id);
  if (Object == 0) {
    return 0;
  }
  TRec Rec{};
  // The record is read first so that every field Set leaves alone keeps the host's default for a
  // new object.
  HostCall(Query, Object, PCBAPI_READ, &Rec);
  Set(Rec);
  HostCall(Query, Object, PCBAPI_WRITE, &Rec);
  // The object joins the board last, once it is complete.
  HostCall(Host().PcbApi_AddObjectToContainer, BoardHandle(), Object);
  return Object;
}

uint32_t TQBTVendraProvider::CreateTrack(const TQBTPointRec& StartPoint,
                                         const TQBTPointRec& EndPoint, long double Width,
                                         uint8_t Layer, bool IsKeepOut) {
  // Every value is made a host integer before anything is created.
  const int32_t X1 = host::RoundToCoord(StartPoint.X), Y1 = host::RoundToCoord(StartPoint.Y);
  const int32_t X2 = host::RoundToCoord(EndPoint.X), Y2 = host::RoundToCoord(EndPoint.Y);
  const int32_t W = host::RoundToCoord(Width);
  return CreatePrimitive(PCBID_TRACK, Host().PcbApi_QueryTrack, [&](PcbApiTrackRec& T) {
    T.X1 = X1;
    T.Y1 = Y1;
    T.X2 = X2;
    T.Y2 = Y2;
    T.Width = W;
    T.Prim.Layer = Layer;
    T.Prim.IsKeepOut = IsKeepOut ? 1 : 0;
  });
}

uint32_t TQBTVendraProvider::CreateArc(const TQBTPointRec& StartPoint, const TQBTPointRec& EndPoint,
                                       long double Angle, long double Width, uint8_t Layer,
                                       bool IsKeepOut) {
  // ArcCentre swaps start and end for clockwise arcs, so the host arc always sweeps
  // counter-clockwise from StartAngle to EndAngle. Example: (0,0) to (10,0) at 90 degrees gives
  // centre (5,5), radius about 7.07 and angles 225 to 315.
  const TQBTArcCentreRec Centre = ArcCentre(TQBTArcRec{StartPoint, EndPoint, Angle});
  const int32_t CX = host::RoundToCoord(Centre.Centre.X);
  const int32_t CY = host::RoundToCoord(Centre.Centre.Y);
  const int32_t R = host::RoundToCoord(Centre.Radius);
  const int32_t W = host::RoundToCoord(Width);
  return CreatePrimitive(PCBID_ARC, Host().PcbApi_QueryArc, [&](PcbApiArcRec& A) {
    A.CenterX = CX;
    A.CenterY = CY;
    A.Radius = R;
    A.StartAngle = static_cast<double>(Centre.StartAngle);
    A.EndAngle = static_cast<double>(Centre.EndAngle);
    A.Width = W;
    A.Prim.Layer = Layer;
    A.Prim.IsKeepOut = IsKeepOut ? 1 : 0;
  });
}

uint32_t TQBTVendraProvider::CreateFill(const TQBTRectRec& Rect, bool IsKeepOut, uint8_t Layer) {
  const int32_t X1 = host::RoundToCoord(Rect.First.X), Y1 = host::RoundToCoord(Rect.First.Y);
  const int32_t X2 = host::RoundToCoord(Rect.Second.X);
  const int32_t Y2 = host::RoundToCoord(Rect.Second.Y);
  return CreatePrimitive(PCBID_FILL, Host().PcbApi_QueryFill, [&](PcbApiFillRec& F) {
    F.X1 = X1;
    F.Y1 = Y1;
    F.X2 = X2;
    F.Y2 = Y2;
    F.Prim.Layer = Layer;
    F.Prim.IsKeepOut = IsKeepOut ? 1 : 0;
  });
}

uint32_t TQBTVendraProvider::CreateHole(const TQBTPCBObjectRec& Rec) {
  const int32_t X = host::RoundToCoord(Rec.StartPoint.X);
  const int32_t Y = host::RoundToCoord(Rec.StartPoint.Y);
  const int32_t Hole = host::RoundToCoord(Rec.Width); // the hole diameter travels in Width
  return CreatePrimitive(PCBID_PAD, Host().PcbApi_QueryPad, [&](PcbApiPadRec& P) {
    P.X = X;
    P.Y = Y;
    P.HoleSize = Hole;
    P.Plated = Rec.Plated ? 1 : 0;
    // Every hole made here is a pad named MTG with zero copper size on top, middle and bottom.
    SetText(P.Name, "MTG");
    P.TopXSize = P.TopYSize = P.MidXSize = P.MidYSize = P.BotXSize = P.BotYSize = 0;
  });
}

// ---------------------------------------------------------------------------------------------
// Components

void TQBTVendraProvider::WarnOnce(const char* Text, const std::string& Name,
                                  const std::string& Pattern) {
  // One message per footprint pattern: once a pattern is in ReportedFootprints, later warnings for
  // it are dropped, whatever their text.
  TStringList& Reported = ReportedFootprints();
  if (Reported.IndexOf(Pattern) >= 0) {
    return;
  }
  GetLog().AddMessage(lkImportWarnings, Format(Text, {Name, Pattern}));
  Reported.Add(Pattern);
}

uint32_t TQBTVendraProvider::CreateComponent(const TQBTPCBObjectRec& Rec) {
  // Whether the footprint loads is tried on a component that never reaches the board.
  const PcbApiHandle Trial = HostCall(Host().PcbApi_CreateObject, int32_t{PCBID_COMPONENT});
  if (Trial == 0) {
    return 0;
  }
  int32_t Loaded = 0;
  try {
    HostCall(Host().PcbApi_SetOwnerBoard, Trial, BoardHandle());
    const std::string Pattern = Cut(Rec.Pattern, FootprintLoadLength);
    Loaded = HostCall(Host().PcbApi_LoadComponentFromLibrary, Trial, Pattern.c_str());
  } catch (...) {
    HostCall(Host().PcbApi_DestroyObject, Trial);
    throw;
  }
  // It is destroyed on the normal path too; only the library load's answer is kept.
  HostCall(Host().PcbApi_DestroyObject, Trial);
  // A footprint that will not load gives one warning per pattern and no component.
  if (Loaded == 0) {
    WarnOnce("Component [%S] and other components with [%S] footprint will not be placed.\r\n"
             "Footprint does not exist in the loaded libraries.",
             Rec.Name, Rec.Pattern);
    return 0;
  }
  // A second, fresh component is made for the board. ApplyComponent then loads its footprint when
  // its pattern differs from Rec's, and sets its place and texts the same way.
  const PcbApiHandle Component = HostCall(Host().PcbApi_CreateObject, int32_t{PCBID_COMPONENT});
  if (Component == 0) {
    return 0;
  }
  HostCall(Host().PcbApi_SetOwnerBoard, Component, BoardHandle());
  TQBTPCBObjectRec New = Rec;
  New.Handle = Component;
  HostCall(Host().PcbApi_AddObjectToContainer, BoardHandle(), Component);
  // IsNew lets ApplyComponent change the component even though the host reports it immovable; the
  // result is not needed here.
  ApplyComponent(New, true, false);
  return Component;
}

bool TQBTVendraProvider::ApplyText(PcbApiHandle Text, const std::string& Wanted, bool CompareOnly) {
  // The text as the host will keep it, so that a long one does not differ on every import.
  const std::string Kept = Cut(Wanted, TextLength);
  // Leading and trailing spaces and any difference SameText ignores do not count as a change.
  if (SameText(Trim(Kept), Trim(TextOfObject(Text)))) {
    return false;
  }
  // A zero text handle still reports a change when the trimmed wanted text is not empty, but
  // nothing is written.
  if (!CompareOnly && Text != 0) {
    PcbApiTextRec Rec{};
    HostCall(Host().PcbApi_QueryText, Text, PCBAPI_READ, &Rec);
    SetText(Rec.Text, Kept);
    HostCall(Host().PcbApi_QueryText, Text, PCBAPI_WRITE, &Rec);
  }
  return true;
}

bool TQBTVendraProvider::ApplyComponent(const TQBTPCBObjectRec& Rec, bool IsNew, bool CompareOnly) {
  const PcbApiHandle Component = Rec.Handle;
  const auto Query = [&](int32_t Mode, PcbApiComponentRec& C) {
    return HostCall(Host().PcbApi_QueryComponent, Component, Mode, &C);
  };
  PcbApiComponentRec C{};
  // A component the host holds immovable is never changed or reported as differing, unless it was
  // just made.
  if (Query(PCBAPI_READ, C) == 0 || (C.Moveable == 0 && !IsNew)) {
    return false;
  }
  bool Changed = false;

  // Footprint, compared with the name as the component keeps it: whole, as a library load
  // sets it, or cut, as the update sets it.
  const std::string Kept = TextOf(C.Pattern);
  // Example: a 252-character pattern is kept whole after a library load, which allows 255, but cut
  // to 250 after an update; either form counts as unchanged.
  if (!SameText(Kept, Cut(Rec.Pattern, FootprintLoadLength)) &&
      !SameText(Kept, Cut(Rec.Pattern, FootprintNameLength))) {
    Changed = true;
    if (!CompareOnly) {
      const std::string Pattern = Cut(Rec.Pattern, FootprintLoadLength);
      // When the load fails the footprint stays as it was, yet Changed remains true.
      if (HostCall(Host().PcbApi_LoadComponentFromLibrary, Component, Pattern.c_str()) == 0) {
        WarnOnce("Component [%S] footprint will not be changed to [%S].\r\n"
                 "Such footprint does not exist in the loaded libraries.",
                 Rec.Name, Rec.Pattern);
      } else {
        Query(PCBAPI_READ, C); // the load set the footprint's parts and height
        SetText(C.Pattern, Rec.Pattern, FootprintNameLength);
        // The footprint's parts are added to the board one by one. The name and comment are then
        // placed automatically once and auto-positioning is switched off again, each write read
        // back before the next step.
        const PcbApiHandle Parts = HostCall(Host().PcbApi_CreateIterator, Component, 0u, 0);
        for (PcbApiHandle Part = HostCall(Host().PcbApi_GetFirstObject, Parts); Part != 0;
             Part = HostCall(Host().PcbApi_GetNextObject, Parts)) {
          HostCall(Host().PcbApi_AddObjectToContainer, BoardHandle(), Part);
        }
        HostCall(Host().PcbApi_DestroyIterator, Parts);
        C.AutoPositionName = 1;
        C.AutoPositionComment = 1;
        Query(PCBAPI_WRITE_WITH_PARTS, C);
        Query(PCBAPI_READ, C);
        HostCall(Host().PcbApi_QueryComponent_ApplyAutopositionNameComment, Component);
        C.AutoPositionName = 0;
        C.AutoPositionComment = 0;
        Query(PCBAPI_WRITE, C);
        Query(PCBAPI_READ, C);
      }
    }
  }

  // Side.
  if (C.Prim.Layer != Rec.Layer) {
    Changed = true;
    if (!CompareOnly) {
      C.Prim.Layer = Rec.Layer;
    }
  }
  // Footprint and side are written with the parts and read back before the location is compared,
  // so the changes below start from the host's updated record.
  if (!CompareOnly && Changed) {
    Query(PCBAPI_WRITE_WITH_PARTS, C);
    Query(PCBAPI_READ, C);
  }

  // Location, at the precision ReadObject gives it: a location that reads back the same is the
  // same location.
  const int32_t X = host::RoundToCoord(Rec.StartPoint.X);
  const int32_t Y = host::RoundToCoord(Rec.StartPoint.Y);
  if (host::CoordToMils(C.X) != host::CoordToMils(X)) {
    Changed = true;
    if (!CompareOnly) {
      C.X = X;
    }
  }
  if (host::CoordToMils(C.Y) != host::CoordToMils(Y)) {
    Changed = true;
    if (!CompareOnly) {
      C.Y = Y;
    }
  }

  // Rotation, modulo 360 as the host holds it.
  const auto Rotation = static_cast<double>(Rec.Angle);
  if (!host::SameRotation(C.Rotation, Rotation)) {
    Changed = true;
    if (!CompareOnly) {
      C.Rotation = Rotation;
    }
  }

  // ApplyText comes before the ||, so both texts are always compared, and written when not only
  // comparing, even when something else has already changed.
  Changed = ApplyText(C.NameText, Rec.Name, CompareOnly) || Changed;
  Changed = ApplyText(C.CommentText, Rec.Comment, CompareOnly) || Changed;

  // Fixed and MCAD placements pin the component; Unplaced and Placed leave it movable.
  const bool Movable = Rec.Placement != PlacementFixed && Rec.Placement != PlacementMCAD;
  if (Movable != (C.Moveable != 0)) {
    Changed = true;
    if (!CompareOnly) {
      C.Moveable = Movable ? 1 : 0;
    }
  }

  if (Changed && !CompareOnly) {
    // One final write carries location, rotation and the movable flag; the texts were already
    // written on their own objects.
    Query(PCBAPI_WRITE_WITH_PARTS, C);
  }
  return Changed;
}

// ---------------------------------------------------------------------------------------------
// Removing and changing objects

void TQBTVendraProvider::RemoveTracksAndArcs(uint8_t Layer) {
  // Layer 0 stands for every layer from 1 to 75.
  const TQBTLayerSet Layers = Layer == 0 ? TQBTLayerSet::Range(1, 75) : TQBTLayerSet{Layer};
  std::vector<PcbApiHandle> Found;
  // Handles are only gathered during the walk, and the tracks and arcs are removed after it ends;
  // those that belong to a component (Component not 0) are kept.
  EnumObjects([&](uint32_t Object) {
    const int32_t Id = HostCall(Host().PcbApi_GetObjectIdFromObjectHandle, Object) & 0x7F;
    if (Id != PCBID_ARC && Id != PCBID_TRACK) {
      return;
    }
    PcbApiPrimitiveRec Prim{};
    HostCall(Host().PcbApi_QueryPrimitive, Object, PCBAPI_READ, &Prim);
    if (Prim.Component == 0 && Layers.Contains(Prim.Layer)) {
      Found.push_back(Object);
    }
  });
  for (const PcbApiHandle Object : Found) {
    PcbApiPrimitiveRec Prim{};
    HostCall(Host().PcbApi_QueryPrimitive, Object, PCBAPI_READ, &Prim);
    HostCall(Host().PcbApi_DeleteObjectFromContainer, BoardHandle(), Object);
    HostCall(Host().PcbApi_QueryPrimitive, Object, PCBAPI_WRITE, &Prim);
  }
}

void TQBTVendraProvider::SetObjectRect(uint32_t Handle, const TQBTRectRec& Rect) {
  const int32_t X1 = host::RoundToCoord(Rect.First.X), Y1 = host::RoundToCoord(Rect.First.Y);
  const int32_t X2 = host::RoundToCoord(Rect.Second.X);
  const int32_t Y2 = host::RoundToCoord(Rect.Second.Y);
  // Each corner value is its own read, change and write, as the host's objects expect.
  const auto Step = [&](auto Query, auto Rec, auto Set) {
    HostCall(Query, Handle, PCBAPI_READ, &Rec);
    Set(Rec);
    HostCall(Query, Handle, PCBAPI_WRITE, &Rec);
  };
  const auto TwoCorners = [&](auto Query, auto Rec) {
    Step(Query, Rec, [&](auto& R) { R.X1 = X1; });
    Step(Query, Rec, [&](auto& R) { R.X2 = X2; });
    Step(Query, Rec, [&](auto& R) { R.Y1 = Y1; });
    Step(Query, Rec, [&](auto& R) { R.Y2 = Y2; });
  };
  // Objects with a single location take the first corner, and the second corner is ignored.
  const auto Location = [&](auto Query, auto Rec) {
    Step(Query, Rec, [&](auto& R) { R.X = X1; });
    Step(Query, Rec, [&](auto& R) { R.Y = Y1; });
  };
  switch (HostCall(Host().PcbApi_GetObjectIdFromObjectHandle, Handle) & 0x7F) {
  case PCBID_TRACK:
    TwoCorners(Host().PcbApi_QueryTrack, PcbApiTrackRec{});
    break;
  case PCBID_FILL:
    TwoCorners(Host().PcbApi_QueryFill, PcbApiFillRec{});
    break;
  case PCBID_PAD:
    Location(Host().PcbApi_QueryPad, PcbApiPadRec{});
    break;
  case PCBID_VIA:
    Location(Host().PcbApi_QueryVia, PcbApiViaRec{});
    break;
  case PCBID_TEXT:
    Location(Host().PcbApi_QueryText, PcbApiTextRec{});
    break;
  case PCBID_COMPONENT:
    Location(Host().PcbApi_QueryComponent, PcbApiComponentRec{});
    break;
  case PCBID_ARC:
    // An arc is moved by its centre, also to the first corner.
    Step(Host().PcbApi_QueryArc, PcbApiArcRec{}, [&](PcbApiArcRec& A) { A.CenterX = X1; });
    Step(Host().PcbApi_QueryArc, PcbApiArcRec{}, [&](PcbApiArcRec& A) { A.CenterY = Y1; });
    break;
  // Any other kind is left as it is.
  default:
    break;
  }
}

void TQBTVendraProvider::SetRuleName(uint32_t Handle, const std::string& Name) {
  PcbApiRuleRec Rec{};
  // A handle that is not a rule, or an unbound query, changes nothing.
  if (HostCall(Host().PcbApi_QueryRuleExt, Handle, PCBAPI_READ, &Rec) == 0) {
    return;
  }
  // The name is cut to 255 characters or to the buffer's room, whichever is less.
  SetText(Rec.Name, Name, RuleNameLength);
  HostCall(Host().PcbApi_QueryRuleExt, Handle, PCBAPI_WRITE, &Rec);
}

void TQBTVendraProvider::RemoveRules() {
  const Ref<vendra::IPCB_Board> Board = BoardInterface();
  if (!Board) {
    return;
  }
  // Rules are gathered inside this block and removed only after the iterator has been destroyed at
  // the block's end.
  std::vector<Ref<vendra::IPCB_Primitive>> Rules;
  {
    Ref<vendra::IPCB_Iterator> Iterator;
    Check(Board->BoardIterator_Create(PCBAPI_OBJECT_SET(PCBID_RULE), 0, Iterator.Put()),
          "walk the board's rules");
    if (!Iterator) {
      return;
    }
    struct TDestroy {
      vendra::IPCB_Board& Board;
      vendra::IPCB_Iterator* Iterator;
      ~TDestroy() { Board.BoardIterator_Destroy(Iterator); }
    } Destroy{*Board.Get(), Iterator.Get()};
    Ref<vendra::IPCB_Primitive> Object;
    Check(Iterator->First(Object.Put()), "walk the board's rules");
    while (Object) {
      // Only objects that answer to the rule interface are removed.
      if (QueryAs<vendra::IPCB_Rule>(Object.Get())) {
        Rules.push_back(Object);
      }
      Check(Iterator->Next(Object.Put()), "walk the board's rules");
    }
  }
  for (const auto& Rule : Rules) {
    Check(Board->RemovePCBObject(Rule.Get()), "remove a rule");
  }
}

// ---------------------------------------------------------------------------------------------
// Regions, rooms and the board outline

PcbApiHandle TQBTVendraProvider::AddNewRegion(const TOutlineToWrite& Outline, uint8_t Layer,
                                              bool IsKeepOut, int32_t RegionKind) {
  // Needs a bound server: CreateRegion checks for one, and SetBoardOutline only gets here with a
  // board interface, which cannot be reached without a server.
  vendra::IPCB_ServerInterface& Server = *Host().Server.Get();
  Ref<vendra::IPCB_Primitive> Object;
  Check(Server.PCBObjectFactory(PCBID_REGION, Object.Put()), "create a region");
  if (!Object) {
    return 0;
  }
  // Until Release, any throw below destroys the new region instead of leaving it unowned.
  TNewObjectGuard Guard(Server, Object.Get());
  const auto Region = QueryAs<vendra::IPCB_Region>(Object.Get());
  if (!Region) {
    throw Exception("The host created a region without the region interface.");
  }
  Check(Region->SetLayer(Layer), "set a region's layer");
  Check(Region->SetIsKeepOut(IsKeepOut ? 1 : 0), "set a region's keep-out flag");
  if (RegionKind != PCBREGION_COPPER) {
    Check(Region->SetRegionKind(RegionKind), "set a region's kind");
  }
  WriteContour(*MainContour(*Region.Get()).Get(), Outline);
  PcbApiHandle Handle = 0;
  Check(Region->GetHandle(&Handle), "read a region's handle");
  // The region joins the board through its handle, and only then does the guard let go.
  HostCall(Host().PcbApi_AddObjectToContainer, BoardHandle(), Handle);
  Guard.Release();
  return Handle;
}

void TQBTVendraProvider::CreateRegion(const TQBTIDFPointsList& Points, uint8_t Layer,
                                      bool IsKeepOut) {
  const TOutlineToWrite Outline(Points);
  // Without a server nothing is created and nothing is reported.
  if (Host().Server) {
    AddNewRegion(Outline, Layer, IsKeepOut, PCBREGION_COPPER);
  }
}

// Rooms keep plain vertex lists: the host flattens the arcs of a temporary region for them.
void TQBTVendraProvider::WriteRoomShape(vendra::IPCB_Room& Room, const TOutlineToWrite& Outline) {
  vendra::IPCB_ServerInterface& Server = *Host().Server.Get();
  Ref<vendra::IPCB_Primitive> Object;
  Check(Server.PCBObjectFactory(PCBID_REGION, Object.Put()), "create a region");
  if (!Object) {
    return;
  }
  TNewObjectGuard Guard(Server, Object.Get()); // the temporary region never stays
  const auto Region = QueryAs<vendra::IPCB_Region>(Object.Get());
  if (!Region) {
    return;
  }
  WriteContour(*MainContour(*Region.Get()).Get(), Outline);
  Ref<vendra::IPCB_GeometryService> Geometry;
  // The geometry service turns the temporary region's contour, arcs included, into a polygon of
  // points; only its first contour is copied to the room.
  Check(Server.GetGeometryService(Geometry.Put()), "reach the geometry service");
  if (!Geometry) {
    return;
  }
  Ref<vendra::IPCB_GeometricPolygon> Polygon;
  Check(Geometry->RegionPolygon(Region.Get(), Polygon.Put()), "flatten a room shape");
  int32_t Contours = 0;
  // A polygon with no contours leaves the room's shape as it was.
  if (!Polygon || !vendra::Succeeded(Polygon->GetContourCount(&Contours)) || Contours < 1) {
    return;
  }
  int32_t Count = 0;
  Check(Polygon->GetPointCount(0, &Count), "read a flattened room shape");
  Check(Room.SetVertexCount(Count), "set a room's vertex count");
  for (int32_t I = 0; I <= Count; ++I) {
    PcbApiCoord X = 0, Y = 0;
    Check(Polygon->GetPoint(0, I, &X, &Y), "read a flattened room shape");
    Check(Room.SetVertex(I, X, Y), "set a room vertex");
  }
}

uint32_t TQBTVendraProvider::CreateRoom(const std::string& Name, const TQBTIDFPointsList& Points,
                                        uint8_t Layer, bool IsKeepOut) {
  const TOutlineToWrite Outline(Points);
  if (!Host().Server) {
    return 0;
  }
  vendra::IPCB_ServerInterface& Server = *Host().Server.Get();
  Ref<vendra::IPCB_Rule> Rule;
  // A room is made through the rule factory and then reached as a room by interface.
  Check(Server.PCBRuleFactory(PCBRULE_ROOM, Rule.Put()), "create a room");
  if (!Rule) {
    return 0;
  }
  // Guarded until it is on the board, so any throw destroys the half-built rule.
  TNewObjectGuard Guard(Server, Rule.Get());
  Check(Rule->SetOption1(0), "set a room's option");
  Check(Rule->SetName(Name.c_str()), "name a room");
  Check(Rule->SetLayer(Layer), "set a room's layer");
  PcbApiHandle Handle = 0;
  // The handle is read before the shape is written, and it is what the caller gets back.
  Check(Rule->GetHandle(&Handle), "read a room's handle");
  const auto Room = QueryAs<vendra::IPCB_Room>(Rule.Get());
  if (!Room) {
    throw Exception("The host created a room without the room interface.");
  }
  WriteRoomShape(*Room.Get(), Outline);
  Check(Room->SetKeepOut(IsKeepOut ? 1 : 0), "set a room's keep-out property");
  HostCall(Host().PcbApi_AddObjectToContainer, BoardHandle(), Handle);
  Guard.Release();
  return Handle;
}

void TQBTVendraProvider::SetRoomShape(uint32_t Handle, const TQBTIDFPointsList& Points) {
  const TOutlineToWrite Outline(Points);
  // A handle that does not reach a room interface changes nothing.
  if (const auto Room = ObjectInterface<vendra::IPCB_Room>(Handle)) {
    WriteRoomShape(*Room.Get(), Outline);
  }
}

void TQBTVendraProvider::SetBoardOutline(const TQBTIDFPointsList& Outline) {
  const Ref<vendra::IPCB_Board> Board = BoardInterface();
  if (!Board) {
    return;
  }
  // Everything is worked out before the board changes, so that a bad list changes nothing.
  const TOutlineToWrite NewOutline(Outline);
  std::vector<TOutlineToWrite> NewCutouts;
  // Only an outline list of the board-outline type carries cut-outs; any other list sets the
  // outline alone.
  if (const auto* WithCutouts = dynamic_cast<const TQBTIDFBoardOutline*>(&Outline)) {
    for (const auto& Cutout : WithCutouts->Cutouts) {
      NewCutouts.emplace_back(*Cutout);
    }
  }

  // A cut-out the board already has is not cut again.
  auto Existing =
      NewCutouts.empty() ? decltype(ReadCutouts(*Board.Get()))() : ReadCutouts(*Board.Get());
  bool Added = false;
  for (const TOutlineToWrite& Cutout : NewCutouts) {
    if (Cutout.Segments.empty()) {
      continue;
    }
    auto Loop = Cutout.AsRead();
    const bool Known = std::any_of(Existing.begin(), Existing.end(), [&](const auto& Have) {
      // The new loop is compared in the same form the host gives back, so an unchanged cut-out
      // matches its copy on the board.
      return IsSameBoundingPolygon(Have.get(), Loop.get());
    });
    if (Known) {
      continue;
    }
    // Cut-outs are added as top-layer regions that are not keep-outs.
    AddNewRegion(Cutout, PCBLAYER_TOP, false, PCBREGION_BOARD_CUTOUT);
    // Each added loop joins Existing, so a cut-out listed twice is made only once.
    Existing.push_back(std::move(Loop));
    Added = true;
  }

  Ref<vendra::IPCB_BoardOutline> BoardOutline;
  Check(Board->GetBoardOutline(BoardOutline.Put()), "reach the board outline");
  if (BoardOutline) {
    // An empty new outline writes nothing and leaves the board outline as it was.
    WriteContour(*BoardOutline.Get(), NewOutline);
  }
  if (Added) {
    // The shape is rebuilt only when a cut-out was added; a changed outline alone does not ask for
    // a rebuild.
    Check(Board->RebuildOutlineState(), "rebuild the board shape");
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Factory and initialisation

TQBTRef<IQBTPCBObjectProvider> CreateVendraProvider() {
  // The binding is made first; when the host module is missing, every call is unbound and the
  // board handle reads 0.
  auto Host = std::make_unique<THostBinding>();
  const PcbApiHandle Board = HostCall(Host->PcbApi_GetCurrentBoardHandle);
  if (Board == 0) {
    // No current board, or no host at all, gives no provider.
    return nullptr;
  }
  auto BoardRec = std::make_unique<TVendraBoard>(*Host, Board);
  return TQBTRef<IQBTPCBObjectProvider>(
      new TQBTVendraProvider(std::move(Host), std::move(BoardRec)));
}

void InitializeVendraProvider() {
  // Two values count as the same when they are less than 0.5 apart, in whatever units they arrive.
  SameValueHook = [](long double A, long double B) { return std::fabs(A - B) < 0.5L; };
  RoundHook = [](int, long double X) { return host::RoundHalfEven(X); };
  // From here on the current provider comes from CreateVendraProvider, and coordinate conversions
  // go through the host's own functions.
  CurrentProviderHook = &CreateVendraProvider;
  QBTCoordConvert.MMsToCoord = &host::MMsToCoord;
  QBTCoordConvert.MilsToCoord = &host::MilsToCoord;
  QBTCoordConvert.CoordToMMs = &host::CoordToMMs;
  QBTCoordConvert.CoordToMils = &host::CoordToMils;
}

} // namespace qbt
