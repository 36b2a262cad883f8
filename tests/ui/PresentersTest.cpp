/*
 * Tests the form presenters that stand in for a user. The scripted presenter answers the export,
 * import and Apply Changes dialogs, message boxes and the progress dialog's cancel button from a
 * JSON script, and writes every cancel it forces to stderr. Other tests cover the choice of
 * presenter from a setting, the defaults presenter, and the terminal presenter driven through
 * pipes. Each test installs its presenter with ScopedFormPresenter for its own scope, calls the
 * same dialog functions the program calls, and checks the parameters or excluded flags they leave.
 * Stderr is captured around calls whose messages are part of the expected result.
 */
#include "platform/FormPresenters.h"
#include "support/DrivingPresenter.h"
#include "support/TempDir.h"
#include "ui/ChangeListDouble.h"
#include "ui/qbtIDFApplyForm.h"
#include "ui/qbtIDFDlgProcessIntf.h"
#include "ui/qbtIDFExportForm.h"
#include "ui/qbtIDFImportForm.h"
#include "ui/qbtIDFProgressForm.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qbt {
namespace {

using test::ChangeListDouble;
using test::FiveChanges;
using test::ScopedFormPresenter;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Malformed scripts make this throw EJsonError, which the test of wrong shapes relies on.
TScriptedPresenter Script(std::string_view Json) {
  return TScriptedPresenter(ParseJson(Json));
}

TEST(ScriptedPresenter, AnswersTheExportDialog) {
  // Radio items are chosen by text or by index: "Version 2.0" gives vn20, and index 1 gives udMM.
  TScriptedPresenter Presenter = Script(R"({"forms": {"QBTIDFExportFrm": {
      "select": {"VersionRadioGroup": "Version 2.0", "UnitsRadioGroup": 1},
      "check": {"BoardOutlineCheck": false, "UseSafeComponentNamesCheckBox": true},
      "type": {"BlankStringEdit": "-"}}}})");
  ScopedFormPresenter Installed(Presenter);
  TQBTIDFExportImportParams Params;
  ASSERT_TRUE(ExecuteExportDialog(Params));
  EXPECT_EQ(Params.VerNumber, vn20);
  EXPECT_EQ(Params.DisplayUnits, udMM);
  EXPECT_EQ(Params.ExportParams.Sections.Bits(), 0x13E);
  EXPECT_TRUE(Params.ExportParams.ReplaceDots);
  EXPECT_EQ(Params.ExportParams.BlankString, "-");
}

TEST(ScriptedPresenter, AnswersEachShowingOfTheImportDialogInTurn) {
  // Form names match without regard to case, and an array answers successive showings one by one.
  TScriptedPresenter Presenter = Script(R"({"forms": {"qbtidfimportfrm": [
      {"type": {"XEdit": "1 mil"}, "enter": {"YEdit": "2"}, "check": {"PlacementCheck": false}},
      {"steps": [{"enter": {"XEdit": "abc"}}, {"press": "Enter"}]},
      {"type": {"YEdit": "9"}, "press": "Cancel"}]}})");
  ScopedFormPresenter Installed(Presenter);
  TQBTIDFExportImportParams Params;
  ASSERT_TRUE(ExecuteImportDialog(Params));
  // "1 mil" is read as 1 and "2" as 2.
  EXPECT_EQ(Params.ImportParams.OffsetX, 1);
  EXPECT_EQ(Params.ImportParams.OffsetY, 2);
  EXPECT_EQ(Params.ImportParams.Sections.Bits(), 0x7B);

  // The second answer leaves the dialog open on an error: it is cancelled and named.
  CaptureStderr();
  // "abc" fails to parse, the error names it in upper case, and the form stays open, so the
  // presenter cancels it and reports both.
  EXPECT_FALSE(ExecuteImportDialog(Params));
  std::string Err = GetCapturedStderr();
  EXPECT_NE(Err.find("Error: 'ABC' is not a valid floating point value"), std::string::npos) << Err;
  EXPECT_NE(Err.find("Form \"QBTIDFImportFrm\" (File Import IDF) is still open after its answer: "
                     "cancelled."),
            std::string::npos)
      << Err;
  // The third answer types 9 and then presses Cancel, so OffsetY keeps 2.
  EXPECT_FALSE(ExecuteImportDialog(Params));
  EXPECT_EQ(Params.ImportParams.OffsetY, 2);

  // A fourth showing has no answer.
  CaptureStderr();
  EXPECT_FALSE(ExecuteImportDialog(Params));
  Err = GetCapturedStderr();
  // Once the array is used up, each further showing is cancelled with this message.
  EXPECT_EQ(Err, "No answer for form \"QBTIDFImportFrm\" (File Import IDF): cancelled.\n");
}

