// The translation driver's runs: the export and the import from options dialog to report, with
// their progress processes and cancel checks, and the translation report that ends them.
#include "plugin/qbtIDFImpExpDriver.h"

#include "idf/qbtIDFLog.h"
#include "idf/qbtIDFReader.h"
#include "platform/DateUtils.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "plugin/qbtIDFImpExp.h"
#include "report/RT_Report.h"
#include "ui/qbtIDFDlgProcessIntf.h"
#include "ui/qbtIDFExportForm.h"
#include "ui/qbtIDFImportForm.h"

#include <exception>
#include <vector>

namespace qbt {

namespace {

// Captions of the two progress dialogs and the pieces of the question that the report step asks.
// The report file name is built from the prefix and the target file's name.
constexpr const char* SExportCaption = "File Export IDF";
constexpr const char* SImportCaption = "File Import IDF";
constexpr const char* SReportPrefix = "IDFReport_";
constexpr const char* SErrorsOccured = "Errors occured during translation";
constexpr const char* STranslationComplete = "Translation Complete. ";
constexpr const char* SWarningsFound = "Warnings Found.";
constexpr const char* SNoWarningsFound = "No Warnings Found.";
constexpr const char* SShowLogReport = "Show Log Report?";

// Copies the step ids into owned strings for DefineProcess. Steps is any range of C strings, such
// as ExportStepIDs or ImportStepIDs.
std::vector<std::string> StepList(const auto& Steps) {
  return std::vector<std::string>(Steps.begin(), Steps.end());
}

// The text of whatever a protected block caught.
std::string CurrentExceptionText() {
  // Rethrows the exception that is being handled, so this may only be called from inside a catch
  // block. With no active exception, the bare throw calls std::terminate.
  try {
    throw;
  } catch (const std::exception& E) {
    return E.what();
  } catch (...) {
    return "Unknown error";
  }
}

// The run of one started progress process: steps, lines and cancel checks, and the end of the
// instance on every way out.
class TProgressRun {
public:
  // With CaptionFirst the caption is set before the process starts; otherwise it is set after. If
  // that later SetCaption throws, the destructor never runs for a half-built object, so the
  // process is ended here before rethrowing.
  TProgressRun(std::string_view ProcessID, std::string_view Caption, bool CaptionFirst)
      : FManager(GetProcessDlgManager()) {
    if (CaptionFirst) {
      FManager->SetCaption(Caption);
    }
    FItem = FManager->StartProcess(ProcessID, "");
    if (!CaptionFirst) {
      try {
        FManager->SetCaption(Caption);
      } catch (...) {
        FManager->EndProcess(FItem);
        throw;
      }
    }
  }
  // A destructor is noexcept by default, so an exception escaping End would terminate the program;
  // it is swallowed instead.
  ~TProgressRun() {
    try {
      End();
    } catch (...) {
      // Ending a process whose dialog failed must not hide the failure that brought us here.
    }
  }
  TProgressRun(const TProgressRun&) = delete;
  TProgressRun& operator=(const TProgressRun&) = delete;

