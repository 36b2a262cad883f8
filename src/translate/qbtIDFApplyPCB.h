// The change list of an import: the board changes the import converters want, their one-line
// descriptions and parameter rows for the Apply Changes dialog and the progress log, and
// applying the chosen ones through the provider.
//
//   TQBTChangeKind and its words
//   TQBTApplyToBoardItem, TQBTApplyToBoardItems: the changes
//   TQBTApplyToBoard: adding, describing and applying changes
#pragma once

#include "board/qbtIDFPCBWrapper.h"
#include "idf/qbtIDFParams.h"
#include "ui/qbtIDFApplyForm.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace qbt {

// ---------------------------------------------------------------------------------------------
// Change kinds

enum TQBTChangeKind : uint8_t {
  chCreateComponent = 0,
  chUpdateComponent = 1,
  chCreateTrack = 2,
  chCreateArc = 3,
  chRemoveTracksAndArcs = 4,
  chUpdateObjectBounds = 5,
  chRenameRoom = 6,
  chCreateRoom = 7,
  chCreateHole = 8,
  chCreateFill = 9,
  chUpdateRuleBounds = 10,
  chUpdateBoardOutline = 11,
  chCreateRegion = 12,
  chRemoveRule = 13,
};
inline constexpr int ChangeKindCount = 14;

// The words of a description, by index.
inline constexpr std::array<const char*, 3> ChangeActionWords = {"Create", "Update", "Remove"};
inline constexpr std::array<const char*, 3> ChangeAspectWords = {"bounds", "props", "name"};
inline constexpr std::array<const char*, 11> ChangeSubjectWords = {
    "component", "track",           "arc",           "room", "fill",  "object",
    "rule",      "arcs and tracks", "board outline", "hole", "region"};

enum TQBTChangeAction : uint8_t { caCreate = 0, caUpdate = 1, caRemove = 2 };

// A kind's words (indexes into the tables above) and the fields shown as its parameter rows.
struct TQBTChangeKindInfo {
  uint8_t Action = 0;
  uint8_t Aspect = 0;
  uint8_t Subject = 0;
  TQBTPCBObjectFields Rows;
};
// Raises "Can not apply this change" for a value outside the kinds.
const TQBTChangeKindInfo& ChangeKindInfo(TQBTChangeKind Kind);

// ---------------------------------------------------------------------------------------------
// Changes

class TQBTApplyToBoardItem : public TQBTIDFCollectionItem {
public:
  QBT_CLASS_NAME(TQBTApplyToBoardItem)
  // Unchecked by the user: not applied.
  bool Excluded = false;
  TQBTChangeKind ChangeKind = chCreateComponent;
  // In thousandths of an inch; only the fields of the kind are set. BoundingPolygon refers to a
  // point list of the IDF model, which outlives the change list.
  TQBTPCBObjectRec Rec;

  // All three fields; the polygon reference is copied, not the points.
  void Assign(const TQBTIDFPersistent& Source) override;
};

// The changes, as the Apply Changes dialog lists them.
class TQBTApplyToBoardItems : public TQBTIDFCollection, public IQBTApplyChangesItems {
public:
  explicit TQBTApplyToBoardItems(TQBTRef<IQBTPCBObjectList> ObjectList = nullptr);
  QBT_CLASS_NAME(TQBTApplyToBoardItems)

  TQBTApplyToBoardItem* Add() {
    return static_cast<TQBTApplyToBoardItem*>(TQBTIDFCollection::Add());
  }
  TQBTApplyToBoardItem* Items(int Index) const {
    return static_cast<TQBTApplyToBoardItem*>(TQBTIDFCollection::Items(Index));
  }

  // Describes the changes: layer names and the current state of changed objects.
  TQBTRef<IQBTPCBObjectList> ObjectList;

  // IQBTApplyChangesItems
  int ChangeCount() const override { return Count(); }
  std::string ChangeDescription(int Index, TQBTIDFUnitsDef Units) const override;
  void ChangeParameters(int Index, TQBTIDFUnitsDef Units,
                        const TAddParameterRow& AddRow) const override;
  bool ChangeExcluded(int Index) const override { return Items(Index)->Excluded; }
  void SetChangeExcluded(int Index, bool Excluded) override { Items(Index)->Excluded = Excluded; }
};

