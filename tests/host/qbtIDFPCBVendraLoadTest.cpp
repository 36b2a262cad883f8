// The unit initialisation, in a program without the host module.
#include "geometry/qbtIDFPolygons.h"
#include "host/qbtIDFPCBVendra.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

TEST(VendraLoad, InstallsTheHostsComparisonRoundingProviderAndConversions) {
  InitializeVendraProvider();

  EXPECT_TRUE(IsSameValue(10, 10.49L));
  EXPECT_FALSE(IsSameValue(10, 10.5L));
  EXPECT_FALSE(IsSameValue(-0.25L, 0.25L));
  EXPECT_EQ(RoundToPrecision(2.5L), 2);
  EXPECT_EQ(RoundToPrecision(3.5L), 4);
  EXPECT_EQ(RoundToPrecision(-1.2345L), -1);

  EXPECT_EQ(CurrentProviderHook, &CreateVendraProvider);

  EXPECT_EQ(Convert(10000, udCoord, udTHOU), 1.0L);
  EXPECT_EQ(Convert(12346, udCoord, udTHOU), static_cast<long double>(1.235));
  EXPECT_EQ(Convert(1.5L, udTHOU, udCoord), 15000);
  EXPECT_EQ(Convert(1, udMM, udCoord), 393701);
  EXPECT_EQ(Convert(393701, udCoord, udMM), 1.0L);
  // Beyond the host's 32-bit coordinates: an error, not a wrapped value.
  EXPECT_THROW(Convert(300000, udTHOU, udCoord), Exception);
}

TEST(VendraLoad, WithoutTheHostModuleThereIsNoProvider) {
  InitializeVendraProvider();
  EXPECT_EQ(GetCurrentProvider(), nullptr);
}

} // namespace
} // namespace qbt
