/*
 * Exercises the translation log and the XML report made from it. Each log entry carries a kind,
 * and the plain text groups entries under a "Name : count" heading per kind, in a fixed kind
 * order. It lists only the kinds of the import run or of the export run, empty ones included.
 * CreateTranslationReport renders the same log as a head naming the three files, then one table
 * per kind of the run, then the elapsed time. Stable masks the varying elements so the XML can be
 * compared as exact text.
 */
#include "idf/qbtIDFLog.h"

#include <gtest/gtest.h>
#include <regex>

namespace qbt {
namespace {

// A point list that names the file it was read from, as a board outline does.
class NamedPoints : public TQBTIDFPointsList {
public:
  // Keeps the name that GetFileName reports; each test case sets the place fields SourceLine and
  // SourceChar directly.
  explicit NamedPoints(std::string FileName) : FFileName(std::move(FileName)) {}
  void GetFileName(std::string& Name) const override { Name = FFileName; }

private:
  std::string FFileName;
};

// The entry gets a file line and a line-and-char line before its message. An empty category prints
// as its heading followed by three line breaks, e.g. "Import Errors : 0\r\n\r\n\r\n".
TEST(TranslationLog, PlainTextOfALoadError) {
  TQBTIDFLogFile Log;
  Log.AddFileError("/idf/board.emn", 12, 5, "Token .END_HEADER were expected but X found");
  EXPECT_EQ(Log.GetText(LogImportKinds), "Load Errors : 1\r\n"
                                         "\r\n"
                                         "File : /idf/board.emn\r\n"
                                         "Line : 12  Char : 5\r\n"
                                         "Token .END_HEADER were expected but X found\r\n"
                                         "\r\n"
                                         "\r\n"
                                         "Import Errors : 0\r\n\r\n\r\n"
                                         "Load Warnings : 0\r\n\r\n\r\n"
                                         "Import Warnings : 0\r\n\r\n\r\n"
                                         "Errors : 0\r\n\r\n\r\n"
                                         "Warnings : 0\r\n\r\n\r\n");
}

// An empty log reports neither errors nor warnings. The export run still lists all six of its
// categories, with Errors and Warnings shared with the import run.
TEST(TranslationLog, AnEmptyLogListsEveryCategoryOfTheRunWithNone) {
  TQBTIDFLogFile Log;
  EXPECT_FALSE(Log.HasErrors());
  EXPECT_FALSE(Log.HasWarnings());
  EXPECT_EQ(Log.GetText(LogExportKinds), "Errors : 0\r\n\r\n\r\n"
                                         "Warnings : 0\r\n\r\n\r\n"
                                         "Save Warnings : 0\r\n\r\n\r\n"
                                         "Save Errors : 0\r\n\r\n\r\n"
                                         "Export Warnings : 0\r\n\r\n\r\n"
                                         "Export Errors : 0\r\n\r\n\r\n");
}

// A single entry of each kind checks its heading name, whether it counts as an error or as a
// warning (every kind is exactly one of the two), and in which run's text it appears; only Errors
// and Warnings appear in both.
TEST(TranslationLog, EveryKindHasItsClassAndItsRuns) {
  struct Case {
    TQBTIDFLogKind Kind;
    const char* Name;
    bool Error;
    bool Import;
    bool Export;
  };
  const Case Cases[] = {
      {lkLoadErrors, "Load Errors", true, true, false},
      {lkImportErrors, "Import Errors", true, true, false},
      {lkLoadWarnings, "Load Warnings", false, true, false},
      {lkImportWarnings, "Import Warnings", false, true, false},
      {lkErrors, "Errors", true, true, true},
      {lkWarnings, "Warnings", false, true, true},
      {lkSaveWarnings, "Save Warnings", false, false, true},
      {lkSaveErrors, "Save Errors", true, false, true},
      {lkExportWarnings, "Export Warnings", false, false, true},
      {lkExportErrors, "Export Errors", true, false, true},
  };
  for (const Case& C : Cases) {
    TQBTIDFLogFile Log;
    Log.AddMessage(C.Kind, "entry");
    // Heading, blank line, the entry, blank line; for lkLoadErrors this is "Load Errors :
    // 1\r\n\r\nentry\r\n\r\n".
    const std::string Summary = std::string(C.Name) + " : 1\r\n\r\nentry\r\n\r\n";
    EXPECT_EQ(Log.GetKindSummary(C.Kind), Summary) << C.Name;
    EXPECT_EQ(Log.HasErrors(), C.Error) << C.Name;
    EXPECT_EQ(Log.HasWarnings(), !C.Error) << C.Name;
    EXPECT_EQ(Log.GetText(LogImportKinds).find(Summary) != std::string::npos, C.Import) << C.Name;
    EXPECT_EQ(Log.GetText(LogExportKinds).find(Summary) != std::string::npos, C.Export) << C.Name;
  }
}

TEST(TranslationLog, CategoriesComeInKindOrderEntriesInTheirOwn) {
  TQBTIDFLogFile Log;
  Log.AddMessage(lkImportWarnings, "w1");
  Log.AddMessage(lkLoadErrors, "e1");
  Log.AddMessage(lkImportWarnings, "w2\r\nsecond line");
  Log.AddMessage(lkLoadErrors, "e2");
  // CountOf sums over the kinds given: two load errors plus two import warnings make 4, and an
  // empty set counts nothing.
  EXPECT_EQ(Log.CountOf({lkLoadErrors, lkImportWarnings}), 4);
  EXPECT_EQ(Log.CountOf({lkImportWarnings}), 2);
  EXPECT_EQ(Log.CountOf({}), 0);
  // Entries keep the order they were added in, each followed by a blank line, and a multi-line
  // text is kept as it is.
  EXPECT_EQ(Log.GetKindText(lkImportWarnings), "w1\r\n\r\nw2\r\nsecond line\r\n\r\n");
  // The kinds are passed with Import Warnings first, yet Load Errors is printed first: the output
  // follows the kind order, not the order of the set.
  EXPECT_EQ(Log.GetText({lkImportWarnings, lkLoadErrors}),
            "Load Errors : 2\r\n\r\ne1\r\n\r\ne2\r\n\r\n\r\n"
            "Import Warnings : 2\r\n\r\nw1\r\n\r\nw2\r\nsecond line\r\n\r\n\r\n");
  Log.Clear();
  EXPECT_EQ(Log.Count(), 0);
  EXPECT_FALSE(Log.HasErrors());
}

// The file and place prefix is added only when the list names a file and both line and char are
// nonzero; any zero or an empty name leaves the bare message.
TEST(TranslationLog, ItemsMessagesCarryTheirPlaceOnlyWhenRead) {
  struct Case {
    const char* FileName;
    int32_t Line;
    int32_t Char;
    const char* Text;
  };
  const Case Cases[] = {
      {"/idf/b.emn", 40, 3, "File : /idf/b.emn\r\nLine : 40  Char : 3\r\nOutline warning"},
      {"/idf/b.emn", 0, 0, "Outline warning"}, // built by the export, never read
      {"/idf/b.emn", 40, 0, "Outline warning"},
      {"/idf/b.emn", 0, 3, "Outline warning"},
      {"", 40, 3, "Outline warning"}, // lists that name no file
  };
  for (const Case& C : Cases) {
    NamedPoints Points(C.FileName);
    Points.SourceLine = C.Line;
    Points.SourceChar = C.Char;
    TQBTIDFLogFile Log;
    // AddItemsMessage returns the entry it added, so its kind and final text can be checked.
    const TQBTIDFLogFileItem* Item =
        Log.AddItemsMessage(Points, lkImportWarnings, "Outline warning");
    EXPECT_EQ(Item->Kind, lkImportWarnings);
    EXPECT_EQ(Item->Text, C.Text) << C.FileName << " " << C.Line << " " << C.Char;
  }
}

TEST(TranslationLog, EntriesCopyWithTheirKind) {
  TQBTIDFLogFile Log;
  Log.AddMessage(lkSaveErrors, "disk full");
  TQBTIDFLogFile Copy;
  // Assign copies each entry with its kind as well as its text.
  Copy.Assign(Log);
  ASSERT_EQ(Copy.Count(), 1);
  EXPECT_EQ(Copy.Items(0)->Kind, lkSaveErrors);
  EXPECT_EQ(Copy.Items(0)->Text, "disk full");
}

// ---------------------------------------------------------------------------------------------
// The translation report

std::string Stable(const TBaseReport& Report) {
  // Replaces the contents of each varying element with an asterisk, e.g. "<date>anything</"
  // becomes "<date>*</"; the $1 group keeps the element name.
  static const std::regex Varying("<(date|time|resource_path|elapsed_time)>[^<]*</");
  return std::regex_replace(Report.GetXMLText(), Varying, "<$1>*</");
}

// The markup of a category table with no rows, at the indentation the report uses for its tables.
std::string EmptyTable(const char* Title) {
  return std::string("  <table suppress_title=\"true\">\n    <title>") + Title +
         "</title>\n    <columns use=\"title\"/>\n  </table>\n";
}

// The expected report head: the PCB name is a file link and the two IDF names are plain text, with
// the varying elements already masked as Stable masks them.
const char* const ReportHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <title>IDF File Translation Report</title>
  <resource_path>*</resource_path>
  <date>*</date>
  <time>*</time>
  <frontmatter>
    <name>PCB Filename</name>
    <file filename="/pcb/board.PcbDoc">/pcb/board.PcbDoc</file>
  </frontmatter>
  <frontmatter>
    <name>IDF Board Filename</name>
    <text>/idf/board.emn</text>
  </frontmatter>
  <frontmatter>
    <name>IDF Library Filename</name>
    <text>/idf/board.emp</text>
  </frontmatter>
)";

const TQBTIDFReportFileNames FileNames{"/pcb/board.PcbDoc", "/idf/board.emn", "/idf/board.emp"};

// An import report (second argument true) holds the six import-run tables even with no entries, in
// kind order.
TEST(TranslationReport, WithoutEntriesStillHoldsEveryCategoryTable) {
  TQBTIDFLogFile Log;
  const auto Report = CreateTranslationReport(Log, true, FileNames);
  EXPECT_EQ(Stable(*Report), ReportHead + EmptyTable("Load Errors") + EmptyTable("Import Errors") +
                                 EmptyTable("Load Warnings") + EmptyTable("Import Warnings") +
                                 EmptyTable("Errors") + EmptyTable("Warnings") +
                                 "  <elapsed_time>*</elapsed_time>\n</report>\n");
}

// An export report leaves out the load error and keeps the warning shared by both runs under
// Warnings. It lists the two export warnings as rows in the order they were added.
TEST(TranslationReport, AnExportListsItsEntriesRowByRowInItsCategories) {
  TQBTIDFLogFile Log;
  Log.AddMessage(lkExportWarnings, "second category, first");
  Log.AddMessage(lkLoadErrors, "not an export category");
  Log.AddMessage(lkWarnings, "a warning of both runs");
  Log.AddMessage(lkExportWarnings, "second category, second");
  const auto Report = CreateTranslationReport(Log, false, FileNames);
  const auto Row = [](const char* Text) {
    return std::string("    <row>\n      <cell>\n        <text>") + Text +
           "</text>\n      </cell>\n    </row>\n";
  };
  const auto TableOf = [](const char* Title, const std::string& Rows) {
    std::string Table = EmptyTable(Title);
    // Inserts the rows just before the closing tag: the offset is the table's length minus the 11
    // characters of "  </table>\n".
    return Table.insert(Table.size() - std::string("  </table>\n").size(), Rows);
  };
  EXPECT_EQ(Stable(*Report),
            ReportHead + EmptyTable("Errors") + TableOf("Warnings", Row("a warning of both runs")) +
                EmptyTable("Save Warnings") + EmptyTable("Save Errors") +
                TableOf("Export Warnings",
                        Row("second category, first") + Row("second category, second")) +
                EmptyTable("Export Errors") + "  <elapsed_time>*</elapsed_time>\n</report>\n");
}

} // namespace
} // namespace qbt
