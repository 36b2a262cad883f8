// The PCB server of the host and the object interfaces reached from it by identifier. Every
// operation returns a result code (VendraBase.h): negative codes are failures, which a plug-in
// raises as exceptions; VR_FALSE with a null out-pointer means "there is none" and is no failure.
// Out-pointers to interfaces carry one reference each.
#pragma once

#include "PcbApi.h"
#include "VendraBase.h"

namespace vendra {

class IPCB_Primitive;

// ---------------------------------------------------------------------------------------------
// Objects

// Any object of a board.
class IPCB_Primitive : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{FCBF4527-C49F-4E82-815C-FE4D45DB88E3}");

  virtual int32_t GetHandle(PcbApiHandle* Handle) = 0;
  virtual int32_t GetObjectId(int32_t* ObjectId) = 0;
  virtual int32_t GetLayer(int32_t* Layer) = 0;
  virtual int32_t SetLayer(int32_t Layer) = 0;
  virtual int32_t GetIsKeepOut(int32_t* IsKeepOut) = 0;
  virtual int32_t SetIsKeepOut(int32_t IsKeepOut) = 0;
  // Left, bottom, right, top.
  virtual int32_t GetBoundingRectangle(PcbApiCoord* Left, PcbApiCoord* Bottom, PcbApiCoord* Right,
                                       PcbApiCoord* Top) = 0;
};

// Walks the objects of a board or of a component.
class IPCB_Iterator : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{CD067D0E-A14A-4C3A-A9B5-69D8FFB7F8FA}");

  // VR_OK with the first (next) object, VR_FALSE and null at the end.
  virtual int32_t First(IPCB_Primitive** Object) = 0;
  virtual int32_t Next(IPCB_Primitive** Object) = 0;
};

// An outline held as segments: Count vertices, segments 0 .. Count - 1, and at index Count a
// straight segment repeating the first vertex, which closes the loop.
class IPCB_Contour : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{83C6AE49-74B8-4122-97D7-7474F9A1A700}");

  virtual int32_t GetCount(int32_t* Count) = 0;
  // Keeps the segments below Count; new ones are straight at the origin.
  virtual int32_t SetCount(int32_t Count) = 0;
  // Index 0 .. Count.
  virtual int32_t GetSegment(int32_t Index, PcbApiSegment* Segment) = 0;
  virtual int32_t SetSegment(int32_t Index, const PcbApiSegment* Segment) = 0;
  // Makes the segment at Count the closing copy of segment 0 and commits the outline; fails
  // (VR_E_INVALIDARG) on an arc of zero radius.
  virtual int32_t Finish() = 0;
};

// The board outline: a contour of the board.
class IPCB_BoardOutline : public IPCB_Contour {
public:
  static constexpr Guid IID = ParseGuid("{494E547D-83B7-40BC-8045-75E6E137EFDE}");
};

// A polygon region (copper, cut-out, board cut-out) with its main contour.
class IPCB_Region : public IPCB_Primitive {
public:
  static constexpr Guid IID = ParseGuid("{DEA6A4C5-4002-4E91-B9C8-B997A0F46207}");

  virtual int32_t GetMainContour(IPCB_Contour** Contour) = 0;
  virtual int32_t GetRegionKind(int32_t* Kind) = 0; // PcbApiRegionKind
  virtual int32_t SetRegionKind(int32_t Kind) = 0;
};

// A rule of the board.
class IPCB_Rule : public IPCB_Primitive {
public:
  static constexpr Guid IID = ParseGuid("{3157B6E1-5212-4BE9-AF01-013E7DA372E2}");

  virtual int32_t GetRuleKind(int32_t* Kind) = 0; // PcbApiRuleKind
  // Copies the name (cut to Size - 1 bytes) with its NUL.
  virtual int32_t GetName(char* Buffer, int32_t Size) = 0;
  virtual int32_t SetName(const char* Name) = 0;
  virtual int32_t GetOption1(int32_t* Value) = 0;
  virtual int32_t SetOption1(int32_t Value) = 0;
};

// A room: a rule whose shape is a plain vertex list (no arcs). The shape reads as straight
// segments; vertex Count repeats vertex 0.
class IPCB_Room : public IPCB_Rule {
public:
  static constexpr Guid IID = ParseGuid("{0CBB0DFC-5FEC-47FC-B204-1F460C8BE720}");

  virtual int32_t GetVertexCount(int32_t* Count) = 0;
  virtual int32_t SetVertexCount(int32_t Count) = 0;
  // Index 0 .. Count.
  virtual int32_t GetSegment(int32_t Index, PcbApiSegment* Segment) = 0;
  virtual int32_t SetVertex(int32_t Index, PcbApiCoord X, PcbApiCoord Y) = 0;
  // 1 keeps components out of the room, 0 keeps them in.
  virtual int32_t GetKeepOut(int32_t* KeepOut) = 0;
  virtual int32_t SetKeepOut(int32_t KeepOut) = 0;
};

// The 3D body of a component: an extruded contour.
class IPCB_ComponentBody : public IPCB_Primitive {
public:
  static constexpr Guid IID = ParseGuid("{1CFE316F-70BC-42E3-961E-456C8B03CAE0}");

