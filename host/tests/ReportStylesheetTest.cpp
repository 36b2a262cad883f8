// The host's report stylesheet: a report document becomes a readable page, checked as headless
// Chromium renders it.
#include "HostTestSupport.h"

#include <cstdio>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <memory>

using namespace hosttest;

namespace {

// Fixed location of the headless browser; the rendering test is skipped when nothing is at this
// path, so the transform test still runs without it.
constexpr const char* Chromium = "/usr/bin/chromium-headless-shell";

// The report document transformed with the stylesheet, as HTML text.
std::string Transform(const std::string& Report) {
  // HOST_STYLESHEET is a path given by the build; the sheet is parsed again on each call and freed
  // before returning.
  xsltStylesheetPtr Sheet =
      xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(HOST_STYLESHEET));
  // EXPECT rather than ASSERT lets the cleanup below still run; on any failure the function
  // returns an empty string, which both callers assert against.
  EXPECT_NE(Sheet, nullptr);
  xmlDocPtr Doc =
      xmlReadMemory(Report.data(), static_cast<int>(Report.size()), "report.xml", nullptr, 0);
  EXPECT_NE(Doc, nullptr);
  std::string Html;
  if (Sheet != nullptr && Doc != nullptr) {
    xmlDocPtr Result = xsltApplyStylesheet(Sheet, Doc, nullptr);
    EXPECT_NE(Result, nullptr);
    xmlChar* Text = nullptr;
    int Length = 0;
    // The result is serialized with the sheet's own output settings; a nonzero return leaves Html
    // empty.
    if (Result != nullptr && xsltSaveResultToString(&Text, &Length, Result, Sheet) == 0) {
      Html.assign(reinterpret_cast<const char*>(Text), static_cast<size_t>(Length));
    }
    xmlFree(Text);
    xmlFreeDoc(Result);
  }
  xmlFreeDoc(Doc);
  if (Sheet != nullptr) {
    xsltFreeStylesheet(Sheet);
  }
  return Html;
}

// The page as Chromium renders it: the text of its body, lines joined.
std::string RenderedText(const std::filesystem::path& Page) {
  const std::string Command = std::string(Chromium) +
                              " --headless --no-sandbox --disable-gpu --dump-dom 'file://" +
                              Page.string() + "' 2>/dev/null";
  // The pipe is closed with pclose when the pointer leaves scope; if popen fails, the read loop
  // does not run and an empty text comes back.
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Command.c_str(), "r"), pclose);
  std::string Dom;
  char Buffer[4096];
  while (Pipe && fgets(Buffer, sizeof Buffer, Pipe.get()) != nullptr) {
    Dom += Buffer;
  }
  // Tags out, entities that the page uses back to characters.
  std::string Text;
  bool InTag = false;
  // Each tag becomes one space so words from adjacent elements stay apart, and newlines become
  // spaces too.
  for (char C : Dom) {
    if (C == '<') {
      InTag = true;
      Text += ' ';
    } else if (C == '>') {
      InTag = false;
    } else if (!InTag) {
      Text += C == '\n' ? ' ' : C;
    }
  }
  std::string Squeezed;
  for (char C : Text) {
    // Runs of spaces collapse to one and leading spaces are dropped, e.g. " a\n b " becomes " a  b
    // " and then "a b ".
    if (C != ' ' || (!Squeezed.empty() && Squeezed.back() != ' ')) {
      Squeezed += C;
    }
  }
  return Squeezed;
}

class ReportStylesheetTest : public HostTest {};

TEST_F(ReportStylesheetTest, TurnsAReportIntoAPageWithoutScripts) {
  const std::string Html =
      Transform(ReadText(std::filesystem::path(QBT_HOST_TESTS_DIR) / "data/report.xml"));
  ASSERT_FALSE(Html.empty());
  // The page must carry no script, must style printing, and must keep the angle brackets of report
  // text escaped.
  EXPECT_EQ(Html.find("<script"), std::string::npos);
  EXPECT_NE(Html.find("@media print"), std::string::npos);
  EXPECT_NE(Html.find("Component U1 &lt;has&gt; no outline"), std::string::npos);
}

TEST_F(ReportStylesheetTest, RenderedPageShowsTheReport) {
  if (!std::filesystem::exists(Chromium)) {
    GTEST_SKIP() << Chromium << " is absent (Debian package chromium-headless-shell)";
  }
  const std::filesystem::path Page = Folder / "IDFReport_board.html";
  WriteText(Page,
            Transform(ReadText(std::filesystem::path(QBT_HOST_TESTS_DIR) / "data/report.xml")));
  const std::string Text = RenderedText(Page);
  ASSERT_FALSE(Text.empty()) << "Chromium rendered nothing";
  // Each part is matched against the serialized DOM with its tags stripped, so report text keeps
  // entities such as &lt; as written.
  for (const char* Part : {"IDF File Translation Report", "Date: 05/06/2025", "Time: 10:11:12",
                           "PCB Filename /b/board.vpcb", "IDF Board Filename /b/board.emn",
                           "IDF Library Filename /b/board.emp", "Export Warnings (2)",
                           "Component U1 &lt;has&gt; no outline", "a b", "Export Errors (0) None",
                           "Elapsed time: 00:00:03"}) {
    EXPECT_NE(Text.find(Part), std::string::npos) << Part << "\n" << Text;
  }
}

} // namespace
