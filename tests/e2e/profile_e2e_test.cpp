// The real programs told to end in the middle of a profile command, by each
// signal that ends them: the botsetup they leave is one the next start loads.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <utility>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

struct Signal {
  const char* name;
  int number;
  std::string keys;  // typed at the terminal; empty: sent with kill
};

const Signal kSignals[] = {
    {"SIGTERM", SIGTERM, ""},
    {"SIGINT", SIGINT, "\x03"},
    {"SIGQUIT", SIGQUIT, "\x1c"},
    {"SIGHUP", SIGHUP, ""},
};

void noCoreFiles() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// A signal as the terminal or a service manager gives it: a hang-up closes
// the terminal, Ctrl-C and Ctrl-\ are typed, SIGTERM is sent to the program.
void deliver(PtySession& s, const Signal& sig) {
  if (sig.number == SIGHUP)
    s.hangUp();
  else if (!sig.keys.empty())
    s.send(sig.keys);
  else
    s.signal(sig.number);
}

// The next start in the folder gets as far as the name prompt.
::testing::AssertionResult nextStartLoads(const TempFolder& dir) {
  PtySession next(MERVO_BIN, dir.path());
  if (!next.waitFor("** First name: "))
    return ::testing::AssertionFailure() << dir.read("botsetup").value_or("(none)") << "\n"
                                         << next.screenUtf8();
  next.signal(SIGTERM);
  next.waitExit();
  return ::testing::AssertionSuccess();
}

// The profile's fields but the score, which the replies move.
std::string withoutScore(const TempFolder& dir) {
  const std::string saved = dir.read("botsetup").value_or("");
  return saved.substr(0, saved.rfind(','));
}

}  // namespace

// "i", 0 and an empty master name typed, then the signal at the master's age:
// the end saves the profile as it was.
TEST(ProfileEdit, ASignalInChangestatsSavesTheProfileAsItWas) {
  for (const Signal& sig : kSignals) {
    SCOPED_TRACE(sig.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
    ASSERT_TRUE(startAs(s, "Sam"));
    ASSERT_TRUE(type(s, "/changestats"));
    const std::pair<const char*, const char*> answers[] = {
        {"New Bot Name: ", "i"}, {"New Bot Age: ", "0"}, {"Masters Name: ", ""}};
    for (const auto& [question, answer] : answers) {
      ASSERT_TRUE(s.waitFor(question)) << s.screenUtf8();
      s.sendLine(answer);
    }
    ASSERT_TRUE(s.waitFor("Masters Age: ")) << s.screenUtf8();
    deliver(s, sig);
    ASSERT_TRUE(s.waitExit());
    EXPECT_EQ(s.endSignal(), sig.number);
    EXPECT_EQ(withoutScore(dir), "\"tom\",3,\"ann\",30,0");
    EXPECT_TRUE(nextStartLoads(dir));
  }
}

// mervo-setup ends at once and writes nothing.
TEST(ProfileEdit, ASignalInMervoSetupLeavesTheProfileAsItWas) {
  for (const Signal& sig : kSignals) {
    SCOPED_TRACE(sig.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(SETUP_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
    ASSERT_TRUE(s.waitFor("Bot's name [Tom]: ")) << s.screenUtf8();
    s.sendLine("Rex");
    ASSERT_TRUE(s.waitFor("Bot's age [3]: ")) << s.screenUtf8();
    s.sendLine("4");
    ASSERT_TRUE(s.waitFor("Master's first name [ann]: ")) << s.screenUtf8();
    deliver(s, sig);
    ASSERT_TRUE(s.waitExit());
    EXPECT_EQ(s.endSignal(), sig.number);
    EXPECT_EQ(dir.read("botsetup"), kProfile);
    EXPECT_TRUE(nextStartLoads(dir));
  }
}

// While /runsetup's mervo-setup asks, a signal typed or a hang-up ends the
// set-up at once and mervo after it, with the profile as it was; SIGTERM to
// mervo alone waits until the set-up has ended normally, and the end saves
// the profile the set-up wrote.
TEST(ProfileEdit, ASignalInRunsetupSavesTheProfileBeforeOrAfterIt) {
  for (const Signal& sig : kSignals) {
    SCOPED_TRACE(sig.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
    ASSERT_TRUE(startAs(s, "Sam"));
    ASSERT_TRUE(type(s, "/runsetup"));
    ASSERT_TRUE(s.waitFor("Bot's name [")) << s.screenUtf8();
    s.sendLine("Rex");
    ASSERT_TRUE(s.waitFor("Bot's age [3]: ")) << s.screenUtf8();
    deliver(s, sig);
    const bool completed = sig.number == SIGTERM;
    if (completed) {
      s.sendLine("4");
      ASSERT_TRUE(s.waitFor("Master's first name [ann]: ")) << s.screenUtf8();
      s.sendLine("bob");
      ASSERT_TRUE(s.waitFor("Master's age [30]: ")) << s.screenUtf8();
      s.sendLine("31");
      ASSERT_TRUE(s.waitFor("Press a key..")) << s.screenUtf8();
      s.send(" ");
    }
    ASSERT_TRUE(s.waitExit()) << s.screenUtf8();
    EXPECT_EQ(s.endSignal(), sig.number);
    // /runsetup takes the profile back from botsetup, as the set-up left it.
    EXPECT_EQ(withoutScore(dir), completed ? "\"Rex\",4,\"bob\",31,0" : "\"Tom\",3,\"ann\",30,0");
    EXPECT_TRUE(nextStartLoads(dir));
  }
}

}  // namespace mervo::e2e
