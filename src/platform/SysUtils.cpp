/*
 * Implements the runtime services declared in SysUtils.h: message formatting, format settings read
 * from a C library locale, POSIX file services, path splitting and ASCII case handling. The
 * settings path runs from FormatSettings, built once through FormatSettingsFromLocale(""). That
 * function opens a locale_t with newlocale (falling back to "C") and reads nl_langinfo_l items. It
 * turns strftime formats into pattern letters through PatternFromStrftime and AppendPattern, then
 * picks the separators with SeparatorOf. The file functions wrap stat, chmod, link, unlink and
 * rename and report failure through their return value.
 */
#include "platform/SysUtils.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qbt {

// Markers are matched left to right against Args in order; for example Format("%s of %d%%", {"3",
// "5"}) gives "3 of 5%".
std::string Format(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
  std::string Result;
  Result.reserve(Pattern.size() + 32);
  auto Arg = Args.begin();
  for (size_t I = 0; I < Pattern.size(); ++I) {
    const char C = Pattern[I];
    // A '%' that is the pattern's last character is copied as it stands.
    if (C != '%' || I + 1 >= Pattern.size()) {
      Result += C;
      continue;
    }
    const char Next = Pattern[I + 1];
    if (Next == '%') {
      Result += '%';
      ++I;
    } else if ((Next == 's' || Next == 'S' || Next == 'd') && Arg != Args.end()) {
      Result += *Arg++;
      ++I;
    } else {
      // An unknown marker, or one beyond the last argument, keeps its '%' here and its letter on
      // the next pass, so "%x" stays "%x".
      Result += C;
    }
  }
  return Result;
}

namespace {

// Expand recurses only while Depth is below this, so a locale format whose composite conversions
// contain further composites cannot recurse without end.
constexpr int MaxPatternDepth = 4; // %c holds %T, which holds nothing composite

const char* LocaleText(nl_item Item, locale_t L, const char* Default) {
  const char* Text = nl_langinfo_l(Item, L);
  // An empty locale text counts as absent and gives Default.
  return Text && *Text ? Text : Default;
}

// Appends the settings' pattern letters for the strftime pattern Fmt. The composite conversions
// expand to their parts (those of the locale where the locale defines them), so that a locale
// whose time format is "%T" or "%r" still gives a time pattern; a literal letter is quoted, as it
// would otherwise read as a pattern letter.
void AppendPattern(std::string& Result, std::string_view Fmt, bool FourDigitYear, locale_t L,
                   int Depth) {
  const auto Expand = [&](std::string_view Part) {
    if (Depth < MaxPatternDepth) {
      AppendPattern(Result, Part, FourDigitYear, L, Depth + 1);
    }
  };
  for (size_t I = 0; I < Fmt.size(); ++I) {
    const char C = Fmt[I];
    if (C != '%') {
      if (std::isalpha(static_cast<unsigned char>(C))) {
        (Result += '"') += C;
        Result += '"';
      } else {
        Result += C;
      }
      continue;
    }
    // glibc's flags and width (%-d, %_H, %02e) and the E and O modifiers change no letter.
    ++I;
    // Only the flags, width and modifier are skipped; the conversion letter after them is what the
    // switch maps.
    while (I < Fmt.size() && std::strchr("-_0^#", Fmt[I]) != nullptr) {
      ++I;
    }
    while (I < Fmt.size() && std::isdigit(static_cast<unsigned char>(Fmt[I]))) {
      ++I;
    }
    if (I < Fmt.size() && (Fmt[I] == 'E' || Fmt[I] == 'O')) {
      ++I;
    }
    // A format that ends inside a conversion, such as a trailing "%", adds nothing for it.
    if (I >= Fmt.size()) {
      break;
    }
    // Each strftime letter maps to its pattern letters: "%d.%m.%Y" becomes "dd.mm.yyyy".
    switch (Fmt[I]) {
    case 'd':
    case 'e':
      Result += "dd";
      break;
    case 'a':
      Result += "ddd";
      break;
    case 'A':
      Result += "dddd";
      break;
    case 'm':
      Result += "mm";
      break;
    case 'b':
    case 'h':
      Result += "mmm";
      break;
    case 'B':
      Result += "mmmm";
      break;
    case 'y':
      // FourDigitYear widens %y, which is how LongDateFormat gets four-digit years from the same
      // D_FMT as the short date.
      Result += FourDigitYear ? "yyyy" : "yy";
      break;
    case 'Y':
      Result += "yyyy";
      break;
    case 'H':
    case 'I':
    case 'k':
    case 'l':
      Result += "hh";
      break;
    case 'M':
      Result += "nn";
      break;
    case 'S':
      Result += "ss";
      break;
    case 'p':
    case 'P':
      Result += "ampm";
      break;
    case 'n':
    case 't':
      Result += ' ';
      break;
    case '%':
      Result += '%';
      break;
    case 'T':
      Expand("%H:%M:%S");
      break;
    case 'R':
      Expand("%H:%M");
      break;
    case 'D':
      Expand("%m/%d/%y");
      break;
    case 'F':
      Expand("%Y-%m-%d");
      break;
    case 'r':
      Expand(LocaleText(T_FMT_AMPM, L, "%I:%M:%S %p"));
      break;
    case 'c':
      Expand(LocaleText(D_T_FMT, L, "%a %b %e %H:%M:%S %Y"));
      break;
    case 'x':
      Expand(LocaleText(D_FMT, L, "%m/%d/%y"));
      break;
    case 'X':
      Expand(LocaleText(T_FMT, L, "%H:%M:%S"));
      break;
    default: // time zone, week and day numbers: nothing the settings can show
      break;
    }
  }
}

// Dropped conversions leave their neighbouring blanks, so "%Z %H:%M" first gives " hh:nn" and is
// trimmed to "hh:nn".
std::string PatternFromStrftime(std::string_view Fmt, bool FourDigitYear, locale_t L) {
  std::string Result;
  AppendPattern(Result, Fmt, FourDigitYear, L, 0);
  // A dropped conversion at either end leaves a blank there.
  const size_t First = Result.find_first_not_of(' ');
  if (First == std::string::npos) {
    // An all-blank or empty result comes back empty, which SetPattern takes as "keep the default".
    return {};
  }
  return Result.substr(First, Result.find_last_not_of(' ') - First + 1);
}

// The first character of Pattern that is neither a pattern letter nor quoted.
char SeparatorOf(const std::string& Pattern, char Default) {
  // A '"' toggles quoting, so quoted literals are skipped; "dd.mm.yy" gives '.', while "dd mm yy"
  // gives Default because a blank is excluded.
  bool Quoted = false;
  for (char C : Pattern) {
    if (C == '"') {
      Quoted = !Quoted;
    } else if (!Quoted && std::strchr("dmyhnsap ", C) == nullptr) {
      return C;
    }
  }
  return Default;
}

} // namespace

