// The PCB server, the object interfaces and the client as the host provider and the export reach
// them.
#include "HostTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace hosttest;
using namespace vendra;

namespace {

// Three-layer stack with dielectrics of 10, 20.5 and 99 mils, one outline arc, one component on
// the library's TRIPLE footprint, and two rooms, which the tests read back as rules.
const char* const Board = R"({
  "format": "vpcb", "version": 1,
  "layerStack": [{"layer": "TopLayer", "copper": 1.4, "dielectric": 10},
                 {"layer": "MidLayer1", "copper": 1.4, "dielectric": 20.5},
                 {"layer": "BottomLayer", "copper": 1.4, "dielectric": 99}],
  "libraries": ["lib.vpcb"],
  "outline": [{"x": 0, "y": 0}, {"x": 2000, "y": 0},
              {"x": 2000, "y": 500, "cx": 2000, "cy": 750, "r": 250, "a1": 270, "a2": 90},
              {"x": 2000, "y": 1000}, {"x": 0, "y": 1000}],
  "components": [{"designator": "U1", "comment": "", "footprint": "TRIPLE", "x": 0, "y": 0,
                  "layer": "TopLayer"}],
  "rooms": [{"name": "A", "layer": 1, "shape": [[0, 0], [10, 0], [10, 10]]},
            {"name": "B", "layer": 32, "keepOut": true, "shape": [[0, 0], [20, 0], [20, 20], [0, 20]]}]
}
)";

class ServerTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    // The board lists lib.vpcb as its library, so the file is written before the board is opened.
    WriteText(Folder / "lib.vpcb", LibraryText);
    BoardHandle = Open(Board);
    S = Server();
    // ASSERT in SetUp stops the test before any body runs with a null server or board interface.
    ASSERT_TRUE(S);
    B = Interface<IPCB_Board>(BoardHandle);
    ASSERT_TRUE(B);
  }
  void TearDown() override {
    // The interfaces are released before the base closes the board, so they are dropped while it
    // is still open.
    B.Reset();
    S.Reset();
    HostTest::TearDown();
  }

  // Builds a straight segment ending at the given point in mils; the zero-initialized record gives
  // Kind 0, a line.
  static PcbApiSegment Line(double X, double Y) {
    PcbApiSegment Seg{};
    Seg.X = Mil(X);
    Seg.Y = Mil(Y);
    return Seg;
  }
  static PcbApiSegment Arc(double X, double Y, double CX, double CY, double R, double A1,
                           double A2) {
    PcbApiSegment Seg = Line(X, Y);
    // Kind 1 marks an arc; center, radius and angles are filled only for it, angles staying in
    // degrees while lengths go through Mil.
    Seg.Kind = 1;
    Seg.CenterX = Mil(CX);
    Seg.CenterY = Mil(CY);
    Seg.Radius = Mil(R);
    Seg.Angle1 = A1;
    Seg.Angle2 = A2;
    return Seg;
  }
  // Writes segments into a contour as the provider does: the count, each segment, the closing
  // straight segment at the index the contour reports, and finish.
  static void WriteContour(IPCB_Contour* C, const std::vector<PcbApiSegment>& Segments) {
    ASSERT_EQ(C->SetCount(static_cast<int32_t>(Segments.size())), VR_OK);
    for (size_t I = 0; I < Segments.size(); ++I) {
      ASSERT_EQ(C->SetSegment(static_cast<int32_t>(I), &Segments[I]), VR_OK);
    }
    int32_t Count = 0;
    ASSERT_EQ(C->GetCount(&Count), VR_OK);
    const PcbApiSegment Closing = Line(Segments[0].X / 10000.0, Segments[0].Y / 10000.0);
    ASSERT_EQ(C->SetSegment(Count, &Closing), VR_OK);
    // Finish is where the contour is checked and committed; an arc with zero radius is refused
    // here, not in SetSegment.
    ASSERT_EQ(C->Finish(), VR_OK);
  }

  PcbApiHandle BoardHandle = 0;
  Ref<IPCB_ServerInterface> S;
  Ref<IPCB_Board> B;
};

