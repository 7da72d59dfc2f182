// Placeholder until the companion lands.
#include "companion/companion.h"
namespace mervo {
void companionMain(platform::Services& s) { s.process.endProcess(); }
}  // namespace mervo
