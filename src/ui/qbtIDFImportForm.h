// The import options dialog: which sections of the board file are imported and the offsets
// added to every imported position. Offsets are typed in the display units or with a unit
// suffix, held in thou by the form, and written back only when the dialog is confirmed.
#pragma once

#include "idf/qbtIDFParams.h"
#include "platform/Forms.h"

#include <array>

namespace qbt {

class TQBTIDFImportFrm : public TServerDialog {
public:
  TQBTIDFImportFrm();

  TPanel& XPExtPanel1;
  TGroupBox& OffsetsGroupBox;
  TLabel& XLabel;
  TEdit& XEdit;
  TLabel& YLabel;
  TEdit& YEdit;
  TGroupBox& BoardFileGroupBox;
  TCheckBox& DrilledHolesCheck;
  TCheckBox& BoardOutlineCheck;
  TCheckBox& PlacementCheck;
  TCheckBox& PLacementGroupAreaCheck;
  TCheckBox& PlacementKeepoutCheck;
  TCheckBox& PlacementOutlineCheck;
  TCheckBox& RoutingKeepOutCheck;
  TButton& OkButton;
  TButton& CancelButton;

  void FormCreate();

  // The section check boxes with their sections.
  struct TSectionBox {
    TQBTIDFImportSection Section;
    TCheckBox* Box;
  };
  std::array<TSectionBox, 7> SectionBoxes() const;
  void XEditExit();
  void YEditExit();
  // Confirming takes the text of an offset edit that still has the focus, as leaving it would.
  void FormCloseQuery(bool& CanClose);

  TQBTIDFUnitsDef Units() const { return FUnits; }
  long double OffsetX() const { return FOffsetX; }
  long double OffsetY() const { return FOffsetY; }
  // Setting the units or an offset re-displays the offsets.
  void SetUnits(TQBTIDFUnitsDef Units);
  void SetOffsetX(long double Value);
  void SetOffsetY(long double Value);

  void LoadSections(TQBTIDFImportSections Sections);
  TQBTIDFImportSections SavedSections() const;

private:
  // Reads Edit into Offset; a text that is no number keeps Offset, puts the focus back into Edit
  // and raises the conversion error.
  void ReadOffset(TEdit& Edit, long double& Offset);
  void ShowOffsets();

  TQBTIDFUnitsDef FUnits = udTHOU;
  long double FOffsetX = 0;
  long double FOffsetY = 0;
};

// Shows the dialog over Params; true when it was confirmed (and Params then hold the choices).
bool ExecuteImportDialog(TQBTIDFExportImportParams& Params);

} // namespace qbt
