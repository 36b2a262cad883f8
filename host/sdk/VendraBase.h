// The foundation of the host contract: handles and coordinates, interface identifiers, the root
// of every host interface with its reference counting, the result codes of interface calls, and
// the plain records shared by the PcbApi_ functions and the interfaces.
//
// Both sides of the contract (the host module and the plug-ins) include these headers; nothing in
// them needs code of either side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

// A handle names one object of the host (board, primitive, iterator); 0 is none. Handles are
// given by the host while a document is open and are never stored in documents.
typedef uint32_t PcbApiHandle;

// Host coordinates and lengths: signed 32-bit integers of 1/10000 mil (2.54 nm).
typedef int32_t PcbApiCoord;

// Host coordinate units per thousandth of an inch.
#define PCBAPI_UNITS_PER_MIL 10000

extern "C" {

// One segment of an outline (board outline, region contour, room shape). The segment starts at
// (X, Y); an arc (Kind 1) runs counter-clockwise from Angle1 to Angle2 (degrees) around
// (CenterX, CenterY) with Radius, a straight segment (Kind 0) runs to the next segment's vertex.
struct PcbApiSegment {
  int32_t Kind; // 0 straight, 1 arc
  PcbApiCoord X;
  PcbApiCoord Y;
  PcbApiCoord CenterX;
  PcbApiCoord CenterY;
  PcbApiCoord Radius;
  double Angle1;
  double Angle2;
};

// A polygon of straight-edged contours with holes, the layout the plug-ins' clipper works on:
// coordinates are host coordinates as doubles; the last vertex of a contour connects back to the
// first.
struct PcbApiClipVertex {
  double X;
  double Y;
};
struct PcbApiClipVertexList {
  int32_t NumVertices;
  PcbApiClipVertex* Vertex;
};
struct PcbApiClipPolygon {
  int32_t NumContours;
  int32_t* Hole; // NumContours flags; non-zero marks a hole
  PcbApiClipVertexList* Contour;
};

} // extern "C"

namespace vendra {

// ---------------------------------------------------------------------------------------------
// Result codes of interface calls. Negative codes are failures, which the plug-ins raise as
// exceptions; VR_FALSE is success with "no such thing" (an absent interface, the end of an
// iteration), never a failure.

enum : int32_t {
  VR_OK = 0,
  VR_FALSE = 1,
  VR_E_FAIL = -1,
  VR_E_NOINTERFACE = -2, // QueryInterface only: the object does not implement the interface
  VR_E_INVALIDARG = -3,  // a null pointer or a value out of range
  VR_E_BOUNDS = -4,      // an index outside the object's items
  VR_E_NOTFOUND = -5,    // the object behind the interface no longer exists
  VR_E_STATE = -6,       // the call is not allowed in the object's state
};

constexpr bool Succeeded(int32_t Result) {
  return Result >= 0;
}

// ---------------------------------------------------------------------------------------------
// Interface identifiers

struct Guid {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  friend constexpr bool operator==(const Guid& A, const Guid& B) {
    if (A.D1 != B.D1 || A.D2 != B.D2 || A.D3 != B.D3) {
      return false;
    }
    for (int I = 0; I < 8; ++I) {
      if (A.D4[I] != B.D4[I]) {
        return false;
      }
    }
    return true;
  }
};

namespace detail {
consteval uint32_t GuidHex(std::string_view Text, size_t From, size_t Count) {
  uint32_t Value = 0;
  for (size_t I = From; I < From + Count; ++I) {
    const char C = Text[I];
    uint32_t Digit = 0;
    if (C >= '0' && C <= '9') {
      Digit = static_cast<uint32_t>(C - '0');
    } else if (C >= 'A' && C <= 'F') {
      Digit = static_cast<uint32_t>(C - 'A' + 10);
    } else if (C >= 'a' && C <= 'f') {
      Digit = static_cast<uint32_t>(C - 'a' + 10);
    } else {
      throw "not a hexadecimal digit"; // ill-formed at compile time
    }
    Value = Value * 16 + Digit;
  }
  return Value;
}
} // namespace detail

// The identifier written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", checked at compile time.
consteval Guid ParseGuid(std::string_view Text) {
  if (Text.size() != 38 || Text[0] != '{' || Text[9] != '-' || Text[14] != '-' || Text[19] != '-' ||
      Text[24] != '-' || Text[37] != '}') {
    throw "malformed interface identifier";
  }
  Guid G;
  G.D1 = detail::GuidHex(Text, 1, 8);
  G.D2 = static_cast<uint16_t>(detail::GuidHex(Text, 10, 4));
  G.D3 = static_cast<uint16_t>(detail::GuidHex(Text, 15, 4));
  G.D4[0] = static_cast<uint8_t>(detail::GuidHex(Text, 20, 2));
  G.D4[1] = static_cast<uint8_t>(detail::GuidHex(Text, 22, 2));
  for (size_t I = 0; I < 6; ++I) {
    G.D4[2 + I] = static_cast<uint8_t>(detail::GuidHex(Text, 25 + 2 * I, 2));
  }
  return G;
}

// ---------------------------------------------------------------------------------------------
// The root of every host interface

// Every interface class names its identifier as IID. An interface pointer handed out through an
// out-parameter carries one reference, which the receiver releases.
class IHostUnknown {
public:
  static constexpr Guid IID = ParseGuid("{A527B231-9FA9-4E1F-BCDB-5B052B0A129F}");

  // Stores in *Obj a counted pointer to the interface IID of this object and returns VR_OK, or
  // stores nullptr and returns VR_E_NOINTERFACE.
  virtual int32_t QueryInterface(const Guid& IID, void** Obj) noexcept = 0;
  virtual int32_t AddRef() noexcept = 0;
  virtual int32_t Release() noexcept = 0;

protected:
  virtual ~IHostUnknown() = default;
};

// A counted pointer to a host interface.
template <class I>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(I* P) : FPtr(P) {
    if (FPtr != nullptr) {
      FPtr->AddRef();
    }
  }
  Ref(const Ref& Other) : Ref(Other.FPtr) {}
  Ref(Ref&& Other) noexcept : FPtr(std::exchange(Other.FPtr, nullptr)) {}
  ~Ref() { Reset(); }
  Ref& operator=(Ref Other) noexcept {
    std::swap(FPtr, Other.FPtr);
    return *this;
  }

  I* Get() const noexcept { return FPtr; }
  I* operator->() const noexcept { return FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }
  void Reset() noexcept {
    if (FPtr != nullptr) {
      std::exchange(FPtr, nullptr)->Release();
    }
  }
  // The address an out-parameter fills; the pointer held before is released.
  I** Put() noexcept {
    Reset();
    return &FPtr;
  }
  void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

private:
  I* FPtr = nullptr;
};

// The interface I of Obj, or nullptr when Obj does not implement it.
template <class I>
Ref<I> QueryAs(IHostUnknown* Obj) {
  Ref<I> Result;
  if (Obj != nullptr) {
    Obj->QueryInterface(I::IID, Result.PutVoid());
  }
  return Result;
}

} // namespace vendra
