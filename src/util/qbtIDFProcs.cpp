/*
 * Shared helpers. A pointer list keeps entries in order by binary search under a duplicate policy.
 * String and list helpers follow. File helpers raise a formatted error on failure and give written
 * and loaded text CR LF line breaks. Also here: backup naming, a trace log that swallows every
 * error, and saving and restoring date and time formats. AdvanceTextPosition turns a character
 * offset into a line and column, resuming from an earlier result. The rest are rounding with
 * floating-point traps off, and check list counting.
 */
#include "util/qbtIDFProcs.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace qbt {

// ---------------------------------------------------------------------------------------------
// Sorted pointer list

TQBTIDFSortedList::~TQBTIDFSortedList() {
  // Clear removes every entry through Delete, last first.
  Clear();
}

int32_t TQBTIDFSortedList::CompareWithKey(const void* Item, const void* Key) const {
  return CompareItems(Item, Key);
}

// Orders by address, and CompareWithKey uses this same order, so a key is compared as if it were
// an item.
int32_t TQBTIDFSortedList::CompareItems(const void* Item1, const void* Item2) const {
  const auto A = reinterpret_cast<uintptr_t>(Item1);
  const auto B = reinterpret_cast<uintptr_t>(Item2);
  return A < B ? -1 : (A > B ? 1 : 0);
}

// An index outside 0 to Count()-1 goes to ListIndexError.
void* TQBTIDFSortedList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) {
    ListIndexError(Index);
  }
  return List[static_cast<size_t>(Index)];
}

void TQBTIDFSortedList::Delete(int Index) {
  Items(Index); // raises for an index out of range
  List.erase(List.begin() + Index);
}

void TQBTIDFSortedList::Clear() {
  // Deleting from the end avoids shifting the remaining entries.
  while (Count() > 0) {
    Delete(Count() - 1);
  }
}

// Binary search for the lower bound. Index is the insertion point when nothing matches. With
// duAccept the search goes on left to the first equal entry; otherwise it stops at the first match
// it meets. Example, list 10 20 20 30 and key 25: Mid 1 gives Lo 2, Mid 2 gives Lo 3, Mid 3 gives
// Hi 2, so Index is 3 and the result is false.
template <class TCompare>
bool TQBTIDFSortedList::Search(TCompare Compare, int& Index) const {
  int Lo = 0;
  int Hi = Count() - 1;
  bool Found = false;
  while (Lo <= Hi) {
    const int Mid = (Lo + Hi) / 2;
    const int32_t Cmp = Compare(List[static_cast<size_t>(Mid)]);
    if (Cmp < 0) {
      Lo = Mid + 1;
    } else {
      Hi = Mid - 1;
      if (Cmp == 0) {
        Found = true;
        if (Duplicates != duAccept) {
          Lo = Mid;
        }
      }
    }
  }
  Index = Lo;
  return Found;
}

// An unsorted list falls back to IndexOf, which then scans linearly with CompareWithKey.
bool TQBTIDFSortedList::FindKey(const void* Key, int& Index) const {
  if (!Sorted) {
    Index = IndexOf(Key);
    return Index >= 0;
  }
  return Search([&](const void* Item) { return CompareWithKey(Item, Key); }, Index);
}

// Unlike the sorted path, the unsorted path matches by pointer identity, not by CompareItems.
bool TQBTIDFSortedList::FindItem(const void* Item, int& Index) const {
  if (!Sorted) {
    Index = -1;
    for (int I = 0; I < Count(); ++I) {
      if (List[static_cast<size_t>(I)] == Item) {
        Index = I;
        break;
      }
    }
    return Index >= 0;
  }
  return Search([&](const void* Held) { return CompareItems(Held, Item); }, Index);
}

// The sorted path needs CompareWithKey to agree with the order that Add kept by CompareItems.
int TQBTIDFSortedList::IndexOf(const void* Key) const {
  if (Sorted) {
    int Index = -1;
    return FindKey(Key, Index) ? Index : -1;
  }
  for (int I = 0; I < Count(); ++I) {
    if (CompareWithKey(List[static_cast<size_t>(I)], Key) == 0) {
      return I;
    }
  }
  return -1;
}

