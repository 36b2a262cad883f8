// The change list: kinds and their words, descriptions and parameter rows, and applying.
#include "translate/qbtIDFApplyPCB.h"

#include "geometry/qbtIDFPolygons.h"
#include "idf/qbtIDFModel.h"
#include "platform/Dialogs.h"
#include "ui/qbtIDFDlgProcessIntf.h"

#include <charconv>
#include <cmath>

namespace qbt {

namespace {

// SCanNotApply is thrown for an unknown change kind, a missing provider or a missing outline.
constexpr const char* SCanNotApply = "Can not apply this change";
constexpr const char* SNothingToImport = "File does not contain any information to import.";
constexpr const char* SApplyCaption = "Apply changes to the board";

// Subjects, by index into ChangeSubjectWords.
enum : uint8_t {
  // The values are indices into ChangeSubjectWords, so they must follow that array's order.
  sbComponent = 0,
  sbTrack = 1,
  sbArc = 2,
  sbRoom = 3,
  sbFill = 4,
  sbObject = 5,
  sbRule = 6,
  sbArcsAndTracks = 7,
  sbBoardOutline = 8,
  sbHole = 9,
  sbRegion = 10,
};
// Aspects, by index into ChangeAspectWords.
enum : uint8_t { asBounds = 0, asProps = 1, asName = 2 };

// Rows appear in the order of the field enumeration, not in this list's order, because
// GetChangeParameters walks the fields and only asks Contains.
constexpr TQBTPCBObjectFields ComponentRows = {pfName,        pfLayer,      pfPattern, pfPlacement,
                                               pfMountOffset, pfStartPoint, pfAngle,   pfComment};
constexpr TQBTPCBObjectFields BoundsRows = {pfName, pfLayer, pfStartPoint, pfEndPoint,
                                            pfBoundingRect};

// Indexed directly by the change kind, so entry N must describe kind N. An empty row set, as for
// the board outline or rule removal, yields no parameter rows.
constexpr std::array<TQBTChangeKindInfo, ChangeKindCount> KindTable = {{
    {caCreate, asProps, sbComponent, ComponentRows},
    {caUpdate, asProps, sbComponent, ComponentRows},
    {caCreate, asProps, sbTrack, {pfLayer, pfStartPoint, pfEndPoint, pfWidth, pfIsKeepOut}},
    {caCreate, asProps, sbArc, {pfLayer, pfStartPoint, pfEndPoint, pfWidth, pfIsKeepOut, pfAngle}},
    {caRemove, asProps, sbArcsAndTracks, {pfLayer}},
    {caUpdate, asBounds, sbObject, BoundsRows},
    {caUpdate, asName, sbRoom, BoundsRows},
    {caCreate, asProps, sbRoom, BoundsRows},
    {caCreate, asProps, sbHole, {pfStartPoint, pfWidth, pfPlated}},
    {caCreate, asProps, sbFill, {pfLayer, pfStartPoint, pfEndPoint, pfIsKeepOut, pfBoundingRect}},
    {caUpdate, asBounds, sbRule, BoundsRows},
    {caUpdate, asBounds, sbBoardOutline, {}},
    {caCreate, asProps, sbRegion, {pfLayer}},
    {caRemove, asProps, sbRule, {}},
}};

// True only when every field still has its default. This is how FormatParameterValue blanks a
// missing old object and the new side of a removal.
bool IsEmptyRec(const TQBTPCBObjectRec& R) {
  const TQBTPointRec Zero;
  auto IsZero = [&](const TQBTPointRec& P) { return P.X == Zero.X && P.Y == Zero.Y; };
  return R.Handle == 0 && R.Name.empty() && R.Layer == 0 && R.Pattern.empty() && R.Placement == 0 &&
         R.MountOffset == 0 && IsZero(R.StartPoint) && IsZero(R.EndPoint) && R.Width == 0 &&
         !R.IsKeepOut && R.Angle == 0 && R.Kind == okNone && !R.Plated && R.HoleSize == 0 &&
         IsZero(R.BoundingRect.First) && IsZero(R.BoundingRect.Second) &&
         R.BoundingPolygon == nullptr && R.RuleKind == 0 && !R.Selected && R.Height == 0 &&
         R.Component == 0 && R.Comment.empty();
}

// Layer 0 means no layer and gives "", as does a missing list or provider.
std::string LayerName(const TQBTApplyToBoardItems& Items, uint8_t Layer) {
  if (Layer == 0 || !Items.ObjectList) {
    return {};
  }
  const TQBTRef<IQBTPCBObjectProvider> Provider = Items.ObjectList->GetProvider();
  return Provider ? Provider->GetLayerName(Layer) : std::string();
}

// For example, "(12.500<thou suffix>,0.000<thou suffix>)" when the units are thou.
std::string PointText(const TQBTPointRec& P, TQBTIDFUnitsDef Units) {
  return "(" + ChangeLengthText(P.X, Units) + "," + ChangeLengthText(P.Y, Units) + ")";
}

// A point row: empty for the origin.
std::string PointRowText(const TQBTPointRec& P, TQBTIDFUnitsDef Units) {
  // IsSameValue decides what counts as the origin, so a point at or near (0,0) shows no row text.
  if (IsSameValue(P.X, 0) && IsSameValue(P.Y, 0)) {
    return {};
  }
  return PointText(P, Units);
}

std::string AngleText(long double Angle) {
  char Buffer[64];
  // Uses up to 15 significant digits in general form, so 90 gives "90" and 45.5 gives "45.5". The
  // long double is narrowed to double.
  const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), static_cast<double>(Angle),
                                    std::chars_format::general, 15);
  std::string Text(Buffer, Result.ptr);
  // A negative zero is shown as "0".
  return Text == "-0" ? "0" : Text;
}

