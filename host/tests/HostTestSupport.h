// Helpers of the host tests: a scratch folder, boards opened from short texts, and the client's
// PCB server.
#pragma once

#include "BravikHost.h"
#include "sdk/Client.h"
#include "sdk/PcbApi.h"
#include "sdk/PcbServer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace hosttest {

// Mils to host coordinates.
constexpr int32_t Mil(double Mils) {
  return static_cast<int32_t>(Mils * PCBAPI_UNITS_PER_MIL + (Mils < 0 ? -0.5 : 0.5));
}

inline std::string ReadText(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::filesystem::path& P, const std::string& Text) {
  std::ofstream(P, std::ios::binary) << Text;
}

// A folder of its own per test, removed afterwards; the board is closed.
class HostTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    Folder = std::filesystem::temp_directory_path() /
             (std::string("hosttest_") + Info->test_suite_name() + "_" + Info->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    bravik::ClearHostRecord();
  }
  void TearDown() override {
    bravik::CloseBoard();
    bravik::SetProcessHandler(nullptr);
    std::filesystem::remove_all(Folder);
  }

  // Opens a board from a text written into the folder; fails the test when it cannot be read.
  PcbApiHandle Open(const std::string& Text, const std::string& Name = "board.vpcb") {
    WriteText(Folder / Name, Text);
    bravik::DocumentError Error;
    EXPECT_TRUE(bravik::OpenBoard((Folder / Name).string(), &Error)) << Error.Text();
    return PcbApi_GetCurrentBoardHandle();
  }

  // Every handle of the container's iterator.
  static std::vector<PcbApiHandle> Walk(PcbApiHandle Container, uint32_t ObjectSet = 0,
                                        int32_t Layer = 0) {
    std::vector<PcbApiHandle> Handles;
    const PcbApiHandle It = PcbApi_CreateIterator(Container, ObjectSet, Layer);
    for (PcbApiHandle H = PcbApi_GetFirstObject(It); H != 0; H = PcbApi_GetNextObject(It)) {
      Handles.push_back(H);
    }
    PcbApi_DestroyIterator(It);
    return Handles;
  }

  // The first object of the identifier on the board.
  static PcbApiHandle First(int32_t Id) {
    for (PcbApiHandle H : Walk(PcbApi_GetCurrentBoardHandle(), PCBAPI_OBJECT_SET(Id))) {
      return H;
    }
    return 0;
  }

  static vendra::Ref<vendra::IPCB_ServerInterface> Server() {
    vendra::Ref<vendra::IServerModule> Module;
    EXPECT_EQ(bravik::ClientInterface()->GetServerModuleByName("PCB", Module.Put()), vendra::VR_OK);
    return vendra::QueryAs<vendra::IPCB_ServerInterface>(Module.Get());
  }

  template <class I>
  static vendra::Ref<I> Interface(PcbApiHandle Handle) {
    vendra::Ref<I> Result;
    Server()->GetObjectInterface(Handle, I::IID, Result.PutVoid());
    return Result;
  }

  std::filesystem::path Folder;
};

// A footprint library with a resistor and a part with three bodies.
inline const char* const LibraryText = R"({"format": "vpcb-library", "version": 1, "footprints": [
  {"name": "R0805", "height": 20,
   "pads": [{"name": "1", "x": -40, "y": 0, "hole": 0, "size": [40, 50], "layer": "TopLayer"},
            {"name": "2", "x": 40, "y": 0, "hole": 0, "size": [40, 50], "layer": "TopLayer"}],
   "tracks": [{"x1": -60, "y1": -35, "x2": 60, "y2": -35, "width": 5, "layer": "TopOverlay"}],
   "bodies": [{"standoff": 0, "height": 20, "side": "top", "contour": [[-50, -30], [50, -30], [50, 30], [-50, 30]]}]},
  {"name": "TRIPLE", "height": 100,
   "bodies": [{"standoff": 5, "height": 50, "side": "top", "contour": [[0, 0], [100, 0], [100, 100], [0, 100]]},
              {"standoff": 0, "height": 100, "side": "top", "contour": [[100, 0], [200, 0], [200, 50], [100, 50]]},
              {"standoff": 10, "height": 80, "side": "top", "contour": [[0, 100], [50, 100], [50, 150], [0, 150]]}]}
]}
)";

} // namespace hosttest
