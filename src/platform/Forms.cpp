/*
 * Implements the behaviour of the neutral controls and of the form that owns them. Focus checks
 * walk up each control's parent chain, memo text converts between a line list and CR LF text, and
 * the progress bar keeps its position inside its range. The form keeps its controls in creation
 * order, and that order drives both name lookups and tab order; it also tracks the active control
 * and fires an edit's exit handler when the focus leaves that edit. Each simulated user action
 * runs through UserAction, which shows handler errors in an error box and then lets a modal form
 * close only if OnCloseQuery agrees.
 */
#include "platform/Forms.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace qbt {

// ---------------------------------------------------------------------------------------------
// Controls

TControl::TControl(TServerDialog& Form, TControl* Parent, std::string Name)
    : FForm(Form), FParent(Parent), FName(std::move(Name)) {}

// Walks from this control up through every parent, so an enabled edit inside a hidden panel or a
// disabled group box cannot take the focus.
bool TControl::CanFocus() const {
  if (!IsFocusable()) {
    return false;
  }
  for (const TControl* C = this; C != nullptr; C = C->Parent()) {
    if (!C->Enabled || !C->Visible) {
      return false;
    }
  }
  return true;
}

bool TControl::Focused() const {
  return FForm.ActiveControl() == this;
}

void TControl::SetFocus() {
  FForm.FocusControl(this);
}

std::string TMemo::Text() const {
  std::string Result;
  // Puts CR LF only between lines, so {"a","b"} gives "a\r\nb" and an empty Lines gives "".
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) {
      Result += "\r\n";
    }
    Result += Lines[I];
  }
  return Result;
}

void TMemo::SetText(std::string_view Text) {
  Lines.clear();
  if (Text.empty()) {
    return;
  }
  std::string Line;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\r' || C == '\n') {
      Lines.push_back(std::move(Line));
      Line.clear();
      // CR LF is skipped as one break, while a lone CR or LF each count as one, so "a\r\nb" gives
      // {"a","b"} and "a\n\nb" gives {"a","","b"}.
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
        ++I;
      }
    } else {
      Line += C;
    }
  }
  // A text ending with a line break has no empty last line, as in a memo.
  if (!Line.empty()) {
    Lines.push_back(std::move(Line));
  }
}

void TProgressBar::SetMax(int Max) {
  // The maximum never drops below FMin, so SetMax(-5) with FMin 0 leaves the range 0..0, and the
  // position is pulled into the new range.
  FMax = std::max(Max, FMin);
  FPosition = std::clamp(FPosition, FMin, FMax);
}

void TProgressBar::SetPosition(int Position) {
  FPosition = std::clamp(Position, FMin, FMax);
}

void TButton::Click() {
  // The form's result is set before OnClick runs, so the handler can still overwrite it; whether
  // the form really closes is decided afterwards by CloseIfAgreed.
  if (ModalResult != mrNone) {
    Form().SetModalResult(ModalResult);
  }
  if (OnClick) {
    OnClick();
  }
}

