// idftool: checks and converts IDF board and library file pairs, and panel files, from the
// command line.
//
//   idftool check BOARD_FILE [--json]
//   idftool convert IN_BOARD_FILE OUT_BOARD_FILE [--version 2.0|3.0] [--units mm|thou]
//
// A panel file (header PANEL_FILE) has no library file; it converts to a panel file of the
// name given.
//
// Exit status: 0 done, 1 a file could not be read or written, 2 wrong usage, 3 converted, but
// some of what was read is not in the files written (each loss named on standard error).
#include "idf/qbtIDFModel.h"
#include "idf/qbtIDFReader.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qbt {
namespace {

constexpr int ExitOK = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitLossy = 3;

const char* const Usage =
    "usage: idftool check BOARD_FILE [--json]\n"
    "       idftool convert IN_BOARD_FILE OUT_BOARD_FILE [--version 2.0|3.0] [--units mm|thou]\n";

int UsageError(const std::string& Message) {
  std::fprintf(stderr, "idftool: %s\n%s", Message.c_str(), Usage);
  return ExitUsage;
}

// Reads the pair named after Name, or the panel file Name when Panel; on failure prints the
// load-error text and returns false.
bool LoadFiles(TQBTIDFFile& File, const std::string& Name, bool Panel) {
  try {
    if (Panel) {
      File.FileName = Name;
      File.PanelFile.LoadFromFile(Name);
    } else {
      File.LoadFromFile(Name);
    }
    return true;
  } catch (const Exception& E) {
    const std::string FileName = Panel ? Name : ReadErrorFileName(File);
    std::fprintf(stderr, "%s\n", FormatReadError(FileName, E.Message()).c_str());
    return false;
  }
}

// The board file of a translation, or its panel file.
const TQBTIDFBoardFile& BoardOf(const TQBTIDFFile& File, bool Panel) {
  return Panel ? static_cast<const TQBTIDFBoardFile&>(File.PanelFile) : File.BoardFile;
}

// ---------------------------------------------------------------------------------------------
// Summary

struct TSectionCount {
  const char* Keyword;
  int Count;
};

// The record count of every section; the library's when Library is given.
std::vector<TSectionCount> SectionCounts(const TQBTIDFBoardFile& B,
                                         const TQBTIDFLibraryFile* Library) {
  std::vector<TSectionCount> Counts = {
      {".OTHER_OUTLINE", B.OtherOutlines.Count()}, {".ROUTE_OUTLINE", B.RouteOutlines.Count()},
      {".PLACE_OUTLINE", B.PlaceOutlines.Count()}, {".ROUTE_KEEPOUT", B.RouteKeepOuts.Count()},
      {".VIA_KEEPOUT", B.ViaKeepOuts.Count()},     {".PLACE_KEEPOUT", B.PlaceKeepOuts.Count()},
      {".PLACE_REGION", B.PlaceRegions.Count()},   {".DRILLED_HOLES", B.DrilledHoles.Count()},
      {".PLACEMENT", B.Placement.Count()},         {".NOTES", B.Notes.Count()},
  };
  if (Library != nullptr) {
    Counts.push_back({".ELECTRICAL", Library->ElectrComps.Count()});
    Counts.push_back({".MECHANICAL", Library->MechComps.Count()});
  }
  return Counts;
}

// "board_outline" for ".BOARD_OUTLINE".
std::string JsonKey(std::string_view Keyword) {
  return LowerCase(Keyword.substr(1));
}

// A JSON string of a byte string; bytes above 127 are taken as Latin-1, the files' code page.
std::string JsonString(std::string_view S) {
  std::string R = "\"";
  for (const char C : S) {
    const auto U = static_cast<unsigned char>(C);
    if (C == '"' || C == '\\') {
      R += '\\';
      R += C;
    } else if (U < 0x20 || U >= 0x7F) {
      char Buffer[8];
      std::snprintf(Buffer, sizeof(Buffer), "\\u%04x", U);
      R += Buffer;
    } else {
      R += C;
    }
  }
  return R + "\"";
}

void PrintSummary(const TQBTIDFFile& File, bool Panel, bool Json) {
  const TQBTIDFBoardFile& Board = BoardOf(File, Panel);
  const TQBTIDFBoardHeader& H = Board.Header;
  const TQBTIDFBoardOutline& Outline = Board.Outline;
  const std::string BoardName = Panel ? File.FileName : File.GetFileName(fkBoard);
  const std::string LibraryName =
      Panel ? std::string() : FindFileIgnoringCase(File.GetFileName(fkLibrary));
  const TQBTIDFLibraryFile* Library = Panel ? nullptr : &File.LibraryFile;
  const std::string Version = IDFVersionKeywords[H.Version];
  const std::string Units = IDFUnitsKeywords[H.Units];
  const char* const OutlineKeyword = Panel ? ".PANEL_OUTLINE" : ".BOARD_OUTLINE";
  if (Json) {
    std::string J = "{";
    J += Panel ? "\"panel_file\":" + JsonString(BoardName)
               : "\"board_file\":" + JsonString(BoardName) +
                     ",\"library_file\":" + JsonString(LibraryName);
    J += ",\"header\":{\"version\":" + JsonString(Version) +
         ",\"system\":" + JsonString(H.SystemName) + ",\"date\":" + JsonString(DateToIDF(H.Date)) +
         ",\"file_version\":" + std::to_string(H.FileVersion) +
         ",\"board_name\":" + JsonString(H.BoardName) + ",\"units\":" + JsonString(Units) + "}";
    J += ",\"" + JsonKey(OutlineKeyword) + "\":{\"points\":" + std::to_string(Outline.Count()) +
         ",\"cutouts\":" + std::to_string(Outline.Cutouts.size()) + "}";
    for (const TSectionCount& S : SectionCounts(Board, Library)) {
      J += ",\"" + JsonKey(S.Keyword) + "\":" + std::to_string(S.Count);
    }
    J += "}";
    std::printf("%s\n", J.c_str());
    return;
  }
  if (Panel) {
    std::printf("Panel file:    %s\n", BoardName.c_str());
  } else {
    std::printf("Board file:    %s\n", BoardName.c_str());
    std::printf("Library file:  %s\n", LibraryName.c_str());
  }
  std::printf("Version %s, system \"%s\", date %s, units %s, board \"%s\"\n", Version.c_str(),
              H.SystemName.c_str(), DateToIDF(H.Date).c_str(), Units.c_str(), H.BoardName.c_str());
  std::printf("%-16s %zu points, %zu cutouts\n", OutlineKeyword,
              static_cast<size_t>(Outline.Count()), Outline.Cutouts.size());
  for (const TSectionCount& S : SectionCounts(Board, Library)) {
    std::printf("%-16s %d\n", S.Keyword, S.Count);
  }
}

int Check(const std::vector<std::string>& Args) {
  std::optional<std::string> Name;
  bool Json = false;
  for (const std::string& A : Args) {
    if (A == "--json") {
      Json = true;
    } else if (!A.empty() && A[0] == '-') {
      return UsageError("unknown option " + A);
    } else if (Name) {
      return UsageError("check takes one board file");
    } else {
      Name = A;
    }
  }
  if (!Name) {
    return UsageError("check needs a board file");
  }
  // The process ends after the summary, and its memory goes back whole: the files read are
  // left to that rather than freed record by record first, a million records and more for a
  // large board. (Held by a static, so that they are not taken for a leak.)
  static TQBTIDFFile* const File = new TQBTIDFFile;
  const bool Panel = FileKindOfFile(*Name) == fkPanel;
  if (!LoadFiles(*File, *Name, Panel)) {
    return ExitFailed;
  }
  PrintSummary(*File, Panel, Json);
  return ExitOK;
}

// ---------------------------------------------------------------------------------------------
// Conversion

// How much of each kind a translation's files hold, so that what a conversion wrote can be
// compared with what it read.
using TCensus = std::vector<std::pair<std::string, size_t>>;

size_t PointsOf(const TQBTIDFFileItems& Records) {
  size_t N = 0;
  for (int I = 0; I < Records.Count(); ++I) {
    N += static_cast<size_t>(
        static_cast<const TQBTIDFPointsListItem*>(Records.Items(I))->Points.Count());
  }
  return N;
}

TCensus CensusOf(const TQBTIDFFile& File, bool Panel) {
  const TQBTIDFBoardFile& B = BoardOf(File, Panel);
  const TQBTIDFLibraryFile* Library = Panel ? nullptr : &File.LibraryFile;
  const std::string Outline = Panel ? ".PANEL_OUTLINE" : ".BOARD_OUTLINE";
  TCensus Census = {{Outline + " points", static_cast<size_t>(B.Outline.Count())},
                    {Outline + " cutouts", 0},
                    {Outline + " cutout points", 0}};
  for (const auto& Cutout : B.Outline.Cutouts) {
    Census[1].second += Cutout->Count() > 0 ? 1 : 0;
    Census[2].second += static_cast<size_t>(Cutout->Count());
  }
  for (const TSectionCount& S : SectionCounts(B, Library)) {
    Census.push_back({std::string(S.Keyword) + " records", static_cast<size_t>(S.Count)});
  }
  const std::pair<const char*, const TQBTIDFFileItems*> Outlines[] = {
      {".OTHER_OUTLINE", &B.OtherOutlines}, {".ROUTE_OUTLINE", &B.RouteOutlines},
      {".PLACE_OUTLINE", &B.PlaceOutlines}, {".ROUTE_KEEPOUT", &B.RouteKeepOuts},
      {".VIA_KEEPOUT", &B.ViaKeepOuts},     {".PLACE_KEEPOUT", &B.PlaceKeepOuts},
      {".PLACE_REGION", &B.PlaceRegions}};
  for (const auto& [Keyword, Records] : Outlines) {
    Census.push_back({std::string(Keyword) + " points", PointsOf(*Records)});
  }
  if (Library != nullptr) {
    size_t Props = 0;
    for (const TQBTIDFLibraryCompList* List :
         {static_cast<const TQBTIDFLibraryCompList*>(&Library->ElectrComps),
          static_cast<const TQBTIDFLibraryCompList*>(&Library->MechComps)}) {
      for (int I = 0; I < List->Count(); ++I) {
        Props += static_cast<size_t>(List->Comps(I)->Props.Count());
      }
    }
    Census.push_back({".ELECTRICAL points", PointsOf(Library->ElectrComps)});
    Census.push_back({".MECHANICAL points", PointsOf(Library->MechComps)});
    Census.push_back({"PROP lines", Props});
  }
  return Census;
}

// Names on standard error every kind of which fewer were written than read; true when none.
bool ReportLosses(const TCensus& Read, const TCensus& Written) {
  bool Complete = true;
  for (size_t I = 0; I < Read.size() && I < Written.size(); ++I) {
    if (Written[I].second < Read[I].second) {
      std::fprintf(stderr, "idftool: %zu of %zu %s not written\n",
                   Read[I].second - Written[I].second, Read[I].second, Read[I].first.c_str());
      Complete = false;
    }
  }
  return Complete;
}

int Convert(const std::vector<std::string>& Args) {
  std::vector<std::string> Names;
  std::optional<TQBTIDFVerNumber> Version;
  std::optional<TQBTIDFUnitsDef> Units;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--version" || A == "--units") {
      if (I + 1 >= Args.size()) {
        return UsageError(A + " needs a value");
      }
      const std::string& V = Args[++I];
      if (A == "--version" && (V == "2.0" || V == "3.0")) {
        Version = V == "2.0" ? vn20 : vn30;
      } else if (A == "--units" && (SameText(V, "mm") || SameText(V, "thou"))) {
        Units = SameText(V, "mm") ? udMM : udTHOU;
      } else {
        return UsageError("bad value for " + A + ": " + V);
      }
    } else if (!A.empty() && A[0] == '-') {
      return UsageError("unknown option " + A);
    } else {
      Names.push_back(A);
    }
  }
  if (Names.size() != 2) {
    return UsageError("convert needs an input and an output board file");
  }
  auto Files = std::make_unique<TQBTIDFFile>();
  TQBTIDFFile& File = *Files;
  const bool Panel = FileKindOfFile(Names[0]) == fkPanel;
  if (!LoadFiles(File, Names[0], Panel)) {
    return ExitFailed;
  }
  const TCensus Read = CensusOf(File, Panel);
  std::string Written;
  try {
    const TQBTIDFBoardHeader& Header = BoardOf(File, Panel).Header;
    File.ConvertToUnitsAndVersion(Units.value_or(Header.Units), Version.value_or(Header.Version));
    if (Panel) {
      // A panel keeps the name given: it has no companion files to derive.
      File.FileName = Names[1];
      File.PanelFile.SaveToFile(Names[1]);
      Written = Names[1];
    } else {
      File.SaveToFile(Names[1]);
      Written = File.GetFileName(fkBoard) + " and " + File.GetFileName(fkLibrary);
    }
  } catch (const Exception& E) {
    std::fprintf(stderr, "idftool: %s\n", E.Message().c_str());
    return ExitFailed;
  }
  Files.reset(); // not needed any more while the written files are read
  // What was written, read back: a section the target version has no room for, or a record
  // the writer leaves out, must not pass as a complete conversion.
  TQBTIDFFile Check;
  if (!LoadFiles(Check, Names[1], Panel)) {
    std::fprintf(stderr, "idftool: the files written do not read back\n");
    return ExitFailed;
  }
  if (!ReportLosses(Read, CensusOf(Check, Panel))) {
    std::fprintf(stderr, "idftool: wrote %s, but not all that was read\n", Written.c_str());
    return ExitLossy;
  }
  std::printf("Wrote %s\n", Written.c_str());
  return ExitOK;
}

int Run(int Argc, char** Argv) {
  if (Argc < 2) {
    return UsageError("no command");
  }
  const std::string Command = Argv[1];
  const std::vector<std::string> Args(Argv + 2, Argv + Argc);
  if (Command == "check") {
    return Check(Args);
  }
  if (Command == "convert") {
    return Convert(Args);
  }
  if (Command == "--help" || Command == "-h" || Command == "help") {
    std::printf("%s", Usage);
    return ExitOK;
  }
  return UsageError("unknown command " + Command);
}

} // namespace
} // namespace qbt

int main(int Argc, char** Argv) {
  return qbt::Run(Argc, Argv);
}
