// Placeholder until the commands land.
#include "commands/commands.h"
namespace mervo {
void runCommand(ChatState&) {}
}  // namespace mervo
