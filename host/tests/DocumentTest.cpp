// Board documents: the one written form, what a hand-written document keeps, refused documents
// and safe saving.
#include "HostTestSupport.h"

#include <clocale>

using namespace hosttest;

namespace {

// A hand-written board with a renamed layer, an outline arc, a circular cut-out, a locked bottom
// component turned 30 degrees, a layer named in another case, a half-unit coordinate, a zero-sweep
// keep-out arc, escaped text and a room with an empty name.
const char* const SmallBoard = R"({
  "format": "vpcb", "version": 1, "units": "mm", "unplacedComponents": true,
  "layerNames": {"57": "Board Shape"},
  "libraries": ["lib.vpcb"],
  "outline": [{"x": 0, "y": 0}, {"x": 1000, "y": 0},
              {"x": 1000, "y": 500, "cx": 1000, "cy": 750, "r": 250, "a1": 270, "a2": 90},
              {"x": 1000, "y": 1000}, {"x": 0, "y": 1000}],
  "cutouts": [[{"cx": 500, "cy": 500, "r": 50}]],
  "components": [{"designator": "R1", "comment": "10k", "footprint": "R0805", "x": 200.5, "y": 300,
                  "rotation": 30, "layer": "BottomLayer", "movable": false,
                  "pads": [{"name": "1", "x": 165.36, "y": 280, "hole": 0, "size": [40, 50], "layer": 32}]}],
  "pads": [{"name": "MTG1", "x": 50, "y": 50, "hole": 125, "size": [200, 200], "layer": "MultiLayer"}],
  "vias": [{"x": 10, "y": 20, "hole": 12, "size": 24, "from": 1, "to": 32, "layer": 74}],
  "tracks": [{"x1": 0, "y1": 0, "x2": 100, "y2": 0.00015, "width": 10, "layer": "board shape"}],
  "arcs": [{"cx": 5, "cy": 5, "r": 3, "a1": 0, "a2": 0, "width": 1, "layer": "KeepOutLayer", "keepOut": true}],
  "fills": [{"x1": 1, "y1": 2, "x2": 3, "y2": 4, "layer": "BottomLayer", "keepOut": true}],
  "texts": [{"text": "Caf\u00e9 \"q\"", "x": 1, "y": 1, "height": 60, "layer": "TopOverlay"}],
  "regions": [{"layer": "TopLayer", "kind": 0, "contour": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}]}],
  "rooms": [{"name": "", "layer": 1, "keepOut": true, "shape": [[0, 0], [10, 0], [10, 10]]}]
}
)";

TEST(MilsText, ConvertsExactlyToHostUnits) {
  // Each length goes through a document and is read back as the host holds it.
  struct Case {
    const char* Text;
    int32_t Host;
  };
  // Each document unit is ten thousand host units: 1.2345 gives 12345 and -3.5 gives -35000.
  // 0.00005 and 0.00015 are half units and go to the even neighbour, 0 and 2. The long run of
  // nines stays below the half and gives 0, while 0.00005000001 passes it and gives 1. The two
  // seven-digit cases hit the int32 limits exactly.
  const Case Cases[] = {
      {"1.2345", 12345},
      {"0.00005", 0},
      {"0.00015", 2},
      {"-3.5", -35000},
      {"1e2", 1000000},
      {"12.5E-1", 12500},
      {"214748.3647", 2147483647},
      {"-214748.3648", -2147483647 - 1},
      {"0.000049999999999999999999", 0},
      {"0.00005000001", 1},
  };
  for (const Case& C : Cases) {
    // Builds a board whose single track has the case's text as x1; the document gives no units.
    const std::string Doc = std::string(R"({"format": "vpcb", "version": 1, "tracks": [{"x1": )") +
                            C.Text + R"(, "y1": 0, "x2": 0, "y2": 0, "width": 1, "layer": 1}]})";
    bravik::DocumentError Error;
    // A plain TEST without the fixture, so the board is opened straight from text under a bare
    // name.
    ASSERT_TRUE(bravik::OpenBoardText(Doc, "t.vpcb", &Error)) << C.Text << ": " << Error.Text();
    PcbApiTrackRec R{};
    // The track is the board's only object, so the iterator's first object is the track.
    const auto It = PcbApi_CreateIterator(PcbApi_GetCurrentBoardHandle(), 0, 0);
    ASSERT_EQ(PcbApi_QueryTrack(PcbApi_GetFirstObject(It), PCBAPI_READ, &R), 1);
    PcbApi_DestroyIterator(It);
    EXPECT_EQ(R.X1, C.Host) << C.Text;
  }
  // Closes the last board so that no board stays open after this test.
  bravik::CloseBoard();
}

