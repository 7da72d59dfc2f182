// A profile is edited whole or not at all: whatever ends a profile command
// between two of its questions (a signal, a hang-up, the end of input), the
// botsetup it leaves is one the next start loads, holding the profile as it
// was before the command or as the command completed it.
#include <string>
#include <vector>

#include "chat_fixture.h"
#include "records/lower_case.h"
#include "records/profile_file.h"
#include "setup/setup.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

enum class Ending { signalOnScreen, signalInLines, endOfInput };

const char* nameOf(Ending e) {
  switch (e) {
    case Ending::signalOnScreen:
      return "a signal on the full screen";
    case Ending::signalInLines:
      return "a signal in plain mode";
    case Ending::endOfInput:
      return "the end of input";
  }
  return "";
}

const BotProfile kBefore{"tom", 3, "ann", 30, 0, 0};

// Both consoles over the same fakes: the full screen, and the line form.
struct ProfileWorld {
  explicit ProfileWorld(Ending ending) : ending(ending) {
    f.files.files["botsetup"] = "\"tom\",3,\"ann\",30,0,0\r\n";
    unsigned x = 2024;
    for (int i = 0; i < 20000; ++i) {
      x = x * 1103515245u + 12345u;
      f.random.values.push_back(static_cast<float>((x >> 8) % 1000) / 1000.0f);
    }
    lines.signalAtEnd = ending == Ending::signalInLines;
    // mervo-setup as /runsetup starts it, on the same console and files. A
    // signal ends it at once with nothing written, and reaches mervo once it
    // has ended.
    f.runner.programs["mervo-setup"] = [this] {
      try {
        runSetup(services(), BotProfile{"Mervo", 1, "sam", 30, 0, 0});
      } catch (const platform::Interrupted&) {
        if (this->ending == Ending::signalOnScreen)
          f.terminal.keys.push_front(platform::FakeTerminal::kSignal);
      }
      return true;
    };
  }
  bool onScreen() const { return ending == Ending::signalOnScreen; }
  platform::Services& services() { return onScreen() ? f.services : plain; }
  void typeLine(const std::string& line) {
    if (onScreen())
      f.terminal.typeLine(line);
    else
      lines.lines.push_back(line);
  }
  // A key for a key wait; the line form waits for none.
  void key() {
    if (onScreen()) f.terminal.press('k');
  }
  void end() {
    if (onScreen()) f.terminal.interrupt();
  }

  Ending ending;
  platform::FakeServices f;
  ScriptedLines lines;
  platform::LineForm form{lines, platform::Charset::utf8};
  platform::LineConsole plainConsole{f.terminal, form};
  platform::Services plain{plainConsole, f.clock, f.random, f.speaker, f.files, f.search, f.runner};
};

struct ProfileCommand {
  const char* name;
  std::vector<std::string> answers;
  BotProfile completed;
  // Runs the program with the answers before question `answered` typed, and
  // the ending at that question (or after the last).
  void (*run)(ProfileWorld& w, const ProfileCommand& c, std::size_t answered);
};

void typeAnswers(ProfileWorld& w, const ProfileCommand& c, std::size_t answered) {
  for (std::size_t i = 0; i < answered; ++i) w.typeLine(c.answers[i]);
}

ChatEnd runChatCommand(ProfileWorld& w, const std::string& command, const ProfileCommand& c,
                       std::size_t answered) {
  w.typeLine("sam");
  w.typeLine(command);
  typeAnswers(w, c, answered);
  if (command == "/runsetup" && answered == c.answers.size()) w.key();  // the set-up's last key
  w.end();
  return chatMain(w.services());
}

