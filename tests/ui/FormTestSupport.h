// What the tests of the export and import forms share: the captions of a form's design and the
// section boxes both forms have.
#pragma once

#include "platform/Forms.h"

#include <array>
#include <gtest/gtest.h>
#include <initializer_list>

namespace qbt::test {

// A control of a form by name and the caption its design gives it.
struct TCaptionCase {
  const char* Name;
  const char* Caption;
};

// The section boxes of the export and import forms with their captions.
inline constexpr TCaptionCase SectionCaptions[] = {
    {"DrilledHolesCheck", "&Drilled Mounting Holes"},
    {"BoardOutlineCheck", "&Board Outline"},
    {"PlacementCheck", "&Placement"},
    {"PLacementGroupAreaCheck", "Placement &Group Area"},
    {"PlacementKeepoutCheck", "Placement K&eepout"},
    {"PlacementOutlineCheck", "Placement &Outline"},
    {"RoutingKeepOutCheck", "Routing &Keepout"},
};

// Expects each named control on Form with its caption.
template <class TCases>
void ExpectCaptions(const TServerDialog& Form, const TCases& Cases) {
  for (const TCaptionCase& C : Cases) {
    const TControl* Control = Form.FindComponent(C.Name);
    ASSERT_NE(Control, nullptr) << C.Name;
    EXPECT_EQ(Control->Caption, C.Caption) << C.Name;
  }
}

inline void ExpectCaptions(const TServerDialog& Form, std::initializer_list<TCaptionCase> Cases) {
  ExpectCaptions<std::initializer_list<TCaptionCase>>(Form, Cases);
}

// The section boxes of an export or import form, top to bottom.
template <class TForm>
std::array<const TCheckBox*, 7> SectionChecks(const TForm& Form) {
  return {&Form.DrilledHolesCheck,       &Form.BoardOutlineCheck,     &Form.PlacementCheck,
          &Form.PLacementGroupAreaCheck, &Form.PlacementKeepoutCheck, &Form.PlacementOutlineCheck,
          &Form.RoutingKeepOutCheck};
}

} // namespace qbt::test
