// The host services the driver and the entry points ask for through the host client: the board
// document, the workspace's project and the opening of files. Outside a host each does nothing.
#include "platform/SysUtils.h"
#include "plugin/qbtIDFImpExpDriver.h"
#include "sdk/Client.h"

#include <dlfcn.h>

namespace qbt {

namespace {

void Check(int32_t Result, const std::string& Operation) {
  if (!vendra::Succeeded(Result)) {
    throw Exception(
        Format("The host could not %s (error %d).", {Operation, std::to_string(Result)}));
  }
}

} // namespace

vendra::IClient* HostClient() {
  // The host program exports the client; a plug-in never links it.
  void* Program = dlopen(nullptr, RTLD_NOW);
  if (Program == nullptr) {
    return nullptr;
  }
  const auto GetClient = reinterpret_cast<decltype(&::ClientAPI_GetClientInterface)>(
      dlsym(Program, "ClientAPI_GetClientInterface"));
  dlclose(Program);
  return GetClient != nullptr ? GetClient() : nullptr;
}

void FocusBoardDocument(const std::string& FileName) {
  vendra::IClient* Client = HostClient();
  if (Client == nullptr || FileName.empty()) {
    return;
  }
  vendra::Ref<vendra::IServerDocument> Document;
  Check(Client->GetDocumentByPath(FileName.c_str(), Document.Put()), "find the board document");
  if (!Document) {
    return;
  }
  Check(Document->SetCurrentView(0), "show the board document");
  Check(Document->Focus(), "focus the board document");
}

void AddToWorkspace(const std::string& FileName) {
  vendra::IClient* Client = HostClient();
  if (Client == nullptr) {
    return;
  }
  vendra::Ref<vendra::IWorkspace> Workspace;
  if (!vendra::Succeeded(Client->GetWorkspace(Workspace.Put())) || !Workspace) {
    return;
  }
  vendra::Ref<vendra::IProject> Project;
  Check(Workspace->GetFocusedProject(Project.Put()), "find the project");
  if (Project) {
    Check(Project->AddGeneratedDocument(FileName.c_str()), "add " + FileName + " to the project");
  }
}

void OpenInHost(const std::string& FileName) {
  if (vendra::IClient* Client = HostClient()) {
    const std::string Parameters = "Filename=" + FileName;
    Check(Client->SendMessage("Worvane:OpenObject", Parameters.c_str()), "open " + FileName);
  }
}

} // namespace qbt
