/*
 * Tests the IDF parameter set and the length helpers. It checks the values a fresh parameter
 * object starts with. It checks that GetParams is the same object the board file reads, the bit
 * layout of the export and import section sets, and what Assign copies or refuses. FormatLength
 * and ParseLength both work in thousandths. They need the host's QBTCoordConvert for host
 * coordinate units.
 */
#include "idf/qbtIDFParams.h"

#include "idf/qbtIDFModel.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

// What the user finds on the first run of the host: version 3.0 in thousandths, every section
// of both directions chosen, nothing beyond them.
TEST(Params, TheFirstRunOffersEverySection) {
  const TQBTIDFExportImportParams Fresh;
  EXPECT_EQ(Fresh.FileName, "unknown.brd");
  EXPECT_EQ(Fresh.VerNumber, vn30);
  EXPECT_EQ(Fresh.DisplayUnits, udTHOU);
  EXPECT_EQ(Fresh.ExportParams.BoardThickness, 64);
  for (int S = esBoardOutline; S <= esPlaceKeepOut; ++S) {
    EXPECT_TRUE(Fresh.ExportParams.Sections.Contains(static_cast<TQBTIDFExportSection>(S))) << S;
  }
  for (int S = isBoardOutline; S <= isPlaceKeepOut; ++S) {
    EXPECT_TRUE(Fresh.ImportParams.Sections.Contains(static_cast<TQBTIDFImportSection>(S))) << S;
  }
  // The full export set is 0x1FF, bits 0 through 8, and the full import set is 0x7F, bits 0
  // through 6.
  EXPECT_EQ(Fresh.ExportParams.Sections.Bits(), 0x1FF);
  EXPECT_EQ(Fresh.ImportParams.Sections.Bits(), 0x7F);
}

// The writer reads the process's parameters, so that the user's last choices hold for the next
// run while the plug-in stays loaded.
TEST(Params, ChoicesAreKeptInTheOneInstanceTheModelReads) {
  // GetParams returns one shared object, so the sections are saved first and put back at the end;
  // without that, later tests would run with esNotes missing.
  TQBTIDFExportSections Saved = GetParams().ExportParams.Sections;
  GetParams().ExportParams.Sections.Exclude(esNotes);
  EXPECT_FALSE(TQBTIDFBoardFile::GetExportParams().Sections.Contains(esNotes));
  EXPECT_FALSE(TQBTIDFBoardFile::GetParams().ExportParams.Sections.Contains(esNotes));
  GetParams().ExportParams.Sections = Saved;
}

// The same section has different bits in the two sets.
TEST(Params, SectionBits) {
  // esBoardOutline is bit 0 and esPlaceKeepOut is bit 8, giving 0x100 + 0x1 = 0x101; in the import
  // set isPlaceKeepOut is bit 6, or 0x40.
  TQBTIDFExportSections Export{esPlaceKeepOut, esBoardOutline};
  EXPECT_EQ(Export.Bits(), 0x101);
  TQBTIDFImportSections Import{isPlaceKeepOut};
  EXPECT_EQ(Import.Bits(), 0x40);
  // Removing two sections from 0x1FF leaves 0x13F, so between them esRouteOutline and esNotes hold
  // bits 6 and 7 (0x40 + 0x80 = 0xC0).
  TQBTIDFExportSections Edited = AllExportSections;
  Edited.Exclude(esRouteOutline);
  Edited.Exclude(esNotes);
  EXPECT_EQ(Edited.Bits(), 0x13F);
}

TEST(Params, ExportAssignCopiesTheDialogChoicesAndThickness) {
  TQBTIDFExportParams Source;
  // FromBits(3) sets bits 0 and 1, which come back as esBoardOutline and esDrilledHoles after
  // Assign.
  Source.Sections = TQBTIDFExportSections::FromBits(3);
  Source.DrilledHolesMode = 1;
  Source.MultiBodyMode = 1;
  Source.BoardThickness = 62.5L;
  Source.ReplaceDots = true;
  Source.BlankString = "n/a";
  // Assign takes the sections, both modes and the thickness, but ReplaceDots and BlankString stay
  // as the target was constructed: false and empty.
  TQBTIDFExportParams Target;
  Target.Assign(Source);
  EXPECT_EQ(Target.Sections, (TQBTIDFExportSections{esBoardOutline, esDrilledHoles}));
  EXPECT_EQ(Target.DrilledHolesMode, 1);
  EXPECT_EQ(Target.MultiBodyMode, 1);
  EXPECT_EQ(Target.BoardThickness, 62.5L);
  EXPECT_FALSE(Target.ReplaceDots);
  EXPECT_EQ(Target.BlankString, "");
  // Assigning the import type is refused with an Exception naming both types, so reaching FAIL
  // means it was accepted.
  try {
    Target.Assign(TQBTIDFImportParams());
    FAIL() << "assigned import parameters";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TQBTIDFImportParams to a TQBTIDFExportParams");
  }
}

