// The section check boxes the export and import dialogs share: their captions, and showing and
// reading a set of sections through them. Both dialogs name the boxes alike.
#pragma once

#include "platform/Forms.h"

namespace qbt {

template <class TForm>
void SetSectionCaptions(TForm& Form) {
  Form.DrilledHolesCheck.Caption = "&Drilled Mounting Holes";
  Form.BoardOutlineCheck.Caption = "&Board Outline";
  Form.PlacementCheck.Caption = "&Placement";
  Form.PLacementGroupAreaCheck.Caption = "Placement &Group Area";
  Form.PlacementKeepoutCheck.Caption = "Placement K&eepout";
  Form.PlacementOutlineCheck.Caption = "Placement &Outline";
  Form.RoutingKeepOutCheck.Caption = "Routing &Keepout";
}

// Checks each box of Boxes (items of a section and its box) whose section is in Sections.
template <class TBoxes, class TSections>
void LoadSectionBoxes(const TBoxes& Boxes, const TSections& Sections) {
  for (const auto& S : Boxes) {
    S.Box->Checked = Sections.Contains(S.Section);
  }
}

// The sections whose boxes are checked.
template <class TSections, class TBoxes>
TSections CheckedSections(const TBoxes& Boxes) {
  TSections Sections;
  for (const auto& S : Boxes) {
    if (S.Box->Checked) {
      Sections.Include(S.Section);
    }
  }
  return Sections;
}

} // namespace qbt
