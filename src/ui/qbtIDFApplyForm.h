// The Apply Changes dialog: every change of an import with a check mark, the parameters (new and
// old values) of the selected change, and the import's report text. The dialog works on its own
// copy of the check marks; the caller's changes learn them only when the dialog is confirmed.
#pragma once

#include "idf/qbtIDFParams.h"
#include "platform/Forms.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qbt {

// What the dialog needs of a list of changes; the change list implements it.
class IQBTApplyChangesItems {
public:
  using TAddParameterRow = std::function<void(std::string_view Name, std::string_view NewValue,
                                              std::string_view OldValue)>;

  virtual ~IQBTApplyChangesItems() = default;
  virtual int ChangeCount() const = 0;
  // The one-line description of change Index, lengths in Units.
  virtual std::string ChangeDescription(int Index, TQBTIDFUnitsDef Units) const = 0;
  // Calls AddRow once per parameter row of change Index.
  virtual void ChangeParameters(int Index, TQBTIDFUnitsDef Units,
                                const TAddParameterRow& AddRow) const = 0;
  virtual bool ChangeExcluded(int Index) const = 0;
  virtual void SetChangeExcluded(int Index, bool Excluded) = 0;
};

class TQBTIDFApplyChangesForm : public TServerDialog {
public:
  TQBTIDFApplyChangesForm();

  TPageControl& PageControl;
  TTabSheet& TabSheet;
  TPanel& Panel1;
  TPanel& Panel2;
  TPanel& Panel3;
  TLabel& InfoLabel;
  TLabel& ListOfLabel;
  TCheckListBox& ListOfChanges;
  TPopupMenu& PopupMenu;
  TMenuItem& CheckAllItems;
  TMenuItem& UnCheckAllitems1;
  TLabel& DescLabel;
  TPageControl& PageControl1;
  TTabSheet& ParamsTab;
  TListView& ListView1;
  TTabSheet& DescMemoTab;
  TMemo& DescMemo;
  TTabSheet& ReportTab;
  TMemo& ReportMemo;
  TButton& OkButton;
  TButton& CancelButton;

  void FormCreate();
  void SetUnits(TQBTIDFUnitsDef Units);
  // The form takes a copy of the check marks of Items and describes the changes through it.
  void SetChanges(const IQBTApplyChangesItems& Items);
  void RebuildList();
  void UpdateInfo();
  void ReadChecks();
  void ListOfChangesClickCheck() { ReadChecks(); }
  void CheckAllItemsClick();
  void UnCheckAllitems1Click();
  void ListOfChangesClick();
  void AddParameterRow(std::string_view Name, std::string_view NewValue, std::string_view OldValue);

  // The form's own check marks: true for a change that is not to be applied.
  const std::vector<bool>& Excluded() const { return FExcluded; }

private:
  const IQBTApplyChangesItems* FChanges = nullptr;
  std::vector<bool> FExcluded;
  TQBTIDFUnitsDef FUnits = udTHOU;
};

// Shows the changes of Items with lengths in Params' display units and ReportText on the report
// page; when confirmed, Items receive the check marks chosen (unchecked = excluded) and the
// result is true.
bool ExecuteApplyChangesDialog(IQBTApplyChangesItems& Items,
                               const TQBTIDFExportImportParams& Params,
                               std::string_view ReportText);

} // namespace qbt
