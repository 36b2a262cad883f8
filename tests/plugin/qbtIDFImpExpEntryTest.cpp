// The entry points' own work over a board of the tests: no board, failures that must not reach
// the host, the decimal point of a run, the descriptions, and an import failure seen on the Apply
// Changes dialog's report page.
#include "idf/qbtIDFLog.h"
#include "platform/SysUtils.h"
#include "plugin/qbtIDFImpExp.h"
#include "plugin/qbtIDFImpExpDriver.h"
#include "sdk/PluginExports.h"
#include "support/DrivingPresenter.h"
#include "support/RegistrySandbox.h"
#include "support/TempDir.h"
#include "support/TestProvider.h"
#include "ui/qbtIDFApplyForm.h"
#include "util/qbtIDFProcs.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qbt {
namespace {

namespace fs = std::filesystem;
using test::TTestProvider;

std::vector<uint8_t> ShortString(const std::string& Text) {
  std::vector<uint8_t> S(Text.size() + 1);
  S[0] = static_cast<uint8_t>(Text.size());
  std::copy(Text.begin(), Text.end(), S.begin() + 1);
  return S;
}

std::string ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// The board the current-provider hook hands out while the fixture lives.
TQBTRef<TTestProvider>& CurrentBoard() {
  static TQBTRef<TTestProvider> Board;
  return Board;
}

class EntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    FSavedHook = CurrentProviderHook;
    FSavedSeparator = FormatSettings().DecimalSeparator;
    CurrentBoard() = TTestProvider::Create();
    CurrentBoard()->FileName = (Dir.Path() / "Test.PcbDoc").string();
    CurrentBoard()->Outline = {{0, 0}, {1000, 0}, {1000, 800}, {0, 800}, {0, 0}};
    const uint32_t U1 = CurrentBoard()->AddComponent("U1", "SOIC8", {250.5, 300.25});
    CurrentBoard()->Object(U1).Rec.BoundingRect = {{240.5, 290.25}, {260.5, 310.25}};
    CurrentProviderHook = [] { return TQBTRef<IQBTPCBObjectProvider>(CurrentBoard().Get()); };
    Registry.SetTestMode(true);
  }
  void TearDown() override {
    CurrentProviderHook = FSavedHook;
    FormatSettings().DecimalSeparator = FSavedSeparator;
    CurrentBoard() = nullptr;
    GetLog().Clear();
  }
  std::string Target(const std::string& Name) const { return (Dir.Path() / Name).string(); }
  bool Export(const std::string& Name) {
    const auto File = ShortString(Name);
    const auto Other = ShortString("ignored");
    return ExportFileFromPcb(File.data(), Other.data()) != 0;
  }
  bool Import(const std::string& Name) {
    const auto File = ShortString(Name);
    const auto Other = ShortString("ignored");
    return ImportFileIntoPcb(File.data(), Other.data(), 1234) != 0;
  }

  test::TempDir Dir;
  test::RegistrySandbox Registry;

private:
  TQBTCurrentProviderHook FSavedHook = nullptr;
  char FSavedSeparator = '.';
};

TEST_F(EntryTest, WithoutABoardNothingHappens) {
  CurrentProviderHook = [] { return TQBTRef<IQBTPCBObjectProvider>(); };
  GetLog().AddMessage(lkWarnings, "from an earlier run");
  test::DrivingPresenter Presenter([](TServerDialog&) { FAIL() << "a dialog was shown"; });
  EXPECT_FALSE(Export(Target("a.emn")));
  EXPECT_FALSE(Import(Target("a.emn")));
  EXPECT_EQ(Presenter.ModalShown, 0);
  EXPECT_TRUE(Presenter.Boxes.empty());
  EXPECT_TRUE(Presenter.Events.empty());
  // The log of the earlier run is untouched and no file was made.
  EXPECT_EQ(GetLog().Count(), 1);
  EXPECT_TRUE(fs::is_empty(Dir.Path()));
}

