/*
 * Holds the one progress dialog in GProgressForm, created on first need. Installs ShowProgress as
 * the manager's ProgressHook when this unit's statics are initialised. Totals of 0 of 0 hide the
 * dialog and clear its cancel request. Any other totals create the dialog if needed, set bar
 * maximum and position, and show it.
 */
#include "ui/qbtIDFProgressForm.h"

#include "ui/qbtIDFDlgProcessIntf.h"

#include <memory>

namespace qbt {

namespace {

constexpr const char* SProgressCaption = "IDF Import/Export";
constexpr const char* SCancel = "Cancel";

std::unique_ptr<TQBTProgressForm> GProgressForm;

// The dialog's unit drives the manager's totals into the dialog as soon as it is loaded.
const bool GHookInstalled = [] {
  ProgressHook = ShowProgress;
  return true;
}();

} // namespace

TQBTProgressForm::TQBTProgressForm()
    : TServerDialog("QBTProgressForm"), ProgressBar(Add<TProgressBar>(nullptr, "ProgressBar")),
      Memo(Add<TMemo>(nullptr, "Memo")), CancelButton(Add<TButton>(nullptr, "CancelButton")) {
  Memo.ReadOnly = true;
  Memo.VerticalScrollBar = true;
  Memo.TabStop = false;
  Memo.WantReturns = false;
  CancelButton.Cancel = true;
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  FormCreate();
}

void TQBTProgressForm::FormCreate() {
  Caption = SProgressCaption;
  CancelButton.Caption = SCancel;
  SetActiveControl(&CancelButton);
}

void TQBTProgressForm::CancelButtonClick() {
  // Only the flag is set; CancelRequested reports it until ClearCancelRequest resets it.
  FCancelRequest = true;
}

void TQBTProgressForm::AddLine(std::string_view Text) {
  Memo.Lines.emplace_back(Text);
}

TQBTProgressForm& GetProgressForm() {
  (void)GHookInstalled;
  if (!GProgressForm) {
    GProgressForm = std::make_unique<TQBTProgressForm>();
  }
  return *GProgressForm;
}

void FreeProgressForm() {
  GProgressForm.reset();
}

void HideProgressForm() {
  if (GProgressForm) {
    GProgressForm->Hide();
    // Clearing the flag on hide means that a later run starts uncancelled.
    GProgressForm->ClearCancelRequest();
  }
}

void ShowProgress(int32_t Position, int32_t Max) {
  // Hiding does not create the dialog, so 0 of 0 before any progress creates nothing.
  if (Position == 0 && Max == 0) {
    HideProgressForm();
    return;
  }
  TQBTProgressForm& Form = GetProgressForm();
  Form.ProgressBar.SetMax(Max);
  Form.ProgressBar.SetPosition(Position);
  Form.Show();
}

} // namespace qbt