class DocumentTest : public HostTest {};

TEST_F(DocumentTest, NumbersUseAPointWhateverTheLocale) {
  // The current numeric locale is saved for restoring, and C is used if none is reported.
  const char* Old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string Saved = Old != nullptr ? Old : "C";
  // Either spelling selects a German locale with a decimal comma; if neither exists, the locale is
  // unchanged and the test is skipped.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr) {
    GTEST_SKIP() << "no decimal-comma locale (de_DE.UTF-8) on this system";
  }
  Open(SmallBoard);
  const std::string Text = bravik::BoardText();
  // Restored right after the text is written and before any expectation, so the rest of the run
  // keeps its locale.
  std::setlocale(LC_NUMERIC, Saved.c_str());
  EXPECT_NE(Text.find("\"x\": 200.5, \"y\": 300, \"rotation\": 30"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"x\": 165.36"), std::string::npos);
  // A value that SmallBoard does not give, written by the host, also uses a point.
  EXPECT_NE(Text.find("\"copper\": 1.4"), std::string::npos);
}

TEST_F(DocumentTest, WrittenFormReadsBackToTheSameBytes) {
  // The library is present so the board's libraries entry resolves when the text is reopened.
  WriteText(Folder / "lib.vpcb", LibraryText);
  Open(SmallBoard);
  const std::string First = bravik::BoardText();
  bravik::DocumentError Error;
  // Reopened under the same path the fixture used, so the relative library path resolves the same
  // way.
  ASSERT_TRUE(bravik::OpenBoardText(First, (Folder / "board.vpcb").string(), &Error))
      << Error.Text() << "\n"
      << First;
  // Writing the reopened board gives the same text, so the written form survives a second pass
  // unchanged.
  EXPECT_EQ(bravik::BoardText(), First);
}

TEST_F(DocumentTest, HandWrittenContentIsKept) {
  Open(SmallBoard);
  // Each fragment below must appear in the written text: values as the document gave them, and
  // layers in the form the host writes them.
  const std::string Text = bravik::BoardText();
  // Settings, renamed layers, libraries, the outline with its arc.
  for (const char* Part :
       {"\"units\": \"mm\"", "\"unplacedComponents\": true", "\"57\": \"Board Shape\"",
        "\"libraries\": [\"lib.vpcb\"]",
        "{\"x\": 1000, \"y\": 500, \"cx\": 1000, \"cy\": 750, \"r\": 250, \"a1\": 270, \"a2\": 90}",
        // A full circle is held as two half circles.
        "[{\"x\": 550, \"y\": 500, \"cx\": 500, \"cy\": 500, \"r\": 50, \"a1\": 0, \"a2\": 180}, "
        "{\"x\": 450, \"y\": 500, \"cx\": 500, \"cy\": 500, \"r\": 50, \"a1\": 180, \"a2\": 360}]",
        "\"designator\": \"R1\", \"comment\": \"10k\", \"footprint\": \"R0805\", \"x\": 200.5",
        "\"rotation\": 30, \"layer\": \"BottomLayer\"", "\"movable\": false",
        "\"x\": 165.36, \"y\": 280", "\"name\": \"MTG1\"", "\"hole\": 125",
        "\"from\": \"TopLayer\", \"to\": \"BottomLayer\", \"layer\": \"MultiLayer\"",
        // A layer given by its board name, in any case, and a half unit rounded to even.
        "\"y2\": 0.0002, \"width\": 10, \"layer\": \"Mechanical1\"",
        "\"a1\": 0, \"a2\": 0, \"width\": 1, \"layer\": \"KeepOutLayer\", \"keepOut\": true",
        "\"layer\": \"BottomLayer\", \"keepOut\": true", "\"text\": \"Café \\\"q\\\"\"",
        "{\"name\": \"\", \"layer\": \"TopLayer\", \"shape\": [[0, 0], [10, 0], [10, 10]], "
        "\"keepOut\": true}"}) {
    EXPECT_NE(Text.find(Part), std::string::npos) << Part << "\n" << Text;
  }
}

