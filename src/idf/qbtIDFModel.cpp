/*
 * Gives the IDF model its behaviour: unit conversion between thousandths of an inch and file
 * units, moving by an offset, downgrading to version 2.0, and copying (Assign) for each record of
 * the board and library files, plus the TQBTIDFFile that holds them. Conversions cascade from the
 * file to each board section and library list and on to each item. An item converts its own scalar
 * fields and then lets its base convert the point list. Each Assign copies its own fields when the
 * source has its own type and then calls its base. ConvertToUnitsAndVersion runs the stages in
 * IDFConvertStages order, with an optional hook before each stage. Companion board, library and
 * panel file names come from one name through an extension table.
 */
#include "idf/qbtIDFModel.h"

#include "idf/qbtIDFLog.h"
#include "idf/qbtIDFParams.h"
#include "platform/DateUtils.h"
#include "report/RT_Report.h"

#include <algorithm>

namespace qbt {

namespace {

// Converts V in place from thousandths of an inch into Units; ConvertTo below is the reverse, from
// Units into thousandths.
void ConvertFrom(long double& V, TQBTIDFUnitsDef Units) {
  V = Convert(V, udTHOU, Units);
}
void ConvertTo(long double& V, TQBTIDFUnitsDef Units) {
  V = Convert(V, Units, udTHOU);
}

// Version 2.0 knows the layers TOP, BOTTOM and BOTH only: all layers become both sides, and
// inner layers the top.
void AdjustLayersToVersion(TQBTIDFRouteLayers& Layers, TQBTIDFVerNumber Version) {
  if (Version != vn20) {
    return;
  }
  // TOP, BOTTOM and BOTH pass through unchanged.
  if (Layers == rlAll) {
    Layers = rlBoth;
  } else if (Layers == rlInner) {
    Layers = rlTop;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Outline builders

void AddRectangle(TQBTIDFPointsList& Points, bool Clockwise, int32_t LoopLabel, long double X1,
                  long double Y1, long double X2, long double Y2) {
  // The corners are sorted, so any two opposite corners give the same loop; for example (10,5) and
  // (0,0) give the minimum (0,0) and the maximum (10,5). The loop has five straight points, the
  // last repeating the first. Clockwise goes up the left side first, counter-clockwise along the
  // bottom first.
  const long double MinX = std::min(X1, X2);
  const long double MaxX = std::max(X1, X2);
  const long double MinY = std::min(Y1, Y2);
  const long double MaxY = std::max(Y1, Y2);
  Points.AddPoint(LoopLabel, MinX, MinY, 0);
  if (Clockwise) {
    Points.AddPoint(LoopLabel, MinX, MaxY, 0);
    Points.AddPoint(LoopLabel, MaxX, MaxY, 0);
    Points.AddPoint(LoopLabel, MaxX, MinY, 0);
  } else {
    Points.AddPoint(LoopLabel, MaxX, MinY, 0);
    Points.AddPoint(LoopLabel, MaxX, MaxY, 0);
    Points.AddPoint(LoopLabel, MinX, MaxY, 0);
  }
  Points.AddPoint(LoopLabel, MinX, MinY, 0);
}

void AddRect(TQBTIDFPointsList& Points, const TQBTRectRec& Rect, bool Clockwise,
             int32_t LoopLabel) {
  AddRectangle(Points, Clockwise, LoopLabel, Rect.First.X, Rect.First.Y, Rect.Second.X,
               Rect.Second.Y);
}

// ---------------------------------------------------------------------------------------------
// Points-list records

void TQBTIDFPointsListItem::ConvertFromThou(TQBTIDFUnitsDef Units) {
  // Only the point list converts here; records with scalar fields convert those first and then
  // call this.
  Points.ConvertFromThou(Units);
}

void TQBTIDFPointsListItem::ConvertToThou(TQBTIDFUnitsDef Units) {
  Points.ConvertToThou(Units);
}

void TQBTIDFPointsListItem::MoveBy(const TQBTPointRec& Offset) {
  Points.MoveBy(Offset);
}

void TQBTIDFPointsListItem::Assign(const TQBTIDFPersistent& Source) {
  // A bare point list as the source replaces only the points, leaving Owner and the base fields as
  // they are.
  if (const auto* List = dynamic_cast<const TQBTIDFPointsList*>(&Source)) {
    Points.Assign(*List);
    return;
  }
  const auto* Other = dynamic_cast<const TQBTIDFPointsListItem*>(&Source);
  // Any source that is neither a point list nor a point-list record goes to AssignError.
  if (Other == nullptr) {
    AssignError(&Source);
  }
  // The common file-item fields are copied first, then the points.
  TQBTIDFFileItem::Assign(Source);
  Points.Assign(Other->Points);
}

// ---------------------------------------------------------------------------------------------
// Board-file records

TQBTIDFBoardFile* TQBTIDFBoardFileItem::BoardFile() const {
  // The item reaches its board file through its collection; an item outside a board-file
  // collection gives nil.
  const auto* Items = dynamic_cast<const TQBTIDFBoardFileItems*>(Collection());
  return Items ? Items->BoardFile : nullptr;
}

TQBTIDFVerNumber TQBTIDFBoardFileItem::Version() const {
  const TQBTIDFBoardFile* File = BoardFile();
  // An item outside any board file is treated as version 3.0.
  return File ? File->Header.Version : vn30;
}

void TQBTIDFBoardFileItem::Assign(const TQBTIDFPersistent& Source) {
  // Owner is copied only from another board-file record; the base Assign then takes the common
  // fields and the points.
  if (const auto* Other = dynamic_cast<const TQBTIDFBoardFileItem*>(&Source)) {
    Owner = Other->Owner;
  }
  TQBTIDFPointsListItem::Assign(Source);
}

void TQBTIDFOtherOutline::ConvertFromThou(TQBTIDFUnitsDef Units) {
  // Thickness converts here, and the base then converts the points in the same units.
  ConvertFrom(Thickness, Units);
  TQBTIDFBoardFileItem::ConvertFromThou(Units);
}

void TQBTIDFOtherOutline::ConvertToThou(TQBTIDFUnitsDef Units) {
  ConvertTo(Thickness, Units);
  TQBTIDFBoardFileItem::ConvertToThou(Units);
}

void TQBTIDFOtherOutline::Assign(const TQBTIDFPersistent& Source) {
  // When the source is also an other-outline, its own three fields are copied; the base Assign
  // runs in every case.
  if (const auto* Other = AssignSourceOf<TQBTIDFOtherOutline>(Source)) {
    Identifier = Other->Identifier;
    Thickness = Other->Thickness;
    Side = Other->Side;
  }
  TQBTIDFBoardFileItem::Assign(Source);
}

void TQBTIDFRouteOutline::AdjustToVersion(TQBTIDFVerNumber Version) {
  AdjustLayersToVersion(Layers, Version);
}

void TQBTIDFRouteOutline::Assign(const TQBTIDFPersistent& Source) {
  if (const auto* Other = AssignSourceOf<TQBTIDFRouteOutline>(Source)) {
    Layers = Other->Layers;
  }
  TQBTIDFBoardFileItem::Assign(Source);
}

void TQBTIDFPlaceOutline::ConvertFromThou(TQBTIDFUnitsDef Units) {
  ConvertFrom(Height, Units);
  TQBTIDFBoardFileItem::ConvertFromThou(Units);
}

void TQBTIDFPlaceOutline::ConvertToThou(TQBTIDFUnitsDef Units) {
  ConvertTo(Height, Units);
  TQBTIDFBoardFileItem::ConvertToThou(Units);
}

void TQBTIDFPlaceOutline::Assign(const TQBTIDFPersistent& Source) {
  if (const auto* Other = AssignSourceOf<TQBTIDFPlaceOutline>(Source)) {
    Side = Other->Side;
    Height = Other->Height;
  }
  TQBTIDFBoardFileItem::Assign(Source);
}

void TQBTIDFRouteKeepOut::AdjustToVersion(TQBTIDFVerNumber Version) {
  AdjustLayersToVersion(Layers, Version);
}

void TQBTIDFRouteKeepOut::Assign(const TQBTIDFPersistent& Source) {
  if (const auto* Other = AssignSourceOf<TQBTIDFRouteKeepOut>(Source)) {
    Layers = Other->Layers;
  }
  TQBTIDFBoardFileItem::Assign(Source);
}

void TQBTIDFViaKeepOut::Assign(const TQBTIDFPersistent& Source) {
  // Via keep-outs have no fields of their own, so the owner and points come from the base Assign.
  AssignSourceOf<TQBTIDFViaKeepOut>(Source);
  TQBTIDFBoardFileItem::Assign(Source);
}

void TQBTIDFPlaceKeepOut::ConvertFromThou(TQBTIDFUnitsDef Units) {
  ConvertFrom(Height, Units);
  // Both heights use the same units as the outline points.
  ConvertFrom(SecondHeight, Units);
  TQBTIDFBoardFileItem::ConvertFromThou(Units);
}

void TQBTIDFPlaceKeepOut::ConvertToThou(TQBTIDFUnitsDef Units) {
  ConvertTo(Height, Units);
  ConvertTo(SecondHeight, Units);
  TQBTIDFBoardFileItem::ConvertToThou(Units);
}

void TQBTIDFPlaceKeepOut::Assign(const TQBTIDFPersistent& Source) {
  if (const auto* Other = AssignSourceOf<TQBTIDFPlaceKeepOut>(Source)) {
    Side = Other->Side;
    Height = Other->Height;
    SecondHeight = Other->SecondHeight;
  }
  TQBTIDFBoardFileItem::Assign(Source);
}

void TQBTIDFPlaceRegion::Assign(const TQBTIDFPersistent& Source) {
  if (const auto* Other = AssignSourceOf<TQBTIDFPlaceRegion>(Source)) {
    Side = Other->Side;
    GroupName = Other->GroupName;
  }
  TQBTIDFBoardFileItem::Assign(Source);
}

// A hole converts its diameter and centre; it has no point list, so there is no base call.
void TQBTIDFDrilledHole::ConvertFromThou(TQBTIDFUnitsDef Units) {
  ConvertFrom(Diameter, Units);
  ConvertFrom(X, Units);
  ConvertFrom(Y, Units);
}

void TQBTIDFDrilledHole::ConvertToThou(TQBTIDFUnitsDef Units) {
  ConvertTo(Diameter, Units);
  ConvertTo(X, Units);
  ConvertTo(Y, Units);
}

void TQBTIDFDrilledHole::MoveBy(const TQBTPointRec& Offset) {
  X += Offset.X;
  Y += Offset.Y;
}

void TQBTIDFDrilledHole::AdjustToVersion(TQBTIDFVerNumber Version) {
  // Version 2.0 has no panel association, so a panel hole is attached to the board.
  if (Version == vn20 && AssocPart == apPanel) {
    AssocPart = apBoard;
  }
}

void TQBTIDFDrilledHole::Assign(const TQBTIDFPersistent& Source) {
  if (const auto* Other = AssignSourceOf<TQBTIDFDrilledHole>(Source)) {
    Diameter = Other->Diameter;
    X = Other->X;
    Y = Other->Y;
    Plating = Other->Plating;
    AssocPart = Other->AssocPart;
    AssocPartName = Other->AssocPartName;
    HoleType = Other->HoleType;
    HoleTypeName = Other->HoleTypeName;
  }
  TQBTIDFBoardFileItem::Assign(Source);
}

void TQBTIDFPlacementItem::ConvertFromThou(TQBTIDFUnitsDef Units) {
  ConvertFrom(X, Units);
  ConvertFrom(Y, Units);
  ConvertFrom(MountOffset, Units);
}

void TQBTIDFPlacementItem::ConvertToThou(TQBTIDFUnitsDef Units) {
  ConvertTo(X, Units);
  ConvertTo(Y, Units);
  ConvertTo(MountOffset, Units);
}

void TQBTIDFPlacementItem::MoveBy(const TQBTPointRec& Offset) {
  X += Offset.X;
  Y += Offset.Y;
}

void TQBTIDFPlacementItem::AdjustToVersion(TQBTIDFVerNumber Version) {
  // For 2.0, MCAD and ECAD become FIXED and a board reference designator becomes none; for any
  // other version FIXED becomes ECAD. For example, ECAD written as 2.0 and read back as 3.0 comes
  // back as ECAD, but MCAD comes back as ECAD too.
  if (Version == vn20) {
    if (Status == stMCAD || Status == stECAD) {
      Status = stFixed;
    }
    if (RefDesKind == rkBoard) {
      RefDesKind = rkNoRefDes;
    }
  } else if (Status == stFixed) {
    Status = stECAD;
  }
}

void TQBTIDFPlacementItem::Assign(const TQBTIDFPersistent& Source) {
  if (const auto* Other = AssignSourceOf<TQBTIDFPlacementItem>(Source)) {
    PackageName = Other->PackageName;
    PartNumber = Other->PartNumber;
    RefDesKind = Other->RefDesKind;
    RefDes = Other->RefDes;
    X = Other->X;
    Y = Other->Y;
    MountOffset = Other->MountOffset;
    Rotation = Other->Rotation;
    Side = Other->Side;
    Status = Other->Status;
  }
  TQBTIDFBoardFileItem::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// Builders of the export

void TQBTIDFPlaceOutlines::AddOutline(TQBTIDFBoardSide Side, TQBTIDFOwner Owner, long double Height,
                                      const TQBTIDFPointsList& Source) {
  // Add appends a new record to this section, and Source's points are copied into it.
  TQBTIDFPlaceOutline* Outline = Add();
  Outline->Side = Side;
  Outline->Owner = Owner;
  Outline->Height = Height;
  Outline->Points.Assign(Source);
}

void TQBTIDFRouteKeepOuts::AddRect(TQBTIDFRouteLayers Layers, TQBTIDFOwner Owner, long double X1,
                                   long double Y1, long double X2, long double Y2) {
  TQBTIDFRouteKeepOut* KeepOut = Add();
  KeepOut->Layers = Layers;
  KeepOut->Owner = Owner;
  // The rectangle is written counter-clockwise with loop label 0.
  AddRectangle(KeepOut->Points, false, 0, X1, Y1, X2, Y2);
}

void TQBTIDFPlaceKeepOuts::AddSuch(TQBTIDFBoardSide Side, TQBTIDFOwner Owner, long double Height,
                                   long double SecondHeight, const TQBTIDFPointsList& Source) {
  TQBTIDFPlaceKeepOut* KeepOut = Add();
  KeepOut->Side = Side;
  KeepOut->Owner = Owner;
  KeepOut->Height = Height;
  KeepOut->SecondHeight = SecondHeight;
  KeepOut->Points.Assign(Source);
}

void TQBTIDFPlaceRegions::AddRegion(const std::string& GroupName, TQBTIDFBoardSide Side,
                                    TQBTIDFOwner Owner, const TQBTIDFPointsList& Source) {
  TQBTIDFPlaceRegion* Region = Add();
  Region->GroupName = GroupName;
  Region->Side = Side;
  Region->Owner = Owner;
  Region->Points.Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// Board outline and notes

TQBTIDFPointsList* TQBTIDFBoardOutline::AddCutout() {
  // The outline owns each cutout through its unique_ptr, so the returned pointer stays valid as
  // the vector grows, until Cutouts is cleared or the outline is destroyed.
  Cutouts.push_back(std::make_unique<TQBTIDFPointsList>());
  return Cutouts.back().get();
}

void TQBTIDFBoardOutline::GetFileName(std::string& Name) const {
  // The name is empty when the outline is not tied to a board file within an IDF file.
  Name.clear();
  if (BoardFile != nullptr && BoardFile->IDFFile != nullptr) {
    Name = BoardFile->IDFFile->GetFileName(fkBoard);
  }
}

void TQBTIDFBoardOutline::ConvertFromThou(TQBTIDFUnitsDef Units) {
  ConvertFrom(Thickness, Units);
  // The main loop and then each cutout convert with the same units.
  TQBTIDFPointsList::ConvertFromThou(Units);
  for (const auto& Cutout : Cutouts) {
    Cutout->ConvertFromThou(Units);
  }
}

void TQBTIDFBoardOutline::ConvertToThou(TQBTIDFUnitsDef Units) {
  ConvertTo(Thickness, Units);
  TQBTIDFPointsList::ConvertToThou(Units);
  for (const auto& Cutout : Cutouts) {
    Cutout->ConvertToThou(Units);
  }
}

void TQBTIDFBoardOutline::MoveBy(const TQBTPointRec& Offset) {
  TQBTIDFPointsList::MoveBy(Offset);
  for (const auto& Cutout : Cutouts) {
    Cutout->MoveBy(Offset);
  }
}

void TQBTIDFBoardOutline::Assign(const TQBTIDFPersistent& Source) {
  // Self-assignment must stop here, or Cutouts.clear() would free the very cutouts about to be
  // copied.
  if (&Source == this) {
    return;
  }
  TQBTIDFPointsList::Assign(Source);
  // A source that is not a board outline, such as a bare point list, sets only the main points;
  // thickness, owner and cutouts stay.
  const auto* Other = dynamic_cast<const TQBTIDFBoardOutline*>(&Source);
  if (Other == nullptr) {
    return;
  }
  Thickness = Other->Thickness;
  Owner = Other->Owner;
  // Cutouts are replaced, not merged; each one is deep-copied into a new list that this outline
  // owns.
  Cutouts.clear();
  for (const auto& Cutout : Other->Cutouts) {
    AddCutout()->Assign(*Cutout);
  }
}

void TQBTIDFNoteItem::ConvertFromThou(TQBTIDFUnitsDef Units) {
  ConvertFrom(X, Units);
  ConvertFrom(Y, Units);
  ConvertFrom(TextHeight, Units);
  ConvertFrom(TextLength, Units);
}

void TQBTIDFNoteItem::ConvertToThou(TQBTIDFUnitsDef Units) {
  ConvertTo(X, Units);
  ConvertTo(Y, Units);
  ConvertTo(TextHeight, Units);
  ConvertTo(TextLength, Units);
}

void TQBTIDFNoteItem::MoveBy(const TQBTPointRec& Offset) {
  X += Offset.X;
  Y += Offset.Y;
}

void TQBTIDFNoteItem::Assign(const TQBTIDFPersistent& Source) {
  // A note has no point list, so after the type check it copies the base fields and then its own
  // position, text size and text.
  const auto* Other = dynamic_cast<const TQBTIDFNoteItem*>(&Source);
  if (Other == nullptr) {
    AssignError(&Source);
  }
  TQBTIDFFileItem::Assign(Source);
  X = Other->X;
  Y = Other->Y;
  TextHeight = Other->TextHeight;
  TextLength = Other->TextLength;
  Text = Other->Text;
}

// ---------------------------------------------------------------------------------------------
// Library records

void TQBTIDFElectrProp::Assign(const TQBTIDFPersistent& Source) {
  const auto* Other = dynamic_cast<const TQBTIDFElectrProp*>(&Source);
  if (Other == nullptr) {
    AssignError(&Source);
  }
  TQBTIDFFileItem::Assign(Source);
  Kind = Other->Kind;
  Name = Other->Name;
  Value = Other->Value;
}

TQBTIDFLibraryFile* TQBTIDFLibraryFileItem::LibraryFile() const {
  const auto* Items = dynamic_cast<const TQBTIDFLibraryFileItems*>(Collection());
  return Items ? Items->LibraryFile : nullptr;
}

TQBTIDFVerNumber TQBTIDFLibraryFileItem::Version() const {
  const TQBTIDFLibraryFile* File = LibraryFile();
  return File ? File->Header.Version : vn30;
}

void TQBTIDFLibraryComp::ConvertFromThou(TQBTIDFUnitsDef ToUnits) {
  ConvertFrom(Height, ToUnits);
  TQBTIDFLibraryFileItem::ConvertFromThou(ToUnits);
}

void TQBTIDFLibraryComp::ConvertToThou(TQBTIDFUnitsDef FromUnits) {
  ConvertTo(Height, FromUnits);
  TQBTIDFLibraryFileItem::ConvertToThou(FromUnits);
}

void TQBTIDFLibraryComp::MoveBy(const TQBTPointRec& Offset) {
  Points.MoveBy(Offset);
}

void TQBTIDFLibraryComp::Assign(const TQBTIDFPersistent& Source) {
  if (const auto* Other = AssignSourceOf<TQBTIDFLibraryComp>(Source)) {
    Props.Assign(Other->Props);
    GeometryName = Other->GeometryName;
    PartNumber = Other->PartNumber;
    Units = Other->Units;
    Height = Other->Height;
  }
  TQBTIDFLibraryFileItem::Assign(Source);
}

int32_t TQBTIDFLibraryCompList::IndexOfGeometry(std::string_view Name) const {
  // Both names are trimmed and compared case-insensitively; the result is the first matching
  // index, or -1 when none matches.
  const std::string Wanted = Trim(Name);
  for (int I = 0; I < Count(); ++I) {
    if (SameText(Trim(Comps(I)->GeometryName), Wanted)) {
      return I;
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Files

TQBTIDFBoardFile::TQBTIDFBoardFile(TQBTIDFFile* IDFFile, TQBTIDFFileKind Kind)
    : IDFFile(IDFFile), Kind(Kind), Outline(this), OtherOutlines(this), RouteOutlines(this),
      PlaceOutlines(this), RouteKeepOuts(this), ViaKeepOuts(this), PlaceKeepOuts(this),
      PlaceRegions(this), DrilledHoles(this), Placement(this) {}

void TQBTIDFBoardFile::Clear() {
  Outline.Clear();
  OtherOutlines.Clear();
  RouteOutlines.Clear();
  PlaceOutlines.Clear();
  RouteKeepOuts.Clear();
  ViaKeepOuts.Clear();
  PlaceKeepOuts.Clear();
  PlaceRegions.Clear();
  DrilledHoles.Clear();
  Placement.Clear();
  Notes.Clear();
  // The header is reset to its defaults and then stamped as version 3.0 with the system name, the
  // current time and file version 1.
  Header = TQBTIDFBoardHeader{};
  Header.Version = vn30;
  Header.SystemName = IDFSystemName;
  Header.Date = CurrentDateTime();
  Header.FileVersion = 1;
}

namespace {

// The outline and every section of a board file, in file order.
template <class TFunction>
void ForEachSection(TQBTIDFBoardFile& File, TFunction&& Function) {
  // The outline goes in through its items base so that all eleven parts share one callback type;
  // the four whole-file operations below reuse this order.
  Function(static_cast<TQBTIDFFileItems&>(File.Outline));
  Function(File.OtherOutlines);
  Function(File.RouteOutlines);
  Function(File.PlaceOutlines);
  Function(File.RouteKeepOuts);
  Function(File.ViaKeepOuts);
  Function(File.PlaceKeepOuts);
  Function(File.PlaceRegions);
  Function(File.DrilledHoles);
  Function(File.Placement);
  Function(File.Notes);
}

} // namespace

void TQBTIDFBoardFile::ConvertFromThou(TQBTIDFUnitsDef Units) {
  ForEachSection(*this, [Units](TQBTIDFFileItems& Items) { Items.ConvertFromThou(Units); });
}

void TQBTIDFBoardFile::ConvertToThou(TQBTIDFUnitsDef Units) {
  ForEachSection(*this, [Units](TQBTIDFFileItems& Items) { Items.ConvertToThou(Units); });
}

void TQBTIDFBoardFile::MoveBy(const TQBTPointRec& Offset) {
  ForEachSection(*this, [&Offset](TQBTIDFFileItems& Items) { Items.MoveBy(Offset); });
}

void TQBTIDFBoardFile::AdjustToVersion(TQBTIDFVerNumber Version) {
  ForEachSection(*this, [Version](TQBTIDFFileItems& Items) { Items.AdjustToVersion(Version); });
}

// Every board file returns the same process-wide parameters.
TQBTIDFExportImportParams& TQBTIDFBoardFile::GetParams() {
  return qbt::GetParams();
}

TQBTIDFExportParams& TQBTIDFBoardFile::GetExportParams() {
  return qbt::GetParams().ExportParams;
}

TQBTIDFLibraryFile::TQBTIDFLibraryFile(TQBTIDFFile* IDFFile)
    : IDFFile(IDFFile), ElectrComps(this), MechComps(this) {}

void TQBTIDFLibraryFile::Clear() {
  ElectrComps.Clear();
  MechComps.Clear();
  // Like the board file, the header restarts as version 3.0 with the current time.
  Header = TQBTIDFLibraryHeader{};
  Header.Version = vn30;
  Header.SystemName = IDFSystemName;
  Header.Date = CurrentDateTime();
  Header.FileVersion = 1;
}

void TQBTIDFLibraryFile::ConvertFromThou(TQBTIDFUnitsDef Units) {
  ElectrComps.ConvertFromThou(Units);
  MechComps.ConvertFromThou(Units);
}

void TQBTIDFLibraryFile::ConvertToThou(TQBTIDFUnitsDef Units) {
  ElectrComps.ConvertToThou(Units);
  MechComps.ConvertToThou(Units);
}

void TQBTIDFLibraryFile::AdjustToVersion(TQBTIDFVerNumber Version) {
  ElectrComps.AdjustToVersion(Version);
  MechComps.AdjustToVersion(Version);
}

void TQBTIDFLibraryFile::NormalizeUnits(TQBTIDFUnitsDef Units) {
  TQBTIDFLibraryCompList* const Lists[] = {&ElectrComps, &MechComps};
  for (TQBTIDFLibraryCompList* List : Lists) {
    for (int I = 0; I < List->Count(); ++I) {
      TQBTIDFLibraryComp* Comp = List->Comps(I);
      // The conversion to thousandths must read Comp->Units before it is overwritten two lines
      // down. For example, a height of 2.54 in millimetres becomes 100 thousandths and then stays
      // 100 when the board uses thousandths.
      Comp->ConvertToThou(Comp->Units);
      Comp->ConvertFromThou(Units);
      Comp->Units = Units;
    }
  }
}

TQBTIDFFile::TQBTIDFFile() : BoardFile(this, fkBoard), PanelFile(this), LibraryFile(this) {}

// In this class the source name and report header are empty; GetReportText and CreateReport use
// whatever is returned.
void TQBTIDFFile::GetSourceName(std::string& Name) const {
  Name.clear();
}

void TQBTIDFFile::GetReportHeader(std::string& Text) const {
  Text.clear();
}

void TQBTIDFFile::SetVersion(TQBTIDFVerNumber Version) {
  BoardFile.Header.Version = Version;
  PanelFile.Header.Version = Version;
  LibraryFile.Header.Version = Version;
}

// Each companion name is derived from FileName; a kind outside the three returns FileName
// unchanged.
std::string TQBTIDFFile::GetFileName(TQBTIDFFileKind Kind) const {
  switch (Kind) {
  case fkBoard:
    return GetBoardFileName(FileName);
  case fkPanel:
    return GetPanelFileName(FileName);
  case fkLibrary:
    return GetLibraryFileName(FileName);
  }
  return FileName;
}

void TQBTIDFFile::ConvertFromThou(TQBTIDFUnitsDef Units) {
  BoardFile.ConvertFromThou(Units);
  LibraryFile.ConvertFromThou(Units);
  PanelFile.ConvertFromThou(Units);
}

void TQBTIDFFile::ConvertToThou(TQBTIDFUnitsDef Units) {
  BoardFile.ConvertToThou(Units);
  LibraryFile.ConvertToThou(Units);
  PanelFile.ConvertToThou(Units);
}

void TQBTIDFFile::AdjustToVersion(TQBTIDFVerNumber Version) {
  // The panel is adjusted first, then the board, then the library.
  PanelFile.AdjustToVersion(Version);
  BoardFile.AdjustToVersion(Version);
  LibraryFile.AdjustToVersion(Version);
}

void TQBTIDFFile::NormalizeUnits() {
  // Library geometries are brought to the board header's units, so that all three files can later
  // share one set of units.
  LibraryFile.NormalizeUnits(BoardFile.Header.Units);
}

namespace {

// Every geometry of the library, electrical ones first.
template <class TFunction>
void ForEachGeometry(TQBTIDFLibraryFile& Library, TFunction&& Function) {
  TQBTIDFLibraryCompList* const Lists[] = {&Library.ElectrComps, &Library.MechComps};
  for (TQBTIDFLibraryCompList* List : Lists) {
    for (int I = 0; I < List->Count(); ++I) {
      Function(*List->Comps(I));
    }
  }
}

} // namespace

void TQBTIDFFile::ConvertFileUnitsToThou() {
  // The board and panel convert from their own header units, and each geometry from its own Units
  // field.
  BoardFile.ConvertToThou(BoardFile.Header.Units);
  PanelFile.ConvertToThou(PanelFile.Header.Units);
  // Each geometry from its own units: the board file's once they are normalised.
  ForEachGeometry(LibraryFile, [](TQBTIDFLibraryComp& Comp) { Comp.ConvertToThou(Comp.Units); });
}

void TQBTIDFFile::ConvertThouToFileUnits(TQBTIDFUnitsDef Units) {
  // After everything is converted into Units, the headers and every geometry record Units, so that
  // the stored values and the declared units agree.
  ConvertFromThou(Units);
  BoardFile.Header.Units = Units;
  PanelFile.Header.Units = Units;
  ForEachGeometry(LibraryFile, [Units](TQBTIDFLibraryComp& Comp) { Comp.Units = Units; });
}

void TQBTIDFFile::RunConvertStage(TQBTIDFConvertStage Stage, TQBTIDFUnitsDef Units,
                                  TQBTIDFVerNumber Version) {
  // A stage outside these five does nothing.
  switch (Stage) {
  case csNormalizeUnits:
    NormalizeUnits();
    break;
  case csConvertToThou:
    ConvertFileUnitsToThou();
    break;
  case csConvertToUnits:
    ConvertThouToFileUnits(Units);
    break;
  case csSetVersion:
    SetVersion(Version);
    break;
  case csAdjustToVersion:
    AdjustToVersion(Version);
    break;
  }
}

void TQBTIDFFile::ConvertToUnitsAndVersion(
    TQBTIDFUnitsDef Units, TQBTIDFVerNumber Version,
    const std::function<void(TQBTIDFConvertStage Stage)>& BeforeStage) {
  // Stages run in IDFConvertStages order; an empty BeforeStage skips the hook and leaves the
  // stages unchanged.
  for (const TQBTIDFConvertStage Stage : IDFConvertStages) {
    if (BeforeStage) {
      BeforeStage(Stage);
    }
    RunConvertStage(Stage, Units, Version);
  }
}

void TQBTIDFFile::SaveToFile(const std::string& Name) {
  // FileName is set first, so that later GetFileName calls give names derived from this save; the
  // board and library files are written here, the panel is not.
  FileName = Name;
  BoardFile.SaveToFile(GetBoardFileName(Name));
  LibraryFile.SaveToFile(GetLibraryFileName(Name));
}

std::string TQBTIDFFile::GetReportText(bool IsImport) const {
  std::string Text;
  GetReportHeader(Text);
  // The header is followed by a blank line, then the summaries of the run's six categories from
  // the process log.
  Text += "\r\n\r\n";
  Text += GetLog().GetText(IsImport ? LogImportKinds : LogExportKinds);
  return Text;
}

std::unique_ptr<TGeneralReport> TQBTIDFFile::CreateReport(bool IsImport) const {
  TQBTIDFReportFileNames Names;
  // The PCB name comes from GetSourceName; the board and library names are derived from FileName.
  GetSourceName(Names.PCBFileName);
  Names.BoardFileName = GetFileName(fkBoard);
  Names.LibraryFileName = GetFileName(fkLibrary);
  return CreateTranslationReport(GetLog(), IsImport, Names);
}

// ---------------------------------------------------------------------------------------------
// File names

namespace {

enum class TCompanion { Board, Library, Panel };

std::string CompanionFileName(const std::string& Name, TCompanion Companion) {
  // Name's extension is looked up case-insensitively in IDFExtensions, and a matching row gives
  // the companion's extension. Without a match the defaults apply; for example "board.xyz" becomes
  // "board.brd" for the board file.
  const std::string Ext = ExtractFileExt(Name);
  const char* NewExt = Companion == TCompanion::Board     ? ".brd"
                       : Companion == TCompanion::Library ? ".pro"
                                                          : ".pnl";
  for (const TQBTIDFExtensionsRec& Row : IDFExtensions) {
    if (SameText(Row.Ext, Ext)) {
      NewExt = Companion == TCompanion::Board     ? Row.BoardExt
               : Companion == TCompanion::Library ? Row.LibraryExt
                                                  : Row.PanelExt;
      break;
    }
  }
  return ChangeFileExt(Name, NewExt);
}

} // namespace

std::string GetBoardFileName(const std::string& Name) {
  return CompanionFileName(Name, TCompanion::Board);
}

std::string GetPanelFileName(const std::string& Name) {
  return CompanionFileName(Name, TCompanion::Panel);
}

std::string GetLibraryFileName(const std::string& Name) {
  return CompanionFileName(Name, TCompanion::Library);
}

} // namespace qbt
