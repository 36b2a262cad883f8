// The exported PcbApi_ functions and the two host state functions.
#include "BravikHost.h"
#include "BravikModel.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

// extern "C" keeps these names unmangled, and default visibility exports them from the shared
// object even when the rest is built with hidden visibility.
#define BRAVIK_EXPORT extern "C" __attribute__((visibility("default")))

namespace bravik {

namespace {

// Accepts layer numbers 0 through PCBLAYER_LAST inclusive; PcbApi_QueryBoardLayer applies its own
// range that starts at 1 instead.
bool ValidLayer(int32_t Layer) {
  return Layer >= 0 && Layer <= PCBLAYER_LAST;
}

// ObjectId and Component are only read: WritePrim leaves both alone, so a record cannot change an
// object's kind or the component it belongs to.
void ReadPrim(const Object& O, PcbApiPrimitiveRec& R) {
  R.ObjectId = O.Id;
  R.Layer = O.Layer;
  R.Component = O.Component;
  R.IsKeepOut = O.KeepOut ? 1 : 0;
  R.Selected = O.Selected ? 1 : 0;
  R.Locked = O.Locked ? 1 : 0;
}

// The layer is checked before anything is assigned, so a refusal leaves the object as it was;
// WriteFields relies on this to write nothing when it returns false.
bool WritePrim(Object& O, const PcbApiPrimitiveRec& R) {
  if (!ValidLayer(R.Layer)) {
    return false;
  }
  O.Layer = R.Layer;
  O.KeepOut = R.IsKeepOut != 0;
  O.Selected = R.Selected != 0;
  O.Locked = R.Locked != 0;
  return true;
}

// Reads or writes one object through its record. A write that changes an object on the board
// marks the board modified.
template <class TRec, class TRead, class TWrite>
int32_t Query(PcbApiHandle Handle, int32_t Mode, TRec* Rec, int32_t Id, TRead Read, TWrite Write) {
  // Id 0, as passed by PcbApi_QueryPrimitive, looks the handle up without naming a kind; any other
  // Id is handed to Find with the handle.
  Host& H = Host::Get();
  Object* O = Id == 0 ? H.Find(Handle) : H.Find(Handle, Id);
  // The board's own object is never read or written through a record, and a null record is refused
  // before any lookup result is used.
  if (O == nullptr || Rec == nullptr || O->Id == PCBID_BOARD) {
    return 0;
  }
  if (Mode == PCBAPI_READ) {
    // Zeroing first makes the bytes the reader does not set, padding included, zero, which the
    // memcmp below depends on.
    std::memset(static_cast<void*>(Rec), 0, sizeof(TRec));
    Read(*O, *Rec);
    return 1;
  }
  // Mode is passed on to Write, so only the component writer tells PCBAPI_WRITE_WITH_PARTS apart
  // from PCBAPI_WRITE.
  if (Mode != PCBAPI_WRITE && Mode != PCBAPI_WRITE_WITH_PARTS) {
    return 0;
  }
  // The change is found by comparing what Read gives before and after, not the incoming record, so
  // fields Write ignores (ObjectId, Component, a text's Role) cannot count as a change; writing
  // back the values just read leaves the board unmodified.
  TRec Before;
  std::memset(static_cast<void*>(&Before), 0, sizeof(TRec));
  Read(*O, Before);
  // Every Write in this file checks its input before assigning, so a 0 here means the object is
  // unchanged.
  if (!Write(*O, *Rec, Mode)) {
    return 0;
  }
  TRec After;
  std::memset(static_cast<void*>(&After), 0, sizeof(TRec));
  Read(*O, After);
  // The board is touched only when a readable field changed and H.IsLive holds for the object.
  if (std::memcmp(&Before, &After, sizeof(TRec)) != 0 && H.IsLive(*O)) {
    H.Touch();
  }
  return 1;
}

// A field a record has in common with the object: a coordinate or number, or an angle.
template <class TRec>
struct RecordField {
  // Exactly one pair is set by Same: the int pair or the real pair; ReadFields and WriteFields
  // test Int alone to choose between them.
  int32_t TRec::*RecInt = nullptr;
  int32_t Object::*Int = nullptr;
  double TRec::*RecReal = nullptr;
  double Object::*Real = nullptr;
};

// Overload resolution on the member pointer types picks the pair, so a table entry whose record
// field and object field differ in type matches neither overload and does not compile.
template <class TRec>
constexpr RecordField<TRec> Same(int32_t TRec::*RecInt, int32_t Object::*Int) {
  return {RecInt, Int};
}
template <class TRec>
constexpr RecordField<TRec> Same(double TRec::*RecReal, double Object::*Real) {
  return {nullptr, nullptr, RecReal, Real};
}

// The radius is kept in Size and the start and end angles in Angle1 and Angle2.
constexpr RecordField<PcbApiArcRec> ArcFields[] = {
    Same(&PcbApiArcRec::CenterX, &Object::X1),
    Same(&PcbApiArcRec::CenterY, &Object::Y1),
    Same(&PcbApiArcRec::Radius, &Object::Size),
    Same(&PcbApiArcRec::StartAngle, &Object::Angle1),
    Same(&PcbApiArcRec::EndAngle, &Object::Angle2),
    Same(&PcbApiArcRec::Width, &Object::Width),
};
constexpr RecordField<PcbApiTrackRec> TrackFields[] = {
    Same(&PcbApiTrackRec::X1, &Object::X1),       Same(&PcbApiTrackRec::Y1, &Object::Y1),
    Same(&PcbApiTrackRec::X2, &Object::X2),       Same(&PcbApiTrackRec::Y2, &Object::Y2),
    Same(&PcbApiTrackRec::Width, &Object::Width),
};
// The fill's rotation is kept in Angle1, the same field that holds a component's or pad's
// rotation.
constexpr RecordField<PcbApiFillRec> FillFields[] = {
    Same(&PcbApiFillRec::X1, &Object::X1),           Same(&PcbApiFillRec::Y1, &Object::Y1),
    Same(&PcbApiFillRec::X2, &Object::X2),           Same(&PcbApiFillRec::Y2, &Object::Y2),
    Same(&PcbApiFillRec::Rotation, &Object::Angle1),
};
// Int1 holds the pad shape; Int2 holds the plated flag, which the pad lambdas copy by hand.
constexpr RecordField<PcbApiPadRec> PadFields[] = {
    Same(&PcbApiPadRec::X, &Object::X1),          Same(&PcbApiPadRec::Y, &Object::Y1),
    Same(&PcbApiPadRec::HoleSize, &Object::Hole), Same(&PcbApiPadRec::Rotation, &Object::Angle1),
    Same(&PcbApiPadRec::Shape, &Object::Int1),
};
// Int1 and Int2 hold the low and high layers, each range-checked by ValidLayer before the write.
constexpr RecordField<PcbApiViaRec> ViaFields[] = {
    Same(&PcbApiViaRec::X, &Object::X1),          Same(&PcbApiViaRec::Y, &Object::Y1),
    Same(&PcbApiViaRec::HoleSize, &Object::Hole), Same(&PcbApiViaRec::Size, &Object::Size),
    Same(&PcbApiViaRec::LowLayer, &Object::Int1), Same(&PcbApiViaRec::HighLayer, &Object::Int2),
};
// Int1 (role) and Int2 (mirrored) are copied by hand in the text lambdas, not through this table.
constexpr RecordField<PcbApiTextRec> TextFields[] = {
    Same(&PcbApiTextRec::X, &Object::X1),
    Same(&PcbApiTextRec::Y, &Object::Y1),
    Same(&PcbApiTextRec::Height, &Object::Size),
    Same(&PcbApiTextRec::Width, &Object::Width),
    Same(&PcbApiTextRec::Rotation, &Object::Angle1),
};
// Height is kept in Size, which PcbApi_LoadComponentFromLibrary also sets from the footprint's
// height.
constexpr RecordField<PcbApiComponentRec> ComponentFields[] = {
    Same(&PcbApiComponentRec::X, &Object::X1),
    Same(&PcbApiComponentRec::Y, &Object::Y1),
    Same(&PcbApiComponentRec::Rotation, &Object::Angle1),
    Same(&PcbApiComponentRec::Height, &Object::Size),
};
// Option1 lives in Int2 because Int1 holds the rule kind, which is read but never written.
constexpr RecordField<PcbApiRuleRec> RuleFields[] = {
    Same(&PcbApiRuleRec::Option1, &Object::Int2),
};

// Reads the common part of the record and Fields.
template <class TRec, size_t N>
void ReadFields(const Object& O, TRec& R, const RecordField<TRec> (&Fields)[N]) {
  ReadPrim(O, R.Prim);
  // Each entry copies one field, chosen as an int or a real by whether its Int member is set.
  for (const RecordField<TRec>& F : Fields) {
    if (F.Int != nullptr) {
      R.*F.RecInt = O.*F.Int;
    } else {
      R.*F.RecReal = O.*F.Real;
    }
  }
}

// Writes the common part of the record and Fields; false, writing nothing, for a bad layer.
template <class TRec, size_t N>
bool WriteFields(Object& O, const TRec& R, const RecordField<TRec> (&Fields)[N]) {
  // WritePrim runs first so a bad layer returns before any table field is written.
  if (!WritePrim(O, R.Prim)) {
    return false;
  }
  for (const RecordField<TRec>& F : Fields) {
    if (F.Int != nullptr) {
      O.*F.Int = R.*F.RecInt;
    } else {
      O.*F.Real = R.*F.RecReal;
    }
  }
  return true;
}

// The bottom flag comes from the layer alone, so a component on any layer but PCBLAYER_BOTTOM
// counts as on top.
Placement PlacementOf(const Object& C) {
  return Placement{C.X1, C.Y1, C.Angle1, C.Layer == PCBLAYER_BOTTOM};
}

// The libraries of Board, read on first use.
void LoadLibraries(Board& B) {
  // The flag is set before reading, so a library that fails to read is not retried on every
  // lookup; only UpdateCachedLibrariesNow clears it.
  if (B.LibrariesLoaded) {
    return;
  }
  B.LibrariesLoaded = true;
  B.Libraries.clear();
  // A relative library path is taken from the board file's folder: board boards/main.vpcb with
  // library lib/parts.lib reads boards/lib/parts.lib.
  const std::filesystem::path Folder = std::filesystem::path(B.Path).parent_path();
  for (const std::string& Name : B.LibraryPaths) {
    std::filesystem::path P(Name);
    if (P.is_relative()) {
      P = Folder / P;
    }
    std::string Text;
    std::string Why;
    Library Lib;
    DocumentError Error;
    // A library that cannot be read or parsed is recorded and skipped; the others still load.
    if (!ReadFile(P.string(), Text, Why)) {
      Record("library " + P.string() + " cannot be read: " + Why);
      continue;
    }
    if (!ReadLibrary(Text, P.string(), Lib, Error)) {
      Record("library " + Error.Text());
      continue;
    }
    Record("library " + P.string() + " loaded: " + std::to_string(Lib.Footprints.size()) +
           " footprints");
    B.Libraries.push_back(std::move(Lib));
  }
}

// The first match wins, in the order of LibraryPaths and then of footprints within each library;
// the pointer is into B.Libraries and lasts only until LoadLibraries clears it.
const Footprint* FindFootprint(Board& B, const std::string& Name) {
  LoadLibraries(B);
  for (const Library& Lib : B.Libraries) {
    for (const Footprint& F : Lib.Footprints) {
      if (SameText(F.Name, Name)) {
        return &F;
      }
    }
  }
  return nullptr;
}

} // namespace

} // namespace bravik

