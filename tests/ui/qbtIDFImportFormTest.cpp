/*
 * Checks the import dialog: its captions, the reading of the X and Y offset edits, and what
 * ExecuteImportDialog stores. An offset edit is parsed only when the focus leaves it or the dialog
 * is confirmed. The text is read in the display units unless it ends in a mm or mil suffix, and
 * the offset is held in thou. Text that is no number raises an error box and keeps the focus
 * there, and the parameters change only on confirmation.
 */
#include "ui/qbtIDFImportForm.h"

#include "support/DrivingPresenter.h"
#include "ui/FormTestSupport.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

using test::DrivingPresenter;
using test::ExpectCaptions;
using test::SectionCaptions;

// Thou in one millimetre, 1000 / 25.4, used to compute the expected stored offsets.
constexpr long double ThouPerMM = 39.37007874015748L;

TEST(ImportForm, ShowsTheCaptionsOfItsDesign) {
  TQBTIDFImportFrm Form;
  EXPECT_EQ(Form.FormName(), "QBTIDFImportFrm");
  EXPECT_EQ(Form.Caption, "File Import IDF");
  ExpectCaptions(Form, {
                           {"OffsetsGroupBox", "Offsets"},
                           {"XLabel", "X:"},
                           {"YLabel", "Y:"},
                           {"BoardFileGroupBox", "Board File Import Options"},
                           {"OkButton", "OK"},
                           {"CancelButton", "Cancel"},
                       });
  ExpectCaptions(Form, SectionCaptions);
  EXPECT_EQ(Form.XEdit.Text, "0.0mil");
}

TEST(ImportForm, LeavingAnOffsetEditReadsItInTheDisplayUnitsOrItsSuffix) {
  // Worked: in thou, "1.5mm" is 1.5 × 39.370 = 59.055; in mm, "10 MIL" is 10 / 39.370 = 0.254.
  // Spaces inside the suffix and its case are ignored, an empty text reads as 0, whole values show
  // one decimal and others three.
  const struct {
    TQBTIDFUnitsDef Units;
    const char* Typed;
    long double Thou;
    const char* Shown;
  } Cases[] = {
      {udTHOU, "25", 25, "25.0mil"},
      {udTHOU, "1.5mm", 1.5L * ThouPerMM, "59.055mil"},
      {udTHOU, "  2 m m ", 2 * ThouPerMM, "78.740mil"},
      {udMM, " 2 mm ", 2 * ThouPerMM, "2.0mm"},
      {udMM, "10 MIL", 10, "0.254mm"},
      {udMM, "", 0, "0.0mm"},
      {udTHOU, "-12.5", -12.5L, "-12.500mil"},
  };
  for (const auto& C : Cases) {
    TQBTIDFImportFrm Form;
    Form.SetUnits(C.Units);
    Form.SetOffsetX(100);
    Form.TypeText(Form.XEdit, C.Typed);
    EXPECT_EQ(Form.OffsetX(), 100) << "taken only when the edit is left: " << C.Typed;
    // Moving the focus to Y is what parses X.
    Form.FocusControl(&Form.YEdit);
    EXPECT_NEAR(static_cast<double>(Form.OffsetX()), static_cast<double>(C.Thou), 1e-9) << C.Typed;
    EXPECT_EQ(Form.XEdit.Text, C.Shown) << C.Typed;
  }
}

TEST(ImportForm, ATextThatIsNoNumberIsShownAndKeepsTheFocusAndTheOffset) {
  TQBTIDFExportImportParams Params;
  Params.ImportParams.OffsetX = 7;
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = dynamic_cast<TQBTIDFImportFrm&>(F);
    Form.TypeText(Form.XEdit, "abc");
    Form.TypeText(Form.YEdit, "3"); // the user tries to move on
    // The failed parse keeps the focus in X, so the text typed for Y never reaches it and the
    // offset stays 7; the error message repeats the text upper-cased.
    EXPECT_EQ(Form.ActiveControl(), &Form.XEdit);
    EXPECT_EQ(Form.OffsetX(), 7);
    EXPECT_EQ(Form.YEdit.Text, "0.0mil") << "the click into Y did not reach it";
    // Cancel after the error closes without another one.
    Form.ClickButton(Form.CancelButton);
  });
  EXPECT_FALSE(ExecuteImportDialog(Params));
  ASSERT_EQ(Presenter.Boxes.size(), 1u);
  EXPECT_EQ(Presenter.Boxes[0].Text, "'ABC' is not a valid floating point value");
  EXPECT_EQ(Presenter.Boxes[0].Type, mtError);
  EXPECT_EQ(Params.ImportParams.OffsetX, 7);
}

