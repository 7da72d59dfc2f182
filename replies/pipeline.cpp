// The reply pipeline: the order of the rule families across the engine's two
// procedures.
#include "chat/chat.h"
#include "commands/commands.h"
#include "replies/engine.h"
#include "replies/replies.h"
#include "replies/text.h"

namespace mervo {

int pickChoice(ChatState& st, int n) {
  // In double, a u below 1 times a small n stays below n.
  return static_cast<int>(static_cast<double>(st.draw()) * n);
}

int drawSlot(ChatState& st, int count) { return pickChoice(st, count) + 1; }

void replyToLine(ChatState& st) {
  showStatusLine(st);
  st.reseed();
  lowerCase(st.inputLine);
  lowerCase(st.profile.botName);

  if (!st.inputLine.empty() && st.inputLine.front() == '/') {
    runCommand(st);
    return;
  }

  // Every family before replySecondPass reads the line unchanged; a capture
  // empties it and ends the call.
  const LineIndex line(st.inputLine);
  if (answerFromTable(st, openingRules(), line)) return;
  if (lookupSterm(st, line)) return;
  if (captureTemplate(st, line)) return;
  if (lookupFact(st)) return;
  if (answerFromTable(st, firstTable(), line)) return;
  replySecondPass(st);
}

void replySecondPass(ChatState& st) {
  showStatusLine(st);
  st.reseed();
  if (st.modeMarker == "eliza") {
    templateReply(st);
    return;
  }
  if (answerFromTable(st, secondTable())) return;
  closingSplit(st);
}

void closingSplit(ChatState& st) {
  st.reseed();
  const int s = pickChoice(st, 100) + 1;
  if (s <= 50) {
    defaultRemark(st);
  } else if (s <= 75) {
    if (st.reply.empty())
      defaultRemark(st);
    else
      st.reply = st.userHistory.line(drawSlot(st, st.userHistory.count()));
  } else {
    if (st.captures.count() == 0)
      defaultRemark(st);
    else
      templateReply(st);
  }
}

}  // namespace mervo