using namespace bravik;

BRAVIK_EXPORT PcbApiHandle PcbApi_GetCurrentBoardHandle(void) {
  Board* B = Host::Get().Current();
  // 0 stands for no current board.
  return B != nullptr ? B->Handle : 0;
}

BRAVIK_EXPORT int32_t PcbApi_QueryBoard(PcbApiHandle Handle, int32_t Mode, PcbApiBoardRec* Rec) {
  Host& H = Host::Get();
  Board* B = H.FindBoard(Handle);
  if (B == nullptr || Rec == nullptr) {
    return 0;
  }
  if (Mode == PCBAPI_READ) {
    std::memset(Rec, 0, sizeof *Rec);
    CopyText(Rec->FileName, sizeof Rec->FileName, B->Path);
    Rec->UnitCode = B->UnitCode;
    Rec->UnplacedComponents = B->Unplaced ? 1 : 0;
    return 1;
  }
  // Only unit codes 0 and 1 are taken; any other code, or any mode but PCBAPI_WRITE, returns 0
  // with the board unchanged.
  if (Mode != PCBAPI_WRITE || (Rec->UnitCode != 0 && Rec->UnitCode != 1)) {
    return 0;
  }
  const bool Unplaced = Rec->UnplacedComponents != 0;
  // The board is touched only when a value differs, so writing back what was read does not mark it
  // modified.
  if (B->UnitCode != Rec->UnitCode || B->Unplaced != Unplaced) {
    B->UnitCode = Rec->UnitCode;
    B->Unplaced = Unplaced;
    H.Touch();
  }
  return 1;
}

