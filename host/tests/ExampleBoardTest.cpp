// The example board: in the host's written form, holding every feature the plug-ins translate,
// and consistent with its footprint library.
#include "HostTestSupport.h"

#include <algorithm>
#include <map>

using namespace hosttest;
using vendra::Ref;

namespace {

const std::filesystem::path Example = std::filesystem::path(HOST_EXAMPLES_DIR) / "board";

class ExampleBoardTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    bravik::DocumentError Error;
    ASSERT_TRUE(bravik::OpenBoard((Example / "board.vpcb").string(), &Error)) << Error.Text();
    BoardHandle = PcbApi_GetCurrentBoardHandle();
  }
  struct Part {
    int32_t Id, Layer, X, Y;
    friend bool operator<(const Part& A, const Part& B) {
      return std::tie(A.Id, A.Layer, A.X, A.Y) < std::tie(B.Id, B.Layer, B.X, B.Y);
    }
  };
  // The parts of a component other than its texts, by kind, layer and bounding-box corner.
  static std::vector<Part> PartsOf(PcbApiHandle Component) {
    std::vector<Part> Parts;
    for (PcbApiHandle H : Walk(Component)) {
      PcbApiPrimitiveRec P{};
      PcbApi_QueryPrimitive(H, PCBAPI_READ, &P);
      if (P.ObjectId == PCBID_TEXT) {
        continue;
      }
      int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
      PcbApi_QueryObjectBoundingRectangle(H, &X1, &Y1, &X2, &Y2);
      Parts.push_back({P.ObjectId, P.Layer, X1, Y1});
    }
    std::sort(Parts.begin(), Parts.end());
    return Parts;
  }
  PcbApiHandle BoardHandle = 0;
};

TEST_F(ExampleBoardTest, IsInTheWrittenForm) {
  EXPECT_EQ(bravik::BoardText(), ReadText(Example / "board.vpcb"));
}

