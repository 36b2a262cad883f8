/*
 * Implements the scripted presenter, the defaults presenter and the choice of presenter from
 * QBT_UI. The scripted presenter checks a script's whole shape when it is built and keeps pointers
 * into its own copy of it. ShowModal takes each form's next answer by name and applies it through
 * ApplyAnswer, closing the form on any script error or when the form is still open afterwards.
 * ProgressEvent counts running processes and fires cancel points by pressing Escape on a visible
 * modeless form. FormPresenter returns an installed presenter, or else builds one once from the
 * setting and keeps it for the life of the process.
 */
#include "platform/FormPresenters.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace qbt {

namespace detail {

void WriteStandardError(std::string_view Text) {
  std::fwrite(Text.data(), 1, Text.size(), stderr);
  std::fflush(stderr);
}

std::string FormTitle(const TServerDialog& Form) {
  // Used in every standard error message and EScriptError that names a form.
  return "\"" + Form.FormName() + "\" (" + StripAccelerators(Form.Caption) + ")";
}

} // namespace detail

using detail::FormTitle;
using detail::WriteStandardError;

namespace {

// An error in applying an answer to a form: the form is cancelled.
class EScriptError : public Exception {
public:
  using Exception::Exception;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Base

void TBasePresenter::ShowModeless(TServerDialog& Form) {
  // A form already shown is not added twice. HideModeless's erase removes every copy of it anyway.
  if (std::find(FModeless.begin(), FModeless.end(), &Form) == FModeless.end()) {
    FModeless.push_back(&Form);
  }
}

void TBasePresenter::HideModeless(TServerDialog& Form) {
  std::erase(FModeless, &Form);
}

// Returns the first form in the order shown whose name matches, ignoring case.
TServerDialog* TBasePresenter::FindModeless(std::string_view Name) const {
  for (TServerDialog* Form : FModeless) {
    if (SameText(Form->FormName(), Name)) {
      return Form;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scripted

namespace {

// The error carries the line and column of the offending JSON value, so script errors point into
// the file.
[[noreturn]] void ShapeError(const TJsonValue& Where, const std::string& Message) {
  throw EJsonError(Message, Where.Line, Where.Column);
}

void Require(const TJsonValue& V, TJsonValue::TKind Kind, std::string_view What) {
  if (V.Kind != Kind) {
    ShapeError(V, std::string(What) + " must be " + TJsonValue::KindName(Kind) + ", not " +
                      TJsonValue::KindName(V.Kind));
  }
}

// Only rejects members not in Keys. Members that must be present are checked by each caller.
void RequireKeys(const TJsonValue& V, std::initializer_list<std::string_view> Keys,
                 std::string_view What) {
  for (const auto& [Key, Member] : V.Object) {
    if (std::find(Keys.begin(), Keys.end(), Key) == Keys.end()) {
      ShapeError(Member, "unknown member \"" + Key + "\" in " + std::string(What));
    }
  }
}

// Accepts a string, or a whole number from 0 up to below 1e9, so later casts to int or long stay
// in range. For example, 2 passes, while 2.5 and -1 fail.
bool IsIndexOrText(const TJsonValue& V) {
  return V.IsString() ||
         (V.IsNumber() && V.Number >= 0 && V.Number == std::floor(V.Number) && V.Number < 1e9);
}

// Checks an answer completely while the script loads, so a malformed answer fails before any form
// is shown. AllowSteps lets "steps" appear only at the top level, one level deep.
void CheckModalAnswer(const TJsonValue& A, bool AllowSteps) {
  Require(A, TJsonValue::jkObject, "a form's answer");
  RequireKeys(
      A, {"select", "check", "uncheck", "checkEntries", "type", "enter", "click", "press", "steps"},
      "a form's answer");
  // Each key found must map control names to values of the kind that key expects. Other keys are
  // checked below.
  for (const char* Key : {"select", "check", "uncheck", "checkEntries", "type", "enter"}) {
    const TJsonValue* Map = A.Find(Key);
    if (Map == nullptr) {
      continue;
    }
    Require(*Map, TJsonValue::jkObject, std::string("\"") + Key + "\"");
    for (const auto& [Name, V] : Map->Object) {
      const std::string K = Key;
      if (K == "select" && !IsIndexOrText(V)) {
        ShapeError(V, "an item to select is an index or a text");
      } else if (K == "check") {
        Require(V, TJsonValue::jkBool, "a check box's state");
      } else if (K == "uncheck" || K == "checkEntries") {
        Require(V, TJsonValue::jkArray, "the entries of a check list");
        for (const TJsonValue& E : V.Array) {
          if (!IsIndexOrText(E)) {
            ShapeError(E, "an entry is an index or a text");
          }
        }
      } else if (K == "type" || K == "enter") {
        Require(V, TJsonValue::jkString, "an edit's text");
      }
    }
  }
  if (const TJsonValue* Click = A.Find("click")) {
    Require(*Click, TJsonValue::jkArray, "\"click\"");
    for (const TJsonValue& E : Click->Array) {
      Require(E, TJsonValue::jkString, "a control to click");
    }
  }
  if (const TJsonValue* Press = A.Find("press")) {
    Require(*Press, TJsonValue::jkString, "\"press\"");
  }
  if (const TJsonValue* Steps = A.Find("steps")) {
    if (!AllowSteps) {
      ShapeError(*Steps, "a step cannot hold steps");
    }
    // An answer with "steps" may have no other member. For example, {"steps": [...], "press":
    // "OK"} is rejected.
    if (A.Object.size() != 1) {
      ShapeError(A, "an answer with \"steps\" holds nothing else");
    }
    Require(*Steps, TJsonValue::jkArray, "\"steps\"");
    for (const TJsonValue& Step : Steps->Array) {
      CheckModalAnswer(Step, false);
    }
  }
}

// Finds the control by name and requires type T. A control of another type gives the same "has no"
// error as a missing one.
template <class T>
T& Need(TServerDialog& Form, std::string_view Name, std::string_view Kind) {
  auto* Control = dynamic_cast<T*>(Form.FindComponent(Name));
  if (Control == nullptr) {
    throw EScriptError("form " + FormTitle(Form) + " has no " + std::string(Kind) + " named \"" +
                       std::string(Name) + "\"");
  }
  return *Control;
}

// A number is returned as the index without a range check, which callers do. A text is matched
// ignoring case and accelerators, and -1 means no match.
int IndexOfText(const std::vector<std::string>& Texts, const TJsonValue& V) {
  if (V.IsNumber()) {
    return static_cast<int>(V.Number);
  }
  for (size_t I = 0; I < Texts.size(); ++I) {
    if (SameText(StripAccelerators(Texts[I]), StripAccelerators(V.String))) {
      return static_cast<int>(I);
    }
  }
  return -1;
}

void Press(TServerDialog& Form, const std::string& What) {
  // "Enter", "Escape" and "Esc" are tested before any button, so these words always mean the key.
  if (SameText(What, "Enter")) {
    Form.PressEnter();
    return;
  }
  if (SameText(What, "Escape") || SameText(What, "Esc")) {
    Form.PressEscape();
    return;
  }
  // Otherwise the first button, in control order, whose name or caption matches is clicked.
  for (const auto& Control : Form.Controls()) {
    auto* Button = dynamic_cast<TButton*>(Control.get());
    if (Button != nullptr &&
        (SameText(Button->Name(), What) ||
         SameText(StripAccelerators(Button->Caption), StripAccelerators(What)))) {
      Form.ClickButton(*Button);
      return;
    }
  }
  throw EScriptError("form " + FormTitle(Form) + " has no button \"" + What + "\"");
}

// Applies one answer, stopping where the form closes; PressAtEnd presses Enter when the answer
// names no button.
void ApplyAnswer(TServerDialog& Form, const TJsonValue& A, bool PressAtEnd) {
  // The form is open while its ModalResult is mrNone. This is tested before each action that could
  // close it.
  auto Open = [&] { return Form.ModalResult() == mrNone; };
  if (const TJsonValue* Steps = A.Find("steps")) {
    // Steps are applied in turn without the implicit Enter, and the loop stops as soon as one
    // closes the form.
    for (const TJsonValue& Step : Steps->Array) {
      if (!Open()) {
        return;
      }
      ApplyAnswer(Form, Step, false);
    }
    return;
  }
  // The keys are applied in a fixed order whatever their order in the JSON: select, check, check
  // lists, edits, clicks, then press.
  if (const TJsonValue* Map = A.Find("select")) {
    for (const auto& [Name, V] : Map->Object) {
      auto& Group = Need<TRadioGroup>(Form, Name, "radio group");
      const int Index = IndexOfText(Group.Items, V);
      if (Index < 0 || Index >= static_cast<int>(Group.Items.size())) {
        throw EScriptError("radio group \"" + Name + "\" has no such item");
      }
      Form.SelectItem(Group, Index);
    }
  }
  if (const TJsonValue* Map = A.Find("check")) {
    for (const auto& [Name, V] : Map->Object) {
      // V.Bool is read without testing the kind because CheckModalAnswer already required a bool.
      Form.SetChecked(Need<TCheckBox>(Form, Name, "check box"), V.Bool);
    }
  }
  for (const char* Key : {"uncheck", "checkEntries"}) {
    const TJsonValue* Map = A.Find(Key);
    if (Map == nullptr) {
      continue;
    }
    for (const auto& [Name, Entries] : Map->Object) {
      auto& List = Need<TCheckListBox>(Form, Name, "check list");
      // The entry texts are gathered so IndexOfText can match entries by text as well as by index.
      std::vector<std::string> Texts;
      for (const auto& E : List.Entries) {
        Texts.push_back(E.Text);
      }
      for (const TJsonValue& E : Entries.Array) {
        const int Index = IndexOfText(Texts, E);
        if (Index < 0 || Index >= List.Count()) {
          throw EScriptError("check list \"" + Name + "\" has no such entry");
        }
        // Both keys share this loop: "uncheck" sets entries to false and "checkEntries" sets them
        // to true.
        Form.SetEntryChecked(List, Index, std::string_view(Key) == "checkEntries");
      }
    }
  }
  for (const char* Key : {"type", "enter"}) {
    const TJsonValue* Map = A.Find(Key);
    if (Map == nullptr) {
      continue;
    }
    for (const auto& [Name, V] : Map->Object) {
      if (!Open()) {
        return;
      }
      auto& Edit = Need<TEdit>(Form, Name, "edit");
      Form.TypeText(Edit, V.String);
      // "type" leaves the edit only if it still has the focus. "enter" always keeps the focus.
      if (std::string_view(Key) == "type" && Edit.Focused()) {
        Form.LeaveControl();
      }
    }
  }
  if (const TJsonValue* Click = A.Find("click")) {
    for (const TJsonValue& E : Click->Array) {
      if (!Open()) {
        return;
      }
      TControl* Control = Form.FindComponent(E.String);
      // A name FindComponent does not find gives nullptr, which fails both casts and reaches the
      // error below.
      if (auto* Button = dynamic_cast<TButton*>(Control)) {
        Form.ClickButton(*Button);
      } else if (auto* Item = dynamic_cast<TMenuItem*>(Control)) {
        Form.ClickMenuItem(*Item);
      } else {
        throw EScriptError("form " + FormTitle(Form) + " has no button or menu item \"" + E.String +
                           "\"");
      }
    }
  }
  // An answer whose clicks closed the form skips the press.
  if (!Open()) {
    return;
  }
  if (const TJsonValue* P = A.Find("press")) {
    Press(Form, P->String);
  } else if (PressAtEnd) {
    Form.PressEnter();
  }
}

// Maps the four words, ignoring case, to their results. ShapeError never returns, so anything else
// raises an error with the value's position.
TModalResult AnswerOf(const TJsonValue& V) {
  const std::string& A = V.String;
  if (SameText(A, "Yes")) {
    return mrYes;
  }
  if (SameText(A, "No")) {
    return mrNo;
  }
  if (SameText(A, "OK")) {
    return mrOk;
  }
  if (SameText(A, "Cancel")) {
    return mrCancel;
  }
  ShapeError(V, "an answer is \"Yes\", \"No\", \"OK\" or \"Cancel\"");
}

} // namespace

// Forms holds pointers into Root, so Root must stay unchanged after the constructor has filled
// Forms.
struct TScriptedPresenter::TScript {
  struct TFormAnswers {
    std::string FormName;
    std::vector<const TJsonValue*> Answers; // one per showing; the last one is not repeated
    // Counts every showing, even those past the last answer, so later showings find no answer and
    // are cancelled.
    size_t Shown = 0;
  };
  struct TMessageAnswer {
    std::string Match;
    TModalResult Answer = mrCancel;
    bool Used = false;
  };
  struct TCancelPoint {
    std::string FormName;
    std::string ProcessID;
    std::string Step;
    // A Lines of -1 and an empty Step both mean unset. A point with neither fires when its process
    // starts.
    long Lines = -1;
    // Reset at each start of the process, so "lines" counts within one run.
    long LinesSeen = 0;
    bool Fired = false;
  };

  TJsonValue Root;
  std::vector<TFormAnswers> Forms;
  std::vector<TMessageAnswer> Messages;
  std::vector<TCancelPoint> CancelPoints;
  std::map<std::string, int> Running; // upper-case process id -> running instances
};

// With an empty script every modal form is cancelled and every box answered Cancel.
TScriptedPresenter::TScriptedPresenter() : FScript(std::make_unique<TScript>()) {}

TScriptedPresenter::~TScriptedPresenter() = default;

TScriptedPresenter::TScriptedPresenter(const TJsonValue& Script)
    : FScript(std::make_unique<TScript>()) {
  // The script is copied before any pointer is taken, so the answers do not depend on the caller's
  // value.
  FScript->Root = Script;
  const TJsonValue& Root = FScript->Root;
  Require(Root, TJsonValue::jkObject, "a script");
  RequireKeys(Root, {"forms", "messages"}, "a script");
  if (const TJsonValue* Forms = Root.Find("forms")) {
    Require(*Forms, TJsonValue::jkObject, "\"forms\"");
    for (const auto& [Name, Answer] : Forms->Object) {
      // A modeless form's answer names where to cancel it.
      if (Answer.IsObject() && Answer.Find("cancel") != nullptr) {
        RequireKeys(Answer, {"cancel"}, "a modeless form's answer");
        const TJsonValue& Cancel = *Answer.Find("cancel");
        std::vector<const TJsonValue*> Points;
        // "cancel" holds either one point or an array of points.
        if (Cancel.IsArray()) {
          for (const TJsonValue& P : Cancel.Array) {
            Points.push_back(&P);
          }
        } else {
          Points.push_back(&Cancel);
        }
        for (const TJsonValue* P : Points) {
          Require(*P, TJsonValue::jkObject, "a point to cancel at");
          RequireKeys(*P, {"process", "step", "lines"}, "a point to cancel at");
          const TJsonValue* Process = P->Find("process");
          if (Process == nullptr) {
            ShapeError(*P, "a point to cancel at names its \"process\"");
          }
          Require(*Process, TJsonValue::jkString, "\"process\"");
          TScript::TCancelPoint Point;
          Point.FormName = Name;
          Point.ProcessID = Process->String;
          if (const TJsonValue* Step = P->Find("step")) {
            Require(*Step, TJsonValue::jkString, "\"step\"");
            Point.Step = Step->String;
          }
          if (const TJsonValue* Lines = P->Find("lines")) {
            if (!Lines->IsNumber() || !IsIndexOrText(*Lines) || Lines->Number < 1) {
              ShapeError(*Lines, "\"lines\" is a whole number above 0");
            }
            Point.Lines = static_cast<long>(Lines->Number);
          }
          if (!Point.Step.empty() && Point.Lines >= 0) {
            ShapeError(*P, "a point to cancel at has \"step\" or \"lines\", not both");
          }
          FScript->CancelPoints.push_back(std::move(Point));
        }
        continue;
      }
      TScript::TFormAnswers Answers;
      Answers.FormName = Name;
      if (Answer.IsArray()) {
        for (const TJsonValue& A : Answer.Array) {
          CheckModalAnswer(A, true);
          Answers.Answers.push_back(&A);
        }
      } else {
        CheckModalAnswer(Answer, true);
        Answers.Answers.push_back(&Answer);
      }
      FScript->Forms.push_back(std::move(Answers));
    }
  }
  if (const TJsonValue* Messages = Root.Find("messages")) {
    Require(*Messages, TJsonValue::jkArray, "\"messages\"");
    for (const TJsonValue& M : Messages->Array) {
      Require(M, TJsonValue::jkObject, "a message's answer");
      RequireKeys(M, {"match", "answer"}, "a message's answer");
      TScript::TMessageAnswer Answer;
      // Without "match", Match stays empty, and std::string::find of an empty string always
      // succeeds, so that answer takes the first box it reaches.
      if (const TJsonValue* Match = M.Find("match")) {
        Require(*Match, TJsonValue::jkString, "\"match\"");
        Answer.Match = Match->String;
      }
      const TJsonValue* A = M.Find("answer");
      if (A == nullptr) {
        ShapeError(M, "a message's answer names its \"answer\"");
      }
      Require(*A, TJsonValue::jkString, "\"answer\"");
      Answer.Answer = AnswerOf(*A);
      FScript->Messages.push_back(std::move(Answer));
    }
  }
}

// Reads the whole file as bytes and parses it. A JSON error is raised again carrying the file
// name.
std::unique_ptr<TScriptedPresenter> TScriptedPresenter::FromFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) {
    throw Exception("Cannot read the dialog script " + FileName);
  }
  std::ostringstream Text;
  Text << In.rdbuf();
  try {
    return std::make_unique<TScriptedPresenter>(ParseJson(Text.str()));
  } catch (const EJsonError& E) {
    throw E.InFile(FileName);
  }
}

TModalResult TScriptedPresenter::Present(const TMessageBoxRec& Box) {
  // Every box is logged to standard error before it is answered.
  WriteStandardError(Box.Caption + ": " + Box.Text + "\n");
  // Each message answer is used at most once. The first unused one, in script order, whose Match
  // occurs in the text wins; the test is a case-sensitive substring search.
  for (TScript::TMessageAnswer& M : FScript->Messages) {
    if (!M.Used && Box.Text.find(M.Match) != std::string::npos) {
      M.Used = true;
      return M.Answer;
    }
  }
  // Only an unanswered question is reported. An unanswered OK box also gets mrCancel, but
  // silently.
  if (Box.Buttons == mbYesNo) {
    WriteStandardError("No answer for the question \"" + Box.Text + "\": cancelled.\n");
  }
  return mrCancel;
}

void TScriptedPresenter::ShowModal(TServerDialog& Form) {
  const TJsonValue* Answer = nullptr;
  // Only the first entry whose name matches the form's, ignoring case, is used, and its Shown
  // moves on even when no answer is left.
  for (TScript::TFormAnswers& A : FScript->Forms) {
    if (SameText(A.FormName, Form.FormName())) {
      if (A.Shown < A.Answers.size()) {
        Answer = A.Answers[A.Shown];
      }
      ++A.Shown;
      break;
    }
  }
  if (Answer == nullptr) {
    WriteStandardError("No answer for form " + FormTitle(Form) + ": cancelled.\n");
    Form.Close();
    return;
  }
  // Script errors cancel this form and are reported instead of spreading. Other exceptions still
  // propagate.
  try {
    ApplyAnswer(Form, *Answer, true);
  } catch (const EScriptError& E) {
    WriteStandardError("Script: " + E.Message() + ": cancelled.\n");
    Form.Close();
    return;
  }
  // An answer that leaves the form open, for example one with only "enter" and "press": "Escape"
  // rejected by the form, ends with the form cancelled.
  if (Form.ModalResult() == mrNone) {
    WriteStandardError("Form " + FormTitle(Form) + " is still open after its answer: cancelled.\n");
    Form.Close();
  }
}

void TScriptedPresenter::ProgressEvent(const TProgressEvent& Event) {
  // Process ids are upper-cased, so Running's keys and the lookups in peLineAdded agree.
  const std::string Id = UpperCase(Event.ProcessID);
  // A point is marked fired only if its form is visible. Otherwise it stays armed for a later
  // event.
  auto Fire = [&](TScript::TCancelPoint& P) {
    if (TServerDialog* Form = FindModeless(P.FormName)) {
      P.Fired = true;
      Form->PressEscape();
    }
  };
  switch (Event.Kind) {
  case TProgressEvent::peProcessStarted:
    // Counts overlapping instances, restarts the line counts of this process's points and fires
    // the points that name only the process.
    ++FScript->Running[Id];
    for (TScript::TCancelPoint& P : FScript->CancelPoints) {
      if (!P.Fired && SameText(P.ProcessID, Id)) {
        P.LinesSeen = 0;
        if (P.Step.empty() && P.Lines < 0) {
          Fire(P);
        }
      }
    }
    break;
  case TProgressEvent::peProcessEnded:
    // An end without a matching start is ignored. At zero the key is erased so contains() no
    // longer finds it.
    if (auto It = FScript->Running.find(Id); It != FScript->Running.end() && --It->second <= 0) {
      FScript->Running.erase(It);
    }
    break;
  case TProgressEvent::peStepDone:
    for (TScript::TCancelPoint& P : FScript->CancelPoints) {
      if (!P.Fired && !P.Step.empty() && SameText(P.ProcessID, Id) &&
          SameText(P.Step, Event.Step)) {
        Fire(P);
      }
    }
    break;
  case TProgressEvent::peLineAdded:
    for (TScript::TCancelPoint& P : FScript->CancelPoints) {
      // Every line added while the point's process is running counts, whatever process the event
      // names. With "lines": 3 the point fires on the third such line.
      if (!P.Fired && P.Lines > 0 && FScript->Running.contains(UpperCase(P.ProcessID)) &&
          ++P.LinesSeen >= P.Lines) {
        Fire(P);
      }
    }
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Defaults

TModalResult TDefaultsPresenter::Present(const TMessageBoxRec& Box) {
  WriteStandardError(Box.Caption + ": " + Box.Text + "\n");
  // Questions get Yes and every other box gets OK.
  return Box.Buttons == mbYesNo ? mrYes : mrOk;
}

void TDefaultsPresenter::ShowModal(TServerDialog& Form) {
  // The form gets Enter alone. If that does not close it, it is closed as cancelled.
  Form.PressEnter();
  if (Form.ModalResult() == mrNone) {
    WriteStandardError("Form " + FormTitle(Form) +
                       " cannot be confirmed as it stands: cancelled.\n");
    Form.Close();
  }
}

// ---------------------------------------------------------------------------------------------
// The process setting

std::unique_ptr<IFormPresenter> CreatePresenterFromSetting(std::string_view Setting,
                                                           bool InputIsTerminal) {
  // Surrounding blanks are ignored, and an empty setting picks the terminal only when standard
  // input is one.
  const std::string S = Trim(Setting);
  if (S.empty()) {
    if (InputIsTerminal) {
      return std::make_unique<TTerminalPresenter>(STDIN_FILENO, STDERR_FILENO);
    }
    return std::make_unique<TScriptedPresenter>();
  }
  if (SameText(S, "tty")) {
    return std::make_unique<TTerminalPresenter>(STDIN_FILENO, STDERR_FILENO);
  }
  if (SameText(S, "defaults")) {
    return std::make_unique<TDefaultsPresenter>();
  }
  if (SameText(S, "none")) {
    return std::make_unique<TScriptedPresenter>();
  }
  // The prefix is matched ignoring case and must be followed by a file name. A bare "script:" is
  // an unknown setting. A file that cannot be loaded is reported and gives the presenter without
  // answers.
  if (S.size() > 7 && SameText(S.substr(0, 7), "script:")) {
    try {
      return TScriptedPresenter::FromFile(S.substr(7));
    } catch (const Exception& E) {
      WriteStandardError("QBT_UI: " + E.Message() + "\n");
      return std::make_unique<TScriptedPresenter>();
    }
  }
  WriteStandardError("QBT_UI: unknown setting \"" + S +
                     "\" (tty, script:FILE, defaults or none); dialogs are cancelled.\n");
  return std::make_unique<TScriptedPresenter>();
}

namespace {
// Borrowed presenter set by SetFormPresenter. It takes precedence over the one built from the
// setting.
IFormPresenter* GInstalled = nullptr;
} // namespace

// The setting is read from the environment only on the first call without an installed presenter.
// Later changes to QBT_UI are not seen.
IFormPresenter& FormPresenter() {
  if (GInstalled != nullptr) {
    return *GInstalled;
  }
  // Never freed: forms that outlive it (the progress dialog, freed at unload) still reach it.
  static IFormPresenter* const FromSetting = [] {
    const char* Setting = std::getenv("QBT_UI");
    return CreatePresenterFromSetting(Setting != nullptr ? Setting : "", ::isatty(STDIN_FILENO))
        .release();
  }();
  return *FromSetting;
}

IFormPresenter* SetFormPresenter(IFormPresenter* Presenter) {
  // Returns the presenter replaced. nullptr brings back the one built from the setting.
  return std::exchange(GInstalled, Presenter);
}

} // namespace qbt
