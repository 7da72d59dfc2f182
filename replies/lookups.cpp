// The things the user taught: short-term pairs and taught facts.
#include <array>

#include "replies/detail/families.h"

namespace mervo {

namespace {

// Fact sentences by r; r = 0 has none.
constexpr std::array<std::string_view, 22> kFactSentences{
    "",
    "Its been said that {subject} is {description}.",
    "I heard {subject} is {description}.",
    "I think {subject} is {description}.",
    "People say {subject} is {description}.",
    "My sources tell me that {subject} is {description}.",
    "I think {subject} is {description}.",
    "Im not to sure, but I think {subject} is {description}.",
    "I dont have too much memory, but I'm pretty sure {subject} is {description}.",
    "Uhm....I think {subject} is...uhm...{description}.",
    "The rumor is that {subject} is {description}, but it's only a rumor.",
    "{subject} is {description}.",
    "My master said {subject} is {description}.",
    "My friend told me that {subject} is {description}.",
    "Someone told me that {subject} is {description}.",
    "I remember someone told me {subject} is {description}.",
    "I learned {subject} is {description}.",
    "{subject}: {description}.",
    "Hey I have heard that before...I think {subject} is {description}.",
    "[{subject}] = [{description}]",
    "I believe {subject} is {description} ... yeah.. I'm pretty sure..",
    "Tovald Brisko told me that {subject} is {description}, but he lies too much.",
};

// Runs only at compile time, through the static_assert below, so a malformed pattern stops the
// build and does not wait for the pick that would show it.
constexpr bool sentencesWellFormed() {
  for (std::string_view s : kFactSentences)
    if (!wellFormed(s)) return false;
  return true;
}
static_assert(sentencesWellFormed());

}  // namespace

// Index 0 means that no trigger fits, so real entries count from 1. On false the reply slot is
// untouched and replyToLine goes on to captureTemplate.
bool lookupSterm(ChatState& st) {
  const StermTable& t = st.memory.sterm;
  const int i = t.firstWithin(st.turn.inputLine);
  if (i == 0) return false;
  st.turn.reply = t.reply(i);
  return true;
}

bool lookupFact(ChatState& st) {
  const LearnTable& t = st.memory.learn;
  const int i = t.firstEqual(st.turn.inputLine);
  if (i == 0) return false;
  // Set before the entry is known to be usable, so it stays changed even when the function returns
  // false.
  st.turn.subjectText = t.subject(i);
  const std::string& description = t.description(i);
  // Gives 0 to 21. On 0 nothing is rendered and the reply keeps its text, yet the fact still
  // counts as answered below.
  const int r = pickChoice(st, static_cast<int>(kFactSentences.size()));
  if (r != 0) {
    Inserts v = insertsOf(st);
    v.subject = st.turn.subjectText;
    v.description = description;
    render(st.turn.reply, kFactSentences[r], v);
  }
  // Tested after the render, so a false return can leave a sentence in the reply slot; replyToLine
  // then tries firstTable.
  if (st.turn.subjectText.empty() || description.empty()) return false;
  // The third answer takes the count from 2 to 3, adds one point and restarts at 0, so six answers
  // earn two points.
  if (++st.run.factAnswerCount == 3) {
    st.profile.score += 1;
    st.run.factAnswerCount = 0;
  }
  return true;
}

}  // namespace mervo
