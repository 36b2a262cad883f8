// Boards in the real host module for the provider's tests: open a board document from a few
// lines of text, reach the host's own interfaces to look at what the provider did, and build
// point lists that read as their picture.
#pragma once

#include "board/qbtIDFPCBWrapper.h"
#include "host/qbtIDFPCBVendra.h"
#include "idf/qbtIDFLog.h"
#include "module/BravikHost.h"
#include "sdk/PcbApi.h"
#include "sdk/PcbServer.h"
#include "support/TempDir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qbt::test {

// A point of a point list: the arc arriving at it has the included angle A (0 straight).
struct P {
  long double X = 0;
  long double Y = 0;
  long double A = 0;
};

inline std::unique_ptr<TQBTIDFPointsList> Points(std::initializer_list<P> List) {
  auto Result = std::make_unique<TQBTIDFPointsList>();
  for (const P& Point : List) {
    Result->AddPoint(0, Point.X, Point.Y, Point.A);
  }
  return Result;
}

inline std::vector<P> PointsOf(const TQBTIDFPointsList& List) {
  std::vector<P> Result;
  for (int I = 0; I < List.Count(); ++I) {
    const TQBTIDFPointItem& Item = *List.PointItems(I);
    Result.push_back({Item.X, Item.Y, Item.InclAngle});
  }
  return Result;
}

// The points match within Tolerance (thousandths of an inch) and their angles within 1e-6.
inline ::testing::AssertionResult SamePoints(const std::vector<P>& Actual,
                                             const std::vector<P>& Expected,
                                             long double Tolerance = 0.001L) {
  const auto Text = [](const std::vector<P>& L) {
    std::string S;
    for (const P& Point : L) {
      S += "(" + FloatToIDF(Point.X) + " " + FloatToIDF(Point.Y) + " " + FloatToIDF(Point.A) + ") ";
    }
    return S;
  };
  bool Same = Actual.size() == Expected.size();
  for (size_t I = 0; Same && I < Actual.size(); ++I) {
    Same = std::fabs(Actual[I].X - Expected[I].X) <= Tolerance &&
           std::fabs(Actual[I].Y - Expected[I].Y) <= Tolerance &&
           std::fabs(Actual[I].A - Expected[I].A) <= 1e-6L;
  }
  if (Same) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << Text(Actual) << "\nwanted " << Text(Expected);
}

inline TQBTPointRec Coord(long double X, long double Y) {
  return ConvertPoint({X, Y}, udTHOU, udCoord);
}

// The fixture: the provider's unit initialised, a board open in the host, the run's log and
// reported footprints empty.
class VendraBoardTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeVendraProvider();
    ClearReportedFootprints();
    GetLog().Clear();
    bravik::ClearHostRecord();
  }
  void TearDown() override { bravik::CloseBoard(); }

  // Opens the board of the document text (the "format" and "version" lines are added) and
  // makes a provider for it.
  void Open(const std::string& Fields = "") {
    const std::string Text =
        "{\"format\": \"vpcb\", \"version\": 1" + (Fields.empty() ? "" : ", " + Fields) + "}";
    bravik::DocumentError Error;
    ASSERT_TRUE(bravik::OpenBoardText(Text, Dir.File("board.vpcb"), &Error)) << Error.Text();
    Provider = GetCurrentProvider();
    ASSERT_TRUE(Provider);
  }

  TQBTPCBObjectRec Read(uint32_t Handle) {
    TQBTPCBObjectRec Rec;
    Provider->ReadObject(Handle, Rec);
    Owned.emplace_back(Rec.BoundingPolygon);
    return Rec;
  }

  // Every object of the board the provider enumerates, by kind.
  std::vector<uint32_t> Enumerated(TQBTPCBObjectKind Kind) {
    std::vector<uint32_t> Found;
    Provider->EnumObjects([&](uint32_t Handle) {
      if (Read(Handle).Kind == Kind) {
        Found.push_back(Handle);
      }
    });
    return Found;
  }

  vendra::Ref<vendra::IPCB_ServerInterface> Server() {
    vendra::Ref<vendra::IServerModule> Module;
    bravik::ClientInterface()->GetServerModuleByName("PCB", Module.Put());
    return vendra::QueryAs<vendra::IPCB_ServerInterface>(Module.Get());
  }
  vendra::Ref<vendra::IPCB_Board> Board() {
    vendra::Ref<vendra::IPCB_Board> Result;
    Server()->GetCurrentBoard(Result.Put());
    return Result;
  }
  PcbApiHandle BoardHandle() { return PcbApi_GetCurrentBoardHandle(); }

  // The handles of the board's objects of one host identifier.
  std::vector<PcbApiHandle> HostObjects(int32_t Id) {
    std::vector<PcbApiHandle> Found;
    const PcbApiHandle It = PcbApi_CreateIterator(BoardHandle(), PCBAPI_OBJECT_SET(Id), 0);
    for (PcbApiHandle H = PcbApi_GetFirstObject(It); H != 0; H = PcbApi_GetNextObject(It)) {
      Found.push_back(H);
    }
    PcbApi_DestroyIterator(It);
    return Found;
  }

  // The segments of a contour as the host holds them, the closing one left out.
  static std::vector<PcbApiSegment> Segments(vendra::IPCB_Contour& Contour) {
    int32_t Count = 0;
    Contour.GetCount(&Count);
    std::vector<PcbApiSegment> Result(static_cast<size_t>(Count));
    for (int32_t I = 0; I < Count; ++I) {
      Contour.GetSegment(I, &Result[static_cast<size_t>(I)]);
    }
    return Result;
  }
  std::vector<PcbApiSegment> RegionSegments(PcbApiHandle Region, int32_t* Kind = nullptr) {
    vendra::Ref<vendra::IPCB_Region> R;
    Server()->GetObjectInterface(Region, vendra::IPCB_Region::IID, R.PutVoid());
    if (!R) {
      return {};
    }
    if (Kind != nullptr) {
      R->GetRegionKind(Kind);
    }
    vendra::Ref<vendra::IPCB_Contour> Contour;
    R->GetMainContour(Contour.Put());
    return Segments(*Contour.Get());
  }
  std::vector<PcbApiSegment> OutlineSegments() {
    vendra::Ref<vendra::IPCB_BoardOutline> Outline;
    Board()->GetBoardOutline(Outline.Put());
    return Segments(*Outline.Get());
  }

  TempDir Dir;
  TQBTRef<IQBTPCBObjectProvider> Provider;
  std::vector<std::unique_ptr<TQBTIDFPointsList>> Owned; // the polygons ReadObject handed out
};

} // namespace qbt::test