TEST_F(ServerTest, InterfacesAreReachedByIdentifierOnly) {
  // An interface is handed out only for objects whose identifier fits it: a component is neither a
  // board nor a room, while a room rule answers room, rule and primitive.
  EXPECT_FALSE(Interface<IPCB_Board>(First(PCBID_COMPONENT)));
  EXPECT_FALSE(Interface<IPCB_Room>(First(PCBID_COMPONENT)));
  EXPECT_TRUE(Interface<IPCB_Component>(First(PCBID_COMPONENT)));
  EXPECT_TRUE(Interface<IPCB_Room>(First(PCBID_RULE)));
  EXPECT_TRUE(Interface<IPCB_Rule>(First(PCBID_RULE)));
  EXPECT_TRUE(Interface<IPCB_Primitive>(First(PCBID_RULE)));
  // Seeded with a non-null value to show that a miss on an unknown handle clears the out pointer.
  void* Obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(S->GetObjectInterface(99999, IPCB_Primitive::IID, &Obj), VR_FALSE);
  EXPECT_EQ(Obj, nullptr);
  Ref<IPCB_Contour> NotOne;
  // Asking the board for an interface it lacks returns the no-interface code rather than VR_FALSE.
  EXPECT_EQ(B->QueryInterface(IPCB_Contour::IID, NotOne.PutVoid()), VR_E_NOINTERFACE);
  Ref<IServerModule> None;
  // A module name the client does not know returns VR_FALSE.
  EXPECT_EQ(bravik::ClientInterface()->GetServerModuleByName("SCH", None.Put()), VR_FALSE);
  Ref<IPCB_Board> Current;
  ASSERT_EQ(S->GetCurrentBoard(Current.Put()), VR_OK);
  PcbApiHandle H = 0;
  Current->GetHandle(&H);
  EXPECT_EQ(H, BoardHandle);
}

TEST_F(ServerTest, BoardOutlineReadsAndWritesAsSegments) {
  Ref<IPCB_BoardOutline> Outline;
  ASSERT_EQ(B->GetBoardOutline(Outline.Put()), VR_OK);
  int32_t Count = 0;
  ASSERT_EQ(Outline->GetCount(&Count), VR_OK);
  // Five vertices in the board text give five segments; the arc is the third, at index 2.
  ASSERT_EQ(Count, 5);
  PcbApiSegment Seg{};
  ASSERT_EQ(Outline->GetSegment(2, &Seg), VR_OK);
  EXPECT_EQ(Seg.Kind, 1);
  EXPECT_EQ(Seg.CenterY, Mil(750));
  EXPECT_EQ(Seg.Radius, Mil(250));
  EXPECT_EQ(Seg.Angle1, 270);
  EXPECT_EQ(Seg.Angle2, 90);
  ASSERT_EQ(Outline->GetSegment(Count, &Seg), VR_OK); // the closing copy of the first vertex
  EXPECT_EQ(Seg.Kind, 0);
  EXPECT_EQ(Seg.X, 0);
  // Count is the last valid index, the closing copy, so Count + 1 is out of bounds.
  EXPECT_EQ(Outline->GetSegment(Count + 1, &Seg), VR_E_BOUNDS);

  // The outline (0,0) -> (100,0) as a half circle back to the start.
  WriteContour(Outline.Get(), {Arc(0, 0, 50, 0, 50, 180, 0), Line(100, 0)});
  // Writing the contour marks the board modified and rewrites its outline, with the arc's fields
  // back in mils in the saved text.
  EXPECT_TRUE(bravik::BoardModified());
  EXPECT_NE(bravik::BoardText().find("\"outline\": [{\"x\": 0, \"y\": 0, \"cx\": 50, \"cy\": 0, "
                                     "\"r\": 50, \"a1\": 180, \"a2\": 0}, {\"x\": 100, \"y\": 0}]"),
            std::string::npos);
  // An arc without radius is refused.
  const PcbApiSegment Bad = Arc(0, 0, 0, 0, 0, 0, 90);
  // SetSegment accepts the zero-radius arc; the check comes only at Finish.
  ASSERT_EQ(Outline->SetSegment(0, &Bad), VR_OK);
  EXPECT_EQ(Outline->Finish(), VR_E_INVALIDARG);
}

