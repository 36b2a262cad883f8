// The six functions a plug-in exports for the host, and where it carries its description.
// Strings are short strings: one length byte, then at most 255 single-byte characters, passed by
// address; the callee copies them. Booleans are one byte, 0 or 1.
#pragma once

#include <cstdint>

// The ELF section of a plug-in holding its DESCRIPTION: UTF-16LE text with "|"-separated fields
// (the third is the filter description), ended by a UTF-16 NUL. The host reads it from the file
// without loading the plug-in.
#define VENDRA_DESCRIPTION_SECTION ".vendra_description"

extern "C" {
const char* GetPcbExporterDescription(void);
const char* GetPcbImporterDescription(void);
uint8_t RecognisedPcbFormat(const uint8_t* FormatDescription);
uint8_t RecognisedPCBFile(const uint8_t* FileName);
uint8_t ExportFileFromPcb(const uint8_t* FileName, const uint8_t* Reserved);
uint8_t ImportFileIntoPcb(const uint8_t* FileName, const uint8_t* Reserved, int32_t Unused);
}
