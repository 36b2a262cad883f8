// The implementation base of the host's interfaces and the factory of object interfaces.
#pragma once

#include "BravikModel.h"
#include "sdk/Client.h"
#include "sdk/PcbServer.h"

#include <atomic>

namespace bravik {

// Counts references to an object implementing the interface chain TFirst, TRest... (each derived
// from the next); the object frees itself with its last reference.
template <class TFirst, class... TRest>
class Counted : public TFirst {
public:
  Counted() = default;
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  int32_t QueryInterface(const vendra::Guid& IID, void** Obj) noexcept override {
    if (Obj == nullptr) {
      return vendra::VR_E_INVALIDARG;
    }
    *Obj = nullptr;
    if (!Implements(IID)) {
      return vendra::VR_E_NOINTERFACE;
    }
    *Obj = static_cast<TFirst*>(this);
    AddRef();
    return vendra::VR_OK;
  }
  int32_t AddRef() noexcept override { return FRefs.fetch_add(1) + 1; }
  int32_t Release() noexcept override {
    const int32_t Left = FRefs.fetch_sub(1) - 1;
    if (Left == 0 && !FStatic) {
      delete this;
    }
    return Left;
  }

protected:
  ~Counted() override = default;
  // Whether this object answers IID; objects whose kind decides may narrow it.
  virtual bool Implements(const vendra::Guid& IID) const noexcept {
    return IID == TFirst::IID || ((IID == TRest::IID) || ...) || IID == vendra::IHostUnknown::IID;
  }
  // For the host's single instances, which live as long as the module.
  bool FStatic = false;

private:
  std::atomic<int32_t> FRefs{0};
};

// The interface object of a host object: the most specific one its kind has.
vendra::IPCB_Primitive* NewPrimitiveInterface(PcbApiHandle Handle);
vendra::IPCB_Board* NewBoardInterface(PcbApiHandle Handle);

// Hands out Obj through an out-parameter with one reference.
template <class I>
int32_t Give(I* Obj, I** Out) {
  if (Out == nullptr) {
    return vendra::VR_E_INVALIDARG;
  }
  *Out = Obj;
  if (Obj == nullptr) {
    return vendra::VR_FALSE;
  }
  Obj->AddRef();
  return vendra::VR_OK;
}

// Copies Source into a caller's name buffer of Size bytes, cut to fit.
inline int32_t CopyName(std::string_view Source, char* Buffer, int32_t Size) {
  if (Buffer == nullptr || Size <= 0) {
    return vendra::VR_E_INVALIDARG;
  }
  CopyText(Buffer, static_cast<size_t>(Size), Source);
  return vendra::VR_OK;
}

vendra::IPCB_ServerInterface* PcbServer();
vendra::IServerModule* PcbServerModule();

} // namespace bravik
