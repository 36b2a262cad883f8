/*
 * Runs forms and message boxes on a terminal. Forms are drawn as numbered menus on the output
 * descriptor, and answers are read a byte at a time from the input descriptor. A SIGINT handler is
 * kept installed while a box or modal form is shown or a modeless form is visible; a depth counter
 * lets these nest, and the handler only sets a flag. That flag wakes a waiting read and is taken
 * either by ReadLine, as an answer, or by ProcessMessages, as Cancel on the last modeless form.
 * The progress bar is redrawn in place on one line, and FBarDrawn records that a newline is owed
 * before any other output.
 */
#include "platform/FormPresenters.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <unistd.h>

namespace qbt {

using detail::FormTitle;
using detail::WriteStandardError;

// ---------------------------------------------------------------------------------------------
// Terminal

namespace {

// Set only by the handler, and cleared by the outermost install, by ReadLine and by
// ProcessMessages.
volatile std::sig_atomic_t GInterrupted = 0;
// Saved by the outermost install and put back by the outermost restore.
struct sigaction GPreviousAction;

extern "C" void OnInterrupt(int) {
  GInterrupted = 1;
}

// The whole trimmed text must be a decimal integer. For example, " 3 " gives 3, while "3a" and ""
// fail. A leading minus is accepted, so callers check the range.
bool ParseIndex(std::string_view Text, int& Value) {
  const std::string T = Trim(Text);
  const auto [Ptr, Ec] = std::from_chars(T.data(), T.data() + T.size(), Value);
  return Ec == std::errc() && Ptr == T.data() + T.size() && !T.empty();
}

} // namespace

TTerminalPresenter::TTerminalPresenter(int InFd, int OutFd) : FInFd(InFd), FOutFd(OutFd) {}

TTerminalPresenter::~TTerminalPresenter() {
  // Unwinds any installs left open, so the previous handler is back once the presenter is gone.
  while (FHandlerDepth > 0) {
    RestoreInterruptHandler();
  }
}

void TTerminalPresenter::InstallInterruptHandler() {
  // Only the outermost install changes the handler. It also clears any interrupt left from before.
  if (FHandlerDepth++ > 0) {
    return;
  }
  GInterrupted = 0;
  struct sigaction Action {};
  Action.sa_handler = OnInterrupt;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = 0; // no restart: a waiting read returns, so Ctrl-C answers a menu
  sigaction(SIGINT, &Action, &GPreviousAction);
}

void TTerminalPresenter::RestoreInterruptHandler() {
  // A restore at depth 0 is ignored. Only the one that brings the depth back to 0 reinstates the
  // previous action.
  if (FHandlerDepth == 0 || --FHandlerDepth > 0) {
    return;
  }
  sigaction(SIGINT, &GPreviousAction, nullptr);
}

void TTerminalPresenter::Write(std::string_view Text) const {
  while (!Text.empty()) {
    // Retries after a partial write or EINTR, which reads and writes may get because the handler
    // is installed without restart. Any other error drops the rest of the text.
    const ssize_t N = ::write(FOutFd, Text.data(), Text.size());
    if (N < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    Text.remove_prefix(static_cast<size_t>(N));
  }
}

TTerminalPresenter::TReadResult TTerminalPresenter::ReadLine(std::string& Line) {
  Line.clear();
  for (;;) {
    if (GInterrupted) {
      GInterrupted = 0;
      return rrInterrupted;
    }
    char C = 0;
    // One byte at a time, so nothing past the newline is consumed and the interrupt flag is
    // checked between bytes.
    const ssize_t N = ::read(FInFd, &C, 1);
    if (N == 1) {
      if (C == '\n') {
        return rrLine;
      }
      if (C == 3) { // Ctrl-C arriving as a character (raw input)
        return rrInterrupted;
      }
      if (C != '\r') {
        Line += C;
      }
      continue;
    }
    // An interrupted read loops back to the flag test and returns rrInterrupted.
    if (N < 0 && errno == EINTR) {
      continue;
    }
    // At end of input, or on another error, a partial last line is still returned as rrLine. rrEnd
    // comes only when nothing was read.
    return Line.empty() ? rrEnd : rrLine;
  }
}

void TTerminalPresenter::DrawProgress(TServerDialog& Form) {
  const TProgressBar* Bar = nullptr;
  const TMemo* Memo = nullptr;
  // Uses the first progress bar and the first memo in control order.
  for (const auto& Control : Form.Controls()) {
    if (Bar == nullptr) {
      Bar = dynamic_cast<const TProgressBar*>(Control.get());
    }
    if (Memo == nullptr) {
      Memo = dynamic_cast<const TMemo*>(Control.get());
    }
  }
  // The carriage return and the ANSI erase-line sequence rewrite the same terminal line on each
  // redraw.
  std::string Text = "\r\x1b[K" + StripAccelerators(Form.Caption);
  if (Bar != nullptr) {
    // The range is at least 1, which avoids a division by zero. With Min 0, Max 200 and Position
    // 50, Filled is 50*30/200 = 7 and the percentage is 25.
    const long long Range = std::max(1LL, static_cast<long long>(Bar->Max()) - Bar->Min());
    const long long Done = static_cast<long long>(Bar->Position()) - Bar->Min();
    constexpr long long Width = 30;
    const long long Filled = Done * Width / Range;
    Text += " [" + std::string(static_cast<size_t>(Filled), '#') +
            std::string(static_cast<size_t>(Width - Filled), '-') + "] " +
            std::to_string(Done * 100 / Range) + "%";
  }
  if (Memo != nullptr && !Memo->Lines.empty()) {
    std::string Last = Memo->Lines.back();
    // A long line is cut to its first 57 characters plus "...", 60 in all.
    if (Last.size() > 60) {
      Last = Last.substr(0, 57) + "...";
    }
    Text += " " + Last;
  }
  Write(Text);
  FBarDrawn = true;
}

void TTerminalPresenter::ShowModeless(TServerDialog& Form) {
  TBasePresenter::ShowModeless(Form);
  // One install per showing. HideModeless restores only for a form that was in the list.
  InstallInterruptHandler();
  DrawProgress(Form);
}

void TTerminalPresenter::Invalidate(TServerDialog& Form) {
  DrawProgress(Form);
}

void TTerminalPresenter::HideModeless(TServerDialog& Form) {
  const bool WasShown = std::find(FModeless.begin(), FModeless.end(), &Form) != FModeless.end();
  TBasePresenter::HideModeless(Form);
  // Ends the bar's line so later output starts on a fresh one.
  if (FBarDrawn) {
    Write("\n");
    FBarDrawn = false;
  }
  if (WasShown) {
    RestoreInterruptHandler();
  }
}

void TTerminalPresenter::ProcessMessages() {
  // Ctrl-C seen with no read waiting cancels the most recently shown modeless form by pressing
  // Escape, then redraws its bar.
  if (!GInterrupted || FModeless.empty()) {
    return;
  }
  GInterrupted = 0;
  TServerDialog& Form = *FModeless.back();
  Write("\n^C: Cancel\n");
  FBarDrawn = false;
  Form.PressEscape();
  DrawProgress(Form);
}

TModalResult TTerminalPresenter::Present(const TMessageBoxRec& Box) {
  if (FBarDrawn) {
    Write("\n");
    FBarDrawn = false;
  }
  // The handler stays installed for the whole box, so Ctrl-C makes ReadLine return and the box is
  // answered Cancel.
  const TInterruptScope Scope(*this); // Ctrl-C answers while the form is shown
  Write("\n" + Box.Caption + ": " + Box.Text + "\n");
  TModalResult Result = mrCancel;
  std::string Line;
  for (;;) {
    Write(Box.Buttons == mbYesNo ? "Yes or No [y/n]: " : "Press Enter: ");
    const TReadResult R = ReadLine(Line);
    if (R != rrLine) {
      break;
    }
    // Any line, even an empty one, answers an OK box. A Yes/No question repeats its prompt until
    // it gets y, yes, n or no in any case.
    if (Box.Buttons != mbYesNo) {
      Result = mrOk;
      break;
    }
    const std::string A = LowerCase(Trim(Line));
    if (A == "y" || A == "yes") {
      Result = mrYes;
      break;
    }
    if (A == "n" || A == "no") {
      Result = mrNo;
      break;
    }
  }
  return Result;
}

void TTerminalPresenter::DrawForm(TServerDialog& Form, std::vector<TControl*>& Numbered) {
  // Rebuilt on every draw, so the numbers match the controls visible now. Buttons are collected
  // and printed last, on one line.
  Numbered.clear();
  std::string Text = "\n== " + StripAccelerators(Form.Caption) + " ==\n";
  std::string Buttons;
  const auto& Controls = Form.Controls();
  // A control counts as hidden if it or any of its parents is not visible.
  auto Hidden = [](const TControl* C) {
    for (; C != nullptr; C = C->Parent()) {
      if (!C->Visible) {
        return true;
      }
    }
    return false;
  };
  auto Number = [&](TControl* C) {
    Numbered.push_back(C);
    std::string N = std::to_string(Numbered.size());
    // Single-digit numbers get a leading space so they line up with two-digit ones, for example "
    // 1) " and "10) ".
    return std::string(N.size() < 2 ? " " : "") + N + ") ";
  };
  auto State = [](const TControl* C) { return C->CanFocus() ? "" : " (disabled)"; };
  for (size_t I = 0; I < Controls.size(); ++I) {
    TControl* C = Controls[I].get();
    if (Hidden(C)) {
      continue;
    }
    // A label just before an edit or list is its title.
    const auto* Prev = I > 0 ? dynamic_cast<const TLabel*>(Controls[I - 1].get()) : nullptr;
    const std::string Title = Prev != nullptr ? StripAccelerators(Prev->Caption) : C->Name();
    if (dynamic_cast<TLabel*>(C) != nullptr) {
      // A label followed by an edit or check list is not printed. It names that control instead.
      const bool Titles = I + 1 < Controls.size() &&
                          (dynamic_cast<TEdit*>(Controls[I + 1].get()) != nullptr ||
                           dynamic_cast<TCheckListBox*>(Controls[I + 1].get()) != nullptr);
      if (!Titles && !C->Caption.empty()) {
        // A temporary memo splits the caption into lines so each one can be indented.
        TMemo Lines(Form, nullptr, {});
        Lines.SetText(C->Caption);
        for (const std::string& L : Lines.Lines) {
          Text += "    " + L + "\n";
        }
      }
    } else if (dynamic_cast<TGroupBox*>(C) != nullptr || dynamic_cast<TTabSheet*>(C) != nullptr) {
      Text += "  -- " + StripAccelerators(C->Caption) + " --\n";
    } else if (auto* G = dynamic_cast<TRadioGroup*>(C)) {
      const std::string Item = G->ItemIndex >= 0 && G->ItemIndex < static_cast<int>(G->Items.size())
                                   ? StripAccelerators(G->Items[static_cast<size_t>(G->ItemIndex)])
                                   : "(none)";
      Text += Number(C) + StripAccelerators(G->Caption) + ": " + Item + State(C) + "\n";
    } else if (auto* B = dynamic_cast<TCheckBox*>(C)) {
      Text += Number(C) + (B->Checked ? "[x] " : "[ ] ") + StripAccelerators(B->Caption) +
              State(C) + "\n";
    } else if (auto* E = dynamic_cast<TEdit*>(C)) {
      Text += Number(C) + Title + " \"" + E->Text + "\"" + State(C) + "\n";
    } else if (auto* L = dynamic_cast<TCheckListBox*>(C)) {
      int Checked = 0;
      for (const auto& Entry : L->Entries) {
        Checked += Entry.Checked ? 1 : 0;
      }
      Text += Number(C) + Title + " " + std::to_string(Checked) + " of " +
              std::to_string(L->Count()) + " checked" + State(C) + "\n";
    } else if (auto* M = dynamic_cast<TMemo*>(C); M != nullptr && !M->Lines.empty()) {
      // A memo is named by the page it fills.
      const std::string MemoTitle = C->Parent() != nullptr && !C->Parent()->Caption.empty()
                                        ? StripAccelerators(C->Parent()->Caption)
                                        : C->Name();
      Text +=
          Number(C) + "Show " + MemoTitle + " (" + std::to_string(M->Lines.size()) + " lines)\n";
    } else if (auto* Item = dynamic_cast<TMenuItem*>(C)) {
      Text += Number(C) + StripAccelerators(Item->Caption) + "\n";
    } else if (auto* Button = dynamic_cast<TButton*>(C); Button != nullptr && Button->CanFocus()) {
      Buttons += Number(C) + StripAccelerators(Button->Caption) + "   ";
    }
  }
  Text += Buttons + "\n";
  const TButton* Default = Form.FindDefaultButton();
  // Names the form's default button, which an empty line presses.
  Text += "Number to change, Enter for " +
          (Default != nullptr && Default->CanFocus() ? StripAccelerators(Default->Caption)
                                                     : std::string("nothing")) +
          ", q to cancel: ";
  Write(Text);
}

void TTerminalPresenter::EditCheckList(TServerDialog& Form, TCheckListBox& List) {
  std::string Line;
  for (;;) {
    std::string Text = "\n";
    for (int I = 0; I < List.Count(); ++I) {
      Text += "  " + std::to_string(I + 1) + ") " + (List.Checked(I) ? "[x] " : "[ ] ") +
              List.Entries[static_cast<size_t>(I)].Text + "\n";
    }
    Text += "Number to check or uncheck, d<number> for details, Enter to go back: ";
    Write(Text);
    // An empty line, end of input or Ctrl-C goes back to the form, and the interrupt is consumed
    // here.
    if (ReadLine(Line) != rrLine || Trim(Line).empty()) {
      return;
    }
    const std::string T = Trim(Line);
    int Index = 0;
    // "d<n>" selects entry n and then prints the rows of every list view on the form. Sub-item K
    // is labelled with column K+1, since the first column heads the row caption.
    if ((T[0] == 'd' || T[0] == 'D') && ParseIndex(T.substr(1), Index) && Index >= 1 &&
        Index <= List.Count()) {
      Form.SelectEntry(List, Index - 1);
      std::string Rows;
      for (const auto& Control : Form.Controls()) {
        if (auto* View = dynamic_cast<TListView*>(Control.get()); View != nullptr) {
          for (const auto& Row : View->Items) {
            Rows += "    " + Row.Caption;
            for (size_t K = 0; K < Row.SubItems.size(); ++K) {
              const std::string Column = K + 1 < View->Columns.size()
                                             ? StripAccelerators(View->Columns[K + 1].Caption)
                                             : std::string();
              Rows += " | " + Column + ": " + Row.SubItems[K];
            }
            Rows += "\n";
          }
        }
      }
      Write(Rows.empty() ? "    (no details)\n" : Rows);
    } else if (ParseIndex(T, Index) && Index >= 1 && Index <= List.Count()) {
      // A plain number toggles that entry. Numbers out of range, and other text, just redraw the
      // list.
      Form.SetEntryChecked(List, Index - 1, !List.Checked(Index - 1));
    }
  }
}

void TTerminalPresenter::ActOn(TServerDialog& Form, TControl& Control) {
  std::string Line;
  if (auto* G = dynamic_cast<TRadioGroup*>(&Control)) {
    std::string Text;
    for (size_t I = 0; I < G->Items.size(); ++I) {
      Text += "  " + std::to_string(I + 1) + ") " + StripAccelerators(G->Items[I]) + "\n";
    }
    Write(Text + "Item: ");
    int Index = 0;
    if (ReadLine(Line) == rrLine && ParseIndex(Line, Index)) {
      // The typed number is 1-based, so it is lowered by 1 before it is passed on.
      Form.SelectItem(*G, Index - 1);
    }
  } else if (auto* B = dynamic_cast<TCheckBox*>(&Control)) {
    Form.SetChecked(*B, !B->Checked);
  } else if (auto* E = dynamic_cast<TEdit*>(&Control)) {
    Write("New text: ");
    if (ReadLine(Line) == rrLine) {
      Form.TypeText(*E, Line);
      // As with a script's "type", the edit is left only if it still has the focus.
      if (E->Focused()) {
        Form.LeaveControl();
      }
    }
  } else if (auto* L = dynamic_cast<TCheckListBox*>(&Control)) {
    EditCheckList(Form, *L);
  } else if (auto* M = dynamic_cast<TMemo*>(&Control)) {
    // A memo is only displayed, with its full text.
    Write("\n" + M->Text() + "\n");
  } else if (auto* Item = dynamic_cast<TMenuItem*>(&Control)) {
    Form.ClickMenuItem(*Item);
  } else if (auto* Button = dynamic_cast<TButton*>(&Control)) {
    Form.ClickButton(*Button);
  }
}

void TTerminalPresenter::ShowModal(TServerDialog& Form) {
  if (FBarDrawn) {
    Write("\n");
    FBarDrawn = false;
  }
  const TInterruptScope Scope(*this); // Ctrl-C answers while the form is shown
  std::vector<TControl*> Numbered;
  std::string Line;
  // Loops until some action gives the form a modal result, redrawing it after every answer.
  while (Form.ModalResult() == mrNone) {
    DrawForm(Form, Numbered);
    const TReadResult R = ReadLine(Line);
    const std::string T = Trim(Line);
    int Index = 0;
    // "q" or Ctrl-C presses Escape, and the form is closed if Escape did not close it.
    if (R == rrInterrupted || (R == rrLine && (T == "q" || T == "Q"))) {
      Form.PressEscape();
      if (Form.ModalResult() == mrNone) {
        Form.Close();
      }
    } else if (R == rrEnd) {
      Write("\n");
      WriteStandardError("No more input for form " + FormTitle(Form) + ": cancelled.\n");
      Form.Close();
    } else if (T.empty()) {
      // An empty line presses Enter, which confirms through the default button.
      Form.PressEnter();
    } else if (ParseIndex(T, Index) && Index >= 1 && Index <= static_cast<int>(Numbered.size())) {
      ActOn(Form, *Numbered[static_cast<size_t>(Index - 1)]);
    } else {
      Write("No such number.\n");
    }
  }
}

} // namespace qbt
