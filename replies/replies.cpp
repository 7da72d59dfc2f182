// Placeholder until the engine lands.
#include "replies/replies.h"
namespace mervo {
int pickChoice(ChatState& st, int n) { return static_cast<int>(st.draw() * static_cast<float>(n)); }
void replySecondPass(ChatState&) {}
void replyToLine(ChatState&) {}
}  // namespace mervo
