// Arbitrary lines (any bytes, any length) to the reply engine with the turn
// loop's bookkeeping around each call: the histories, the capture ring cut
// back at 25, the save every fifth turn and the re-pick of a repeated reply.
// The input is cut into lines at line feeds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chat/chat.h"
#include "memory/save.h"
#include "platform/fakes/fakes.h"
#include "session_input.h"
#include "state/chat_state.h"

namespace {

using namespace mervo;

constexpr int kMostTurns = 64;
constexpr int kMostRepicks = 20;  // the turn loop picks again until the reply changes

// Runs the engine once; a command that waits for keys stops at the script's
// end, and an exit word ends the session.
bool answer(ChatState& st) {
  try {
    return !answerLine(st);
  } catch (const platform::ScriptExhausted&) {
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  platform::FakeServices f;
  fuzz::scriptPicks(f.random, data);
  ChatState st(f.services);
  st.profile = BotProfile{.botName = "mervo",
                          .botAge = 3,
                          .masterName = "ann",
                          .masterAge = 30,
                          .reservedNumber = 0,
                          .score = 0};
  st.run.userName = "sam";
  st.run.greetingShown = true;
  st.memory.sterm.add("cat", "meow");
  st.memory.sterm.add("", "never");
  st.memory.learn.add("the sky", "blue");
  st.memory.learn.add("", "");

  int turns = 0;
  for (const std::string& line : fuzz::splitOn(data, "\n")) {
    if (++turns > kMostTurns) break;
    f.terminal.keys.clear();
    st.memory.userHistory.append(line);
    st.turn.inputLine = line;
    if (!answer(st)) break;
    clearTurn(st);
    if (++st.run.turnsSinceSave == 5) {
      try {
        memory::saveState(st);
      } catch (const platform::ScriptExhausted&) {
      }
      st.run.turnsSinceSave = 0;
    }
    bool going = true;
    for (int i = 0; going && i < kMostRepicks && st.turn.reply == st.turn.previousReply; ++i)
      going = answer(st);
    if (!going) break;
    st.turn.previousReply = st.turn.reply;
    st.memory.botHistory.append(st.turn.reply);
  }
  return 0;
}