BRAVIK_EXPORT int32_t PcbApi_QueryBoardLayer(PcbApiHandle Handle, int32_t Mode, int32_t Layer,
                                             PcbApiLayerRec* Rec) {
  Host& H = Host::Get();
  Board* B = H.FindBoard(Handle);
  // Layer 0 is refused here although ValidLayer accepts it; the layer number indexes LayerNames
  // directly.
  if (B == nullptr || Rec == nullptr || Layer < 1 || Layer > PCBLAYER_LAST) {
    return 0;
  }
  std::string& Name = B->LayerNames[static_cast<size_t>(Layer)];
  if (Mode == PCBAPI_READ) {
    std::memset(Rec, 0, sizeof *Rec);
    CopyText(Rec->Name, sizeof Rec->Name, Name);
    return 1;
  }
  if (Mode != PCBAPI_WRITE) {
    return 0;
  }
  const std::string NewName = TextOf(Rec->Name, sizeof Rec->Name);
  // An empty name is refused, so a write can never clear a layer's name.
  if (NewName.empty()) {
    return 0;
  }
  if (NewName != Name) {
    Name = NewName;
    H.Touch();
  }
  return 1;
}

BRAVIK_EXPORT PcbApiHandle PcbApi_CreateIterator(PcbApiHandle Container, uint32_t ObjectSet,
                                                 int32_t Layer) {
  Host& H = Host::Get();
  // The container may be a board or a component; anything else gives no iterator.
  if (H.FindBoard(Container) == nullptr && H.Find(Container, PCBID_COMPONENT) == nullptr) {
    return 0;
  }
  // The handles are gathered once here; objects made after this call are not visited.
  return H.NewIterator(H.Collect(Container, ObjectSet, Layer));
}

