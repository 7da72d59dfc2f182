// The reply engine's entry: turns the input line into the reply slot and says
// what the turn loop must do next.
#pragma once

#include <string>
#include <string_view>

#include "state/chat_state.h"

namespace mervo {

enum class TurnOutcome {
  answered,    // st.turn.reply holds the answer (or was left as it was)
  runCommand,  // the line, lower-cased, is a slash command
  endChat,     // an exit word, or the bot lost its temper: the chat ends now
};

// Answers st.turn.inputLine by writing st.turn.reply or leaving it unchanged. A command
// or the end is left to the caller, to be carried out at once.
[[nodiscard]] TurnOutcome replyToLine(ChatState& st);

// A reply pattern of the engine's kind ("Later {user}!") with the names of
// the state filled in; the start-up and farewell lines are such patterns.
std::string withNames(std::string_view pattern, const ChatState& st);

}  // namespace mervo