TEST_F(ServerTest, LayerStackGivesTheDielectricsBetweenLayers) {
  Ref<IPCB_LayerStack> Stack;
  ASSERT_EQ(B->GetLayerStack(Stack.Put()), VR_OK);
  // The provider's board thickness: every layer that has a next one adds its dielectric.
  int32_t Thickness = 0;
  std::vector<int32_t> Layers;
  Ref<IPCB_LayerObject> Layer;
  ASSERT_EQ(Stack->FirstLayer(Layer.Put()), VR_OK);
  while (Layer) {
    int32_t Number = 0;
    Layer->GetLayerNumber(&Number);
    Layers.push_back(Number);
    Ref<IPCB_LayerObject> Next;
    // NextLayer may return a nonnegative code with no layer at the end of the stack; the loop
    // stops when Next stays null.
    ASSERT_GE(Stack->NextLayer(Layer.Get(), Next.Put()), 0);
    // Only layers followed by another add their dielectric: 10 + 20.5 = 30.5 mils, with the bottom
    // layer's 99 left out.
    if (Next) {
      int32_t Height = 0;
      Layer->GetDielectricHeight(&Height);
      Thickness += Height;
    }
    Layer = Next;
  }
  EXPECT_EQ(Layers, (std::vector<int32_t>{1, 2, 32}));
  EXPECT_EQ(Thickness, Mil(30.5));
}

TEST_F(ServerTest, RoomShapeIsFlattenedThroughARegion) {
  // The provider's room: a rule of kind 22 whose arcs the host flattens through a scratch region.
  Ref<IPCB_Rule> Rule;
  // PCBRULE_ROOM creates a rule that also answers IPCB_Room, queried below.
  ASSERT_EQ(S->PCBRuleFactory(PCBRULE_ROOM, Rule.Put()), VR_OK);
  ASSERT_EQ(Rule->SetOption1(0), VR_OK);
  ASSERT_EQ(Rule->SetName("Round"), VR_OK);
  ASSERT_EQ(Rule->SetLayer(PCBLAYER_BOTTOM), VR_OK);
  auto Room = QueryAs<IPCB_Room>(Rule.Get());
  ASSERT_TRUE(Room);

  Ref<IPCB_Primitive> Prim;
  // The region is scratch: its contour carries the arc, the geometry service flattens it, and the
  // region is destroyed once the room holds the points.
  ASSERT_EQ(S->PCBObjectFactory(PCBID_REGION, Prim.Put()), VR_OK);
  auto Region = QueryAs<IPCB_Region>(Prim.Get());
  ASSERT_TRUE(Region);
  Ref<IPCB_Contour> Contour;
  ASSERT_EQ(Region->GetMainContour(Contour.Put()), VR_OK);
  // A half disc of radius 100 mils: the arc from (100,0) over the top to (-100,0), then the chord.
  WriteContour(Contour.Get(), {Arc(100, 0, 0, 0, 100, 0, 180), Line(-100, 0)});
  Ref<IPCB_GeometryService> Geometry;
  ASSERT_EQ(S->GetGeometryService(Geometry.Put()), VR_OK);
  Ref<IPCB_GeometricPolygon> Polygon;
  ASSERT_EQ(Geometry->RegionPolygon(Region.Get(), Polygon.Put()), VR_OK);
  int32_t Contours = 0;
  Polygon->GetContourCount(&Contours);
  ASSERT_EQ(Contours, 1);
  int32_t C = 0;
  Polygon->GetPointCount(0, &C);
  // A half circle flattened within the tolerance checked below needs more than ten points.
  ASSERT_GT(C, 10);
  ASSERT_EQ(Room->SetVertexCount(C), VR_OK);
  for (int32_t I = 0; I <= C; ++I) {
    int32_t X = 0, Y = 0;
    ASSERT_EQ(Polygon->GetPoint(0, I, &X, &Y), VR_OK);
    ASSERT_EQ(Room->SetVertex(I, X, Y), VR_OK);
    // Every point lies on the arc or on the chord; the last one closes the loop.
    const double R = std::hypot(X, Y);
    // Points off the chord must lie within one unit of radius 100 mils, the rounding of integer
    // coordinates.
    EXPECT_TRUE(Y == 0 || std::abs(R - Mil(100)) <= 1) << I << ": " << X << "," << Y;
  }
  int32_t X0 = 0, Y0 = 0, XC = 0, YC = 0;
  Polygon->GetPoint(0, 0, &X0, &Y0);
  Polygon->GetPoint(0, C, &XC, &YC);
  EXPECT_EQ(X0, XC);
  EXPECT_EQ(Y0, YC);
  // Chords stay within half a mil of the arc.
  for (int32_t I = 0; I + 1 < C; ++I) {
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Polygon->GetPoint(0, I, &X1, &Y1);
    Polygon->GetPoint(0, I + 1, &X2, &Y2);
    // Only pairs strictly above the chord are tested, so the chord itself, whose midpoint lies
    // well inside the circle, is skipped.
    if (Y1 > 0 && Y2 > 0) {
      // A chord's midpoint is where it falls furthest inside the arc, so its shortfall from the
      // radius is the sagitta, allowed half a mil plus one unit of rounding.
      EXPECT_LE(Mil(100) - std::hypot((X1 + X2) / 2.0, (Y1 + Y2) / 2.0), Mil(0.5) + 1);
    }
  }
  ASSERT_EQ(Room->SetKeepOut(1), VR_OK);
  PcbApiHandle RoomHandle = 0, RegionHandle = 0;
  Room->GetHandle(&RoomHandle);
  Region->GetHandle(&RegionHandle);
  // The flat C API reports success with 1 here.
  ASSERT_EQ(PcbApi_AddObjectToContainer(BoardHandle, RoomHandle), 1);
  ASSERT_EQ(S->DestroyPCBObject(Region.Get()), VR_OK);
  // After destruction the handle has no identifier, and calls through the still-held interface
  // report not found.
  EXPECT_EQ(PcbApi_GetObjectIdFromObjectHandle(RegionHandle), 0);
  int32_t Layer = 0;
  EXPECT_EQ(Region->GetLayer(&Layer), VR_E_NOTFOUND);

  // Read back as the provider reads a room.
  auto Back = Interface<IPCB_Room>(RoomHandle);
  ASSERT_TRUE(Back);
  int32_t N = 0, KeepOut = 0;
  Back->GetVertexCount(&N);
  Back->GetKeepOut(&KeepOut);
  EXPECT_EQ(N, C);
  EXPECT_EQ(KeepOut, 1);
  PcbApiRuleRec R{};
  // The same room read through the flat rule record keeps the name and bottom layer set through
  // the interface, and the saved text names that layer.
  PcbApi_QueryRuleExt(RoomHandle, PCBAPI_READ, &R);
  EXPECT_STREQ(R.Name, "Round");
  EXPECT_EQ(R.Prim.Layer, PCBLAYER_BOTTOM);
  EXPECT_NE(bravik::BoardText().find("{\"name\": \"Round\", \"layer\": \"BottomLayer\""),
            std::string::npos);
}

