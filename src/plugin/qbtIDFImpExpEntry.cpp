// The six functions the host calls, the descriptions they hand out, the DESCRIPTION section the
// host reads from the file, and the work of one translating call.
#include "host/qbtIDFPCBVendra.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "plugin/qbtIDFImpExp.h"
#include "plugin/qbtIDFImpExpDriver.h"
#include "sdk/PluginExports.h"
#include "ui/qbtIDFProgressForm.h"
#include "util/qbtIDFProcs.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>

#define QBT_PLUGIN_EXPORT __attribute__((visibility("default")))

namespace qbt {

namespace {

// The string table's name of the format, shared by both descriptions.
constexpr const char* SFormatName = "SDRC-IDF Brd Files";
constexpr const char* SBrdExtension = ".brd";

char GExporterDescription[256];
char GImporterDescription[256];

void SetDescription(char (&Buffer)[256], const std::string& Text) {
  std::snprintf(Buffer, sizeof Buffer, "%s", Text.c_str());
}

void BuildDescriptions() {
  SetDescription(GImporterDescription, std::string(SFormatName) + " (*" + SBrdExtension + ")");
  SetDescription(GExporterDescription,
                 std::string("Export ") + SFormatName + "(*" + SBrdExtension + ")");
}

// A short string: a length byte, then that many bytes.
std::string FromShortString(const uint8_t* Text) {
  if (Text == nullptr) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(Text + 1), Text[0]);
}

// Numbers of the run are written and read with a point, whatever the user's settings; the
// user's separator comes back on every way out.
class TDecimalPointScope {
public:
  TDecimalPointScope() : FSaved(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = '.';
  }
  ~TDecimalPointScope() { FormatSettings().DecimalSeparator = FSaved; }
  TDecimalPointScope(const TDecimalPointScope&) = delete;
  TDecimalPointScope& operator=(const TDecimalPointScope&) = delete;

private:
  char FSaved;
};

// A failure that ended a run: shown and kept in the trace log, never passed to the host.
void ReportFailedRun(const std::string& Message) noexcept {
  WriteTraceLog("IDF translation failed: " + Message);
  try {
    ShowErrorBox(Message);
  } catch (...) {
    // The box is the last resort; the trace log has the message.
  }
}

// The XML engine keeps process-wide state that the host and every plug-in share; it stays
// loaded when a plug-in goes, as it would in a host that uses it itself.
void KeepXmlEngineLoaded() {
  for (const char* Library : {"libxslt.so.1", "libxml2.so.2"}) {
    dlopen(Library, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

} // namespace

const char* ExporterDescription() {
  return GExporterDescription;
}

const char* ImporterDescription() {
  return GImporterDescription;
}

void InitializePlugin() {
  InitializeVendraProvider();
  BuildDescriptions();
  KeepXmlEngineLoaded();
  WriteTraceLogAtLoad();
}

void FinalizePlugin() {
  FreeProgressForm();
  FreeFormPresenterFromSetting();
}

bool RunTranslationEntry(bool IsExport, const std::string& FileName) noexcept {
  try {
    const TQBTRef<IQBTPCBObjectProvider> Provider = GetCurrentProvider();
    if (!Provider) {
      return false;
    }
    const TDecimalPointScope DecimalPoint;
    if (IsExport) {
      FocusBoardDocument(Provider->GetFileName());
    }
    TQBTIDFFilePCB Driver(FileName, Provider);
    if (IsExport) {
      Driver.ExportToIDF();
    } else {
      Driver.ImportFromIDF();
    }
    return true;
  } catch (const std::exception& E) {
    ReportFailedRun(E.what());
  } catch (...) {
    ReportFailedRun("Unknown error");
  }
  return false;
}

namespace {

// Either translating entry point: the file's name and the reserved one come as short strings.
uint8_t RunShortStringEntry(bool IsExport, const uint8_t* FileName, const uint8_t* Reserved) {
  std::string Name, Copy;
  try {
    Name = FromShortString(FileName);
    Copy = FromShortString(Reserved);
  } catch (...) {
    return 0;
  }
  return RunTranslationEntry(IsExport, Name) ? 1 : 0;
}

} // namespace

} // namespace qbt

// ---------------------------------------------------------------------------------------------
// The host's view of the plug-in

// Read by the host from the file without loading it: the filter description is the third field.
[[gnu::used, gnu::section(VENDRA_DESCRIPTION_SECTION)]] static const char16_t DESCRIPTION[32] =
    u"||SDRC-IDF Brd Files (*.brd)|||";
static_assert(sizeof DESCRIPTION == 64);

extern "C" {

QBT_PLUGIN_EXPORT const char* GetPcbExporterDescription(void) {
  return qbt::ExporterDescription();
}

QBT_PLUGIN_EXPORT const char* GetPcbImporterDescription(void) {
  return qbt::ImporterDescription();
}

QBT_PLUGIN_EXPORT uint8_t RecognisedPcbFormat(const uint8_t* FormatDescription) {
  const std::string_view Exporter = qbt::ExporterDescription();
  return FormatDescription != nullptr && Exporter.size() <= 255 &&
                 FormatDescription[0] == Exporter.size() &&
                 std::memcmp(FormatDescription + 1, Exporter.data(), Exporter.size()) == 0
             ? 1
             : 0;
}

QBT_PLUGIN_EXPORT uint8_t RecognisedPCBFile(const uint8_t* /*FileName*/) {
  return 1;
}

QBT_PLUGIN_EXPORT uint8_t ExportFileFromPcb(const uint8_t* FileName, const uint8_t* Reserved) {
  return qbt::RunShortStringEntry(true, FileName, Reserved);
}

QBT_PLUGIN_EXPORT uint8_t ImportFileIntoPcb(const uint8_t* FileName, const uint8_t* Reserved,
                                            int32_t /*Unused*/) {
  return qbt::RunShortStringEntry(false, FileName, Reserved);
}

} // extern "C"