std::string StripAccelerators(std::string_view Caption) {
  std::string Result;
  for (size_t I = 0; I < Caption.size(); ++I) {
    // A single & is dropped, a doubled one yields one &, and a trailing & is dropped.
    if (Caption[I] == '&') {
      if (I + 1 < Caption.size() && Caption[I + 1] == '&') {
        Result += '&';
        ++I;
      }
      continue;
    }
    Result += Caption[I];
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Form

TServerDialog::TServerDialog(std::string FormName) : FFormName(std::move(FormName)) {}

TServerDialog::~TServerDialog() {
  // Tells the presenter that a form still shown modelessly is hidden before the form goes away.
  if (FVisible) {
    FVisible = false;
    FormPresenter().HideModeless(*this);
  }
}

// Returns the first control in creation order whose name matches by SameText, or nullptr.
TControl* TServerDialog::FindComponent(std::string_view Name) const {
  for (const auto& Control : FControls) {
    if (SameText(Control->Name(), Name)) {
      return Control.get();
    }
  }
  return nullptr;
}

TButton* TServerDialog::FindDefaultButton() const {
  // If several buttons are marked Default, the first one created wins.
  for (const auto& Control : FControls) {
    if (auto* Button = dynamic_cast<TButton*>(Control.get());
        Button != nullptr && Button->Default) {
      return Button;
    }
  }
  return nullptr;
}

TButton* TServerDialog::FindCancelButton() const {
  for (const auto& Control : FControls) {
    if (auto* Button = dynamic_cast<TButton*>(Control.get()); Button != nullptr && Button->Cancel) {
      return Button;
    }
  }
  return nullptr;
}

void TServerDialog::FocusControl(TControl* Control) {
  if (Control == FActiveControl) {
    return;
  }
  // The receiver is made active before the exit handler runs, so the handler sees it as the active
  // control.
  TControl* Leaving = FActiveControl;
  FActiveControl = Control;
  // A control that takes the focus back from within an exit handler just has it again.
  if (FFocusDepth > 0) {
    return;
  }
  // Only edits have exit events; other controls lose the focus silently.
  auto* Edit = dynamic_cast<TEdit*>(Leaving);
  if (Edit != nullptr && Edit->OnExit) {
    ++FFocusDepth;
    try {
      Edit->OnExit();
    } catch (...) {
      // The depth is restored before rethrowing, so later focus moves still fire exit events.
      --FFocusDepth;
      throw;
    }
    --FFocusDepth;
  }
}

TControl* TServerDialog::NextFocusable(const TControl* From) const {
  // If From is not found (including nullptr), the search starts at index 0. With 4 controls and
  // From at index 2, indexes 3, 0 and 1 are tried and From is skipped. A form whose only focusable
  // control is From therefore yields nullptr.
  const size_t N = FControls.size();
  size_t Start = 0;
  for (size_t I = 0; I < N; ++I) {
    if (FControls[I].get() == From) {
      Start = I + 1;
      break;
    }
  }
  for (size_t K = 0; K < N; ++K) {
    TControl* C = FControls[(Start + K) % N].get();
    if (C != From && C->CanFocus()) {
      return C;
    }
  }
  return nullptr;
}

TModalResult TServerDialog::ShowModal() {
  // Clears any earlier result so that a stale one cannot end this run; FModal is cleared on both
  // paths, so CloseIfAgreed stops treating the form as modal.
  FModalResult = mrNone;
  FModal = true;
  try {
    FormPresenter().ShowModal(*this);
  } catch (...) {
    FModal = false;
    throw;
  }
  FModal = false;
  // A presenter that returns without a result leaves mrCancel.
  if (FModalResult == mrNone) {
    FModalResult = mrCancel;
  }
  return FModalResult;
}

void TServerDialog::Close() {
  // Only sets the result; the form actually closes through CloseIfAgreed at the end of the current
  // user action.
  FModalResult = mrCancel;
}

void TServerDialog::Show() {
  const bool WasVisible = FVisible;
  FVisible = true;
  // A second Show only refreshes the form that is already shown.
  if (WasVisible) {
    FormPresenter().Invalidate(*this);
  } else {
    FormPresenter().ShowModeless(*this);
  }
}

void TServerDialog::Hide() {
  if (!FVisible) {
    return;
  }
  FVisible = false;
  FormPresenter().HideModeless(*this);
}

void TServerDialog::Invalidate() {
  if (FVisible) {
    FormPresenter().Invalidate(*this);
  }
}

void TServerDialog::UserAction(const std::function<void()>& Action) {
  try {
    // Only Exception is caught; any other exception propagates and skips CloseIfAgreed.
    Action();
  } catch (const Exception& E) {
    // What the application's exception handler does with an error of an event handler.
    ShowErrorBox(E.Message());
  }
  CloseIfAgreed();
}

void TServerDialog::CloseIfAgreed() {
  if (!FModal || FModalResult == mrNone) {
    return;
  }
  // A veto or an error in OnCloseQuery clears the result, which keeps the modal form open.
  bool CanClose = true;
  if (OnCloseQuery) {
    try {
      OnCloseQuery(CanClose);
    } catch (const Exception& E) {
      ShowErrorBox(E.Message());
      CanClose = false;
    }
  }
  if (!CanClose) {
    FModalResult = mrNone;
  }
}

void TServerDialog::ClickButton(TButton& Button) {
  UserAction([&] {
    // A disabled or hidden button ignores the click.
    if (!Button.CanFocus()) {
      return;
    }
    FocusControl(&Button);
    // An exit handler may have taken the focus back, and in that case the button is not clicked.
    if (FActiveControl == &Button) {
      Button.Click();
    }
  });
}

void TServerDialog::PressEnter() {
  UserAction([&] {
    // Enter and Escape do not move the focus, so no exit event fires.
    if (TButton* Button = FindDefaultButton(); Button != nullptr && Button->CanFocus()) {
      Button->Click();
    }
  });
}

void TServerDialog::PressEscape() {
  UserAction([&] {
    if (TButton* Button = FindCancelButton(); Button != nullptr && Button->CanFocus()) {
      Button->Click();
    }
  });
}

void TServerDialog::SelectItem(TRadioGroup& Group, int Index) {
  UserAction([&] {
    FocusControl(&Group);
    // The focus moves first, so an exit handler that keeps the focus elsewhere cancels the
    // selection; an out-of-range index changes nothing.
    if (FActiveControl != &Group || !Group.CanFocus() || Index < 0 ||
        Index >= static_cast<int>(Group.Items.size())) {
      return;
    }
    Group.ItemIndex = Index;
    if (Group.OnClick) {
      Group.OnClick();
    }
  });
}

void TServerDialog::SetChecked(TCheckBox& Box, bool Checked) {
  UserAction([&] {
    FocusControl(&Box);
    // Setting the state the box already has does not fire OnClick.
    if (FActiveControl != &Box || !Box.CanFocus() || Box.Checked == Checked) {
      return;
    }
    Box.Checked = Checked;
    if (Box.OnClick) {
      Box.OnClick();
    }
  });
}

void TServerDialog::TypeText(TEdit& Edit, std::string_view Text) {
  UserAction([&] {
    FocusControl(&Edit);
    // A read-only edit still takes the focus, but its text stays; otherwise the whole text is
    // replaced.
    if (FActiveControl == &Edit && Edit.CanFocus() && !Edit.ReadOnly) {
      Edit.Text = std::string(Text);
    }
  });
}

void TServerDialog::LeaveControl() {
  UserAction([&] {
    // With no active control, the search starts at the first control.
    if (TControl* Next = NextFocusable(FActiveControl); Next != nullptr) {
      FocusControl(Next);
    }
  });
}

void TServerDialog::SetEntryChecked(TCheckListBox& List, int Index, bool Checked) {
  UserAction([&] {
    FocusControl(&List);
    if (FActiveControl != &List || !List.CanFocus() || Index < 0 || Index >= List.Count()) {
      return;
    }
    List.SetChecked(Index, Checked);
    if (List.OnClickCheck) {
      List.OnClickCheck();
    }
  });
}

void TServerDialog::SelectEntry(TCheckListBox& List, int Index) {
  UserAction([&] {
    FocusControl(&List);
    // Unlike SetEntryChecked, -1 is accepted here and clears the selection.
    if (FActiveControl != &List || !List.CanFocus() || Index < -1 || Index >= List.Count()) {
      return;
    }
    List.ItemIndex = Index;
    if (List.OnClick) {
      List.OnClick();
    }
  });
}

void TServerDialog::ClickMenuItem(TMenuItem& Item) {
  UserAction([&] {
    // Menu items do not take the focus, and only the item's own Enabled flag is checked.
    if (Item.Enabled && Item.OnClick) {
      Item.OnClick();
    }
  });
}

} // namespace qbt
