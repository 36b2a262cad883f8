// The PcbApi_ functions as the host provider calls them.
#include "HostTestSupport.h"

#include <algorithm>
#include <cstring>

using namespace hosttest;

namespace {

// Drives the PcbApi_ entry points the way the host provider calls them, against the small Board
// document below. Before each test the fixture writes the footprint library beside it, opens the
// board and keeps the board's handle. Component finds a component by reading each component's
// designator text. Tests that write check bravik::BoardModified afterwards, and several expect it
// to be clear before their first write. In the board, R1 carries two pads and an outline track, U9
// lists no parts, and the free objects are one pad, via, arc, fill and room plus two tracks.
const char* const Board = R"({
  "format": "vpcb", "version": 1, "units": "mil",
  "layerNames": {"57": "Outline", "1": "Signal Top"},
  "libraries": ["lib.vpcb"],
  "components": [
    {"designator": "R1", "comment": "10k", "footprint": "R0805", "x": 100, "y": 200, "rotation": 0,
     "layer": "TopLayer", "height": 20,
     "pads": [{"name": "1", "x": 60, "y": 200, "hole": 0, "size": [40, 50], "layer": "TopLayer"},
              {"name": "2", "x": 140, "y": 200, "hole": 0, "size": [40, 50], "layer": "TopLayer"}],
     "tracks": [{"x1": 40, "y1": 165, "x2": 160, "y2": 165, "width": 5, "layer": "TopOverlay"}]},
    {"designator": "U9", "comment": "", "footprint": "TRIPLE", "x": 0, "y": 0, "layer": "TopLayer",
     "movable": false}],
  "pads": [{"name": "MTG1", "x": 10, "y": 10, "hole": 125, "size": [200, 200], "layer": "MultiLayer"}],
  "vias": [{"x": 5, "y": 5, "hole": 12, "size": 24, "from": 1, "to": 32, "layer": "MultiLayer"}],
  "tracks": [{"x1": 0, "y1": 0, "x2": 100, "y2": 0, "width": 10, "layer": "KeepOutLayer", "keepOut": true},
             {"x1": 0, "y1": 0, "x2": 0, "y2": 100, "width": 10, "layer": "HighlightLayer"}],
  "arcs": [{"cx": 50, "cy": 50, "r": 10, "a1": 0, "a2": 90, "width": 2, "layer": "TopLayer"}],
  "fills": [{"x1": 1, "y1": 2, "x2": 3, "y2": 4, "layer": "BottomLayer", "keepOut": true}],
  "rooms": [{"name": "Power", "layer": 1, "shape": [[0, 0], [10, 0], [10, 10]]}]
}
)";

class ApiTest : public HostTest {
protected:
  // The library goes on disk before Open, so footprint lookups in the library tests find lib.vpcb
  // next to the board.
  void SetUp() override {
    HostTest::SetUp();
    WriteText(Folder / "lib.vpcb", LibraryText);
    BoardHandle = Open(Board);
  }
  // Walks only components, reads each one's NameText, and returns the first whose text equals
  // Designator, or 0 when none matches; after a rename it finds the component under its new name.
  PcbApiHandle Component(const std::string& Designator) {
    for (PcbApiHandle H : Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_COMPONENT))) {
      PcbApiComponentRec C{};
      PcbApi_QueryComponent(H, PCBAPI_READ, &C);
      PcbApiTextRec Name{};
      PcbApi_QueryText(C.NameText, PCBAPI_READ, &Name);
      if (Designator == Name.Text) {
        return H;
      }
    }
    return 0;
  }
  // Set by SetUp to the opened board's handle; tests use it as the container for walks, adds and
  // removals.
  PcbApiHandle BoardHandle = 0;
};

