// The translation driver of one call of an entry point, TQBTIDFFilePCB, and its section
// converters.
//
//   TQBTComponentBody, TQBTBodyReader: the component bodies the export reads from the host
//   TQBTIDFFilePCB: construction over a provider, the export converters
//
// qbtIDFImpExp.cpp holds the driver's own operations, qbtIDFImpExpExport.cpp the export
// converters and qbtIDFImpExpBodies.cpp the reading of component bodies from the host.
#pragma once

#include "board/qbtIDFPCBWrapper.h"
#include "geometry/RT_PolygonClipper.h"
#include "geometry/qbtIDFPolygons.h"
#include "idf/qbtIDFModel.h"
#include "idf/qbtIDFParams.h"
#include "translate/qbtIDFApplyPCB.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qbt {

// ---------------------------------------------------------------------------------------------
// Component bodies

// One body of a component as the host gives it. Lengths are host coordinates.
struct TQBTComponentBody {
  // Tells the bodies of one component apart during one export: the host's handle of the body.
  uintptr_t Identity = 0;
  int32_t StandoffHeight = 0;
  int32_t OverallHeight = 0;
  // 0 top, 1 bottom.
  int32_t ProjectionSide = 0;
  int32_t Left = 0;
  int32_t Bottom = 0;
  int32_t Right = 0;
  int32_t Top = 0;
  std::vector<TQBTPointRec> MainContour;
  // The body's outline as the clipper takes it: contours and their hole flags.
  std::vector<std::vector<TClipVertex>> Contours;
  std::vector<int32_t> Holes;
};

// Fills Bodies with the bodies of the component Handle in the host's order; none when the host
// cannot find the component. Raises when the host reports an error.
using TQBTBodyReader =
    std::function<void(uint32_t ComponentHandle, std::vector<TQBTComponentBody>& Bodies)>;

// Reads the bodies through the host's PCB server.
void ReadHostComponentBodies(uint32_t ComponentHandle, std::vector<TQBTComponentBody>& Bodies);

// ---------------------------------------------------------------------------------------------
// The driver

// How a placement region matches the board's rooms, in the order the matches are tried
// (NotSame when none is found).
enum class TQBTRoomMatch : uint8_t {
  SameNameAndRect = 0,
  SameName = 1,
  SameRect = 2,
  NotSame = 3,
  SameNameButNotRoom = 4,
};

class TQBTIDFFilePCB : public TQBTIDFFile {
public:
  // Takes the board values the translation needs from Provider and chooses the target file
  // name: FileName itself, or, when it is empty, the board's name with ".brd" in the folder of
  // the previous target (or the current folder).
  TQBTIDFFilePCB(const std::string& FileName, const TQBTRef<IQBTPCBObjectProvider>& Provider);
  ~TQBTIDFFilePCB() override;

  // The board-object list over the provider.
  TQBTRef<IQBTPCBObjectList> ObjectList;
  // The board's file name with the extension ".brd".
  std::string BoardFileName;
  // The changes the import converters collect; freed before the object list.
  TQBTRef<TQBTApplyToBoard> ApplyToBoard;
  // Where the component export gets bodies from; the host unless replaced.
  TQBTBodyReader BodyReader = ReadHostComponentBodies;

  void GetSourceName(std::string& Name) const override;
  void GetReportHeader(std::string& Text) const override;

  // The export's section converters, run by the driver in this order: placement keep-outs,
  // placement group areas, routing keep-outs, drilled holes, board outline, component
  // placements. Each fills BoardFile and LibraryFile in thousandths of an inch and logs its
  // warnings.
  void ExportPlacementKeepouts();
  void ExportPlacementGroupAreas();
  void ExportRoutingKeepouts();
  void ExportDrilledHoles();
  void ExportBoardOutline();
  void ExportComponentPlacements();

  // The import's section converters, run by the driver in this order over the model in
  // thousandths of an inch: board outline, drilled holes, component placement, placement
  // keep-outs, placement group areas, placement outlines, routing keep-outs. Each compares the
  // records with the board's objects, appends changes to ApplyToBoard and logs its warnings
  // at the place in the file they concern.
  void ImportBoardOutline();
  void ImportDrilledHoles();
  void ImportComponentPlacements();
  void ImportPlacementKeepouts();
  void ImportPlacementGroupAreas();
  void ImportPlacementOutlines();
  void ImportRoutingKeepouts();
  // The room a placement region of that group name and outline matches, and its handle (0 for
  // NotSame).
  std::pair<TQBTRoomMatch, uint32_t> MatchRoom(const std::string& GroupName,
                                               TQBTIDFPointsList& Outline);
};

} // namespace qbt