TEST_F(DocumentTest, RefusesFaultsNamingTheirPlace) {
  struct Case {
    const char* Text;
    int Line;
    int Column;
    const char* Message;
  };
  // Each case gives the text, the line and column where reading fails, and part of the message;
  // positions count from 1, so empty text fails at 1:1. Range and side are checked as well as
  // syntax: 1e30 is out of range, and a component on MidLayer1 or on layer 5 is refused.
  const Case Cases[] = {
      {"{\"format\": \"vpcb\",\n \"version\": 1\n \"units\": \"mil\"}", 3, 8, "syntax error"},
      {"{\"format\": \"vpcb\", \"version\": 1,\n \"colour\": 3}", 2, 9, "unknown field \"colour\""},
      {"{\"format\": \"vpcb\", \"version\": 1,\n \"tracks\": [{\"x1\": \"a\"}]}", 2, 22,
       "\"x1\" of a track must be a length"},
      {"{\"format\": \"vpcb\", \"version\": 1,\n \"tracks\": [{\"x1\": 0, \"y1\": 0}]}", 2, 30,
       "a track needs x2, y2, width, layer"},
      {"{\"format\": \"vpcb\", \"version\": 1,\n\n \"vias\": [{\"x\": 0, \"y\": 0, \"hole\": 1, "
       "\"size\": 2, \"layer\": \"Top\"}]}",
       3, 63, "unknown layer \"Top\""},
      {"{\"version\": 1}", 1, 1, "\"format\" \"vpcb\" is missing"},
      {"{\"format\": \"vpcb\", \"version\": 2}", 1, 31, "version 1 only"},
      {"{\"format\": \"vpcb\", \"format\": \"vpcb\"}", 1, 27, "given twice"},
      {"{\"format\": \"vpcb\", \"tracks\": [{\"x1\": 1e30, \"y1\": 0}]}", 1, 41, "out of range"},
      {"[1, 2]", 1, 1, "not an array"},
      {"{\"format\": \"vpcb\", \"outline\": [{\"x\": 0, \"y\": 0, \"cx\": 1}]}", 1, 56,
       "an arc segment needs r"},
      {"{\"format\": \"vpcb\", \"rooms\": [{\"layer\": 1, \"shape\": [[0, 0, 1]]}]}", 1, 60,
       "two coordinates"},
      {"", 1, 1, "syntax error"},
      {"{\"format\": \"vpcb\", \"components\": [{\"designator\": \"U1\", \"footprint\": \"F\", "
       "\"x\": 0, \"y\": 0, \"layer\": \"MidLayer1\"}]}",
       1, 109, "the top layer (1) or the bottom layer (32)"},
      {"{\"format\": \"vpcb\", \"components\": [{\"layer\": 5}]}", 1, 45,
       "the top layer (1) or the bottom layer (32)"},
      {"{\"format\": \"vpcb\", \"tracks\": [{\"x1\": 0, \"y1\": 0, \"x2\": 0, \"y2\": 0, "
       "\"width\": 1, \"layer\": 1}",
       1, 91, "syntax error"},
  };
  // Opened first, so each refusal can be checked against a current board that must stay unchanged.
  Open(SmallBoard);
  const std::string Before = bravik::BoardText();
  for (const Case& C : Cases) {
    WriteText(Folder / "bad.vpcb", C.Text);
    bravik::DocumentError Error;
    EXPECT_FALSE(bravik::OpenBoard((Folder / "bad.vpcb").string(), &Error)) << C.Text;
    EXPECT_EQ(Error.File, (Folder / "bad.vpcb").string());
    EXPECT_EQ(Error.Line, C.Line) << C.Text << "\n" << Error.Text();
    EXPECT_EQ(Error.Column, C.Column) << C.Text << "\n" << Error.Text();
    EXPECT_NE(Error.Message.find(C.Message), std::string::npos) << Error.Text();
    // The board open before is still the current one, untouched.
    EXPECT_EQ(bravik::BoardText(), Before);
  }
}