// Trims spaces only; tabs and other whitespace stay.
std::string Trimmed(const std::string& S) {
  const size_t First = S.find_first_not_of(' ');
  if (First == std::string::npos) {
    return {};
  }
  return S.substr(First, S.find_last_not_of(' ') - First + 1);
}

} // namespace

const TQBTChangeKindInfo& ChangeKindInfo(TQBTChangeKind Kind) {
  // A kind outside the table throws instead of reading past it.
  if (Kind >= ChangeKindCount) {
    throw Exception(SCanNotApply);
  }
  return KindTable[Kind];
}

// ---------------------------------------------------------------------------------------------
// Changes

void TQBTApplyToBoardItem::Assign(const TQBTIDFPersistent& Source) {
  // Any other source type goes to the base class's Assign.
  const auto* Other = dynamic_cast<const TQBTApplyToBoardItem*>(&Source);
  if (Other == nullptr) {
    TQBTIDFCollectionItem::Assign(Source);
    return;
  }
  Excluded = Other->Excluded;
  ChangeKind = Other->ChangeKind;
  Rec = Other->Rec;
}

// The collection creates its items through NewItemOf. ObjectList serves later for layer names and
// lookups by handle.
TQBTApplyToBoardItems::TQBTApplyToBoardItems(TQBTRef<IQBTPCBObjectList> ObjectList)
    : TQBTIDFCollection(&NewItemOf<TQBTApplyToBoardItem>), ObjectList(std::move(ObjectList)) {}

std::string TQBTApplyToBoardItems::ChangeDescription(int Index, TQBTIDFUnitsDef Units) const {
  return GetChangeDescription(*this, *Items(Index), Units);
}

void TQBTApplyToBoardItems::ChangeParameters(int Index, TQBTIDFUnitsDef Units,
                                             const TAddParameterRow& AddRow) const {
  // Adapts the caller's AddRow to the callback type of GetChangeParameters.
  GetChangeParameters(*this, *Items(Index), Units,
                      [&](const std::string& Name, const std::string& New, const std::string& Old) {
                        AddRow(Name, New, Old);
                      });
}

// ---------------------------------------------------------------------------------------------
// Describing changes