const ProfileCommand kCommands[] = {
    {"/changestats",
     {"i", "0", "", "31"},
     BotProfile{"i", 0, "Tovald", 31, 0, 0},
     [](ProfileWorld& w, const ProfileCommand& c, std::size_t answered) {
       runChatCommand(w, "/changestats", c, answered);
     }},
    {"/runsetup",
     {"Rex", "4", "Bob", "31"},
     BotProfile{"rex", 4, "bob", 31, 0, 0},
     [](ProfileWorld& w, const ProfileCommand& c, std::size_t answered) {
       runChatCommand(w, "/runsetup", c, answered);
     }},
    {"mervo-setup",
     {"Rex", "4", "Bob", "31"},
     BotProfile{"rex", 4, "bob", 31, 0, 0},
     [](ProfileWorld& w, const ProfileCommand& c, std::size_t answered) {
       typeAnswers(w, c, answered);
       w.end();
       try {
         runSetup(w.services(), BotProfile{"Mervo", 1, "sam", 30, 0, 0});
       } catch (const platform::Interrupted&) {
         // The real program ends at once.
       }
     }},
};

void expectSameProfile(const BotProfile& got, const BotProfile& want) {
  EXPECT_EQ(lowerCased(got.botName), lowerCased(want.botName));
  EXPECT_EQ(got.botAge, want.botAge);
  EXPECT_EQ(got.masterName, want.masterName);
  EXPECT_EQ(got.masterAge, want.masterAge);
}

}  // namespace

TEST(ProfileEdit, EveryEndingAtEveryQuestionLeavesAProfileTheNextStartLoads) {
  for (const ProfileCommand& command : kCommands) {
    for (Ending ending : {Ending::signalOnScreen, Ending::signalInLines, Ending::endOfInput}) {
      for (std::size_t answered = 0; answered <= command.answers.size(); ++answered) {
        SCOPED_TRACE(std::string(command.name) + ", " + nameOf(ending) + " after " +
                     std::to_string(answered) + " answers");
        ProfileWorld w(ending);
        command.run(w, command, answered);

        ChatWorld next;
        next.f.files.files = w.f.files.files;
        next.f.random.fallback = 0.5f;
        next.f.terminal.typeLine("sam");
        ASSERT_FALSE(startUp(next.st)) << w.f.files.files["botsetup"];
        expectSameProfile(next.st.profile,
                          answered == command.answers.size() ? command.completed : kBefore);
      }
    }
  }
}

// "i", 0 and an empty master name typed, then a signal at
// the master's age. What is saved is the profile as it was.
TEST(ProfileEdit, AnEmptyMasterNameTypedIsNeverSaved) {
  ProfileWorld w(Ending::signalOnScreen);
  EXPECT_TRUE(runChatCommand(w, "/changestats", kCommands[0], 3).bySignal);
  EXPECT_EQ(w.f.files.files["botsetup"].substr(0, 16), "\"tom\",3,\"ann\",30");
}

TEST(ProfileEdit, TheEndOfInputInChangestatsIsToldAndKeepsTheProfile) {
  ProfileWorld w(Ending::endOfInput);
  runChatCommand(w, "/changestats", kCommands[0], 2);
  EXPECT_EQ(w.lines.err, "Input ended before the last answer: the profile is left as it was.\n");
  EXPECT_EQ(w.lines.out.find("Settings Saved"), std::string::npos) << w.lines.out;
}

// A botsetup that /runsetup's program left unusable gives way to the profile
// as it was, which the save writes back.
TEST(ProfileEdit, RunsetupKeepsTheProfileWhenTheSetupLeavesNoneToLoad) {
  ProfileWorld w(Ending::endOfInput);
  w.f.runner.programs["mervo-setup"] = [&w] {
    w.f.files.files["botsetup"] = "\"\",1,\"\",2,0,0\r\n";
    return true;
  };
  runChatCommand(w, "/runsetup", kCommands[1], 0);
  records::ProfileLoad load = records::readProfile(w.f.files);
  ASSERT_TRUE(load.usable) << w.f.files.files["botsetup"];
  expectSameProfile(load.profile, kBefore);
}
