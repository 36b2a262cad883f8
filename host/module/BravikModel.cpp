// The handle table, the board's object list and the iterators.
#include "BravikModel.h"

#include <algorithm>
#include <cstring>

namespace bravik {

// Default names indexed by layer number, from NoLayer at 0.
const char* const DefaultLayerNames[PCBLAYER_COUNT] = {
    "NoLayer",         "TopLayer",        "MidLayer1",       "MidLayer2",       "MidLayer3",
    "MidLayer4",       "MidLayer5",       "MidLayer6",       "MidLayer7",       "MidLayer8",
    "MidLayer9",       "MidLayer10",      "MidLayer11",      "MidLayer12",      "MidLayer13",
    "MidLayer14",      "MidLayer15",      "MidLayer16",      "MidLayer17",      "MidLayer18",
    "MidLayer19",      "MidLayer20",      "MidLayer21",      "MidLayer22",      "MidLayer23",
    "MidLayer24",      "MidLayer25",      "MidLayer26",      "MidLayer27",      "MidLayer28",
    "MidLayer29",      "MidLayer30",      "BottomLayer",     "TopOverlay",      "BottomOverlay",
    "TopPaste",        "BottomPaste",     "TopSolder",       "BottomSolder",    "InternalPlane1",
    "InternalPlane2",  "InternalPlane3",  "InternalPlane4",  "InternalPlane5",  "InternalPlane6",
    "InternalPlane7",  "InternalPlane8",  "InternalPlane9",  "InternalPlane10", "InternalPlane11",
    "InternalPlane12", "InternalPlane13", "InternalPlane14", "InternalPlane15", "InternalPlane16",
    "DrillGuide",      "KeepOutLayer",    "Mechanical1",     "Mechanical2",     "Mechanical3",
    "Mechanical4",     "Mechanical5",     "Mechanical6",     "Mechanical7",     "Mechanical8",
    "Mechanical9",     "Mechanical10",    "Mechanical11",    "Mechanical12",    "Mechanical13",
    "Mechanical14",    "Mechanical15",    "Mechanical16",    "DrillDrawing",    "MultiLayer",
    "ConnectLayer",    "BackGroundLayer", "DRCErrorLayer",   "HighlightLayer",  "GridColor1",
    "GridColor10",     "PadHoleLayer",    "ViaHoleLayer"};

// Keeps one slot past Count for the closing segment. A negative Count is taken as 0, leaving just
// that slot.
void Contour::SetCount(int32_t Count) {
  if (Count < 0) {
    Count = 0;
  }
  Segments.resize(static_cast<size_t>(Count) + 1, PcbApiSegment{});
}

// Overwrites the last slot with a segment whose other fields are all zero, leading back to the
// first vertex. An empty list is left alone.
void Contour::Close() {
  if (Segments.empty()) {
    return;
  }
  PcbApiSegment Closing{};
  Closing.X = Segments.front().X;
  Closing.Y = Segments.front().Y;
  Segments.back() = Closing;
}

// One host per process, built on first use.
Host& Host::Get() {
  static Host TheHost;
  return TheHost;
}

// Handles are 1-based table indices, so 0, anything past the table and destroyed slots all give
// nullptr.
Object* Host::Find(PcbApiHandle Handle) {
  if (Handle == 0 || Handle > FObjects.size()) {
    return nullptr;
  }
  return FObjects[Handle - 1].get();
}

Object* Host::Find(PcbApiHandle Handle, int32_t Id) {
  Object* Obj = Find(Handle);
  return Obj != nullptr && Obj->Id == Id ? Obj : nullptr;
}

Board* Host::FindBoard(PcbApiHandle Handle) {
  // Only the board currently open is found; handle 0 never matches.
  return FBoard && Handle != 0 && FBoard->Handle == Handle ? FBoard.get() : nullptr;
}

Object* Host::Create(int32_t Id) {
  return CreateIn(FObjects, Id);
}

// Adds an object of kind Id with that kind's default values. An unknown kind adds nothing and
// returns nullptr.
Object* CreateIn(std::vector<std::unique_ptr<Object>>& Table, int32_t Id) {
  auto Obj = std::make_unique<Object>();
  Obj->Id = Id;
  switch (Id) {
  case PCBID_ARC:
    Obj->Size = 500000;
    Obj->Angle2 = 360;
    Obj->Width = 100000;
    break;
  case PCBID_TRACK:
    Obj->Width = 100000;
    break;
  case PCBID_PAD:
    Obj->Layer = PCBLAYER_MULTI;
    Obj->Hole = 300000;
    Obj->Int2 = 1;
    Obj->PadSizes.fill(600000);
    break;
  case PCBID_VIA:
    Obj->Layer = PCBLAYER_MULTI;
    Obj->Hole = 280000;
    Obj->Size = 500000;
    Obj->Int1 = PCBLAYER_TOP;
    Obj->Int2 = PCBLAYER_BOTTOM;
    break;
  case PCBID_TEXT:
    Obj->Layer = PCBLAYER_TOP_OVERLAY;
    Obj->Size = 600000;
    Obj->Width = 100000;
    break;
  case PCBID_FILL:
    break;
  case PCBID_REGION:
    Obj->Shape = std::make_unique<Contour>();
    break;
  case PCBID_BODY:
    Obj->Layer = PCBLAYER_MECHANICAL1;
    break;
  case PCBID_RULE:
    Obj->Shape = std::make_unique<Contour>();
    break;
  case PCBID_COMPONENT:
    Obj->Int3 = 1;
    Obj->Flags = cfNameOn | cfCommentOn;
    break;
  default:
    return nullptr;
  }
  Table.push_back(std::move(Obj));
  Object* Result = Table.back().get();
  // The handle is the new table size, one more than the index. In an empty table a component gets
  // 1, its name text 2 and its comment text 3.
  Result->Handle = static_cast<PcbApiHandle>(Table.size());
  if (Id == PCBID_COMPONENT) {
    Object* NameText = CreateIn(Table, PCBID_TEXT);
    Object* CommentText = CreateIn(Table, PCBID_TEXT);
    NameText->Int1 = PCBTEXT_DESIGNATOR;
    CommentText->Int1 = PCBTEXT_COMMENT;
    NameText->Component = CommentText->Component = Result->Handle;
    Result->NameText = NameText->Handle;
    Result->CommentText = CommentText->Handle;
    Result->Parts = {NameText->Handle, CommentText->Handle};
  }
  return Result;
}

void Host::Destroy(PcbApiHandle Handle) {
  Object* Obj = Find(Handle);
  // Board objects are never destroyed through here.
  if (Obj == nullptr || Obj->Id == PCBID_BOARD) {
    return;
  }
  RemoveFromBoard(*Obj);
  if (Obj->Component != 0) {
    if (Object* Owner = Find(Obj->Component)) {
      std::erase(Owner->Parts, Handle);
      if (Owner->NameText == Handle) {
        Owner->NameText = 0;
      }
      if (Owner->CommentText == Handle) {
        Owner->CommentText = 0;
      }
    }
  }
  // Each part's Component is cleared before its own Destroy, so that call skips editing this
  // owner. Parts is copied so the walk runs over a fixed list.
  const std::vector<PcbApiHandle> Parts = Obj->Parts;
  for (PcbApiHandle Part : Parts) {
    if (Object* P = Find(Part)) {
      P->Component = 0;
      Destroy(Part);
    }
  }
  // The slot is emptied but not removed, so other handles keep their indices and Create never
  // hands this one out again while the table lasts.
  FObjects[Handle - 1].reset();
}

// A part is on the board exactly when its owner chain ends in an object that is OnBoard.
Board* Host::BoardOf(const Object& Obj) {
  if (Obj.Component != 0) {
    const Object* Owner = Find(Obj.Component);
    return Owner != nullptr ? BoardOf(*Owner) : nullptr;
  }
  return Obj.OnBoard ? FBoard.get() : nullptr;
}

bool Host::IsLive(const Object& Obj) {
  return BoardOf(Obj) != nullptr;
}

bool Host::AddToBoard(Object& Obj) {
  if (!FBoard || Obj.Id == PCBID_BOARD) {
    return false;
  }
  if (Obj.Component != 0) {
    return true; // a part is on the board with its component
  }
  if (Obj.OnBoard) {
    return true;
  }
  Obj.OnBoard = true;
  Obj.Board = FBoard->Handle;
  // InList keeps the handle from entering Objects twice when an object returns after removal,
  // since removal leaves its entry for Collect to drop.
  if (!Obj.InList) {
    Obj.InList = true;
    FBoard->Objects.push_back(Obj.Handle);
  }
  Touch();
  return true;
}

bool Host::RemoveFromBoard(Object& Obj) {
  if (!FBoard) {
    return false;
  }
  if (Obj.Component != 0) {
    // A part leaves its component and with it the board.
    Object* Owner = Find(Obj.Component);
    const bool Live = Owner != nullptr && IsLive(*Owner);
    if (Owner != nullptr) {
      std::erase(Owner->Parts, Obj.Handle);
      if (Owner->NameText == Obj.Handle) {
        Owner->NameText = 0;
      }
      if (Owner->CommentText == Obj.Handle) {
        Owner->CommentText = 0;
      }
    }
    Obj.Component = 0;
    // Only a change to a live component counts as a board change.
    if (Live) {
      Touch();
    }
    return true;
  }
  if (!Obj.OnBoard) {
    return true;
  }
  // The handle stays in Objects until Collect drops it.
  Obj.OnBoard = false;
  Touch();
  return true;
}

// Lists the objects in Container whose kind bit is set in ObjectSet and whose layer matches; 0
// means any for both, and kinds of 32 or more pass only with 0. For a board, each top-level object
// is followed by its parts; for a component, its parts are listed alone.
std::vector<PcbApiHandle> Host::Collect(PcbApiHandle Container, uint32_t ObjectSet, int32_t Layer) {
  std::vector<PcbApiHandle> Items;
  auto Take = [&](const Object& Obj) {
    if ((ObjectSet == 0 || (Obj.Id < 32 && (ObjectSet >> Obj.Id & 1) != 0)) &&
        (Layer == 0 || Obj.Layer == Layer)) {
      Items.push_back(Obj.Handle);
    }
  };
  if (Board* B = FindBoard(Container)) {
    // Drop stale entries while walking, so that the list does not grow with removals.
    size_t Kept = 0;
    for (PcbApiHandle Handle : B->Objects) {
      Object* Obj = Find(Handle);
      // Dropped entries clear InList so a later AddToBoard lists the object again.
      if (Obj == nullptr || !Obj->OnBoard || Obj->Component != 0) {
        if (Obj != nullptr) {
          Obj->InList = false;
        }
        continue;
      }
      B->Objects[Kept++] = Handle;
      Take(*Obj);
      for (PcbApiHandle Part : Obj->Parts) {
        if (const Object* P = Find(Part)) {
          Take(*P);
        }
      }
    }
    B->Objects.resize(Kept);
    return Items;
  }
  if (const Object* Comp = Find(Container, PCBID_COMPONENT)) {
    for (PcbApiHandle Part : Comp->Parts) {
      if (const Object* P = Find(Part)) {
        Take(*P);
      }
    }
  }
  return Items;
}

PcbApiHandle Host::NewIterator(std::vector<PcbApiHandle> Items) {
  // Iterator handles come from their own counter, apart from object handles.
  const PcbApiHandle Handle = FNextIterator++;
  FIterators[Handle] = Iterator{std::move(Items), 0};
  return Handle;
}

Iterator* Host::FindIterator(PcbApiHandle Handle) {
  auto It = FIterators.find(Handle);
  return It == FIterators.end() ? nullptr : &It->second;
}

bool Host::DestroyIterator(PcbApiHandle Handle) {
  return FIterators.erase(Handle) != 0;
}

void Host::Install(std::unique_ptr<Board> NewBoard, std::vector<std::unique_ptr<Object>> Objects) {
  // Closing first drops the old board's iterators and objects.
  Close();
  FBoard = std::move(NewBoard);
  FObjects = std::move(Objects);
  SavedChanges = FBoard->Changes;
}

void Host::Close() {
  FIterators.clear();
  FObjects.clear();
  FBoard.reset();
  SavedChanges = 0;
}

void CopyText(char* Target, size_t Size, std::string_view Source) {
  // Truncates to Size - 1 bytes and always terminates, so Size must be at least 1.
  const size_t N = std::min(Size - 1, Source.size());
  std::memcpy(Target, Source.data(), N);
  Target[N] = '\0';
}

std::string TextOf(const char* Source, size_t Size) {
  // Stops at the first NUL or after Size bytes, whichever comes first, so an unterminated buffer
  // is read no further.
  return std::string(Source, strnlen(Source, Size));
}

} // namespace bravik