TEST(ScriptedPresenter, AnswersTheApplyChangesDialogAndItsMenu) {
  // An entry to uncheck is named by index or by description: index 1, and "Create room [R1]" at
  // index 3.
  TScriptedPresenter Presenter = Script(R"({"forms": {"QBTIDFApplyChangesForm": [
      {"uncheck": {"ListOfChanges": [1, "Create room [R1]"]}, "press": "&Apply"},
      {"click": ["UnCheckAllitems1"], "checkEntries": {"ListOfChanges": [4]}},
      {"click": ["UnCheckAllitems1"]}]}})");
  ScopedFormPresenter Installed(Presenter);
  TQBTIDFExportImportParams Params;
  ChangeListDouble Changes = FiveChanges();
  ASSERT_TRUE(ExecuteApplyChangesDialog(Changes, Params, ""));
  EXPECT_EQ(Changes.ExcludedFlags(), (std::vector<bool>{false, true, false, true, false}));
  // "click" comes after the entries of the same answer: all unchecked, Apply disabled.
  CaptureStderr();
  // The second and third answers uncheck everything, which disables Apply and leaves the dialog
  // open, so both are cancelled and the flags from the first answer remain.
  EXPECT_FALSE(ExecuteApplyChangesDialog(Changes, Params, ""));
  EXPECT_FALSE(ExecuteApplyChangesDialog(Changes, Params, ""));
  EXPECT_NE(GetCapturedStderr().find("still open"), std::string::npos);
  EXPECT_EQ(Changes.ExcludedFlags(), (std::vector<bool>{false, true, false, true, false}));
}

TEST(ScriptedPresenter, AnAnswerNamingNoSuchControlCancelsTheForm) {
  TScriptedPresenter Presenter = Script(R"({"forms": {"QBTIDFExportFrm": [
      {"check": {"NoSuchCheck": true}}, {"select": {"VersionRadioGroup": "Version 4.0"}},
      {"press": "Help"}]}})");
  ScopedFormPresenter Installed(Presenter);
  TQBTIDFExportImportParams Params;
  // Each showing takes the next answer, and each answer names something the form lacks, which
  // cancels the form with its own message.
  for (const char* Expected :
       {"Script: form \"QBTIDFExportFrm\" (File Export IDF) has no check box named "
        "\"NoSuchCheck\": cancelled.\n",
        "Script: radio group \"VersionRadioGroup\" has no such item: cancelled.\n",
        "Script: form \"QBTIDFExportFrm\" (File Export IDF) has no button \"Help\": "
        "cancelled.\n"}) {
    CaptureStderr();
    EXPECT_FALSE(ExecuteExportDialog(Params));
    EXPECT_EQ(GetCapturedStderr(), Expected);
  }
}

TEST(ScriptedPresenter, AnswersMessageBoxesInTurnAndQuestionsWithoutAnswerWithCancel) {
  TScriptedPresenter Presenter = Script(R"({"messages": [
      {"match": "report", "answer": "No"}, {"answer": "Yes"}]})");
  ScopedFormPresenter Installed(Presenter);
  CaptureStderr();
  // The first answer has a match text and serves a message containing "report"; the second has
  // none; the third question finds no answer and gets mrCancel. Each message is echoed as caption
  // and text.
  EXPECT_EQ(MessageBox("Open the report?", "Q", mtConfirmation, mbYesNo), mrNo);
  EXPECT_EQ(MessageBox("Open the report again?", "Q", mtConfirmation, mbYesNo), mrYes);
  EXPECT_EQ(MessageBox("And again?", "Q", mtConfirmation, mbYesNo), mrCancel);
  EXPECT_EQ(GetCapturedStderr(), "Q: Open the report?\nQ: Open the report again?\nQ: And again?\n"
                                 "No answer for the question \"And again?\": cancelled.\n");
}