  void AddLine(std::string_view Text) { FManager->AddLine(Text); }
  void StepDone(std::string_view Step) { FManager->StepDone(FItem, Step); }
  bool Cancelled() { return FManager->Cancelled(); }
  // Safe to call again: the manager ignores an instance that no longer runs.
  void End() { FManager->EndProcess(FItem); }

private:
  TQBTRef<IQBTProcessDlgManager> FManager;
  TQBTProcessDlgItemRef FItem;
};

// The export's file units for the header's: version 3.0 knows no tenths of nanometres and no
// file has host coordinates.
TQBTIDFUnitsDef ExportFileUnits(TQBTIDFUnitsDef HeaderUnits, TQBTIDFVerNumber Version) {
  if ((HeaderUnits == udTNM && Version == vn30) || HeaderUnits == udCoord) {
    return udTHOU;
  }
  return HeaderUnits;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Export

bool TQBTIDFFilePCB::ExportToIDF() {
  // Clears the footprints, log and report name left by an earlier run, so that the report covers
  // only this one.
  ClearReportedFootprints();
  GetLog().Clear();
  ReportFileName.clear();
  TQBTIDFExportImportParams& Params = GetParams();
  // The steps are registered before the dialog, so a later StepDone can name any of them by index.
  GetProcessDlgManager()->DefineProcess(ExportProcessID, StepList(ExportStepIDs));
  // In test mode the dialog is skipped and the stored Params are used as they are. A cancelled
  // dialog returns false with nothing converted.
  if (!IsTestMode() && !ExecuteExportDialog(Params)) {
    return false;
  }
  FileName = Params.FileName;

  bool Result = false;
  {
    // The caption is set after StartProcess; the import sets it before.
    TProgressRun Progress(ExportProcessID, SExportCaption, false);
    // Each section: its line, the converter, its step, a cancel check.
    const auto Section = [&](const char* Line, void (TQBTIDFFilePCB::*Converter)(), int Step) {
      Progress.AddLine(Line);
      (this->*Converter)();
      Progress.StepDone(ExportStepIDs[static_cast<size_t>(Step)]);
      return !Progress.Cancelled();
    };
    bool Converted = false;
    try {
      SetVersion(Params.VerNumber);
      // A single timestamp serves both headers, so the board file and the library file carry the
      // same date.
      const double Today = CurrentDateTime();
      BoardFile.Header.SystemName = IDFSystemName;
      BoardFile.Header.Date = Today;
      BoardFile.Header.FileVersion = 1;
      // The board name is the board file's name with no directory and no extension; for example,
      // "boards/main.pcb" gives "main".
      BoardFile.Header.BoardName = ChangeFileExt(ExtractFileName(BoardFileName), "");
      BoardFile.Header.Units = Params.DisplayUnits;
      LibraryFile.Header.SystemName = IDFSystemName;
      LibraryFile.Header.Date = Today;
      LibraryFile.Header.FileVersion = 1;

      // The sections run in this order, which is not the order of the step indices. Because of the
      // && chain, a cancel after any section skips all later sections and leaves Converted false.
      Converted =
          Section("Exporting Placement Keepouts...", &TQBTIDFFilePCB::ExportPlacementKeepouts, 1) &&
          Section("Exporting Placement Group Area And Outline...",
                  &TQBTIDFFilePCB::ExportPlacementGroupAreas, 0) &&
          Section("Exporting Routing KeepOuts...", &TQBTIDFFilePCB::ExportRoutingKeepouts, 2) &&
          Section("Exporting Drilled Holes...", &TQBTIDFFilePCB::ExportDrilledHoles, 3) &&
          Section("Exporting Board Outline...", &TQBTIDFFilePCB::ExportBoardOutline, 4) &&
          Section("Exporting Component Placements...", &TQBTIDFFilePCB::ExportComponentPlacements,
                  6);
      if (Converted) {
        // SetVersion has already put the chosen version into the header, so the version is read
        // back from there.
        const TQBTIDFVerNumber Version = BoardFile.Header.Version;
        Progress.AddLine("Converting Floats Format...");
        // Example: header units udTNM with vn30 gives file units udTHOU, while udMM with any
        // version stays udMM.
        RunConvertStage(csConvertToUnits, ExportFileUnits(BoardFile.Header.Units, Version),
                        Version);
        Progress.StepDone(ExportStepIDs[7]);
        Converted = !Progress.Cancelled();
      }
      if (Converted) {
        Progress.AddLine("Converting to the selected IDF Version...");
        RunConvertStage(csAdjustToVersion, BoardFile.Header.Units, BoardFile.Header.Version);
        Progress.StepDone(ExportStepIDs[8]);
        Converted = !Progress.Cancelled();
      }
    } catch (...) {
      GetLog().AddMessage(lkExportErrors, CurrentExceptionText());
      Converted = false;
    }
    // Saving also needs a log free of errors; warnings alone do not stop it. If the save throws,
    // Result is still true and the save error goes into the log for the report.
    if (Converted && !GetLog().HasErrors()) {
      try {
        Progress.AddLine("Saving converted files...");
        SaveToFile(Params.FileName);
        Progress.StepDone(ExportStepIDs[9]);
      } catch (...) {
        GetLog().AddMessage(lkSaveErrors, CurrentExceptionText());
      }
      Result = true;
    }
    // The progress dialog is closed before the report is saved and its question is asked. The
    // second End from the destructor has no effect.
    Progress.End();
  }
  // The report is written on every path past the dialog, including cancel and error.
  ShowTranslationReport(false);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Import

bool TQBTIDFFilePCB::ImportFromIDF() {
  ClearReportedFootprints();
  GetLog().Clear();
  ReportFileName.clear();
  bool NoReport = false;
  TQBTIDFExportImportParams& Params = GetParams();
  GetProcessDlgManager()->DefineProcess(ImportProcessID, StepList(ImportStepIDs));
  // Unlike the export, the import dialog is shown even in test mode.
  if (!ExecuteImportDialog(Params)) {
    return false;
  }
  FileName = Params.FileName;

  {
    // The import sets the caption before StartProcess.
    TProgressRun Progress(ImportProcessID, SImportCaption, true);
    try {
      // A load failure is logged with the file name. The error in the log then skips conversion,
      // the sections and ApplyChanges.
      LoadFromFile(Params.FileName);
    } catch (...) {
      GetLog().AddMessage(lkLoadErrors,
                          FormatReadError(ReadErrorFileName(*this), CurrentExceptionText()));
    }
    if (!GetLog().HasErrors()) {
      try {
        // Every geometry in the board file's units, then everything in thousandths.
        RunConvertStage(csNormalizeUnits, udTHOU, BoardFile.Header.Version);
        RunConvertStage(csConvertToThou, udTHOU, BoardFile.Header.Version);
        BoardFile.MoveBy(TQBTPointRec{Params.ImportParams.OffsetX, Params.ImportParams.OffsetY});

        struct TSection {
          TQBTIDFImportSection Bit;
          const char* Line;
          void (TQBTIDFFilePCB::*Converter)();
        };
        // The row index is the step index, so the table must stay in the same order as
        // ImportStepIDs.
        static constexpr TSection Sections[] = {
            {isBoardOutline, "Importing Board Outline...", &TQBTIDFFilePCB::ImportBoardOutline},
            {isDrilledHoles, "Importing Drilled Holes...", &TQBTIDFFilePCB::ImportDrilledHoles},
            {isPlacement, "Importing Component Placement...",
             &TQBTIDFFilePCB::ImportComponentPlacements},
            {isPlaceKeepOut, "Importing Placement KeepOuts...",
             &TQBTIDFFilePCB::ImportPlacementKeepouts},
            {isPlaceRegion, "Importing Placement Group Area...",
             &TQBTIDFFilePCB::ImportPlacementGroupAreas},
            {isPlaceOutline, "Importing Placement Outline...",
             &TQBTIDFFilePCB::ImportPlacementOutlines},
            {isRouteKeepOut, "Importing Routing KeepOuts...",
             &TQBTIDFFilePCB::ImportRoutingKeepouts},
        };
        for (size_t Step = 0; Step < std::size(Sections); ++Step) {
          const TSection& S = Sections[Step];
          // A section the user did not choose is skipped, but its step is still marked done so the
          // progress still reaches its end.
          if (Params.ImportParams.Sections.Contains(S.Bit)) {
            Progress.AddLine(S.Line);
            (this->*S.Converter)();
          }
          Progress.StepDone(ImportStepIDs[Step]);
          // A cancel stops the remaining sections, but what was already imported is still offered
          // through ApplyChanges below.
          if (Progress.Cancelled()) {
            break;
          }
        }
      } catch (...) {
        // Logged before the changes are offered, so that the dialog's report shows it.
        GetLog().AddMessage(lkImportErrors, CurrentExceptionText());
      }
      // The progress dialog is closed before ApplyChanges shows its own dialog.
      Progress.End();
      try {
        // The report text is taken after every import error has been logged, so the apply dialog
        // shows them all.
        ApplyToBoard->ReportText = GetReportText(true);
        // NoReport is set when ApplyChanges returns false; the translation report is then not
        // written.
        NoReport = !ApplyToBoard->ApplyChanges();
        if (TQBTRef<IQBTPCBObjectProvider> Provider = ObjectList->GetProvider()) {
          Provider->Redraw();
        }
      } catch (...) {
        GetLog().AddMessage(lkImportErrors, CurrentExceptionText());
      }
    }
    Progress.End();
  }
  if (!NoReport) {
    ShowTranslationReport(true);
  }
  // Once the dialog has been accepted the import returns true, whatever the log holds.
  return true;
}

// ---------------------------------------------------------------------------------------------
// Report

void TQBTIDFFilePCB::ShowTranslationReport(bool IsImport) {
  // The name is cleared first, so a report that fails to save leaves no name from an earlier save.
  ReportFileName.clear();
  const std::unique_ptr<TGeneralReport> Report = CreateReport(IsImport);
  const std::string& Target = GetParams().FileName;
  // The report sits next to the target file under a prefixed name; for example, "dir/board.brd"
  // becomes "dir/IDFReport_board.brd". SaveReport may pick another name and return it in
  // SavedName.
  const std::string BaseName = ExtractFilePath(Target) + SReportPrefix + ExtractFileName(Target);
  std::string SavedName;
  bool Saved = false;
  try {
    Saved = Report->SaveReport(BaseName, SavedName);
  } catch (...) {
    // The run itself is done; a report that cannot be written is said so and not offered.
    ShowErrorBox(CurrentExceptionText());
  }
  // The report is used only when SaveReport returned true and gave back a name.
  if (!Saved || SavedName.empty()) {
    return;
  }
  ReportFileName = SavedName;
  AddToWorkspace(SavedName);

  const TQBTIDFLogFile& Log = GetLog();
  // In test mode, or when the log has neither errors nor warnings, the report is saved and added
  // to the workspace but no question is asked.
  if (IsTestMode() || !(Log.HasErrors() || Log.HasWarnings())) {
    return;
  }
  // Errors take precedence over warnings. Otherwise the question reads "Translation Complete. "
  // followed by the warnings text.
  std::string Question = Log.HasErrors()
                             ? std::string(SErrorsOccured)
                             : std::string(STranslationComplete) +
                                   (Log.HasWarnings() ? SWarningsFound : SNoWarningsFound);
  // The line break in the question is written as "\n\r".
  Question += "\n\r";
  Question += SShowLogReport;
  // The saved report opens in the host only when the user answers yes.
  if (ConfirmYesNo(Question)) {
    OpenInHost(SavedName);
  }
}

} // namespace qbt
