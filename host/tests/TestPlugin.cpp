// A small plug-in that reaches the host as the real plug-ins do: the module by name among the
// loaded ones, its functions by dlsym, the client from the program. Its export writes a summary
// of the board; its import follows a script of lines such as "track X1 Y1 X2 Y2 WIDTH LAYER".
#include "sdk/Client.h"
#include "sdk/PcbApi.h"
#include "sdk/PcbServer.h"
#include "sdk/PluginExports.h"

#include <cmath>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

// extern "C" with default visibility keeps the names unmangled and exported, so the host can find
// these functions by dlsym.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// "||Test Summary Files (*.sum)|||" in UTF-16LE with its NUL.
__attribute__((section(VENDRA_DESCRIPTION_SECTION), used)) static const char16_t Description[] =
    u"||Test Summary Files (*.sum)|||";

namespace {

// The host's functions, bound by name at each call.
struct HostApi {
  // RTLD_NOLOAD returns a handle only if the host library is already loaded and does not load it;
  // the handle adds a reference that the destructor drops.
  void* Module = dlopen("Bravik.so", RTLD_NOW | RTLD_NOLOAD);
  ~HostApi() {
    if (Module != nullptr) {
      dlclose(Module);
    }
  }
  // Yields a null function pointer when the module is absent or lacks the name.
  template <class F>
  F Bind(const char* Name) const {
    return Module != nullptr ? reinterpret_cast<F>(dlsym(Module, Name)) : nullptr;
  }
// Declares a member of the function's own pointer type under its name; the members are initialized
// after Module because they are declared after it.
#define BIND(Name) decltype(&::Name) Name = Bind<decltype(&::Name)>(#Name)
  BIND(PcbApi_GetCurrentBoardHandle);
  BIND(PcbApi_QueryBoard);
  BIND(PcbApi_CreateIterator);
  BIND(PcbApi_GetFirstObject);
  BIND(PcbApi_GetNextObject);
  BIND(PcbApi_DestroyIterator);
  BIND(PcbApi_GetObjectIdFromObjectHandle);
  BIND(PcbApi_CreateObject);
  BIND(PcbApi_QueryTrack);
  BIND(PcbApi_QueryPad);
  BIND(PcbApi_AddObjectToContainer);
  BIND(SetState_EnableFileModifiedCheck);
#undef BIND
};

// Length-prefixed text: the first byte is the count and the characters follow; null gives an empty
// string.
std::string FromShort(const uint8_t* S) {
  return S != nullptr ? std::string(reinterpret_cast<const char*>(S + 1), S[0]) : std::string();
}

vendra::IClient* Client() {
  // Looked up among the process's global symbols rather than in the host module; when it is absent
  // there is no client and the client steps are skipped.
  auto Get = reinterpret_cast<decltype(&ClientAPI_GetClientInterface)>(
      dlsym(RTLD_DEFAULT, "ClientAPI_GetClientInterface"));
  return Get != nullptr ? Get() : nullptr;
}

int32_t Coord(double Mils) {
  // Rounds to the nearest unit, with halves rounded away from zero.
  return static_cast<int32_t>(std::lround(Mils * PCBAPI_UNITS_PER_MIL));
}

} // namespace

PLUGIN_EXPORT const char* GetPcbExporterDescription(void) {
  return "Export Test Summary Files(*.sum)";
}

PLUGIN_EXPORT const char* GetPcbImporterDescription(void) {
  return "Test Summary Files (*.sum)";
}

PLUGIN_EXPORT uint8_t RecognisedPcbFormat(const uint8_t* Format) {
  // The format is accepted only when its text equals the exporter description exactly.
  return FromShort(Format) == GetPcbExporterDescription() ? 1 : 0;
}

PLUGIN_EXPORT uint8_t RecognisedPCBFile(const uint8_t*) {
  return 1;
}

