#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "commands/commands.h"
#include "memory/save.h"
#include "memory/write_notes.h"
#include "records/number.h"
#include "replies/reply_engine.h"
#include "state/conventions.h"

namespace mervo {

using platform::Role;

namespace {

constexpr std::size_t kTypedLineLength = 255;

// u * 20 + 1 rounded: 1 to 21.
float randomColour(ChatState& st) {
  return static_cast<float>(records::roundHalfEven(st.pickUniform() * 20.0f + 1.0f));
}

// A notice goes on a row near the bottom, kept within it so that nothing
// scrolls, and the cursor goes back to where the prompt follows.
void showNotice(ChatState& st, int rowsUp, const std::string& text) {
  auto& c = st.console();
  const int row = c.screen().cursorRow();
  const int col = c.screen().cursorCol();
  c.locate(c.screen().rows() - rowsUp, 1);
  c.setForeground(12);
  c.print(Role::problem, text.substr(0, c.screen().cols() - 1));
  c.locate(row, col);
}

// The failures take the bottom row, a line cut on the screen the row above.
void showNotices(ChatState& st, bool lineCut) {
  if (!st.run.freshFailures.empty()) {
    showNotice(st, 0, memory::failureNotice(st));
    st.run.freshFailures.clear();
  }
  if (lineCut) showNotice(st, 1, platform::lineCutNotice(kTypedLineLength));
}

void drawTurnScreen(ChatState& st, bool lineCut) {
  auto& c = st.console();
  const int fg = records::roundHalfEven(st.display.foreground);
  const int bg = records::roundHalfEven(st.display.background);
  // Of the turn screen only the bot's line is news.
  c.clear(Role::decoration);
  c.setColours(fg, bg);
  for (const std::string& row : turnBanner()) c.printLine(Role::decoration, row);

  c.setColours(fg + 6, bg);
  c.locate(3, 18);
  c.print(Role::decoration, "Sterm:");
  c.print(Role::decoration, records::screenNumber(st.memory.sterm.count()));
  c.print(Role::decoration, "     Learned: ");
  c.printLine(Role::decoration, records::screenNumber(st.memory.learn.count()));
  for (int i = 0; i < 3; ++i) c.printLine(Role::decoration);

  c.setForeground(14);
  c.print(Role::speech, botLine(st, ""));
  if (!st.run.greetingShown) {
    c.printLine(Role::speech, st.run.greeting);
    st.run.greetingShown = true;
  } else {
    c.printLine(Role::speech, st.turn.reply);
  }
  c.printLine(Role::decoration);
  showNotices(st, lineCut);
}

// After an error the chat cannot go on from, saves a memory that start-up
// loaded, as the end would, if that can still be done.
std::vector<std::string> failedReport(ChatState& st, const std::string& what) {
  std::vector<std::string> report{"mervo: " + what};
  try {
    if (st.run.stage == ChatState::Stage::loaded) saveForEnd(st);
    for (std::string& line : memory::unsavedReport(st)) report.push_back(std::move(line));
  } catch (const std::exception&) {
    report.push_back("mervo: the session could not be saved");
  }
  return report;
}

void showLoading(ChatState& st) {
  auto& c = st.console();
  c.clear(Role::speech);
  c.setForeground(10);
  c.printLine(Role::decoration, "Loading..");
}

}  // namespace

std::optional<int> answerLine(ChatState& st) {
  switch (replyToLine(st)) {
    case TurnOutcome::answered:
      return std::nullopt;
    case TurnOutcome::runCommand:
      return carryOutCommand(st);
    case TurnOutcome::endChat:
      return shutDown(st);
  }
  return std::nullopt;
}

void clearTurn(ChatState& st) {
  CaptureRing& captures = st.memory.captures;
  if (captures.count() == CaptureRing::capacity) captures.setCount(CaptureRing::capacity - 10);
  st.turn.captureJustMade = false;
  st.turn.inputLine.clear();
}

std::optional<int> carryOutCommand(ChatState& st) {
  if (runCommand(st)) return shutDown(st);
  return std::nullopt;
}

int runTurns(ChatState& st) {
  bool fromFirstStep = true;
  // The lines typed at the prompt in this run, for Up and Down.
  std::vector<std::string> typedLines;
  bool lineCut = false;
  for (;;) {
    if (fromFirstStep) st.reseed();
    if (st.turn.reply.empty())
      if (const auto ended = answerLine(st)) return *ended;
    clearTurn(st);
    // The save that falls due waits until the reply is out, but for the
    // warning of a full table, which waits for a key ahead of the reply.
    bool saveDue = false;
    if (++st.run.turnsSinceSave == 5) {
      st.run.turnsSinceSave = 0;
      if (memory::warnsOfFullTable(st))
        memory::periodicSave(st);
      else
        saveDue = true;
    }
    while (st.turn.reply == st.turn.previousReply)
      if (const auto ended = answerLine(st)) return *ended;
    st.turn.previousReply = st.turn.reply;
    st.memory.botHistory.append(st.turn.reply);

    if (st.display.colourMode == ColourMode::on) {
      st.display.foreground = randomColour(st);
      st.display.background = randomColour(st);
    } else {
      st.display.foreground = 3;
      st.display.background = 0;
    }
    drawTurnScreen(st, lineCut);
    memory::saveOnceAnswered(st, saveDue);
    // What the save that followed the reply could not write.
    showNotices(st, false);

    auto& c = st.console();
    c.setForeground(10);
    do {
      memory::saveAtPause(st);
      c.print(Role::prompt, "<You> ");
      st.turn.inputLine = c.readLine(kTypedLineLength, &typedLines);
    } while (st.turn.inputLine.empty() && !c.inputEnded());
    lineCut = c.lineCut();
    // The end of the input ends the chat as /exit does.
    if (st.turn.inputLine.empty()) return shutDown(st);
    st.memory.userHistory.append(st.turn.inputLine);
    if (const auto ended = answerLine(st)) return *ended;

    fromFirstStep = c.peekKey(0);
  }
}

ChatEnd runChat(ChatState& st) {
  showLoading(st);
  st.run.lastTime = st.io.clock.timeOfDay();
  st.run.lastDate = st.io.clock.date();
  st.display.foreground = 3;
  st.display.background = 0;
  st.run.turnsSinceSave = 0;
  if (auto ended = startUp(st)) return std::move(*ended);
  return ChatEnd{.status = runTurns(st)};
}

ChatEnd chatMain(platform::Services& services) {
  // The tables are large; the state lives on the heap for the whole run.
  auto st = std::make_unique<ChatState>(services);
  try {
    return runChat(*st);
  } catch (const platform::Interrupted&) {
    return signalEnd(*st);
  } catch (const platform::OutputFailed& failed) {
    // As the GNU tools tell it, after the files are saved.
    return ChatEnd{
        .status = kOutputFailedExitStatus,
        .report = failedReport(*st, std::string("write error: ") + std::strerror(failed.error))};
  } catch (const std::exception& e) {
    return ChatEnd{.status = 1, .report = failedReport(*st, e.what())};
  }
}

ChatEnd chatWithoutProfile(platform::Services& services, const records::ProfileLoad& load) {
  auto st = std::make_unique<ChatState>(services);
  try {
    showLoading(*st);
    return stopWithoutProfile(*st, load);
  } catch (const platform::Interrupted&) {
    return signalEnd(*st);
  }
}

}  // namespace mervo
