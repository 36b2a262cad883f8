// The export options dialog: IDF version, units, which drilled holes and sections are exported,
// the file-compatibility options and how outlines are formed from several component bodies. It
// loads the shared parameters and writes the choices back only when confirmed.
#pragma once

#include "idf/qbtIDFParams.h"
#include "platform/Forms.h"

#include <array>

namespace qbt {

class TQBTIDFExportFrm : public TServerDialog {
public:
  TQBTIDFExportFrm();

  TPanel& XPExtPanel1;
  TRadioGroup& VersionRadioGroup;
  TRadioGroup& UnitsRadioGroup;
  TRadioGroup& DrilledHolesRadioGroup;
  TGroupBox& ExportSectionsGroup;
  TCheckBox& DrilledHolesCheck;
  TCheckBox& BoardOutlineCheck;
  TCheckBox& PlacementCheck;
  TCheckBox& PLacementGroupAreaCheck;
  TCheckBox& PlacementKeepoutCheck;
  TCheckBox& PlacementOutlineCheck;
  TCheckBox& RoutingKeepOutCheck;
  TGroupBox& XPGroupBox1;
  TCheckBox& UseSafeComponentNamesCheckBox;
  TLabel& Label1;
  TEdit& BlankStringEdit;
  TRadioGroup& MultipleComponentBodyGroup;
  TButton& OkButton;
  TButton& CancelButton;

  void FormCreate();

  // The section check boxes with their sections.
  struct TSectionBox {
    TQBTIDFExportSection Section;
    TCheckBox* Box;
  };
  std::array<TSectionBox, 7> SectionBoxes() const;
  void LoadFromParams(const TQBTIDFExportImportParams& Params);
  void SaveToParams(TQBTIDFExportImportParams& Params) const;
};

// Shows the dialog over Params; true when it was confirmed (and Params then hold the choices).
bool ExecuteExportDialog(TQBTIDFExportImportParams& Params);

} // namespace qbt