BRAVIK_EXPORT PcbApiHandle PcbApi_GetNextObject(PcbApiHandle Handle) {
  Host& H = Host::Get();
  Iterator* It = H.FindIterator(Handle);
  if (It == nullptr) {
    return 0;
  }
  // Objects destroyed since the iterator was made are passed over.
  while (It->Next < It->Items.size()) {
    // Next moves past each item before the check, so a destroyed item is used up and not tried
    // again.
    const PcbApiHandle Item = It->Items[It->Next++];
    if (H.Find(Item) != nullptr) {
      return Item;
    }
  }
  // 0 ends the walk and also answers an unknown iterator handle.
  return 0;
}

BRAVIK_EXPORT PcbApiHandle PcbApi_GetFirstObject(PcbApiHandle Handle) {
  // An unknown handle is not rewound; GetNextObject then returns 0 for it.
  if (Iterator* It = Host::Get().FindIterator(Handle)) {
    It->Next = 0;
  }
  return PcbApi_GetNextObject(Handle);
}

BRAVIK_EXPORT int32_t PcbApi_DestroyIterator(PcbApiHandle Handle) {
  return Host::Get().DestroyIterator(Handle) ? 1 : 0;
}

BRAVIK_EXPORT int32_t PcbApi_GetObjectIdFromObjectHandle(PcbApiHandle Handle) {
  const Object* O = Host::Get().Find(Handle);
  return O != nullptr ? O->Id : 0;
}

