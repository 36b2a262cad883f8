// The host program's export through which plug-ins reach the client: a forwarder into the module.
#include "BravikHost.h"

extern "C" __attribute__((visibility("default"))) vendra::IClient*
ClientAPI_GetClientInterface(void) {
  return bravik::ClientInterface();
}
