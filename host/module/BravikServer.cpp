// The PCB server and the interfaces of boards, outlines, layer stacks and objects.
#include "BravikInterfaces.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace bravik {

using namespace vendra;

namespace {

// Hands out an interface object made here with one reference; it is freed when it cannot be.
template <class I>
int32_t GiveNew(std::type_identity_t<I>* P, I** Out) {
  // Held owns the one reference the new object starts with, so when Give cannot hand it out, the
  // object is freed as Held leaves scope.
  const Ref<I> Held(P);
  return Give(Held.Get(), Out);
}

// ---------------------------------------------------------------------------------------------
// Contours: a region's, a room's or the board outline

// Where a contour lives: the board outline (board handle) or the shape of an object.
Contour* FindContour(PcbApiHandle Handle, bool& Live) {
  // Board handles are tried first, so a board handle reaches its outline; any other handle must
  // name an object with a Shape (regions and rooms), else callers answer VR_E_NOTFOUND.
  Host& H = Host::Get();
  if (Board* B = H.FindBoard(Handle)) {
    // The outline is always treated as live, so every outline edit counts as a board change.
    Live = true;
    return &B->Outline;
  }
  Object* O = H.Find(Handle);
  if (O == nullptr || !O->Shape) {
    return nullptr;
  }
  // An object's shape counts as a board change only while the object is on the current board;
  // edits to a region on no board touch nothing.
  Live = H.IsLive(*O);
  return O->Shape.get();
}

template <class TIntf, class... Rest>
class ContourBase : public Counted<TIntf, Rest...> {
public:
  // Holds only the handle, so every call looks the contour up again, sees it as it is now and
  // answers VR_E_NOTFOUND once its owner is gone.
  explicit ContourBase(PcbApiHandle Handle) : FHandle(Handle) {}

  // Count excludes the closing copy of segment 0, so an empty contour and one holding only that
  // copy both report 0.
  int32_t GetCount(int32_t* Count) override {
    bool Live = false;
    const Contour* C = FindContour(FHandle, Live);
    if (C == nullptr) {
      return VR_E_NOTFOUND;
    }
    if (Count == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Count = C->Count();
    return VR_OK;
  }
  int32_t SetCount(int32_t Count) override {
    bool Live = false;
    Contour* C = FindContour(FHandle, Live);
    if (C == nullptr) {
      return VR_E_NOTFOUND;
    }
    // Counts above ten million are refused before any resizing.
    if (Count < 0 || Count > 10000000) {
      return VR_E_INVALIDARG;
    }
    // An empty contour is passed to SetCount even when the asked count equals its reported 0, and
    // that call is counted as a change.
    if (Count != C->Count() || C->Segments.empty()) {
      C->SetCount(Count);
      Changed(Live);
    }
    return VR_OK;
  }
  int32_t GetSegment(int32_t Index, PcbApiSegment* Segment) override {
    bool Live = false;
    const Contour* C = FindContour(FHandle, Live);
    if (C == nullptr) {
      return VR_E_NOTFOUND;
    }
    if (Segment == nullptr) {
      return VR_E_INVALIDARG;
    }
    // Index may reach Count, which reads the closing copy of segment 0 kept after the last real
    // segment.
    if (Index < 0 || static_cast<size_t>(Index) >= C->Segments.size()) {
      return VR_E_BOUNDS;
    }
    *Segment = C->Segments[static_cast<size_t>(Index)];
    return VR_OK;
  }
  int32_t SetSegment(int32_t Index, const PcbApiSegment* Segment) override {
    bool Live = false;
    Contour* C = FindContour(FHandle, Live);
    if (C == nullptr) {
      return VR_E_NOTFOUND;
    }
    // Only kinds 0 and 1 are accepted; Finish treats kind 1 as an arc whose Radius must be
    // positive.
    if (Segment == nullptr || (Segment->Kind != 0 && Segment->Kind != 1)) {
      return VR_E_INVALIDARG;
    }
    if (Index < 0 || static_cast<size_t>(Index) >= C->Segments.size()) {
      return VR_E_BOUNDS;
    }
    PcbApiSegment& Target = C->Segments[static_cast<size_t>(Index)];
    // The whole record is compared byte for byte, so writing an identical segment does not mark
    // the board changed.
    if (std::memcmp(&Target, Segment, sizeof Target) != 0) {
      Target = *Segment;
      Changed(Live);
    }
    return VR_OK;
  }
  int32_t Finish() override {
    bool Live = false;
    Contour* C = FindContour(FHandle, Live);
    if (C == nullptr) {
      return VR_E_NOTFOUND;
    }
    // Only the Count real segments are checked, not the closing copy; one arc with a radius of 0
    // or less fails the whole call and leaves the contour unclosed.
    for (int32_t I = 0; I < C->Count(); ++I) {
      const PcbApiSegment& S = C->Segments[static_cast<size_t>(I)];
      if (S.Kind == 1 && S.Radius <= 0) {
        return VR_E_INVALIDARG;
      }
    }
    // The expected order is SetCount, then SetSegment for each index, then Finish, which checks
    // and closes; Finish itself never calls Touch.
    C->Close();
    return VR_OK;
  }

protected:
  // Touch only bumps the current board's change counter; edits to a contour off the current board
  // leave it alone.
  void Changed(bool Live) {
    if (Live) {
      Host::Get().Touch();
    }
  }
  PcbApiHandle FHandle;
};

// A region's contour, reached through the region's handle.
class ContourImpl final : public ContourBase<IPCB_Contour> {
public:
  using ContourBase::ContourBase;
};

// The board outline, reached through the board's handle; it also answers as a plain IPCB_Contour.
class BoardOutlineImpl final : public ContourBase<IPCB_BoardOutline, IPCB_Contour> {
public:
  using ContourBase::ContourBase;
};

// ---------------------------------------------------------------------------------------------
// Primitives

template <class TIntf, class... Rest>
class PrimitiveBase : public Counted<TIntf, Rest...> {
public:
  // Holds the object's handle rather than a pointer, since the object may be destroyed while the
  // interface is still held.
  explicit PrimitiveBase(PcbApiHandle Handle) : FHandle(Handle) {}

