// Arbitrary bytes as the chat program's files, then a short session of
// editing commands and chat lines on the in-memory services, then the end.
// What the end writes must load and save back byte for byte, and a second
// load and save must change nothing more.
//
// Input: the parts botsetup, timedate, sterm.s, learn.cfg, ann.h and a
// session script, separated by kSeparator. A script line starting with '/'
// picks a command (by name, or by its second byte); the lines after it are
// typed at its prompts. A line starting with '>' is said at the chat prompt.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat.h"
#include "memory/loaders.h"
#include "memory/save.h"
#include "platform/fakes/fakes.h"
#include "records/profile_file.h"
#include "session_input.h"

namespace {

using namespace mervo;
using Files = std::map<std::string, std::string>;

constexpr std::string_view kSeparator = "\n==\n";
constexpr std::array<const char*, 5> kDataFiles = {"botsetup", "timedate", "sterm.s", "learn.cfg",
                                                   "ann.h"};
constexpr std::array<std::string_view, 13> kCommands = {
    "/sterm",           "/forgetsterm", "/erasesterm", "/showsterm", "/learn",
    "/forgetlearn",     "/eraselearn",  "/showlearn",  "/history",   "/bothistory",
    "/clearallhistory", "/save",        "/stats",
};
constexpr int kMostSteps = 40;
constexpr int kSpareKeys = 150;  // enough for a listing of a full table

struct Step {
  std::string command;  // empty for a chat line
  std::vector<std::string> typed;
};

std::vector<Step> readScript(const std::string& script) {
  std::vector<Step> steps;
  for (std::string& line : fuzz::splitOn(script, "\n")) {
    if (!line.empty() && line[0] == '/') {
      std::string name = line;
      bool known = false;
      for (std::string_view c : kCommands) known = known || c == name;
      if (!known) {
        const unsigned char pick = line.size() > 1 ? static_cast<unsigned char>(line[1]) : 0;
        name = kCommands[pick % kCommands.size()];
      }
      steps.push_back({name, {}});
    } else if (!line.empty() && line[0] == '>') {
      steps.push_back({"", {line.substr(1)}});
    } else if (!steps.empty() && !steps.back().command.empty()) {
      steps.back().typed.push_back(line);
    }
    if (static_cast<int>(steps.size()) > kMostSteps) break;
  }
  return steps;
}

void feed(platform::FakeTerminal& terminal, const std::vector<std::string>& lines) {
  terminal.keys.clear();
  for (const std::string& line : lines) terminal.typeLine(line);
  for (int i = 0; i < kSpareKeys; ++i) terminal.press('k');
}

// A chat line with the turn loop's bookkeeping around the engine; answers
// whether the chat ended at it.
bool say(ChatState& st, const std::string& line) {
  if (line.empty() || line[0] == '/') return false;  // commands come from the script
  st.memory.userHistory.append(line);
  st.turn.inputLine = line;
  if (answerLine(st)) return true;
  clearTurn(st);
  st.turn.previousReply = st.turn.reply;
  st.memory.botHistory.append(st.turn.reply);
  return false;
}

// Loads the files as start-up does (the history whatever its count) and
// writes back what the state then holds, into a fresh set of files.
Files reload(const Files& files) {
  platform::FakeServices f;
  f.files.files = files;
  ChatState st(f.services);
  st.run.userName = "ann";
  records::loadProfile(f.files, st.profile);
  memory::loadTimeDate(st);
  memory::loadSterm(st);
  memory::loadLearn(st);
  memory::HistoryHead head;
  memory::readHistoryFirst(st, head);
  const int pairs = memory::readHistoryAll(st, head);
  for (int i = 1; i <= pairs; ++i) {
    st.memory.userHistory.append(st.memory.userHistory.line(i));
    st.memory.botHistory.append(st.memory.botHistory.line(i));
  }

  f.files.files.clear();
  records::writeProfile(f.files, st.profile);
  memory::writeTimeDate(st);
  if (st.memory.sterm.count() != 0) memory::writeSterm(st.io.files, st.memory.sterm);
  if (st.memory.learn.count() != 0) memory::writeLearn(st.io.files, st.memory.learn);
  if (st.memory.userHistory.count() != 0) memory::writeHistory(st, head.time, head.date);
  return f.files.files;
}

// Runs start-up, the script and the end; answers the files as the end left
// them, or nothing when start-up stopped at the profile check.
bool runSession(const std::vector<std::string>& parts, std::string_view data, Files& ended) {
  platform::FakeServices f;
  for (std::size_t i = 0; i < kDataFiles.size() && i < parts.size(); ++i)
    f.files.files[kDataFiles[i]] = parts[i];
  fuzz::scriptPicks(f.random, data);
  ChatState st(f.services);
  st.run.lastTime = f.clock.timeOfDay();
  st.run.lastDate = f.clock.date();

  feed(f.terminal, {"ann"});
  if (startUp(st)) return false;

  const std::string script = parts.size() > kDataFiles.size() ? parts[kDataFiles.size()] : "";
  bool over = false;
  for (const Step& step : readScript(script)) {
    feed(f.terminal, step.typed);
    try {
      if (step.command.empty()) {
        over = say(st, step.typed.front());
      } else {
        st.turn.inputLine = step.command;
        over = carryOutCommand(st).has_value();
      }
    } catch (const platform::ScriptExhausted&) {
      // A prompt asked again and again; the next step goes on.
    }
    if (over) break;
  }
  if (!over) {
    feed(f.terminal, {});
    (void)shutDown(st);
  }
  ended = f.files.files;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  const std::vector<std::string> parts = fuzz::splitOn(data, kSeparator);

  Files ended;
  if (!runSession(parts, data, ended)) {
    // No session: the loaders alone must still settle after one save.
    Files given;
    for (std::size_t i = 0; i < kDataFiles.size() && i < parts.size(); ++i)
      given[kDataFiles[i]] = parts[i];
    const Files once = reload(given);
    fuzz::require(reload(once) == once, "load and save of saved files changed them");
    return 0;
  }

  const Files once = reload(ended);
  for (const auto& [name, contents] : once) {
    const auto it = ended.find(name);
    fuzz::require(it != ended.end(), "a reload wrote a file the end did not leave");
    fuzz::require(it->second == contents, "a file the end wrote did not load and save back");
  }
  fuzz::require(reload(once) == once, "a second load and save changed the files");
  return 0;
}
