// The host module's control functions for host programs and their tests: open and save board
// documents, watch what the host was asked to do, and reach the client. Plug-ins do not use them.
#pragma once

#include "sdk/Client.h"

#include <functional>
#include <string>
#include <vector>

#define BRAVIK_API __attribute__((visibility("default")))

namespace bravik {

// Where and why a document could not be read.
struct DocumentError {
  std::string File;
  int Line = 0;   // 1-based; 0 when the fault has no place in the text
  int Column = 0; // 1-based, in bytes
  std::string Message;

  // "FILE:LINE:COLUMN: MESSAGE", or "FILE: MESSAGE" without a place.
  BRAVIK_API std::string Text() const;
};

// Reads a board document and makes it the current board, closing the one open before. On
// failure nothing changes and Error tells where.
BRAVIK_API bool OpenBoard(const std::string& Path, DocumentError* Error);
// The same from a text; Path names the document (its folder anchors the library paths).
BRAVIK_API bool OpenBoardText(const std::string& Text, const std::string& Path,
                              DocumentError* Error);
BRAVIK_API void CloseBoard();
// The current board in the host's one written form.
BRAVIK_API std::string BoardText();
// Writes the current board to Path through a temporary file and one rename; an existing file is
// kept as its backup first when Backup is set (board.vpcb becomes board.~vpc). On failure Path is
// untouched and Error says why.
BRAVIK_API bool SaveBoard(const std::string& Path, bool Backup, std::string* Error);
// The name of the backup of Path.
BRAVIK_API std::string BackupName(const std::string& Path);
// Whether the board's content changed since it was opened or saved.
BRAVIK_API bool BoardModified();

// Runs for every process command the client receives, after the host recorded it. A handler
// returning false makes the command fail.
using ProcessHandler =
    std::function<bool(const std::string& Process, const std::string& Parameters)>;
BRAVIK_API void SetProcessHandler(ProcessHandler Handler);
// What the host was asked to do, one line each, oldest first: process commands, document and
// project operations, library loads.
BRAVIK_API std::vector<std::string> HostRecord();
BRAVIK_API void ClearHostRecord();
// Whether the file-modified check is on (SetState_EnableFileModifiedCheck).
BRAVIK_API bool FileModifiedCheckEnabled();

// The client a host program exports as ClientAPI_GetClientInterface (borrowed pointer).
BRAVIK_API vendra::IClient* ClientInterface();

} // namespace bravik
