/*
 * Tests the list of board changes: how each change is described and split into name, new and old
 * parameter rows in mil or mm, when a component update is recorded, and how applying a change
 * calls the test provider with lengths scaled to host coordinates while point lists stay in
 * thousandths. The ChangeList fixture wires a TTestProvider board into a PCB object list and a
 * TQBTApplyToBoard over it, and reads back the most recently added change. ApplyChanges runs the
 * whole flow under a scripted presenter that answers the Apply Changes dialog and the progress
 * dialog. It then checks the calls the board recorded between BeginModify and EndModify.
 */
#include "translate/qbtIDFApplyPCB.h"

#include "platform/FormPresenters.h"
#include "support/DrivingPresenter.h"
#include "support/TestProvider.h"
#include "ui/qbtIDFProgressForm.h"

#include <gtest/gtest.h>
#include <tuple>

namespace qbt {
namespace {

using test::Pt;
using test::TTestCoordConvert;
using test::TTestProvider;

// One parameter row as GetChangeParameters reports it; the defaulted equality and the printer let
// EXPECT_EQ compare whole vectors of rows and print the ones that differ.
struct Row {
  std::string Name, New, Old;
  friend bool operator==(const Row&, const Row&) = default;
  friend std::ostream& operator<<(std::ostream& Os, const Row& R) {
    return Os << R.Name << "|" << R.New << "|" << R.Old;
  }
};

class ChangeList : public ::testing::Test {
protected:
  TTestCoordConvert Coords;
  // Members are initialised in declaration order, so Board must come before Objects, which is
  // built over it, and Objects before List.
  TQBTRef<TTestProvider> Board = TTestProvider::Create();
  TQBTRef<IQBTPCBObjectList> Objects = CreatePCBObjectList(Board);
  TQBTRef<TQBTApplyToBoard> List{new TQBTApplyToBoard(Objects)};

