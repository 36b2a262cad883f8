// What the translation driver shows of itself to the entry points and to tests: the progress
// processes with their steps, the host services it asks for, and the entry points' own work.
//
//   ExportProcessID, ExportStepIDs, ImportProcessID, ImportStepIDs
//   the host client: the board document, the workspace, process commands
//   RunTranslationEntry: one translating call of an entry point
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vendra {
class IClient;
}

namespace qbt {

// ---------------------------------------------------------------------------------------------
// Progress processes. A step's index is its place in the registration order.

inline constexpr const char* ExportProcessID = "{FF8DB23E-7799-413A-9FB9-719FA8C06DE5}";
inline constexpr std::array<const char*, 10> ExportStepIDs = {
    "{9BAB2317-0EB2-4196-BD78-1A9670A15385}", // placement group areas and outlines
    "{84EDBAB0-FB85-4B50-BC05-4AE4A9DAFEA3}", // placement keep-outs
    "{98793812-A55D-4390-BE22-5DAD35BC7C11}", // routing keep-outs
    "{AB80E9E2-F8B0-49B1-BD9A-6F469F5D3F1D}", // drilled holes
    "{1905702E-959B-4852-BAB0-7F68E4602197}", // board outline
    "{12EC1A36-4D39-46A1-A3E1-F1EA08891532}", // registered, never reported done
    "{98B88937-773C-4569-9067-73EE472E1A28}", // component placements
    "{14537C04-5983-42BD-BFEB-85D5069EAAE8}", // units conversion
    "{CE69111B-8EF9-4B72-875F-A0799C33C5C9}", // version conversion
    "{2DCA1DB4-AFF6-4E86-ADAB-288AE992F194}", // saving
};

inline constexpr const char* ImportProcessID = "{F3089C5E-3B20-41E7-92EC-EBEA6B935AD1}";
inline constexpr std::array<const char*, 7> ImportStepIDs = {
    "{E7607768-C4C7-4674-9E90-01CDF91AB7D6}", // board outline
    "{3A7F275D-2A20-405A-BE6D-02DE1327F31B}", // drilled holes
    "{B7A6E4B2-B715-4F7D-A6D6-3B28B096B584}", // component placement
    "{867F8FB0-5A6C-4DEC-8BB4-5BC635DB0C1F}", // placement keep-outs
    "{ECD3CEA8-DCF9-487A-AB6C-5C62F14FCC5C}", // placement group areas
    "{3A701518-E199-4531-902B-1444DC46CC99}", // placement outlines
    "{6C253394-1BAD-4F2E-AD1E-3FD1ECFB6548}", // routing keep-outs
};

// ---------------------------------------------------------------------------------------------
// The host client

// The host program's client (borrowed), or nullptr outside a host.
vendra::IClient* HostClient();
// Shows the open board document of FileName in its board view and brings it to the front, when
// the host has it open.
void FocusBoardDocument(const std::string& FileName);
// Records FileName with the project of the focused document, when the host has one.
void AddToWorkspace(const std::string& FileName);
// Opens FileName in the host ("Worvane:OpenObject").
void OpenInHost(const std::string& FileName);

// ---------------------------------------------------------------------------------------------
// The entry points' work

// One translating call: the current board's provider, the decimal point forced for the run and
// restored after it, a driver running the export or the import. False without a current board
// (nothing done) and when the run raised: the failure is then shown in an error box and written
// to the trace log, and never passed on.
bool RunTranslationEntry(bool IsExport, const std::string& FileName) noexcept;

// The load of a plug-in: the host provider's hooks, the two descriptions, the trace-log line.
void InitializePlugin();
// The unload: the progress dialog, then the presenter of the dialogs.
void FinalizePlugin();

// The descriptions the entry points hand out, built at load.
const char* ExporterDescription();
const char* ImporterDescription();

} // namespace qbt
