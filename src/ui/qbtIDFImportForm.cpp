/*
 * Builds the import dialog: section check boxes plus X and Y offset edits. The form keeps the
 * offsets in FOffsetX and FOffsetY and the units in FUnits. It shows each offset with FormatLength
 * to 3 decimals and reads it back with ParseLength. An edit is read when the focus leaves it, and
 * again on OK if it still has the focus. A failed parse puts the focus back into the edit and
 * re-raises the error. ExecuteImportDialog loads sections, units and offsets, and copies sections
 * and offsets back only on mrOk.
 */
#include "ui/qbtIDFImportForm.h"

#include "ui/qbtIDFSectionBoxes.h"

namespace qbt {

namespace {

constexpr const char* SFileImportIDF = "File Import IDF";
constexpr const char* SOK = "OK";
constexpr const char* SCancel = "Cancel";
constexpr const char* SBoardFileImportOptions = "Board File Import Options";
constexpr const char* SOffsets = "Offsets";
constexpr const char* SXLabel = "X:";
constexpr const char* SYLabel = "Y:";

} // namespace

// As in the export form, the header's declaration order must keep each group box before the
// controls placed in it, because children take their parent's address.
TQBTIDFImportFrm::TQBTIDFImportFrm()
    : TServerDialog("QBTIDFImportFrm"), XPExtPanel1(Add<TPanel>(nullptr, "XPExtPanel1")),
      OffsetsGroupBox(Add<TGroupBox>(&XPExtPanel1, "OffsetsGroupBox")),
      XLabel(Add<TLabel>(&OffsetsGroupBox, "XLabel")), XEdit(Add<TEdit>(&OffsetsGroupBox, "XEdit")),
      YLabel(Add<TLabel>(&OffsetsGroupBox, "YLabel")), YEdit(Add<TEdit>(&OffsetsGroupBox, "YEdit")),
      BoardFileGroupBox(Add<TGroupBox>(&XPExtPanel1, "BoardFileGroupBox")),
      DrilledHolesCheck(Add<TCheckBox>(&BoardFileGroupBox, "DrilledHolesCheck")),
      BoardOutlineCheck(Add<TCheckBox>(&BoardFileGroupBox, "BoardOutlineCheck")),
      PlacementCheck(Add<TCheckBox>(&BoardFileGroupBox, "PlacementCheck")),
      PLacementGroupAreaCheck(Add<TCheckBox>(&BoardFileGroupBox, "PLacementGroupAreaCheck")),
      PlacementKeepoutCheck(Add<TCheckBox>(&BoardFileGroupBox, "PlacementKeepoutCheck")),
      PlacementOutlineCheck(Add<TCheckBox>(&BoardFileGroupBox, "PlacementOutlineCheck")),
      RoutingKeepOutCheck(Add<TCheckBox>(&BoardFileGroupBox, "RoutingKeepOutCheck")),
      OkButton(Add<TButton>(&XPExtPanel1, "OkButton")),
      CancelButton(Add<TButton>(&XPExtPanel1, "CancelButton")) {
  // Reading on exit makes a bad offset raise as soon as the user leaves the edit.
  XEdit.OnExit = [this] { XEditExit(); };
  YEdit.OnExit = [this] { YEditExit(); };
  OkButton.Default = true;
  OkButton.ModalResult = mrOk;
  CancelButton.Cancel = true;
  CancelButton.ModalResult = mrCancel;
  // Closing with OK runs FormCloseQuery, which reads an edit that still has the focus and would
  // otherwise never fire its exit handler.
  OnCloseQuery = [this](bool& CanClose) { FormCloseQuery(CanClose); };
  FormCreate();
  // Shows the defaults, offsets 0 in udTHOU, until the setters replace them.
  ShowOffsets();
}

void TQBTIDFImportFrm::FormCreate() {
  Caption = SFileImportIDF;
  OkButton.Caption = SOK;
  CancelButton.Caption = SCancel;
  BoardFileGroupBox.Caption = SBoardFileImportOptions;
  SetSectionCaptions(*this);
  OffsetsGroupBox.Caption = SOffsets;
  XLabel.Caption = SXLabel;
  YLabel.Caption = SYLabel;
}

// Both edits are reformatted from the stored values. Changing the units therefore redisplays the
// same offsets in the new units without reparsing the text.
void TQBTIDFImportFrm::ShowOffsets() {
  XEdit.Text = FormatLength(FUnits, 3, FOffsetX);
  YEdit.Text = FormatLength(FUnits, 3, FOffsetY);
}

void TQBTIDFImportFrm::SetUnits(TQBTIDFUnitsDef Units) {
  FUnits = Units;
  ShowOffsets();
}

void TQBTIDFImportFrm::SetOffsetX(long double Value) {
  FOffsetX = Value;
  XEdit.Text = FormatLength(FUnits, 3, FOffsetX);
}

void TQBTIDFImportFrm::SetOffsetY(long double Value) {
  FOffsetY = Value;
  YEdit.Text = FormatLength(FUnits, 3, FOffsetY);
}

// Parses into a local first, so Offset changes only when the text converts. On success the edit is
// rewritten in FormatLength's 3-decimal form.
void TQBTIDFImportFrm::ReadOffset(TEdit& Edit, long double& Offset) {
  long double Value = 0;
  try {
    Value = ParseLength(Edit.Text, FUnits);
  } catch (...) {
    // SetFocus is attempted only when the edit can take the focus.
    if (Edit.CanFocus()) {
      Edit.SetFocus();
    }
    // Re-raises the same exception, so the caller (an exit handler or the close query) is aborted
    // by it.
    throw;
  }
  Offset = Value;
  Edit.Text = FormatLength(FUnits, 3, Offset);
}

// Stored X offset comes from here whenever the focus leaves XEdit for any control other than
// Cancel.
void TQBTIDFImportFrm::XEditExit() {
  // Leaving for Cancel: the dialog is about to be cancelled.
  if (ActiveControl() == &CancelButton) {
    return;
  }
  ReadOffset(XEdit, FOffsetX);
}

void TQBTIDFImportFrm::YEditExit() {
  // Same rule as XEditExit: moving to Cancel does not parse, so a bad Y text cannot block
  // cancelling.
  if (ActiveControl() == &CancelButton) {
    return;
  }
  ReadOffset(YEdit, FOffsetY);
}

void TQBTIDFImportFrm::FormCloseQuery(bool& CanClose) {
  // Closing any way other than OK skips parsing, so invalid text never keeps the dialog open on
  // Cancel.
  if (ModalResult() != mrOk) {
    return;
  }
  // A failed read raises: the dialog stays open with the focus in the edit.
  CanClose = false;
  // Only the focused edit needs reading. The other edit was read when the focus left it, or still
  // shows the stored value.
  if (ActiveControl() == &XEdit) {
    ReadOffset(XEdit, FOffsetX);
  } else if (ActiveControl() == &YEdit) {
    ReadOffset(YEdit, FOffsetY);
  }
  CanClose = true;
}

// Same section order as the export form. Load and save both go through this table.
std::array<TQBTIDFImportFrm::TSectionBox, 7> TQBTIDFImportFrm::SectionBoxes() const {
  return {{
      {isBoardOutline, &BoardOutlineCheck},
      {isDrilledHoles, &DrilledHolesCheck},
      {isPlacement, &PlacementCheck},
      {isPlaceRegion, &PLacementGroupAreaCheck},
      {isPlaceOutline, &PlacementOutlineCheck},
      {isRouteKeepOut, &RoutingKeepOutCheck},
      {isPlaceKeepOut, &PlacementKeepoutCheck},
  }};
}

void TQBTIDFImportFrm::LoadSections(TQBTIDFImportSections Sections) {
  LoadSectionBoxes(SectionBoxes(), Sections);
}

// Built from an empty set, so sections without a box here are never returned.
TQBTIDFImportSections TQBTIDFImportFrm::SavedSections() const {
  return CheckedSections<TQBTIDFImportSections>(SectionBoxes());
}

// DisplayUnits is only read, and nothing in Params changes when the dialog is cancelled.
bool ExecuteImportDialog(TQBTIDFExportImportParams& Params) {
  TQBTIDFImportFrm Form;
  Form.LoadSections(Params.ImportParams.Sections);
  Form.SetUnits(Params.DisplayUnits);
  Form.SetOffsetX(Params.ImportParams.OffsetX);
  Form.SetOffsetY(Params.ImportParams.OffsetY);
  Form.SetActiveControl(Form.NextFocusable(nullptr));
  if (Form.ShowModal() != mrOk) {
    return false;
  }
  Params.ImportParams.Sections = Form.SavedSections();
  // The stored offsets already include any text taken by FormCloseQuery when OK was pressed.
  Params.ImportParams.OffsetX = Form.OffsetX();
  Params.ImportParams.OffsetY = Form.OffsetY();
  return true;
}

} // namespace qbt