  // Every test adds a change before calling this, since on an empty list the index Count() - 1
  // would be -1.
  TQBTApplyToBoardItem& Last() { return *List->Changes.Items(List->Changes.Count() - 1); }
  std::string Describe(TQBTIDFUnitsDef Units = udTHOU) {
    return List->GetChangeDescription(Last(), Units);
  }
  // Rows are kept in the order the callback receives them, so a test can compare the whole
  // sequence.
  std::vector<Row> Rows(TQBTIDFUnitsDef Units = udTHOU) {
    std::vector<Row> Found;
    List->GetChangeParameters(
        Last(), Units, [&](const std::string& N, const std::string& New, const std::string& Old) {
          Found.push_back({N, New, Old});
        });
    return Found;
  }
};

TEST_F(ChangeList, LengthTextHasThreeDecimalsAndTheSuffix) {
  // 1000 thousandths of an inch are 25.400 mm; a tiny negative value rounds to 0.000 with no minus
  // sign; one thousandth is 10000 coordinate units.
  EXPECT_EQ(ChangeLengthText(1250, udTHOU), "1250.000mil");
  EXPECT_EQ(ChangeLengthText(1000, udMM), "25.400mm");
  EXPECT_EQ(ChangeLengthText(-0.0001L, udTHOU), "0.000mil");
  EXPECT_EQ(ChangeLengthText(1, udCoord), "10000.000crd");
}

TEST_F(ChangeList, DescriptionsJoinTheirParts) {
  // Layer 1 is renamed, so the description shows the board's own layer name rather than the
  // TopLayer seen in the other tests.
  Board->LayerNames[1] = "L1";
  const uint32_t U7 = Board->AddComponent("U7", "SO8", Pt(0, 0));
  TQBTPCBObjectRec C;
  C.Handle = U7;
  C.Name = "U7";
  C.StartPoint = Pt(1250, 300);
  C.Layer = 1;
  List->AddChange(chUpdateComponent, C);
  // 1250 mil times 0.0254 gives 31.750 mm and 300 mil gives 7.620 mm; the units change only the
  // text, not the stored change.
  EXPECT_EQ(Describe(), "Update props of component [U7] at (1250.000mil,300.000mil) on [L1] layer");
  EXPECT_EQ(Describe(udMM), "Update props of component [U7] at (31.750mm,7.620mm) on [L1] layer");

  // At the origin there is no position part; on layer 0 no layer part.
  TQBTPCBObjectRec AtOrigin;
  AtOrigin.Name = "R1";
  List->AddComponent(AtOrigin);
  EXPECT_EQ(Describe(), "Create component [R1]");
  // At (5,0) the position part is kept, because only the exact origin drops it; layer 0 still
  // drops the layer part.
  List->AddTrackChange(Pt(5, 0), Pt(9, 0), 2, 0, true);
  EXPECT_EQ(Describe(), "Create track at (5.000mil,0.000mil)");
  // No room was added to this board, and the description is built from the new name alone.
  List->AddRoomRename(7, "Power");
  EXPECT_EQ(Describe(), "Update name of room [Power]");
  TQBTIDFPointsList Outline;
  List->AddBoardOutline(&Outline);
  EXPECT_EQ(Describe(), "Update bounds of board outline");
  List->AddChange(chRemoveTracksAndArcs, TQBTPCBObjectRec());
  EXPECT_EQ(Describe(), "Remove arcs and tracks");
}

TEST_F(ChangeList, ParameterRows) {
  // A created component: the empty old record shows nothing; the origin shows no StartPoint.
  TQBTPCBObjectRec C;
  C.Name = "R1";
  // Layer 32 shows as BottomLayer and placement 2 as PLACED; MountOffset is listed even at zero.
  C.Layer = 32;
  C.Pattern = "0805";
  C.Placement = 2;
  C.Angle = 22.5L;
  C.Comment = "10k";
  List->AddComponent(C);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"Name", "R1", ""},
                                      {"Layer", "BottomLayer", ""},
                                      {"Pattern", "0805", ""},
                                      {"Placement", "PLACED", ""},
                                      {"MountOffset", "0.000mil", ""},
                                      {"Angle", "22.5", ""},
                                      {"Comment", "10k", ""}}));

  // A rename shows the new and the board's current name.
  const uint32_t Room = Board->AddRoom("Old", {{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  // The old name comes from the room the board holds under this handle.
  List->AddRoomRename(Room, "New");
  const std::vector<Row> Rename = Rows();
  ASSERT_FALSE(Rename.empty());
  EXPECT_EQ(Rename[0], (Row{"Name", "New", "Old"}));
  // The last row has only an old side, the room's bounding value (100,50) taken from its polygon.
  EXPECT_EQ(Rename.back(), (Row{"BoundingRect", "", "(100.000mil,50.000mil)"}));

  // A hole, an arc, a fill.
  TQBTPCBObjectRec Hole;
  Hole.StartPoint = Pt(10, 20);
  Hole.Width = 125;
  Hole.Plated = false;
  List->AddHole(Hole);
  // 10 and 20 mil are 0.254 and 0.508 mm, and a width of 125 mil is 3.175 mm; a new hole has no
  // old record, so every old value is empty.
  EXPECT_EQ(Rows(udMM), (std::vector<Row>{{"StartPoint", "(0.254mm,0.508mm)", ""},
                                          {"Width", "3.175mm", ""},
                                          {"Plated", "False", ""}}));
  List->AddArcChange(Pt(0, 0), Pt(10, 0), 1.0L / 3, 5, 56, true);
  // The angle is printed with 15 significant digits, so 1/3 becomes 0.333333333333333.
  EXPECT_EQ(Rows().back(), (Row{"Angle", "0.333333333333333", ""}));
  List->AddFillChange({Pt(1, 2), Pt(3, 4)}, true, 1);
  // Layer 1 reads TopLayer here because this board keeps its default layer names.
  EXPECT_EQ(Rows(), (std::vector<Row>{{"Layer", "TopLayer", ""},
                                      {"StartPoint", "(1.000mil,2.000mil)", ""},
                                      {"EndPoint", "(3.000mil,4.000mil)", ""},
                                      {"IsKeepOut", "True", ""}}));
  // An update of an object that is gone compares with nothing; a removal shows the old values.
  TQBTPCBObjectRec Gone;
  Gone.Handle = 999;
  Gone.Name = "X";
  List->AddChange(chUpdateComponent, Gone);
  // Handle 999 names no object on the board, so the old side stays empty.
  EXPECT_EQ(Rows()[0], (Row{"Name", "X", ""}));
  TQBTPCBObjectRec Removed;
  Removed.Layer = 1;
  List->AddChange(chRemoveTracksAndArcs, Removed);
  // A removal fills only the old side, and its new side is empty.
  EXPECT_EQ(Rows(), (std::vector<Row>{{"Layer", "", "TopLayer"}}));
}

TEST_F(ChangeList, ComponentUpdateOnlyWhenTheBoardDiffers) {
  // The component is placed at (100,200), angle 90, on layer 1; the record below matches it field
  // for field.
  const uint32_t U1 = Board->AddComponent("U1", "SO8", Pt(100, 200), 90, 1);
  TQBTPCBObjectRec Same;
  Same.Handle = U1;
  Same.Name = "U1";
  Same.Pattern = "SO8";
  Same.StartPoint = Pt(100, 200);
  Same.Angle = 90;
  Same.Layer = 1;
  Same.Placement = 2;
  List->AddComponentUpdate(Same);
  // The provider reports no difference, so nothing is added.
  EXPECT_EQ(List->Changes.Count(), 0);
  // The provider was asked in host coordinates.
  ASSERT_EQ(Board->CallsOf("ComponentDiffers").size(), 1u);
  // 100 thousandths reach the provider as 100 * 10000, the same scale ChangeLengthText uses for
  // udCoord.
  EXPECT_EQ(Board->CallsOf("ComponentDiffers")[0].Rec.StartPoint.X, 100 * 10000.0L);

  TQBTPCBObjectRec Moved = Same;
  Moved.StartPoint = Pt(101, 200);
  List->AddComponentUpdate(Moved);
  ASSERT_EQ(List->Changes.Count(), 1);
  EXPECT_EQ(Last().ChangeKind, chUpdateComponent);
  // Only the copy sent to the provider is scaled; the stored record keeps 101.
  EXPECT_EQ(Last().Rec.StartPoint.X, 101); // kept in thousandths
}

TEST_F(ChangeList, ApplyingCallsTheProviderInHostCoordinates) {
  TQBTIDFPointsList Square;
  // Five points, the last repeating the first; the outline call below receives all five.
  for (auto [X, Y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}) {
    Square.AddPoint(0, X, Y, 0);
  }
  const uint32_t Room = Board->AddRoom("R", {{0, 0}, {5, 0}, {5, 5}});
  List->AddTrackChange(Pt(1, 2), Pt(3, 4), 5, 32, true);
  List->AddArcChange(Pt(0, 0), Pt(10, 0), 90, 2, 56, true);
  List->AddFillChange({Pt(1, 1), Pt(2, 2)}, true, 1);
  List->AddRoomChange("IDF_Placement_Keepout", &Square, 1, true);
  List->AddRoomShape(Room, &Square);
  List->AddRoomRename(Room, "S");
  List->AddRegionChange(&Square, 56, true);
  List->AddBoardOutline(&Square);
  TQBTPCBObjectRec Hole;
  Hole.StartPoint = Pt(7, 8);
  Hole.Width = 30;
  Hole.Plated = true;
  List->AddHole(Hole);
  List->AddChange(chRemoveRule, TQBTPCBObjectRec());
  // ApplyChange is called directly, without the dialog, so the board records no BeginModify or
  // EndModify here.
  for (int I = 0; I < List->Changes.Count(); ++I) {
    List->ApplyChange(*List->Changes.Items(I));
  }
  const auto Track = Board->CallsOf("CreateTrack").at(0);
  // A Y of 2 becomes 20000 and a width of 5 becomes 50000: points and widths are both scaled by
  // 10000.
  EXPECT_EQ(Track.StartPoint.Y, 20000);
  EXPECT_EQ(Track.Width, 50000);
  EXPECT_EQ(Track.Layer, 32);
  EXPECT_TRUE(Track.IsKeepOut);
  // Angles reach the provider unscaled.
  EXPECT_EQ(Board->CallsOf("CreateArc").at(0).Angle, 90);
  EXPECT_EQ(Board->CallsOf("CreateFill").at(0).Rect.Second.X, 20000);
  // Point lists stay in thousandths.
  EXPECT_EQ(Board->CallsOf("CreateRoom").at(0).Points.at(2).X, 10);
  EXPECT_EQ(Board->CallsOf("SetRoomShape").at(0).Handle, Room);
  EXPECT_EQ(Board->CallsOf("SetRuleName").at(0).Name, "S");
  EXPECT_EQ(Board->CallsOf("CreateRegion").at(0).Layer, 56);
  EXPECT_EQ(Board->CallsOf("SetBoardOutline").at(0).Points.size(), 5u);
  // A hole width of 30 becomes 300000.
  EXPECT_EQ(Board->CallsOf("CreateHole").at(0).Rec.Width, 300000);
  // There are nine calls, one for each change except the rule removal.
  EXPECT_EQ(Board->Calls.size(), 9u); // removing a rule does nothing

  // Excluded changes touch nothing; an unknown kind is refused.
  Board->ResetCounts();
  List->Changes.Items(0)->Excluded = true;
  List->ApplyChange(*List->Changes.Items(0));
  EXPECT_TRUE(Board->Calls.empty());
  TQBTApplyToBoardItem Bad;
  // A kind that neither ApplyChange nor GetChangeDescription handles makes both throw.
  Bad.ChangeKind = static_cast<TQBTChangeKind>(14);
  EXPECT_THROW(List->ApplyChange(Bad), Exception);
  EXPECT_THROW(List->GetChangeDescription(Bad, udTHOU), Exception);
}

TEST_F(ChangeList, CopiesShareOutlinesAndCarryChecks) {
  TQBTIDFPointsList Outline;
  List->AddBoardOutline(&Outline);
  List->AddRoomRename(3, "A");
  TQBTApplyToBoardItems Copy;
  // The outline is held by pointer, so the copy points at the same point list rather than a
  // duplicate.
  Copy.Assign(List->Changes);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy.Items(0)->Rec.BoundingPolygon, &Outline);
  EXPECT_EQ(Copy.Items(1)->Rec.Name, "A");
  Copy.SetChangeExcluded(1, true);
  // Assigning back carries each item's excluded flag to the original list by position.
  List->Changes.Assign(Copy);
  EXPECT_FALSE(List->Changes.Items(0)->Excluded);
  EXPECT_TRUE(List->Changes.Items(1)->Excluded);
}

// Five changes applied through the dialog and the progress, as the script answers them.
class ApplyChanges : public ChangeList {
protected:
  // Indices 0 to 4 below refer to these changes in this order, with the fill at index 2.
  void SetUp() override {
    List->AddTrackChange(Pt(1, 0), Pt(2, 0), 5, 1, true);
    List->AddTrackChange(Pt(3, 0), Pt(4, 0), 5, 1, true);
    List->AddFillChange({Pt(1, 1), Pt(2, 2)}, true, 1);
    List->AddTrackChange(Pt(5, 0), Pt(6, 0), 5, 1, true);
    List->AddTrackChange(Pt(7, 0), Pt(8, 0), 5, 1, true);
    List->ReportText = "report";
    // With mil display the progress lines read in mil.
    GetParams().DisplayUnits = udTHOU;
  }
  // The progress form is reached through GetProgressForm rather than owned by the fixture, so it
  // is freed after each test.
  void TearDown() override { FreeProgressForm(); }

  // Runs ApplyChanges under the script; the operations the board saw, modify bracket included.
  std::vector<std::string> Apply(std::string_view Script, bool Expected) {
    // The presenter answers forms from the script while Installed lives, which covers the whole
    // ApplyChanges call.
    TScriptedPresenter Presenter(ParseJson(Script));
    test::ScopedFormPresenter Installed(Presenter);
    EXPECT_EQ(List->ApplyChanges(), Expected);
    return Operations();
  }
  std::vector<std::string> Operations() const {
    std::vector<std::string> Names;
    for (const auto& Call : Board->Calls) {
      Names.push_back(Call.Operation);
    }
    return Names;
  }
  std::vector<std::string> ProgressLines() { return GetProgressForm().Memo.Lines; }
};

TEST_F(ApplyChanges, TheChosenChangesAreAppliedAndEveryOneIsListed) {
  // Unchecking entries 1 and 3 leaves the track at index 0, the fill and the track at index 4.
  const auto Ops = Apply(R"({"forms": {"QBTIDFApplyChangesForm":
      {"uncheck": {"ListOfChanges": [1, 3]}, "press": "&Apply"}}})",
                         true);
  EXPECT_EQ(Ops, (std::vector<std::string>{"BeginModify", "CreateTrack", "CreateFill",
                                           "CreateTrack", "EndModify"}));
  EXPECT_TRUE(List->Changes.Items(1)->Excluded);
  EXPECT_TRUE(List->Changes.Items(3)->Excluded);
  // The test takes the last five progress lines to be the five changes in order, so Lines.size() -
  // 4 is index 1, listed even though it was excluded.
  const auto Lines = ProgressLines();
  ASSERT_GE(Lines.size(), 5u);
  EXPECT_EQ(Lines[Lines.size() - 4], "Create track at (3.000mil,0.000mil) on [TopLayer] layer");
}

