// Opening and saving board documents for host programs.
#include "BravikHost.h"

#include "BravikModel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace bravik {

std::string DocumentError::Text() const {
  if (Line == 0) {
    return File + ": " + Message;
  }
  return File + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + Message;
}

namespace {

// Settles what a read document leaves open: designator and comment texts on the component's side
// and placed automatically.
void Settle(Host& H) {
  // Expects a current board, as OpenBoardText installs one just before.
  Board* B = H.Current();
  for (PcbApiHandle Handle : B->Objects) {
    Object* C = H.Find(Handle, PCBID_COMPONENT);
    if (C == nullptr) {
      continue;
    }
    C->Board = B->Handle;
    for (PcbApiHandle T : {C->NameText, C->CommentText}) {
      if (Object* Text = H.Find(T)) {
        // Texts go to the overlay on the component's side, and Int2, which mirrors text, is set on
        // the bottom.
        Text->Layer = C->Layer == PCBLAYER_BOTTOM ? PCBLAYER_BOTTOM_OVERLAY : PCBLAYER_TOP_OVERLAY;
        Text->Int2 = C->Layer == PCBLAYER_BOTTOM ? 1 : 0;
      }
    }
    AutoPosition(H, *C);
    // The auto flags are cleared once AutoPosition has placed the texts.
    C->Flags &= ~(cfAutoName | cfAutoComment);
  }
}

// write may take fewer bytes than asked, so this loops until all are written, retrying a call cut
// short by a signal.
bool WriteAll(int Fd, const std::string& Text) {
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    Done += static_cast<size_t>(N);
  }
  return true;
}

bool CopyFile(const std::string& From, const std::string& To) {
  std::error_code Ec;
  // The error_code overload reports failure as false instead of throwing.
  return std::filesystem::copy_file(From, To, std::filesystem::copy_options::overwrite_existing,
                                    Ec);
}

} // namespace

bool OpenBoardText(const std::string& Text, const std::string& Path, DocumentError* Error) {
  DocumentError Local;
  std::vector<std::unique_ptr<Object>> Objects;
  // Local takes the error when the caller passes none, so ReadBoard always has one to fill.
  std::unique_ptr<Board> B = ReadBoard(Text, Path, Objects, Error != nullptr ? *Error : Local);
  if (!B) {
    return false;
  }
  Host& H = Host::Get();
  H.Install(std::move(B), std::move(Objects));
  Settle(H);
  // Taken again after Settle so that BoardModified reports no change right after opening.
  H.SavedChanges = H.Current()->Changes;
  Record("document " + Path + ": opened");
  return true;
}

bool OpenBoard(const std::string& Path, DocumentError* Error) {
  std::string Text;
  std::string Why;
  if (!ReadFile(Path, Text, Why)) {
    if (Error != nullptr) {
      *Error = DocumentError{Path, 0, 0, Why};
    }
    return false;
  }
  return OpenBoardText(Text, Path, Error);
}

void CloseBoard() {
  Host::Get().Close();
}

std::string BoardText() {
  Host& H = Host::Get();
  return H.Current() != nullptr ? WriteBoard(H, *H.Current()) : std::string();
}

bool BoardModified() {
  Host& H = Host::Get();
  return H.Current() != nullptr && H.Current()->Changes != H.SavedChanges;
}

std::string BackupName(const std::string& Path) {
  // The extension marked with "~": board.vpcb becomes board.~vpc.
  std::filesystem::path P(Path);
  std::string Ext = P.extension().string();
  // No extension, or a lone dot, gets ".~" appended.
  if (Ext.size() <= 1) {
    return Path + ".~";
  }
  // Drops the leading dot and the last character: ".vpcb" gives substr "vpc", so ".~vpc".
  return P.replace_extension(".~" + Ext.substr(1, Ext.size() - 2)).string();
}

bool SaveBoard(const std::string& Path, bool Backup, std::string* Error) {
  auto Fail = [&](const std::string& Why) {
    if (Error != nullptr) {
      *Error = Path + ": " + Why;
    }
    return false;
  };
  Host& H = Host::Get();
  Board* B = H.Current();
  if (B == nullptr) {
    return Fail("no board is open");
  }
  namespace fs = std::filesystem;
  // Library paths stay relative to the document's folder when it moves.
  const fs::path OldFolder = fs::absolute(fs::path(B->Path)).parent_path();
  const fs::path NewFolder = fs::absolute(fs::path(Path)).parent_path();
  // The original list is kept so every failure path can restore it.
  std::vector<std::string> Libraries = B->LibraryPaths;
  if (OldFolder != NewFolder) {
    for (std::string& Lib : B->LibraryPaths) {
      fs::path P(Lib);
      if (P.is_relative()) {
        std::error_code Ec;
        // Old folder /a/b and library lib/x.lib moved to /a/c give ../b/lib/x.lib. Without a
        // relative path, the absolute one is written.
        fs::path Rel = fs::relative(OldFolder / P, NewFolder, Ec);
        Lib = (Ec || Rel.empty() ? fs::weakly_canonical(OldFolder / P) : Rel).generic_string();
      }
    }
  }
  const std::string Text = WriteBoard(H, *B);
  // The temporary file sits beside Path so that the final rename stays within one file system.
  std::string Temp = Path + ".XXXXXX";
  const int Fd = mkstemp(Temp.data());
  if (Fd < 0) {
    B->LibraryPaths = Libraries;
    return Fail(std::string("cannot create a temporary file: ") + std::strerror(errno));
  }
  // The document keeps its permissions; a new one gets the usual ones.
  struct stat Existing {};
  // Only the permission bits of the existing file are taken; a new document gets 0644.
  fchmod(Fd, stat(Path.c_str(), &Existing) == 0 ? (Existing.st_mode & 07777) : 0644);
  const bool Written = WriteAll(Fd, Text) && fsync(Fd) == 0;
  // errno is saved before close, which may overwrite it.
  const int SavedErrno = errno;
  if (close(Fd) != 0 || !Written) {
    unlink(Temp.c_str());
    B->LibraryPaths = Libraries;
    return Fail(std::string("cannot write the document: ") + std::strerror(SavedErrno));
  }
  if (Backup && access(Path.c_str(), F_OK) == 0) {
    const std::string Old = BackupName(Path);
    // link fails on an existing target, so the old backup is removed first. A failed hard link
    // falls back to a copy.
    unlink(Old.c_str());
    if (link(Path.c_str(), Old.c_str()) != 0 && !CopyFile(Path, Old)) {
      unlink(Temp.c_str());
      B->LibraryPaths = Libraries;
      return Fail("cannot keep the backup " + Old);
    }
  }
  // rename replaces the document in one step, so readers see either the old file or the new one.
  if (rename(Temp.c_str(), Path.c_str()) != 0) {
    const int Why = errno;
    unlink(Temp.c_str());
    B->LibraryPaths = Libraries;
    return Fail(std::string("cannot replace the document: ") + std::strerror(Why));
  }
  B->Path = Path;
  H.SavedChanges = B->Changes;
  Record("document " + Path + ": saved");
  return true;
}

bool FileModifiedCheckEnabled() {
  return Host::Get().FileModifiedCheck;
}

} // namespace bravik
