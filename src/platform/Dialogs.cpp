/*
 * Sends every message box through one presenter: the installed one if there is one, otherwise the
 * process's form presenter. The show helpers only fill a TMessageBoxRec and pick its type and
 * buttons.
 */
#include "platform/Dialogs.h"

#include "platform/Forms.h"

#include <utility>

namespace qbt {

namespace {
// A presenter installed for message boxes alone; nullptr: the process's form presenter.
IMessagePresenter* CurrentPresenter = nullptr;
} // namespace

IMessagePresenter& MessagePresenter() {
  // The presenter is looked up on every call, so installing or removing one takes effect from the
  // next box.
  return CurrentPresenter != nullptr ? *CurrentPresenter : FormPresenter();
}

IMessagePresenter* SetMessagePresenter(IMessagePresenter* Presenter) {
  return std::exchange(CurrentPresenter, Presenter);
}

TModalResult MessageBox(std::string_view Text, std::string_view Caption, TMsgDlgType Type,
                        TMsgDlgButtons Buttons) {
  TMessageBoxRec Box;
  Box.Caption = std::string(Caption);
  Box.Text = std::string(Text);
  Box.Type = Type;
  Box.Buttons = Buttons;
  return MessagePresenter().Present(Box);
}

void ShowErrorBox(std::string_view Text, std::string_view Caption) {
  MessageBox(Text, Caption, mtError, mbOK);
}

void ShowWarningBox(std::string_view Text, std::string_view Caption) {
  MessageBox(Text, Caption, mtWarning, mbOK);
}

bool ConfirmYesNo(std::string_view Text, std::string_view Caption) {
  // Every result other than mrYes counts as No, including the mrCancel of a box closed without a
  // choice.
  return MessageBox(Text, Caption, mtConfirmation, mbYesNo) == mrYes;
}

} // namespace qbt