// Unsorted lists append with no duplicate check. Sorted lists insert at the search index. With
// duAccept a duplicate goes before its equal entries.
int TQBTIDFSortedList::Add(void* Item) {
  if (!Sorted) {
    List.push_back(Item);
    return Count() - 1;
  }
  int Index = 0;
  if (FindItem(Item, Index)) {
    if (Duplicates == duIgnore) {
      return Index;
    }
    if (Duplicates == duError) {
      throw Exception("Can't insert duplicate item");
    }
  }
  List.insert(List.begin() + Index, Item);
  return Index;
}

// ---------------------------------------------------------------------------------------------
// String operations

std::string AddLineBreak(std::string_view S) {
  // Empty input stays empty rather than becoming a bare CR LF.
  return S.empty() ? std::string() : std::string(S) + "\r\n";
}

std::string AppendSpaces(std::string_view S, int N) {
  std::string R(S);
  if (N > 0) {
    R.append(static_cast<size_t>(N), ' ');
  }
  return R;
}

int MaxLength(const std::vector<std::string>& Strings) {
  size_t Max = 0;
  for (const auto& S : Strings) {
    Max = std::max(Max, S.size());
  }
  return static_cast<int>(Max);
}

// Blank entries are skipped, but kept ones are not trimmed. Example: " a", "  ", "b" gives " a b".
std::string JoinNonBlank(const std::vector<std::string>& Strings) {
  std::string R;
  for (const auto& S : Strings) {
    if (Trim(S).empty()) {
      continue;
    }
    if (!R.empty()) {
      R += ' ';
    }
    R += S;
  }
  return R;
}

bool MatchesAny(std::string_view S, const std::vector<std::string>& Strings) {
  for (const auto& Candidate : Strings) {
    if (SameText(S, Candidate)) {
      return true;
    }
  }
  return false;
}

std::string RemoveChars(std::string_view S, std::string_view CharSet) {
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    if (CharSet.find(C) == std::string_view::npos) {
      R += C;
    }
  }
  return R;
}

std::string ReplaceChar(std::string_view S, char From, char To) {
  std::string R(S);
  for (char& C : R) {
    if (C == From) {
      C = To;
    }
  }
  return R;
}

// An empty string stays empty, so no lone Ch is produced.
std::string IncludeTrailingChar(std::string_view S, char Ch) {
  std::string R(S);
  if (!R.empty() && R.back() != Ch) {
    R += Ch;
  }
  return R;
}

std::string IncludeTrailingBackslash(std::string_view S) {
  return IncludeTrailingChar(S, PathDelim);
}

// Drops both the directory and the extension.
std::string FileNameWithoutExt(const std::string& Name) {
  return ChangeFileExt(ExtractFileName(Name), "");
}

std::string BoolToText(bool B) {
  return B ? "True" : "False";
}

void FillNameIDList(const std::vector<TQBTNameIDRec>& Records, TStringList& List) {
  List.BeginUpdate();
  List.Clear();
  for (const auto& Rec : Records) {
    List.AddObject(Rec.Name, Rec.ID);
  }
  List.EndUpdate();
}

void FillStrings(const std::vector<std::string>& Strings, TStringList& List) {
  List.BeginUpdate();
  List.Clear();
  for (const auto& S : Strings) {
    List.Add(S);
  }
  List.EndUpdate();
}