TEST_F(ServerTest, CutOutsAreAddedAsRegionsAndRulesRemoved) {
  Ref<IPCB_Primitive> Prim;
  ASSERT_EQ(S->PCBObjectFactory(PCBID_REGION, Prim.Put()), VR_OK);
  auto Region = QueryAs<IPCB_Region>(Prim.Get());
  Ref<IPCB_Contour> Contour;
  Region->GetMainContour(Contour.Put());
  // Three points plus the closing copy make a triangular cut-out.
  WriteContour(Contour.Get(), {Line(10, 10), Line(20, 10), Line(20, 20)});
  ASSERT_EQ(Region->SetRegionKind(PCBREGION_BOARD_CUTOUT), VR_OK);
  ASSERT_EQ(Region->SetLayer(PCBLAYER_TOP), VR_OK);
  ASSERT_EQ(B->AddPCBObject(Region.Get()), VR_OK);
  // The cut-out is checked after RebuildOutlineState, which also leaves a line in the host record.
  ASSERT_EQ(B->RebuildOutlineState(), VR_OK);
  EXPECT_NE(bravik::BoardText().find("\"cutouts\": [\n    [{\"x\": 10, \"y\": 10}"),
            std::string::npos);
  const auto Record = bravik::HostRecord();
  EXPECT_NE(std::find(Record.begin(), Record.end(), "board outline and cut-outs rebuilt"),
            Record.end());

  // The provider's RemoveRules: rule objects that answer the rule interface leave the board.
  Ref<IPCB_Iterator> It;
  ASSERT_EQ(B->BoardIterator_Create(PCBAPI_OBJECT_SET(PCBID_RULE), 0, It.Put()), VR_OK);
  std::vector<Ref<IPCB_Primitive>> Rules;
  Ref<IPCB_Primitive> Obj;
  // First and Next return VR_OK while objects remain; any other code ends the loop.
  for (int32_t R = It->First(Obj.Put()); R == VR_OK; R = It->Next(Obj.Put())) {
    Ref<IPCB_Rule> Rule;
    if (Obj->QueryInterface(IPCB_Rule::IID, Rule.PutVoid()) == VR_OK) {
      // Rules are collected first and removed after the walk, so the board does not change under
      // the running iterator.
      Rules.push_back(Obj);
    }
  }
  // The board text's two rooms, A and B, are the two rules.
  EXPECT_EQ(Rules.size(), 2u);
  for (auto& R : Rules) {
    EXPECT_EQ(B->RemovePCBObject(R.Get()), VR_OK);
  }
  EXPECT_EQ(B->BoardIterator_Destroy(It.Get()), VR_OK);
  EXPECT_EQ(Walk(BoardHandle, PCBAPI_OBJECT_SET(PCBID_RULE)).size(), 0u);
  // With both rooms removed, the saved text has no rooms key at all.
  EXPECT_EQ(bravik::BoardText().find("\"rooms\""), std::string::npos);
}

