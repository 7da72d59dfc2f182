#include <array>
#include <string>

#include "chat/chat.h"
#include "memory/loaders.h"
#include "memory/save.h"
#include "memory/write_notes.h"
#include "records/profile_file.h"
#include "replies/reply_engine.h"
#include "state/conventions.h"

namespace mervo {

using platform::Role;

namespace {

// Farewells by r; r = 0 keeps the reply that was on the screen.
constexpr std::array<std::string_view, 12> kFarewells{{
    "",
    "See you soon.",
    "Talk to you soon...maybe..",
    "C-ya Later..{user}..",
    "Bye.",
    "Talk to ya later..{user}..",
    "About time you left me alone.",
    "Later..",
    "Have fun {user}..",
    "Later {user}!",
    "Processing done..",
    "Hope I talk to you soon..{user}..",
}};

constexpr char kFullBlock = '\xDB';

// A run of fewer typed lines leaves no history file behind.
constexpr int kShortestKeptHistory = 15;

}  // namespace

void saveForEnd(ChatState& st) {
  memory::dropDeferredSave(st);
  memory::saveProfile(st);

  st.run.lastTime = st.io.clock.timeOfDay();
  st.run.lastDate = st.io.clock.date();
  memory::saveFile(st, records::kTimeDateFile, [&] { return memory::writeTimeDate(st); });

  // Before a name is typed there is no conversation and no history file.
  if (!st.run.userName.empty()) {
    const std::string history = memory::historyFileName(st.run.userName);
    if (st.memory.userHistory.count() < kShortestKeptHistory)
      memory::removeFile(st, history);
    else
      memory::saveFile(st, history, [&] {
        return memory::writeHistory(st, st.io.clock.timeOfDay(), st.io.clock.date());
      });
  }

  memory::saveSterm(st);

  // The taught facts are written whatever the short-term memory holds, so
  // that no fact taught or forgotten since the last save is lost.
  if (st.memory.learn.count() == 0)
    memory::removeFile(st, records::kLearnFile);
  else
    memory::saveLearn(st);
  st.run.stage = ChatState::Stage::saved;
}

int shutDown(ChatState& st) {
  auto& c = st.console();
  c.setForeground(15);
  c.printLine(Role::decoration);
  c.printLine(Role::decoration, "Unloading Mervo...");
  st.reseed();

  saveForEnd(st);
  if (st.memory.userHistory.count() < kShortestKeptHistory) {
    for (int row : {10, 13}) {
      c.locate(row, 1);
      c.setForeground(0);
      c.printLine(Role::decoration, std::string(50, kFullBlock));
    }
  }

  c.setForeground(14);
  const int r = pickChoice(st, static_cast<int>(kFarewells.size()));
  if (r > 0 && r < static_cast<int>(kFarewells.size()))
    st.turn.reply = withNames(kFarewells[r], st);

  c.printLine(Role::speech, botLine(st, st.turn.reply));
  c.printLine(Role::speech);
  c.peekKey(2000);
  // What could not be saved is said before the screen goes.
  if (!st.run.unsavedFiles.empty()) {
    c.setForeground(12);
    for (const std::string& line : memory::unsavedReport(st)) c.printLine(Role::problem, line);
    c.printLine(Role::keyPrompt);
    c.printLine(Role::keyPrompt, "Press a key..");
    c.takeKey();
  }
  for (int i = 0; i < 45; ++i) c.printLine(Role::decoration);
  c.clear(Role::decoration);
  // The last lines may meet a full disk with no read left to tell it.
  c.finishOutput();
  return st.run.unsavedFiles.empty() ? 0 : kUnsavedExitStatus;
}

ChatEnd signalEnd(ChatState& st) {
  if (st.run.stage == ChatState::Stage::loaded) saveForEnd(st);
  return ChatEnd{.report = memory::unsavedReport(st), .bySignal = true};
}

}  // namespace mervo
