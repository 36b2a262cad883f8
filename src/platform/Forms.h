// The dialog base form and its control set, as toolkit-neutral objects: a form holds its named
// controls, knows which one has the focus, and is shown modally or modelessly by the process's
// form presenter (a script, the terminal, or defaults), which acts on it as a user would.
//
//   Controls: panels, group boxes, labels, radio groups, check boxes, edits, memos, check list
//             boxes with pop-up menus, report-style list views, page controls, progress bars,
//             buttons with modal results
//   TServerDialog: the form, its focus, user actions and modal loop
//   IFormPresenter: what shows forms and message boxes
#pragma once

#include "platform/Classes.h"
#include "platform/Dialogs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qbt {

class TServerDialog;

// ---------------------------------------------------------------------------------------------
// Controls

class TControl {
public:
  TControl(TServerDialog& Form, TControl* Parent, std::string Name);
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return FName; }
  TServerDialog& Form() const { return FForm; }
  TControl* Parent() const { return FParent; }
  // Whether the control can hold the focus at all (edits, buttons, boxes, lists).
  virtual bool IsFocusable() const { return false; }
  // Focusable, enabled and visible, and so are all its parents.
  bool CanFocus() const;
  bool Focused() const;
  // Moves the focus here; the control that loses it gets its exit event.
  void SetFocus();

  std::string Caption;
  bool Enabled = true;
  bool Visible = true;

private:
  TServerDialog& FForm;
  TControl* FParent;
  std::string FName;
};

class TPanel : public TControl {
public:
  using TControl::TControl;
};

class TGroupBox : public TControl {
public:
  using TControl::TControl;
};

class TLabel : public TControl {
public:
  using TControl::TControl;
};

class TTabSheet : public TControl {
public:
  using TControl::TControl;
};

class TPageControl : public TControl {
public:
  using TControl::TControl;
  std::vector<TTabSheet*> Pages;
  TTabSheet* ActivePage = nullptr;
};

class TRadioGroup : public TControl {
public:
  using TControl::TControl;
  bool IsFocusable() const override { return true; }
  std::vector<std::string> Items;
  int ItemIndex = -1; // -1: nothing selected
  std::function<void()> OnClick;
};

class TCheckBox : public TControl {
public:
  using TControl::TControl;
  bool IsFocusable() const override { return true; }
  bool Checked = false;
  std::function<void()> OnClick;
};

class TEdit : public TControl {
public:
  using TControl::TControl;
  bool IsFocusable() const override { return true; }
  std::string Text;
  bool ReadOnly = false;
  // Fired when the focus leaves the edit; the form's active control is already the receiver.
  std::function<void()> OnExit;
};

class TMemo : public TControl {
public:
  using TControl::TControl;
  bool IsFocusable() const override { return TabStop; }
  std::vector<std::string> Lines;
  bool ReadOnly = false;
  bool VerticalScrollBar = false;
  bool WantReturns = true;
  bool TabStop = true;
  // The lines joined by CR LF.
  std::string Text() const;
  // Splits at CR LF, LF or CR.
  void SetText(std::string_view Text);
  void Clear() { Lines.clear(); }
};

class TMenuItem : public TControl {
public:
  using TControl::TControl;
  std::function<void()> OnClick;
};

class TPopupMenu : public TControl {
public:
  using TControl::TControl;
  std::vector<TMenuItem*> Items;
};

class TCheckListBox : public TControl, public TCheckListItems {
public:
  struct TEntry {
    std::string Text;
    bool Checked = false;
    intptr_t Data = 0;
  };
  using TControl::TControl;
  bool IsFocusable() const override { return true; }

  int Count() const override { return static_cast<int>(Entries.size()); }
  bool Checked(int Index) const override { return Entries.at(Index).Checked; }
  void SetChecked(int Index, bool State) override { Entries.at(Index).Checked = State; }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  int UpdateCount() const { return FUpdateCount; }

  std::vector<TEntry> Entries;
  int ItemIndex = -1; // the selected entry, -1 for none
  TPopupMenu* PopupMenu = nullptr;
  std::function<void()> OnClick;      // the selection changed
  std::function<void()> OnClickCheck; // a check mark was changed by the user

private:
  int FUpdateCount = 0;
};

class TListView : public TControl {
public:
  struct TColumn {
    std::string Caption;
    int Width = 0;
  };
  struct TListItem {
    std::string Caption;
    std::vector<std::string> SubItems;
  };
  using TControl::TControl;
  bool IsFocusable() const override { return true; }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  int UpdateCount() const { return FUpdateCount; }

  std::vector<TColumn> Columns;
  std::vector<TListItem> Items;
  bool ReadOnly = true;
  bool ReportStyle = true;

private:
  int FUpdateCount = 0;
};

class TProgressBar : public TControl {
public:
  using TControl::TControl;
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  // The bar keeps its position within its range.
  void SetMax(int Max);
  void SetPosition(int Position);

private:
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
};

class TButton : public TControl {
public:
  using TControl::TControl;
  bool IsFocusable() const override { return true; }
  bool Default = false; // Enter clicks it
  bool Cancel = false;  // Esc clicks it
  TModalResult ModalResult = mrNone;
  std::function<void()> OnClick;
  // Sets the form's modal result from the button's, then runs the handler.
  void Click();
};

