#include "platform/Classes.h"

#include "platform/SysUtils.h"

#include <functional>
#include <gtest/gtest.h>

namespace qbt {
namespace {

// Callers catch the system's exception, so an index outside the list must raise it and nothing
// else.
TEST(StringList, AnIndexOutsideTheListRaisesTheListError) {
  TStringList List;
  List.AddObject("b", 2);
  List.AddObject("a", 1);
  EXPECT_EQ(List.Strings(1), "a");
  EXPECT_EQ(List.Objects(0), 2);
  const std::function<void(int)> Reads[] = {[&](int I) { List.Strings(I); },
                                            [&](int I) { List.Objects(I); }};
  for (const auto& Read : Reads) {
    for (int Index : {-1, 2, 1 << 30}) {
      try {
        Read(Index);
        ADD_FAILURE() << "no exception for " << Index;
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "List index out of bounds (" + std::to_string(Index) + ")");
      }
    }
  }
  EXPECT_EQ(List.Count(), 2);
}

} // namespace
} // namespace qbt
