// Placeholder until setup lands.
#include "setup/setup.h"
namespace mervo {
void runSetup(platform::Services&) {}
}  // namespace mervo
