// A small list of changes as the Apply Changes dialog sees them.
#pragma once

#include "ui/qbtIDFApplyForm.h"

#include <string>
#include <vector>

namespace qbt::test {

struct ChangeDouble {
  std::string Description;
  // Name, new value, old value.
  std::vector<std::vector<std::string>> Rows;
  bool Excluded = false;
};

class ChangeListDouble final : public IQBTApplyChangesItems {
public:
  explicit ChangeListDouble(std::vector<ChangeDouble> Changes) : Changes(std::move(Changes)) {}

  int ChangeCount() const override { return static_cast<int>(Changes.size()); }
  std::string ChangeDescription(int Index, TQBTIDFUnitsDef Units) const override {
    return Changes.at(static_cast<size_t>(Index)).Description + (Units == udMM ? " (mm)" : "");
  }
  void ChangeParameters(int Index, TQBTIDFUnitsDef, const TAddParameterRow& AddRow) const override {
    for (const auto& Row : Changes.at(static_cast<size_t>(Index)).Rows) {
      AddRow(Row.at(0), Row.at(1), Row.at(2));
    }
  }
  bool ChangeExcluded(int Index) const override {
    return Changes.at(static_cast<size_t>(Index)).Excluded;
  }
  void SetChangeExcluded(int Index, bool Excluded) override {
    Changes.at(static_cast<size_t>(Index)).Excluded = Excluded;
  }
  std::vector<bool> ExcludedFlags() const {
    std::vector<bool> Flags;
    for (const auto& C : Changes) {
      Flags.push_back(C.Excluded);
    }
    return Flags;
  }

  std::vector<ChangeDouble> Changes;
};

// Five changes: a component update whose name did not change, a track, a hole, a room, a fill.
inline ChangeListDouble FiveChanges() {
  return ChangeListDouble({
      {"Update props of component [U7] at (1250.000mil,300.000mil) on [L1] layer",
       {{"Name", "U7", "U7"}, {"Layer", "L1", "L2"}, {"StartPoint", "", ""}, {"Comment", "", "x"}}},
      {"Create track at (0.000mil,10.000mil)", {{"Width", "10.000mil", ""}}},
      {"Create hole at (5.000mil,5.000mil)", {{"Plated", "True", ""}}},
      {"Create room [R1]", {{"Name", "R1", ""}}},
      {"Create fill on [L1] layer", {{"IsKeepOut", "False", "False"}}},
  });
}

} // namespace qbt::test
