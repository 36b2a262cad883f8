/*
 * Checks form controls without a display: caption accelerator stripping, memo line splitting,
 * progress-bar clamping, and how a TServerDialog refuses user actions on disabled or hidden
 * controls and on their children.
 */
#include "platform/Forms.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

TEST(Forms, CaptionsLoseTheirAcceleratorMarks) {
  const std::pair<const char*, const char*> Cases[] = {
      {"&Apply", "Apply"}, {"Placement K&eepout", "Placement Keepout"},
      {"a && b", "a & b"}, {"&&&x", "&x"},
      {"end&", "end"},     {"", ""}};
  // A doubled ampersand yields one literal ampersand and a single one is dropped, so "&&&x"
  // becomes "&x" and a trailing one vanishes.
  for (const auto& [Caption, Text] : Cases) {
    EXPECT_EQ(StripAccelerators(Caption), Text) << Caption;
  }
}

TEST(Forms, AMemoSplitsItsTextAtEveryKindOfLineBreak) {
  TServerDialog Form("F");
  TMemo& Memo = Form.Add<TMemo>(nullptr, "Memo");
  const struct {
    const char* Text;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\r\n", {""}},
  };
  // A trailing break adds no empty last line, so "\r\n" alone gives one empty line; Text joins the
  // lines with "\r\n" whatever break was read.
  for (const auto& C : Cases) {
    Memo.SetText(C.Text);
    EXPECT_EQ(Memo.Lines, C.Lines) << C.Text;
  }
  Memo.SetText("a\nb");
  EXPECT_EQ(Memo.Text(), "a\r\nb");
}

TEST(Forms, AProgressBarKeepsItsPositionWithinItsRange) {
  TServerDialog Form("F");
  TProgressBar& Bar = Form.Add<TProgressBar>(nullptr, "Bar");
  EXPECT_EQ(Bar.Max(), 100);
  // Position stays between 0 and Max: lowering Max to 40 pulls it from 100 down to 40, and a
  // negative Max becomes 0.
  Bar.SetPosition(150);
  EXPECT_EQ(Bar.Position(), 100);
  Bar.SetMax(40);
  EXPECT_EQ(Bar.Position(), 40);
  Bar.SetPosition(-3);
  EXPECT_EQ(Bar.Position(), 0);
  Bar.SetMax(-5);
  EXPECT_EQ(Bar.Max(), 0);
}

TEST(Forms, DisabledOrHiddenControlsAndTheirChildrenTakeNoUserAction) {
  TServerDialog Form("F");
  TGroupBox& Group = Form.Add<TGroupBox>(nullptr, "Group");
  TCheckBox& Box = Form.Add<TCheckBox>(&Group, "Box");
  TButton& Ok = Form.Add<TButton>(nullptr, "Ok");
  int Clicks = 0;
  Ok.OnClick = [&] { ++Clicks; };
  Ok.Default = true;
  Group.Enabled = false;
  // Box's group is disabled, so the check is refused and focus passes over Box to Ok; once Ok is
  // hidden too, neither Enter nor a click fires it.
  Form.SetChecked(Box, true);
  EXPECT_FALSE(Box.Checked);
  EXPECT_EQ(Form.NextFocusable(nullptr), &Ok);
  Ok.Visible = false;
  Form.PressEnter();
  Form.ClickButton(Ok);
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(Form.NextFocusable(nullptr), nullptr);
  Group.Enabled = true;
  Ok.Visible = true;
  Form.SetChecked(Box, true);
  Form.PressEnter();
  EXPECT_TRUE(Box.Checked);
  EXPECT_EQ(Clicks, 1);
  // FindComponent matches names without regard to case.
  EXPECT_EQ(Form.FindComponent("box"), &Box);
}

} // namespace
} // namespace qbt