TEST(Lengths, FormatLength) {
  // Values are thousandths, so 1000 gives 25.400mm and 1 gives 2540.0tnm. With 3 digits, 12.3456
  // rounds to 12.346 and 12.5 pads to 12.500, yet 12 and 0 show one decimal. With 0 digits,
  // 12.3456 shows as 12.3. -0.0004 rounds to an unsigned 0.000, -0.0005001 to -0.001, and 1e200
  // prints in exponent form.
  const std::tuple<TQBTIDFUnitsDef, int, long double, const char*> Cases[] = {
      {udMM, 3, 1000, "25.400mm"},
      {udTHOU, 3, 0, "0.0mil"},
      {udTHOU, 3, 12.5L, "12.500mil"},
      {udTHOU, 3, 12, "12.0mil"},
      {udTHOU, 3, 12.3456L, "12.346mil"},
      {udTHOU, 0, 12.3456L, "12.3mil"},
      {udTHOU, 3, -7, "-7.0mil"},
      {udTHOU, 3, -0.0004L, "0.000mil"},
      {udTHOU, 3, -0.0005001L, "-0.001mil"},
      {udTNM, 3, 1, "2540.0tnm"},
      // 2 mm read in and shown again: whole at the factors' precision.
      {udMM, 3, 2 * static_cast<long double>(39.37007874015748), "2.0mm"},
      {udMM, 3, ParseLength("2mm", udTHOU), "2.0mm"},
      {udTHOU, 3, 1e200L, "1e+200mil"},
  };
  for (const auto& [Units, Digits, Value, Text] : Cases) {
    EXPECT_EQ(FormatLength(Units, Digits, Value), Text);
  }
}

TEST(Lengths, ParseLength) {
  // The result is in thousandths. A trailing unit word, matched in any case with surrounding
  // blanks ignored, picks the factor; otherwise the default units do. So 1.5mm is 1.5 ×
  // 39.37007874015748 thou, "10 mil" ignores the mm default, 2540 tnm is about 1 thou, and empty
  // or blank text is 0.
  const std::tuple<const char*, TQBTIDFUnitsDef, long double> Cases[] = {
      {"1.5mm", udTHOU, 1.5L * static_cast<long double>(39.37007874015748)},
      {" 1.5 MM ", udTNM, 1.5L * static_cast<long double>(39.37007874015748)},
      {"10", udTHOU, 10},
      {"10", udMM, 10 * static_cast<long double>(39.37007874015748)},
      {"10 mil", udMM, 10},
      {"-2.5e1MIL", udMM, -25},
      {"+4", udTHOU, 4},
      {"2540tnm", udMM, 2540 * static_cast<long double>(0.0003937007874015748)},
      {"  \t", udMM, 0},
      {"", udMM, 0},
  };
  for (const auto& [Text, Default, Thou] : Cases) {
    EXPECT_EQ(ParseLength(Text, Default), Thou) << Text;
  }
  // The exact checks compare against the same long double product, so this one pins the result to
  // its decimal value: 59.055… thou for 1.5 mm.
  EXPECT_NEAR(static_cast<double>(ParseLength("1.5mm", udTHOU)), 59.05511811023622, 1e-12);

  // Messages show the number text upper-cased with blanks removed and a recognised unit word cut
  // off, so "mm" alone leaves ''. A comma, a sign after a sign, NaN and hex are all refused.
  const std::pair<const char*, const char*> Errors[] = {
      {"mm5", "'MM5' is not a valid floating point value"},
      {"1,5", "'1,5' is not a valid floating point value"},
      {"mm", "'' is not a valid floating point value"},
      {"1.5 inch", "'1.5INCH' is not a valid floating point value"},
      {"nan", "'NAN' is not a valid floating point value"},
      {"+-1", "'+-1' is not a valid floating point value"},
      {"0x10", "'0X10' is not a valid floating point value"},
  };
  for (const auto& [Text, Message] : Errors) {
    try {
      ParseLength(Text, udTHOU);
      ADD_FAILURE() << "read " << Text;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Message);
    }
  }
}

TEST(Lengths, HostUnitsNeedTheHostConversion) {
  // QBTCoordConvert is a global, so it is cleared only for this test and restored at the end for
  // the tests after it.
  const TQBTCoordConvert Saved = QBTCoordConvert;
  QBTCoordConvert = {};
  const char* Message = "Can not convert TCoord value. QBTCoordConvert should be assigned.";
  try {
    // Host units on output, and the crd suffix on input, both go through the host conversion, and
    // each throws the same message when it is unset.
    FormatLength(udCoord, 3, 1);
    ADD_FAILURE() << "formatted without the host";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), Message);
  }
  try {
    ParseLength("5crd", udTHOU);
    ADD_FAILURE() << "read without the host";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), Message);
  }
  QBTCoordConvert = Saved;
}

} // namespace
} // namespace qbt