std::string ChangeLengthText(long double Thou, TQBTIDFUnitsDef Units) {
  // Converts from thou to Units and keeps exactly three decimals. For example, 12.5 thou shown in
  // thou gives "12.500" plus the thou suffix.
  const double Value = static_cast<double>(Convert(Thou, udTHOU, Units));
  char Buffer[512];
  const auto Result =
      std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::fixed, 3);
  // A to_chars error yields "0.000".
  std::string Text = Result.ec == std::errc() ? std::string(Buffer, Result.ptr) : "0.000";
  // Small negative values such as -0.0004 round to "-0.000", which is shown as "0.000".
  if (Text == "-0.000") {
    Text = "0.000";
  }
  // Units outside the suffix table get the thou suffix.
  return Text + IDFUnitsSuffixes[Units < IDFUnitsSuffixes.size() ? Units : udTHOU];
}

TQBTGetDescOfChangeParams GetDescOfChangeParams(const TQBTApplyToBoardItem& Item,
                                                TQBTIDFUnitsDef Units) {
  // Throws for an unknown kind before any field is copied.
  const TQBTChangeKindInfo& Info = ChangeKindInfo(Item.ChangeKind);
  TQBTGetDescOfChangeParams Params;
  Params.Units = Units;
  Params.Action = Info.Action;
  Params.Aspect = Info.Aspect;
  Params.Subject = Info.Subject;
  Params.Rec = Item.Rec;
  return Params;
}

std::string GetChangeDescription(const TQBTApplyToBoardItems& Items,
                                 const TQBTApplyToBoardItem& Item, TQBTIDFUnitsDef Units) {
  const TQBTGetDescOfChangeParams P = GetDescOfChangeParams(Item, Units);
  const TQBTPCBObjectRec& R = P.Rec;
  std::string Position;
  // Tested exactly here, unlike the IsSameValue test in PointRowText.
  if (R.StartPoint.X != 0 || R.StartPoint.Y != 0) {
    Position = "at " + PointText(R.StartPoint, Units);
  }
  std::string Layer;
  if (R.Layer != 0) {
    Layer = "on [" + LayerName(Items, R.Layer) + "] layer";
  }
  std::string Name;
  if (!R.Name.empty()) {
    Name = "[" + R.Name + "]";
  }
  // Only updates name an aspect, for example the action words, then the aspect words, then "of".
  std::string Head = ChangeActionWords[P.Action];
  if (P.Action == caUpdate) {
    Head += std::string(" ") + ChangeAspectWords[P.Aspect] + " of";
  }
  std::string Text;
  // The parts are joined with single spaces, and parts that are empty or all spaces are skipped.
  // For example, a created component named U1 at the origin on layer 0 gives just the head, the
  // subject and "[U1]".
  for (const std::string& Part :
       {Head, std::string(ChangeSubjectWords[P.Subject]), Name, Position, Layer}) {
    const std::string T = Trimmed(Part);
    if (T.empty()) {
      continue;
    }
    if (!Text.empty()) {
      Text += ' ';
    }
    Text += Part;
  }
  return Text;
}

void GetChangeParameters(const TQBTApplyToBoardItems& Items, const TQBTApplyToBoardItem& Item,
                         TQBTIDFUnitsDef Units, const TQBTChangeParameterCallback& Callback) {
  const TQBTChangeKindInfo& Info = ChangeKindInfo(Item.ChangeKind);
  TQBTPCBObjectRec New = Item.Rec;
  TQBTPCBObjectRec Old;
  // Keeps the object whose record Old borrows alive while the rows are made.
  TQBTRef<IQBTPCBObject> Current;
  // For updates and removals, Old is the record of the board object with the same handle. A
  // created object has no old side.
  if (Info.Action != caCreate) {
    if (New.Handle != 0) {
      if (Items.ObjectList) {
        Current = Items.ObjectList->FindByHandle(New.Handle);
      }
      if (Current) {
        Old = Current->GetRec();
      }
    } else if (Info.Action == caRemove) {
      // A removal without a handle shows its own record as the old side; for example, removing
      // tracks on a layer shows the layer name under old.
      Old = New;
    }
    if (Info.Action == caRemove) {
      // The new side of a removal is a default record, so IsEmptyRec blanks every one of its rows.
      New = TQBTPCBObjectRec();
    }
  }
  for (int Field = 0; Field < PCBObjectFieldCount; ++Field) {
    const auto F = static_cast<TQBTPCBObjectField>(Field);
    if (!Info.Rows.Contains(F)) {
      continue;
    }
    const std::string NewText = FormatParameterValue(Items, New, F, Units);
    const std::string OldText = FormatParameterValue(Items, Old, F, Units);
    // A row is reported only when at least one side has text.
    if (!NewText.empty() || !OldText.empty()) {
      Callback(PCBObjectFieldNames[Field], NewText, OldText);
    }
  }
}