TEST_F(ApiTest, BoardQueryGivesFileUnitsAndLayerNames) {
  ASSERT_NE(BoardHandle, 0u);
  PcbApiBoardRec B{};
  ASSERT_EQ(PcbApi_QueryBoard(BoardHandle, PCBAPI_READ, &B), 1);
  // FileName holds the full path of the file the fixture opened.
  EXPECT_EQ(std::string(B.FileName), (Folder / "board.vpcb").string());
  // The document's mil units read as unit code 1; code 0 is written back further down and comes
  // out as mm.
  EXPECT_EQ(B.UnitCode, 1);
  EXPECT_EQ(B.UnplacedComponents, 0);
  // Layers 1 and 57 take the names from layerNames; the other layers keep their default names,
  // from MidLayer1 at 2 to ViaHoleLayer at 82.
  const std::pair<int32_t, const char*> Names[] = {
      {1, "Signal Top"},    {2, "MidLayer1"},       {31, "MidLayer30"},   {32, "BottomLayer"},
      {38, "BottomSolder"}, {39, "InternalPlane1"}, {56, "KeepOutLayer"}, {57, "Outline"},
      {72, "Mechanical16"}, {74, "MultiLayer"},     {82, "ViaHoleLayer"}};
  for (const auto& [Layer, Name] : Names) {
    PcbApiLayerRec L{};
    ASSERT_EQ(PcbApi_QueryBoardLayer(BoardHandle, PCBAPI_READ, Layer, &L), 1);
    EXPECT_STREQ(L.Name, Name);
  }
  PcbApiLayerRec L{};
  // Layer numbers end at 82, so 83 is refused with 0.
  EXPECT_EQ(PcbApi_QueryBoardLayer(BoardHandle, PCBAPI_READ, 83, &L), 0);
  // A handle that is not the board's, here one past it, fails the board query.
  EXPECT_EQ(PcbApi_QueryBoard(BoardHandle + 1, PCBAPI_READ, &B), 0);

  // Writing the same values back changes nothing; another unit code does.
  ASSERT_EQ(PcbApi_QueryBoard(BoardHandle, PCBAPI_WRITE, &B), 1);
  // Writing back an unchanged record leaves the modified flag clear.
  EXPECT_FALSE(bravik::BoardModified());
  B.UnitCode = 0;
  ASSERT_EQ(PcbApi_QueryBoard(BoardHandle, PCBAPI_WRITE, &B), 1);
  EXPECT_TRUE(bravik::BoardModified());
  // The new unit appears in the board text right away, with no save in between.
  EXPECT_NE(bravik::BoardText().find("\"units\": \"mm\""), std::string::npos);
}

TEST_F(ApiTest, IteratorsWalkTheBoardWithComponentPartsAndAComponent) {
  std::vector<int32_t> Ids;
  for (PcbApiHandle H : Walk(BoardHandle)) {
    // With no object set and no layer, the walk visits every object, component parts included.
    Ids.push_back(PcbApi_GetObjectIdFromObjectHandle(H));
  }
  // Each component is followed by its parts: designator and comment texts first.
  const std::vector<int32_t> Expected = {9, 5, 5, 2, 2, 4, 9, 5, 5, 2, 3, 4, 4, 1, 6, 16};
  // Sixteen entries: R1 and its five parts, U9 with only its two texts because its entry lists no
  // pads or tracks, then the seven objects that belong to no component.
  EXPECT_EQ(Ids, Expected);

  const PcbApiHandle R1 = Component("R1");
  std::vector<int32_t> Parts;
  // A walk over a component yields only its own parts, and each part reports that component as its
  // owner.
  for (PcbApiHandle H : Walk(R1)) {
    PcbApiPrimitiveRec P{};
    ASSERT_EQ(PcbApi_QueryPrimitive(H, PCBAPI_READ, &P), 1);
    EXPECT_EQ(P.Component, R1);
    Parts.push_back(P.ObjectId);
  }
  EXPECT_EQ(Parts, (std::vector<int32_t>{5, 5, 2, 2, 4}));
  // Restrictions by object set and by layer.
  EXPECT_EQ(Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_TRACK)).size(), 3u);
  // Of the tracks and arcs, only the arc lies on layer 1; the tracks are on the overlay, keep-out
  // and highlight layers.
  EXPECT_EQ(
      Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_TRACK) | PCBAPI_OBJECT_SET(PCBID_ARC), 1).size(),
      1u);
  // An iterator cannot be made over a track, so creation returns handle 0.
  EXPECT_EQ(PcbApi_CreateIterator(First(PCBID_TRACK), 0, 0), 0u); // not a container
  // Unknown handles such as 12345, and handle 0, give zero results.
  EXPECT_EQ(PcbApi_GetFirstObject(12345), 0u);
  EXPECT_EQ(PcbApi_DestroyIterator(12345), 0);
  EXPECT_EQ(PcbApi_GetObjectIdFromObjectHandle(0), 0);
}