TEST_F(ServerTest, ComponentBodiesGiveHeightsSidesAndOutlines) {
  const PcbApiHandle U1 = First(PCBID_COMPONENT);
  // Give U1 its three bodies from the library, then place it.
  ASSERT_EQ(PcbApi_LoadComponentFromLibrary(U1, "TRIPLE"), 1);
  PcbApiComponentRec C{};
  PcbApi_QueryComponent(U1, PCBAPI_READ, &C);
  // Moving U1 by 1000 mils in X with WRITE_WITH_PARTS carries the bodies along, so the first
  // body's contour, 0 to 100, becomes 1000 to 1100.
  C.X = Mil(1000);
  PcbApi_QueryComponent(U1, PCBAPI_WRITE_WITH_PARTS, &C);

  auto Comp = Interface<IPCB_Component>(U1);
  ASSERT_TRUE(Comp);
  Ref<IPCB_Iterator> It;
  ASSERT_EQ(Comp->GroupIterator_Create(PCBAPI_OBJECT_SET(PCBID_BODY), It.Put()), VR_OK);
  struct Seen {
    int32_t Standoff, Overall, Side, Points;
    int32_t Left, Bottom, Right, Top;
  };
  std::vector<Seen> Bodies;
  Ref<IPCB_Primitive> Obj;
  for (int32_t R = It->First(Obj.Put()); R == VR_OK; R = It->Next(Obj.Put())) {
    auto Body = QueryAs<IPCB_ComponentBody>(Obj.Get());
    ASSERT_TRUE(Body);
    Seen S{};
    Body->GetStandoffHeight(&S.Standoff);
    Body->GetOverallHeight(&S.Overall);
    Body->GetBodyProjection(&S.Side);
    Body->GetMainContourPointCount(&S.Points);
    Body->GetBoundingRectangle(&S.Left, &S.Bottom, &S.Right, &S.Top);
    const PcbApiClipPolygon* Polygon = nullptr;
    // The outline polygon must match the main contour point for point, as one contour that is not
    // a hole.
    ASSERT_EQ(Body->GetOutlinePolygon(&Polygon), VR_OK);
    ASSERT_EQ(Polygon->NumContours, 1);
    EXPECT_EQ(Polygon->Hole[0], 0);
    ASSERT_EQ(Polygon->Contour[0].NumVertices, S.Points);
    for (int32_t I = 0; I < S.Points; ++I) {
      int32_t X = 0, Y = 0;
      Body->GetMainContourPoint(I, &X, &Y);
      EXPECT_EQ(Polygon->Contour[0].Vertex[I].X, X);
      EXPECT_EQ(Polygon->Contour[0].Vertex[I].Y, Y);
    }
    Bodies.push_back(S);
  }
  ASSERT_EQ(Comp->GroupIterator_Destroy(It.Get()), VR_OK);
  ASSERT_EQ(Bodies.size(), 3u);
  // Bodies come in library order; the third body's contour reaches y 150 and Y stays 0, so its top
  // is 150 mils.
  EXPECT_EQ(Bodies[0].Standoff, Mil(5));
  EXPECT_EQ(Bodies[0].Overall, Mil(50));
  // Side 0 is the top projection for a component on the top layer.
  EXPECT_EQ(Bodies[0].Side, 0);
  EXPECT_EQ(Bodies[0].Points, 4);
  EXPECT_EQ(Bodies[0].Left, Mil(1000));
  EXPECT_EQ(Bodies[0].Right, Mil(1100));
  EXPECT_EQ(Bodies[1].Overall, Mil(100));
  EXPECT_EQ(Bodies[2].Standoff, Mil(10));
  EXPECT_EQ(Bodies[2].Top, Mil(150));

  // Flipped to the bottom, the bodies project downwards.
  C.Prim.Layer = PCBLAYER_BOTTOM;
  PcbApi_QueryComponent(U1, PCBAPI_WRITE_WITH_PARTS, &C);
  Ref<IPCB_Iterator> Again;
  // A fresh iterator after the flip; the first body now reports side 1.
  Comp->GroupIterator_Create(PCBAPI_OBJECT_SET(PCBID_BODY), Again.Put());
  ASSERT_EQ(Again->First(Obj.Put()), VR_OK);
  int32_t Side = 0;
  QueryAs<IPCB_ComponentBody>(Obj.Get())->GetBodyProjection(&Side);
  EXPECT_EQ(Side, 1);
}

