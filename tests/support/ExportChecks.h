// Checks on an exported IDF model: the files written from it read back into the same model, and
// every outline written is a closed loop.
#pragma once

#include "idf/qbtIDFModel.h"
#include "support/TempDir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace qbt::test {

// A point of an outline with its included angle, equal to another within Thousandths
// thousandths of an inch (lengths that went through the host's own units need more).
template <int Thousandths>
struct TOutlinePoint {
  long double X, Y, Angle;
  friend bool operator==(const TOutlinePoint& A, const TOutlinePoint& B) {
    const long double Tolerance = Thousandths / 1000.0L;
    return std::fabs(A.X - B.X) < Tolerance && std::fabs(A.Y - B.Y) < Tolerance &&
           std::fabs(A.Angle - B.Angle) < 1e-3L;
  }
  friend std::ostream& operator<<(std::ostream& S, const TOutlinePoint& P) {
    return S << "(" << static_cast<double>(P.X) << ", " << static_cast<double>(P.Y) << ", "
             << static_cast<double>(P.Angle) << ")";
  }
};

template <class TPoint>
std::vector<TPoint> PointsOf(const TQBTIDFPointsList& List) {
  std::vector<TPoint> Result;
  for (int I = 0; I < List.Count(); ++I) {
    const TQBTIDFPointItem& P = *List.PointItems(I);
    Result.push_back({P.X, P.Y, P.InclAngle});
  }
  return Result;
}

inline const TQBTIDFPlacementItem* PlacementOf(const TQBTIDFFile& File, const std::string& RefDes) {
  for (int I = 0; I < File.BoardFile.Placement.Count(); ++I) {
    if (File.BoardFile.Placement.Items(I)->RefDes == RefDes) {
      return File.BoardFile.Placement.Items(I);
    }
  }
  return nullptr;
}

// A drilled hole as a test expects it.
struct TExpectedHole {
  long double Diameter, X, Y;
  TQBTIDFPlating Plating;
  TQBTIDFAssocPart AssocPart;
  const char* AssocPartName;
  TQBTIDFHoleType HoleType;
  const char* HoleTypeName;
  TQBTIDFOwner Owner;
};

// The first holes of Holes, one a row of Rows.
inline void ExpectHoles(const TQBTIDFDrilledHoles& Holes, const std::vector<TExpectedHole>& Rows) {
  ASSERT_GE(Holes.Count(), static_cast<int>(Rows.size()));
  for (size_t I = 0; I < Rows.size(); ++I) {
    SCOPED_TRACE(I);
    const TQBTIDFDrilledHole& H = *Holes.Items(static_cast<int>(I));
    EXPECT_EQ(H.Diameter, Rows[I].Diameter);
    EXPECT_EQ(H.X, Rows[I].X);
    EXPECT_EQ(H.Y, Rows[I].Y);
    EXPECT_EQ(H.Plating, Rows[I].Plating);
    EXPECT_EQ(H.AssocPart, Rows[I].AssocPart);
    EXPECT_EQ(H.AssocPartName, Rows[I].AssocPartName);
    EXPECT_EQ(H.HoleType, Rows[I].HoleType);
    EXPECT_EQ(H.HoleTypeName, Rows[I].HoleTypeName);
    EXPECT_EQ(H.Owner, Rows[I].Owner);
  }
}

inline const TQBTIDFElectrComp* GeometryOf(const TQBTIDFFile& File, const std::string& Name) {
  const int32_t Index = File.LibraryFile.ElectrComps.IndexOfGeometry(Name);
  return Index < 0 ? nullptr : File.LibraryFile.ElectrComps.Items(Index);
}

// A closed loop ends where it starts; an IDF circle is a centre and one point with +-360.
inline bool IsClosedOutline(const TQBTIDFPointsList& Points) {
  const int N = Points.Count();
  if (N == 2 && std::fabs(std::fabs(Points.PointItems(1)->InclAngle) - 360) < 1e-9L) {
    return true;
  }
  return N >= 3 && Points.PointItems(0)->X == Points.PointItems(N - 1)->X &&
         Points.PointItems(0)->Y == Points.PointItems(N - 1)->Y;
}

inline void ExpectClosedOutlines(const TQBTIDFFile& File) {
  const TQBTIDFBoardFile& B = File.BoardFile;
  EXPECT_TRUE(B.Outline.Count() == 0 || IsClosedOutline(B.Outline)) << "board outline";
  for (const auto& Cutout : B.Outline.Cutouts) {
    EXPECT_TRUE(IsClosedOutline(*Cutout)) << "cut-out";
  }
  for (int I = 0; I < File.LibraryFile.ElectrComps.Count(); ++I) {
    const TQBTIDFElectrComp& Comp = *File.LibraryFile.ElectrComps.Items(I);
    EXPECT_TRUE(IsClosedOutline(Comp.Points)) << Comp.GeometryName;
  }
}

// Converts Exported (in thousandths of an inch) to Units and Version as the driver does, writes
// it, reads the files back and expects the same texts, and closed outlines in both.
inline void ExpectWrittenFilesReadBack(TQBTIDFFile& Exported, TQBTIDFUnitsDef Units,
                                       TQBTIDFVerNumber Version) {
  Exported.ConvertFromThou(Units);
  Exported.AdjustToVersion(Version);
  TempDir Dir;
  const std::string Name = Dir.File("board.emn");
  Exported.SaveToFile(Name);

  TQBTIDFFile Read;
  Read.LoadFromFile(Name);
  std::string Written, Again;
  Exported.BoardFile.GetText(Written);
  Read.BoardFile.GetText(Again);
  EXPECT_EQ(Again, Written);
  Exported.LibraryFile.GetText(Written);
  Read.LibraryFile.GetText(Again);
  EXPECT_EQ(Again, Written);
  EXPECT_EQ(Read.BoardFile.Outline.Cutouts.size(), Exported.BoardFile.Outline.Cutouts.size());
  EXPECT_EQ(Read.BoardFile.Placement.Count(), Exported.BoardFile.Placement.Count());
  EXPECT_EQ(Read.LibraryFile.ElectrComps.Count(), Exported.LibraryFile.ElectrComps.Count());
  ExpectClosedOutlines(Exported);
  ExpectClosedOutlines(Read);
}

} // namespace qbt::test