TEST_F(ApiTest, QueriesReadAndWriteEachKind) {
  PcbApiArcRec Arc{};
  // TopLayer reads back as layer 1, and lengths come back in host units, compared through Mil.
  ASSERT_EQ(PcbApi_QueryArc(First(PCBID_ARC), PCBAPI_READ, &Arc), 1);
  EXPECT_EQ(Arc.CenterX, Mil(50));
  EXPECT_EQ(Arc.Radius, Mil(10));
  EXPECT_EQ(Arc.StartAngle, 0);
  EXPECT_EQ(Arc.EndAngle, 90);
  EXPECT_EQ(Arc.Width, Mil(2));
  EXPECT_EQ(Arc.Prim.Layer, 1);

  PcbApiPadRec Pad{};
  ASSERT_EQ(PcbApi_QueryPad(First(PCBID_PAD), PCBAPI_READ, &Pad), 1);
  EXPECT_STREQ(Pad.Name, "1"); // the first pad is R1's
  PcbApiPadRec Hole{};
  const auto Pads = Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_PAD));
  // Pads.back() is MTG1 because walks list component parts before free objects.
  ASSERT_EQ(PcbApi_QueryPad(Pads.back(), PCBAPI_READ, &Hole), 1);
  EXPECT_STREQ(Hole.Name, "MTG1");
  EXPECT_EQ(Hole.HoleSize, Mil(125));
  // Plated reads 1 even though the document says nothing about plating.
  EXPECT_EQ(Hole.Plated, 1);
  // A free pad reports owner 0.
  EXPECT_EQ(Hole.Prim.Component, 0u);
  EXPECT_EQ(Hole.Prim.Layer, PCBLAYER_MULTI);

  PcbApiViaRec Via{};
  ASSERT_EQ(PcbApi_QueryVia(First(PCBID_VIA), PCBAPI_READ, &Via), 1);
  EXPECT_EQ(Via.HoleSize, Mil(12));
  // The via's "to" field becomes HighLayer.
  EXPECT_EQ(Via.HighLayer, 32);

  PcbApiFillRec Fill{};
  ASSERT_EQ(PcbApi_QueryFill(First(PCBID_FILL), PCBAPI_READ, &Fill), 1);
  EXPECT_EQ(Fill.Prim.IsKeepOut, 1);
  EXPECT_EQ(Fill.Y2, Mil(4));

  PcbApiRuleRec Room{};
  // A room is read as a rule of kind PCBRULE_ROOM that carries the room's name.
  ASSERT_EQ(PcbApi_QueryRuleExt(First(PCBID_RULE), PCBAPI_READ, &Room), 1);
  EXPECT_EQ(Room.RuleKind, PCBRULE_ROOM);
  EXPECT_STREQ(Room.Name, "Power");

  // A track read, changed and written; the wrong query for a kind and an unknown mode fail.
  const PcbApiHandle Track = First(PCBID_TRACK);
  PcbApiTrackRec T{};
  ASSERT_EQ(PcbApi_QueryTrack(Track, PCBAPI_READ, &T), 1);
  // The first track is R1's outline track, so its owner is R1.
  EXPECT_EQ(T.Prim.Component, Component("R1"));
  // Querying a track as an arc fails, and mode 7 is neither read nor write.
  EXPECT_EQ(PcbApi_QueryArc(Track, PCBAPI_READ, &Arc), 0);
  EXPECT_EQ(PcbApi_QueryTrack(Track, 7, &T), 0);
  // The failed calls above left the board unmodified.
  EXPECT_FALSE(bravik::BoardModified());
  T.X2 = Mil(170);
  T.Prim.Layer = 99;
  EXPECT_EQ(PcbApi_QueryTrack(Track, PCBAPI_WRITE, &T), 0); // no such layer
  T.Prim.Layer = 33;
  // Layer 33 is accepted, and the write marks the board modified.
  ASSERT_EQ(PcbApi_QueryTrack(Track, PCBAPI_WRITE, &T), 1);
  EXPECT_TRUE(bravik::BoardModified());
  PcbApiTrackRec Back{};
  PcbApi_QueryTrack(Track, PCBAPI_READ, &Back);
  EXPECT_EQ(Back.X2, Mil(170));

  // A fill's corners moved one at a time, as the provider's SetObjectRect does, past each other.
  const PcbApiHandle FillHandle = First(PCBID_FILL);
  // The targets make each step pass the opposite corner: X1 moves to 10 while X2 is still 3, and
  // Y1 moves to 12 while Y2 is still 4. Each of these crossed intermediate states must still be
  // accepted.
  const int32_t Corners[4] = {Mil(10), Mil(20), Mil(12), Mil(24)};
  for (int I = 0; I < 4; ++I) {
    // Each pass reads the stored state first, so each write changes a single corner.
    PcbApi_QueryFill(FillHandle, PCBAPI_READ, &Fill);
    (I == 0 ? Fill.X1 : I == 1 ? Fill.X2 : I == 2 ? Fill.Y1 : Fill.Y2) = Corners[I];
    ASSERT_EQ(PcbApi_QueryFill(FillHandle, PCBAPI_WRITE, &Fill), 1);
  }
  // The corners read back exactly as written, none swapped by the crossed states on the way.
  PcbApi_QueryFill(FillHandle, PCBAPI_READ, &Fill);
  EXPECT_EQ(Fill.X1, Mil(10));
  EXPECT_EQ(Fill.X2, Mil(20));
  EXPECT_EQ(Fill.Y1, Mil(12));
  EXPECT_EQ(Fill.Y2, Mil(24));

  // Designator text, read and rewritten as the provider does.
  PcbApiComponentRec C{};
  PcbApi_QueryComponent(Component("R1"), PCBAPI_READ, &C);
  PcbApiTextRec Name{};
  ASSERT_EQ(PcbApi_QueryText(C.NameText, PCBAPI_READ, &Name), 1);
  EXPECT_EQ(Name.Role, PCBTEXT_DESIGNATOR);
  std::strcpy(Name.Text, "R100");
  // Writing the designator text renames the component, so the lookup by designator now finds R100.
  ASSERT_EQ(PcbApi_QueryText(C.NameText, PCBAPI_WRITE, &Name), 1);
  EXPECT_NE(Component("R100"), 0u);
}

