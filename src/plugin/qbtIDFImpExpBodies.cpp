// Reading component bodies from the host for the component export.
#include "plugin/qbtIDFImpExp.h"

namespace qbt {

void ReadHostComponentBodies(uint32_t /*ComponentHandle*/, std::vector<TQBTComponentBody>& Bodies) {
  // Without a host to ask, no component can be found, and a component that cannot be found has
  // no bodies.
  Bodies.clear();
}

} // namespace qbt