  int32_t GetHandle(PcbApiHandle* Handle) override {
    if (Handle == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Handle = FHandle;
    // The handle is written even when the object is gone, so the caller still gets it along with
    // VR_E_NOTFOUND.
    return Obj() != nullptr ? VR_OK : VR_E_NOTFOUND;
  }
  int32_t GetObjectId(int32_t* Id) override {
    return Get(Id, [](const Object& O) { return O.Id; });
  }
  int32_t GetLayer(int32_t* Layer) override {
    return Get(Layer, [](const Object& O) { return O.Layer; });
  }
  int32_t SetLayer(int32_t Layer) override {
    // Layers 0 to PCBLAYER_LAST are accepted; other values leave the object untouched.
    if (Layer < 0 || Layer > PCBLAYER_LAST) {
      return VR_E_INVALIDARG;
    }
    // std::exchange stores the new layer and returns the old one, so a change is reported only
    // when they differ: setting layer 1 on an object already on layer 1 returns false and nothing
    // is touched.
    return Set([Layer](Object& O) { return std::exchange(O.Layer, Layer) != Layer; });
  }
  int32_t GetIsKeepOut(int32_t* KeepOut) override {
    return Get(KeepOut, [](const Object& O) { return O.KeepOut ? 1 : 0; });
  }
  // Any nonzero value means keep-out; 2 and 1 both store true, and storing true over true is no
  // change.
  int32_t SetIsKeepOut(int32_t KeepOut) override {
    return Set(
        [KeepOut](Object& O) { return std::exchange(O.KeepOut, KeepOut != 0) != (KeepOut != 0); });
  }
  int32_t GetBoundingRectangle(PcbApiCoord* Left, PcbApiCoord* Bottom, PcbApiCoord* Right,
                               PcbApiCoord* Top) override {
    Object* O = Obj();
    if (O == nullptr) {
      return VR_E_NOTFOUND;
    }
    if (!Left || !Bottom || !Right || !Top) {
      return VR_E_INVALIDARG;
    }
    // The Rect's first corner goes to Left and Bottom, its second to Right and Top.
    const Rect R = BoundingRect(Host::Get(), *O);
    *Left = R.X1;
    *Bottom = R.Y1;
    *Right = R.X2;
    *Top = R.Y2;
    return VR_OK;
  }

protected:
  // Every accessor goes through this lookup, so calls on a destroyed object fail with
  // VR_E_NOTFOUND.
  Object* Obj() const { return Host::Get().Find(FHandle); }
  template <class T, class F>
  int32_t Get(T* Out, F Read) const {
    // A missing object is reported before a null out-pointer, so VR_E_NOTFOUND wins when both
    // apply.
    const Object* O = Obj();
    if (O == nullptr) {
      return VR_E_NOTFOUND;
    }
    if (Out == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Out = Read(*O);
    return VR_OK;
  }
  // Change returns whether it changed the object.
  template <class F>
  int32_t Set(F Change) {
    Object* O = Obj();
    if (O == nullptr) {
      return VR_E_NOTFOUND;
    }
    // The board's change counter rises only when the lambda really changed something and the
    // object is on the current board.
    if (Change(*O) && Host::Get().IsLive(*O)) {
      Host::Get().Touch();
    }
    return VR_OK;
  }

  PcbApiHandle FHandle;
};

// Used for kinds with no extra methods; it offers only the common primitive calls.
class PrimitiveImpl final : public PrimitiveBase<IPCB_Primitive> {
public:
  using PrimitiveBase::PrimitiveBase;
};

class RegionImpl final : public PrimitiveBase<IPCB_Region, IPCB_Primitive> {
public:
  using PrimitiveBase::PrimitiveBase;

  // The contour interface refers to the region by handle, so it reads and edits the region's own
  // Shape rather than a copy.
  int32_t GetMainContour(IPCB_Contour** Contour) override {
    if (Obj() == nullptr) {
      return VR_E_NOTFOUND;
    }
    return GiveNew(new ContourImpl(FHandle), Contour);
  }
  int32_t GetRegionKind(int32_t* Kind) override {
    return Get(Kind, [](const Object& O) { return O.Int1; });
  }
  int32_t SetRegionKind(int32_t Kind) override {
    // Region kinds 0 to 3 are accepted.
    if (Kind < 0 || Kind > 3) {
      return VR_E_INVALIDARG;
    }
    return Set([Kind](Object& O) { return std::exchange(O.Int1, Kind) != Kind; });
  }
};

// Shared by rules and rooms; calls to base members use this-> because the base is a dependent
// template.
template <class TIntf, class... Rest>
class RuleBase : public PrimitiveBase<TIntf, Rest...> {
public:
  using PrimitiveBase<TIntf, Rest...>::PrimitiveBase;

  int32_t GetRuleKind(int32_t* Kind) override {
    return this->Get(Kind, [](const Object& O) { return O.Int1; });
  }
  int32_t GetName(char* Buffer, int32_t Size) override {
    const Object* O = this->Obj();
    return O == nullptr ? VR_E_NOTFOUND : CopyName(O->Name, Buffer, Size);
  }
  int32_t SetName(const char* Name) override {
    if (Name == nullptr) {
      return VR_E_INVALIDARG;
    }
    // TextOf stops at the first NUL or after PCBAPI_NAME_SIZE - 1 bytes, so a stored name plus its
    // NUL fits a buffer of PCBAPI_NAME_SIZE; a longer string is cut.
    std::string Text = TextOf(Name, PCBAPI_NAME_SIZE - 1);
    // Text is captured by reference, which holds because Set runs the lambda before returning.
    return this->Set([&Text](Object& O) {
      if (O.Name == Text) {
        return false;
      }
      O.Name = Text;
      return true;
    });
  }
  int32_t GetOption1(int32_t* Value) override {
    return this->Get(Value, [](const Object& O) { return O.Int2; });
  }
  int32_t SetOption1(int32_t Value) override {
    // Option 1 is stored in Int2 with no range check.
    return this->Set([Value](Object& O) { return std::exchange(O.Int2, Value) != Value; });
  }
};

class RuleImpl final : public RuleBase<IPCB_Rule, IPCB_Primitive> {
public:
  using RuleBase::RuleBase;
};

// A rule of room kind whose vertices are held in the object's Shape contour.
class RoomImpl final : public RuleBase<IPCB_Room, IPCB_Rule, IPCB_Primitive> {
public:
  using RuleBase::RuleBase;

  int32_t GetVertexCount(int32_t* Count) override {
    // The count excludes the closing copy, as for contours.
    return Get(Count, [](const Object& O) { return O.Shape->Count(); });
  }
  int32_t SetVertexCount(int32_t Count) override {
    if (Count < 0 || Count > 10000000) {
      return VR_E_INVALIDARG;
    }
    return Set([Count](Object& O) {
      // Same rule as ContourBase::SetCount: an empty shape is always passed to SetCount and counts
      // as a change.
      if (O.Shape->Count() == Count && !O.Shape->Segments.empty()) {
        return false;
      }
      O.Shape->SetCount(Count);
      return true;
    });
  }
  int32_t GetSegment(int32_t Index, PcbApiSegment* Segment) override {
    const Object* O = Obj();
    if (O == nullptr) {
      return VR_E_NOTFOUND;
    }
    if (Segment == nullptr) {
      return VR_E_INVALIDARG;
    }
    // Reads up to the closing copy, index Count included.
    if (Index < 0 || static_cast<size_t>(Index) >= O->Shape->Segments.size()) {
      return VR_E_BOUNDS;
    }
    *Segment = O->Shape->Segments[static_cast<size_t>(Index)];
    return VR_OK;
  }
  int32_t SetVertex(int32_t Index, PcbApiCoord X, PcbApiCoord Y) override {
    const Object* O = Obj();
    if (O == nullptr) {
      return VR_E_NOTFOUND;
    }
    // The bounds are checked against the object found here, before Set looks it up again.
    if (Index < 0 || static_cast<size_t>(Index) >= O->Shape->Segments.size()) {
      return VR_E_BOUNDS;
    }
    return Set([=](Object& R) {
      PcbApiSegment& S = R.Shape->Segments[static_cast<size_t>(Index)];
      if (S.Kind == 0 && S.X == X && S.Y == Y) {
        return false;
      }
      // The segment is reset to a straight vertex (kind 0) at X, Y, so any arc data it held is
      // dropped; a kind 0 vertex already at X, Y is no change.
      S = PcbApiSegment{};
      S.X = X;
      S.Y = Y;
      return true;
    });
  }
  // Room keep-out is the primitive's common KeepOut flag.
  int32_t GetKeepOut(int32_t* KeepOut) override { return GetIsKeepOut(KeepOut); }
  int32_t SetKeepOut(int32_t KeepOut) override { return SetIsKeepOut(KeepOut); }

protected:
  // Answers as IPCB_Room only while its object exists and is a rule of room kind; other interfaces
  // follow the rule base.
  bool Implements(const Guid& IID) const noexcept override {
    if (IID == IPCB_Room::IID) {
      const Object* O = Obj();
      return O != nullptr && O->Int1 == PCBRULE_ROOM;
    }
    return RuleBase::Implements(IID);
  }
};

class BodyImpl final : public PrimitiveBase<IPCB_ComponentBody, IPCB_Primitive> {
public:
  using PrimitiveBase::PrimitiveBase;

  // Standoff and overall heights come from Int2 and Int3, the projection side from Int1.
  int32_t GetStandoffHeight(PcbApiCoord* Height) override {
    return Get(Height, [](const Object& O) { return O.Int2; });
  }
  int32_t GetOverallHeight(PcbApiCoord* Height) override {
    return Get(Height, [](const Object& O) { return O.Int3; });
  }
  int32_t GetBodyProjection(int32_t* Side) override {
    return Get(Side, [](const Object& O) { return O.Int1; });
  }
  int32_t GetMainContourPointCount(int32_t* Count) override {
    return Get(Count, [](const Object& O) { return static_cast<int32_t>(O.Points.size()); });
  }
  int32_t GetMainContourPoint(int32_t Index, PcbApiCoord* X, PcbApiCoord* Y) override {
    const Object* O = Obj();
    if (O == nullptr) {
      return VR_E_NOTFOUND;
    }
    if (X == nullptr || Y == nullptr) {
      return VR_E_INVALIDARG;
    }
    if (Index < 0 || static_cast<size_t>(Index) >= O->Points.size()) {
      return VR_E_BOUNDS;
    }
    *X = O->Points[static_cast<size_t>(Index)].X;
    *Y = O->Points[static_cast<size_t>(Index)].Y;
    return VR_OK;
  }
  int32_t GetOutlinePolygon(const PcbApiClipPolygon** Polygon) override {
    const Object* O = Obj();
    if (O == nullptr) {
      return VR_E_NOTFOUND;
    }
    if (Polygon == nullptr) {
      return VR_E_INVALIDARG;
    }
    // Vertices, hole flag, list and polygon are members rebuilt on every call, so the returned
    // pointer points into this interface object and is valid only until the next call or until the
    // interface is freed.
    FVertices.clear();
    for (const Point& P : O->Points) {
      FVertices.push_back({static_cast<double>(P.X), static_cast<double>(P.Y)});
    }
    FHole = 0;
    FList = {static_cast<int32_t>(FVertices.size()), FVertices.data()};
    // One contour, not a hole, holding the main contour's points as doubles; a body with no points
    // gives zero contours.
    FPolygon = {FVertices.empty() ? 0 : 1, &FHole, &FList};
    *Polygon = &FPolygon;
    return VR_OK;
  }

private:
  std::vector<PcbApiClipVertex> FVertices;
  int32_t FHole = 0;
  PcbApiClipVertexList FList{};
  PcbApiClipPolygon FPolygon{};
};

class IteratorImpl final : public Counted<IPCB_Iterator> {
public:
  // Items is a snapshot of handles taken when the iterator was made; objects added later are not
  // seen.
  explicit IteratorImpl(std::vector<PcbApiHandle> Items) : FItems(std::move(Items)) {}

  int32_t First(IPCB_Primitive** Object) override {
    // First restarts from the beginning; Next continues where the last call stopped.
    FNext = 0;
    return Next(Object);
  }
  int32_t Next(IPCB_Primitive** Object) override {
    if (Object == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Object = nullptr;
    // Handles whose objects were destroyed since the snapshot are skipped: with items 5, 6, 7 and
    // 6 destroyed, the second Next yields 7.
    while (FNext < FItems.size()) {
      const PcbApiHandle H = FItems[FNext++];
      if (Host::Get().Find(H) != nullptr) {
        return GiveNew(NewPrimitiveInterface(H), Object);
      }
    }
    // At the end *Object stays nullptr and VR_FALSE, not an error, is returned.
    return VR_FALSE;
  }
  void Clear() { FItems.clear(); }

private:
  std::vector<PcbApiHandle> FItems;
  size_t FNext = 0;
};

class ComponentImpl final : public PrimitiveBase<IPCB_Component, IPCB_Primitive> {
public:
  using PrimitiveBase::PrimitiveBase;

  // The pattern is the component's footprint name, held in Name.
  int32_t GetPattern(char* Buffer, int32_t Size) override {
    const Object* O = Obj();
    return O == nullptr ? VR_E_NOTFOUND : CopyName(O->Name, Buffer, Size);
  }
  int32_t GroupIterator_Create(uint32_t ObjectSet, IPCB_Iterator** Iterator) override {
    if (Obj() == nullptr) {
      return VR_E_NOTFOUND;
    }
    // Collect with the component's handle gathers its parts, with layer 0 passed; the iterator
    // keeps that snapshot.
    return GiveNew(new IteratorImpl(Host::Get().Collect(FHandle, ObjectSet, 0)), Iterator);
  }
  int32_t GroupIterator_Destroy(IPCB_Iterator* Iterator) override {
    // Only the pointer is checked.
    return Iterator == nullptr ? VR_E_INVALIDARG : VR_OK;
  }
};

// ---------------------------------------------------------------------------------------------
// The board

class LayerObjectImpl final : public Counted<IPCB_LayerObject> {
public:
  // Refers to one entry by board handle and position in Stack, both checked again on every call;
  // if the stack shrinks under it, calls answer VR_E_NOTFOUND.
  LayerObjectImpl(PcbApiHandle Board, size_t Index) : FBoard(Board), FIndex(Index) {}

  int32_t GetLayerNumber(int32_t* Layer) override {
    return Get(Layer, [](const StackLayer& L) { return L.Layer; });
  }
  int32_t GetName(char* Buffer, int32_t Size) override {
    const Board* B = Host::Get().FindBoard(FBoard);
    if (B == nullptr || FIndex >= B->Stack.size()) {
      return VR_E_NOTFOUND;
    }
    const int32_t Layer = B->Stack[FIndex].Layer;
    // The name comes from the board's name table indexed by the entry's layer number, not by its
    // position in the stack.
    return CopyName(B->LayerNames[static_cast<size_t>(Layer)], Buffer, Size);
  }
  int32_t GetCopperThickness(PcbApiCoord* Thickness) override {
    return Get(Thickness, [](const StackLayer& L) { return L.Copper; });
  }
  int32_t GetDielectricHeight(PcbApiCoord* Height) override {
    return Get(Height, [](const StackLayer& L) { return L.Dielectric; });
  }

private:
  template <class F>
  int32_t Get(int32_t* Out, F Read) {
    const Board* B = Host::Get().FindBoard(FBoard);
    if (B == nullptr || FIndex >= B->Stack.size()) {
      return VR_E_NOTFOUND;
    }
    if (Out == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Out = Read(B->Stack[FIndex]);
    return VR_OK;
  }
  PcbApiHandle FBoard;
  size_t FIndex;
};

class LayerStackImpl final : public Counted<IPCB_LayerStack> {
public:
  explicit LayerStackImpl(PcbApiHandle Board) : FBoard(Board) {}

  int32_t FirstLayer(IPCB_LayerObject** Layer) override { return At(0, Layer); }
  // The next layer is found by layer number, not by object identity: the stack is searched for the
  // given layer's number and the entry after the first match is returned. With stack 1, 2, 32,
  // after 2 comes 32; after 32 At gets index 3 and returns VR_FALSE. A number not in the stack
  // gives VR_E_INVALIDARG.
  int32_t NextLayer(IPCB_LayerObject* Layer, IPCB_LayerObject** Next) override {
    if (Layer == nullptr || Next == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Next = nullptr;
    int32_t Number = 0;
    // An error from the given layer, such as a vanished board, is passed back unchanged.
    if (const int32_t R = Layer->GetLayerNumber(&Number); R < 0) {
      return R;
    }
    const Board* B = Host::Get().FindBoard(FBoard);
    if (B == nullptr) {
      return VR_E_NOTFOUND;
    }
    for (size_t I = 0; I < B->Stack.size(); ++I) {
      if (B->Stack[I].Layer == Number) {
        return At(I + 1, Next);
      }
    }
    return VR_E_INVALIDARG;
  }

private:
  int32_t At(size_t Index, IPCB_LayerObject** Out) {
    if (Out == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Out = nullptr;
    const Board* B = Host::Get().FindBoard(FBoard);
    if (B == nullptr) {
      return VR_E_NOTFOUND;
    }
    // Past the end is VR_FALSE with *Out nullptr, which ends a FirstLayer and NextLayer walk.
    if (Index >= B->Stack.size()) {
      return VR_FALSE;
    }
    return GiveNew(new LayerObjectImpl(FBoard, Index), Out);
  }
  PcbApiHandle FBoard;
};

// A null interface and one whose GetHandle fails both give 0.
PcbApiHandle HandleOf(IPCB_Primitive* Object) {
  PcbApiHandle Handle = 0;
  if (Object == nullptr || Object->GetHandle(&Handle) < 0) {
    return 0;
  }
  return Handle;
}

class BoardImpl final : public Counted<IPCB_Board> {
public:
  explicit BoardImpl(PcbApiHandle Handle) : FHandle(Handle) {}

  int32_t GetHandle(PcbApiHandle* Handle) override {
    if (Handle == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Handle = FHandle;
    // As for primitives, the handle is written even when the board is gone.
    return Alive() ? VR_OK : VR_E_NOTFOUND;
  }
  int32_t GetFileName(char* Buffer, int32_t Size) override {
    const Board* B = Alive();
    return B == nullptr ? VR_E_NOTFOUND : CopyName(B->Path, Buffer, Size);
  }
  int32_t GetBoardOutline(IPCB_BoardOutline** Outline) override {
    if (Alive() == nullptr) {
      return VR_E_NOTFOUND;
    }
    // The outline interface keeps only the board handle and reaches Board::Outline through
    // FindContour.
    return GiveNew(new BoardOutlineImpl(FHandle), Outline);
  }
  int32_t GetLayerStack(IPCB_LayerStack** Stack) override {
    if (Alive() == nullptr) {
      return VR_E_NOTFOUND;
    }
    return GiveNew(new LayerStackImpl(FHandle), Stack);
  }
  int32_t AddPCBObject(IPCB_Primitive* Object) override {
    return Change(Object, &Host::AddToBoard);
  }
  int32_t RemovePCBObject(IPCB_Primitive* Object) override {
    return Change(Object, &Host::RemoveFromBoard);
  }
  int32_t BoardIterator_Create(uint32_t ObjectSet, int32_t Layer,
                               IPCB_Iterator** Iterator) override {
    if (Alive() == nullptr) {
      return VR_E_NOTFOUND;
    }
    // Collect lists the board's objects, parts after their component, filtered by ObjectSet and
    // Layer at this moment.
    return GiveNew(new IteratorImpl(Host::Get().Collect(FHandle, ObjectSet, Layer)), Iterator);
  }
  int32_t BoardIterator_Destroy(IPCB_Iterator* Iterator) override {
    return Iterator == nullptr ? VR_E_INVALIDARG : VR_OK;
  }
  int32_t RebuildOutlineState() override {
    const Board* B = Alive();
    if (B == nullptr) {
      return VR_E_NOTFOUND;
    }
    // Only records the request in the host's log; the outline itself is untouched.
    Record("board outline and cut-outs rebuilt");
    return VR_OK;
  }

private:
  Board* Alive() const { return Host::Get().FindBoard(FHandle); }
  // Adds an object to the board or removes it: Apply is the host's AddToBoard or RemoveFromBoard.
  int32_t Change(IPCB_Primitive* Object, bool (Host::*Apply)(bravik::Object&)) {
    if (Alive() == nullptr) {
      return VR_E_NOTFOUND;
    }
    bravik::Object* O = Host::Get().Find(HandleOf(Object));
    // The board object itself can be neither added to nor removed from a board.
    if (O == nullptr || O->Id == PCBID_BOARD) {
      return VR_E_INVALIDARG;
    }
    // A false answer from the host becomes VR_E_FAIL.
    return (Host::Get().*Apply)(*O) ? VR_OK : VR_E_FAIL;
  }
  PcbApiHandle FHandle;
};

// ---------------------------------------------------------------------------------------------
// Geometry

class GeometricPolygonImpl final : public Counted<IPCB_GeometricPolygon> {
public:
  // Fewer than three points make no polygon, so the result has zero contours; otherwise the first
  // point is appended again to close the ring.
  explicit GeometricPolygonImpl(std::vector<Point> Points) {
    if (Points.size() >= 3) {
      Points.push_back(Points.front());
      FContours.push_back(std::move(Points));
    }
  }

  int32_t GetContourCount(int32_t* Count) override {
    if (Count == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Count = static_cast<int32_t>(FContours.size());
    return VR_OK;
  }
  int32_t GetIsHole(int32_t Contour, int32_t* IsHole) override {
    return Read(Contour, IsHole != nullptr, [&](const std::vector<Point>&) {
      *IsHole = 0;
      return VR_OK;
    });
  }
  int32_t GetPointCount(int32_t Contour, int32_t* Count) override {
    return Read(Contour, Count != nullptr, [&](const std::vector<Point>& Points) {
      *Count = static_cast<int32_t>(Points.size()) - 1;
      return VR_OK;
    });
  }
  int32_t GetPoint(int32_t Contour, int32_t Index, PcbApiCoord* X, PcbApiCoord* Y) override {
    return Read(Contour, X != nullptr && Y != nullptr, [&](const std::vector<Point>& Points) {
      // Index may reach the stored size minus one, so index Count returns the closing copy of
      // point 0.
      if (Index < 0 || static_cast<size_t>(Index) >= Points.size()) {
        return VR_E_BOUNDS;
      }
      *X = Points[static_cast<size_t>(Index)].X;
      *Y = Points[static_cast<size_t>(Index)].Y;
      return VR_OK;
    });
  }

private:
  // Checks the out-parameters (Given) and the contour number, then reads the contour.
  template <class F>
  int32_t Read(int32_t Contour, bool Given, F Reader) const {
    // The out-parameters are checked before the contour number, so a null pointer gives
    // VR_E_INVALIDARG even for a bad contour.
    if (!Given) {
      return VR_E_INVALIDARG;
    }
    if (Contour < 0 || static_cast<size_t>(Contour) >= FContours.size()) {
      return VR_E_BOUNDS;
    }
    return Reader(FContours[static_cast<size_t>(Contour)]);
  }

  std::vector<std::vector<Point>> FContours;
};

class GeometryServiceImpl final : public Counted<IPCB_GeometryService> {
public:
  // The one instance is a function-local static in GetGeometryService, and FStatic marks it as
  // such.
  GeometryServiceImpl() { FStatic = true; }

  int32_t RegionPolygon(IPCB_Region* Region, IPCB_GeometricPolygon** Polygon) override {
    if (Region == nullptr || Polygon == nullptr) {
      return VR_E_INVALIDARG;
    }
    PcbApiHandle Handle = 0;
    // An error from the caller's region is returned as is.
    if (const int32_t R = Region->GetHandle(&Handle); R < 0) {
      return R;
    }
    // Only an object of region kind under that handle qualifies; any other kind answers
    // VR_E_NOTFOUND.
    const Object* O = Host::Get().Find(Handle, PCBID_REGION);
    if (O == nullptr) {
      return VR_E_NOTFOUND;
    }
    // The polygon holds a copy of the flattened contour, so later edits to the region do not
    // change it.
    return GiveNew(new GeometricPolygonImpl(FlattenContour(*O->Shape)), Polygon);
  }
};

// ---------------------------------------------------------------------------------------------
// The server

class ServerImpl final : public Counted<IPCB_ServerInterface> {
public:
  ServerImpl() { FStatic = true; }

  int32_t GetCurrentBoard(IPCB_Board** Board) override {
    if (Board == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Board = nullptr;
    const bravik::Board* B = Host::Get().Current();
    if (B == nullptr) {
      // No current board gives VR_FALSE with *Board nullptr, not an error.
      return VR_FALSE;
    }
    return GiveNew(NewBoardInterface(B->Handle), Board);
  }
  int32_t GetObjectInterface(PcbApiHandle Handle, const Guid& IID, void** Obj) override {
    if (Obj == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Obj = nullptr;
    Ref<IHostUnknown> Found;
    // Board handles are tried before object handles.
    if (Host::Get().FindBoard(Handle) != nullptr) {
      Found = Ref<IHostUnknown>(NewBoardInterface(Handle));
    } else if (Host::Get().Find(Handle) != nullptr) {
      Found = Ref<IHostUnknown>(NewPrimitiveInterface(Handle));
    }
    if (!Found) {
      return VR_FALSE;
    }
    // Found holds the temporary interface and releases it on return; any QueryInterface result
    // other than VR_OK becomes VR_FALSE.
    return Found->QueryInterface(IID, Obj) == VR_OK ? VR_OK : VR_FALSE;
  }
  int32_t PCBObjectFactory(int32_t ObjectId, IPCB_Primitive** Object) override {
    if (Object == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Object = nullptr;
    // A handle of 0 means the host could not make that kind.
    const PcbApiHandle Handle = PcbApi_CreateObject(ObjectId);
    if (Handle == 0) {
      return VR_E_INVALIDARG;
    }
    return GiveNew(NewPrimitiveInterface(Handle), Object);
  }
  int32_t PCBRuleFactory(int32_t RuleKind, IPCB_Rule** Rule) override {
    // Rule kinds 1 to 255 are accepted.
    if (Rule == nullptr || RuleKind <= 0 || RuleKind > 255) {
      return VR_E_INVALIDARG;
    }
    bravik::Object* O = Host::Get().Create(PCBID_RULE);
    O->Int1 = RuleKind;
    // A new rule sits on the top layer and on no board until AddPCBObject.
    O->Layer = PCBLAYER_TOP;
    if (RuleKind == PCBRULE_ROOM) {
      // A room rule gets RoomImpl, so IPCB_Room is available at once.
      return GiveNew(new RoomImpl(O->Handle), Rule);
    }
    return GiveNew(new RuleImpl(O->Handle), Rule);
  }
  int32_t DestroyPCBObject(IPCB_Primitive* Object) override {
    const PcbApiHandle Handle = HandleOf(Object);
    if (Host::Get().Find(Handle) == nullptr) {
      return VR_E_INVALIDARG;
    }
    // Destroy frees the object together with its parts; interfaces still holding the handle then
    // answer VR_E_NOTFOUND.
    Host::Get().Destroy(Handle);
    return VR_OK;
  }
  int32_t GetGeometryService(IPCB_GeometryService** Service) override {
    // One geometry service shared by all callers, made on first request.
    static GeometryServiceImpl TheService;
    return Give<IPCB_GeometryService>(&TheService, Service);
  }
};

class ServerModuleImpl final : public Counted<IServerModule> {
public:
  ServerModuleImpl() { FStatic = true; }

  int32_t QueryInterface(const Guid& IID, void** Obj) noexcept override {
    // Asking the module for the PCB server interface hands out the single server from PcbServer.
    if (Obj != nullptr && IID == IPCB_ServerInterface::IID) {
      return PcbServer()->QueryInterface(IID, Obj);
    }
    return Counted::QueryInterface(IID, Obj);
  }
  int32_t GetModuleName(char* Buffer, int32_t Size) override {
    return CopyName("PCB", Buffer, Size);
  }
};

} // namespace

IPCB_Primitive* NewPrimitiveInterface(PcbApiHandle Handle) {
  const Object* O = Host::Get().Find(Handle);
  if (O == nullptr) {
    return nullptr;
  }
  // The class is chosen by the object's kind: regions, bodies and components get their own
  // classes, a rule gets RoomImpl or RuleImpl by its kind, the board gets nullptr and any other
  // kind the plain primitive.
  switch (O->Id) {
  case PCBID_REGION:
    return new RegionImpl(Handle);
  case PCBID_RULE:
    return O->Int1 == PCBRULE_ROOM ? static_cast<IPCB_Primitive*>(new RoomImpl(Handle))
                                   : new RuleImpl(Handle);
  case PCBID_BODY:
    return new BodyImpl(Handle);
  case PCBID_COMPONENT:
    return new ComponentImpl(Handle);
  case PCBID_BOARD:
    return nullptr;
  default:
    return new PrimitiveImpl(Handle);
  }
}

IPCB_Board* NewBoardInterface(PcbApiHandle Handle) {
  // The handle is not checked here; each call of the board interface checks it through Alive.
  return new BoardImpl(Handle);
}

IPCB_ServerInterface* PcbServer() {
  // One server for the module, constructed on first call.
  static ServerImpl TheServer;
  return &TheServer;
}

IServerModule* PcbServerModule() {
  static ServerModuleImpl TheModule;
  return &TheModule;
}

} // namespace bravik