TEST_F(DocumentTest, SavesThroughATemporaryFileKeepingABackup) {
  const std::string Path = (Folder / "board.vpcb").string();
  Open(SmallBoard);
  EXPECT_FALSE(bravik::BoardModified());
  EXPECT_EQ(bravik::BackupName(Path), (Folder / "board.~vpc").string());

  const PcbApiHandle Track = PcbApi_CreateObject(PCBID_TRACK);
  // Adding a track marks the board modified, so the save has a change to write.
  ASSERT_EQ(PcbApi_AddObjectToContainer(PcbApi_GetCurrentBoardHandle(), Track), 1);
  EXPECT_TRUE(bravik::BoardModified());
  std::string Error;
  ASSERT_TRUE(bravik::SaveBoard(Path, true, &Error)) << Error;
  EXPECT_FALSE(bravik::BoardModified());
  // After saving, the file holds the written form and the modified flag is cleared.
  EXPECT_EQ(ReadText(Path), bravik::BoardText());
  // The backup holds the file as it was before this save: the SmallBoard text the fixture wrote.
  EXPECT_EQ(ReadText(Folder / "board.~vpc"), SmallBoard);

  // A save that cannot finish leaves the document and no temporary file behind.
  std::filesystem::create_directory(Folder / "taken.vpcb");
  // A directory already sits at the target path, so the save fails and the error names that path.
  EXPECT_FALSE(bravik::SaveBoard((Folder / "taken.vpcb").string(), true, &Error));
  EXPECT_NE(Error.find("taken.vpcb"), std::string::npos);
  // A target in a folder that does not exist fails as well.
  EXPECT_FALSE(bravik::SaveBoard((Folder / "missing" / "b.vpcb").string(), true, &Error));
  int Files = 0;
  for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    ++Files;
  }
  EXPECT_EQ(Files, 3); // board.vpcb, board.~vpc, taken.vpcb
  // The directory in the way was not written into.
  EXPECT_TRUE(std::filesystem::is_empty(Folder / "taken.vpcb"));
}

TEST_F(DocumentTest, SavedElsewhereKeepsFindingItsLibraries) {
  WriteText(Folder / "lib.vpcb", LibraryText);
  Open(SmallBoard);
  std::filesystem::create_directory(Folder / "out");
  std::string Error;
  ASSERT_TRUE(bravik::SaveBoard((Folder / "out" / "b.vpcb").string(), true, &Error)) << Error;
  // The library path is rewritten relative to the new folder, so it still points at lib.vpcb one
  // level up.
  EXPECT_NE(ReadText(Folder / "out" / "b.vpcb").find("\"libraries\": [\"../lib.vpcb\"]"),
            std::string::npos);
  bravik::DocumentError Open;
  // Opening the saved copy finds the library from its new folder, so the lowercase lookup below
  // succeeds.
  ASSERT_TRUE(bravik::OpenBoard((Folder / "out" / "b.vpcb").string(), &Open)) << Open.Text();
  const PcbApiHandle Comp = PcbApi_CreateObject(PCBID_COMPONENT);
  PcbApi_SetOwnerBoard(Comp, PcbApi_GetCurrentBoardHandle());
  EXPECT_EQ(PcbApi_LoadComponentFromLibrary(Comp, "r0805"), 1);
}

} // namespace