  virtual int32_t GetStandoffHeight(PcbApiCoord* Height) = 0;
  virtual int32_t GetOverallHeight(PcbApiCoord* Height) = 0;
  virtual int32_t GetBodyProjection(int32_t* Side) = 0; // 0 top, 1 bottom
  // The main contour's vertices (board coordinates); the loop closes back to point 0.
  virtual int32_t GetMainContourPointCount(int32_t* Count) = 0;
  virtual int32_t GetMainContourPoint(int32_t Index, PcbApiCoord* X, PcbApiCoord* Y) = 0;
  // The contour as a clip polygon, owned by the body and valid while the caller holds it.
  virtual int32_t GetOutlinePolygon(const PcbApiClipPolygon** Polygon) = 0;
};

// A component placed on a board.
class IPCB_Component : public IPCB_Primitive {
public:
  static constexpr Guid IID = ParseGuid("{1974B49C-ED73-484A-B498-EC9A94833087}");

  virtual int32_t GetPattern(char* Buffer, int32_t Size) = 0;
  // An iterator over the component's parts of the object set (0: every part).
  virtual int32_t GroupIterator_Create(uint32_t ObjectSet, IPCB_Iterator** Iterator) = 0;
  virtual int32_t GroupIterator_Destroy(IPCB_Iterator* Iterator) = 0;
};

// One layer of the layer stack.
class IPCB_LayerObject : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{55B6C0A5-AE4A-4DCA-80AB-066137F12E41}");

  virtual int32_t GetLayerNumber(int32_t* Layer) = 0;
  virtual int32_t GetName(char* Buffer, int32_t Size) = 0;
  virtual int32_t GetCopperThickness(PcbApiCoord* Thickness) = 0;
  // The height of the dielectric below this layer.
  virtual int32_t GetDielectricHeight(PcbApiCoord* Height) = 0;
};

// The board's copper layers from top to bottom.
class IPCB_LayerStack : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{5D655B92-EFFE-40B7-A206-121066F9CB45}");

  virtual int32_t FirstLayer(IPCB_LayerObject** Layer) = 0;
  // VR_FALSE and null below the last layer.
  virtual int32_t NextLayer(IPCB_LayerObject* Layer, IPCB_LayerObject** Next) = 0;
};

// A board.
class IPCB_Board : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{84201336-AE2C-4300-9318-C75F4FD5DE3D}");

  virtual int32_t GetHandle(PcbApiHandle* Handle) = 0;
  virtual int32_t GetFileName(char* Buffer, int32_t Size) = 0;
  virtual int32_t GetBoardOutline(IPCB_BoardOutline** Outline) = 0;
  virtual int32_t GetLayerStack(IPCB_LayerStack** Stack) = 0;
  virtual int32_t AddPCBObject(IPCB_Primitive* Object) = 0;
  virtual int32_t RemovePCBObject(IPCB_Primitive* Object) = 0;
  // An iterator over the board's objects of the object set on Layer (0: every layer).
  virtual int32_t BoardIterator_Create(uint32_t ObjectSet, int32_t Layer,
                                       IPCB_Iterator** Iterator) = 0;
  virtual int32_t BoardIterator_Destroy(IPCB_Iterator* Iterator) = 0;
  // Brings what depends on the outline (the board shape with its cut-outs) up to date.
  virtual int32_t RebuildOutlineState() = 0;
};

// ---------------------------------------------------------------------------------------------
// Geometry

// A polygon of straight-edged contours; contour points 0 .. Count, point Count repeats point 0.
class IPCB_GeometricPolygon : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{3725EC61-166F-4EF3-875A-753F3C6998AB}");

  virtual int32_t GetContourCount(int32_t* Count) = 0;
  virtual int32_t GetIsHole(int32_t Contour, int32_t* IsHole) = 0;
  virtual int32_t GetPointCount(int32_t Contour, int32_t* Count) = 0;
  virtual int32_t GetPoint(int32_t Contour, int32_t Index, PcbApiCoord* X, PcbApiCoord* Y) = 0;
};

// Shapes computed by the host; arcs are flattened into chords within half a mil.
class IPCB_GeometryService : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{BE6DE587-1C27-4892-8D9B-287416AFF9D4}");

  virtual int32_t RegionPolygon(IPCB_Region* Region, IPCB_GeometricPolygon** Polygon) = 0;
};

// ---------------------------------------------------------------------------------------------
// The PCB server

class IPCB_ServerInterface : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{DE2AC306-06EC-4363-A78F-E6E8BBEF03E2}");

  // The current board, VR_FALSE and null when none is open.
  virtual int32_t GetCurrentBoard(IPCB_Board** Board) = 0;
  // The interface IID of the object Handle: VR_FALSE and null when there is no such object or it
  // does not implement IID. The board handle answers for IPCB_Board.
  virtual int32_t GetObjectInterface(PcbApiHandle Handle, const Guid& IID, void** Object) = 0;
  // A new object of the identifier (PCBID_REGION and the kinds of PcbApi_CreateObject), on no
  // board.
  virtual int32_t PCBObjectFactory(int32_t ObjectId, IPCB_Primitive** Object) = 0;
  // A new rule of the kind (PCBRULE_ROOM), on no board.
  virtual int32_t PCBRuleFactory(int32_t RuleKind, IPCB_Rule** Rule) = 0;
  // Frees an object that is on no board, or takes it off its board first.
  virtual int32_t DestroyPCBObject(IPCB_Primitive* Object) = 0;
  virtual int32_t GetGeometryService(IPCB_GeometryService** Service) = 0;
};

} // namespace vendra
