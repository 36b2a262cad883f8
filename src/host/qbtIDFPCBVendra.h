// The provider of board objects over the host PCB editor (TQBTVendraProvider) and the unit's
// initialisation, which makes the rest of the system work on this host.
//
// The provider reaches the host only through the contract headers of host/sdk: the PcbApi_
// functions, bound by name in the already loaded host module at every factory call (an unbound
// function does nothing and answers 0), and the PCB server and client interfaces.
#pragma once

#include "board/qbtIDFPCBWrapper.h"

namespace qbt {

// The unit initialisation, called once when the plug-in loads, in this order: the comparison
// hook (values closer than 0.5 are the same), the rounding hook (whole numbers, ties to even),
// the provider hook (CreateVendraProvider) and the host's four coordinate conversions.
void InitializeVendraProvider();

// A new provider for the host's current board, reading the board's settings and layer names
// once; nil when the host module is not loaded or no board is open.
TQBTRef<IQBTPCBObjectProvider> CreateVendraProvider();

} // namespace qbt