TEST_F(ServerTest, ClientRunsProcessesAndKnowsTheDocument) {
  std::vector<std::string> Handled;
  // The handler sees each process the host accepts, with its parameters, and its return value
  // decides success.
  bravik::SetProcessHandler([&](const std::string& P, const std::string& Params) {
    Handled.push_back(P + " " + Params);
    return true;
  });
  IClient* Client = bravik::ClientInterface();
  EXPECT_EQ(Client->SendMessage("PCB:Zoom", "Action=Redraw"), VR_OK);
  EXPECT_EQ(Client->SendMessage("Worvane:OpenObject", "Filename=/tmp/r.html"), VR_OK);
  EXPECT_EQ(Client->SendMessage("Worvane:InsertObject", "ObjectKind=FocusedDocument"), VR_OK);
  // An unknown process is refused before the handler runs, so Handled holds only the three known
  // ones.
  EXPECT_EQ(Client->SendMessage("PCB:Explode", ""), VR_E_INVALIDARG);
  EXPECT_EQ(Handled, (std::vector<std::string>{"PCB:Zoom Action=Redraw",
                                               "Worvane:OpenObject Filename=/tmp/r.html",
                                               "Worvane:InsertObject ObjectKind=FocusedDocument"}));

  const std::string Path = (Folder / "board.vpcb").string();
  Ref<IServerDocument> Doc;
  ASSERT_EQ(Client->GetDocumentByPath(Path.c_str(), Doc.Put()), VR_OK);
  // The document found by the open board's path accepts view and focus requests, which the host
  // record logs.
  EXPECT_EQ(Doc->SetCurrentView(0), VR_OK);
  EXPECT_EQ(Doc->Focus(), VR_OK);
  Ref<IServerDocument> Other;
  // A path with no open board gives VR_FALSE.
  EXPECT_EQ(Client->GetDocumentByPath("/nowhere/x.vpcb", Other.Put()), VR_FALSE);

  Ref<IWorkspace> Workspace;
  ASSERT_EQ(Client->GetWorkspace(Workspace.Put()), VR_OK);
  // The client's workspace is the same object that the global GetWorkspace returns.
  EXPECT_EQ(Workspace.Get(), GetWorkspace());
  Ref<IProject> Project;
  ASSERT_EQ(Workspace->GetFocusedProject(Project.Put()), VR_OK);
  EXPECT_EQ(Project->AddGeneratedDocument("/tmp/IDFReport_x.html"), VR_OK);

  const auto Record = bravik::HostRecord();
  // Each line must appear somewhere in the record; neither order nor other lines are checked.
  for (const std::string& Line : std::vector<std::string>{
           "process PCB:Zoom Action=Redraw", "process PCB:Explode is not known to the host",
           "document " + Path + ": view 0 shown", "document " + Path + ": focused",
           "project " + Folder.string() + ": generated document /tmp/IDFReport_x.html"}) {
    EXPECT_NE(std::find(Record.begin(), Record.end(), Line), Record.end()) << Line;
  }
  // A handler that fails makes the command fail.
  bravik::SetProcessHandler([](const std::string&, const std::string&) { return false; });
  // A handler returning false turns a known process into VR_E_FAIL.
  EXPECT_EQ(Client->SendMessage("PCB:Zoom", "Action=Redraw"), VR_E_FAIL);
  // With the board closed there is no document and no project.
  bravik::CloseBoard();
  EXPECT_EQ(Client->GetDocumentByPath(Path.c_str(), Other.Put()), VR_FALSE);
  EXPECT_EQ(Workspace->GetFocusedProject(Project.Put()), VR_FALSE);
  // The document reference held from before the close now answers not found.
  EXPECT_EQ(Doc->Focus(), VR_E_NOTFOUND);
}

} // namespace
