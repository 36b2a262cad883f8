// The IDF text of every record, section and file, and the saving of the files.
#include "idf/qbtIDFModel.h"
#include "idf/qbtIDFParams.h"
#include "platform/DateUtils.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace qbt {

namespace {

// Each line break written is CR LF. Records and sections end without one, so the caller places the
// break that follows them.
constexpr std::string_view CRLF = "\r\n";

// The owner of a record: its keyword after a blank in version 3.0, a blank alone in 2.0.
void AppendOwnerText(std::string& Text, TQBTIDFVerNumber Version, TQBTIDFOwner Owner) {
  // In version 2.0 only the blank is written. The drilled-hole and outline writers trim it again,
  // but AppendSection keeps it on the keyword line.
  Text += ' ';
  if (Version == vn30) {
    Text += IDFOwnerKeywords[Owner];
  }
}

// Only blanks written after From are removed, so text that already stood in the buffer before a
// record began stays as it was.
void TrimTrailingBlanks(std::string& Text, size_t From) {
  while (Text.size() > From && Text.back() == ' ') {
    Text.pop_back();
  }
}

// The points' lines joined by CR LF, without a final line break.
void AppendPointLines(std::string& Text, const TQBTIDFPointsList& Points, bool Relabel = false,
                      int32_t Label = 0) {
  // An empty list appends nothing. The separator goes before every point but the first, so no
  // break follows the last point.
  for (int I = 0; I < Points.Count(); ++I) {
    if (I > 0) {
      Text += CRLF;
    }
    const TQBTIDFPointItem* Point = Points.PointItems(I);
    // Without Relabel each point writes its own LoopLabel. With Relabel every point writes Label
    // in its place, followed by the same X, Y and angle fields.
    if (!Relabel) {
      Point->AppendText(Text);
      continue;
    }
    AppendIntToIDF(Text, Label);
    Text += ' ';
    AppendFloatToIDF(Text, Point->X);
    Text += ' ';
    AppendFloatToIDF(Text, Point->Y);
    Text += ' ';
    AppendFloatToIDF(Text, Point->InclAngle);
  }
}

// A number of a property value: 15 significant digits, without the ".0" of lengths.
void AppendPropNumber(std::string& Text, double Value) {
  // Start marks where this number begins, so only its own text is checked and cut.
  const size_t Start = Text.size();
  AppendFloatToIDF(Text, Value);
  const std::string_view Written(Text.data() + Start, Text.size() - Start);
  // The E test keeps an exponent number intact. For example "5.0" becomes "5", "10.0" becomes "10"
  // and the zero text "0.0" becomes "0", while "1.5E-7" and "0.5" are left as they are.
  if (Written.size() > 2 && Written.find('E') == std::string_view::npos &&
      Written.substr(Written.size() - 2) == ".0") {
    Text.resize(Text.size() - 2);
  }
}

// Writes only the last two decimal digits of V. For example, 2024 / 100 = 20 gives "20", and 123
// gives "23".
void AppendTwoDigits(std::string& Text, int32_t V) {
  Text += static_cast<char>('0' + V / 10 % 10);
  Text += static_cast<char>('0' + V % 10);
}

// Scratch is overwritten by each list's GetText. A list with no text adds nothing, not even a line
// break, so absent sections leave no blank lines.
void AppendSectionText(std::string& Text, std::string& Scratch, const TQBTIDFFileItems& Items) {
  Items.GetText(Scratch);
  if (!Scratch.empty()) {
    Text += Scratch;
    Text += CRLF;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field encodings

void AppendQuoteIDF(std::string& Out, std::string_view Text) {
  // A leading '#' would be read as a comment, and an empty field would vanish. A double quote
  // alone does not force quoting, because it is replaced below.
  bool NeedsQuotes = Text.empty() || Text.front() == '#';
  for (char C : Text) {
    if (C == ' ' || C == '\r' || C == '\n' || C == '\0') {
      NeedsQuotes = true;
      break;
    }
  }
  if (NeedsQuotes) {
    Out += '"';
  }
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    switch (C) {
    case '"':
      // A double quote becomes an apostrophe, so a quoted field never contains the character that
      // would close it.
      Out += '\'';
      break;
    case '\r':
      // CR LF is one line break, and one blank.
      if (I + 1 < Text.size() && Text[I + 1] == '\n') {
        ++I;
      }
      Out += ' ';
      break;
    case '\n':
    case '\0': // would end the text when it is saved
      Out += ' ';
      break;
    default:
      Out += C;
    }
  }
  if (NeedsQuotes) {
    Out += '"';
  }
}

namespace {

// A name field (other outline identifier, property name) is written as it stands, unless it would
// not read back as the one token it is: empty, with blanks or line breaks, or read as a comment.
void AppendNameIDF(std::string& Out, std::string_view Name) {
  // The view has an explicit length of 4 so the NUL character is part of the search set; a plain
  // literal would stop before it. A leading double quote is also sent to AppendQuoteIDF, which
  // writes it as an apostrophe.
  const bool AsItStands = !Name.empty() && Name.front() != '#' && Name.front() != '"' &&
                          Name.find_first_of(std::string_view(" \r\n\0", 4)) == Name.npos;
  if (AsItStands) {
    Out += Name;
  } else {
    AppendQuoteIDF(Out, Name);
  }
}

} // namespace

std::string QuoteIDF(std::string_view Text) {
  std::string S;
  AppendQuoteIDF(S, Text);
  return S;
}

void AppendDateToIDF(std::string& Out, double Date) {
  const TDateTimeRec P = DecodeDateTime(Date);
  // The date is written as YYYY/MM/DD.hh:mm:ss, with the year in two pairs. For example, 2024
  // gives "20" then "24".
  AppendTwoDigits(Out, P.Year / 100);
  AppendTwoDigits(Out, P.Year % 100);
  Out += '/';
  AppendTwoDigits(Out, P.Month);
  Out += '/';
  AppendTwoDigits(Out, P.Day);
  Out += '.';
  AppendTwoDigits(Out, P.Hour);
  Out += ':';
  AppendTwoDigits(Out, P.Minute);
  Out += ':';
  AppendTwoDigits(Out, P.Second);
}

std::string DateToIDF(double Date) {
  std::string S;
  AppendDateToIDF(S, Date);
  return S;
}

// ---------------------------------------------------------------------------------------------
// Records with an outline

void TQBTIDFPointsListItem::GetText(std::string& Text) const {
  // Replaces Text with the text of the points list alone.
  Points.GetText(Text);
}

// A record with no points writes nothing at all. Otherwise it writes the keyword and owner line,
// then the optional second line, the point lines and the end keyword, with no break after the end
// keyword.
void TQBTIDFBoardFileItem::AppendSection(std::string& Text, std::string_view Keyword,
                                         std::string_view SecondLine,
                                         std::string_view EndKeyword) const {
  if (Points.Count() == 0) {
    return;
  }
  Text += Keyword;
  AppendOwnerText(Text, Version(), Owner);
  Text += CRLF;
  if (!SecondLine.empty()) {
    Text += SecondLine;
    Text += CRLF;
  }
  AppendPointLines(Text, Points);
  Text += CRLF;
  Text += EndKeyword;
}

void TQBTIDFOtherOutline::GetText(std::string& Text) const {
  Text.clear();
  std::string Second;
  // The identifier is written bare when it reads back as one token, and quoted otherwise. The
  // board side is added only in version 3.0.
  AppendNameIDF(Second, Identifier);
  Second += ' ';
  AppendFloatToIDF(Second, Thickness);
  if (Version() == vn30) {
    Second += ' ';
    Second += IDFBoardSideKeywords[Side];
  }
  AppendSection(Text, ".OTHER_OUTLINE", Second, ".END_OTHER_OUTLINE");
}

void TQBTIDFRouteOutline::GetText(std::string& Text) const {
  Text.clear();
  // In version 2.0 the second line is empty, so AppendSection leaves it out entirely.
  AppendSection(Text, ".ROUTE_OUTLINE", Version() == vn30 ? IDFRouteLayersKeywords[Layers] : "",
                ".END_ROUTE_OUTLINE");
}

void TQBTIDFPlaceOutline::GetText(std::string& Text) const {
  Text.clear();
  std::string Second;
  // In version 2.0 Second stays empty, so a place outline there has no second line.
  if (Version() == vn30) {
    Second = IDFBoardSideKeywords[Side];
    Second += ' ';
    AppendFloatToIDF(Second, Height);
  }
  AppendSection(Text, ".PLACE_OUTLINE", Second, ".END_PLACE_OUTLINE");
}

void TQBTIDFRouteKeepOut::GetText(std::string& Text) const {
  Text.clear();
  // Unlike the route outline, the layers line is written in both versions.
  AppendSection(Text, ".ROUTE_KEEPOUT", IDFRouteLayersKeywords[Layers], ".END_ROUTE_KEEPOUT");
}

void TQBTIDFViaKeepOut::GetText(std::string& Text) const {
  Text.clear();
  AppendSection(Text, ".VIA_KEEPOUT", "", ".END_VIA_KEEPOUT");
}

void TQBTIDFPlaceKeepOut::GetText(std::string& Text) const {
  Text.clear();
  std::string Second = IDFBoardSideKeywords[Side];
  Second += ' ';
  AppendFloatToIDF(Second, Height);
  // Version 2.0 adds a second height after the first on the same line.
  if (Version() == vn20) {
    Second += ' ';
    AppendFloatToIDF(Second, SecondHeight);
  }
  AppendSection(Text, ".PLACE_KEEPOUT", Second, ".END_PLACE_KEEPOUT");
}

void TQBTIDFPlaceRegion::GetText(std::string& Text) const {
  Text.clear();
  std::string Second = IDFBoardSideKeywords[Side];
  Second += ' ';
  // The group name always goes through AppendQuoteIDF, so it is quoted when it is empty or holds
  // blanks.
  AppendQuoteIDF(Second, GroupName);
  AppendSection(Text, ".PLACE_REGION", Second, ".END_PLACE_REGION");
}

// ---------------------------------------------------------------------------------------------
// Drilled holes and placement

void TQBTIDFDrilledHole::AppendText(std::string& Text, TQBTIDFVerNumber V) const {
  // Start lets the trim below stop at this record's own text. In version 2.0 the line ends with
  // the blank after the associated part plus the owner blank, and both are removed.
  const size_t Start = Text.size();
  AppendFloatToIDF(Text, Diameter);
  Text += ' ';
  AppendFloatToIDF(Text, X);
  Text += ' ';
  AppendFloatToIDF(Text, Y);
  Text += ' ';
  Text += IDFPlatingKeywords[Plating];
  Text += ' ';
  // Only apRefDes writes the part's own name. Every other value writes its keyword.
  if (AssocPart == apRefDes) {
    AppendQuoteIDF(Text, AssocPartName);
  } else {
    Text += IDFAssocPartKeywords[AssocPart];
  }
  Text += ' ';
  // The hole type exists only in version 3.0. In version 2.0 the blank written just before this
  // stays and is trimmed at the end.
  if (V == vn30) {
    if (HoleType == htOther) {
      AppendQuoteIDF(Text, HoleTypeName);
    } else {
      Text += IDFHoleTypeKeywords[HoleType];
    }
  }
  AppendOwnerText(Text, V, Owner);
  TrimTrailingBlanks(Text, Start);
}

void TQBTIDFDrilledHole::GetText(std::string& Text) const {
  // Each GetText clears Text and then calls the matching AppendText, which only appends.
  Text.clear();
  AppendText(Text);
}

void TQBTIDFDrilledHoles::GetText(std::string& Text) const {
  Text.clear();
  AppendText(Text);
}

namespace {

// A section of one line group per record, between its keyword and its end keyword; an empty
// section is not written. Records follow their board file's version.
template <class TSection>
void AppendRecordSection(std::string& Text, const TSection& Section, const char* Keyword,
                         const char* EndKeyword) {
  // An empty section writes nothing. Records take the version from their board file's header, and
  // vn30 when there is no board file.
  if (Section.Count() == 0) {
    return;
  }
  const TQBTIDFVerNumber V = Section.BoardFile ? Section.BoardFile->Header.Version : vn30;
  Text += Keyword;
  for (int I = 0; I < Section.Count(); ++I) {
    // The break goes before each record, so the keyword line comes first and the last record is
    // followed by one break and the end keyword.
    Text += CRLF;
    Section.Items(I)->AppendText(Text, V);
  }
  Text += CRLF;
  Text += EndKeyword;
}

} // namespace

void TQBTIDFDrilledHoles::AppendText(std::string& Text) const {
  AppendRecordSection(Text, *this, ".DRILLED_HOLES", ".END_DRILLED_HOLES");
}

void TQBTIDFPlacementItem::AppendText(std::string& Text, TQBTIDFVerNumber V) const {
  // A placement takes two lines. The first holds the package, part number and reference designator
  // or its keyword; the second holds the position, rotation, side and status.
  AppendQuoteIDF(Text, PackageName);
  Text += ' ';
  AppendQuoteIDF(Text, PartNumber);
  Text += ' ';
  if (RefDesKind == rkRefDes) {
    AppendQuoteIDF(Text, RefDes);
  } else {
    Text += IDFRefDesKindKeywords[RefDesKind];
  }
  Text += CRLF;
  AppendFloatToIDF(Text, X);
  Text += ' ';
  AppendFloatToIDF(Text, Y);
  // The mount offset sits between Y and the rotation, in version 3.0 only.
  if (V == vn30) {
    Text += ' ';
    AppendFloatToIDF(Text, MountOffset);
  }
  Text += ' ';
  AppendFloatToIDF(Text, Rotation);
  Text += ' ';
  Text += IDFBoardSideKeywords[Side];
  Text += ' ';
  // Version 3.0 calls a fixed part ECAD's; version 2.0 knows no owners of a placement.
  TQBTIDFPlacementStatus Written = Status;
  if (V == vn30 && Written == stFixed) {
    Written = stECAD;
  } else if (V == vn20 && (Written == stMCAD || Written == stECAD)) {
    Written = stFixed;
  }
  Text += IDFPlacementStatusKeywords[Written];
}

void TQBTIDFPlacementItem::GetText(std::string& Text) const {
  Text.clear();
  AppendText(Text);
}

void TQBTIDFPlacementItems::GetText(std::string& Text) const {
  Text.clear();
  AppendText(Text);
}

void TQBTIDFPlacementItems::AppendText(std::string& Text) const {
  AppendRecordSection(Text, *this, ".PLACEMENT", ".END_PLACEMENT");
}

// ---------------------------------------------------------------------------------------------
// Board outline and notes

void TQBTIDFBoardOutline::GetText(std::string& Text) const {
  Text.clear();
  // Written when it has points of its own or cutouts: a file may give its cutouts first and
  // its outline nowhere, and what was read is not dropped.
  const bool HasCutouts = std::any_of(Cutouts.begin(), Cutouts.end(),
                                      [](const auto& Cutout) { return Cutout->Count() > 0; });
  if (Count() == 0 && !HasCutouts) {
    return;
  }
  // A panel keyword is used only when a board file is set and is a panel; otherwise the board
  // keyword is used.
  const bool Panel = BoardFile != nullptr && BoardFile->Kind == fkPanel;
  Text += Panel ? ".PANEL_OUTLINE" : ".BOARD_OUTLINE";
  AppendOwnerText(Text, BoardFile ? BoardFile->Header.Version : vn30, Owner);
  // Text was cleared above, so trimming from 0 touches only this keyword line and removes the
  // version 2.0 owner blank.
  TrimTrailingBlanks(Text, 0);
  Text += CRLF;
  AppendFloatToIDF(Text, Thickness);
  Text += CRLF;
  AppendPointLines(Text, *this);
  // LineWritten makes a break go only between point lines. For example, with no own points and two
  // cutouts, the first cutout's line follows the thickness line directly.
  bool LineWritten = Count() > 0;
  // Each cutout under its own rising label, so that reading the file gives the same loops back.
  int32_t Label = 0;
  for (const auto& Cutout : Cutouts) {
    if (Cutout->Count() == 0) {
      continue;
    }
    if (LineWritten) {
      Text += CRLF;
    }
    AppendPointLines(Text, *Cutout, true, ++Label);
    LineWritten = true;
  }
  Text += CRLF;
  Text += Panel ? ".END_PANEL_OUTLINE" : ".END_BOARD_OUTLINE";
}

void TQBTIDFNoteItem::GetText(std::string& Out) const {
  Out.clear();
  // A note is written on one line as X, Y, text height, text length and the text itself.
  AppendFloatToIDF(Out, X);
  Out += ' ';
  AppendFloatToIDF(Out, Y);
  Out += ' ';
  AppendFloatToIDF(Out, TextHeight);
  Out += ' ';
  AppendFloatToIDF(Out, TextLength);
  Out += ' ';
  AppendQuoteIDF(Out, Text);
}

void TQBTIDFNotes::GetText(std::string& Text) const {
  Text.clear();
  // No notes give empty text, which AppendSectionText then skips.
  if (Count() == 0) {
    return;
  }
  std::string Line;
  Text += ".NOTES";
  for (int I = 0; I < Count(); ++I) {
    Items(I)->GetText(Line);
    Text += CRLF;
    Text += Line;
  }
  Text += CRLF;
  Text += ".END_NOTES";
}

// ---------------------------------------------------------------------------------------------
// Library records

void TQBTIDFElectrProp::GetText(std::string& Text) const {
  // The assignment replaces whatever Text held before.
  Text = "PROP ";
  if (Kind == epCustom) {
    AppendNameIDF(Text, Name);
  } else {
    Text += IDFElectrPropKeywords[Kind];
  }
  Text += ' ';
  // A numeric value is written without a trailing ".0". Any other value is written as a quoted
  // field.
  if (const double* Number = std::get_if<double>(&Value)) {
    AppendPropNumber(Text, *Number);
  } else {
    AppendQuoteIDF(Text, std::get<std::string>(Value));
  }
}

void TQBTIDFLibraryComp::GetPropsText(std::string& Text) const {
  // A plain library component has no property lines.
  Text.clear();
}

void TQBTIDFElectrComp::GetPropsText(std::string& Text) const {
  Text.clear();
  // Electrical properties are written in version 3.0 only, so a version 2.0 part gets no property
  // lines.
  if (Version() == vn30) {
    Props.GetText(Text);
  }
}

void TQBTIDFLibraryComp::GetText(std::string& Text) const {
  Text = IsElectrical ? ".ELECTRICAL" : ".MECHANICAL";
  Text += CRLF;
  AppendQuoteIDF(Text, GeometryName);
  Text += ' ';
  AppendQuoteIDF(Text, PartNumber);
  Text += ' ';
  Text += IDFUnitsKeywords[Units];
  Text += ' ';
  AppendFloatToIDF(Text, Height);
  Text += CRLF;
  // The point lines follow the line with the name, part number, units and height.
  AppendPointLines(Text, Points);
  Text += CRLF;
  std::string Props;
  GetPropsText(Props);
  // The property lines and their break are added only when there are properties.
  if (!Props.empty()) {
    Text += Props;
    Text += CRLF;
  }
  Text += IsElectrical ? ".END_ELECTRICAL" : ".END_MECHANICAL";
}

// ---------------------------------------------------------------------------------------------
// Files

void TQBTIDFBoardFile::GetText(std::string& Text) const {
  Text.clear();
  Text += ".HEADER";
  Text += CRLF;
  // The header's second line holds the board name and units, which the library header lacks.
  Text += Kind == fkPanel ? "PANEL_FILE " : "BOARD_FILE ";
  Text += IDFVersionKeywords[Header.Version];
  Text += ' ';
  AppendQuoteIDF(Text, Header.SystemName);
  Text += ' ';
  AppendDateToIDF(Text, Header.Date);
  Text += ' ';
  AppendIntToIDF(Text, Header.FileVersion);
  Text += CRLF;
  AppendQuoteIDF(Text, Header.BoardName);
  Text += ' ';
  Text += IDFUnitsKeywords[Header.Units];
  Text += CRLF;
  Text += ".END_HEADER";
  Text += CRLF;

  // Read on every call: the dialog may have changed them since the last file.
  const TQBTIDFExportSections Sections = GetExportParams().Sections;
  std::string Scratch;
  // Other outlines and via keepouts are always written. The remaining sections depend on the
  // export parameters, and the written order is fixed.
  if (Sections.Contains(esBoardOutline)) {
    AppendSectionText(Text, Scratch, Outline);
  }
  AppendSectionText(Text, Scratch, OtherOutlines);
  if (Sections.Contains(esRouteOutline)) {
    AppendSectionText(Text, Scratch, RouteOutlines);
  }
  if (Sections.Contains(esPlaceOutline)) {
    AppendSectionText(Text, Scratch, PlaceOutlines);
  }
  if (Sections.Contains(esRouteKeepOut)) {
    AppendSectionText(Text, Scratch, RouteKeepOuts);
  }
  AppendSectionText(Text, Scratch, ViaKeepOuts);
  if (Sections.Contains(esPlaceKeepOut)) {
    AppendSectionText(Text, Scratch, PlaceKeepOuts);
  }
  if (Sections.Contains(esPlaceRegion)) {
    AppendSectionText(Text, Scratch, PlaceRegions);
  }
  // The two large sections go straight into the file text.
  if (Sections.Contains(esDrilledHoles) && DrilledHoles.Count() > 0) {
    DrilledHoles.AppendText(Text);
    Text += CRLF;
  }
  // Notes before the placement: readers of version 3.0 take the placement as the last section.
  if (Sections.Contains(esNotes) && Header.Version == vn30) {
    AppendSectionText(Text, Scratch, Notes);
  }
  if (Sections.Contains(esPlacement) && Placement.Count() > 0) {
    Placement.AppendText(Text);
    Text += CRLF;
  }
}

namespace {

// Keeps a backup of the file it replaces, then writes the file's whole text.
template <class TFile>
void SaveWithBackup(const TFile& File, const std::string& Name) {
  // The backup is made first, so the old file is kept before the new text replaces it.
  MakeBackup(Name);
  std::string Text;
  File.GetText(Text);
  SaveStringToFile(Name, Text);
}

} // namespace

void TQBTIDFBoardFile::SaveToFile(const std::string& Name) const {
  SaveWithBackup(*this, Name);
}

void TQBTIDFLibraryFile::GetText(std::string& Text) const {
  Text.clear();
  // The library header has only the type and version line, with no board name or units line.
  Text += ".HEADER";
  Text += CRLF;
  Text += "LIBRARY_FILE ";
  Text += IDFVersionKeywords[Header.Version];
  Text += ' ';
  AppendQuoteIDF(Text, Header.SystemName);
  Text += ' ';
  AppendDateToIDF(Text, Header.Date);
  Text += ' ';
  AppendIntToIDF(Text, Header.FileVersion);
  Text += CRLF;
  Text += ".END_HEADER";
  Text += CRLF;
  std::string Scratch;
  // Electrical components are written before mechanical ones, and an empty list adds nothing.
  AppendSectionText(Text, Scratch, ElectrComps);
  AppendSectionText(Text, Scratch, MechComps);
}

void TQBTIDFLibraryFile::SaveToFile(const std::string& Name) const {
  SaveWithBackup(*this, Name);
}

} // namespace qbt
