// The converters of an export and of an import in the driver's order, without its dialogs and
// progress: what the tests and benchmarks run on a board of their own.
#pragma once

#include "plugin/qbtIDFImpExp.h"

#include <string>

namespace qbt::test {

inline void RunExportConverters(TQBTIDFFilePCB& File) {
  File.ExportPlacementKeepouts();
  File.ExportPlacementGroupAreas();
  File.ExportRoutingKeepouts();
  File.ExportDrilledHoles();
  File.ExportBoardOutline();
  File.ExportComponentPlacements();
}

// The board outline's import is left out where a test looks only at the other sections.
inline void RunImportConverters(TQBTIDFFilePCB& File, bool WithOutline = true) {
  if (WithOutline) {
    File.ImportBoardOutline();
  }
  File.ImportDrilledHoles();
  File.ImportComponentPlacements();
  File.ImportPlacementKeepouts();
  File.ImportPlacementGroupAreas();
  File.ImportPlacementOutlines();
  File.ImportRoutingKeepouts();
}

// Reads the files Name into File, brings them to thousandths and runs every import converter.
inline void ImportFiles(TQBTIDFFilePCB& File, const std::string& Name) {
  File.LoadFromFile(Name);
  const TQBTIDFUnitsDef Units = File.BoardFile.Header.Units;
  File.LibraryFile.NormalizeUnits(Units);
  File.ConvertToThou(Units);
  RunImportConverters(File);
}

} // namespace qbt::test
