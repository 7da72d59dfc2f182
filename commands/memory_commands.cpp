#include <algorithm>
#include <string>

#include "commands/command_groups.h"
#include "commands/command_ops.h"
#include "memory/save.h"
#include "records/number.h"
#include "records/profile_file.h"
#include "replies/text.h"

namespace mervo::commands {

namespace {

using enum Fill;
using memory::screenNumber;

constexpr ReplyPick kLearnReplies{9, {
    {1, "Gotcha!"},
    {2, "Got it!"},
    {3, "Haha, cool."},
    {4, "Whoa..I learned something."},
    {5, "Haha, that's funny."},
    {6, "Learned it."},
    {8, "Added ", subjectText, " to my memory."},
}};

constexpr ReplyPick kShowLearnReplies{11, {
    {1, "Those are all the things I know :)"},
    {2, "I'm smart."},
    {3, "Lots of names huh."},
    {4, "Cool."},
    {5, "Make me learn more stuff. :)"},
    {6, "Hrm, I dont know enough stuff."},
    {7, "I dont know too much."},
    {8, "Yup, I'm cool."},
    {9, "That was my brain."},
    {10, "I have a cool brain."},
}};

constexpr ReplyPick kForgetLearnYes{3, {
    {1, "Ok..I can handle that brain change."},
    {2, "Thanks."},
}};

constexpr ReplyPick kForgetLearnNo{3, {
    {1, "Are you confused?"},
    {2, "Ahh, come on, make up your mind."},
}};

constexpr ReplyPick kEraseLearnReplies{5, {
    {1, "Ah...new memory."},
    {2, "Whoa..I forgot everything."},
    {3, "What a rush."},
    {4, "Memories...oh sweet memories."},
}};

constexpr ReplyPick kStermReplies{7, {
    {1, "Memory in use."},
    {2, "Thank you ", userName, "."},
    {3, "Hehehe, cool."},
    {4, "Ok, i'll hold that."},
    {5, "Dang, my memory is all crunched up."},
    {6, "Yeah................"},
}};

constexpr ReplyPick kNoStermReplies{4, {
    {1, "Haha...your dumb.."},
    {2, "Hrm..."},
    {3, "You should have known that.."},
}};

constexpr ReplyPick kShowStermReplies{4, {
    {1, "Pretty cool huh.."},
    {2, "Do I have a large Brain?"},
    {3, "Am I smarter than you?"},
}};

constexpr ReplyPick kForgetStermYes{3, {
    {1, "Sterm Editing Done."},
    {2, "Thanks..I was getting tired of holding that in my mind."},
}};

constexpr ReplyPick kForgetStermNo{3, {
    {1, "Your confused.."},
    {2, "Hrm..wrong choice huh.."},
}};

constexpr ReplyPick kEraseStermReplies{3, {
    {1, "Sterm Cleared."},
    {2, "Ahh man, what did you do that for?"},
}};

// Said when an addition finds its table at its capacity.
constexpr std::string_view kMemoryFull = "My memory is full.";

// Said when /sterm is given no trigger: an empty one would answer every line.
constexpr std::string_view kStermNeedsWord = "Hrm..I need a word to hold onto.";

constexpr std::string_view kDoneLine =
    "-------------------------- <Done> -----------------------------";

float asNumber(int count) { return static_cast<float>(count); }

// Reads the number of the entry to remove and checks it against the count;
// on a refusal the reply is set and no entry is chosen (0).
int chooseEntry(ChatState& st, std::string_view prompt, int count, float& typed) {
  promptField(st, prompt, Mark::question, typed);
  if (typed > static_cast<float>(count)) {
    st.turn.reply = "Pick a smaller number.";
    return 0;
  }
  if (typed < 1) {
    st.turn.reply = "Pick a larger number.";
    return 0;
  }
  return memory::roundHalfEven(typed);
}

// The first letter of the lower-cased confirmation answer.
char confirmation(ChatState& st, std::string_view prompt) {
  std::string answer;
  promptField(st, prompt, Mark::question, answer);
  lowerCase(answer);
  return answer.empty() ? '\0' : answer[0];
}

}  // namespace

void learnFact(ChatState& st) {
  auto& c = st.console();
  LearnTable& t = st.memory.learn;
  c.clear();
  c.setForeground(15);
  c.printLine("This will be learn #" + screenNumber(asNumber(t.count() + 1)));
  c.setForeground(14);
  c.printLine();
  c.printLine("<" + st.profile.botName + "> Learn what/who?");
  c.setForeground(10);
  promptField(st, "<you> ", Mark::none, st.turn.subjectText);
  lowerCase(st.turn.subjectText);

  for (int j = 1; j <= t.count(); ++j) {
    if (t.subject(j) != st.turn.subjectText) continue;
    c.setForeground(3);
    c.printLine(st.turn.subjectText + " already exists in my brain as..");
    c.setForeground(12);
    c.printLine("Number: " + screenNumber(asNumber(j)) + " - " + st.turn.subjectText + " is " +
                t.description(j) + ".");
    c.setForeground(3);
    c.waitKeyFor(4);
    st.turn.reply = "To make me forget something use the /forgetlearn command.";
    return;
  }

  c.setForeground(14);
  c.printLine(st.turn.subjectText + " is....");
  c.setForeground(14);
  std::string description;
  promptLine(st, "<you> ", description);
  lowerCase(description);

  if (std::count(st.turn.subjectText.begin(), st.turn.subjectText.end(), ' ') >= 2) {
    st.turn.reply = "*Dont use more than 1 space in the word I'm supposed to learn.";
    return;
  }

  const bool stored = t.add(st.turn.subjectText, description);
  memory::saveState(st);
  if (!stored) {
    st.turn.reply = kMemoryFull;
    return;
  }
  pickReply(st, kLearnReplies);
}

void showLearn(ChatState& st) {
  auto& c = st.console();
  const LearnTable& t = st.memory.learn;
  c.clear();
  c.setForeground(2);
  if (t.count() == 0) {
    c.printLine("I have not learned anything with the /learn command.");
    c.waitKeyFor(3);
    st.turn.reply = "Make me learn stuff..";
    return;
  }
  c.printLine("<" + st.profile.botName + "> I have learned the following..");
  listPaged(st, t.count(), [&](int i) {
    c.setForeground(10);
    c.printLine(screenNumber(asNumber(i)) + ": " + t.subject(i));
  });
  c.setForeground(14);
  c.printLine(kDoneLine);
  c.printLine("Press a Key.");
  waitForKey(st);
  pickReply(st, kShowLearnReplies);
}

void forgetLearn(ChatState& st) {
  auto& c = st.console();
  LearnTable& t = st.memory.learn;
  c.clear();
  if (t.count() == 0) {
    st.turn.reply = "I have not learned anything with the /learn command.";
    return;
  }
  float typed = 0;
  const int k = chooseEntry(st, "/learn Number to remove:", t.count(), typed);
  if (k == 0) return;

  c.printLine();
  c.setForeground(15);
  c.printLine(screenNumber(typed) + " " + t.subject(k));
  c.printLine(screenNumber(typed) + " " + t.description(k));
  c.printLine();

  c.setForeground(3);
  switch (confirmation(st, "Remove Above Learned? (y-n) ")) {
    case 'y':
      t.remove(k);
      pickReply(st, kForgetLearnYes);
      deleteFile(st, memory::kLearnFile);
      break;
    case 'n':
      pickReply(st, kForgetLearnNo);
      break;
    default:
      unknownCommandReply(st);
  }
}

void eraseLearn(ChatState& st) {
  deleteFile(st, memory::kLearnFile);
  st.profile.score -= static_cast<float>(st.memory.learn.count() / 2);
  st.memory.learn.clear();
  memory::saveState(st);
  pickReply(st, kEraseLearnReplies);
}

void addSterm(ChatState& st) {
  auto& c = st.console();
  StermTable& t = st.memory.sterm;
  c.clear();
  c.setForeground(3);
  c.printLine("This will sterm #" + screenNumber(asNumber(t.count() + 1)));
  c.setForeground(14);
  c.printLine();
  c.printLine("<" + st.profile.botName + "> What should I hold in my short-term-memory? (Word or Phrase)");
  c.setForeground(10);
  std::string trigger, reply;
  promptLine(st, "<you> ", trigger);
  if (trigger.find_first_not_of(' ') == std::string::npos) {
    st.turn.reply = kStermNeedsWord;
    return;
  }
  c.setForeground(14);
  c.printLine("<" + st.profile.botName + "> How should I reply to that? (Word or Phrase)");
  c.setForeground(10);
  promptLine(st, "<you> ", reply);
  lowerCase(trigger);
  lowerCase(reply);

  if (!t.add(std::move(trigger), std::move(reply))) {
    st.turn.reply = kMemoryFull;
    return;
  }
  pickReply(st, kStermReplies);
}

void showSterm(ChatState& st) {
  auto& c = st.console();
  const StermTable& t = st.memory.sterm;
  c.clear();
  if (t.count() == 0) {
    c.printLine("No sterm in memory....");
    c.waitKeyFor(3);
    pickReply(st, kNoStermReplies);
    return;
  }
  c.setForeground(14);
  c.printLine("<" + st.profile.botName + "> All my sterm memory...");
  c.printLine();
  listPaged(st, t.count(), [&](int i) {
    c.setForeground(pairColour(st));
    c.printLine(screenNumber(asNumber(i)) + "Input:" + t.trigger(i));
    c.printLine(screenNumber(asNumber(i)) + "Output:" + t.reply(i));
  });
  closeListing(st, kDoneLine);
  pickReply(st, kShowStermReplies);
}

void forgetSterm(ChatState& st) {
  auto& c = st.console();
  StermTable& t = st.memory.sterm;
  if (t.count() == 0) {
    st.turn.reply = "I have not learned anything with the /sterm command.";
    return;
  }
  c.clear();
  c.setForeground(14);
  float typed = 0;
  const int k = chooseEntry(st, "/Sterm Number to Remove: ", t.count(), typed);
  if (k == 0) return;

  c.printLine();
  c.setForeground(15);
  c.printLine(screenNumber(typed) + "Input: " + t.trigger(k));
  c.printLine(screenNumber(typed) + "Output: " + t.reply(k));
  c.printLine();

  c.setForeground(3);
  switch (confirmation(st, "Remove Above Sterm? (y-n) ")) {
    case 'y':
      t.remove(k);
      pickReply(st, kForgetStermYes);
      deleteFile(st, memory::kStermFile);
      break;
    case 'n':
      pickReply(st, kForgetStermNo);
      break;
    default:
      unknownCommandReply(st);
  }
}

void eraseSterm(ChatState& st) {
  deleteFile(st, memory::kStermFile);
  st.memory.sterm.clear();
  pickReply(st, kEraseStermReplies);
}

}  // namespace mervo::commands