// Runs a process of ten steps, adding a line before each; returns the steps done before the
// cancel request was seen (10 when none was).
int RunTenSteps(const char* ProcessID) {
  TQBTRef<IQBTProcessDlgManager> Manager = GetProcessDlgManager();
  std::vector<std::string> Steps;
  for (int I = 0; I < 10; ++I) {
    Steps.push_back("{STEP" + std::to_string(I) + "}");
  }
  Manager->DefineProcess(ProcessID, Steps);
  const auto Item = Manager->StartProcess(ProcessID, "");
  for (int I = 0; I < 10; ++I) {
    if (Manager->Cancelled()) {
      Manager->EndProcess(Item);
      return I;
    }
    Manager->AddLine("line " + std::to_string(I));
    Manager->StepDone(Item, Steps[static_cast<size_t>(I)]);
  }
  const bool Cancelled = Manager->Cancelled();
  Manager->EndProcess(Item);
  // Adding 100 tells a cancel after the last step apart from a full run of 10.
  return Cancelled ? 10 + 100 : 10;
}

TEST(ScriptedPresenter, PressesCancelOnTheProgressDialogWhereTheScriptSays) {
  // Process and step names match without regard to case: "{p-step}" meets "{P-STEP}" and "{step3}"
  // meets "{STEP3}".
  TScriptedPresenter Presenter = Script(R"({"forms": {"QBTProgressForm": {"cancel": [
      {"process": "{P-START}"}, {"process": "{p-step}", "step": "{step3}"},
      {"process": "{P-LINES}", "lines": 5}]}}})");
  ScopedFormPresenter Installed(Presenter);
  // A cancel at start is seen before step 0, giving 0. After {STEP3} the check at I=4 sees the
  // cancel, giving 4. After the fifth line, added at I=4, the check at I=5 sees it, giving 5.
  EXPECT_EQ(RunTenSteps("{P-START}"), 0);
  EXPECT_EQ(RunTenSteps("{P-STEP}"), 4);
  EXPECT_EQ(RunTenSteps("{P-LINES}"), 5);
  // Each point cancels once; other processes run to their end.
  EXPECT_EQ(RunTenSteps("{P-STEP}"), 10);
  EXPECT_EQ(RunTenSteps("{OTHER}"), 10);
  // The runs leave the progress form in place, so it is freed here.
  FreeProgressForm();
}

TEST(ScriptedPresenter, RefusesAScriptOfTheWrongShapeSayingWhere) {
  const struct {
    const char* Json;
    const char* Message;
  } Cases[] = {
      {R"([])", "Line 1, column 1: a script must be an object, not an array"},
      {R"({"form": {}})", "Line 1, column 10: unknown member \"form\" in a script"},
      {R"({"forms": {"F": {"chek": {}}}})",
       "Line 1, column 26: unknown member \"chek\" in a form's answer"},
      {R"({"forms": {"F": {"check": {"B": 1}}}})",
       "Line 1, column 33: a check box's state must be a boolean, not a number"},
      {R"({"forms": {"F": {"select": {"G": 1.5}}}})",
       "Line 1, column 34: an item to select is an index or a text"},
      {R"({"forms": {"F": {"steps": [{"steps": []}]}}})",
       "Line 1, column 38: a step cannot hold steps"},
      {R"({"forms": {"F": {"steps": [], "press": "OK"}}})",
       "Line 1, column 17: an answer with \"steps\" holds nothing else"},
      {R"({"forms": {"P": {"cancel": {"step": "x"}}}})",
       "Line 1, column 28: a point to cancel at names its \"process\""},
      {R"({"forms": {"P": {"cancel": {"process": "x", "lines": 0}}}})",
       "Line 1, column 54: \"lines\" is a whole number above 0"},
      {R"({"messages": [{"answer": "Maybe"}]})",
       "Line 1, column 26: an answer is \"Yes\", \"No\", \"OK\" or \"Cancel\""},
  };
  // Every case must throw, and the message gives the line and column of the offending value.
  for (const auto& C : Cases) {
    try {
      Script(C.Json);
      ADD_FAILURE() << "accepted: " << C.Json;
    } catch (const EJsonError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.Json;
    }
  }
}

