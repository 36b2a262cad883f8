// The presenters that show forms and message boxes: a script of answers, the terminal, or every
// form confirmed with its current values; and the process setting that chooses one.
//
//   QBT_UI=tty             the terminal presenter (standard input must be a terminal)
//   QBT_UI=script:FILE     the answers of the JSON file FILE
//   QBT_UI=defaults        every form confirmed, every question answered with its first button
//   QBT_UI=none            every modal form cancelled
//   unset or empty         the terminal presenter when standard input is a terminal, else none
//
// A script is one JSON object:
//   { "forms": { "<form name>": ANSWER or [ANSWER, ...] (one per showing), ... },
//     "messages": [ { "match": "<part of the text>", "answer": "Yes|No|OK|Cancel" }, ... ] }
// ANSWER of a modal form, applied in this order, then "press" (default: Enter):
//   "select": { "<radio group>": <item index or text> }, "check": { "<check box>": bool },
//   "uncheck" / "checkEntries": { "<check list>": [<entry index or text>, ...] },
//   "type": { "<edit>": "text" } (typed, then the edit is left),
//   "enter": { "<edit>": "text" } (typed, the focus stays), "click": ["<button or menu item>"],
//   "press": "<button name or caption>" | "Enter" | "Escape"
// or { "steps": [ANSWER, ...] }: each step applied in turn without the implicit press.
// ANSWER of a modeless form (the progress dialog): { "cancel": POINT or [POINT, ...] }, where
// POINT is { "process": "<id>" } (Cancel at its start), with "step": "<step id>" (when that step
// is done) or "lines": N (after N log lines added while it runs).
// A modal form without an answer, or still open after it, is cancelled and standard error names
// it; a question without an answer is answered Cancel.
#pragma once

#include "platform/Forms.h"
#include "platform/Json.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qbt {

// Shared behaviour: tracks the visible modeless forms.
class TBasePresenter : public IFormPresenter {
public:
  void ShowModeless(TServerDialog& Form) override;
  void Invalidate(TServerDialog&) override {}
  void HideModeless(TServerDialog& Form) override;
  void ProgressEvent(const TProgressEvent&) override {}
  void ProcessMessages() override {}

protected:
  // The visible modeless form named Name, or nullptr.
  TServerDialog* FindModeless(std::string_view Name) const;
  std::vector<TServerDialog*> FModeless;
};

// Answers from a script (see above). Messages shown are also written to standard error.
class TScriptedPresenter : public TBasePresenter {
public:
  // Raises EJsonError for a script that does not have the shape above.
  explicit TScriptedPresenter(const TJsonValue& Script);
  // Reads FileName; errors name the file, line and column.
  static std::unique_ptr<TScriptedPresenter> FromFile(const std::string& FileName);
  // A presenter without answers: every modal form cancelled.
  TScriptedPresenter();
  ~TScriptedPresenter() override;

  TModalResult Present(const TMessageBoxRec& Box) override;
  void ShowModal(TServerDialog& Form) override;
  void ProgressEvent(const TProgressEvent& Event) override;

private:
  struct TScript;
  std::unique_ptr<TScript> FScript;
};

// Every modal form confirmed with Enter; every box answered with its first button.
class TDefaultsPresenter : public TBasePresenter {
public:
  TModalResult Present(const TMessageBoxRec& Box) override;
  void ShowModal(TServerDialog& Form) override;
};

// Numbered menus read from a terminal; the progress dialog as a bar with its last log line.
// Ctrl-C cancels a form and, while a modeless form is shown, clicks its Cancel button.
class TTerminalPresenter : public TBasePresenter {
public:
  // Reads lines from InFd and draws on OutFd.
  TTerminalPresenter(int InFd, int OutFd);
  ~TTerminalPresenter() override;

  TModalResult Present(const TMessageBoxRec& Box) override;
  void ShowModal(TServerDialog& Form) override;
  void ShowModeless(TServerDialog& Form) override;
  void Invalidate(TServerDialog& Form) override;
  void HideModeless(TServerDialog& Form) override;
  void ProcessMessages() override;

private:
  enum TReadResult { rrLine, rrEnd, rrInterrupted };
  TReadResult ReadLine(std::string& Line);
  void Write(std::string_view Text) const;
  void DrawProgress(TServerDialog& Form);
  void DrawForm(TServerDialog& Form, std::vector<TControl*>& Numbered);
  // Handles a chosen control; false when the form is done with.
  void ActOn(TServerDialog& Form, TControl& Control);
  void EditCheckList(TServerDialog& Form, TCheckListBox& List);
  void InstallInterruptHandler();
  void RestoreInterruptHandler();
  // Holds the interrupt handler for as long as it lives.
  struct TInterruptScope {
    explicit TInterruptScope(TTerminalPresenter& P) : Presenter(P) {
      Presenter.InstallInterruptHandler();
    }
    ~TInterruptScope() { Presenter.RestoreInterruptHandler(); }
    TInterruptScope(const TInterruptScope&) = delete;
    TInterruptScope& operator=(const TInterruptScope&) = delete;
    TTerminalPresenter& Presenter;
  };

  int FInFd;
  int FOutFd;
  int FHandlerDepth = 0;
  bool FBarDrawn = false;
};

// The presenter the setting names (the value of QBT_UI); InputIsTerminal decides for an empty
// one. A setting that cannot be used is reported on standard error and gives "none".
std::unique_ptr<IFormPresenter> CreatePresenterFromSetting(std::string_view Setting,
                                                           bool InputIsTerminal);

namespace detail {
void WriteStandardError(std::string_view Text);
// "<form name>" (<caption>), for messages about a form.
std::string FormTitle(const TServerDialog& Form);
} // namespace detail

} // namespace qbt
