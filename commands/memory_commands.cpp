/*
 * Adds, lists, removes and erases what the user teaches the bot, in two tables: learn pairs a
 * subject with a description, sterm pairs a trigger with a reply. Removal by number is one
 * procedure for both, forgetEntry, steered by a ForgetForm that names the texts, the file and the
 * save function of its table. Files follow the tables at different moments: learnFact saves at
 * once, addSterm changes memory only, and a table emptied by a removal or an erasure has its file
 * deleted. What the bot says next is set in st.turn.reply or left to pickReply.
 */
#include <algorithm>
#include <string>

#include "commands/command_groups.h"
#include "commands/command_ops.h"
#include "memory/save.h"
#include "records/lower_case.h"
#include "records/number.h"
#include "records/profile_file.h"

namespace mervo::commands {

using platform::Role;

namespace {

using records::screenNumber;

// clang-format off
constexpr ChoiceTable<> kLearnReplies{9, {
    {1, "Gotcha!"},
    {2, "Got it!"},
    {3, "Haha, cool."},
    {4, "Whoa..I learned something."},
    {5, "Haha, that's funny."},
    {6, "Learned it."},
    {8, "Added {subject} to my memory."},
}};
// clang-format on
static_assert(wellFormed(kLearnReplies));

// clang-format off
constexpr ChoiceTable<> kShowLearnReplies{11, {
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
// clang-format on
static_assert(wellFormed(kShowLearnReplies));

// clang-format off
constexpr ChoiceTable<> kForgetLearnYes{3, {
    {1, "Ok..I can handle that brain change."},
    {2, "Thanks."},
}};
// clang-format on
static_assert(wellFormed(kForgetLearnYes));

// clang-format off
constexpr ChoiceTable<> kForgetLearnNo{3, {
    {1, "Are you confused?"},
    {2, "Ahh, come on, make up your mind."},
}};
// clang-format on
static_assert(wellFormed(kForgetLearnNo));

// clang-format off
constexpr ChoiceTable<> kEraseLearnReplies{5, {
    {1, "Ah...new memory."},
    {2, "Whoa..I forgot everything."},
    {3, "What a rush."},
    {4, "Memories...oh sweet memories."},
}};
// clang-format on
static_assert(wellFormed(kEraseLearnReplies));

// clang-format off
constexpr ChoiceTable<> kStermReplies{7, {
    {1, "Memory in use."},
    {2, "Thank you {user}."},
    {3, "Hehehe, cool."},
    {4, "Ok, i'll hold that."},
    {5, "Dang, my memory is all crunched up."},
    {6, "Yeah................"},
}};
// clang-format on
static_assert(wellFormed(kStermReplies));

// clang-format off
constexpr ChoiceTable<> kNoStermReplies{4, {
    {1, "Haha...your dumb.."},
    {2, "Hrm..."},
    {3, "You should have known that.."},
}};
// clang-format on
static_assert(wellFormed(kNoStermReplies));

// clang-format off
constexpr ChoiceTable<> kShowStermReplies{4, {
    {1, "Pretty cool huh.."},
    {2, "Do I have a large Brain?"},
    {3, "Am I smarter than you?"},
}};
// clang-format on
static_assert(wellFormed(kShowStermReplies));

// clang-format off
constexpr ChoiceTable<> kForgetStermYes{3, {
    {1, "Sterm Editing Done."},
    {2, "Thanks..I was getting tired of holding that in my mind."},
}};
// clang-format on
static_assert(wellFormed(kForgetStermYes));

// clang-format off
constexpr ChoiceTable<> kForgetStermNo{3, {
    {1, "Your confused.."},
    {2, "Hrm..wrong choice huh.."},
}};
// clang-format on
static_assert(wellFormed(kForgetStermNo));

// clang-format off
constexpr ChoiceTable<> kEraseStermReplies{3, {
    {1, "Sterm Cleared."},
    {2, "Ahh man, what did you do that for?"},
}};
// clang-format on
static_assert(wellFormed(kEraseStermReplies));

// Said when an addition finds its table at its capacity.
constexpr std::string_view kMemoryFull = "My memory is full.";

// Said when /sterm is given a trigger without a word.
constexpr std::string_view kStermNeedsWord = "Hrm..I need a word to hold onto.";

// Reads the number of the entry to remove and checks it against the count;
// on a refusal the reply is set and no entry is chosen (0).
int chooseEntry(ChatState& st, std::string_view prompt, int count, float& typed) {
  // The number goes back through typed exactly as entered, for the caller to show, while the
  // return value is the entry's index.
  promptField(st, prompt, Mark::question, typed);
  // The range is checked before rounding, so a number that passes cannot round to an entry outside
  // the table. With 5 entries, 5.4 is refused as too large although it would round to 5, and 0.6
  // as too small although it would round to 1.
  if (typed > static_cast<float>(count)) {
    st.turn.reply = "Pick a smaller number.";
    return 0;
  }
  if (typed < 1) {
    st.turn.reply = "Pick a larger number.";
    return 0;
  }
  // A half goes to the even neighbour: 2.5 chooses entry 2 and 3.5 chooses entry 4.
  return records::roundHalfEven(typed);
}

// The first letter of the lower-cased confirmation answer.
char confirmation(ChatState& st, std::string_view prompt) {
  // Only the first letter counts, so "Yes" and "yep" both answer 'y'. An empty answer gives '\0',
  // which forgetEntry treats like any other letter that is neither y nor n.
  std::string answer;
  promptField(st, prompt, Mark::question, answer);
  lowerCase(answer);
  return answer.empty() ? '\0' : answer[0];
}

// How a removal by number shows and what it says.
struct ForgetForm {
  std::string_view emptyReply;  // said at once when the table is empty
  bool clearsWhenEmpty;         // the screen is cleared before the count is seen
  int promptColour;             // kKeepColour: the colour the command found
  std::string_view prompt;
  std::string_view labels[2];  // between the typed number and the entry's two texts
  std::string_view question;
  const ChoiceTable<>* removed;
  const ChoiceTable<>* kept;
  const std::string* file;   // deleted when the last entry goes
  bool (*save)(ChatState&);  // writes the shortened table
};

// Negative, so that it cannot be mistaken for one of the colour numbers the forms give.
constexpr int kKeepColour = -1;

// The form holds the address of the file name, not a copy, which lets it be constexpr without
// reading the string.
constexpr ForgetForm kForgetLearn{
    .emptyReply = "I have not learned anything with the /learn command.",
    .clearsWhenEmpty = true,
    .promptColour = kKeepColour,
    .prompt = "/learn Number to remove:",
    .labels = {" ", " "},
    .question = "Remove Above Learned? (y-n) ",
    .removed = &kForgetLearnYes,
    .kept = &kForgetLearnNo,
    .file = &records::kLearnFile,
    .save = memory::saveLearn};

// Differs from /forgetlearn in more than its texts: an empty table leaves the screen uncleared,
// and the prompt sets its own colour.
constexpr ForgetForm kForgetSterm{
    .emptyReply = "I have not learned anything with the /sterm command.",
    .clearsWhenEmpty = false,
    .promptColour = 14,
    .prompt = "/Sterm Number to Remove: ",
    .labels = {"Input: ", "Output: "},
    .question = "Remove Above Sterm? (y-n) ",
    .removed = &kForgetStermYes,
    .kept = &kForgetStermNo,
    .file = &records::kStermFile,
    .save = memory::saveSterm};

// Asks for the number of an entry, shows the entry and removes it on a yes.
void forgetEntry(ChatState& st, TextPairs<1000>& t, const ForgetForm& form) {
  auto& c = st.console();
  // With entries in the table exactly one of the two clears runs. With an empty table the return
  // comes between them, so only a form with clearsWhenEmpty set clears the screen.
  if (form.clearsWhenEmpty) c.clear(Role::speech);
  if (t.count() == 0) {
    st.turn.reply = form.emptyReply;
    return;
  }
  if (!form.clearsWhenEmpty) c.clear(Role::speech);
  if (form.promptColour != kKeepColour) c.setForeground(form.promptColour);
  // Starts at 0, so a prompt that leaves it unchanged is refused by chooseEntry as too small.
  float typed = 0;
  const int k = chooseEntry(st, form.prompt, t.count(), typed);
  // Entries are numbered from 1, so 0 is free to mean a refusal; chooseEntry has already set the
  // reply.
  if (k == 0) return;

  c.printLine(Role::speech);
  c.setForeground(15);
  // Shows the number as typed rather than k: after 2.5 the lines carry 2.5 beside the texts of
  // entry 2.
  for (int line = 0; line < 2; ++line)
    c.printLine(Role::speech,
                screenNumber(typed) + std::string(form.labels[line]) + t.text(k, line));
  c.printLine(Role::speech);

  c.setForeground(3);
  // Only 'y' touches the table and its file; the other two cases just choose what to say.
  switch (confirmation(st, form.question)) {
    case 'y':
      // The removal comes first because the count tested below decides what happens to the file: 1
      // entry becomes 0 and the file is deleted, 3 become 2 and those are saved.
      t.remove(k);
      pickReply(st, *form.removed);
      // The file holds the table as it now is at once: no moment without it.
      if (t.count() == 0)
        deleteFile(st, *form.file);
      else
        form.save(st);
      break;
    case 'n':
      pickReply(st, *form.kept);
      break;
    default:
      unknownCommandReply(st);
  }
}

}  // namespace

void learnFact(ChatState& st) {
  auto& c = st.console();
  LearnTable& t = st.memory.learn;
  c.clear(Role::speech);
  c.setForeground(15);
  c.printLine(Role::speech, "This will be learn #" + screenNumber(t.count() + 1));
  c.setForeground(14);
  c.printLine(Role::speech);
  c.printLine(Role::speech, botLine(st, "Learn what/who?"));
  c.setForeground(10);
  // The subject is read into the turn's state rather than a local, so it is still there once this
  // procedure has returned.
  promptField(st, "<you> ", Mark::none, st.turn.subjectText);
  // Lower-cased before the search, as the comparison below is exact: "Bob" is looked up, and later
  // stored, as "bob".
  lowerCase(st.turn.subjectText);

  // Entries run from 1 up to and including the count. A match ends the command, so the known
  // subject keeps its old description and no second entry is made.
  for (int j = 1; j <= t.count(); ++j) {
    if (t.subject(j) != st.turn.subjectText) continue;
    c.setForeground(3);
    c.printLine(Role::speech, st.turn.subjectText + " already exists in my brain as..");
    c.setForeground(12);
    c.printLine(Role::speech, "Number: " + screenNumber(j) + " - " + st.turn.subjectText + " is " +
                                  t.description(j) + ".");
    c.setForeground(3);
    c.peekKey(4000);
    st.turn.reply = "To make me forget something use the /forgetlearn command.";
    return;
  }

  c.setForeground(14);
  c.printLine(Role::speech, st.turn.subjectText + " is....");
  c.setForeground(14);
  std::string description;
  promptLine(st, "<you> ", description);
  lowerCase(description);

  // Two spaces are enough for a refusal: "new york" passes, "new york city" does not. The test
  // stands after the second question, so the description has been typed by then and is dropped.
  if (std::count(st.turn.subjectText.begin(), st.turn.subjectText.end(), ' ') >= 2) {
    st.turn.reply = "*Dont use more than 1 space in the word I'm supposed to learn.";
    return;
  }

  // The result is kept because the save runs in either case; a full table changes only the reply.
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
  c.clear(Role::speech);
  c.setForeground(2);
  if (t.count() == 0) {
    c.printLine(Role::speech, "I have not learned anything with the /learn command.");
    c.peekKey(3000);
    st.turn.reply = "Make me learn stuff..";
    return;
  }
  constexpr ListingForm form{.heading = "I have learned the following..",
                             .headingColour = 2,
                             .entryColour = 10,
                             .end = ListingEnd::pressAKey};
  // Only the subjects are listed; a description is shown by learnFact, when its subject is entered
  // again.
  showListing(st, form, t.count(), [&](int i, int) { return t.subject(i); });
  pickReply(st, kShowLearnReplies);
}

void forgetLearn(ChatState& st) { forgetEntry(st, st.memory.learn, kForgetLearn); }

void eraseLearn(ChatState& st) {
  deleteFile(st, records::kLearnFile);
  // The halving is done on integers before the cast: 7 entries cost 3 points and a single one
  // costs nothing. It has to come before the clear, while the count still tells how many there
  // were.
  st.profile.score -= static_cast<float>(st.memory.learn.count() / 2);
  st.memory.learn.clear();
  // Saved last, once both the lowered score and the emptied table are in place.
  memory::saveState(st);
  pickReply(st, kEraseLearnReplies);
}

void addSterm(ChatState& st) {
  auto& c = st.console();
  StermTable& t = st.memory.sterm;
  c.clear(Role::speech);
  c.setForeground(3);
  c.printLine(Role::speech, "This will sterm #" + screenNumber(t.count() + 1));
  c.setForeground(14);
  c.printLine(Role::speech);
  c.printLine(Role::speech,
              botLine(st, "What should I hold in my short-term-memory? (Word or Phrase)"));
  c.setForeground(10);
  std::string trigger, reply;
  promptLine(st, "<you> ", trigger);
  // Tested before the second question, so a trigger without a word ends the command without asking
  // for a reply to it.
  if (!StermTable::holdsWord(trigger)) {
    st.turn.reply = kStermNeedsWord;
    return;
  }
  c.setForeground(14);
  c.printLine(Role::speech, botLine(st, "How should I reply to that? (Word or Phrase)"));
  c.setForeground(10);
  promptLine(st, "<you> ", reply);
  lowerCase(trigger);
  lowerCase(reply);

  // Both texts are lower-cased by now and are not used after the move. Unlike in learnFact no save
  // follows, so the new pair lives in memory until a save made elsewhere, such as the one in
  // forgetEntry after a removal.
  if (!t.add(std::move(trigger), std::move(reply))) {
    st.turn.reply = kMemoryFull;
    return;
  }
  pickReply(st, kStermReplies);
}

void showSterm(ChatState& st) {
  auto& c = st.console();
  const StermTable& t = st.memory.sterm;
  c.clear(Role::speech);
  if (t.count() == 0) {
    c.printLine(Role::speech, "No sterm in memory....");
    c.peekKey(3000);
    pickReply(st, kNoStermReplies);
    return;
  }
  constexpr ListingForm form{.heading = "All my sterm memory...",
                             .headingColour = 14,
                             .gapAfterHeading = true,
                             .labels = {"Input:", "Output:"}};
  // The line number picks the text, 0 for the one labelled Input: and 1 for Output:, the same
  // order forgetEntry uses.
  showListing(st, form, t.count(), [&](int i, int line) { return t.text(i, line); });
  pickReply(st, kShowStermReplies);
}

void forgetSterm(ChatState& st) { forgetEntry(st, st.memory.sterm, kForgetSterm); }

void eraseSterm(ChatState& st) {
  // A file that is not there only prints its message, and the table is still cleared. Unlike
  // eraseLearn this leaves the score alone and calls no saveState.
  deleteFile(st, records::kStermFile);
  st.memory.sterm.clear();
  pickReply(st, kEraseStermReplies);
}

}  // namespace mervo::commands
