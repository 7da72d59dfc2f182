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

constexpr bool sentencesWellFormed() {
  for (std::string_view s : kFactSentences)
    if (!wellFormed(s)) return false;
  return true;
}
static_assert(sentencesWellFormed());

}  // namespace

bool lookupSterm(ChatState& st, const LineIndex& line) {
  const StermTable& t = st.memory.sterm;
  const std::span<const TextSummary> triggers = t.summaries();
  for (std::size_t k = 0; k < triggers.size(); ++k) {
    if (!line.mayHold(triggers[k].pairs) || !triggers[k].holdsWord) continue;
    const int i = static_cast<int>(k) + 1;
    if (!line.occurs(t.trigger(i))) continue;
    st.turn.reply = t.reply(i);
    return true;
  }
  return false;
}

bool lookupSterm(ChatState& st) {
  const LineIndex line(st.turn.inputLine);
  return lookupSterm(st, line);
}

bool lookupFact(ChatState& st) {
  const LearnTable& t = st.memory.learn;
  if (t.count() == 0) return false;
  const std::uint64_t lineHash = TextSummary::hashOf(st.turn.inputLine);
  const std::span<const TextSummary> subjects = t.summaries();
  for (std::size_t k = 0; k < subjects.size(); ++k) {
    if (subjects[k].hash != lineHash) continue;
    const int i = static_cast<int>(k) + 1;
    if (t.subject(i) != st.turn.inputLine) continue;
    st.turn.subjectText = t.subject(i);
    const std::string& description = t.description(i);
    const int r = pickChoice(st, static_cast<int>(kFactSentences.size()));
    if (r != 0) {
      Inserts v = insertsOf(st);
      v.subject = st.turn.subjectText;
      v.description = description;
      render(st.turn.reply, kFactSentences[r], v);
    }
    if (st.turn.subjectText.empty() || description.empty()) return false;
    if (++st.run.factAnswerCount == 3) {
      st.profile.score += 1;
      st.run.factAnswerCount = 0;
    }
    return true;
  }
  return false;
}

}  // namespace mervo
