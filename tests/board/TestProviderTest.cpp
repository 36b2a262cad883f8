// The test board keeps the provider contract that the translation's tests rely on.
#include "support/TestProvider.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

using test::Pt;
using test::TTestProvider;

// Only the fields that belong to the object's kind are filled. The Name set below on a track and
// on a kind-less record must not come back.
TEST(TestProvider, ReadObjectFillsOnlyTheFieldsOfTheKind) {
  auto Provider = TTestProvider::Create();
  const uint32_t U1 = Provider->AddComponent("U1", "SO8", Pt(1, 2), 90);
  const uint32_t Track = Provider->AddTrack(Pt(0, 0), Pt(10, 5), 57, U1);
  const uint32_t Rule = Provider->AddRule("Width", 3, 1);
  const uint32_t Room = Provider->AddRoom("R", {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TQBTPCBObjectRec Region;
  Region.Layer = 1;
  Region.Name = "not read";
  const uint32_t Other = Provider->AddObject(Region);
  Provider->Object(Track).Rec.Name = "not read";

  TQBTPCBObjectRec R;
  Provider->ReadObject(Track, R);
  EXPECT_EQ(R.Kind, okTrack);
  EXPECT_EQ(R.Component, U1);
  EXPECT_EQ(R.Name, "");
  // The bounding rectangle's second corner is the track's end point (10, 5).
  EXPECT_EQ(R.BoundingRect.Second.Y, 5);

  // An object added with no kind keeps its handle but reads as okNone.
  Provider->ReadObject(Other, R);
  EXPECT_EQ(R.Handle, Other);
  EXPECT_EQ(R.Kind, okNone);
  EXPECT_EQ(R.Name, "");

  // Handle 0 reads as an empty record with handle 0.
  Provider->ReadObject(0, R);
  EXPECT_EQ(R.Handle, 0u);
  EXPECT_EQ(R.Kind, okNone);

  // R still holds the room-less earlier reads here. The rule's read leaves no polygon and no
  // keep-out flag, so each read resets those fields.
  Provider->ReadObject(Rule, R);
  EXPECT_EQ(R.BoundingPolygon, nullptr);
  EXPECT_FALSE(R.IsKeepOut);

  Provider->ReadObject(Room, R);
  // The caller owns the polygon ReadObject returns. The room's four corners come back as five
  // points, with the last repeating the first.
  std::unique_ptr<TQBTIDFPointsList> Shape(R.BoundingPolygon);
  ASSERT_NE(Shape, nullptr);
  ASSERT_EQ(Shape->Count(), 5);
  EXPECT_EQ(Shape->PointItems(4)->X, Shape->PointItems(0)->X);
  EXPECT_EQ(R.BoundingRect.Second.X, 10);
  // ReadCount counts every ReadObject call, including those for handle 0 and the kind-less object.
  EXPECT_EQ(Provider->ReadCount, 5);
}

TEST(TestProvider, LayersByNumberAndName) {
  auto Provider = TTestProvider::Create();
  // Layer numbers outside the named ones give an empty name. Lookup by name ignores case.
  EXPECT_EQ(Provider->GetLayerName(0), "");
  EXPECT_EQ(Provider->GetLayerName(83), "");
  EXPECT_EQ(Provider->GetLayerName(57), "Mechanical1");
  EXPECT_EQ(Provider->GetLayerByName("keepoutlayer"), 56);
  TStringList Names;
  Provider->ListLayers(Names, Provider->GetAllLayers(), Provider->GetSignalLayers());
  // Listing all layers with the signal layers gives 43 names, from TopOverlay to ConnectLayer.
  ASSERT_EQ(Names.Count(), 43);
  EXPECT_EQ(Names.Strings(0), "TopOverlay");
  EXPECT_EQ(Names.Strings(42), "ConnectLayer");
}

TEST(TestProvider, ChangesAreRecordedAndAppliedInHostCoordinates) {
  test::TTestCoordConvert Coords;
  // K host units make one mil. Stored objects are in mils, while recorded calls keep the host
  // values.
  const long double K = test::TTestCoordConvert::PerMil;
  auto Provider = TTestProvider::Create();
  Provider->MissingFootprints = {"NOPE"};
  // Missing footprints are reported once across calls, so the record is cleared before the test
  // and after it, keeping the warning count exact.
  ClearReportedFootprints();

  TQBTPCBObjectRec Hole;
  Hole.StartPoint = Pt(10 * K, 20 * K);
  Hole.Width = 3 * K;
  Hole.HoleSize = 99 * K;
  const uint32_t H = Provider->CreateHole(Hole);
  // The stored hole size comes from Width (3 mils), not from HoleSize. The hole is also named MTG.
  EXPECT_EQ(Provider->Object(H).Rec.HoleSize, 3);
  EXPECT_EQ(Provider->Object(H).Rec.Name, "MTG");

  TQBTPCBObjectRec Wanted;
  Wanted.Pattern = "nope";
  // The pattern matches the missing name NOPE regardless of case. Both attempts fail with handle
  // 0, but only the first warns.
  EXPECT_EQ(Provider->CreateComponent(Wanted), 0u);
  EXPECT_EQ(Provider->CreateComponent(Wanted), 0u);
  EXPECT_EQ(Provider->Warnings.size(), 1u);

  Wanted.Pattern = "SO8";
  Wanted.Name = "U9";
  Wanted.Placement = 2; // PLACED: movable
  Wanted.StartPoint = Pt(5 * K, 0);
  const uint32_t U9 = Provider->CreateComponent(Wanted);
  ASSERT_NE(U9, 0u);
  EXPECT_EQ(Provider->Object(U9).Rec.StartPoint.X, 5);
  Wanted.Handle = U9;
  EXPECT_FALSE(Provider->ComponentDiffers(Wanted));
  // Only applied fields are compared, and ComponentDiffers leaves the object as it was: its angle
  // stays 0.
  Wanted.Height = 40; // not applied, so no difference
  EXPECT_FALSE(Provider->ComponentDiffers(Wanted));
  Wanted.Angle = 90;
  EXPECT_TRUE(Provider->ComponentDiffers(Wanted));
  EXPECT_EQ(Provider->Object(U9).Rec.Angle, 0);

  const auto Calls = Provider->CallsOf("CreateComponent");
  ASSERT_EQ(Calls.size(), 3u);
  // The failed calls are recorded too, so the third call is the successful one, kept in host
  // units.
  EXPECT_EQ(Calls[2].Rec.StartPoint.X, 5 * K);
  EXPECT_EQ(Calls[2].Handle, U9);
  ClearReportedFootprints();
}

// The host stores no placement status: a component reads as PLACED, or UNPLACED on a board
// flagged so, whatever an update asked; the update sets movability only.
TEST(TestProvider, AComponentReadsAsPlacedOrUnplacedOnly) {
  test::TTestCoordConvert Coords;
  auto Provider = TTestProvider::Create();
  const uint32_t U1 = Provider->AddComponent("U1", "SO8", Pt(0, 0));
  const uint32_t U2 = Provider->AddComponent("U2", "SO8", Pt(0, 0));
  TQBTPCBObjectRec Wanted;
  Provider->ReadObject(U1, Wanted);
  Wanted.Placement = 0; // FIXED
  Wanted.StartPoint = Pt(0, 0);
  // FIXED (0) is applied as movability only: the component becomes immovable.
  EXPECT_TRUE(Provider->UpdateComponent(Wanted));
  EXPECT_FALSE(Provider->Object(U1).Movable);
  // Not movable now: the host leaves it alone.
  Wanted.Placement = 2;
  // An immovable component ignores a new placement, so there is nothing to change and the update
  // reports false.
  EXPECT_FALSE(Provider->ComponentDiffers(Wanted));
  EXPECT_FALSE(Provider->UpdateComponent(Wanted));

  const struct {
    bool Unplaced;
    uint8_t Placement;
  } Cases[] = {{false, 2}, {true, 1}};
  // Both the fixed U1 and the untouched U2 read the same way: PLACED (2) normally, UNPLACED (1)
  // when the board is flagged.
  for (const auto& C : Cases) {
    Provider->UnplacedComponents = C.Unplaced;
    for (uint32_t Handle : {U1, U2}) {
      TQBTPCBObjectRec R;
      Provider->ReadObject(Handle, R);
      EXPECT_EQ(R.Placement, C.Placement) << Handle << " unplaced " << C.Unplaced;
    }
  }
}

TEST(TestProvider, SaveTextFileWritesTheFileWithCrLf) {
  test::TempDir Out;
  const std::string Name = Out.File("notes.txt");
  test::WriteBytes(Name, "an older and longer text");
  auto Provider = TTestProvider::Create();
  Provider->SaveTextFile(Name, "one\ntwo\r\nthree", true);
  // LF and CR LF both become CR LF, with one added at the end. The older, longer content leaves no
  // tail.
  EXPECT_EQ(test::ReadBytes(Name), "one\r\ntwo\r\nthree\r\n");
  const auto Calls = Provider->CallsOf("SaveTextFile");
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Name, Name);
  // The call's Result records the open flag that was passed.
  EXPECT_TRUE(Calls[0].Result); // asked to open it
}

} // namespace
} // namespace qbt