bool PointerInList(const void* P, const std::vector<const void*>& Pointers) {
  for (const void* Q : Pointers) {
    if (Q == P) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// File operations

namespace {

// Closes the descriptor on every way out.
class TFileHandle {
public:
  // A negative descriptor means nothing to close.
  explicit TFileHandle(int Fd) : FFd(Fd) {}
  ~TFileHandle() {
    if (FFd >= 0) {
      ::close(FFd);
    }
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Fd() const { return FFd; }
  // Closes now and reports whether the data reached the file.
  bool Close() {
    // FFd is cleared before closing, so the destructor never closes the same descriptor twice,
    // even when close fails.
    const int Fd = FFd;
    FFd = -1;
    return ::close(Fd) == 0;
  }

private:
  int FFd;
};

// Loops over partial writes and retries after EINTR. On any other failure it returns false and
// leaves errno for the caller's message.
bool WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
    if (N < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    Bytes.remove_prefix(static_cast<size_t>(N));
  }
  return true;
}

[[noreturn]] void RaiseFileError(const char* Pattern, const std::string& FileName, int Error) {
  throw Exception(Format(Pattern, {FileName, SysErrorMessage(Error)}));
}

constexpr const char* SFCreateError = "Cannot create file \"%s\". %s";
constexpr const char* SFOpenError = "Cannot open file \"%s\". %s";

void WriteNewFile(const std::string& FileName, std::string_view Bytes) {
  // Creates or truncates. The mode 0666 is further narrowed by the process umask.
  TFileHandle File(::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (File.Fd() < 0) {
    RaiseFileError(SFCreateError, FileName, errno);
  }
  // The close result is checked too, because close can report a write that failed.
  if (!WriteAll(File.Fd(), Bytes) || !File.Close()) {
    RaiseFileError(SFCreateError, FileName, errno);
  }
}

} // namespace

// CR LF, LF CR, a lone CR and a lone LF each count as one break, and every line, the last
// included, gets CR LF. Example: "a", CR, "b", LF, LF, "c" gives a, b, an empty line and c, each
// ending in CR LF. A NUL ends the text, and everything after it is dropped.
std::string NormalizeLineBreaks(std::string_view Text) {
  std::string R;
  R.reserve(Text.size() + Text.size() / 16 + 2);
  size_t I = 0;
  const size_t N = Text.size();
  while (I < N && Text[I] != '\0') {
    size_t LineEnd = I;
    while (LineEnd < N && Text[LineEnd] != '\r' && Text[LineEnd] != '\n' && Text[LineEnd] != '\0') {
      ++LineEnd;
    }
    R.append(Text.substr(I, LineEnd - I));
    R += "\r\n";
    I = LineEnd;
    if (I < N && Text[I] == '\r') {
      ++I;
      if (I < N && Text[I] == '\n') {
        ++I;
      }
    } else if (I < N && Text[I] == '\n') {
      ++I;
    }
  }
  return R;
}

namespace {

// True when Text is already as NormalizeLineBreaks would make it: no NUL, every line ended by
// CR LF. The large files the system writes are, and need no copy.
bool HasNormalLineBreaks(std::string_view Text) {
  // Empty text matches, because NormalizeLineBreaks also returns empty for it.
  const size_t N = Text.size();
  if (N == 0) {
    return true;
  }
  const auto* T = reinterpret_cast<const unsigned char*>(Text.data());
  // The pair loop below never sees an LF at index 0, so that case is rejected here. Text must end
  // in CR LF because NormalizeLineBreaks always ends with one.
  if (N < 2 || T[N - 2] != '\r' || T[N - 1] != '\n' || T[0] == '\n') {
    return false;
  }
  // One branch-free pass the compiler vectorises: a CR must be followed by an LF and an LF
  // preceded by a CR, and there is no NUL.
  unsigned Bad = 0;
  for (size_t I = 0; I + 1 < N; ++I) {
    Bad |= static_cast<unsigned>(T[I] == '\r') ^ static_cast<unsigned>(T[I + 1] == '\n');
    Bad |= static_cast<unsigned>(T[I] == 0);
  }
  return Bad == 0;
}

} // namespace

// Either way the file receives exactly what NormalizeLineBreaks(Text) returns, but already normal
// text skips the copy.
void SaveStringToFile(const std::string& FileName, std::string_view Text) {
  if (HasNormalLineBreaks(Text)) {
    WriteNewFile(FileName, Text);
    return;
  }
  WriteNewFile(FileName, NormalizeLineBreaks(Text));
}

std::string LoadFileToString(const std::string& FileName) {
  TFileHandle File(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (File.Fd() < 0) {
    RaiseFileError(SFOpenError, FileName, errno);
  }
  std::string Bytes;
  // Reads in 64 KiB chunks until read returns 0, retrying after EINTR.
  char Buffer[1 << 16];
  for (;;) {
    const ssize_t N = ::read(File.Fd(), Buffer, sizeof(Buffer));
    if (N < 0) {
      if (errno == EINTR) {
        continue;
      }
      RaiseFileError(SFOpenError, FileName, errno);
    }
    if (N == 0) {
      break;
    }
    Bytes.append(Buffer, static_cast<size_t>(N));
  }
  // The loaded text is normalised, so its line breaks become CR LF and anything after a NUL is
  // dropped.
  return NormalizeLineBreaks(Bytes);
}

void AppendStringToFile(const std::string& FileName, std::string_view Text) {
  // A missing file is created through SaveStringToFile, which normalises the text. An existing
  // file gets Text appended exactly as given.
  if (!FileExists(FileName)) {
    SaveStringToFile(FileName, Text);
    return;
  }
  TFileHandle File(::open(FileName.c_str(), O_RDWR | O_CLOEXEC));
  if (File.Fd() < 0) {
    RaiseFileError(SFOpenError, FileName, errno);
  }
  if (::lseek(File.Fd(), 0, SEEK_END) < 0 || !WriteAll(File.Fd(), Text) || !File.Close()) {
    RaiseFileError(SFOpenError, FileName, errno);
  }
}

bool ChangeFileAttributes(const std::string& FileName, uint32_t ClearMask, uint32_t SetMask) {
  const int32_t Attr = FileGetAttr(FileName);
  if (Attr == faInvalid) {
    return false;
  }
  // Bits in both masks end up set, because SetMask is applied after ClearMask.
  return FileSetAttr(FileName, (static_cast<uint32_t>(Attr) & ~ClearMask) | SetMask);
}

std::string BackupFileName(const std::string& FileName) {
  // The whole extension is kept: cut to four characters, x.emn and x.emp would share a backup.
  std::string Ext = ExtractFileExt(FileName);
  // Example: dir/board.emn becomes dir/board.~emn, and a name with no extension such as board
  // becomes board.~.
  if (Ext.empty()) {
    Ext = ".~";
  } else {
    Ext.insert(1, 1, '~');
  }
  const std::string Dir = ExtractFilePath(FileName);
  // An empty directory stays empty, so a bare file name gives a bare backup name.
  return IncludeTrailingBackslash(Dir) + ChangeFileExt(ExtractFileName(FileName), Ext);
}

void MakeBackup(const std::string& FileName) {
  if (!FileExists(FileName)) {
    return;
  }
  const std::string Backup = BackupFileName(FileName);
  // An old backup is removed first so the rename can take its name. Its read-only bit is cleared
  // first so the delete is not refused for that.
  if (FileExists(Backup)) {
    ChangeFileAttributes(Backup, faReadOnly, 0);
    DeleteFile(Backup);
  }
  RenameFile(FileName, Backup);
}

std::string TraceLogFileName() {
  const std::string Exe = GetModuleFileName();
  // The log goes next to the module file: its directory plus its name without extension, followed
  // by _QBT.log.
  return ExtractFilePath(Exe) + FileNameWithoutExt(Exe) + "_QBT.log";
}

void WriteTraceLogFile(const std::string& LogFileName, std::string_view Message) noexcept {
  try {
    // The first write to a new log goes through SaveStringToFile. Later ones are appended as
    // given.
    AppendStringToFile(LogFileName, std::string(Message) + "\r\n");
  } catch (...) {
    // The trace log must never disturb the host.
  }
}

void WriteTraceLog(std::string_view Message) noexcept {
  try {
    // This try also covers building the file name.
    WriteTraceLogFile(TraceLogFileName(), Message);
  } catch (...) {
  }
}

void WriteTraceLogAtLoad() noexcept {
  try {
    // The concatenation can throw as well, and that is caught too.
    WriteTraceLog("------------- Application [" + GetModuleFileName() + "] started -------------");
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------------------------
// Date and time settings

void SaveDateTimeSettings(TQBTSaveDateTimeFormatRec& Rec) {
  // Copies the eight date and time fields of the global FormatSettings. RestoreDateTimeSettings
  // writes the same eight back.
  const TFormatSettings& S = FormatSettings();
  Rec.ShortTimeFormat = S.ShortTimeFormat;
  Rec.ShortDateFormat = S.ShortDateFormat;
  Rec.LongDateFormat = S.LongDateFormat;
  Rec.LongTimeFormat = S.LongTimeFormat;
  Rec.DateSeparator = S.DateSeparator;
  Rec.TimeSeparator = S.TimeSeparator;
  Rec.TimeAMString = S.TimeAMString;
  Rec.TimePMString = S.TimePMString;
}

void RestoreDateTimeSettings(const TQBTSaveDateTimeFormatRec& Rec) {
  TFormatSettings& S = FormatSettings();
  S.ShortTimeFormat = Rec.ShortTimeFormat;
  S.ShortDateFormat = Rec.ShortDateFormat;
  S.LongDateFormat = Rec.LongDateFormat;
  S.LongTimeFormat = Rec.LongTimeFormat;
  S.DateSeparator = Rec.DateSeparator;
  S.TimeSeparator = Rec.TimeSeparator;
  S.TimeAMString = Rec.TimeAMString;
  S.TimePMString = Rec.TimePMString;
}

// ---------------------------------------------------------------------------------------------
// Text positions

namespace {

inline bool IsBreakChar(char C) {
  return C == '\r' || C == '\n';
}
inline bool ArePartners(char A, char B) {
  return (A == '\r' && B == '\n') || (A == '\n' && B == '\r');
}

// Whether the break character at 1-based Pos closes a pair begun just before it. Pairs are
// found from left to right, so in a run of alternating CR and LF every second one closes.
bool ClosesPair(std::string_view Text, int32_t Pos) {
  // Counts the run of partner pairs ending at Pos. Example, LF CR LF CR LF: at the second CR, Pos
  // 4, the run is 3 and is odd, so that CR closes a pair. At the first LF, Pos 1, the run is 0.
  int32_t Run = 0;
  for (int32_t I = Pos;
       I > 1 && ArePartners(Text[static_cast<size_t>(I - 2)], Text[static_cast<size_t>(I - 1)]);
       --I) {
    ++Run;
  }
  return Run % 2 == 1;
}

} // namespace

TQBTTextPosition AdvanceTextPosition(const TQBTTextPosition& Previous, std::string_view Text,
                                     int32_t NewPos) {
  if (NewPos <= 1) {
    return TQBTTextPosition{1, 1, 1};
  }
  const auto Length = static_cast<int32_t>(std::min<size_t>(Text.size(), INT32_MAX));
  TQBTTextPosition Result = Previous;
  // Past the end, only Pos moves; Line and Char stay as in Previous.
  if (NewPos > Length) {
    Result.Pos = NewPos;
    return Result;
  }
  // Resumes from Previous only when it lies between 1 and NewPos. Otherwise it rescans from the
  // start. Previous must come from the same Text.
  if (Previous.Pos < 1 || Previous.Pos > NewPos) {
    Result = TQBTTextPosition{1, 1, 1};
  }
  int32_t P = Result.Pos;
  // Previous does not record whether its character is the second half of a pair, so ClosesPair
  // works it out. Without it, the LF of a CR LF would count as a second line.
  bool SecondHalf = IsBreakChar(Text[static_cast<size_t>(P - 1)]) && ClosesPair(Text, P);
  for (; P < NewPos; ++P) {
    const char C = Text[static_cast<size_t>(P - 1)];
    if (!IsBreakChar(C)) {
      ++Result.Char;
      SecondHalf = false;
    } else if (SecondHalf) {
      SecondHalf = false;
    } else {
      ++Result.Line;
      Result.Char = 1;
      SecondHalf = P < Length && ArePartners(C, Text[static_cast<size_t>(P)]);
    }
  }
  Result.Pos = NewPos;
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Floating point

void MaskFloatExceptions() {
  // Turns off trapping for all floating-point exceptions in this thread, so invalid or overflowing
  // operations give NaN or infinity instead of a signal.
  fedisableexcept(FE_ALL_EXCEPT);
}

// Rounds to nearest with ties to even, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The caller's
// rounding mode is restored afterwards, but the traps stay off. NaN gives 0, and infinities or
// values beyond the int64 range are clamped to its limits.
int64_t RoundMasked(long double X) {
  MaskFloatExceptions();
  const int SavedRounding = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double R = std::nearbyintl(X);
  std::fesetround(SavedRounding);
  if (std::isnan(R)) {
    return 0;
  }
  constexpr long double Max = static_cast<long double>(std::numeric_limits<int64_t>::max());
  constexpr long double Min = static_cast<long double>(std::numeric_limits<int64_t>::min());
  if (R >= Max) {
    return std::numeric_limits<int64_t>::max();
  }
  if (R <= Min) {
    return std::numeric_limits<int64_t>::min();
  }
  return static_cast<int64_t>(R);
}

// ---------------------------------------------------------------------------------------------
// Check list boxes

int CountItemsChecked(const TCheckListItems& ListBox, bool State) {
  // Counts items whose check state equals State, so passing false counts the unchecked ones.
  int N = 0;
  for (int I = 0; I < ListBox.Count(); ++I) {
    if (ListBox.Checked(I) == State) {
      ++N;
    }
  }
  return N;
}

void SetAllItemsChecked(TCheckListItems& ListBox, bool State) {
  for (int I = 0; I < ListBox.Count(); ++I) {
    ListBox.SetChecked(I, State);
  }
}

} // namespace qbt