TEST_F(ApiTest, BoundingRectanglesIncludeWidthsAndArcs) {
  struct Case {
    PcbApiHandle Handle;
    double X1, Y1, X2, Y2;
  };
  // Tracks[0] is R1's outline track, so Tracks[1] is the first free track, from (0, 0) to (100,
  // 0), width 10.
  const auto Tracks = Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_TRACK));
  // Arc: centre (50, 50) and radius 10 span 50..60 on both axes, widened by half of width 2 to
  // 49..61. Via: size 24 about (5, 5) reaches 12 each way, giving -7..17. R1: pads at x 60 and
  // 140, 40 by 50, cover x 40..160 and y 175..225. The track at y 165, width 5, widens x to
  // 37.5..162.5 and lowers the bottom to 162.5.
  const Case Cases[] = {
      {Tracks[1], -5, -5, 105, 5},        // a track grows by half its width
      {First(PCBID_ARC), 49, 49, 61, 61}, // a quarter arc from 0 to 90 degrees
      {First(PCBID_FILL), 1, 2, 3, 4},
      {First(PCBID_VIA), -7, -7, 17, 17},
      {Component("R1"), 37.5, 162.5, 162.5, 225}, // its pads and its outline track
      {First(PCBID_RULE), 0, 0, 10, 10},
  };
  for (const Case& C : Cases) {
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    // Expected values are in mils and go through Mil, which here also takes halves such as 37.5.
    ASSERT_EQ(PcbApi_QueryObjectBoundingRectangle(C.Handle, &X1, &Y1, &X2, &Y2), 1);
    EXPECT_EQ(X1, Mil(C.X1)) << C.Handle;
    EXPECT_EQ(Y1, Mil(C.Y1)) << C.Handle;
    EXPECT_EQ(X2, Mil(C.X2)) << C.Handle;
    EXPECT_EQ(Y2, Mil(C.Y2)) << C.Handle;
  }
}

