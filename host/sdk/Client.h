// The host client: the process commands, the server modules, the open documents and the
// workspace. The host program exports ClientAPI_GetClientInterface; the host module exports
// GetWorkspace.
#pragma once

#include "VendraBase.h"

namespace vendra {

// An open document of the host.
class IServerDocument : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{0A43028B-04FA-4FE7-BB2C-F61BF07287A6}");

  virtual int32_t GetFileName(char* Buffer, int32_t Size) = 0;
  // Shows the document in its view number ViewIndex (0: the board editor).
  virtual int32_t SetCurrentView(int32_t ViewIndex) = 0;
  // Brings the document to the front of the host.
  virtual int32_t Focus() = 0;
  virtual int32_t GetModified(int32_t* Modified) = 0;
};

// The project a document belongs to.
class IProject : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{8EE26D5B-3C01-4174-AB61-B4ECCA129395}");

  virtual int32_t GetPath(char* Buffer, int32_t Size) = 0;
  // Records a file made from the project's documents (a report, an export).
  virtual int32_t AddGeneratedDocument(const char* FileName) = 0;
};

class IWorkspace : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{F511BDD6-28EF-4C27-92D9-F8F1BCEFAA18}");

  // The project of the focused document, VR_FALSE and null when none.
  virtual int32_t GetFocusedProject(IProject** Project) = 0;
};

// A module of the host serving one kind of document; QueryInterface reaches its own interface
// (the module "PCB" answers IPCB_ServerInterface).
class IServerModule : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{7B25D0CB-EA03-47B5-AE5A-3D619ECDDCA3}");

  virtual int32_t GetModuleName(char* Buffer, int32_t Size) = 0;
};

class IClient : public IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{0A1EE51D-840D-4276-A628-CF4F7EFF9F64}");

  // Runs a process command such as "PCB:Zoom" with parameters "Name=Value" separated by "|"
  // (names ignore ASCII case). VR_E_INVALIDARG for a process the host does not know.
  virtual int32_t SendMessage(const char* Process, const char* Parameters) = 0;
  // The server module Name ("PCB"), VR_FALSE and null when the host has none of that name.
  virtual int32_t GetServerModuleByName(const char* Name, IServerModule** Module) = 0;
  // The open document of Path (compared as the host compares paths), VR_FALSE and null when
  // none.
  virtual int32_t GetDocumentByPath(const char* Path, IServerDocument** Document) = 0;
  virtual int32_t GetWorkspace(IWorkspace** Workspace) = 0;
};

} // namespace vendra

extern "C" {
// The host's client, owned by the host and alive while it runs: the pointer carries no reference.
// Exported by the host program.
vendra::IClient* ClientAPI_GetClientInterface(void);
// The host's workspace, likewise borrowed. Exported by the host module.
vendra::IWorkspace* GetWorkspace(void);
}