TEST_F(ExampleBoardTest, HoldsEveryFeature) {
  std::map<std::string, PcbApiComponentRec> Components;
  std::map<std::string, size_t> Bodies, Tracks, Arcs;
  for (PcbApiHandle H : Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_COMPONENT))) {
    PcbApiComponentRec C{};
    PcbApi_QueryComponent(H, PCBAPI_READ, &C);
    PcbApiTextRec Name{};
    PcbApi_QueryText(C.NameText, PCBAPI_READ, &Name);
    Components[Name.Text] = C;
    Bodies[Name.Text] = Walk(H, PCBAPI_OBJECT_SET(PCBID_BODY)).size();
    Tracks[Name.Text] = Walk(H, PCBAPI_OBJECT_SET(PCBID_TRACK)).size();
    Arcs[Name.Text] = Walk(H, PCBAPI_OBJECT_SET(PCBID_ARC)).size();
  }
  EXPECT_EQ(Bodies["K1"], 3u);              // three bodies
  EXPECT_EQ(Components["U2"].Rotation, 30); // turned 30 degrees
  EXPECT_LT(Components["C2"].X, 0);         // at negative coordinates
  EXPECT_LT(Components["C2"].Y, 0);
  EXPECT_EQ(Components["C1"].Prim.Layer, PCBLAYER_BOTTOM); // on the bottom side, with a body
  EXPECT_EQ(Bodies["C1"], 1u);
  EXPECT_EQ(Bodies["J1"], 0u); // its outline is silkscreen tracks and arcs
  EXPECT_EQ(Tracks["J1"], 4u);
  EXPECT_EQ(Arcs["J1"], 4u);
  EXPECT_EQ(Components["Q1"].Moveable, 0); // locked

  // The outline has arcs; a cut-out region on the board.
  Ref<vendra::IPCB_Board> Board = Interface<vendra::IPCB_Board>(BoardHandle);
  Ref<vendra::IPCB_BoardOutline> Outline;
  Board->GetBoardOutline(Outline.Put());
  int32_t Count = 0, ArcSegments = 0;
  Outline->GetCount(&Count);
  for (int32_t I = 0; I < Count; ++I) {
    PcbApiSegment S{};
    Outline->GetSegment(I, &S);
    ArcSegments += S.Kind;
  }
  EXPECT_EQ(ArcSegments, 2);
  int Cutouts = 0;
  for (PcbApiHandle H : Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_REGION))) {
    int32_t Kind = 0;
    Interface<vendra::IPCB_Region>(H)->GetRegionKind(&Kind);
    Cutouts += Kind == PCBREGION_BOARD_CUTOUT;
  }
  EXPECT_EQ(Cutouts, 2);

  // Free pads with holes, mounting holes among them; vias.
  std::vector<std::string> Holes;
  for (PcbApiHandle H : Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_PAD))) {
    PcbApiPadRec P{};
    PcbApi_QueryPad(H, PCBAPI_READ, &P);
    if (P.Prim.Component == 0 && P.HoleSize > 0) {
      Holes.push_back(P.Name);
    }
  }
  EXPECT_EQ(Holes, (std::vector<std::string>{"MTG1", "MTG2", "MTG3", "TP1", "GND"}));
  EXPECT_EQ(Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_VIA)).size(), 3u);

  // Rooms named, unnamed and keep-out.
  std::vector<std::string> Rooms;
  for (PcbApiHandle H : Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_RULE))) {
    PcbApiRuleRec R{};
    PcbApi_QueryRuleExt(H, PCBAPI_READ, &R);
    int32_t KeepOut = 0;
    Interface<vendra::IPCB_Room>(H)->GetKeepOut(&KeepOut);
    Rooms.push_back(std::string(R.Name) + (KeepOut != 0 ? " keep-out" : ""));
  }
  EXPECT_EQ(Rooms, (std::vector<std::string>{"Power", "", "NoParts keep-out"}));

  // Routing keep-outs: tracks, arcs and fills on the top, bottom and keep-out layers.
  std::map<int32_t, std::map<int32_t, int>> KeepOuts; // layer -> kind -> count
  for (PcbApiHandle H :
       Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_TRACK) | PCBAPI_OBJECT_SET(PCBID_ARC) |
                             PCBAPI_OBJECT_SET(PCBID_FILL))) {
    PcbApiPrimitiveRec P{};
    PcbApi_QueryPrimitive(H, PCBAPI_READ, &P);
    if (P.Component == 0 && (P.IsKeepOut != 0 || P.Layer == PCBLAYER_KEEPOUT)) {
      ++KeepOuts[P.Layer][P.ObjectId];
    }
  }
  for (int32_t Layer : {PCBLAYER_TOP, PCBLAYER_BOTTOM, PCBLAYER_KEEPOUT}) {
    for (int32_t Id : {PCBID_TRACK, PCBID_ARC, PCBID_FILL}) {
      EXPECT_GT(KeepOuts[Layer][Id], 0) << "layer " << Layer << " kind " << Id;
    }
  }
}

TEST_F(ExampleBoardTest, ComponentsMatchTheirFootprints) {
  // Each component's parts are those its footprint gives at its place, side and rotation.
  for (PcbApiHandle H : Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_COMPONENT))) {
    PcbApiComponentRec C{};
    PcbApi_QueryComponent(H, PCBAPI_READ, &C);
    const std::vector<Part> Before = PartsOf(H);
    ASSERT_EQ(PcbApi_LoadComponentFromLibrary(H, C.Pattern), 1) << C.Pattern;
    const std::vector<Part> After = PartsOf(H);
    ASSERT_EQ(Before.size(), After.size()) << C.Pattern;
    for (size_t I = 0; I < Before.size(); ++I) {
      EXPECT_EQ(Before[I].Id, After[I].Id) << C.Pattern;
      EXPECT_EQ(Before[I].Layer, After[I].Layer) << C.Pattern;
      // Within the rounding of a turned coordinate.
      EXPECT_NEAR(Before[I].X, After[I].X, 1) << C.Pattern << " part " << I;
      EXPECT_NEAR(Before[I].Y, After[I].Y, 1) << C.Pattern << " part " << I;
    }
  }
}

} // namespace
