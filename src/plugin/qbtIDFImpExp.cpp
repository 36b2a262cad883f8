// The driver's construction over a provider and the texts it supplies to the model and report.
#include "plugin/qbtIDFImpExp.h"

#include "platform/DateTime.h"
#include "platform/SysUtils.h"
#include "util/qbtIDFProcs.h"

#include <filesystem>
#include <system_error>

namespace qbt {

namespace {

// The process's current folder, empty when it cannot be had (removed meanwhile).
std::string CurrentDirectory() {
  std::error_code Error;
  const std::filesystem::path Path = std::filesystem::current_path(Error);
  return Error ? std::string() : Path.string();
}

} // namespace

TQBTIDFFilePCB::TQBTIDFFilePCB(const std::string& FileName,
                               const TQBTRef<IQBTPCBObjectProvider>& Provider) {
  // The list keeps the provider for as long as the driver lives.
  ObjectList = Provider ? CreatePCBObjectList(Provider) : SharedEmptyList();
  ApplyToBoard = TQBTRef<TQBTApplyToBoard>(new TQBTApplyToBoard(ObjectList));

  TQBTIDFExportImportParams& Params = GetParams();
  if (Provider) {
    Params.DisplayUnits = Provider->GetDisplayUnits();
    Params.ExportParams.BoardThickness = Provider->GetBoardThickness();
  }

  std::string SourceName;
  GetSourceName(SourceName);
  BoardFileName = ChangeFileExt(SourceName, ".brd");

  if (!FileName.empty()) {
    Params.FileName = FileName;
  } else if (!ExtractFilePath(BoardFileName).empty()) {
    Params.FileName = BoardFileName;
  } else {
    std::string Folder = ExtractFilePath(Params.FileName);
    if (Folder.empty()) {
      Folder = CurrentDirectory();
    }
    Params.FileName =
        Folder.empty() ? BoardFileName : IncludeTrailingBackslash(Folder) + BoardFileName;
  }
}

TQBTIDFFilePCB::~TQBTIDFFilePCB() = default;

void TQBTIDFFilePCB::GetSourceName(std::string& Name) const {
  Name.clear();
  if (!ObjectList) {
    return;
  }
  if (TQBTRef<IQBTPCBObjectProvider> Provider = ObjectList->GetProvider()) {
    Name = Provider->GetFileName();
  }
}

void TQBTIDFFilePCB::GetReportHeader(std::string& Text) const {
  std::string SourceName;
  GetSourceName(SourceName);
  const TDateTimeRec Today = Now();
  Text = "IDF File Translation Report\r\n";
  Text += "PCB File : " + SourceName + "\r\n";
  Text += "Date     : " + DateToStr(Today) + "\r\n";
  Text += "Time     : " + TimeToStr(Today) + "\r\n";
}

} // namespace qbt