BRAVIK_EXPORT int32_t PcbApi_QueryPrimitive(PcbApiHandle Handle, int32_t Mode,
                                            PcbApiPrimitiveRec* Rec) {
  return Query(
      Handle, Mode, Rec, 0, [](const Object& O, PcbApiPrimitiveRec& R) { ReadPrim(O, R); },
      [](Object& O, const PcbApiPrimitiveRec& R, int32_t) { return WritePrim(O, R); });
}

BRAVIK_EXPORT int32_t PcbApi_QueryArc(PcbApiHandle Handle, int32_t Mode, PcbApiArcRec* Rec) {
  return Query(
      Handle, Mode, Rec, PCBID_ARC,
      [](const Object& O, PcbApiArcRec& R) { ReadFields(O, R, ArcFields); },
      [](Object& O, const PcbApiArcRec& R, int32_t) {
        // A negative radius or width is refused before anything is written.
        return R.Radius >= 0 && R.Width >= 0 && WriteFields(O, R, ArcFields);
      });
}

BRAVIK_EXPORT int32_t PcbApi_QueryTrack(PcbApiHandle Handle, int32_t Mode, PcbApiTrackRec* Rec) {
  return Query(
      Handle, Mode, Rec, PCBID_TRACK,
      [](const Object& O, PcbApiTrackRec& R) { ReadFields(O, R, TrackFields); },
      [](Object& O, const PcbApiTrackRec& R, int32_t) {
        return R.Width >= 0 && WriteFields(O, R, TrackFields);
      });
}

BRAVIK_EXPORT int32_t PcbApi_QueryFill(PcbApiHandle Handle, int32_t Mode, PcbApiFillRec* Rec) {
  // Corners are kept as written: a caller may move them one at a time.
  return Query(
      Handle, Mode, Rec, PCBID_FILL,
      [](const Object& O, PcbApiFillRec& R) { ReadFields(O, R, FillFields); },
      [](Object& O, const PcbApiFillRec& R, int32_t) { return WriteFields(O, R, FillFields); });
}

BRAVIK_EXPORT int32_t PcbApi_QueryPad(PcbApiHandle Handle, int32_t Mode, PcbApiPadRec* Rec) {
  return Query(
      Handle, Mode, Rec, PCBID_PAD,
      [](const Object& O, PcbApiPadRec& R) {
        ReadFields(O, R, PadFields);
        // Plated comes from Int2, which the write stores as 0 or 1 whatever nonzero value the
        // caller gave.
        R.Plated = O.Int2;
        const auto& S = O.PadSizes;
        R.TopXSize = S[0];
        R.TopYSize = S[1];
        R.MidXSize = S[2];
        R.MidYSize = S[3];
        R.BotXSize = S[4];
        R.BotYSize = S[5];
        CopyText(R.Name, sizeof R.Name, O.Name);
      },
      [](Object& O, const PcbApiPadRec& R, int32_t) {
        const int32_t Sizes[6] = {R.TopXSize, R.TopYSize, R.MidXSize,
                                  R.MidYSize, R.BotXSize, R.BotYSize};
        // The shape must be 0, 1 or 2 and every size and the hole non-negative; all is checked
        // before WriteFields so a refusal writes nothing.
        if (R.HoleSize < 0 || R.Shape < 0 || R.Shape > 2 ||
            std::any_of(Sizes, Sizes + 6, [](int32_t S) { return S < 0; }) ||
            !WriteFields(O, R, PadFields)) {
          return false;
        }
        O.Int2 = R.Plated != 0 ? 1 : 0;
        // The six sizes go in the order top X, top Y, mid X, mid Y, bottom X, bottom Y, matching
        // the read above.
        std::copy(Sizes, Sizes + 6, O.PadSizes.begin());
        O.Name = TextOf(R.Name, sizeof R.Name);
        return true;
      });
}

