// Reading component bodies from the host for the component export: the PCB server of the host
// client, the component by its handle, and an iterator over its bodies.
#include "plugin/qbtIDFImpExp.h"
#include "sdk/Client.h"
#include "sdk/PcbServer.h"

#include <dlfcn.h>

namespace qbt {

namespace {

void Check(int32_t Result, const char* Operation) {
  if (!vendra::Succeeded(Result)) {
    throw Exception(Format("The host failed to read component bodies (%s, code %d)",
                           {Operation, std::to_string(Result)}));
  }
}

// The host program's client; none when the plug-in runs outside a host.
vendra::IClient* HostClient() {
  using TGetClient = vendra::IClient* (*)();
  const auto GetClient =
      reinterpret_cast<TGetClient>(dlsym(RTLD_DEFAULT, "ClientAPI_GetClientInterface"));
  return GetClient != nullptr ? GetClient() : nullptr;
}

vendra::Ref<vendra::IPCB_ServerInterface> PcbServer() {
  vendra::IClient* Client = HostClient();
  if (Client == nullptr) {
    return nullptr;
  }
  vendra::Ref<vendra::IServerModule> Module;
  Check(Client->GetServerModuleByName("PCB", Module.Put()), "GetServerModuleByName");
  return vendra::QueryAs<vendra::IPCB_ServerInterface>(Module.Get());
}

// The iterator goes back to its component on every way out.
class TBodyIterator {
public:
  explicit TBodyIterator(vendra::IPCB_Component& Component) : FComponent(Component) {
    Check(Component.GroupIterator_Create(uint32_t{1} << PCBID_BODY, FIterator.Put()),
          "GroupIterator_Create");
  }
  // Destroyed through the component, then our reference released.
  ~TBodyIterator() {
    if (FIterator) {
      FComponent.GroupIterator_Destroy(FIterator.Get());
    }
  }
  TBodyIterator(const TBodyIterator&) = delete;
  TBodyIterator& operator=(const TBodyIterator&) = delete;

  vendra::Ref<vendra::IPCB_Primitive> Next() {
    vendra::Ref<vendra::IPCB_Primitive> Object;
    if (FIterator) {
      Check(FStarted ? FIterator->Next(Object.Put()) : FIterator->First(Object.Put()), "Iterator");
      FStarted = true;
    }
    return Object;
  }

private:
  vendra::IPCB_Component& FComponent;
  vendra::Ref<vendra::IPCB_Iterator> FIterator;
  bool FStarted = false;
};

TQBTComponentBody ReadBody(vendra::IPCB_ComponentBody& Host) {
  TQBTComponentBody Body;
  // The host hands out a new interface object per request, so its address may repeat; the
  // body's handle tells the bodies apart, and stays the same from one export to the next.
  PcbApiHandle Handle = 0;
  Check(Host.GetHandle(&Handle), "GetHandle");
  Body.Identity = Handle;
  Check(Host.GetStandoffHeight(&Body.StandoffHeight), "GetStandoffHeight");
  Check(Host.GetOverallHeight(&Body.OverallHeight), "GetOverallHeight");
  Check(Host.GetBodyProjection(&Body.ProjectionSide), "GetBodyProjection");
  Check(Host.GetBoundingRectangle(&Body.Left, &Body.Bottom, &Body.Right, &Body.Top),
        "GetBoundingRectangle");
  int32_t Count = 0;
  Check(Host.GetMainContourPointCount(&Count), "GetMainContourPointCount");
  for (int32_t I = 0; I < Count; ++I) {
    PcbApiCoord X = 0;
    PcbApiCoord Y = 0;
    Check(Host.GetMainContourPoint(I, &X, &Y), "GetMainContourPoint");
    Body.MainContour.push_back({static_cast<long double>(X), static_cast<long double>(Y)});
  }
  const PcbApiClipPolygon* Outline = nullptr;
  Check(Host.GetOutlinePolygon(&Outline), "GetOutlinePolygon");
  if (Outline != nullptr) {
    for (int32_t C = 0; C < Outline->NumContours; ++C) {
      const PcbApiClipVertexList& Contour = Outline->Contour[C];
      std::vector<TClipVertex>& Copy = Body.Contours.emplace_back();
      Copy.reserve(static_cast<size_t>(std::max(Contour.NumVertices, 0)));
      for (int32_t V = 0; V < Contour.NumVertices; ++V) {
        Copy.push_back({Contour.Vertex[V].X, Contour.Vertex[V].Y});
      }
      Body.Holes.push_back(Outline->Hole != nullptr ? Outline->Hole[C] : 0);
    }
  }
  return Body;
}

} // namespace

void ReadHostComponentBodies(uint32_t ComponentHandle, std::vector<TQBTComponentBody>& Bodies) {
  Bodies.clear();
  const vendra::Ref<vendra::IPCB_ServerInterface> Server = PcbServer();
  if (!Server) {
    return;
  }
  vendra::Ref<vendra::IPCB_Component> Component;
  Check(
      Server->GetObjectInterface(ComponentHandle, vendra::IPCB_Component::IID, Component.PutVoid()),
      "GetObjectInterface");
  if (!Component) {
    return; // a component the host cannot find has no bodies
  }
  TBodyIterator Iterator(*Component.Get());
  while (vendra::Ref<vendra::IPCB_Primitive> Object = Iterator.Next()) {
    vendra::Ref<vendra::IPCB_ComponentBody> Body;
    Check(Object->QueryInterface(vendra::IPCB_ComponentBody::IID, Body.PutVoid()),
          "QueryInterface");
    Bodies.push_back(ReadBody(*Body.Get()));
  }
}

} // namespace qbt
