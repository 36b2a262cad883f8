/*
 * Checks the apply-changes dialog against a list double of five changes: its captions and columns,
 * the information line that counts checked changes, the Apply button that needs at least one, the
 * detail rows of the selected change and the report page. Each call to ExecuteApplyChangesDialog
 * hands the shown form to a DrivingPresenter lambda that clicks as a user would. Afterwards the
 * test reads the exclusion flags the dialog wrote back into the double, which change only on
 * confirmation.
 */
#include "ui/qbtIDFApplyForm.h"

#include "support/DrivingPresenter.h"
#include "ui/ChangeListDouble.h"
#include "ui/FormTestSupport.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

using test::ChangeListDouble;
using test::DrivingPresenter;
using test::ExpectCaptions;
using test::FiveChanges;

// Builds the expected information caption, whose two CRLF pairs make a blank line; Info(3, 5) ends
// with "3 changes from 5 will be applied to the board."
std::string Info(int Checked, int Total) {
  return "Unselect any change that you do not want applied\r\n\r\n" + std::to_string(Checked) +
         " changes from " + std::to_string(Total) + " will be applied to the board.";
}

// The presenter passes the base dialog; the reference dynamic_cast throws std::bad_cast if another
// form was shown, so the test fails rather than reading a wrong type.
TQBTIDFApplyChangesForm& AsApply(TServerDialog& F) {
  return dynamic_cast<TQBTIDFApplyChangesForm&>(F);
}

TEST(ApplyForm, ShowsTheCaptionsOfItsDesign) {
  TQBTIDFApplyChangesForm Form;
  EXPECT_EQ(Form.FormName(), "QBTIDFApplyChangesForm");
  EXPECT_EQ(Form.Caption, "Apply Changes");
  ExpectCaptions(Form, {
                           {"TabSheet", "Changes"},
                           {"ReportTab", "Report"},
                           {"ListOfLabel", "List Of Changes:"},
                           {"DescLabel", "Selected Change Details:"},
                           {"ParamsTab", "Parameters"},
                           {"DescMemoTab", "Description"},
                           {"OkButton", "&Apply"},
                           {"CancelButton", "Cancel"},
                           {"CheckAllItems", "&Check All"},
                           {"UnCheckAllitems1", "&UnCheck All"},
                       });
  // Asserted first because the loop below indexes all four columns.
  ASSERT_EQ(Form.ListView1.Columns.size(), 4u);
  const std::pair<const char*, int> Columns[] = {
      {"Name", 100}, {"New Value", 160}, {"Old Value", 160}, {"Same", 40}};
  for (size_t I = 0; I < 4; ++I) {
    EXPECT_EQ(Form.ListView1.Columns[I].Caption, Columns[I].first);
    EXPECT_EQ(Form.ListView1.Columns[I].Width, Columns[I].second);
  }
  EXPECT_EQ(Form.PageControl.ActivePage, &Form.TabSheet);
  EXPECT_EQ(Form.PageControl1.ActivePage, &Form.ParamsTab);
  EXPECT_EQ(Form.ListOfChanges.PopupMenu, &Form.PopupMenu);
}

TEST(ApplyForm, TheInformationCountsTheCheckedChangesAndApplyNeedsOne) {
  ChangeListDouble Changes = FiveChanges();
  TQBTIDFExportImportParams Params;
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = AsApply(F);
    EXPECT_EQ(Form.ActiveControl(), &Form.OkButton);
    EXPECT_EQ(Form.InfoLabel.Caption, Info(5, 5));
    EXPECT_TRUE(Form.OkButton.Enabled);
    // Unchecking everything gives 0 of 5 and disables Apply; checking entry 2 alone gives 1 of 5
    // and enables it again, so Apply follows the count of checked entries.
    Form.ClickMenuItem(Form.UnCheckAllitems1);
    EXPECT_EQ(Form.InfoLabel.Caption, Info(0, 5));
    EXPECT_FALSE(Form.OkButton.Enabled);
    Form.PressEnter(); // a disabled default button does nothing
    EXPECT_EQ(Form.ModalResult(), mrNone);
    Form.SetEntryChecked(Form.ListOfChanges, 2, true);
    EXPECT_EQ(Form.InfoLabel.Caption, Info(1, 5));
    EXPECT_TRUE(Form.OkButton.Enabled);
    Form.ClickMenuItem(Form.CheckAllItems);
    EXPECT_EQ(Form.InfoLabel.Caption, Info(5, 5));
    Form.PressEscape();
  });
  // Escape closes without confirming, so the call returns false after one modal showing.
  EXPECT_FALSE(ExecuteApplyChangesDialog(Changes, Params, ""));
  EXPECT_EQ(Presenter.ModalShown, 1);
}

