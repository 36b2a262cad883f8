/*
 * Tests the general helpers: Format's marker substitution, format settings read from locales,
 * strftime patterns turned into pattern letters, file-name splitting, read-only attributes, a
 * rename that never overwrites, and text comparison that folds only ASCII case.
 */
#include "platform/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>

namespace qbt {
namespace {

TEST(Format, SubstitutesMarkersInOrder) {
  EXPECT_EQ(Format("Cannot create file \"%s\". %s", {"a.brd", "Permission denied"}),
            "Cannot create file \"a.brd\". Permission denied");
  EXPECT_EQ(Format("Token %S were expected but %S found", {".END", "X"}),
            "Token .END were expected but X found");
  // "%%" gives one percent sign, and "%S" and "%d" take their string argument just as "%s" does.
  EXPECT_EQ(Format("100%% of %d", {"7"}), "100% of 7");
  // Markers without an argument stay, so a short argument list never reads past its end.
  EXPECT_EQ(Format("%s and %s", {"one"}), "one and %s");
}

TEST(FormatSettings, ReadFromTheCLocale) {
  const TFormatSettings C = FormatSettingsFromLocale("C");
  EXPECT_EQ(C.DecimalSeparator, '.');
  EXPECT_EQ(C.DateSeparator, '/');
  EXPECT_EQ(C.TimeSeparator, ':');
  EXPECT_EQ(C.TimeAMString, "AM");
  // An unknown locale falls back to the C library's own.
  EXPECT_EQ(FormatSettingsFromLocale("xx_NOWHERE.UTF-8").DecimalSeparator, '.');
}

TEST(FormatSettings, StrftimePatternsBecomePatternLetters) {
  const struct {
    const char* Strftime;
    bool FourDigitYear;
    const char* Pattern;
  } Cases[] = {
      {"%d.%m.%Y", false, "dd.mm.yyyy"},
      {"%m/%d/%y", true, "mm/dd/yyyy"},
      // Composite conversions expand; %r, %c, %x and %X by the locale's own patterns.
      {"%T", false, "hh:nn:ss"},
      {"%R", false, "hh:nn"},
      {"%D", true, "mm/dd/yyyy"},
      {"%F", false, "yyyy-mm-dd"},
      {"%r", false, "hh:nn:ss ampm"},
      {"%X", false, "hh:nn:ss"},
      {"%x", false, "mm/dd/yy"},
      {"%c", false, "ddd mmm dd hh:nn:ss yyyy"},
      // Flags and modifiers change no letter; a literal letter is quoted; a time zone is dropped.
      {"%-d.%_m.%EY %OH", false, "dd.mm.yyyy hh"},
      {"%Hh%M", false, "hh\"h\"nn"},
      {"%T %Z", false, "hh:nn:ss"},
      {"%Z", false, ""},
  };
  for (const auto& C : Cases) {
    // FourDigitYear widens a two-digit year: "%m/%d/%y" with true becomes "mm/dd/yyyy", while "%x"
    // with false keeps "yy".
    EXPECT_EQ(PatternFromStrftime(C.Strftime, C.FourDigitYear), C.Pattern) << C.Strftime;
  }
}

// Rows of locales not installed here are skipped; CI installs de_DE.UTF-8.
TEST(FormatSettings, ReadFromRealLocales) {
  const struct {
    const char* Locale;
    char Decimal;
    const char* ShortDate;
    const char* LongTime;
    char DateSeparator;
  } Cases[] = {
      {"de_DE.UTF-8", ',', "dd.mm.yyyy", "hh:nn:ss", '.'},
      {"fr_FR.UTF-8", ',', "dd/mm/yyyy", "hh:nn:ss", '/'},
      {"en_US.UTF-8", '.', "mm/dd/yyyy", "hh:nn:ss ampm", '/'},
  };
  int Read = 0;
  for (const auto& C : Cases) {
    // Each locale is probed with newlocale and freed at once; a row whose locale cannot be loaded
    // is skipped, and the whole test is skipped only when no row was read.
    if (locale_t L = newlocale(LC_ALL_MASK, C.Locale, locale_t(0))) {
      freelocale(L);
    } else {
      continue;
    }
    ++Read;
    const TFormatSettings S = FormatSettingsFromLocale(C.Locale);
    EXPECT_EQ(S.DecimalSeparator, C.Decimal) << C.Locale;
    // Short date and long time come back as pattern letters, with a four-digit year in every row.
    EXPECT_EQ(S.ShortDateFormat, C.ShortDate) << C.Locale;
    EXPECT_EQ(S.LongTimeFormat, C.LongTime) << C.Locale;
    EXPECT_EQ(S.DateSeparator, C.DateSeparator) << C.Locale;
    EXPECT_EQ(S.TimeSeparator, ':') << C.Locale;
  }
  if (Read == 0) {
    GTEST_SKIP() << "none of the locales is installed";
  }
}

TEST(FileNames, SplitIntoFolderNameAndExtension) {
  EXPECT_EQ(ExtractFilePath("/a/b/board.emn"), "/a/b/");
  EXPECT_EQ(ExtractFileName("/a/b/board.emn"), "board.emn");
  EXPECT_EQ(ExtractFileExt("/a/b/board.emn"), ".emn");
  // The dot in the folder name is no extension, so ChangeFileExt appends ".pro" there but replaces
  // ".brd" in "x.brd".
  EXPECT_EQ(ExtractFileExt("/a.b/board"), "");
  EXPECT_EQ(ChangeFileExt("/a.b/board", ".pro"), "/a.b/board.pro");
  EXPECT_EQ(ChangeFileExt("x.brd", ".pro"), "x.pro");
}

TEST(FileAttributes, ReadOnlyIsTheAbsenceOfWriteBits) {
  test::TempDir Dir;
  const std::string F = Dir.File("f.txt");
  test::WriteBytes(F, "x");
  EXPECT_EQ(FileGetAttr(F) & faReadOnly, 0);
  // Setting faReadOnly clears all three write bits (0222) and setting 0 gives write back; a
  // missing file reads as faInvalid.
  ASSERT_TRUE(FileSetAttr(F, faReadOnly));
  struct stat St {};
  ASSERT_EQ(::stat(F.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0222, 0u);
  EXPECT_NE(FileGetAttr(F) & faReadOnly, 0);
  ASSERT_TRUE(FileSetAttr(F, 0));
  EXPECT_EQ(FileGetAttr(F) & faReadOnly, 0);
  EXPECT_EQ(FileGetAttr(Dir.File("missing")), faInvalid);
}

TEST(RenameFile, NeverReplacesAnExistingTarget) {
  test::TempDir Dir;
  test::WriteBytes(Dir.File("a"), "A");
  test::WriteBytes(Dir.File("b"), "B");
  // The failed rename leaves both files as they were, as the later rename of "a" to "c" shows.
  EXPECT_FALSE(RenameFile(Dir.File("a"), Dir.File("b")));
  EXPECT_EQ(test::ReadBytes(Dir.File("b")), "B");
  EXPECT_TRUE(RenameFile(Dir.File("a"), Dir.File("c")));
  EXPECT_FALSE(FileExists(Dir.File("a")));
  EXPECT_EQ(test::ReadBytes(Dir.File("c")), "A");
}

TEST(Text, ComparisonsIgnoreAsciiCaseOnly) {
  EXPECT_TRUE(SameText(".board_outline", ".BOARD_OUTLINE"));
  EXPECT_FALSE(SameText("\xe4", "\xc4")); // bytes beyond ASCII compare exactly
  // A shorter prefix sorts first, so "ab" comes before "ABC"; Trim strips tabs, spaces and line
  // breaks at both ends but keeps inner spaces.
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_LT(CompareText("ab", "ABC"), 0);
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
}

} // namespace
} // namespace qbt
