#include "util/qbtIDFSets.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <type_traits>

namespace qbt {
namespace {

enum TColour : uint8_t { coRed, coGreen, coBlue, coWhite };
using TColours = TQBTSet<TColour, coWhite>;
// 83 values over two 64-bit words, as the host's layers are.
using TNumbers = TQBTSet<int, 82>;

// The sets are written as constants of the system's tables.
constexpr TColours Warm = {coRed, coWhite};
static_assert(Warm.Contains(coWhite) && !Warm.Contains(coBlue));
static_assert(TNumbers::Range(1, 75).Count() == 75);

// The bits of a small set are the bits callers store and compare: as narrow as they need be.
static_assert(std::is_same_v<decltype(TColours().Bits()), uint8_t>);
static_assert(std::is_same_v<decltype(TQBTSet<int, 20>().Bits()), uint32_t>);
static_assert(sizeof(TQBTSet<int, 15>) == 2 && sizeof(TNumbers) == 16);

TEST(Sets, ValuesOutsideTheRangeAreNeverMembers) {
  TNumbers Layers{0, 82};
  const TNumbers Before = Layers;
  for (int Outside : {-1, 83, 128, 1 << 20}) {
    Layers.Include(Outside);
    EXPECT_FALSE(Layers.Contains(Outside)) << Outside;
    Layers.Exclude(Outside);
  }
  EXPECT_EQ(Layers, Before);
  EXPECT_EQ(TNumbers::Range(80, 90), (TNumbers{80, 81, 82}));
  EXPECT_TRUE(TNumbers::Range(5, 4).Empty());
  EXPECT_FALSE(TColours{coBlue}.Contains(static_cast<TColour>(200)));
  // Bits beyond the last value are dropped, so equal sets compare equal.
  EXPECT_EQ(TColours::FromBits(0xFF), TColours::Range(coRed, coWhite));
  EXPECT_EQ(TColours::FromBits(0xFF).Bits(), 0x0F);
}

TEST(Sets, EveryValueHasItsOwnBitAcrossWords) {
  for (int Value = 0; Value <= 82; ++Value) {
    TNumbers One{Value};
    EXPECT_EQ(One.Count(), 1) << Value;
    EXPECT_TRUE(One.Contains(Value)) << Value;
    EXPECT_FALSE(One.Contains(Value == 0 ? 1 : Value - 1)) << Value;
    One.Exclude(Value);
    EXPECT_TRUE(One.Empty()) << Value;
  }
}

TEST(Sets, UnionIntersectionDifference) {
  const TNumbers Low = TNumbers::Range(0, 64);
  const TNumbers High = TNumbers::Range(60, 82);
  EXPECT_EQ(Low | High, TNumbers::Range(0, 82));
  EXPECT_EQ(Low & High, TNumbers::Range(60, 64));
  EXPECT_EQ(Low - High, TNumbers::Range(0, 59));
  EXPECT_EQ(High - Low, TNumbers::Range(65, 82));
  EXPECT_TRUE((Low - Low).Empty());
  EXPECT_EQ((Warm | TColours{coGreen}).Bits(), 0b1011);
}

} // namespace
} // namespace qbt
