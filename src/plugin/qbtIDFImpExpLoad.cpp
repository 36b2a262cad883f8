// The load of a plug-in library: its units initialise once, before the host calls anything; at
// unload the dialogs go first.
// Built into the plug-ins only, so that programs linking the driver do not initialise a host.
#include "plugin/qbtIDFImpExpDriver.h"

namespace {

[[gnu::constructor]] void LoadPlugin() {
  qbt::InitializePlugin();
}

// Runs before the library's static objects are destroyed.
[[gnu::destructor]] void UnloadPlugin() {
  qbt::FinalizePlugin();
}

} // namespace
