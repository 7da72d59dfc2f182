// The families of the reply engine, private to replies/, in the order
// replyToLine and replySecondPass try them. Each takes the chat state and
// works through its members; the lookups answer whether the calling
// procedure is to end.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "replies/reply_engine.h"
#include "replies/reply_rule.h"
#include "state/chat_state.h"
#include "state/conventions.h"

namespace mervo {

// Exit words and the "welcome" rule, tried before anything the user taught.
std::span<const ReplyRule> openingRules();
// The rules of replyToLine after the taught facts: the bot's and master's
// names, the farewell words, the keywords and "hi".
std::span<const ReplyRule> firstTable();
// The keyword rules of replySecondPass, ending with "?", "!" and "cool".
std::span<const ReplyRule> secondTable();

// Tries the rows in order; the first that matches has its effects applied and
// its text picked, and the answer is what the turn must do next (answered also
// when r had no text). Nothing when no row matches.
std::optional<TurnOutcome> answerFromTable(ChatState& st, std::span<const ReplyRule> rows,
                                           const LineIndex& line);

// The second half of the pipeline, after everything that may end the chat.
// The index, when given, is that of the line as it stands.
void replySecondPass(ChatState& st);
void replySecondPass(ChatState& st, const LineIndex& line);

// The first short-term trigger that occurs in the line gives its reply.
bool lookupSterm(ChatState& st);

// The first taught subject equal to the whole line gives a fact sentence;
// an entry with an empty subject or description lets the pipeline go on.
bool lookupFact(ChatState& st);

// Stores the words after the first template phrase of the line in the
// CaptureRing and answers the turn with a template reply (through
// replySecondPass). False, with the line untouched, when nothing is captured.
bool captureTemplate(ChatState& st);
bool captureTemplate(ChatState& st, const LineIndex& line);

// A template reply on the CaptureRing entry at the ring's count.
void templateReply(ChatState& st);

// Turns the pronouns of a capture round (you/yours/your/me), in place. The
// first character is the CaptureCode.
void reflectPronouns(std::string& text);

// The last step of replySecondPass: a remark, an echo or a template recall.
void closingSplit(ChatState& st);

// A fixed remark or a recall of something remembered; every second one costs
// a point of score.
void defaultRemark(ChatState& st);

// Special row actions, kept next to the rows that use them. loseTemper shows
// the angry message and sounds the tones; the chat ends after it.
void loseTemper(ChatState& st);
void sayAge(ChatState& st, int r);

// floor(u * count) + 1: a slot of a table, slot 1 when the table is empty.
int pickSlot(ChatState& st, int count);

}  // namespace mervo
