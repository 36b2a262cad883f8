// The exported functions of the host module Bravik.so that read and write the objects of a board
// by handle. Every function has C linkage and the platform's default calling convention; results
// that are Booleans are int32_t 1 (true) or 0 (false). Coordinates and lengths are host
// coordinates (PcbApiCoord, 1/10000 mil), angles degrees counter-clockwise.
//
// Plug-ins never link these functions: they find the module among the loaded ones and bind each
// function by name (see README.md); decltype(&PcbApi_QueryArc) gives the pointer type.
#pragma once

#include "VendraBase.h"

extern "C" {

// ---------------------------------------------------------------------------------------------
// Constants

// Query modes.
enum PcbApiQueryMode : int32_t {
  PCBAPI_WRITE = 0,           // the record's values are written to the object
  PCBAPI_READ = 1,            // the object's values are read into the record
  PCBAPI_WRITE_WITH_PARTS = 2 // a component is written and its parts follow its move, turn or flip
};

// Host object identifiers (PcbApi_GetObjectIdFromObjectHandle, PcbApi_CreateObject). Bit n of an
// object set (iterators) stands for identifier n; the set 0 means every kind.
enum PcbApiObjectId : int32_t {
  PCBID_NONE = 0,
  PCBID_ARC = 1,
  PCBID_PAD = 2,
  PCBID_VIA = 3,
  PCBID_TRACK = 4,
  PCBID_TEXT = 5,
  PCBID_FILL = 6,
  PCBID_CONNECTION = 7,
  PCBID_NET = 8,
  PCBID_COMPONENT = 9,
  PCBID_POLYGON = 10,
  PCBID_REGION = 11,
  PCBID_BODY = 12,
  PCBID_DIMENSION = 13,
  PCBID_COORDINATE = 14,
  PCBID_CLASS = 15,
  PCBID_RULE = 16,
  PCBID_FROMTO = 17,
  PCBID_DIFFPAIR = 18,
  PCBID_VIOLATION = 19,
  PCBID_EMBEDDED = 20,
  PCBID_EMBEDDED_BOARD = 21,
  PCBID_SPLIT_PLANE = 22,
  PCBID_BOARD = 26,
};

#define PCBAPI_OBJECT_SET(Id) (1u << (Id))

// Layer numbers 0 to 82 (the default names are those of the board query).
enum PcbApiLayer : int32_t {
  PCBLAYER_NONE = 0,
  PCBLAYER_TOP = 1,
  PCBLAYER_MID1 = 2,
  PCBLAYER_BOTTOM = 32,
  PCBLAYER_TOP_OVERLAY = 33,
  PCBLAYER_BOTTOM_OVERLAY = 34,
  PCBLAYER_TOP_PASTE = 35,
  PCBLAYER_BOTTOM_PASTE = 36,
  PCBLAYER_TOP_SOLDER = 37,
  PCBLAYER_BOTTOM_SOLDER = 38,
  PCBLAYER_PLANE1 = 39,
  PCBLAYER_DRILL_GUIDE = 55,
  PCBLAYER_KEEPOUT = 56,
  PCBLAYER_MECHANICAL1 = 57,
  PCBLAYER_DRILL_DRAWING = 73,
  PCBLAYER_MULTI = 74,
  PCBLAYER_LAST = 82,
  PCBLAYER_COUNT = 83,
};

// Rule kinds (rule records, rule factory).
enum PcbApiRuleKind : int32_t {
  PCBRULE_ROOM = 22,
};

// Region kinds.
enum PcbApiRegionKind : int32_t {
  PCBREGION_COPPER = 0,
  PCBREGION_CUTOUT = 1,
  PCBREGION_NAMED = 2,
  PCBREGION_BOARD_CUTOUT = 3,
};

#define PCBAPI_NAME_SIZE 256
#define PCBAPI_PATH_SIZE 4096
#define PCBAPI_LAYER_NAME_SIZE 64

// ---------------------------------------------------------------------------------------------
// Records of the query functions. Strings are NUL-terminated byte strings; a longer text is cut.
// Fields marked "read only" are ignored when written.

struct PcbApiBoardRec {
  char FileName[PCBAPI_PATH_SIZE]; // read only: the board document's path
  int32_t UnitCode;                // display units: 0 metric, 1 imperial
  int32_t UnplacedComponents;      // non-zero: the components are not placed yet
};

struct PcbApiLayerRec {
  char Name[PCBAPI_LAYER_NAME_SIZE]; // the board's name of the layer
};

// The values every object has; the first member of every object record.
struct PcbApiPrimitiveRec {
  int32_t ObjectId;       // read only
  int32_t Layer;          // 0 .. 82
  PcbApiHandle Component; // read only: the owning component, 0 for a free object
  int32_t IsKeepOut;
  int32_t Selected;
  int32_t Locked; // non-zero: the object may not be moved by the user
};

struct PcbApiArcRec {
  PcbApiPrimitiveRec Prim;
  PcbApiCoord CenterX;
  PcbApiCoord CenterY;
  PcbApiCoord Radius;
  double StartAngle;
  double EndAngle; // counter-clockwise from StartAngle; equal angles make a full circle
  PcbApiCoord Width;
};

struct PcbApiTrackRec {
  PcbApiPrimitiveRec Prim;
  PcbApiCoord X1;
  PcbApiCoord Y1;
  PcbApiCoord X2;
  PcbApiCoord Y2;
  PcbApiCoord Width;
};

struct PcbApiFillRec {
  PcbApiPrimitiveRec Prim;
  PcbApiCoord X1;
  PcbApiCoord Y1;
  PcbApiCoord X2;
  PcbApiCoord Y2;
  double Rotation;
};

struct PcbApiPadRec {
  PcbApiPrimitiveRec Prim;
  PcbApiCoord X;
  PcbApiCoord Y;
  PcbApiCoord HoleSize; // 0 for a surface pad
  int32_t Plated;
  double Rotation;
  // The pad's size on the top, inner and bottom layers.
  PcbApiCoord TopXSize;
  PcbApiCoord TopYSize;
  PcbApiCoord MidXSize;
  PcbApiCoord MidYSize;
  PcbApiCoord BotXSize;
  PcbApiCoord BotYSize;
  int32_t Shape; // 0 round, 1 rectangular, 2 octagonal
  char Name[PCBAPI_NAME_SIZE];
};

struct PcbApiViaRec {
  PcbApiPrimitiveRec Prim;
  PcbApiCoord X;
  PcbApiCoord Y;
  PcbApiCoord HoleSize;
  PcbApiCoord Size;
  int32_t LowLayer;
  int32_t HighLayer;
};

enum PcbApiTextRole : int32_t {
  PCBTEXT_FREE = 0,
  PCBTEXT_DESIGNATOR = 1,
  PCBTEXT_COMMENT = 2,
};

struct PcbApiTextRec {
  PcbApiPrimitiveRec Prim;
  PcbApiCoord X;
  PcbApiCoord Y;
  PcbApiCoord Height;
  PcbApiCoord Width; // stroke width
  double Rotation;
  int32_t Mirrored;
  int32_t Role; // read only: PcbApiTextRole
  char Text[PCBAPI_NAME_SIZE];
};

struct PcbApiComponentRec {
  PcbApiPrimitiveRec Prim; // Layer: 1 top side, 32 bottom side
  PcbApiCoord X;
  PcbApiCoord Y;
  double Rotation;
  PcbApiCoord Height;
  int32_t Moveable; // zero: the component is locked in place
  // When set, PcbApi_QueryComponent_ApplyAutopositionNameComment places that text.
  int32_t AutoPositionName;
  int32_t AutoPositionComment;
  int32_t NameOn;
  int32_t CommentOn;
  PcbApiHandle NameText;          // read only: the designator text object
  PcbApiHandle CommentText;       // read only: the comment text object
  char Pattern[PCBAPI_NAME_SIZE]; // the footprint name; writing it loads nothing
};

// Rules, rooms among them (their shape is reached through the room interface).
struct PcbApiRuleRec {
  PcbApiPrimitiveRec Prim; // Layer: the side a room applies to
  int32_t RuleKind;        // read only: PcbApiRuleKind
  int32_t Option1;         // a room: 0 keeps objects wholly inside, 1 touching ones too
  int32_t Enabled;
  int32_t Priority;
  char Name[PCBAPI_NAME_SIZE];
};

// ---------------------------------------------------------------------------------------------
// The board

// The board of the focused document, 0 when none is open.
PcbApiHandle PcbApi_GetCurrentBoardHandle(void);

// Mode 1 reads, 0 writes the board's settings.
int32_t PcbApi_QueryBoard(PcbApiHandle Board, int32_t Mode, PcbApiBoardRec* Rec);
// Mode 1 reads, 0 writes the name of Layer (1 .. 82).
int32_t PcbApi_QueryBoardLayer(PcbApiHandle Board, int32_t Mode, int32_t Layer,
                               PcbApiLayerRec* Rec);

// ---------------------------------------------------------------------------------------------
// Iterators over the objects of a board (every object on it, component parts included) or of a
// component (its parts). ObjectSet 0 and Layer 0 restrict nothing.

PcbApiHandle PcbApi_CreateIterator(PcbApiHandle Container, uint32_t ObjectSet, int32_t Layer);
// The first, then each next object; 0 at the end.
PcbApiHandle PcbApi_GetFirstObject(PcbApiHandle Iterator);
PcbApiHandle PcbApi_GetNextObject(PcbApiHandle Iterator);
int32_t PcbApi_DestroyIterator(PcbApiHandle Iterator);

// ---------------------------------------------------------------------------------------------
// Objects

// The object's PcbApiObjectId, 0 for no object.
int32_t PcbApi_GetObjectIdFromObjectHandle(PcbApiHandle Object);

// Mode 1 reads, 0 writes; 2 writes a component with its parts. Each returns 0 when the handle is
// not an object of that kind. PcbApi_QueryPrimitive serves every kind.
int32_t PcbApi_QueryPrimitive(PcbApiHandle Object, int32_t Mode, PcbApiPrimitiveRec* Rec);
int32_t PcbApi_QueryArc(PcbApiHandle Object, int32_t Mode, PcbApiArcRec* Rec);
int32_t PcbApi_QueryTrack(PcbApiHandle Object, int32_t Mode, PcbApiTrackRec* Rec);
int32_t PcbApi_QueryFill(PcbApiHandle Object, int32_t Mode, PcbApiFillRec* Rec);
int32_t PcbApi_QueryPad(PcbApiHandle Object, int32_t Mode, PcbApiPadRec* Rec);
int32_t PcbApi_QueryVia(PcbApiHandle Object, int32_t Mode, PcbApiViaRec* Rec);
int32_t PcbApi_QueryText(PcbApiHandle Object, int32_t Mode, PcbApiTextRec* Rec);
int32_t PcbApi_QueryComponent(PcbApiHandle Object, int32_t Mode, PcbApiComponentRec* Rec);
int32_t PcbApi_QueryRuleExt(PcbApiHandle Object, int32_t Mode, PcbApiRuleRec* Rec);

// The object's bounding rectangle: first corner (lower left), second corner (upper right).
int32_t PcbApi_QueryObjectBoundingRectangle(PcbApiHandle Object, PcbApiCoord* X1, PcbApiCoord* Y1,
                                            PcbApiCoord* X2, PcbApiCoord* Y2);

// A new object of the identifier (arc, pad, via, track, text, fill, component, region), on no
// board, with the host's defaults; 0 for other identifiers. A new component has its designator
// and comment texts.
PcbApiHandle PcbApi_CreateObject(int32_t ObjectId);
// Frees an object (taking it off its board first); its handle is dead afterwards.
int32_t PcbApi_DestroyObject(PcbApiHandle Object);
// The board whose footprint libraries a component loads from.
int32_t PcbApi_SetOwnerBoard(PcbApiHandle Object, PcbApiHandle Board);
// Puts an object on the board; an object already there, or a part of a component on the board,
// stays as it is (result 1).
int32_t PcbApi_AddObjectToContainer(PcbApiHandle Board, PcbApiHandle Object);
// Takes an object off the board; its handle stays valid (reads and writes still work) until it
// is destroyed or the document closes.
int32_t PcbApi_DeleteObjectFromContainer(PcbApiHandle Board, PcbApiHandle Object);

// ---------------------------------------------------------------------------------------------
// Components

// Replaces the component's parts (its designator and comment texts stay) by those of the
// footprint Pattern from the owner board's libraries, placed at the component's location,
// rotation and side; sets its footprint name and height. Names are compared ignoring ASCII case;
// 0, and nothing changed, when no library holds the footprint.
int32_t PcbApi_LoadComponentFromLibrary(PcbApiHandle Component, const char* Pattern);
// Places the designator and comment texts whose auto-position flags are set.
int32_t PcbApi_QueryComponent_ApplyAutopositionNameComment(PcbApiHandle Component);

// ---------------------------------------------------------------------------------------------
// Host state

// Reads the footprint libraries of the current board again from their files.
void UpdateCachedLibrariesNow(void);
// Sets whether the host watches the board document's file for changes made outside it; returns
// the state before the call.
int32_t SetState_EnableFileModifiedCheck(int32_t Enabled);

} // extern "C"