// A run under a decimal comma writes points, and the comma is back afterwards.
TEST_F(EntryTest, ARunWritesPointsAndRestoresTheSeparator) {
  FormatSettings().DecimalSeparator = ',';
  test::DrivingPresenter Presenter;
  ASSERT_TRUE(Export(Target("a.emn")));
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  const std::string Board = ReadFile(Target("a.emn"));
  EXPECT_NE(Board.find("250.5"), std::string::npos) << Board;
  EXPECT_EQ(Board.find("250,5"), std::string::npos);
  EXPECT_TRUE(fs::exists(Target("a.emp")));
  EXPECT_TRUE(fs::exists(Target("IDFReport_a.xml")));
}

// A failure that escapes the run is shown, written to the trace log and answered with false;
// the separator is restored first.
TEST_F(EntryTest, AFailureOfTheRunStopsAtTheBoundary) {
  FormatSettings().DecimalSeparator = ',';
  test::DrivingPresenter Presenter([](TServerDialog&) { throw Exception("the dialog broke"); });
  const std::string Log = TraceLogFileName();
  const auto LogSize = fs::exists(Log) ? fs::file_size(Log) : 0;
  EXPECT_FALSE(Import(Target("a.emn")));
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  ASSERT_EQ(Presenter.Boxes.size(), 1u);
  EXPECT_EQ(Presenter.Boxes[0].Text, "the dialog broke");
  EXPECT_EQ(Presenter.Boxes[0].Type, mtError);
  ASSERT_TRUE(fs::exists(Log));
  EXPECT_NE(ReadFile(Log).substr(LogSize).find("the dialog broke"), std::string::npos);
  EXPECT_FALSE(fs::exists(Target("IDFReport_a.xml")));
}

TEST(EntryPoints, DescriptionsAndRecognisedFormat) {
  InitializePlugin();
  EXPECT_STREQ(GetPcbExporterDescription(), "Export SDRC-IDF Brd Files(*.brd)");
  EXPECT_STREQ(GetPcbImporterDescription(), "SDRC-IDF Brd Files (*.brd)");
  const struct {
    const char* Text;
    bool Recognised;
  } Cases[] = {
      {"Export SDRC-IDF Brd Files(*.brd)", true},   {"Export SDRC-IDF Brd Files (*.brd)", false},
      {"export sdrc-idf brd files(*.brd)", false},  {"SDRC-IDF Brd Files (*.brd)", false},
      {"Export SDRC-IDF Brd Files(*.brd)x", false}, {"", false},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(RecognisedPcbFormat(ShortString(C.Text).data()), C.Recognised ? 1 : 0) << C.Text;
  }
  EXPECT_EQ(RecognisedPCBFile(ShortString("").data()), 1);
  EXPECT_EQ(RecognisedPCBFile(ShortString("/no/such/file.brd").data()), 1);
}

// An import failure is in the log before the changes are offered: the dialog's report page
// shows it, and the report written after the dialog has it too.
TEST_F(EntryTest, AnImportFailureIsOnTheApplyDialogsReportPage) {
  {
    test::DrivingPresenter Presenter;
    ASSERT_TRUE(Export(Target("a.emn")));
  }
  const std::string Report = ReadFile(Target("IDFReport_a.xml"));
  CurrentBoard()->FailOn = "ComponentDiffers";
  std::string ReportPage;
  test::DrivingPresenter Presenter([&](TServerDialog& Form) {
    if (auto* Apply = dynamic_cast<TQBTIDFApplyChangesForm*>(&Form)) {
      for (const std::string& Line : Apply->ReportMemo.Lines) {
        ReportPage += Line + "\n";
      }
      Form.PressEscape();
    } else {
      Form.PressEnter();
    }
  });
  ASSERT_TRUE(Import(Target("a.emn")));
  EXPECT_NE(ReportPage.find("Import Errors : 1"), std::string::npos) << ReportPage;
  // Cancelling the changes leaves no report: the export's stays as it was.
  EXPECT_EQ(ReadFile(Target("IDFReport_a.xml")), Report);
}

} // namespace
} // namespace qbt