TEST(ApplyForm, ConfirmingGivesTheCallerTheCheckMarksAndCancellingNothing) {
  for (const bool Confirm : {true, false}) {
    ChangeListDouble Changes = FiveChanges();
    TQBTIDFExportImportParams Params;
    DrivingPresenter Presenter([&](TServerDialog& F) {
      auto& Form = AsApply(F);
      // Entries 1 and 3 are unchecked, leaving 3 of 5; confirming turns exactly those into
      // excluded flags, while cancelling leaves all five false.
      Form.SetEntryChecked(Form.ListOfChanges, 1, false);
      Form.SetEntryChecked(Form.ListOfChanges, 3, false);
      EXPECT_EQ(Form.InfoLabel.Caption, Info(3, 5));
      Confirm ? Form.ClickButton(Form.OkButton) : Form.ClickButton(Form.CancelButton);
    });
    EXPECT_EQ(ExecuteApplyChangesDialog(Changes, Params, ""), Confirm);
    EXPECT_EQ(Changes.ExcludedFlags(), (std::vector<bool>{false, Confirm, false, Confirm, false}));
  }
}

TEST(ApplyForm, OpensWithTheCallersExclusionsAndDescriptionsInTheDisplayUnits) {
  ChangeListDouble Changes = FiveChanges();
  // A change excluded by the caller opens unchecked, so the count starts at 4 of 5, and confirming
  // unchanged keeps only that flag.
  Changes.Changes[4].Excluded = true;
  TQBTIDFExportImportParams Params;
  Params.DisplayUnits = udMM;
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = AsApply(F);
    ASSERT_EQ(Form.ListOfChanges.Count(), 5);
    // The entry text is the double's description of change 1 for the display units set in Params.
    EXPECT_EQ(Form.ListOfChanges.Entries[1].Text, "Create track at (0.000mil,10.000mil) (mm)");
    EXPECT_FALSE(Form.ListOfChanges.Checked(4));
    EXPECT_EQ(Form.InfoLabel.Caption, Info(4, 5));
    Form.PressEnter();
  });
  EXPECT_TRUE(ExecuteApplyChangesDialog(Changes, Params, ""));
  EXPECT_EQ(Changes.ExcludedFlags(), (std::vector<bool>{false, false, false, false, true}));
}

TEST(ApplyForm, TheSelectedChangeShowsItsRowsWithSameOnlyForEqualNonEmptyValues) {
  ChangeListDouble Changes = FiveChanges();
  TQBTIDFApplyChangesForm Form;
  Form.SetChanges(Changes);
  Form.SelectEntry(Form.ListOfChanges, 0);
  const auto& Rows = Form.ListView1.Items;
  // Change 0 gives four rows; Same reads Yes only where old and new values are equal and not
  // empty, so neither the empty pair nor the differing values get a third column.
  ASSERT_EQ(Rows.size(), 4u);
  const std::vector<std::vector<std::string>> Expected = {
      {"U7", "U7", "Yes"}, {"L1", "L2"}, {"", ""}, {"", "x"}};
  for (size_t I = 0; I < Rows.size(); ++I) {
    EXPECT_EQ(Rows[I].SubItems, Expected[I]) << Rows[I].Caption;
  }
  EXPECT_EQ(Rows[0].Caption, "Name");
  EXPECT_TRUE(Form.DescMemo.Lines.empty());
  EXPECT_EQ(Form.ListView1.UpdateCount(), 0);

  // Another selection replaces the rows; no selection clears them; the description stays empty.
  Form.SelectEntry(Form.ListOfChanges, 4);
  // Change 4 has one row, whose equal "False" values get Yes; selecting -1 then empties the rows.
  ASSERT_EQ(Rows.size(), 1u);
  EXPECT_EQ(Rows[0].SubItems, (std::vector<std::string>{"False", "False", "Yes"}));
  EXPECT_TRUE(Form.DescMemo.Lines.empty());
  Form.SelectEntry(Form.ListOfChanges, -1);
  EXPECT_TRUE(Rows.empty());
}

TEST(ApplyForm, TheReportPageShowsTheCallersTextWithItsLineBreaks) {
  ChangeListDouble Changes = FiveChanges();
  TQBTIDFExportImportParams Params;
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = AsApply(F);
    // The caller's text is split at each CRLF; its trailing CRLF adds no empty last line, and
    // Text() joins the lines without it.
    EXPECT_EQ(Form.ReportMemo.Lines,
              (std::vector<std::string>{"Load Errors : 0", "", "Import Warnings : 1", "", "x"}));
    EXPECT_EQ(Form.ReportMemo.Text(), "Load Errors : 0\r\n\r\nImport Warnings : 1\r\n\r\nx");
  });
  EXPECT_FALSE(ExecuteApplyChangesDialog(
      Changes, Params, "Load Errors : 0\r\n\r\nImport Warnings : 1\r\n\r\nx\r\n"));
}

} // namespace
} // namespace qbt