TEST_F(ApiTest, ComponentWrittenWithItsPartsMovesTurnsAndFlipsThem) {
  const PcbApiHandle R1 = Component("R1");
  PcbApiComponentRec C{};
  ASSERT_EQ(PcbApi_QueryComponent(R1, PCBAPI_READ, &C), 1);
  EXPECT_EQ(C.X, Mil(100));
  EXPECT_EQ(C.Moveable, 1);
  EXPECT_STREQ(C.Pattern, "R0805");
  // Pad1 is R1's pad 1 at (60, 200), 40 left of the component's location (100, 200).
  const PcbApiHandle Pad1 = Walk(R1, PCBAPI_OBJECT_SET(PCBID_PAD))[0];

  // Mode 0 keeps the parts where they are.
  C.X = Mil(150);
  ASSERT_EQ(PcbApi_QueryComponent(R1, PCBAPI_WRITE, &C), 1);
  PcbApiPadRec P{};
  PcbApi_QueryPad(Pad1, PCBAPI_READ, &P);
  // The pad stays at 60 though the component moved to 150.
  EXPECT_EQ(P.X, Mil(60));

  // Mode 2 carries them: turned by 90 degrees about the location, then flipped to the bottom.
  C.X = Mil(100);
  PcbApi_QueryComponent(R1, PCBAPI_WRITE, &C);
  C.Rotation = 90;
  // A 90 degree turn takes the pad's offset (-40, 0) to (0, -40), so the pad lands at (100, 160).
  ASSERT_EQ(PcbApi_QueryComponent(R1, PCBAPI_WRITE_WITH_PARTS, &C), 1);
  PcbApi_QueryPad(Pad1, PCBAPI_READ, &P);
  EXPECT_EQ(P.X, Mil(100));
  EXPECT_EQ(P.Y, Mil(160));
  // Rotation goes back to 0 while the side changes: the offset turns back to (-40, 0) and mirrors
  // to (40, 0), putting the pad at x 140 on the bottom layer.
  C.Prim.Layer = PCBLAYER_BOTTOM;
  C.Rotation = 0;
  ASSERT_EQ(PcbApi_QueryComponent(R1, PCBAPI_WRITE_WITH_PARTS, &C), 1);
  PcbApi_QueryPad(Pad1, PCBAPI_READ, &P);
  EXPECT_EQ(P.X, Mil(140)); // mirrored
  EXPECT_EQ(P.Y, Mil(200));
  EXPECT_EQ(P.Prim.Layer, PCBLAYER_BOTTOM);
  PcbApiTextRec Name{};
  PcbApi_QueryText(C.NameText, PCBAPI_READ, &Name);
  // The designator text follows the flip onto the bottom overlay.
  EXPECT_EQ(Name.Prim.Layer, PCBLAYER_BOTTOM_OVERLAY);
  // A component lies on a side.
  C.Prim.Layer = 5;
  EXPECT_EQ(PcbApi_QueryComponent(R1, PCBAPI_WRITE, &C), 0);
}

