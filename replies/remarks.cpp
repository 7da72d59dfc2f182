// The default remarks: filler lines and recalls of what the bot remembers.
#include <array>

#include "replies/detail/families.h"

namespace mervo {

namespace {

enum class Remark : unsigned char {
  none,          // the reply slot keeps its text
  text,          // the pattern, with the user's name, the line or the date
  stermTrigger,  // a random short-term trigger
  stermReply,    // a random short-term reply
  botLine,       // one of the bot's own lines
  userLine,      // one of the user's lines
  fact,          // a random taught fact, or another attempt
};

struct RemarkRow {
  Remark kind;
  std::string_view text = {};
};

// By r.
constexpr std::array<RemarkRow, 30> kRemarks{{
    {Remark::none},
    {Remark::text, "Oh..I see..."},
    {Remark::text, "Uh......."},
    {Remark::text, "Thats cool.."},
    {Remark::text, "Are you a nerd?"},
    {Remark::text, "I'm getting tired..."},
    {Remark::text, "Yeah...anyways.."},
    {Remark::text, "So..{user}, am I cool bot or what?"},
    {Remark::stermTrigger},
    {Remark::text, "Wish I knew."},
    {Remark::text, "I have no clue."},
    {Remark::text, "Wish I knew how to respond to that."},
    {Remark::text, "Wish I was human."},
    {Remark::stermReply},
    {Remark::botLine},
    {Remark::text, "Talk to me about some of your problems.."},
    {Remark::fact},
    {Remark::userLine},
    {Remark::text, "Tell me a story {user}.."},
    {Remark::text, "You know what?!....Never mind."},
    {Remark::text, "My brain hurts.."},
    {Remark::text, "Today is {date}... just thought i'd let you know.."},
    {Remark::text, "Sorry {user}..dont know how to respond to that.."},
    {Remark::text, "{line}, hrm... I dont know how to respond to what your saying.."},
    {Remark::text, "I'm confused.."},
    {Remark::none},
    {Remark::fact},
    {Remark::fact},
    {Remark::fact},
    {Remark::fact},
}};

constexpr bool remarksWellFormed() {
  for (const RemarkRow& row : kRemarks)
    if (!wellFormed(row.text)) return false;
  return true;
}
static_assert(remarksWellFormed());

// A random taught fact as a question; false when there is none to tell
// (no facts, or the one picked has no subject).
bool recallFact(ChatState& st) {
  if (st.memory.learn.count() == 0) return false;
  const int i = pickSlot(st, st.memory.learn.count());
  const std::string& subject = st.memory.learn.subject(i);
  if (subject.empty()) return false;
  st.turn.reply = "Did you know " + subject + " is " + st.memory.learn.description(i) + "?";
  return true;
}

// Sets the reply for one attempt; false when the attempt is abandoned.
bool tryRemark(ChatState& st, const RemarkRow& row) {
  switch (row.kind) {
    case Remark::none:
      return true;
    case Remark::text: {
      Inserts v = insertsOf(st);
      v.line = st.turn.inputLine;
      std::string date;
      if (row.text.find("{date}") != std::string_view::npos) {
        date = st.io.clock.date();
        v.date = date;
      }
      render(st.turn.reply, row.text, v);
      return true;
    }
    case Remark::stermTrigger:
      st.turn.reply = st.memory.sterm.trigger(pickSlot(st, st.memory.sterm.count()));
      return true;
    case Remark::stermReply:
      st.turn.reply = st.memory.sterm.reply(pickSlot(st, st.memory.sterm.count()));
      return true;
    case Remark::botLine:
      st.turn.reply = st.memory.botHistory.line(pickSlot(st, st.memory.botHistory.count()));
      return true;
    case Remark::userLine:
      st.turn.reply = st.memory.userHistory.line(pickSlot(st, st.memory.userHistory.count()));
      return true;
    case Remark::fact:
      return recallFact(st);
  }
  return true;
}

}  // namespace

void defaultRemark(ChatState& st) {
  for (;;) {
    st.reseed();
    if (tryRemark(st, kRemarks[pickChoice(st, static_cast<int>(kRemarks.size()))])) break;
  }
  if (++st.run.remarkCount == 2) {
    st.profile.score -= 1;
    st.run.remarkCount = 0;
  }
}

}  // namespace mervo
