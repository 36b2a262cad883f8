/*
 * Builds the export dialog's controls and moves the shared export parameters into and out of them.
 * The constructor creates every control under one panel, fills the radio groups and sets up the
 * buttons. LoadFromParams maps the parameters onto the controls and SaveToParams maps them back.
 * Both go through the SectionBoxes table for the section check boxes. ExecuteExportDialog runs
 * load, a modal show and save in that order, and saves only when ShowModal returns mrOk.
 */
#include "ui/qbtIDFExportForm.h"

#include "ui/qbtIDFSectionBoxes.h"

namespace qbt {

namespace {

constexpr const char* SFileExportIDF = "File Export IDF";
constexpr const char* SOK = "OK";
constexpr const char* SCancel = "Cancel";

} // namespace

// Members are initialised in the order they are declared in the header, not the order of this
// list. Each Add receives the address of its parent, so in the header every parent panel or group
// must stay declared before the controls placed in it.
TQBTIDFExportFrm::TQBTIDFExportFrm()
    : TServerDialog("QBTIDFExportFrm"), XPExtPanel1(Add<TPanel>(nullptr, "XPExtPanel1")),
      VersionRadioGroup(Add<TRadioGroup>(&XPExtPanel1, "VersionRadioGroup", "&Version")),
      UnitsRadioGroup(Add<TRadioGroup>(&XPExtPanel1, "UnitsRadioGroup", "&Units")),
      DrilledHolesRadioGroup(
          Add<TRadioGroup>(&XPExtPanel1, "DrilledHolesRadioGroup", "Exported &Drilled Holes")),
      ExportSectionsGroup(
          Add<TGroupBox>(&XPExtPanel1, "ExportSectionsGroup", "&Exported Sections")),
      DrilledHolesCheck(Add<TCheckBox>(&ExportSectionsGroup, "DrilledHolesCheck")),
      BoardOutlineCheck(Add<TCheckBox>(&ExportSectionsGroup, "BoardOutlineCheck")),
      PlacementCheck(Add<TCheckBox>(&ExportSectionsGroup, "PlacementCheck")),
      PLacementGroupAreaCheck(Add<TCheckBox>(&ExportSectionsGroup, "PLacementGroupAreaCheck")),
      PlacementKeepoutCheck(Add<TCheckBox>(&ExportSectionsGroup, "PlacementKeepoutCheck")),
      PlacementOutlineCheck(Add<TCheckBox>(&ExportSectionsGroup, "PlacementOutlineCheck")),
      RoutingKeepOutCheck(Add<TCheckBox>(&ExportSectionsGroup, "RoutingKeepOutCheck")),
      XPGroupBox1(Add<TGroupBox>(&XPExtPanel1, "XPGroupBox1", "&File Compatibility")),
      UseSafeComponentNamesCheckBox(Add<TCheckBox>(&XPGroupBox1, "UseSafeComponentNamesCheckBox",
                                                   "Replace '.' With '_' In Component Names")),
      Label1(Add<TLabel>(&XPGroupBox1, "Label1", "Replace Blank Component Fields With")),
      BlankStringEdit(Add<TEdit>(&XPGroupBox1, "BlankStringEdit")),
      MultipleComponentBodyGroup(
          Add<TRadioGroup>(&XPExtPanel1, "MultipleComponentBodyGroup",
                           "Component Outlines From Multiple Component Bodies")),
      OkButton(Add<TButton>(&XPExtPanel1, "OkButton")),
      CancelButton(Add<TButton>(&XPExtPanel1, "CancelButton")) {
  // Item positions carry meaning. LoadFromParams and SaveToParams treat index 0 as Version 3.0,
  // Imperial, All and bounding body, and index 1 as the other choice. Reordering these lists
  // changes what is saved.
  VersionRadioGroup.Items = {"Version &3.0", "Version &2.0"};
  UnitsRadioGroup.Items = {"Imperial (THOU)", "Metric (MM)"};
  DrilledHolesRadioGroup.Items = {"&All", "&Selected"};
  MultipleComponentBodyGroup.Items = {"Use Bounding Component Body", "Create Sub Components"};
  // ExecuteExportDialog saves only when ShowModal returns mrOk, so only the OK button's
  // ModalResult leads to a save.
  OkButton.Default = true;
  OkButton.ModalResult = mrOk;
  CancelButton.Cancel = true;
  CancelButton.ModalResult = mrCancel;
  // Runs after all controls exist, because it sets their captions.
  FormCreate();
}

void TQBTIDFExportFrm::FormCreate() {
  Caption = SFileExportIDF;
  OkButton.Caption = SOK;
  CancelButton.Caption = SCancel;
  // SetSectionCaptions reaches the check boxes by member name, so these members must keep the
  // names the import form uses.
  SetSectionCaptions(*this);
}

// The single pairing of sections and boxes that both load and save use. A new section box needs
// one entry here and the array size raised.
std::array<TQBTIDFExportFrm::TSectionBox, 7> TQBTIDFExportFrm::SectionBoxes() const {
  return {{
      {esBoardOutline, &BoardOutlineCheck},
      {esDrilledHoles, &DrilledHolesCheck},
      {esPlacement, &PlacementCheck},
      {esPlaceRegion, &PLacementGroupAreaCheck},
      {esPlaceOutline, &PlacementOutlineCheck},
      {esRouteKeepOut, &RoutingKeepOutCheck},
      {esPlaceKeepOut, &PlacementKeepoutCheck},
  }};
}

void TQBTIDFExportFrm::LoadFromParams(const TQBTIDFExportImportParams& Params) {
  const TQBTIDFExportParams& Export = Params.ExportParams;
  // Only 1 selects Create Sub Components. Any other stored value, for example 2, shows as Use
  // Bounding Component Body, and saving then writes 0.
  MultipleComponentBodyGroup.ItemIndex = Export.MultiBodyMode == 1 ? 1 : 0;
  // The values 0 and 1 select that item, and a larger value leaves nothing selected. SaveToParams
  // turns "nothing selected" into 1.
  DrilledHolesRadioGroup.ItemIndex = Export.DrilledHolesMode <= 1 ? Export.DrilledHolesMode : -1;
  LoadSectionBoxes(SectionBoxes(), Export.Sections);
  BlankStringEdit.Text = Export.BlankString;
  // Any version other than vn30 shows as Version 2.0.
  VersionRadioGroup.ItemIndex = Params.VerNumber == vn30 ? 0 : 1;
  // Units other than THOU and MM leave no item selected. SaveToParams then writes udMM, because
  // only index 0 gives udTHOU.
  UnitsRadioGroup.ItemIndex = Params.DisplayUnits == udTHOU ? 0
                              : Params.DisplayUnits == udMM ? 1
                                                            : -1;
  UseSafeComponentNamesCheckBox.Checked = Export.ReplaceDots;
}

void TQBTIDFExportFrm::SaveToParams(TQBTIDFExportImportParams& Params) const {
  TQBTIDFExportParams& Export = Params.ExportParams;
  Export.MultiBodyMode = MultipleComponentBodyGroup.ItemIndex == 1 ? 1 : 0;
  Export.DrilledHolesMode = DrilledHolesRadioGroup.ItemIndex == 0 ? 0 : 1;
  // Sections without a box (route outlines, notes) are no longer written.
  Export.Sections = CheckedSections<TQBTIDFExportSections>(SectionBoxes());
  // CheckedSections starts from an empty set, so the stored sections are replaced rather than
  // merged.
  Export.BlankString = BlankStringEdit.Text;
  Params.VerNumber = VersionRadioGroup.ItemIndex == 0 ? vn30 : vn20;
  Params.DisplayUnits = UnitsRadioGroup.ItemIndex == 0 ? udTHOU : udMM;
  Export.ReplaceDots = UseSafeComponentNamesCheckBox.Checked;
}

// When the dialog is cancelled, Params is left exactly as it was passed in.
bool ExecuteExportDialog(TQBTIDFExportImportParams& Params) {
  TQBTIDFExportFrm Form;
  Form.LoadFromParams(Params);
  // Gives the initial focus to the control that NextFocusable returns when there is no current
  // control.
  Form.SetActiveControl(Form.NextFocusable(nullptr));
  if (Form.ShowModal() != mrOk) {
    return false;
  }
  Form.SaveToParams(Params);
  return true;
}

} // namespace qbt
