// The host client: process commands, server modules, open documents and the workspace; and the
// host's record of what it was asked to do.
#include "BravikHost.h"
#include "BravikInterfaces.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

// Exported functions get C linkage and default visibility, so the shared object shows them under
// their plain names, as with GetWorkspace below.
#define BRAVIK_EXPORT extern "C" __attribute__((visibility("default")))

namespace bravik {

using namespace vendra;

namespace {

// A function-local static made on first use, so Record works from any caller whatever the order of
// static initialisation.
std::vector<std::string>& TheRecord() {
  static std::vector<std::string> Lines;
  return Lines;
}

// Empty until SetProcessHandler is called; while it tests false, SendMessage accepts each known
// process without calling anything.
ProcessHandler& TheHandler() {
  static ProcessHandler Handler;
  return Handler;
}

// Two paths name the same document when they are equal or name the same existing file.
bool SamePath(const std::string& A, const std::string& B) {
  // Equal strings match without touching the file system; otherwise both paths must exist and stat
  // to the same device and inode, so two spellings of one file match.
  if (A == B) {
    return true;
  }
  struct stat SA {};
  struct stat SB {};
  return stat(A.c_str(), &SA) == 0 && stat(B.c_str(), &SB) == 0 && SA.st_dev == SB.st_dev &&
         SA.st_ino == SB.st_ino;
}

// Holds only a path; each call first checks that the host's current board still has that path, so
// an older document answers VR_E_NOTFOUND once its board is closed or replaced.
class DocumentImpl final : public Counted<IServerDocument> {
public:
  explicit DocumentImpl(std::string Path) : FPath(std::move(Path)) {}

  int32_t GetFileName(char* Buffer, int32_t Size) override { return CopyName(FPath, Buffer, Size); }
  int32_t SetCurrentView(int32_t ViewIndex) override {
    if (!Open()) {
      return VR_E_NOTFOUND;
    }
    if (ViewIndex < 0) {
      return VR_E_INVALIDARG;
    }
    Record("document " + FPath + ": view " + std::to_string(ViewIndex) + " shown");
    return VR_OK;
  }
  int32_t Focus() override {
    if (!Open()) {
      return VR_E_NOTFOUND;
    }
    Record("document " + FPath + ": focused");
    return VR_OK;
  }
  int32_t GetModified(int32_t* Modified) override {
    if (!Open()) {
      return VR_E_NOTFOUND;
    }
    if (Modified == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Modified = BoardModified() ? 1 : 0;
    return VR_OK;
  }

private:
  bool Open() const {
    const Board* B = Host::Get().Current();
    // An exact comparison is enough because GetDocumentByPath builds documents from the board's
    // own Path, not from the caller's spelling.
    return B != nullptr && B->Path == FPath;
  }
  std::string FPath;
};

class ProjectImpl final : public Counted<IProject> {
public:
  explicit ProjectImpl(std::string Path) : FPath(std::move(Path)) {}

  int32_t GetPath(char* Buffer, int32_t Size) override { return CopyName(FPath, Buffer, Size); }
  // A non-empty name only leaves a line in the record.
  int32_t AddGeneratedDocument(const char* FileName) override {
    if (FileName == nullptr || *FileName == '\0') {
      return VR_E_INVALIDARG;
    }
    Record("project " + FPath + ": generated document " + FileName);
    return VR_OK;
  }

private:
  std::string FPath;
};

class WorkspaceImpl final : public Counted<IWorkspace> {
public:
  WorkspaceImpl() { FStatic = true; }

  // The project of the open board: the folder holding its document.
  int32_t GetFocusedProject(IProject** Project) override {
    if (Project == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Project = nullptr;
    const Board* B = Host::Get().Current();
    if (B == nullptr) {
      return VR_FALSE;
    }
    // A board path with no folder part, such as "board.vpcb", has an empty parent, and the project
    // is then ".".
    std::string Folder = std::filesystem::path(B->Path).parent_path().string();
    Ref<IProject> P(new ProjectImpl(Folder.empty() ? "." : Folder));
    return Give(P.Get(), Project);
  }
};

class ClientImpl final : public Counted<IClient> {
public:
  ClientImpl() { FStatic = true; }

  // Each call is recorded before its name is checked; a null Parameters counts as empty, so the
  // line reads "process PCB:Zoom" with no trailing space.
  int32_t SendMessage(const char* Process, const char* Parameters) override {
    if (Process == nullptr) {
      return VR_E_INVALIDARG;
    }
    const std::string Name = Process;
    const std::string Params = Parameters != nullptr ? Parameters : "";
    Record("process " + Name + (Params.empty() ? "" : " " + Params));
    static constexpr const char* Known[] = {"PCB:Zoom", "Worvane:OpenObject",
                                            "Worvane:InsertObject"};
    if (std::none_of(std::begin(Known), std::end(Known),
                     [&](const char* K) { return SameText(K, Name); })) {
      // Only the names in Known are accepted; any other adds this second line and fails.
      Record("process " + Name + " is not known to the host");
      return VR_E_INVALIDARG;
    }
    // A set handler that returns false turns the call into VR_E_FAIL.
    if (TheHandler() && !TheHandler()(Name, Params)) {
      return VR_E_FAIL;
    }
    return VR_OK;
  }
  int32_t GetServerModuleByName(const char* Name, IServerModule** Module) override {
    if (Name == nullptr || Module == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Module = nullptr;
    // Only the name PCB yields a module; any other leaves *Module null and returns VR_FALSE.
    return SameText(Name, "PCB") ? Give(PcbServerModule(), Module) : VR_FALSE;
  }
  int32_t GetDocumentByPath(const char* Path, IServerDocument** Document) override {
    if (Path == nullptr || Document == nullptr) {
      return VR_E_INVALIDARG;
    }
    *Document = nullptr;
    const Board* B = Host::Get().Current();
    if (B == nullptr || !SamePath(B->Path, Path)) {
      return VR_FALSE;
    }
    Ref<IServerDocument> D(new DocumentImpl(B->Path));
    return Give(D.Get(), Document);
  }
  int32_t GetWorkspace(IWorkspace** Workspace) override {
    return Give<IWorkspace>(TheWorkspace(), Workspace);
  }

  // One workspace serves both the client's GetWorkspace and the exported one.
  static IWorkspace* TheWorkspace() {
    static WorkspaceImpl Workspace;
    return &Workspace;
  }
};

ClientImpl& TheClient() {
  static ClientImpl Client;
  return Client;
}

} // namespace

void Record(const std::string& Line) {
  TheRecord().push_back(Line);
}

// Returns a copy, so lines recorded later do not change what the caller holds.
std::vector<std::string> HostRecord() {
  return TheRecord();
}

void ClearHostRecord() {
  TheRecord().clear();
}

void SetProcessHandler(ProcessHandler Handler) {
  TheHandler() = std::move(Handler);
}

IClient* ClientInterface() {
  return &TheClient();
}

} // namespace bravik

// Hands out the shared workspace directly, without going through Give.
BRAVIK_EXPORT vendra::IWorkspace* GetWorkspace(void) {
  return bravik::ClientImpl::TheWorkspace();
}
