// The reply pipeline: the order of the rule families across the engine's two
// procedures.
#include "replies/reply_engine.h"

#include "records/lower_case.h"
#include "replies/detail/families.h"

namespace mervo {

int pickSlot(ChatState& st, int count) { return pickChoice(st, count) + 1; }

TurnOutcome replyToLine(ChatState& st) {
  showStatusLine(st);
  st.reseed();
  lowerCase(st.turn.inputLine);
  lowerCase(st.profile.botName);

  if (!st.turn.inputLine.empty() && st.turn.inputLine.front() == '/')
    return TurnOutcome::runCommand;

  // Every family before replySecondPass reads the line unchanged; a capture
  // empties it and ends the call.
  const LineIndex line(st.turn.inputLine);
  if (const auto done = answerFromTable(st, openingRules(), line)) return *done;
  if (lookupSterm(st)) return TurnOutcome::answered;
  if (captureTemplate(st, line)) return TurnOutcome::answered;
  if (lookupFact(st)) return TurnOutcome::answered;
  if (const auto done = answerFromTable(st, firstTable(), line)) return *done;
  replySecondPass(st, line);
  return TurnOutcome::answered;
}

void replySecondPass(ChatState& st, const LineIndex& line) {
  showStatusLine(st);
  st.reseed();
  if (st.turn.captureJustMade) {
    templateReply(st);
    return;
  }
  // No row of the second table ends the chat.
  if (answerFromTable(st, secondTable(), line)) return;
  closingSplit(st);
}

void replySecondPass(ChatState& st) {
  const LineIndex line(st.turn.inputLine);
  replySecondPass(st, line);
}

void closingSplit(ChatState& st) {
  st.reseed();
  const int s = pickChoice(st, 100) + 1;
  if (s <= 50) {
    defaultRemark(st);
  } else if (s <= 75) {
    if (st.turn.reply.empty())
      defaultRemark(st);
    else
      st.turn.reply = st.memory.userHistory.line(pickSlot(st, st.memory.userHistory.count()));
  } else {
    if (st.memory.captures.count() == 0)
      defaultRemark(st);
    else
      templateReply(st);
  }
}

}  // namespace mervo
