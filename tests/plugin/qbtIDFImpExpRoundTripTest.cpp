// The round trip against the real host: a board exported with the default options and imported
// again asks for nothing but the board outline's update; imported into a board that holds only
// the footprint libraries it recreates what was exported, and a second import then asks for
// nothing but the outline again. In thousandths and millimetres, in versions 3.0 and 2.0.
#include "host/qbtIDFPCBVendra.h"
#include "idf/qbtIDFLog.h"
#include "module/BravikHost.h"
#include "platform/FormPresenters.h"
#include "plugin/qbtIDFImpExp.h"
#include "support/ConverterRuns.h"
#include "support/DrivingPresenter.h"
#include "support/TempDir.h"
#include "ui/qbtIDFProgressForm.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace qbt {
namespace {

using test::TempDir;

const char* const Library = R"({"format": "vpcb-library", "version": 1, "footprints": [
  {"name": "SO8", "height": 60,
   "pads": [{"name": "1", "x": -100, "y": 0, "hole": 30}, {"name": "2", "x": 100, "y": 0, "hole": 30}],
   "bodies": [{"standoff": 2, "height": 60, "side": "top", "layer": 57,
               "contour": [[-150, -80], [150, -80], [150, 80], [-150, 80]]}]},
  {"name": "RES", "height": 20,
   "pads": [{"name": "1", "x": -50, "y": 0}, {"name": "2", "x": 50, "y": 0}],
   "bodies": [{"standoff": 0, "height": 20, "side": "top", "layer": 57,
               "contour": [[-60, -20], [60, -20], [60, 20], [-60, 20]]}]}]})";

// Everything the export writes: components on both sides and at odd angles and places, free
// pads of the three hole types, a board cut-out, a group room and keep-out rooms, and keep-out
// tracks, arcs and fills on the top, bottom and keep-out layers, on and off the whole-thou grid.
const char* const Objects = R"(
  "outline": [{"x": 0, "y": 0}, {"x": 4000, "y": 0}, {"x": 4000, "y": 3000}, {"x": 0, "y": 3000}],
  "cutouts": [[{"x": 3500, "y": 2500}, {"x": 3700, "y": 2500}, {"x": 3700, "y": 2700},
               {"x": 3500, "y": 2700}]],
  "components": [
    {"designator": "U1", "comment": "LM358", "footprint": "SO8", "x": 1000, "y": 1000,
     "rotation": 0, "layer": 1,
     "bodies": [{"standoff": 2, "height": 60, "side": "top", "layer": 57,
                 "contour": [[900, 940], [1100, 940], [1100, 1060], [900, 1060]]}],
     "pads": [{"name": "1", "x": 1000, "y": 1000, "hole": 30}]},
    {"designator": "U2", "comment": "LM358", "footprint": "SO8", "x": 2000.5, "y": 1500.25,
     "rotation": 30, "layer": 32,
     "bodies": [{"standoff": 2, "height": 60, "side": "bottom", "layer": 57,
                 "contour": [[1900.5, 1440.25], [2100.5, 1440.25], [2100.5, 1560.25], [1900.5, 1560.25]]}],
     "pads": [{"name": "1", "x": 2000.5, "y": 1500.25, "hole": 30}]},
    {"designator": "R1", "comment": "10k", "footprint": "RES", "x": 1500, "y": 700,
     "rotation": 90, "layer": 1,
     "bodies": [{"standoff": 2, "height": 60, "side": "top", "layer": 57,
                 "contour": [[1400, 640], [1600, 640], [1600, 760], [1400, 760]]}],
     "pads": [{"name": "1", "x": 1500, "y": 700, "hole": 30}]},
    {"designator": "R2", "comment": "4k7", "footprint": "RES", "x": 2500, "y": 700,
     "rotation": 270, "layer": 32,
     "bodies": [{"standoff": 2, "height": 60, "side": "bottom", "layer": 57,
                 "contour": [[2400, 640], [2600, 640], [2600, 760], [2400, 760]]}],
     "pads": [{"name": "1", "x": 2500, "y": 700, "hole": 30}]}],
  "pads": [{"name": "MTG1", "x": 100, "y": 100, "hole": 125},
           {"name": "X1", "x": 3900.3, "y": 2900.7, "hole": 40, "plated": false}],
  "tracks": [
    {"x1": 200, "y1": 200, "x2": 600, "y2": 200, "width": 10, "layer": 1, "keepOut": true},
    {"x1": 210.3, "y1": 420.7, "x2": 700.9, "y2": 380.1, "width": 7.5, "layer": 32, "keepOut": true},
    {"x1": 300, "y1": 2800, "x2": 300, "y2": 2500.5, "width": 12, "layer": 56, "keepOut": true}],
  "arcs": [
    {"cx": 1000, "cy": 2000, "r": 200, "a1": 0, "a2": 90, "width": 10, "layer": 1, "keepOut": true},
    {"cx": 1600.3, "cy": 2100.7, "r": 150.2, "a1": 10, "a2": 190, "width": 8, "layer": 32,
     "keepOut": true},
    {"cx": 2200, "cy": 2200, "r": 100, "a1": 300, "a2": 210, "width": 6, "layer": 56,
     "keepOut": true},
    {"cx": 2700.5, "cy": 2300.5, "r": 120, "a1": 45.3, "a2": 77.7, "width": 5, "layer": 56,
     "keepOut": true}],
  "fills": [
    {"x1": 3000, "y1": 200, "x2": 3300, "y2": 400, "layer": 56, "keepOut": true},
    {"x1": 3000.5, "y1": 600.5, "x2": 3200.25, "y2": 800.75, "layer": 1, "keepOut": true}],
  "rooms": [
    {"name": "Power", "layer": 1, "shape": [[100, 1500], [900, 1500], [900, 2400], [100, 2400]]},
    {"name": "Quiet", "layer": 32, "keepOut": true,
     "shape": [[3000, 1000], [3600, 1000], [3600, 1400], [3000, 1400]]},
    {"name": "NoParts", "layer": 1, "keepOut": true,
     "shape": [[2000, 2600], [2400, 2600], [2400, 2900], [2000, 2900]]}])";

