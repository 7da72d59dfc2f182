// Placeholder until the core lands.
#include "chat/chat.h"
namespace mervo {
// The state lives in this frame and runChat borrows it by reference; as runChat only calls
// endProcess, no turn is played.
void chatMain(platform::Services& s) { ChatState st(s); runChat(st); }
void runChat(ChatState& st) { st.io.process.endProcess(); }
void turnPass(ChatState&, bool) {}
void startUp(ChatState&) {}
void shutDown(ChatState& st) { st.io.process.endProcess(); }
void showStatusLine(ChatState& st) {
  auto& c = st.console();
  c.locate(10, 1);
  c.setForeground(15);
  c.printLine("Processing..");
}
}  // namespace mervo
