// The chat, the help pages and the about screen under the common terminal
// types, in a UTF-8 and in the C locale: Backspace as DEL and as ^H, arrow
// and function keys that type nothing, boxes as lines or as ASCII, and
// bright colours that stay visible on eight colours.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {
namespace {

enum class Colours { none, eight, many };

struct TerminalType {
  const char* term;
  Colours colours;
};

constexpr TerminalType kTerminals[] = {
    {"xterm-256color", Colours::many}, {"xterm", Colours::eight}, {"screen", Colours::eight},
    {"tmux-256color", Colours::many},  {"linux", Colours::eight}, {"vt220", Colours::none},
};

// Arrow, function, editing and modified keys in the forms terminals send,
// known to this TERM's entry or not.
constexpr const char* kKeySequences[] = {
    "\x1b[A",  "\x1b[B",   "\x1bOC",    "\x1bOD",    "\x1b[H",  "\x1b[F",
    "\x1bOP",  "\x1b[15~", "\x1b[24~",  "\x1b[1;5C", "\x1b[[A", "\x1b[2~",
    "\x1b[3~", "\x1b[6~",  "\x1b[1;2D", "\x1bOw",    "\x1bx",
};

int rowOf(PtySession& s, const std::string& prefix) {
  for (int r = 1; r <= s.rows(); ++r)
    if (s.rowTrimmed(r).rfind(prefix, 0) == 0) return r;
  return 0;
}

bool rowIs(PtySession& s, const std::string& text) {
  return s.waitUntil([&] {
    for (int r = 1; r <= s.rows(); ++r)
      if (s.rowTrimmed(r) == text) return true;
    return false;
  });
}

std::string firstNonAscii(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80)
      return "byte " + std::to_string(static_cast<unsigned char>(bytes[i])) + " at " +
             std::to_string(i);
  return "";
}

// The farewell stands in yellow (14): as yellow or as bold brown where
// there are eight colours.
int shownColour(PtySession& s, int row, int col) {
  int fg = s.foreground(row, col);
  return fg < 8 && s.bold(row, col) ? fg + 8 : fg;
}

struct Terminals : ::testing::TestWithParam<std::tuple<TerminalType, const char*>> {};

TEST_P(Terminals, ChatHelpAndAboutWork) {
  const TerminalType terminal = std::get<0>(GetParam());
  const std::string locale = std::get<1>(GetParam());
  const bool utf8 = locale != "C";
  TempFolder dir;
  dir.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
  SessionOptions options;
  options.term = terminal.term;
  options.locale = locale;
  PtySession s(MERVO_BIN, dir.path(), options);

  ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
  if (utf8)
    EXPECT_EQ(s.rowUtf8(1).substr(0, 9), "\u250c\u2500\u2500") << s.screenUtf8();
  else
    EXPECT_EQ(s.rowUtf8(1).substr(0, 4), "+---") << s.screenUtf8();
  EXPECT_EQ(s.rowUtf8(2).substr(0, utf8 ? 3 : 1), utf8 ? "\u2502" : "|");

  // A bright colour: white 15 on the question line.
  const int question = rowOf(s, "<Tom> ");
  ASSERT_NE(question, 0) << s.screenUtf8();
  switch (terminal.colours) {
    case Colours::many:
      EXPECT_EQ(s.foreground(question, 1), 15);
      break;
    case Colours::eight:
      EXPECT_EQ(s.foreground(question, 1), 7);
      EXPECT_TRUE(s.bold(question, 1));
      break;
    case Colours::none:
      EXPECT_TRUE(s.bold(question, 1));
      break;
  }

  s.send("Ax\x7f");
  ASSERT_TRUE(rowIs(s, "** First name: A")) << "DEL\n" << s.screenUtf8();
  s.send("nx\x08");
  ASSERT_TRUE(rowIs(s, "** First name: An")) << "^H\n" << s.screenUtf8();
  for (const char* keys : kKeySequences) {
    s.send(keys);
    s.settle(40);
  }
  s.send("n");
  ASSERT_TRUE(rowIs(s, "** First name: Ann")) << s.screenUtf8();
  EXPECT_TRUE(s.running());
  s.send("\r");
  ASSERT_TRUE(backAtPrompt(s));

  ASSERT_TRUE(type(s, "/help"));
  ASSERT_TRUE(s.waitFor("Press a key to see more..")) << s.screenUtf8();
  if (utf8) {
    EXPECT_EQ(s.rowBytes(2).substr(0, 23), std::string(21, '\xC4') + "\xC5\xC4");
  } else {
    EXPECT_EQ(s.rowUtf8(2).substr(0, 23), std::string(21, '-') + "+-");
  }
  EXPECT_EQ(s.rowUtf8(1).substr(21, utf8 ? 3 : 1), utf8 ? "\u2502" : "|");
  s.send(" ");
  ASSERT_TRUE(s.waitFor("/forgetlearn")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(s.waitFor("---- <more> ----")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(s.waitFor("Press a key..")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(backAtPrompt(s));

  ASSERT_TRUE(type(s, "/about"));
  s.settle(1000);  // the rings
  s.send("a");
  ASSERT_TRUE(s.waitFor("MERVO ver 1.0")) << s.screenUtf8();
  s.send("b");
  ASSERT_TRUE(backAtPrompt(s));

  // As leave() does, but the farewell's yellow is the terminal's to show.
  // The farewell stays up for a limited time: judged as it was shown. A
  // farewell that repeats an empty reply is "<tom>" and nothing more.
  s.sendLine("exit");
  int farewellColour = -1;
  ASSERT_TRUE(s.waitUntilShown([&] {
    const int unloading = rowOf(s, "Unloading Mervo...");
    if (unloading == 0 || s.rowTrimmed(unloading + 2).rfind("<tom>", 0) != 0) return false;
    farewellColour = shownColour(s, unloading + 2, 1);
    return true;
  })) << s.screenUtf8();
  if (terminal.colours != Colours::none) {
    EXPECT_EQ(farewellColour, 14) << s.screenUtf8();
  }
  s.send(" ");
  EXPECT_EQ(s.waitExit(), 0) << s.screenUtf8();
  EXPECT_TRUE(s.lineMode());
  if (!utf8) {
    EXPECT_EQ(firstNonAscii(s.output()), "");
  }
}

std::string caseName(const ::testing::TestParamInfo<Terminals::ParamType>& info) {
  std::string name = std::string(std::get<0>(info.param).term) + "_" + std::get<1>(info.param);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Common, Terminals,
                         ::testing::Combine(::testing::ValuesIn(kTerminals),
                                            ::testing::Values("C.UTF-8", "C")),
                         caseName);

}  // namespace
}  // namespace mervo::e2e