BRAVIK_EXPORT int32_t PcbApi_QueryVia(PcbApiHandle Handle, int32_t Mode, PcbApiViaRec* Rec) {
  return Query(
      Handle, Mode, Rec, PCBID_VIA,
      [](const Object& O, PcbApiViaRec& R) { ReadFields(O, R, ViaFields); },
      [](Object& O, const PcbApiViaRec& R, int32_t) {
        // Both layers are checked separately; nothing requires the low layer to be below the high
        // one.
        return R.HoleSize >= 0 && R.Size >= 0 && ValidLayer(R.LowLayer) &&
               ValidLayer(R.HighLayer) && WriteFields(O, R, ViaFields);
      });
}

BRAVIK_EXPORT int32_t PcbApi_QueryText(PcbApiHandle Handle, int32_t Mode, PcbApiTextRec* Rec) {
  return Query(
      Handle, Mode, Rec, PCBID_TEXT,
      [](const Object& O, PcbApiTextRec& R) {
        ReadFields(O, R, TextFields);
        R.Mirrored = O.Int2;
        // Role is only read: the write lambda leaves Int1 as it is.
        R.Role = O.Int1;
        CopyText(R.Text, sizeof R.Text, O.Name);
      },
      [](Object& O, const PcbApiTextRec& R, int32_t) {
        if (R.Height < 0 || R.Width < 0 || !WriteFields(O, R, TextFields)) {
          return false;
        }
        O.Int2 = R.Mirrored != 0 ? 1 : 0;
        O.Name = TextOf(R.Text, sizeof R.Text);
        return true;
      });
}

BRAVIK_EXPORT int32_t PcbApi_QueryComponent(PcbApiHandle Handle, int32_t Mode,
                                            PcbApiComponentRec* Rec) {
  return Query(
      Handle, Mode, Rec, PCBID_COMPONENT,
      [](const Object& O, PcbApiComponentRec& R) {
        ReadFields(O, R, ComponentFields);
        R.Moveable = O.Int3;
        R.AutoPositionName = (O.Flags & cfAutoName) != 0 ? 1 : 0;
        R.AutoPositionComment = (O.Flags & cfAutoComment) != 0 ? 1 : 0;
        R.NameOn = (O.Flags & cfNameOn) != 0 ? 1 : 0;
        R.CommentOn = (O.Flags & cfCommentOn) != 0 ? 1 : 0;
        R.NameText = O.NameText;
        R.CommentText = O.CommentText;
        CopyText(R.Pattern, sizeof R.Pattern, O.Name);
      },
      [](Object& O, const PcbApiComponentRec& R, int32_t Mode) {
        // Checked before From is taken and before WriteFields, so a component on any other layer
        // is refused untouched.
        if (R.Prim.Layer != PCBLAYER_TOP && R.Prim.Layer != PCBLAYER_BOTTOM) {
          return false; // a component lies on the top or the bottom side
        }
        // From is taken before the fields are written, to compare against the new placement.
        const Placement From = PlacementOf(O);
        if (!WriteFields(O, R, ComponentFields)) {
          return false;
        }
        O.Int3 = R.Moveable != 0 ? 1 : 0;
        // Flags is rebuilt from the four booleans alone, so any other bit it held is cleared by a
        // write.
        O.Flags = (R.AutoPositionName != 0 ? cfAutoName : 0) |
                  (R.AutoPositionComment != 0 ? cfAutoComment : 0) |
                  (R.NameOn != 0 ? cfNameOn : 0) | (R.CommentOn != 0 ? cfCommentOn : 0);
        O.Name = TextOf(R.Pattern, sizeof R.Pattern);
        const Placement To = PlacementOf(O);
        // Only PCBAPI_WRITE_WITH_PARTS carries the parts along; with plain PCBAPI_WRITE a move of
        // X from 1000 to 1500 shifts the component but leaves its parts where they were.
        if (Mode == PCBAPI_WRITE_WITH_PARTS &&
            (From.X != To.X || From.Y != To.Y || From.Rotation != To.Rotation ||
             From.Bottom != To.Bottom)) {
          Host& H = Host::Get();
          for (PcbApiHandle Part : O.Parts) {
            // Part handles that no longer find an object are passed over.
            if (Object* P = H.Find(Part)) {
              Transform(*P, From, To);
            }
          }
          // Touched here as well because Query's before-and-after comparison reads only the
          // component, not its parts.
          if (H.IsLive(O)) {
            H.Touch();
          }
        }
        return true;
      });
}

