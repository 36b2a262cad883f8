/*
 * Checks the export dialog: its captions, radio items and the focus order of the section boxes,
 * then what ExecuteExportDialog writes back into TQBTIDFExportImportParams. A DrivingPresenter
 * lambda acts on the shown form. The parameters change only when the dialog is confirmed by Enter
 * or OK; Escape and closing the frame leave them as they were. Radio values with no matching item
 * open unselected.
 */
#include "ui/qbtIDFExportForm.h"

#include "support/DrivingPresenter.h"
#include "ui/FormTestSupport.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

using test::DrivingPresenter;
using test::ExpectCaptions;
using test::SectionCaptions;
using test::SectionChecks;

TEST(ExportForm, ShowsTheCaptionsAndItemsOfItsDesign) {
  TQBTIDFExportFrm Form;
  EXPECT_EQ(Form.FormName(), "QBTIDFExportFrm");
  EXPECT_EQ(Form.Caption, "File Export IDF");
  // Each pair names a control and the caption it must show; an ampersand marks the accelerator
  // letter.
  ExpectCaptions(
      Form, {
                {"VersionRadioGroup", "&Version"},
                {"UnitsRadioGroup", "&Units"},
                {"DrilledHolesRadioGroup", "Exported &Drilled Holes"},
                {"ExportSectionsGroup", "&Exported Sections"},
                {"XPGroupBox1", "&File Compatibility"},
                {"UseSafeComponentNamesCheckBox", "Replace '.' With '_' In Component Names"},
                {"Label1", "Replace Blank Component Fields With"},
                {"MultipleComponentBodyGroup", "Component Outlines From Multiple Component Bodies"},
                {"OkButton", "OK"},
                {"CancelButton", "Cancel"},
            });
  ExpectCaptions(Form, SectionCaptions);
  // The section boxes stand in their group, top to bottom in this order.
  const TControl* Previous = &Form.ExportSectionsGroup;
  // Starting from the group itself, each section box must be the next focusable control after the
  // one before, which fixes both its parent and its top-to-bottom order.
  for (const TCheckBox* Box : SectionChecks(Form)) {
    EXPECT_EQ(Box->Parent(), &Form.ExportSectionsGroup);
    EXPECT_EQ(Form.NextFocusable(Previous), Box);
    Previous = Box;
  }
  EXPECT_EQ(Form.VersionRadioGroup.Items,
            (std::vector<std::string>{"Version &3.0", "Version &2.0"}));
  EXPECT_EQ(Form.UnitsRadioGroup.Items,
            (std::vector<std::string>{"Imperial (THOU)", "Metric (MM)"}));
  EXPECT_EQ(Form.DrilledHolesRadioGroup.Items, (std::vector<std::string>{"&All", "&Selected"}));
  EXPECT_EQ(Form.MultipleComponentBodyGroup.Items,
            (std::vector<std::string>{"Use Bounding Component Body", "Create Sub Components"}));
  // Enter and Escape act through these two buttons, as the later tests use them.
  EXPECT_EQ(Form.FindDefaultButton(), &Form.OkButton);
  EXPECT_EQ(Form.FindCancelButton(), &Form.CancelButton);
}

TEST(ExportForm, OpensWithTheDefaultsAndOkClearsTheSectionsWithoutABox) {
  TQBTIDFExportImportParams Params;
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = dynamic_cast<TQBTIDFExportFrm&>(F);
    // Default parameters select the first item of every radio group and check every section box.
    EXPECT_EQ(Form.VersionRadioGroup.ItemIndex, 0);
    EXPECT_EQ(Form.UnitsRadioGroup.ItemIndex, 0);
    EXPECT_EQ(Form.DrilledHolesRadioGroup.ItemIndex, 0);
    EXPECT_EQ(Form.MultipleComponentBodyGroup.ItemIndex, 0);
    for (const TCheckBox* Box : SectionChecks(Form)) {
      EXPECT_TRUE(Box->Checked) << Box->Name();
    }
    EXPECT_FALSE(Form.UseSafeComponentNamesCheckBox.Checked);
    EXPECT_EQ(Form.BlankStringEdit.Text, "");
    Form.PressEnter();
  });
  ASSERT_TRUE(ExecuteExportDialog(Params));
  // OK stores the sections as the boxes show them: with every box checked that is 319, and by the
  // test's name any section without a box is cleared.
  EXPECT_EQ(Params.ExportParams.Sections.Bits(), 319);
  EXPECT_EQ(Params.VerNumber, vn30);
  EXPECT_EQ(Params.DisplayUnits, udTHOU);
  EXPECT_EQ(Params.ExportParams.DrilledHolesMode, 0);
  EXPECT_EQ(Params.ExportParams.MultiBodyMode, 0);
}