TEST_F(ApiTest, CreateAddRemoveAndDestroy) {
  const size_t Before = Walk(BoardHandle).size();
  const PcbApiHandle Track = PcbApi_CreateObject(PCBID_TRACK);
  ASSERT_NE(Track, 0u);
  // A net cannot be created this way, and neither can an unknown id such as 99.
  EXPECT_EQ(PcbApi_CreateObject(PCBID_NET), 0u);
  EXPECT_EQ(PcbApi_CreateObject(99), 0u);
  // The new object is on no board until added; writing it does not change the board.
  PcbApiTrackRec T{};
  // A created object can be read and written before it belongs to any board, and those writes
  // leave the board untouched.
  ASSERT_EQ(PcbApi_QueryTrack(Track, PCBAPI_READ, &T), 1);
  T.X2 = Mil(5);
  PcbApi_QueryTrack(Track, PCBAPI_WRITE, &T);
  EXPECT_EQ(Walk(BoardHandle).size(), Before);
  EXPECT_FALSE(bravik::BoardModified());
  ASSERT_EQ(PcbApi_AddObjectToContainer(BoardHandle, Track), 1);
  // Adding an object already on the board still returns 1 but does not add it twice, as the count
  // below shows.
  ASSERT_EQ(PcbApi_AddObjectToContainer(BoardHandle, Track), 1);
  EXPECT_EQ(Walk(BoardHandle).size(), Before + 1);
  EXPECT_TRUE(bravik::BoardModified());

  // Taken off: gone from the board, yet still readable and writable, as the provider's
  // read-remove-write expects.
  ASSERT_EQ(PcbApi_DeleteObjectFromContainer(BoardHandle, Track), 1);
  EXPECT_EQ(Walk(BoardHandle).size(), Before);
  EXPECT_EQ(PcbApi_QueryTrack(Track, PCBAPI_READ, &T), 1);
  EXPECT_EQ(PcbApi_QueryTrack(Track, PCBAPI_WRITE, &T), 1);
  // The removed track, with its x2 of 5, is no longer in the board text.
  EXPECT_EQ(bravik::BoardText().find("\"x2\": 5,"), std::string::npos);
  // Added again, then destroyed: the handle is dead.
  ASSERT_EQ(PcbApi_AddObjectToContainer(BoardHandle, Track), 1);
  EXPECT_EQ(Walk(BoardHandle).size(), Before + 1);
  // Destroying an object that is on the board also takes it off, so the count drops back to
  // Before.
  ASSERT_EQ(PcbApi_DestroyObject(Track), 1);
  EXPECT_EQ(PcbApi_QueryTrack(Track, PCBAPI_READ, &T), 0);
  EXPECT_EQ(PcbApi_GetObjectIdFromObjectHandle(Track), 0);
  EXPECT_EQ(Walk(BoardHandle).size(), Before);
  // A second destroy fails, and the board's own handle cannot be destroyed.
  EXPECT_EQ(PcbApi_DestroyObject(Track), 0);
  EXPECT_EQ(PcbApi_DestroyObject(BoardHandle), 0);
}

TEST_F(ApiTest, ComponentsLoadFootprintsFromTheLibraries) {
  // The provider's footprint test: a scratch component that owns the board.
  const PcbApiHandle Probe = PcbApi_CreateObject(PCBID_COMPONENT);
  // The probe is owned by the board but never added to it.
  ASSERT_EQ(PcbApi_SetOwnerBoard(Probe, BoardHandle), 1);
  EXPECT_EQ(PcbApi_LoadComponentFromLibrary(Probe, "NOSUCH"), 0);
  // The footprint name matches regardless of case.
  EXPECT_EQ(PcbApi_LoadComponentFromLibrary(Probe, "r0805"), 1);
  EXPECT_EQ(PcbApi_DestroyObject(Probe), 1);
  // Creating, loading and destroying the unadded probe leaves the board unmodified.
  EXPECT_FALSE(bravik::BoardModified());

  // A component placed, then loaded: its parts lie at its place and side.
  const PcbApiHandle C = PcbApi_CreateObject(PCBID_COMPONENT);
  PcbApi_SetOwnerBoard(C, BoardHandle);
  ASSERT_EQ(PcbApi_AddObjectToContainer(BoardHandle, C), 1);
  PcbApiComponentRec Rec{};
  PcbApi_QueryComponent(C, PCBAPI_READ, &Rec);
  Rec.X = Mil(1000);
  Rec.Y = Mil(500);
  Rec.Rotation = 90;
  Rec.Prim.Layer = PCBLAYER_BOTTOM;
  // Place, turn and side are written before loading, so the footprint's parts are laid out at
  // them.
  PcbApi_QueryComponent(C, PCBAPI_WRITE, &Rec);
  ASSERT_EQ(PcbApi_LoadComponentFromLibrary(C, "R0805"), 1);
  PcbApi_QueryComponent(C, PCBAPI_READ, &Rec);
  EXPECT_STREQ(Rec.Pattern, "R0805");
  // The height comes from the footprint.
  EXPECT_EQ(Rec.Height, Mil(20));
  const auto Pads = Walk(C, PCBAPI_OBJECT_SET(PCBID_PAD));
  ASSERT_EQ(Pads.size(), 2u);
  PcbApiPadRec P{};
  PcbApi_QueryPad(Pads[0], PCBAPI_READ, &P);
  // Pad 1 at (-40, 0) in the footprint: mirrored to (40, 0), turned to (0, 40).
  EXPECT_EQ(P.X, Mil(1000));
  EXPECT_EQ(P.Y, Mil(540));
  EXPECT_EQ(P.Prim.Layer, PCBLAYER_BOTTOM);
  EXPECT_EQ(Walk(C, PCBAPI_OBJECT_SET(PCBID_BODY)).size(), 1u);
  // Loading again replaces the parts and keeps the texts.
  ASSERT_EQ(PcbApi_LoadComponentFromLibrary(C, "TRIPLE"), 1);
  // Five parts: the two texts kept from before plus the three that TRIPLE brings.
  EXPECT_EQ(Walk(C).size(), 5u);
  EXPECT_TRUE(bravik::BoardModified());

  // Auto-position places the designator above and the comment below the parts.
  Rec.AutoPositionName = Rec.AutoPositionComment = 1;
  PcbApi_QueryComponent(C, PCBAPI_WRITE, &Rec);
  // Applies the auto-position flags written just above.
  ASSERT_EQ(PcbApi_QueryComponent_ApplyAutopositionNameComment(C), 1);
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  PcbApi_QueryObjectBoundingRectangle(C, &X1, &Y1, &X2, &Y2);
  PcbApiTextRec Name{}, Comment{};
  PcbApi_QueryText(Rec.NameText, PCBAPI_READ, &Name);
  PcbApi_QueryText(Rec.CommentText, PCBAPI_READ, &Comment);
  // Checked against the component's bounding rectangle: the designator's Y lies above its top, and
  // the comment's top lies below its bottom.
  EXPECT_GT(Name.Y, Y2);
  EXPECT_LT(Comment.Y + Comment.Height, Y1);
}