BRAVIK_EXPORT int32_t PcbApi_QueryRuleExt(PcbApiHandle Handle, int32_t Mode, PcbApiRuleRec* Rec) {
  return Query(
      Handle, Mode, Rec, PCBID_RULE,
      [](const Object& O, PcbApiRuleRec& R) {
        ReadFields(O, R, RuleFields);
        R.RuleKind = O.Int1;
        // Enabled and Priority always read as 1, and the write ignores them and RuleKind.
        R.Enabled = 1;
        R.Priority = 1;
        CopyText(R.Name, sizeof R.Name, O.Name);
      },
      [](Object& O, const PcbApiRuleRec& R, int32_t) {
        if (!WriteFields(O, R, RuleFields)) {
          return false;
        }
        O.Name = TextOf(R.Name, sizeof R.Name);
        return true;
      });
}

BRAVIK_EXPORT int32_t PcbApi_QueryObjectBoundingRectangle(PcbApiHandle Handle, PcbApiCoord* X1,
                                                          PcbApiCoord* Y1, PcbApiCoord* X2,
                                                          PcbApiCoord* Y2) {
  Host& H = Host::Get();
  const Object* O = H.Find(Handle);
  // Refused for the board object or any null output; the outputs are then left unwritten.
  if (O == nullptr || O->Id == PCBID_BOARD || !X1 || !Y1 || !X2 || !Y2) {
    return 0;
  }
  const Rect R = BoundingRect(H, *O);
  *X1 = R.X1;
  *Y1 = R.Y1;
  *X2 = R.X2;
  *Y2 = R.Y2;
  return 1;
}

BRAVIK_EXPORT PcbApiHandle PcbApi_CreateObject(int32_t ObjectId) {
  // Only these kinds can be made here; boards, rules and any other id give 0.
  switch (ObjectId) {
  case PCBID_ARC:
  case PCBID_PAD:
  case PCBID_VIA:
  case PCBID_TRACK:
  case PCBID_TEXT:
  case PCBID_FILL:
  case PCBID_COMPONENT:
  case PCBID_REGION:
  case PCBID_BODY: {
    Object* O = Host::Get().Create(ObjectId);
    return O != nullptr ? O->Handle : 0;
  }
  default:
    return 0;
  }
}

BRAVIK_EXPORT int32_t PcbApi_DestroyObject(PcbApiHandle Handle) {
  Host& H = Host::Get();
  const Object* O = H.Find(Handle);
  // The board object itself cannot be destroyed through this call.
  if (O == nullptr || O->Id == PCBID_BOARD) {
    return 0;
  }
  H.Destroy(Handle);
  return 1;
}

BRAVIK_EXPORT int32_t PcbApi_SetOwnerBoard(PcbApiHandle Handle, PcbApiHandle BoardHandle) {
  Host& H = Host::Get();
  Object* O = H.Find(Handle);
  if (O == nullptr || O->Id == PCBID_BOARD || H.FindBoard(BoardHandle) == nullptr) {
    return 0;
  }
  // Only the owner is set; the board is not touched and the object is not added to the board's
  // contents here.
  O->Board = BoardHandle;
  return 1;
}

BRAVIK_EXPORT int32_t PcbApi_AddObjectToContainer(PcbApiHandle BoardHandle, PcbApiHandle Handle) {
  Host& H = Host::Get();
  Object* O = H.Find(Handle);
  if (O == nullptr || H.FindBoard(BoardHandle) == nullptr) {
    return 0;
  }
  // BoardHandle is only checked to exist; AddToBoard is given the object alone.
  return H.AddToBoard(*O) ? 1 : 0;
}