std::string PatternFromStrftime(std::string_view Fmt, bool FourDigitYear, const char* Locale) {
  locale_t L = newlocale(LC_ALL_MASK, Locale, locale_t(0));
  // An unknown locale name falls back to "C".
  if (L == locale_t(0)) {
    L = newlocale(LC_ALL_MASK, "C", locale_t(0));
  }
  std::string Result = PatternFromStrftime(Fmt, FourDigitYear, L);
  // The locale is freed only when one was created.
  if (L != locale_t(0)) {
    freelocale(L);
  }
  return Result;
}

TFormatSettings FormatSettingsFromLocale(const char* Locale) {
  TFormatSettings S;
  locale_t L = newlocale(LC_ALL_MASK, Locale, locale_t(0));
  if (L == locale_t(0)) {
    L = newlocale(LC_ALL_MASK, "C", locale_t(0));
  }
  // Without even a "C" locale the defaults are returned unchanged.
  if (L == locale_t(0)) {
    return S;
  }
  const char* Decimal = nl_langinfo_l(RADIXCHAR, L);
  // Only a one-byte radix character is taken; a multibyte one keeps '.'.
  if (Decimal && Decimal[0] && !Decimal[1]) {
    S.DecimalSeparator = Decimal[0];
  }
  // A pattern that gives no letters at all keeps the default.
  const auto SetPattern = [L](std::string& Target, const char* Fmt, bool FourDigitYear) {
    if (Fmt && *Fmt) {
      if (std::string Pattern = PatternFromStrftime(Fmt, FourDigitYear, L); !Pattern.empty()) {
        Target = std::move(Pattern);
      }
    }
  };
  SetPattern(S.ShortDateFormat, nl_langinfo_l(D_FMT, L), false);
  SetPattern(S.LongDateFormat, nl_langinfo_l(D_FMT, L), true);
  S.DateSeparator = SeparatorOf(S.ShortDateFormat, '/');
  SetPattern(S.LongTimeFormat, nl_langinfo_l(T_FMT, L), false);
  S.TimeSeparator = SeparatorOf(S.LongTimeFormat, ':');
  // The short time is always hours and minutes joined by the long time's separator, whatever the
  // locale's format.
  S.ShortTimeFormat = std::string("hh") + S.TimeSeparator + "nn";
  if (const char* Am = nl_langinfo_l(AM_STR, L)) {
    S.TimeAMString = Am;
  }
  if (const char* Pm = nl_langinfo_l(PM_STR, L)) {
    S.TimePMString = Pm;
  }
  freelocale(L);
  return S;
}

TFormatSettings& FormatSettings() {
  // Built once on first call (thread-safe for a function-local static); callers share and may
  // change this one record.
  static TFormatSettings Settings = FormatSettingsFromLocale("");
  return Settings;
}