// The words and record of one change, as the dialog shows them.
struct TQBTGetDescOfChangeParams {
  uint8_t Action = 0;
  uint8_t Aspect = 0;
  uint8_t Subject = 0;
  TQBTIDFUnitsDef Units = udMM;
  TQBTPCBObjectRec Rec;
};

// Called once per shown parameter row.
using TQBTChangeParameterCallback = std::function<void(
    const std::string& Name, const std::string& NewValue, const std::string& OldValue)>;

// ---------------------------------------------------------------------------------------------
// Describing changes (over the object list of the items, which may be nil)

// A length in thousandths of an inch in Units, with exactly 3 decimals and the units' suffix.
std::string ChangeLengthText(long double Thou, TQBTIDFUnitsDef Units);
TQBTGetDescOfChangeParams GetDescOfChangeParams(const TQBTApplyToBoardItem& Item,
                                                TQBTIDFUnitsDef Units);
std::string GetChangeDescription(const TQBTApplyToBoardItems& Items,
                                 const TQBTApplyToBoardItem& Item, TQBTIDFUnitsDef Units);
void GetChangeParameters(const TQBTApplyToBoardItems& Items, const TQBTApplyToBoardItem& Item,
                         TQBTIDFUnitsDef Units, const TQBTChangeParameterCallback& Callback);
// The empty text for an empty record.
std::string FormatParameterValue(const TQBTApplyToBoardItems& Items, const TQBTPCBObjectRec& Rec,
                                 TQBTPCBObjectField Field, TQBTIDFUnitsDef Units);

// ---------------------------------------------------------------------------------------------
// The change list

// The progress process of applying the changes.
inline constexpr const char* ApplyChangesProcessID = "{5A7E4935-4AF5-4775-A137-ED2125A30A0C}";

class TQBTApplyToBoard final : public TQBTInterfacedObject<IInterface> {
public:
  explicit TQBTApplyToBoard(TQBTRef<IQBTPCBObjectList> ObjectList);

  // Shown on the dialog's report page.
  std::string ReportText;
  const TQBTRef<IQBTPCBObjectList> ObjectList;
  TQBTApplyToBoardItems Changes;

  void AddChange(TQBTChangeKind Kind, const TQBTPCBObjectRec& Rec);
  void AddComponent(const TQBTPCBObjectRec& Rec);
  // Added only when the provider says the board's component differs from Rec.
  void AddComponentUpdate(const TQBTPCBObjectRec& Rec);
  void AddHole(const TQBTPCBObjectRec& Rec);
  bool AddTrackChange(const TQBTPointRec& Start, const TQBTPointRec& End, long double Width,
                      uint8_t Layer, bool IsKeepOut);
  bool AddArcChange(const TQBTPointRec& Start, const TQBTPointRec& End, long double Angle,
                    long double Width, uint8_t Layer, bool IsKeepOut);
  void AddRoomRename(uint32_t Handle, const std::string& Name);
  bool AddRoomChange(const std::string& Name, TQBTIDFPointsList* Points, uint8_t Layer,
                     bool IsKeepOut);
  bool AddFillChange(const TQBTRectRec& Rect, bool IsKeepOut, uint8_t Layer);
  void AddRoomShape(uint32_t Handle, TQBTIDFPointsList* Points);
  void AddBoardOutline(TQBTIDFPointsList* Outline);
  void AddRegionChange(TQBTIDFPointsList* Points, uint8_t Layer, bool IsKeepOut);

  std::string GetChangeDescription(const TQBTApplyToBoardItem& Item, TQBTIDFUnitsDef Units) const {
    return qbt::GetChangeDescription(Changes, Item, Units);
  }
  void GetChangeParameters(const TQBTApplyToBoardItem& Item, TQBTIDFUnitsDef Units,
                           const TQBTChangeParameterCallback& Callback) const {
    qbt::GetChangeParameters(Changes, Item, Units, Callback);
  }

  // Shows the changes, then applies the confirmed ones under a cancellable progress, inside the
  // provider's modify bracket. False when the user cancelled the dialog or the progress.
  bool ApplyChanges();
  // Applies one change unless it is excluded.
  void ApplyChange(const TQBTApplyToBoardItem& Item);

private:
  ~TQBTApplyToBoard() override = default;
  // The dialog and the progress, inside the modify bracket.
  bool ApplyChosenChanges();
  TQBTRef<IQBTPCBObjectProvider> Provider() const;
};

} // namespace qbt
