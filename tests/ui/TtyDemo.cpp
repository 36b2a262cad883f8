// Shows the export dialog, runs a cancellable process under the progress dialog and asks a
// question, all through the presenter of the process setting; prints what came back. The
// terminal presenter's test runs it on a pseudo-terminal.
//
//   ui_tty_demo STEPS
#include "platform/Dialogs.h"
#include "ui/qbtIDFDlgProcessIntf.h"
#include "ui/qbtIDFExportForm.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace qbt;

int main(int Argc, char** Argv) {
  const int Steps = Argc > 1 ? std::atoi(Argv[1]) : 50;
  TQBTIDFExportImportParams& Params = GetParams();
  const bool Confirmed = ExecuteExportDialog(Params);
  std::printf("export dialog: %s version=%s blank=%s sections=%u\n", Confirmed ? "ok" : "cancelled",
              Params.VerNumber == vn20 ? "2.0" : "3.0", Params.ExportParams.BlankString.c_str(),
              Params.ExportParams.Sections.Bits());
  std::fflush(stdout);

  TQBTRef<IQBTProcessDlgManager> Manager = GetProcessDlgManager();
  Manager->DefineProcessCount("{DEMO}", Steps);
  Manager->SetCaption("Demo run");
  const TQBTProcessDlgItemRef Item = Manager->StartProcess("{DEMO}", "demo");
  int Done = 0;
  for (; Done < Steps; ++Done) {
    if (Manager->Cancelled()) {
      break;
    }
    Manager->AddLine("step " + std::to_string(Done + 1));
    const timespec Pause{0, 40'000'000};
    nanosleep(&Pause, nullptr);
    Manager->SetProcessPosition(Item, Done + 1);
  }
  Manager->EndProcess(Item);
  std::printf(Done < Steps ? "cancelled after step %d\n" : "ran all %d steps\n", Done);
  std::fflush(stdout);

  const TModalResult Answer = MessageBox("Open the report?", "Confirm", mtConfirmation, mbYesNo);
  std::printf("answer: %s\n", Answer == mrYes ? "yes" : Answer == mrNo ? "no" : "cancel");
  return 0;
}