TEST(ImportForm, ConfirmingWithTheFocusInAnOffsetTakesItsText) {
  TQBTIDFExportImportParams Params;
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = dynamic_cast<TQBTIDFImportFrm&>(F);
    Form.TypeText(Form.XEdit, "10");
    Form.LeaveControl();
    Form.TypeText(Form.YEdit, "1mm");
    Form.PressEnter(); // Enter leaves the focus in Y
  });
  // Enter parses the focused Y edit before closing, so its "1mm" is stored as 39.370 thou beside
  // the 10 taken from X.
  ASSERT_TRUE(ExecuteImportDialog(Params));
  EXPECT_EQ(Params.ImportParams.OffsetX, 10);
  EXPECT_NEAR(static_cast<double>(Params.ImportParams.OffsetY), static_cast<double>(ThouPerMM),
              1e-9);
}

TEST(ImportForm, ConfirmingWithNoNumberInTheFocusedOffsetKeepsTheDialogOpen) {
  TQBTIDFExportImportParams Params;
  Params.ImportParams.OffsetY = 4;
  DrivingPresenter Presenter([](TServerDialog& F) {
    auto& Form = dynamic_cast<TQBTIDFImportFrm&>(F);
    Form.TypeText(Form.YEdit, "4x");
    Form.PressEnter();
    // Enter with no number in the focused edit shows the error and leaves ModalResult at mrNone;
    // after a valid number the next Enter closes with mrOk, and only one box was shown.
    EXPECT_EQ(Form.ModalResult(), mrNone);
    EXPECT_EQ(Form.ActiveControl(), &Form.YEdit);
    Form.TypeText(Form.YEdit, "5");
    Form.PressEnter();
    EXPECT_EQ(Form.ModalResult(), mrOk);
  });
  ASSERT_TRUE(ExecuteImportDialog(Params));
  ASSERT_EQ(Presenter.Boxes.size(), 1u);
  EXPECT_EQ(Presenter.Boxes[0].Text, "'4X' is not a valid floating point value");
  EXPECT_EQ(Params.ImportParams.OffsetY, 5);
}

TEST(ImportForm, OpensWithTheParametersAndStoresTheSectionsOnlyWhenConfirmed) {
  for (const bool Confirm : {true, false}) {
    TQBTIDFExportImportParams Params;
    Params.DisplayUnits = udMM;
    Params.ImportParams.OffsetX = 1000;
    Params.ImportParams.Sections =
        TQBTIDFImportSections::FromBits(0x41); // board outline, keep-outs
    DrivingPresenter Presenter([&](TServerDialog& F) {
      auto& Form = dynamic_cast<TQBTIDFImportFrm&>(F);
      // 1000 thou / 39.370 shows as 25.400 mm; 0x41 sets bits 0 and 6, so only those two boxes
      // open checked.
      EXPECT_EQ(Form.XEdit.Text, "25.400mm");
      EXPECT_EQ(Form.YEdit.Text, "0.0mm");
      EXPECT_TRUE(Form.BoardOutlineCheck.Checked);
      EXPECT_TRUE(Form.PlacementKeepoutCheck.Checked);
      EXPECT_FALSE(Form.PlacementCheck.Checked);
      Form.SetChecked(Form.PlacementKeepoutCheck, false);
      Form.SetChecked(Form.DrilledHolesCheck, true);
      Form.TypeText(Form.XEdit, "1mm");
      Form.LeaveControl();
      Confirm ? Form.PressEnter() : Form.PressEscape();
    });
    ASSERT_EQ(ExecuteImportDialog(Params), Confirm);
    if (Confirm) {
      // 0x41 less the keep-out bit 0x40, plus the drilled-holes bit 0x02, gives 0x03.
      EXPECT_EQ(Params.ImportParams.Sections.Bits(), 0x03);
      EXPECT_NEAR(static_cast<double>(Params.ImportParams.OffsetX), static_cast<double>(ThouPerMM),
                  1e-9);
    } else {
      // Cancelling keeps the sections and the offset, even though the X edit was left with "1mm".
      EXPECT_EQ(Params.ImportParams.Sections.Bits(), 0x41);
      EXPECT_EQ(Params.ImportParams.OffsetX, 1000);
    }
  }
}

} // namespace
} // namespace qbt
