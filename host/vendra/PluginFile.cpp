// Reading a plug-in's description section from its ELF file.
#include "PluginFile.h"

#include "sdk/PluginExports.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>

namespace vendra {

namespace {

// Seeks to Offset and reads exactly Size bytes; a short read or an earlier stream failure gives
// false.
bool ReadAt(std::ifstream& In, uint64_t Offset, void* Target, size_t Size) {
  In.seekg(static_cast<std::streamoff>(Offset));
  return static_cast<bool>(In.read(static_cast<char*>(Target), static_cast<std::streamsize>(Size)));
}

// UTF-16LE up to its NUL as UTF-8.
std::string FromUtf16(const std::string& Bytes) {
  std::string Out;
  // Takes little-endian byte pairs and drops a trailing odd byte; for example, 0x41 0x00 gives
  // "A", and 0xE9 0x00 gives C = 0xE9, written as the two bytes 0xC3 0xA9.
  for (size_t I = 0; I + 1 < Bytes.size(); I += 2) {
    const unsigned C = static_cast<unsigned char>(Bytes[I]) |
                       static_cast<unsigned>(static_cast<unsigned char>(Bytes[I + 1])) << 8;
    if (C == 0) {
      break;
    }
    if (C < 0x80) {
      Out += static_cast<char>(C);
    } else if (C < 0x800) {
      Out += static_cast<char>(0xC0 | C >> 6);
      Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      Out += static_cast<char>(0xE0 | C >> 12);
      Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Out;
}

} // namespace

// Returns false only when the file cannot be read as a 64-bit ELF file; a file without the
// section, or with one that is too large, gives true with an empty Description.
bool ReadPluginDescription(const std::string& Path, std::string& Description) {
  Description.clear();
  std::ifstream In(Path, std::ios::binary);
  Elf64_Ehdr Header{};
  // Checks the magic, the 64-bit class, the section header entry size and that the name-table
  // index is in range before any section data is trusted.
  if (!In || !ReadAt(In, 0, &Header, sizeof Header) ||
      std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0 || Header.e_ident[EI_CLASS] != ELFCLASS64 ||
      Header.e_shentsize != sizeof(Elf64_Shdr) || Header.e_shstrndx >= Header.e_shnum) {
    return false;
  }
  std::vector<Elf64_Shdr> Sections(Header.e_shnum);
  if (!ReadAt(In, Header.e_shoff, Sections.data(), Sections.size() * sizeof(Elf64_Shdr))) {
    return false;
  }
  const Elf64_Shdr& Names = Sections[Header.e_shstrndx];
  // A name table over 16 MiB is refused before the buffer is allocated.
  if (Names.sh_size > (1u << 24)) {
    return false;
  }
  std::string NameTable(Names.sh_size, '\0');
  if (!ReadAt(In, Names.sh_offset, NameTable.data(), NameTable.size())) {
    return false;
  }
  for (const Elf64_Shdr& S : Sections) {
    // sh_name is bounds-checked before strcmp; the std::string buffer ends with a NUL, so strcmp
    // stops inside it.
    if (S.sh_name >= NameTable.size() ||
        std::strcmp(NameTable.c_str() + S.sh_name, VENDRA_DESCRIPTION_SECTION) != 0) {
      continue;
    }
    if (S.sh_size > 65536) {
      return true;
    }
    std::string Bytes(S.sh_size, '\0');
    if (!ReadAt(In, S.sh_offset, Bytes.data(), Bytes.size())) {
      return false;
    }
    const std::string Text = FromUtf16(Bytes);
    // Fields are separated by "|"; the third is the filter description.
    size_t Start = 0;
    // Skips past two '|' characters; for "a|b|Test Summary Files (*.sum)|x" Start lands on "T",
    // and the substring ends at the next '|'. Without a third field Start is npos and Description
    // stays empty.
    for (int Field = 0; Field < 2 && Start != std::string::npos; ++Field) {
      Start = Text.find('|', Start);
      Start = Start == std::string::npos ? Start : Start + 1;
    }
    if (Start != std::string::npos) {
      // With no closing '|', find gives npos, so substr takes the rest of the text.
      Description = Text.substr(Start, Text.find('|', Start) - Start);
    }
    return true;
  }
  return true;
}

// Errors opening a folder leave the iterator empty, so that folder is skipped quietly; names are
// sorted per folder, and a path already found through an earlier folder string is not added again.
std::vector<std::string> FindPlugins(const std::vector<std::string>& Folders) {
  std::vector<std::string> Found;
  for (const std::string& Folder : Folders) {
    std::error_code Ec;
    std::vector<std::string> Here;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Ec)) {
      const std::filesystem::path& P = Entry.path();
      if (P.extension() == ".so" && P.filename() != "Bravik.so" && Entry.is_regular_file(Ec)) {
        Here.push_back(P.string());
      }
    }
    std::sort(Here.begin(), Here.end());
    for (std::string& P : Here) {
      if (std::find(Found.begin(), Found.end(), P) == Found.end()) {
        Found.push_back(std::move(P));
      }
    }
  }
  return Found;
}

} // namespace vendra
