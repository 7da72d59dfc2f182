// Placeholder until the loaders land.
#include "memory/memory.h"
namespace mervo::memory {
void saveState(ChatState&) {}
}  // namespace mervo::memory
