#include "ui/qbtIDFDlgProcessIntf.h"

#include "support/DrivingPresenter.h"
#include "ui/qbtIDFProgressForm.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

using test::DrivingPresenter;

// A manager of its own, with the totals it passes on recorded.
class ProcessManager : public ::testing::Test {
protected:
  ProcessManager() : FPreviousHook(ProgressHook) {
    Last = this;
    ProgressHook = [](int32_t Position, int32_t Max) { Last->Totals = {Position, Max}; };
  }
  ~ProcessManager() override { ProgressHook = FPreviousHook; }

  TQBTRef<TQBTProcessDlgManager> Manager{new TQBTProcessDlgManager};
  std::pair<int32_t, int32_t> Totals{-1, -1};

private:
  static inline ProcessManager* Last = nullptr;
  TQBTProgressHook FPreviousHook;
};

const std::vector<std::string> TenSteps = {"s0", "s1", "s2", "s3", "s4",
                                           "s5", "s6", "s7", "s8", "s9"};

TEST_F(ProcessManager, TotalsAddUpTheRunningInstancesOfEveryKind) {
  Manager->DefineProcess("{A}", TenSteps);
  const auto A = Manager->StartProcess("{A}", "a");
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{0, 10}));
  for (const char* Step : {"s1", "S1", "s4", "s7", "s4"}) {
    Manager->StepDone(A, Step); // steps are compared without regard to case
  }
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{3, 10}));

  Manager->DefineProcessCount("{b}", 5);
  const auto B = Manager->StartProcess("{B}", "b");
  Manager->SetProcessPosition(B, 2);
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{5, 15}));

  // Empty step lists, non-positive counts and single units add 1 to the maximum; negative
  // positions add nothing; a position beyond the count is not clamped.
  Manager->DefineProcess("{E}", {});
  Manager->DefineProcessCount("{Z}", 0);
  Manager->DefineProcessSingle("{S}");
  const auto E = Manager->StartProcess("{E}", "");
  const auto Z = Manager->StartProcess("{Z}", "");
  Manager->StartProcess("{S}", "");
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{5, 18}));
  Manager->SetProcessPosition(Z, -4);
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{5, 18}));
  Manager->SetProcessPosition(B, 9);
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{12, 18}));
  Manager->EndProcess(E);
  Manager->EndProcess(A);
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{9, 7}));
}

TEST_F(ProcessManager, DefinitionsChangeWhatRunningInstancesCountAgainst) {
  Manager->DefineProcessCount("{A}", 4);
  const auto A = Manager->StartProcess("{A}", "");
  Manager->AddProcessStep("{a}", "x");
  Manager->AddProcessStep("{A}", "X"); // a duplicate
  Manager->AddProcessStep("{A}", "y");
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{0, 2}));
  Manager->StepDone(A, "z"); // not compared with the definition's steps
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{1, 2}));
  // Counting keeps the step list; defining steps again replaces it.
  Manager->DefineProcessCount("{A}", 6);
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{0, 6}));
  TStringList Steps;
  Steps.Add("p");
  Steps.Add("q");
  Steps.Add("r");
  Manager->DefineProcessList("{A}", Steps);
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{1, 3}));
}

TEST_F(ProcessManager, StartingAnUndefinedProcessRaisesAndStartsNothing) {
  Manager->DefineProcessSingle("{A}");
  Manager->StartProcess("{A}", "");
  Totals = {-1, -1};
  try {
    Manager->StartProcess("{B}", "");
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Please define progressbar process first");
  }
  EXPECT_EQ(Totals, (std::pair<int32_t, int32_t>{-1, -1}));
  EXPECT_EQ(Manager->Processes().Items().size(), 1u);
}