// One board object as the comparison sees it; lengths in thousandths of an inch.
struct TSeen {
  TQBTPCBObjectKind Kind = okNone;
  std::string Name, Pattern, Comment;
  uint8_t Layer = 0;
  TQBTPointRec Start, End;
  long double Angle = 0, Width = 0, Hole = 0;
  bool KeepOut = false, Plated = false;
  std::vector<TQBTPointRec> Shape;

  std::string Text() const {
    std::ostringstream S;
    S << int(Kind) << " [" << Name << "] " << Pattern << " " << Comment << " L" << int(Layer)
      << " (" << double(Start.X) << "," << double(Start.Y) << ")-(" << double(End.X) << ","
      << double(End.Y) << ") a" << double(Angle) << " w" << double(Width) << " h" << double(Hole)
      << (KeepOut ? " keep-out" : "") << (Plated ? " plated" : "") << " " << Shape.size()
      << " points";
    return S.str();
  }
};

bool Near(long double A, long double B, long double Tolerance) {
  return std::fabs(A - B) <= Tolerance;
}
bool Near(const TQBTPointRec& A, const TQBTPointRec& B, long double Tolerance) {
  return Near(A.X, B.X, Tolerance) && Near(A.Y, B.Y, Tolerance);
}
long double AngleGap(long double A, long double B) {
  const long double D = std::fmod(std::fabs(A - B), 360.0L);
  return std::min(D, 360 - D);
}

// Whether the recreated object R stands for the original O, within Tolerance.
bool Recreates(const TSeen& R, const TSeen& O, long double Tolerance) {
  if (R.Kind != O.Kind || R.Layer != O.Layer || R.KeepOut != O.KeepOut) {
    return false;
  }
  switch (O.Kind) {
  case okComponent:
    return R.Name == O.Name && R.Pattern == O.Pattern && R.Comment == O.Comment &&
           Near(R.Start, O.Start, Tolerance) && AngleGap(R.Angle, O.Angle) < 1e-6L;
  case okPad: // a hole: the designator is not carried
    return Near(R.Start, O.Start, Tolerance) && Near(R.Hole, O.Hole, Tolerance) &&
           R.Plated == O.Plated;
  case okTrack:
    return Near(R.Width, O.Width, Tolerance) &&
           ((Near(R.Start, O.Start, Tolerance) && Near(R.End, O.End, Tolerance)) ||
            (Near(R.Start, O.End, Tolerance) && Near(R.End, O.Start, Tolerance)));
  case okArc:
    return Near(R.Width, O.Width, Tolerance) && Near(R.Start, O.Start, Tolerance) &&
           Near(R.End, O.End, Tolerance) && Near(R.Angle, O.Angle, 1e-3L);
  case okFill:
    return Near(R.Start, O.Start, Tolerance) && Near(R.End, O.End, Tolerance);
  case okRule: {
    // A placement keep-out comes back under the name the import gives it.
    if ((O.KeepOut ? "IDF_Placement_Keepout" : O.Name) != R.Name ||
        R.Shape.size() != O.Shape.size()) {
      return false;
    }
    for (size_t I = 0; I < O.Shape.size(); ++I) {
      if (!Near(R.Shape[I], O.Shape[I], Tolerance)) {
        return false;
      }
    }
    return true;
  }
  default:
    return false;
  }
}

class RoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeVendraProvider();
    ClearReportedFootprints();
    GetLog().Clear();
    test::WriteBytes(Dir.File("lib.vpcb"), Library);
    Saved = GetParams().ExportParams.Sections;
  }
  void TearDown() override {
    bravik::CloseBoard();
    FreeProgressForm();
    GetLog().Clear();
  }

  // A board of the objects given (none: the libraries only).
  void OpenBoard(const std::string& Fields) {
    if (!BoardText.empty() && !Fields.empty()) {
      return OpenText(BoardText);
    }
    OpenText(R"({"format": "vpcb", "version": 1, "units": "mil", "libraries": [)" + Libraries +
             "]" + (Fields.empty() ? "" : ", " + Fields) + "}");
  }
  void OpenText(const std::string& Text) {
    bravik::DocumentError Error;
    ASSERT_TRUE(bravik::OpenBoardText(Text, Dir.File("board.vpcb"), &Error)) << Error.Text();
  }

  // The export as the driver runs it with the default options.
  void Export(const std::string& Name, TQBTIDFUnitsDef Units, TQBTIDFVerNumber Version) {
    TQBTIDFFilePCB File(Name, GetCurrentProvider());
    File.SetVersion(Version);
    File.BoardFile.Header.Units = Units;
    test::RunExportConverters(File);
    File.ConvertFromThou(Units);
    File.AdjustToVersion(Version);
    ASSERT_EQ(GetLog().CountOf(LogErrorKinds), 0) << GetLog().GetText(LogExportKinds);
    File.SaveToFile(Name);
  }

  // The import as the driver runs it; the changes it asks for, applied (every one confirmed)
  // when Apply is set.
  std::vector<std::string> Import(const std::string& Name, bool Apply) {
    GetLog().Clear();
    TQBTIDFFilePCB File(Name, GetCurrentProvider());
    test::ImportFiles(File, Name);
    std::vector<std::string> Asked;
    const TQBTApplyToBoardItems& Changes = File.ApplyToBoard->Changes;
    for (int I = 0; I < Changes.Count(); ++I) {
      Asked.push_back(File.ApplyToBoard->GetChangeDescription(*Changes.Items(I), udTHOU));
    }
    if (Apply) {
      TScriptedPresenter Presenter(
          ParseJson(R"({"forms": {"QBTIDFApplyChangesForm": {"press": "&Apply"}}})"));
      test::ScopedFormPresenter Installed(Presenter);
      EXPECT_TRUE(File.ApplyToBoard->ApplyChanges());
    }
    return Asked;
  }

  // The objects of the current board that a round trip carries.
  std::vector<TSeen> Seen() {
    const TQBTRef<IQBTPCBObjectProvider> Provider = GetCurrentProvider();
    std::vector<TSeen> Found;
    Provider->EnumObjects([&](uint32_t Handle) {
      TQBTPCBObjectRec R;
      Provider->ReadObject(Handle, R);
      std::unique_ptr<TQBTIDFPointsList> Owned(R.BoundingPolygon);
      TSeen S;
      S.Kind = R.Kind;
      S.Name = R.Name;
      S.Layer = R.Layer;
      S.KeepOut = R.IsKeepOut;
      switch (R.Kind) {
      case okComponent:
        S.Pattern = R.Pattern;
        S.Comment = R.Comment;
        S.Start = R.StartPoint;
        S.Angle = R.Angle;
        break;
      case okPad:
        if (R.Component != 0) {
          return;
        }
        S.Start = R.StartPoint;
        S.Hole = R.HoleSize;
        S.Plated = R.Plated;
        S.Layer = 0; // pads are multi-layer wherever they come from
        break;
      case okTrack:
      case okArc:
      case okFill:
        if (R.Component != 0 || !R.IsKeepOut) {
          return;
        }
        S.Start = R.StartPoint;
        S.End = R.EndPoint;
        S.Angle = R.Angle;
        S.Width = R.Width;
        break;
      case okRule:
        if (R.RuleKind != RoomRuleKind || R.BoundingPolygon == nullptr) {
          return;
        }
        for (int I = 0; I < R.BoundingPolygon->Count(); ++I) {
          S.Shape.push_back(
              {R.BoundingPolygon->PointItems(I)->X, R.BoundingPolygon->PointItems(I)->Y});
        }
        break;
      default:
        return;
      }
      Found.push_back(S);
    });
    return Found;
  }

  // The board cut-outs as the host writes them.
  static std::string Cutouts() {
    const std::string Text = bravik::BoardText();
    const size_t From = Text.find("\"cutouts\"");
    if (From == std::string::npos) {
      return {};
    }
    std::string Cut = Text.substr(From, Text.find("\n  ]", From) - From);
    // An arc ending at 360 degrees ends at 0.
    for (size_t At = Cut.find(": 360}"); At != std::string::npos; At = Cut.find(": 360}", At)) {
      Cut.replace(At, 6, ": 0}");
    }
    return Cut;
  }

  // Export, import into the same board, into a board of libraries only, and again.
  void Run(TQBTIDFUnitsDef Units, TQBTIDFVerNumber Version, long double Tolerance,
           const std::vector<TQBTPCBObjectKind>& Carried) {
    const std::string Name = Dir.File(Units == udMM ? "board_mm.emn" : "board.emn");
    OpenBoard(Objects);
    const std::vector<TSeen> Original = Seen();
    const std::string OriginalCutouts = Cutouts();
    Export(Name, Units, Version);

    const std::vector<std::string> OutlineOnly = {"Update bounds of board outline"};
    EXPECT_EQ(Import(Name, false), OutlineOnly) << "into the same board";

    OpenBoard("");
    const std::vector<std::string> First = Import(Name, true);
    EXPECT_GT(First.size(), 1u);
    const std::vector<TSeen> Made = Seen();
    for (const TSeen& O : Original) {
      if (std::find(Carried.begin(), Carried.end(), O.Kind) == Carried.end() || NotExported(O)) {
        continue;
      }
      EXPECT_TRUE(std::any_of(Made.begin(), Made.end(),
                              [&](const TSeen& R) { return Recreates(R, O, Tolerance); }))
          << "not recreated: " << O.Text();
    }
    size_t Expected = 0;
    for (const TSeen& O : Original) {
      Expected += NotExported(O) ? 0 : std::count(Carried.begin(), Carried.end(), O.Kind);
    }
    EXPECT_EQ(Made.size(), Expected);
    EXPECT_EQ(Cutouts(), OriginalCutouts);

    // Applied, the outline's update leaves the board as it was: no cut-out is cut twice.
    EXPECT_EQ(Import(Name, true), OutlineOnly) << "a second time";
    EXPECT_EQ(Seen().size(), Made.size());
    EXPECT_EQ(Cutouts(), OriginalCutouts);
  }

  TempDir Dir;
  TQBTIDFExportSections Saved;
  // The library list of the boards, and the whole text of the board exported when not the
  // board of this file.
  std::string Libraries = "\"lib.vpcb\"";
  std::string BoardText;
  // Objects of the board that the export does not write.
  std::function<bool(const TSeen&)> NotExported = [](const TSeen&) { return false; };
};