TEST(ScriptedPresenter, ReadsItsFileAndNamesItInErrors) {
  test::TempDir Dir;
  const std::string Good = Dir.File("good.json"), Bad = Dir.File("bad.json");
  std::ofstream(Good) << R"({"forms": {"QBTIDFExportFrm": {"press": "Cancel"}}})";
  std::ofstream(Bad) << "{\n  \"forms\": [,]\n}";
  {
    std::unique_ptr<IFormPresenter> Presenter = CreatePresenterFromSetting("script:" + Good, true);
    ScopedFormPresenter Installed(*Presenter);
    TQBTIDFExportImportParams Params;
    CaptureStderr();
    EXPECT_FALSE(ExecuteExportDialog(Params));
    // A Cancel press taken from the script writes nothing to stderr, unlike a cancel the presenter
    // forces.
    EXPECT_EQ(GetCapturedStderr(), "");
  }
  try {
    TScriptedPresenter::FromFile(Bad);
    ADD_FAILURE() << "accepted";
  } catch (const EJsonError& E) {
    // Errors read from a file are prefixed with its path.
    EXPECT_EQ(E.Message(), Bad + ": Line 2, column 13: unexpected character, expected a value");
  }
  // A setting that cannot be used says why; its presenter cancels every form.
  CaptureStderr();
  // A broken script file does not stop the setting: it reports the error under "QBT_UI: " and
  // still returns a scripted presenter, which then cancels every form.
  std::unique_ptr<IFormPresenter> Presenter = CreatePresenterFromSetting("script:" + Bad, true);
  EXPECT_EQ(GetCapturedStderr(),
            "QBT_UI: " + Bad + ": Line 2, column 13: unexpected character, expected a value\n");
  EXPECT_NE(dynamic_cast<TScriptedPresenter*>(Presenter.get()), nullptr);
}

TEST(PresenterSetting, ChoosesThePresenterOfTheSetting) {
  const struct {
    const char* Setting;
    bool Terminal;
    const char* Kind;
  } Cases[] = {
      {"", true, "tty"},
      {"", false, "none"},
      {"tty", false, "tty"},
      {"defaults", false, "defaults"},
      {" DEFAULTS ", true, "defaults"},
      {"none", true, "none"},
      {"bogus", true, "none"},
  };
  for (const auto& C : Cases) {
    CaptureStderr();
    std::unique_ptr<IFormPresenter> P = CreatePresenterFromSetting(C.Setting, C.Terminal);
    const std::string Err = GetCapturedStderr();
    // The test recognises "none" by the presenter being a TScriptedPresenter.
    const std::string Kind = dynamic_cast<TTerminalPresenter*>(P.get())   ? "tty"
                             : dynamic_cast<TDefaultsPresenter*>(P.get()) ? "defaults"
                             : dynamic_cast<TScriptedPresenter*>(P.get()) ? "none"
                                                                          : "?";
    EXPECT_EQ(Kind, C.Kind) << C.Setting;
    // Only the unknown setting writes a warning, and it falls back to none.
    EXPECT_EQ(Err.empty(), std::string(C.Setting) != "bogus") << Err;
  }
}

TEST(DefaultsPresenter, ConfirmsEveryFormWithItsCurrentValues) {
  TDefaultsPresenter Presenter;
  ScopedFormPresenter Installed(Presenter);
  TQBTIDFExportImportParams Params;
  Params.ExportParams.BlankString = "x";
  Params.ImportParams.OffsetX = 3;
  // With no answers the dialog is confirmed as it opens, so BlankString keeps "x" and later
  // OffsetX keeps 3.
  EXPECT_TRUE(ExecuteExportDialog(Params));
  EXPECT_EQ(Params.ExportParams.Sections.Bits(), 319);
  EXPECT_EQ(Params.ExportParams.BlankString, "x");
  EXPECT_TRUE(ExecuteImportDialog(Params));
  EXPECT_EQ(Params.ImportParams.OffsetX, 3);
  ChangeListDouble Changes = FiveChanges();
  EXPECT_TRUE(ExecuteApplyChangesDialog(Changes, Params, "report"));
  // A form that cannot be confirmed as it stands is cancelled.
  for (auto& C : Changes.Changes) {
    C.Excluded = true;
  }
  CaptureStderr();
  EXPECT_FALSE(ExecuteApplyChangesDialog(Changes, Params, "report"));
  EXPECT_NE(GetCapturedStderr().find("cannot be confirmed"), std::string::npos);
  CaptureStderr();
  // Yes/no questions are answered Yes and echoed after "Confirm: ".
  EXPECT_TRUE(ConfirmYesNo("Open?"));
  EXPECT_EQ(GetCapturedStderr(), "Confirm: Open?\n");
}

} // namespace
} // namespace qbt

