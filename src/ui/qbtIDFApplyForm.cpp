/*
 * Builds and runs the Apply Changes dialog. The constructor creates the controls and wires their
 * events, then FormCreate sets the captions and clears the state. SetChanges copies the exclusion
 * flags of an IQBTApplyChangesItems into FExcluded, and RebuildList fills the check list from the
 * items' descriptions. Check clicks flow through ReadChecks into FExcluded and UpdateInfo.
 * Selecting an entry asks the items for its parameter rows. ExecuteApplyChangesDialog writes
 * FExcluded back to the items only when the dialog closes with mrOk.
 */
#include "ui/qbtIDFApplyForm.h"

#include "platform/SysUtils.h"

namespace qbt {

namespace {

constexpr const char* SApplyChanges = "Apply Changes";
constexpr const char* SChanges = "Changes";
constexpr const char* SReport = "Report";
constexpr const char* SListOfChanges = "List Of Changes:";
constexpr const char* SSelectedChangeDetails = "Selected Change Details:";
constexpr const char* SParameters = "Parameters";
constexpr const char* SDescription = "Description";
constexpr const char* SApply = "&Apply";
constexpr const char* SCancel = "Cancel";
constexpr const char* SCheckAll = "&Check All";
constexpr const char* SUnCheckAll = "&UnCheck All";
constexpr const char* SColumnName = "Name";
constexpr const char* SColumnNewValue = "New Value";
constexpr const char* SColumnOldValue = "Old Value";
constexpr const char* SColumnSame = "Same";
constexpr const char* SYes = "Yes";
constexpr const char* SUnselectChanges = "Unselect any change that you do not want applied";
// UpdateInfo fills the two placeholders with the checked count and then the total.
constexpr const char* SChangesWillBeApplied = "%S changes from %S will be applied to the board.";

// Holds an update bracket of a list for as long as it lives.
template <class T>
class TUpdateBracket {
public:
  // BeginUpdate here and EndUpdate in the destructor keep the pair balanced, even when the scope
  // is left by an early return or an exception; copying is deleted so EndUpdate runs once per
  // BeginUpdate.
  explicit TUpdateBracket(T& List) : FList(List) { FList.BeginUpdate(); }
  ~TUpdateBracket() { FList.EndUpdate(); }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
  T& FList;
};

} // namespace

// Each Add names a parent that is initialised earlier in this list, so these initialisers must
// keep the order of the member declarations.
TQBTIDFApplyChangesForm::TQBTIDFApplyChangesForm()
    : TServerDialog("QBTIDFApplyChangesForm"),
      PageControl(Add<TPageControl>(nullptr, "PageControl")),
      TabSheet(Add<TTabSheet>(&PageControl, "TabSheet")), Panel1(Add<TPanel>(&TabSheet, "Panel1")),
      Panel2(Add<TPanel>(&Panel1, "Panel2")), Panel3(Add<TPanel>(&Panel2, "Panel3")),
      InfoLabel(Add<TLabel>(&Panel3, "InfoLabel")),
      ListOfLabel(Add<TLabel>(&TabSheet, "ListOfLabel")),
      ListOfChanges(Add<TCheckListBox>(&TabSheet, "ListOfChanges")),
      PopupMenu(Add<TPopupMenu>(&TabSheet, "PopupMenu")),
      CheckAllItems(Add<TMenuItem>(&PopupMenu, "CheckAllItems")),
      UnCheckAllitems1(Add<TMenuItem>(&PopupMenu, "UnCheckAllitems1")),
      DescLabel(Add<TLabel>(&TabSheet, "DescLabel")),
      PageControl1(Add<TPageControl>(&TabSheet, "PageControl1")),
      ParamsTab(Add<TTabSheet>(&PageControl1, "ParamsTab")),
      ListView1(Add<TListView>(&ParamsTab, "ListView1")),
      DescMemoTab(Add<TTabSheet>(&PageControl1, "DescMemoTab")),
      DescMemo(Add<TMemo>(&DescMemoTab, "DescMemo")),
      ReportTab(Add<TTabSheet>(&PageControl, "ReportTab")),
      ReportMemo(Add<TMemo>(&ReportTab, "ReportMemo")), OkButton(Add<TButton>(nullptr, "OkButton")),
      CancelButton(Add<TButton>(nullptr, "CancelButton")) {
  ClientWidth = 508;
  ClientHeight = 508;
  PageControl.Pages = {&TabSheet, &ReportTab};
  PageControl1.Pages = {&ParamsTab, &DescMemoTab};
  PopupMenu.Items = {&CheckAllItems, &UnCheckAllitems1};
  ListOfChanges.PopupMenu = &PopupMenu;
  ListOfChanges.OnClickCheck = [this] { ListOfChangesClickCheck(); };
  ListOfChanges.OnClick = [this] { ListOfChangesClick(); };
  CheckAllItems.OnClick = [this] { CheckAllItemsClick(); };
  UnCheckAllitems1.OnClick = [this] { UnCheckAllitems1Click(); };
  ListView1.ReadOnly = true;
  ListView1.ReportStyle = true;
  // The four columns are Name, New Value, Old Value and Same; FormCreate sets their captions.
  ListView1.Columns = {{"", 100}, {"", 160}, {"", 160}, {"", 40}};
  DescMemo.ReadOnly = true;
  ReportMemo.VerticalScrollBar = true;
  OkButton.Default = true;
  OkButton.ModalResult = mrOk;
  CancelButton.Cancel = true;
  CancelButton.ModalResult = mrCancel;
  // FormCreate runs last, after the columns and pages it captions exist.
  FormCreate();
}

void TQBTIDFApplyChangesForm::FormCreate() {
  DescMemo.Clear();
  ReportMemo.Clear();
  // With FExcluded empty, RebuildList adds no entries and never touches FChanges, so SetUnits may
  // run before SetChanges.
  FExcluded.clear();
  FChanges = nullptr;
  Caption = SApplyChanges;
  TabSheet.Caption = SChanges;
  ReportTab.Caption = SReport;
  ListOfLabel.Caption = SListOfChanges;
  DescLabel.Caption = SSelectedChangeDetails;
  ParamsTab.Caption = SParameters;
  DescMemoTab.Caption = SDescription;
  OkButton.Caption = SApply;
  CancelButton.Caption = SCancel;
  CheckAllItems.Caption = SCheckAll;
  UnCheckAllitems1.Caption = SUnCheckAll;
  ListView1.Columns[0].Caption = SColumnName;
  ListView1.Columns[1].Caption = SColumnNewValue;
  ListView1.Columns[2].Caption = SColumnOldValue;
  ListView1.Columns[3].Caption = SColumnSame;
  PageControl.ActivePage = &TabSheet;
  PageControl1.ActivePage = &ParamsTab;
}

void TQBTIDFApplyChangesForm::SetUnits(TQBTIDFUnitsDef Units) {
  FUnits = Units;
  RebuildList();
}

void TQBTIDFApplyChangesForm::SetChanges(const IQBTApplyChangesItems& Items) {
  FChanges = &Items;
  // The flags are a copy, so unchecking in the dialog leaves Items unchanged until
  // ExecuteApplyChangesDialog writes them back.
  FExcluded.assign(static_cast<size_t>(Items.ChangeCount()), false);
  for (int I = 0; I < Items.ChangeCount(); ++I) {
    FExcluded[static_cast<size_t>(I)] = Items.ChangeExcluded(I);
  }
  RebuildList();
}

void TQBTIDFApplyChangesForm::RebuildList() {
  {
    // The bracket closes at the brace below, so UpdateInfo counts the checks only after the list
    // update has ended.
    TUpdateBracket Bracket(ListOfChanges);
    ListOfChanges.Entries.clear();
    ListOfChanges.ItemIndex = -1;
    const int Count = static_cast<int>(FExcluded.size());
    for (int I = 0; I < Count; ++I) {
      // The entry's Data holds the change index I; ListOfChangesClick reads it to find the change.
      // The count comes from FExcluded, so the entries and the flags always match in number.
      ListOfChanges.Entries.push_back({FChanges->ChangeDescription(I, FUnits), false, I});
    }
    for (int I = 0; I < Count; ++I) {
      // A change is checked exactly when it is not excluded.
      ListOfChanges.SetChecked(I, !FExcluded[static_cast<size_t>(I)]);
    }
  }
  UpdateInfo();
}

void TQBTIDFApplyChangesForm::UpdateInfo() {
  const int Total = ListOfChanges.Count();
  int Checked = 0;
  for (int I = 0; I < Total; ++I) {
    Checked += ListOfChanges.Checked(I) ? 1 : 0;
  }
  InfoLabel.Caption =
      std::string(SUnselectChanges) + "\r\n\r\n" +
      Format(SChangesWillBeApplied, {std::to_string(Checked), std::to_string(Total)});
  // With nothing checked, Apply is disabled; for example, 0 of 5 checked disables it.
  OkButton.Enabled = Checked > 0;
}

void TQBTIDFApplyChangesForm::ReadChecks() {
  // Bounded by both sizes, so a list longer than the flag copy never indexes past FExcluded.
  for (int I = 0; I < ListOfChanges.Count() && I < static_cast<int>(FExcluded.size()); ++I) {
    FExcluded[static_cast<size_t>(I)] = !ListOfChanges.Checked(I);
  }
  UpdateInfo();
}

void TQBTIDFApplyChangesForm::CheckAllItemsClick() {
  for (int I = 0; I < ListOfChanges.Count(); ++I) {
    ListOfChanges.SetChecked(I, true);
  }
  // Sets every check first, then copies them to FExcluded and refreshes the count in one pass.
  ReadChecks();
}

void TQBTIDFApplyChangesForm::UnCheckAllitems1Click() {
  for (int I = 0; I < ListOfChanges.Count(); ++I) {
    ListOfChanges.SetChecked(I, false);
  }
  ReadChecks();
}

void TQBTIDFApplyChangesForm::ListOfChangesClick() {
  // The earlier rows and memo text are cleared first, so nothing from the previous selection stays
  // when no valid entry is selected.
  TUpdateBracket Bracket(ListView1);
  DescMemo.Clear();
  ListView1.Items.clear();
  const int Index = ListOfChanges.ItemIndex;
  // ItemIndex is -1 after RebuildList, and FChanges is null before SetChanges.
  if (Index < 0 || Index >= ListOfChanges.Count() || FChanges == nullptr) {
    return;
  }
  DescMemo.SetText("");
  FChanges->ChangeParameters(
      static_cast<int>(ListOfChanges.Entries[static_cast<size_t>(Index)].Data), FUnits,
      [this](std::string_view Name, std::string_view NewValue, std::string_view OldValue) {
        AddParameterRow(Name, NewValue, OldValue);
      });
}

void TQBTIDFApplyChangesForm::AddParameterRow(std::string_view Name, std::string_view NewValue,
                                              std::string_view OldValue) {
  TListView::TListItem Row;
  Row.Caption = std::string(Name);
  Row.SubItems = {std::string(NewValue), std::string(OldValue)};
  // Same shows Yes only for equal non-empty values, so a row whose values are both empty gets no
  // third sub-item.
  if (!NewValue.empty() && NewValue == OldValue) {
    Row.SubItems.emplace_back(SYes);
  }
  ListView1.Items.push_back(std::move(Row));
}

bool ExecuteApplyChangesDialog(IQBTApplyChangesItems& Items,
                               const TQBTIDFExportImportParams& Params,
                               std::string_view ReportText) {
  TQBTIDFApplyChangesForm Form;
  Form.ReportMemo.SetText(ReportText);
  // The units are set before the changes, so the descriptions built by SetChanges already use the
  // display units.
  Form.SetUnits(Params.DisplayUnits);
  Form.SetChanges(Items);
  Form.SetActiveControl(&Form.OkButton);
  // On cancel, Items keep their earlier exclusion flags.
  if (Form.ShowModal() != mrOk) {
    return false;
  }
  for (int I = 0; I < Items.ChangeCount() && I < static_cast<int>(Form.Excluded().size()); ++I) {
    Items.SetChangeExcluded(I, Form.Excluded()[static_cast<size_t>(I)]);
  }
  return true;
}

} // namespace qbt
