// The board held by the host module: objects by handle, the board with its settings, outline,
// layer stack and objects, and the footprint libraries.
#pragma once

#include "sdk/PcbApi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bravik {

struct Point {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int32_t X1 = 0;
  int32_t Y1 = 0;
  int32_t X2 = 0;
  int32_t Y2 = 0;
};

// An outline of Count segments followed by the closing copy of segment 0 (Count + 1 items).
struct Contour {
  std::vector<PcbApiSegment> Segments; // Count + 1 items; empty for no outline
  int32_t Count() const { return Segments.empty() ? 0 : static_cast<int32_t>(Segments.size()) - 1; }
  void SetCount(int32_t Count);
  void Close();
};

// One object of the host. Fields beyond the common ones belong to the kinds named.
struct Object {
  PcbApiHandle Handle = 0;
  int32_t Id = 0;
  int32_t Layer = 1;
  PcbApiHandle Component = 0; // owning component
  PcbApiHandle Board = 0;     // owner board (set for components, parts follow their component)
  bool OnBoard = false;       // on the board's object list (parts: while their component is)
  bool InList = false;        // has an entry in the board's list (possibly stale)
  bool KeepOut = false;
  bool Selected = false;
  bool Locked = false;

  // Point-like kinds (pad, via, text, component) and the first corner of tracks and fills.
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t Width = 0; // tracks, arcs, texts (stroke)
  int32_t Size = 0;  // arcs: radius; vias: diameter; texts: height; components: height
  int32_t Hole = 0;  // pads, vias
  double Angle1 = 0; // arcs: start angle; others: rotation
  double Angle2 = 0; // arcs: end angle
  int32_t Int1 = 0;  // pads: shape; vias: low layer; texts: role; rules: kind; regions: kind;
                     // bodies: projection side
  int32_t Int2 = 0;  // pads: plated; vias: high layer; texts: mirrored; rules: option 1;
                     // bodies: standoff
  int32_t Int3 = 0;  // rooms: keep-out; components: movable; bodies: overall height
  int32_t Flags = 0; // components: auto-position name (1), comment (2), name on (4), comment on (8)
  std::string Name;  // pads: name; texts: text; components: footprint; rules: name
  std::array<int32_t, 6> PadSizes{};          // pads: top, mid and bottom X and Y
  std::unique_ptr<Contour> Shape;             // regions: contour; rooms: shape
  std::vector<Point> Points;                  // bodies: main contour
  std::vector<PcbApiHandle> Parts;            // components: parts, texts first
  PcbApiHandle NameText = 0, CommentText = 0; // components
};

enum ComponentFlags : int32_t {
  cfAutoName = 1,
  cfAutoComment = 2,
  cfNameOn = 4,
  cfCommentOn = 8,
};

struct StackLayer {
  int32_t Layer = 1;
  int32_t Copper = 0;
  int32_t Dielectric = 0;
};

// A footprint of a library: its parts as objects on no board, in footprint coordinates.
struct Footprint {
  std::string Name;
  int32_t Height = 0;
  std::vector<std::unique_ptr<Object>> Parts;
};

struct Library {
  std::string Path;
  std::vector<Footprint> Footprints;
};

extern const char* const DefaultLayerNames[PCBLAYER_COUNT];

struct Board {
  PcbApiHandle Handle = 0;
  std::string Path;
  int32_t UnitCode = 1;
  bool Unplaced = false;
  std::array<std::string, PCBLAYER_COUNT> LayerNames;
  std::vector<StackLayer> Stack;
  Contour Outline;
  std::vector<PcbApiHandle> Objects;     // top-level objects in order; stale entries skipped
  std::vector<std::string> LibraryPaths; // as written in the document
  bool LibrariesLoaded = false;
  std::vector<Library> Libraries;
  uint64_t Changes = 0;
};

struct Iterator {
  std::vector<PcbApiHandle> Items;
  size_t Next = 0;
};

// Everything the module holds: the handle table, the current board and the iterators.
class Host {
public:
  static Host& Get();

  Object* Find(PcbApiHandle Handle);
  Object* Find(PcbApiHandle Handle, int32_t Id);
  Board* FindBoard(PcbApiHandle Handle);
  Board* Current() { return FBoard.get(); }