TEST_F(ProcessManager, AnEndedInstanceIsNeverTouchedAgainNorConfusedWithALaterOne) {
  Manager->DefineProcess("{IMPORT}", TenSteps);
  Manager->DefineProcessCount("{APPLY}", 3);
  const auto Import = Manager->StartProcess("{IMPORT}", "");
  Manager->EndProcess(Import);
  // The next instance, started between the two ends of the first, gets an identifier of its own.
  const auto Apply = Manager->StartProcess("{APPLY}", "");
  EXPECT_NE(Apply, Import);
  Manager->SetProcessPosition(Apply, 2);
  Totals = {-1, -1};
  Manager->EndProcess(Import);
  Manager->StepDone(Import, "s1");
  Manager->SetProcessPosition(Import, 9);
  ASSERT_EQ(Manager->Processes().Items().size(), 1u);
  EXPECT_EQ(Manager->Processes().Items()[0]->Position, 2);
  int32_t Position = 0, Max = 0;
  Manager->GetTotals(Position, Max);
  EXPECT_EQ(Position, 2);
  EXPECT_EQ(Max, 3);
  Manager->EndProcess(Apply);
  Manager->EndProcess(TQBTProcessDlgItemRef{});
  EXPECT_TRUE(Manager->Processes().Items().empty());
}

// The shared manager with the dialog: the dialog shows the totals, is hidden when the last
// process ends, keeps its log, and holds a cancel request until then.
TEST(ProgressDialog, FollowsTheSharedManagerAndHoldsTheCancelRequestUntilTheLastEnd) {
  DrivingPresenter Presenter;
  TQBTRef<IQBTProcessDlgManager> Manager = GetProcessDlgManager();
  EXPECT_EQ(Manager.Get(), GetProcessDlgManager().Get());
  TQBTProgressForm& Form = GetProgressForm();
  EXPECT_EQ(Form.Caption, "IDF Import/Export");
  EXPECT_EQ(Form.CancelButton.Caption, "Cancel");
  EXPECT_EQ(Form.ActiveControl(), &Form.CancelButton);
  EXPECT_EQ(Form.FindCancelButton(), &Form.CancelButton);
  const size_t LinesBefore = Form.Memo.Lines.size();

  Manager->DefineProcess("{T1}", TenSteps);
  Manager->DefineProcessCount("{T2}", 5);
  const auto A = Manager->StartProcess("{T1}", "first");
  EXPECT_TRUE(Presenter.IsShown(Form));
  EXPECT_EQ(Form.ProgressBar.Max(), 10);
  const auto B = Manager->StartProcess("{T2}", "second");
  Manager->StepDone(A, "s0");
  Manager->SetProcessPosition(B, 3);
  EXPECT_EQ(Form.ProgressBar.Max(), 15);
  EXPECT_EQ(Form.ProgressBar.Position(), 4);
  Manager->AddLine("one");
  Manager->SetCaption("Export");
  EXPECT_EQ(Form.Caption, "Export");

  EXPECT_FALSE(Manager->Cancelled());
  Form.PressEscape(); // Esc clicks Cancel; the dialog stays
  EXPECT_TRUE(Presenter.IsShown(Form));
  Manager->StepDone(A, "s1");
  EXPECT_TRUE(Manager->Cancelled());
  Manager->EndProcess(A);
  EXPECT_TRUE(Manager->Cancelled()) << "one process still runs";
  Manager->EndProcess(B);
  EXPECT_FALSE(Presenter.IsShown(Form));
  EXPECT_FALSE(Manager->Cancelled());
  ASSERT_EQ(Form.Memo.Lines.size(), LinesBefore + 1);
  EXPECT_EQ(Form.Memo.Lines.back(), "one");

  // The presenter heard of the run as it went.
  std::vector<std::string> Heard;
  for (const TProgressEvent& E : Presenter.Events) {
    Heard.push_back(std::to_string(E.Kind) + ":" + E.ProcessID + ":" + E.Step + ":" + E.Text);
  }
  EXPECT_EQ(Heard, (std::vector<std::string>{"0:{T1}::", "0:{T2}::", "1:{T1}:s0:", "3:::one",
                                             "1:{T1}:s1:", "2:{T1}::", "2:{T2}::"}));

  // A log line shows the hidden dialog again, with the lines of before.
  Manager->AddLine("two");
  EXPECT_TRUE(Presenter.IsShown(Form));
  EXPECT_EQ(Form.Memo.Lines.back(), "two");
  HideProgressForm();
  FreeProgressForm();
}

} // namespace
} // namespace qbt