std::string FormatParameterValue(const TQBTApplyToBoardItems& Items, const TQBTPCBObjectRec& Rec,
                                 TQBTPCBObjectField Field, TQBTIDFUnitsDef Units) {
  // An empty record gives no text for any field, not even "False" for the booleans.
  if (IsEmptyRec(Rec)) {
    return {};
  }
  switch (Field) {
  case pfName:
    return Rec.Name;
  case pfPattern:
    return Rec.Pattern;
  case pfComment:
    return Rec.Comment;
  case pfLayer:
    return LayerName(Items, Rec.Layer);
  case pfPlacement:
    // A placement outside the keyword table gives "".
    return Rec.Placement < IDFPlacementStatusKeywords.size()
               ? IDFPlacementStatusKeywords[Rec.Placement]
               : std::string();
  case pfMountOffset:
    return ChangeLengthText(Rec.MountOffset, Units);
  case pfWidth:
    return ChangeLengthText(Rec.Width, Units);
  case pfHoleSize:
    return ChangeLengthText(Rec.HoleSize, Units);
  case pfHeight:
    return ChangeLengthText(Rec.Height, Units);
  case pfStartPoint:
    return PointRowText(Rec.StartPoint, Units);
  case pfEndPoint:
    return PointRowText(Rec.EndPoint, Units);
  case pfIsKeepOut:
    return Rec.IsKeepOut ? "True" : "False";
  case pfPlated:
    return Rec.Plated ? "True" : "False";
  case pfAngle:
    return AngleText(Rec.Angle);
  case pfBoundingRect:
    // Both corners are concatenated, and a corner at the origin adds nothing.
    return PointRowText(Rec.BoundingRect.First, Units) +
           PointRowText(Rec.BoundingRect.Second, Units);
  // These fields never produce row text.
  case pfHandle:
  case pfKind:
  case pfBoundingPolygon:
  case pfRuleKind:
  case pfComponent:
  case pfSelected:
    break;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// The change list

TQBTApplyToBoard::TQBTApplyToBoard(TQBTRef<IQBTPCBObjectList> ObjectList)
    : ObjectList(std::move(ObjectList)), Changes(this->ObjectList) {}

TQBTRef<IQBTPCBObjectProvider> TQBTApplyToBoard::Provider() const {
  // With no object list there is no provider.
  return ObjectList ? ObjectList->GetProvider() : nullptr;
}

void TQBTApplyToBoard::AddChange(TQBTChangeKind Kind, const TQBTPCBObjectRec& Rec) {
  // The new item is owned by the collection; its Excluded keeps the item's default.
  TQBTApplyToBoardItem* Item = Changes.Add();
  Item->ChangeKind = Kind;
  Item->Rec = Rec;
}

void TQBTApplyToBoard::AddComponent(const TQBTPCBObjectRec& Rec) {
  AddChange(chCreateComponent, Rec);
}

void TQBTApplyToBoard::AddComponentUpdate(const TQBTPCBObjectRec& Rec) {
  const TQBTRef<IQBTPCBObjectProvider> P = Provider();
  // Compared in board coordinates after converting from thou. The update is recorded only when the
  // provider reports a difference; without a provider nothing is added.
  if (P && P->ComponentDiffers(ConvertPCBObjectRec(Rec, udTHOU, udCoord))) {
    AddChange(chUpdateComponent, Rec);
  }
}

void TQBTApplyToBoard::AddHole(const TQBTPCBObjectRec& Rec) {
  AddChange(chCreateHole, Rec);
}

bool TQBTApplyToBoard::AddTrackChange(const TQBTPointRec& Start, const TQBTPointRec& End,
                                      long double Width, uint8_t Layer, bool IsKeepOut) {
  TQBTPCBObjectRec R;
  R.StartPoint = Start;
  R.EndPoint = End;
  R.Width = Width;
  R.Layer = Layer;
  R.IsKeepOut = IsKeepOut;
  AddChange(chCreateTrack, R);
  // Returns IsKeepOut exactly as it was passed in.
  return IsKeepOut;
}

bool TQBTApplyToBoard::AddArcChange(const TQBTPointRec& Start, const TQBTPointRec& End,
                                    long double Angle, long double Width, uint8_t Layer,
                                    bool IsKeepOut) {
  TQBTPCBObjectRec R;
  R.StartPoint = Start;
  R.EndPoint = End;
  R.Angle = Angle;
  R.Width = Width;
  R.Layer = Layer;
  R.IsKeepOut = IsKeepOut;
  AddChange(chCreateArc, R);
  return IsKeepOut;
}

void TQBTApplyToBoard::AddRoomRename(uint32_t Handle, const std::string& Name) {
  TQBTPCBObjectRec R;
  R.Handle = Handle;
  R.Name = Name;
  AddChange(chRenameRoom, R);
}

bool TQBTApplyToBoard::AddRoomChange(const std::string& Name, TQBTIDFPointsList* Points,
                                     uint8_t Layer, bool IsKeepOut) {
  TQBTPCBObjectRec R;
  R.Name = Name;
  // Stores the Points pointer itself, and ApplyChange dereferences it, so the list must outlive
  // the change.
  R.BoundingPolygon = Points;
  R.Layer = Layer;
  R.IsKeepOut = IsKeepOut;
  AddChange(chCreateRoom, R);
  return IsKeepOut;
}

bool TQBTApplyToBoard::AddFillChange(const TQBTRectRec& Rect, bool IsKeepOut, uint8_t Layer) {
  TQBTPCBObjectRec R;
  // The rectangle's corners are kept as start and end points; ApplyChange builds the rectangle
  // again from them.
  R.StartPoint = Rect.First;
  R.EndPoint = Rect.Second;
  R.IsKeepOut = IsKeepOut;
  R.Layer = Layer;
  AddChange(chCreateFill, R);
  return IsKeepOut;
}

void TQBTApplyToBoard::AddRoomShape(uint32_t Handle, TQBTIDFPointsList* Points) {
  TQBTPCBObjectRec R;
  R.Handle = Handle;
  R.BoundingPolygon = Points;
  // Recorded as a rule-bounds change, which ApplyChange applies through SetRoomShape.
  AddChange(chUpdateRuleBounds, R);
}

void TQBTApplyToBoard::AddBoardOutline(TQBTIDFPointsList* Outline) {
  TQBTPCBObjectRec R;
  R.BoundingPolygon = Outline;
  AddChange(chUpdateBoardOutline, R);
}

void TQBTApplyToBoard::AddRegionChange(TQBTIDFPointsList* Points, uint8_t Layer, bool IsKeepOut) {
  TQBTPCBObjectRec R;
  R.BoundingPolygon = Points;
  R.Layer = Layer;
  R.IsKeepOut = IsKeepOut;
  AddChange(chCreateRegion, R);
}

bool TQBTApplyToBoard::ApplyChanges() {
  const TQBTRef<IQBTPCBObjectProvider> P = Provider();
  if (P) {
    // BeginModify and EndModify bracket the whole run, and EndModify also runs when applying
    // throws.
    P->BeginModify();
  }
  bool Applied = false;
  try {
    Applied = ApplyChosenChanges();
  } catch (...) {
    if (P) {
      P->EndModify();
    }
    throw;
  }
  if (P) {
    P->EndModify();
  }
  return Applied;
}

bool TQBTApplyToBoard::ApplyChosenChanges() {
  // An empty list shows a message and counts as success, without opening the dialog.
  if (Changes.Count() == 0) {
    MessageBox(SNothingToImport, "Information", mtInformation, mbOK);
    return true;
  }
  TQBTIDFExportImportParams& Params = GetParams();
  if (!ExecuteApplyChangesDialog(Changes, Params, ReportText)) {
    // Closing the dialog without confirming applies nothing and returns false.
    return false;
  }
  const TQBTRef<IQBTProcessDlgManager> Progress = GetProcessDlgManager();
  // Progress advances by one step for each change.
  Progress->DefineProcessCount(ApplyChangesProcessID, Changes.Count());
  Progress->SetCaption(SApplyCaption);
  const TQBTProcessDlgItemRef Process = Progress->StartProcess(ApplyChangesProcessID, "");
  try {
    for (int I = 0; I < Changes.Count(); ++I) {
      const TQBTApplyToBoardItem& Item = *Changes.Items(I);
      Progress->AddLine(GetChangeDescription(Item, Params.DisplayUnits));
      ApplyChange(Item);
      Progress->SetProcessPosition(Process, I + 1);
      // Cancelling is checked after each change; changes already applied stay applied, and false
      // is returned.
      if (Progress->Cancelled()) {
        Progress->EndProcess(Process);
        return false;
      }
    }
  } catch (...) {
    // The progress process is ended on every way out of the loop.
    Progress->EndProcess(Process);
    throw;
  }
  Progress->EndProcess(Process);
  return true;
}

void TQBTApplyToBoard::ApplyChange(const TQBTApplyToBoardItem& Item) {
  if (Item.ChangeKind >= ChangeKindCount) {
    throw Exception(SCanNotApply);
  }
  const TQBTPCBObjectRec R = ConvertPCBObjectRec(Item.Rec, udTHOU, udCoord);
  // Excluded items and rule removals are passed over without error; a rule removal is only ever
  // described.
  if (Item.Excluded || Item.ChangeKind == chRemoveRule) {
    return;
  }
  const TQBTRef<IQBTPCBObjectProvider> P = Provider();
  if (!P) {
    throw Exception(SCanNotApply);
  }
  // The kinds that take an outline cannot be applied without one.
  auto Polygon = [&]() -> const TQBTIDFPointsList& {
    // Evaluated only by the kinds that take an outline, so other kinds never need one.
    if (R.BoundingPolygon == nullptr) {
      throw Exception(SCanNotApply);
    }
    return *R.BoundingPolygon;
  };
  switch (Item.ChangeKind) {
  case chCreateComponent:
    P->CreateComponent(R);
    break;
  case chUpdateComponent:
    P->UpdateComponent(R);
    break;
  case chCreateTrack:
    P->CreateTrack(R.StartPoint, R.EndPoint, R.Width, R.Layer, R.IsKeepOut);
    break;
  case chCreateArc:
    P->CreateArc(R.StartPoint, R.EndPoint, R.Angle, R.Width, R.Layer, R.IsKeepOut);
    break;
  case chRemoveTracksAndArcs:
    P->RemoveTracksAndArcs(R.Layer);
    break;
  case chUpdateObjectBounds:
    // The rectangle is rebuilt from the converted start and end points.
    P->SetObjectRect(R.Handle, TQBTRectRec{R.StartPoint, R.EndPoint});
    break;
  case chRenameRoom:
    P->SetRuleName(R.Handle, R.Name);
    break;
  case chCreateRoom:
    P->CreateRoom(R.Name, Polygon(), R.Layer, R.IsKeepOut);
    break;
  case chCreateHole:
    P->CreateHole(R);
    break;
  case chCreateFill:
    P->CreateFill(TQBTRectRec{R.StartPoint, R.EndPoint}, R.IsKeepOut, R.Layer);
    break;
  case chUpdateRuleBounds:
    P->SetRoomShape(R.Handle, Polygon());
    break;
  case chUpdateBoardOutline:
    P->SetBoardOutline(Polygon());
    break;
  case chCreateRegion:
    P->CreateRegion(Polygon(), R.Layer, R.IsKeepOut);
    break;
  case chRemoveRule:
    break;
  }
}

} // namespace qbt