// Text of a caption without its accelerator marks: "&Apply" -> "Apply", "a && b" -> "a & b".
std::string StripAccelerators(std::string_view Caption);

// ---------------------------------------------------------------------------------------------
// The dialog base form

class TServerDialog {
public:
  // FormName is the form object's name, by which scripts answer it.
  explicit TServerDialog(std::string FormName);
  virtual ~TServerDialog();
  TServerDialog(const TServerDialog&) = delete;
  TServerDialog& operator=(const TServerDialog&) = delete;

  const std::string& FormName() const { return FFormName; }
  std::string Caption;
  // Size of a fixed-size form's client area; 0 leaves it to the presenter.
  int ClientWidth = 0;
  int ClientHeight = 0;

  // Creates a control of the form; the form owns it. Controls keep their creation order, which
  // is also the tab order.
  template <class T>
  T& Add(TControl* Parent, std::string Name, std::string Caption = {}) {
    auto Control = std::make_unique<T>(*this, Parent, std::move(Name));
    Control->Caption = std::move(Caption);
    T& Result = *Control;
    FControls.push_back(std::move(Control));
    return Result;
  }
  const std::vector<std::unique_ptr<TControl>>& Controls() const { return FControls; }
  TControl* FindComponent(std::string_view Name) const;
  TButton* FindDefaultButton() const;
  TButton* FindCancelButton() const;

  // Focus. SetActiveControl gives a control the focus without any exit event (as a form does
  // when it opens); FocusControl moves it as the user does, firing the exit event of the control
  // that loses it. A control that takes the focus back from its own exit handler keeps it.
  TControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TControl* Control) { FActiveControl = Control; }
  void FocusControl(TControl* Control);
  // The next control in tab order that can take the focus, after From (wrapping round).
  TControl* NextFocusable(const TControl* From) const;

  // Modal showing: runs until a modal result is set (through a button or Close) and the form
  // agrees to close; a presenter that gives up leaves mrCancel.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Result) { FModalResult = Result; }
  bool IsModal() const { return FModal; }
  // Closing by the window frame: Cancel.
  void Close();
  // Asked before a modal form closes with its result; false keeps it open.
  std::function<void(bool& CanClose)> OnCloseQuery;

  // Modeless showing.
  void Show();
  void Hide();
  bool Visible() const { return FVisible; }
  // Tells the presenter that what a visible form shows has changed.
  void Invalidate();

  // User actions, as the window toolkit delivers them. Each runs inside a handler that shows an
  // error raised by the form's handlers in an error box (the form stays as the error left it),
  // then lets a modal form with a result close when it agrees.
  void UserAction(const std::function<void()>& Action);
  void ClickButton(TButton& Button); // focus moves to the button, then it is clicked
  void PressEnter();                 // clicks the default button; the focus stays
  void PressEscape();                // clicks the cancel button; the focus stays
  void SelectItem(TRadioGroup& Group, int Index);
  void SetChecked(TCheckBox& Box, bool Checked);
  void TypeText(TEdit& Edit, std::string_view Text); // focus moves in, the text replaces it
  void LeaveControl();                               // the focus moves to the next control
  void SetEntryChecked(TCheckListBox& List, int Index, bool Checked);
  void SelectEntry(TCheckListBox& List, int Index);
  void ClickMenuItem(TMenuItem& Item);

private:
  void CloseIfAgreed();

  std::string FFormName;
  std::vector<std::unique_ptr<TControl>> FControls;
  TControl* FActiveControl = nullptr;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  bool FVisible = false;
  int FFocusDepth = 0;
};

// ---------------------------------------------------------------------------------------------
// Presenters

// What long operations report, so that a presenter can act at a given point of a run.
struct TProgressEvent {
  enum TKind : uint8_t { peProcessStarted, peStepDone, peProcessEnded, peLineAdded };
  TKind Kind = peLineAdded;
  std::string ProcessID;
  std::string Step; // peStepDone
  std::string Text; // peLineAdded
};

// Shows forms and message boxes to a person or a script; the forms do not know which one.
class IFormPresenter : public IMessagePresenter {
public:
  // Acts on Form until it has a modal result, or gives up (ShowModal then cancels it).
  virtual void ShowModal(TServerDialog& Form) = 0;
  // A modeless form was shown, changed while shown, or hidden.
  virtual void ShowModeless(TServerDialog& Form) = 0;
  virtual void Invalidate(TServerDialog& Form) = 0;
  virtual void HideModeless(TServerDialog& Form) = 0;
  virtual void ProgressEvent(const TProgressEvent& Event) = 0;
  // Handles what the user did meanwhile (a Cancel click on a modeless form).
  virtual void ProcessMessages() = 0;
};

// The presenter of the process: one installed with SetFormPresenter, else the one the process
// setting QBT_UI names (created on first use).
IFormPresenter& FormPresenter();
// Installs Presenter (borrowed; nullptr brings back the one of the process setting) and returns
// the one installed before (nullptr when none was).
IFormPresenter* SetFormPresenter(IFormPresenter* Presenter);

} // namespace qbt