namespace qbt {
namespace {

// The terminal presenter over pipes: keys written ahead, the screen read afterwards.
class PipedTerminal {
public:
  // The keys are written before anything reads them, so they must fit in the pipe's buffer.
  explicit PipedTerminal(const std::string& Keys) {
    EXPECT_EQ(::pipe(FIn), 0);
    EXPECT_EQ(::pipe(FOut), 0);
    EXPECT_EQ(::write(FIn[1], Keys.data(), Keys.size()), static_cast<ssize_t>(Keys.size()));
    ::close(FIn[1]); // then the end of input
    // The presenter reads keys from FIn[0] and writes its screen to FOut[1].
    Presenter = std::make_unique<TTerminalPresenter>(FIn[0], FOut[1]);
  }
  // The write ends are closed elsewhere: FIn[1] in the constructor and FOut[1] in Screen.
  ~PipedTerminal() {
    ::close(FIn[0]);
    ::close(FOut[0]);
  }
  std::string Screen() {
    // The presenter is destroyed first, so nothing writes to FOut[1] after it is closed, and the
    // read loop then reaches end of file.
    Presenter.reset();
    ::close(FOut[1]);
    std::string Text;
    char Buffer[4096];
    // The loop reads until end of file or an error.
    for (ssize_t N; (N = ::read(FOut[0], Buffer, sizeof Buffer)) > 0;) {
      Text.append(Buffer, static_cast<size_t>(N));
    }
    return Text;
  }

  std::unique_ptr<TTerminalPresenter> Presenter;

private:
  int FIn[2] = {-1, -1};
  int FOut[2] = {-1, -1};
};

TEST(TerminalPresenter, ChecksAndShowsTheChangesOfTheApplyChangesDialog) {
  // 1: the list; in it 2 toggles the second entry, d1 shows the first one's rows; then Enter.
  PipedTerminal Terminal("1\n2\nd1\n\n4\n\n");
  ChangeListDouble Changes = FiveChanges();
  TQBTIDFExportImportParams Params;
  bool Applied = false;
  {
    ScopedFormPresenter Installed(*Terminal.Presenter);
    Applied = ExecuteApplyChangesDialog(Changes, Params, "Import Warnings : 0");
  }
  const std::string Screen = Terminal.Screen();
  EXPECT_TRUE(Applied) << Screen;
  EXPECT_EQ(Changes.ExcludedFlags(), (std::vector<bool>{false, true, false, false, false}));
  // "Same: Yes" comes from the first change's Name row, whose new and old values are both U7;
  // after the toggle the summary counts 4 of 5.
  for (const char* Text :
       {"== Apply Changes ==", " 1) List Of Changes: 5 of 5 checked", " 2) Check All",
        " 3) UnCheck All", "    4 changes from 5 will be applied to the board.",
        "  2) [ ] Create track at (0.000mil,10.000mil)",
        "    Name | New Value: U7 | Old Value: U7 | Same: Yes", " 4) Show Report (1 lines)",
        " 5) Apply", " 6) Cancel", "Import Warnings : 0", "Enter for Apply"}) {
    EXPECT_NE(Screen.find(Text), std::string::npos) << Text << " not in:\n" << Screen;
  }
}

TEST(TerminalPresenter, ShowsAnErrorAndKeepsTheFormOpenUntilTheInputEnds) {
  // "1" edits X, "abc" is the new text, and the empty line confirms; the parse error keeps the
  // form open until the input runs out.
  PipedTerminal Terminal("1\nabc\n\n");
  TQBTIDFExportImportParams Params;
  bool Confirmed = true;
  CaptureStderr();
  {
    ScopedFormPresenter Installed(*Terminal.Presenter);
    Confirmed = ExecuteImportDialog(Params);
  }
  const std::string Err = GetCapturedStderr();
  const std::string Screen = Terminal.Screen();
  EXPECT_FALSE(Confirmed);
  EXPECT_NE(Screen.find(" 1) X: \"0.0mil\""), std::string::npos) << Screen;
  EXPECT_NE(Screen.find("Error: 'ABC' is not a valid floating point value"), std::string::npos)
      << Screen;
  EXPECT_NE(Screen.find(" 1) X: \"abc\""), std::string::npos) << Screen;
  // The end of input cancels the form; the cancel goes to stderr while the screen went to the
  // pipe.
  EXPECT_EQ(Err, "No more input for form \"QBTIDFImportFrm\" (File Import IDF): cancelled.\n");
}

} // namespace
} // namespace qbt