TEST_F(RoundTrip, ThousandthsVersion3) {
  Run(udTHOU, vn30, 1e-3L, {okComponent, okPad, okTrack, okArc, okFill, okRule});
}

TEST_F(RoundTrip, MillimetresVersion3) {
  Run(udMM, vn30, 1e-3L, {okComponent, okPad, okTrack, okArc, okFill, okRule});
}

TEST_F(RoundTrip, ThousandthsVersion2) {
  // A version 2.0 hole has no type: it reads as a pin hole and is not imported.
  Run(udTHOU, vn20, 1e-3L, {okComponent, okTrack, okArc, okFill, okRule});
}

TEST_F(RoundTrip, MillimetresVersion2) {
  Run(udMM, vn20, 1e-3L, {okComponent, okTrack, okArc, okFill, okRule});
}

// The example board of the host, every feature the plug-ins translate on it.
class ExampleRoundTrip : public RoundTrip {
protected:
  void SetUp() override {
    RoundTrip::SetUp();
    const std::filesystem::path Folder =
        std::filesystem::path(QBT_TESTS_DIR).parent_path() / "examples" / "board";
    BoardText = test::ReadBytes((Folder / "board.vpcb").string());
    ASSERT_FALSE(BoardText.empty());
    // The board names its library relative to where it was made; here it lies beside it.
    Libraries = "\"" + (Folder / "footprints.vpcb").string() + "\"";
    const size_t From = BoardText.find("\"libraries\"");
    ASSERT_NE(From, std::string::npos);
    const size_t To = BoardText.find(']', From);
    BoardText.replace(From, To + 1 - From, "\"libraries\": [" + Libraries + "]");
    NotExported = [](const TSeen& O) {
      return (O.Kind == okRule && O.Name.empty()) ||
             (O.Kind == okArc && std::fabs(std::fabs(O.Angle) - 360) < 0.5L);
    };
  }
};

TEST_F(ExampleRoundTrip, ThousandthsVersion3) {
  Run(udTHOU, vn30, 1e-3L, {okComponent, okPad, okTrack, okArc, okFill, okRule});
}

TEST_F(ExampleRoundTrip, MillimetresVersion2) {
  Run(udMM, vn20, 1e-3L, {okComponent, okTrack, okArc, okFill, okRule});
}

} // namespace
} // namespace qbt