TEST(ExportForm, OkStoresEveryChoiceAndCancelNone) {
  // Both passes make the same changes and differ only in the closing key, so the cancelled pass
  // shows that none of them reach Params.
  for (const bool Confirm : {true, false}) {
    TQBTIDFExportImportParams Params;
    DrivingPresenter Presenter([&](TServerDialog& F) {
      auto& Form = dynamic_cast<TQBTIDFExportFrm&>(F);
      Form.SelectItem(Form.VersionRadioGroup, 1);
      Form.SelectItem(Form.UnitsRadioGroup, 1);
      Form.SelectItem(Form.DrilledHolesRadioGroup, 1);
      Form.SelectItem(Form.MultipleComponentBodyGroup, 1);
      Form.SetChecked(Form.BoardOutlineCheck, false);
      Form.SetChecked(Form.PlacementKeepoutCheck, false);
      Form.SetChecked(Form.UseSafeComponentNamesCheckBox, true);
      Form.TypeText(Form.BlankStringEdit, "N/A");
      Confirm ? Form.PressEnter() : Form.PressEscape();
    });
    ASSERT_EQ(ExecuteExportDialog(Params), Confirm);
    // A fresh parameter set for the cancelled pass to compare with. On the confirmed pass, 319 is
    // 0x13F; clearing bit 0 (1) and bit 8 (256) leaves 62, that is 0x3E, while bits 6 and 7 were
    // not set to begin with.
    const TQBTIDFExportImportParams Defaults;
    const TQBTIDFExportParams& E = Params.ExportParams;
    if (!Confirm) {
      EXPECT_EQ(E.Sections.Bits(), Defaults.ExportParams.Sections.Bits());
      EXPECT_EQ(Params.VerNumber, vn30);
      EXPECT_EQ(Params.DisplayUnits, udTHOU);
      EXPECT_EQ(E.DrilledHolesMode, 0);
      EXPECT_EQ(E.MultiBodyMode, 0);
      EXPECT_FALSE(E.ReplaceDots);
      EXPECT_EQ(E.BlankString, "");
      continue;
    }
    // Bits 0 (board outline), 6, 7 and 8 (placement keep-outs) cleared.
    EXPECT_EQ(E.Sections.Bits(), 0x3E);
    EXPECT_EQ(Params.VerNumber, vn20);
    EXPECT_EQ(Params.DisplayUnits, udMM);
    EXPECT_EQ(E.DrilledHolesMode, 1);
    EXPECT_EQ(E.MultiBodyMode, 1);
    EXPECT_TRUE(E.ReplaceDots);
    EXPECT_EQ(E.BlankString, "N/A");
  }
}

TEST(ExportForm, ValuesWithoutAnItemOpenWithoutSelectionAndAreStoredAsTheOtherItem) {
  TQBTIDFExportImportParams Params;
  // udTNM and mode 7 have no radio item, so both groups open with ItemIndex -1; OK then stores the
  // second item (udMM, mode 1) rather than the original values.
  Params.DisplayUnits = udTNM;
  Params.ExportParams.DrilledHolesMode = 7;
  Params.ExportParams.Sections = TQBTIDFExportSections::FromBits(0);
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = dynamic_cast<TQBTIDFExportFrm&>(F);
    EXPECT_EQ(Form.UnitsRadioGroup.ItemIndex, -1);
    EXPECT_EQ(Form.DrilledHolesRadioGroup.ItemIndex, -1);
    Form.ClickButton(Form.OkButton);
  });
  ASSERT_TRUE(ExecuteExportDialog(Params));
  EXPECT_EQ(Params.DisplayUnits, udMM);
  EXPECT_EQ(Params.ExportParams.DrilledHolesMode, 1);
  // No section at all is stored as it stands.
  EXPECT_EQ(Params.ExportParams.Sections.Bits(), 0);
}

TEST(ExportForm, ClosingByTheFrameCancels) {
  TQBTIDFExportImportParams Params;
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = dynamic_cast<TQBTIDFExportFrm&>(F);
    Form.SelectItem(Form.VersionRadioGroup, 1);
    // Closing by the frame counts as cancelling, so the version picked before it is not stored and
    // vn30 stays.
    Form.Close();
  });
  EXPECT_FALSE(ExecuteExportDialog(Params));
  EXPECT_EQ(Params.VerNumber, vn30);
}

} // namespace
} // namespace qbt