TEST_F(ApiTest, LibrariesAreReadAgainOnRequest) {
  const PcbApiHandle C = PcbApi_CreateObject(PCBID_COMPONENT);
  PcbApi_SetOwnerBoard(C, BoardHandle);
  EXPECT_EQ(PcbApi_LoadComponentFromLibrary(C, "NEW"), 0);
  std::string Lib = LibraryText;
  // Adds a footprint named NEW right after the first "[" of the library text.
  Lib.insert(Lib.find("[") + 1, R"({"name": "NEW"},)");
  WriteText(Folder / "lib.vpcb", Lib);
  EXPECT_EQ(PcbApi_LoadComponentFromLibrary(C, "NEW"), 0); // still the cached libraries
  UpdateCachedLibrariesNow();
  EXPECT_EQ(PcbApi_LoadComponentFromLibrary(C, "NEW"), 1);
  // A library that cannot be read loads nothing and is recorded.
  WriteText(Folder / "lib.vpcb", "{");
  UpdateCachedLibrariesNow();
  // After the failed reload no footprint is found, not even R0805, which loaded before.
  EXPECT_EQ(PcbApi_LoadComponentFromLibrary(C, "R0805"), 0);
  const auto Record = bravik::HostRecord();
  EXPECT_TRUE(std::any_of(Record.begin(), Record.end(), [](const std::string& L) {
    return L.find("lib.vpcb:1:2: syntax error") != std::string::npos;
  })) << ::testing::PrintToString(Record);
}

TEST_F(ApiTest, FileModifiedCheckReturnsItsPreviousState) {
  // The check starts enabled, so the first disable returns 1; each call returns the state from
  // before that call.
  EXPECT_EQ(SetState_EnableFileModifiedCheck(0), 1);
  EXPECT_FALSE(bravik::FileModifiedCheckEnabled());
  EXPECT_EQ(SetState_EnableFileModifiedCheck(0), 0);
  EXPECT_EQ(SetState_EnableFileModifiedCheck(1), 0);
  EXPECT_TRUE(bravik::FileModifiedCheckEnabled());
}

TEST_F(ApiTest, NoBoardNoHandles) {
  bravik::CloseBoard();
  // With no board open the current handle is 0, and a handle such as 1 is refused by queries and
  // iterators.
  EXPECT_EQ(PcbApi_GetCurrentBoardHandle(), 0u);
  PcbApiBoardRec B{};
  EXPECT_EQ(PcbApi_QueryBoard(1, PCBAPI_READ, &B), 0);
  EXPECT_EQ(PcbApi_CreateIterator(1, 0, 0), 0u);
}

} // namespace