BRAVIK_EXPORT int32_t PcbApi_DeleteObjectFromContainer(PcbApiHandle BoardHandle,
                                                       PcbApiHandle Handle) {
  Host& H = Host::Get();
  Object* O = H.Find(Handle);
  if (O == nullptr || O->Id == PCBID_BOARD || H.FindBoard(BoardHandle) == nullptr) {
    return 0;
  }
  // As with adding, the board handle is only checked to exist.
  return H.RemoveFromBoard(*O) ? 1 : 0;
}

BRAVIK_EXPORT int32_t PcbApi_LoadComponentFromLibrary(PcbApiHandle Handle, const char* Pattern) {
  Host& H = Host::Get();
  Object* C = H.Find(Handle, PCBID_COMPONENT);
  if (C == nullptr || Pattern == nullptr) {
    return 0;
  }
  // A component with no known owner board falls back to the current board.
  Board* B = H.FindBoard(C->Board);
  if (B == nullptr) {
    B = H.Current();
  }
  if (B == nullptr) {
    return 0;
  }
  const Footprint* F = FindFootprint(*B, TextOf(Pattern, PCBAPI_NAME_SIZE - 1));
  if (F == nullptr) {
    return 0;
  }
  C = H.Find(Handle); // reading libraries made no objects, but stay on the safe side
  // The old parts go; the designator and comment stay.
  const std::vector<PcbApiHandle> Old = C->Parts;
  // The loop walks a copy, not C->Parts, while objects are destroyed; the designator and comment
  // texts are kept.
  for (PcbApiHandle Part : Old) {
    if (Part != C->NameText && Part != C->CommentText) {
      H.Destroy(Part);
    }
  }
  // C is looked up again after each call that can create or destroy objects rather than held
  // across them.
  C = H.Find(Handle);
  const Placement To = PlacementOf(*C);
  for (const auto& Source : F->Parts) {
    Object* Part = CopyPart(H, *Source);
    if (Part == nullptr) {
      continue;
    }
    C = H.Find(Handle);
    // Each copied part is moved from the default placement to the component's, so footprint
    // coordinates become board coordinates.
    Transform(*Part, Placement{}, To);
    Part->Component = C->Handle;
    C->Parts.push_back(Part->Handle);
  }
  // The pattern name and height now come from the footprint found, not from the Pattern text as
  // given.
  C->Name = F->Name;
  C->Size = F->Height;
  if (H.IsLive(*C)) {
    H.Touch();
  }
  return 1;
}

BRAVIK_EXPORT int32_t PcbApi_QueryComponent_ApplyAutopositionNameComment(PcbApiHandle Handle) {
  Host& H = Host::Get();
  Object* C = H.Find(Handle, PCBID_COMPONENT);
  if (C == nullptr) {
    return 0;
  }
  // Nothing is moved unless either auto flag is set; the call returns 1 either way.
  if ((C->Flags & (cfAutoName | cfAutoComment)) != 0) {
    AutoPosition(H, *C);
    if (H.IsLive(*C)) {
      H.Touch();
    }
  }
  return 1;
}

BRAVIK_EXPORT void UpdateCachedLibrariesNow(void) {
  if (Board* B = Host::Get().Current()) {
    // Clearing the flag makes LoadLibraries read every library again; its clear of Libraries ends
    // any footprint pointer handed out before.
    B->LibrariesLoaded = false;
    Record("libraries reloaded");
    LoadLibraries(*B);
  }
}

// Returns the previous setting as 0 or 1, and records only when the setting actually changes.
BRAVIK_EXPORT int32_t SetState_EnableFileModifiedCheck(int32_t Enabled) {
  Host& H = Host::Get();
  const bool Before = H.FileModifiedCheck;
  H.FileModifiedCheck = Enabled != 0;
  if (Before != H.FileModifiedCheck) {
    Record(std::string("file-modified check ") + (Enabled != 0 ? "on" : "off"));
  }
  return Before ? 1 : 0;
}