PLUGIN_EXPORT uint8_t ExportFileFromPcb(const uint8_t* FileName, const uint8_t*) {
  HostApi Api;
  const PcbApiHandle Board =
      Api.PcbApi_GetCurrentBoardHandle != nullptr ? Api.PcbApi_GetCurrentBoardHandle() : 0;
  std::string Name = FromShort(FileName);
  // File names containing "fail", "throw" or "nothing" drive the host's failure paths: refuse,
  // throw, or report success without a file.
  if (Board == 0 || Name.find("fail") != std::string::npos) {
    return 0;
  }
  PcbApiBoardRec Rec{};
  Api.PcbApi_QueryBoard(Board, PCBAPI_READ, &Rec);
  if (Name.empty()) {
    // An empty name is derived from the board's file: "/b/board.vpcb" becomes "/b/board.brd".
    Name = std::string(Rec.FileName);
    Name = Name.substr(0, Name.rfind('.')) + ".brd";
  }
  if (Name.find("throw") != std::string::npos) {
    throw std::runtime_error("no room on the board");
  }
  if (Name.find("nothing") != std::string::npos) {
    return 1; // reports success and writes nothing
  }
  // Counts per object identifier; std::map writes the kinds in ascending order.
  std::map<int32_t, int> Counts;
  const PcbApiHandle It = Api.PcbApi_CreateIterator(Board, 0, 0);
  for (PcbApiHandle H = Api.PcbApi_GetFirstObject(It); H != 0; H = Api.PcbApi_GetNextObject(It)) {
    ++Counts[Api.PcbApi_GetObjectIdFromObjectHandle(H)];
  }
  Api.PcbApi_DestroyIterator(It);
  std::ofstream Out(Name, std::ios::binary);
  Out << "board " << Rec.FileName << "\n";
  for (const auto& [Id, Count] : Counts) {
    Out << "kind " << Id << " " << Count << "\n";
  }
  // After the file is written, the export uses the client: it focuses the board's document, opens
  // the result, and adds it to the focused project.
  if (vendra::IClient* C = Client()) {
    vendra::Ref<vendra::IServerDocument> Doc;
    if (C->GetDocumentByPath(Rec.FileName, Doc.Put()) == vendra::VR_OK) {
      Doc->SetCurrentView(0);
      Doc->Focus();
    }
    C->SendMessage("Worvane:OpenObject", ("Filename=" + Name).c_str());
    vendra::Ref<vendra::IWorkspace> Workspace;
    vendra::Ref<vendra::IProject> Project;
    if (C->GetWorkspace(Workspace.Put()) == vendra::VR_OK &&
        Workspace->GetFocusedProject(Project.Put()) == vendra::VR_OK) {
      Project->AddGeneratedDocument(Name.c_str());
    }
  }
  // Success depends on the stream state after all writes.
  return Out ? 1 : 0;
}

PLUGIN_EXPORT uint8_t ImportFileIntoPcb(const uint8_t* FileName, const uint8_t*, int32_t) {
  HostApi Api;
  const PcbApiHandle Board =
      Api.PcbApi_GetCurrentBoardHandle != nullptr ? Api.PcbApi_GetCurrentBoardHandle() : 0;
  std::ifstream In(FromShort(FileName));
  if (Board == 0 || !In) {
    return 0;
  }
  // The check is switched off for the import, and the previous state is restored at the end, also
  // when the script cancels.
  const int32_t Saved = Api.SetState_EnableFileModifiedCheck(0);
  std::string Line;
  uint8_t Result = 1;
  while (std::getline(In, Line)) {
    std::istringstream Words(Line);
    std::string Verb;
    Words >> Verb;
    // "cancel" stops reading and returns 0; tracks added before it stay on the board.
    if (Verb == "cancel") {
      Result = 0;
      break;
    }
    if (Verb == "track") {
      double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
      // A line that gives no layer keeps layer 1.
      int32_t Layer = 1;
      Words >> X1 >> Y1 >> X2 >> Y2 >> Width >> Layer;
      const PcbApiHandle T = Api.PcbApi_CreateObject(PCBID_TRACK);
      PcbApiTrackRec R{};
      // The new track is read first so the fields the script does not set keep the values it was
      // created with.
      Api.PcbApi_QueryTrack(T, PCBAPI_READ, &R);
      R.X1 = Coord(X1);
      R.Y1 = Coord(Y1);
      R.X2 = Coord(X2);
      R.Y2 = Coord(Y2);
      R.Width = Coord(Width);
      R.Prim.Layer = Layer;
      Api.PcbApi_QueryTrack(T, PCBAPI_WRITE, &R);
      Api.PcbApi_AddObjectToContainer(Board, T);
    }
    if (Verb == "process" && Client() != nullptr) {
      std::string Process, Params;
      // The process name and its parameters are one word each, split at whitespace.
      Words >> Process >> Params;
      Client()->SendMessage(Process.c_str(), Params.c_str());
    }
  }
  Api.SetState_EnableFileModifiedCheck(Saved);
  return Result;
}
