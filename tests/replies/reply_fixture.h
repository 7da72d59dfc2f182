// A chat state on the fakes, ready for the reply engine: a profile, a user,
// and a reply slot holding the previous turn's text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chat/chat.h"
#include "platform/fakes/fakes.h"
#include "replies/detail/families.h"
#include "tests/support/picks.h"
#include "tests/support/screen_text.h"

namespace mervo::testing {

using platform::ScriptedRandom;

constexpr const char* kBefore = "previous reply";

// One world per case, for tables of cases.
struct ReplyWorld {
  platform::FakeServices f;
  ChatState st{f.services};

  ReplyWorld() {
    st.profile = BotProfile{"Rex", 3, "Ann", 30, 0, 0};
    st.run.userName = "sam";
    st.turn.reply = kBefore;
  }

  // Answers one line with exactly the given picks; a pick left over or one
  // too many fails the test.
  const std::string& say(const std::string& line, std::initializer_list<float> u = {}) {
    f.random.add(u);
    st.turn.inputLine = line;
    EXPECT_FALSE(answerLine(st)) << "the chat ended at \"" << line << "\"";
    EXPECT_EQ(f.random.remaining(), 0u) << "picks left after \"" << line << "\"";
    return st.turn.reply;
  }
  void teachSterm(const std::string& trigger, const std::string& reply) {
    st.memory.sterm.add(trigger, reply);
  }
  void teachFact(const std::string& subject, const std::string& description) {
    st.memory.learn.add(subject, description);
  }
  std::string row(int r) { return trimmed(f.screen().rowText(r)); }
};

struct ReplyFixture : ::testing::Test, ReplyWorld {};

}  // namespace mervo::testing