TEST_F(ApplyChanges, CancellingTheDialogAppliesNothing) {
  // A cancelled dialog still leaves the BeginModify and EndModify pair, and no item is marked
  // excluded.
  EXPECT_EQ(Apply(R"({"forms": {"QBTIDFApplyChangesForm": {"press": "Cancel"}}})", false),
            (std::vector<std::string>{"BeginModify", "EndModify"}));
  EXPECT_FALSE(List->Changes.Items(1)->Excluded);
}

TEST_F(ApplyChanges, CancellingTheProgressKeepsWhatWasApplied) {
  const auto Ops = Apply(R"({"forms": {"QBTIDFApplyChangesForm": {"press": "&Apply"},
      "QBTProgressForm": {"cancel": {"process": "{5A7E4935-4AF5-4775-A137-ED2125A30A0C}",
                                     "lines": 3}}}})",
                         false);
  EXPECT_EQ(Ops, (std::vector<std::string>{"BeginModify", "CreateTrack", "CreateTrack",
                                           "CreateFill", "EndModify"}));
}

TEST_F(ApplyChanges, AnErrorEndsTheRunAtItsChange) {
  // The third change fails; the failed CreateFill is not among the recorded calls, yet EndModify
  // still closes the bracket before the exception leaves.
  Board->FailOn = "CreateFill";
  TScriptedPresenter Presenter(
      ParseJson(R"({"forms": {"QBTIDFApplyChangesForm": {"press": "&Apply"}}})"));
  test::ScopedFormPresenter Installed(Presenter);
  EXPECT_THROW(List->ApplyChanges(), Exception);
  EXPECT_EQ(Operations(),
            (std::vector<std::string>{"BeginModify", "CreateTrack", "CreateTrack", "EndModify"}));
  // The process ended with the error: nothing keeps the progress dialog open.
  EXPECT_FALSE(GetProgressForm().Visible());
}

TEST_F(ApplyChanges, AnEmptyListSaysSo) {
  // This list has no changes but shares the fixture's board, so Operations still reads that
  // board's calls.
  TQBTRef<TQBTApplyToBoard> Empty(new TQBTApplyToBoard(Objects));
  test::DrivingPresenter Presenter;
  EXPECT_TRUE(Empty->ApplyChanges());
  ASSERT_EQ(Presenter.Boxes.size(), 1u);
  EXPECT_EQ(Presenter.Boxes[0].Text, "File does not contain any information to import.");
  // The only thing shown is the message box; the Apply Changes dialog never opens, yet the result
  // is true.
  EXPECT_EQ(Presenter.ModalShown, 0);
  EXPECT_EQ(Operations(), (std::vector<std::string>{"BeginModify", "EndModify"}));
}

} // namespace
} // namespace qbt