  // A new object of the kind with the host's defaults, on no board; nullptr for kinds the host
  // cannot make.
  Object* Create(int32_t Id);
  // Frees an object, its parts with it.
  void Destroy(PcbApiHandle Handle);
  bool AddToBoard(Object& Obj);
  bool RemoveFromBoard(Object& Obj);
  // The board owning Obj directly or through its component, or nullptr.
  Board* BoardOf(const Object& Obj);
  bool IsLive(const Object& Obj); // on the current board: changes to it modify the board
  void Touch() {
    if (FBoard) {
      ++FBoard->Changes;
    }
  }

  // Every object of the board (parts after their component), or the parts of a component,
  // restricted by object set and layer.
  std::vector<PcbApiHandle> Collect(PcbApiHandle Container, uint32_t ObjectSet, int32_t Layer);
  PcbApiHandle NewIterator(std::vector<PcbApiHandle> Items);
  Iterator* FindIterator(PcbApiHandle Handle);
  bool DestroyIterator(PcbApiHandle Handle);

  // Makes Board the current board (with a fresh handle table) and returns it.
  void Install(std::unique_ptr<Board> NewBoard, std::vector<std::unique_ptr<Object>> Objects);
  void Close();
  // Objects made while reading a document, before Install: the handle of Objects[i] is i + 1.
  std::vector<std::unique_ptr<Object>>& Table() { return FObjects; }

  bool FileModifiedCheck = true;
  uint64_t SavedChanges = 0;

private:
  std::unique_ptr<Board> FBoard;
  std::vector<std::unique_ptr<Object>> FObjects; // index + 1 = handle; FObjects[0] is the board
  std::map<PcbApiHandle, Iterator> FIterators;
  PcbApiHandle FNextIterator = 0x80000001u;
};

// A new object of the kind with the host's defaults appended to Table (handle = its position + 1);
// nullptr for kinds the host cannot make. A component comes with its two texts.
Object* CreateIn(std::vector<std::unique_ptr<Object>>& Table, int32_t Id);

// ---------------------------------------------------------------------------------------------
// Geometry (BravikGeometry.cpp)

int32_t RoundToCoord(double Value);
Rect BoundingRect(Host& H, const Object& Obj);
// The arc's bounding box, its width included.
Rect ArcRect(int32_t CX, int32_t CY, int32_t R, double A1, double A2, int32_t Width);
// Points of a flattened contour, the closing point not repeated.
std::vector<Point> FlattenContour(const Contour& C);
// The counter-clockwise sweep from A1 to A2 in (0, 360].
double Sweep(double A1, double A2);

// Placement of a component's parts: maps footprint coordinates to the board.
struct Placement {
  int32_t X = 0;
  int32_t Y = 0;
  double Rotation = 0;
  bool Bottom = false;
};
// Moves Part from the placement From (board) to To: first back to footprint coordinates, then
// out again. From may be the identity placement for footprint parts.
void Transform(Object& Part, const Placement& From, const Placement& To);
int32_t FlipLayer(int32_t Layer);
// Places the designator and comment texts whose auto-position flags are set.
void AutoPosition(Host& H, Object& Component);

// Copies a footprint part as a new object of the host.
Object* CopyPart(Host& H, const Object& Source);

// ---------------------------------------------------------------------------------------------
// Documents (BravikDocument.cpp)

struct DocumentError;
// Reads a board document; Objects receives its objects (handle = index + 1, the board's own
// handle 1 first... see the reader).
std::unique_ptr<Board> ReadBoard(const std::string& Text, const std::string& Path,
                                 std::vector<std::unique_ptr<Object>>& Objects,
                                 DocumentError& Error);
bool ReadLibrary(const std::string& Text, const std::string& Path, Library& Lib,
                 DocumentError& Error);
std::string WriteBoard(Host& H, const Board& B);
bool ReadFile(const std::string& Path, std::string& Text, std::string& Error);

// The host's record of what happened (BravikClient.cpp).
void Record(const std::string& Line);

// ---------------------------------------------------------------------------------------------
// Texts (BravikModel.cpp)

// Copies Source into the buffer of Size bytes (Size > 0), cut to fit and ended by a NUL.
void CopyText(char* Target, size_t Size, std::string_view Source);
// The text of a buffer of Size bytes: up to its first NUL or its end.
std::string TextOf(const char* Source, size_t Size);
// Whether A and B are equal ignoring ASCII case. Inline: documents compare layer names often.
inline bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           const auto L = [](char C) {
             return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C;
           };
           return L(X) == L(Y);
         });
}

} // namespace bravik