int32_t FileGetAttr(const std::string& FileName) {
  struct stat St {};
  if (::stat(FileName.c_str(), &St) != 0) {
    return faInvalid;
  }
  uint32_t Attr = 0;
  // Every non-directory is reported as archive.
  if (S_ISDIR(St.st_mode)) {
    Attr |= faDirectory;
  } else {
    Attr |= faArchive;
  }
  // Read-only means no write bit at all; any one of owner, group or other write bits clears it.
  if ((St.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    Attr |= faReadOnly;
  }
  return static_cast<int32_t>(Attr);
}

bool FileSetAttr(const std::string& FileName, uint32_t Attr) {
  struct stat St {};
  if (::stat(FileName.c_str(), &St) != 0) {
    return false;
  }
  // Only the permission bits are kept for chmod.
  mode_t Mode = St.st_mode & 07777;
  if (Attr & faReadOnly) {
    Mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  } else if ((Mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    // Clearing read-only gives the owner write access back.
    Mode |= S_IWUSR;
  }
  return ::chmod(FileName.c_str(), Mode) == 0;
}

bool FileExists(const std::string& FileName) {
  struct stat St {};
  // True for any existing entry that is not a directory.
  return ::stat(FileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool DirectoryExists(const std::string& Name) {
  struct stat St {};
  return ::stat(Name.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool DeleteFile(const std::string& FileName) {
  return ::unlink(FileName.c_str()) == 0;
}

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  // link + unlink refuses to replace an existing target, as the host's move does.
  if (::link(OldName.c_str(), NewName.c_str()) == 0) {
    ::unlink(OldName.c_str());
    return true;
  }
  // EEXIST means the target exists, so the move is refused.
  if (errno == EEXIST) {
    return false;
  }
  // On other link failures the existing-target check is repeated before rename, which would
  // otherwise replace NewName.
  struct stat St {};
  if (::stat(NewName.c_str(), &St) == 0) {
    return false;
  }
  return ::rename(OldName.c_str(), NewName.c_str()) == 0;
}

std::string ExtractFilePath(const std::string& FileName) {
  const size_t P = FileName.rfind(PathDelim);
  // The delimiter is kept: "/a/b.txt" gives "/a/".
  return P == std::string::npos ? std::string() : FileName.substr(0, P + 1);
}

std::string ExtractFileName(const std::string& FileName) {
  const size_t P = FileName.rfind(PathDelim);
  return P == std::string::npos ? FileName : FileName.substr(P + 1);
}

namespace {
size_t ExtensionStart(const std::string& FileName) {
  const size_t Dot = FileName.rfind('.');
  const size_t Delim = FileName.rfind(PathDelim);
  // A dot before the last delimiter belongs to a folder, so "dir.v/file" has no extension; "a/.rc"
  // has ".rc".
  if (Dot == std::string::npos || (Delim != std::string::npos && Dot < Delim)) {
    return std::string::npos;
  }
  return Dot;
}
} // namespace

std::string ExtractFileExt(const std::string& FileName) {
  const size_t P = ExtensionStart(FileName);
  return P == std::string::npos ? std::string() : FileName.substr(P);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Extension) {
  const size_t P = ExtensionStart(FileName);
  // ChangeFileExt("a/b.txt", ".brd") gives "a/b.brd"; a name without extension simply gets
  // Extension appended.
  return (P == std::string::npos ? FileName : FileName.substr(0, P)) + Extension;
}

std::string GetModuleFileName() {
  char Buffer[4096];
  // One byte is left spare; readlink adds no terminator, so N bytes are used as the length.
  const ssize_t N = ::readlink("/proc/self/exe", Buffer, sizeof(Buffer) - 1);
  if (N <= 0) {
    return std::string();
  }
  return std::string(Buffer, static_cast<size_t>(N));
}

std::string SysErrorMessage(int ErrorCode) {
  return std::strerror(ErrorCode);
}

namespace {
inline char AsciiLower(char C) {
  // Only ASCII letters change; bytes from 0x80 up, such as UTF-8 sequences, pass through.
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
}
inline char AsciiUpper(char C) {
  return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
}
} // namespace

bool SameText(std::string_view A, std::string_view B) {
  return CompareText(A, B) == 0;
}

int CompareText(std::string_view A, std::string_view B) {
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    // Bytes compare upper-cased and unsigned, so '_' (0x5F) sorts after 'a' (0x41 once
    // upper-cased).
    const auto CA = static_cast<unsigned char>(AsciiUpper(A[I]));
    const auto CB = static_cast<unsigned char>(AsciiUpper(B[I]));
    if (CA != CB) {
      return CA < CB ? -1 : 1;
    }
  }
  // When one is a prefix of the other the shorter sorts first: "ab" before "ABC".
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

std::string UpperCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) {
    C = AsciiUpper(C);
  }
  return R;
}

std::string LowerCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) {
    C = AsciiLower(C);
  }
  return R;
}

std::string Trim(std::string_view S) {
  size_t B = 0, E = S.size();
  // Every byte up to 0x20 counts as blank, including tab, newline and NUL.
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ') {
    ++B;
  }
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') {
    --E;
  }
  return std::string(S.substr(B, E - B));
}

} // namespace qbt
