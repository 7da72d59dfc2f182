// The dispatch of command lines and the operations every command shares.
#include "chat/chat.h"
#include "commands/command_ops.h"
#include "commands/commands.h"
#include "commands_fixture.h"
#include "memory/write_notes.h"

using namespace mervo;
using namespace mervo::testing;
using namespace mervo::commands;

namespace {

struct Dispatch : CommandFixture {};

// What a line turned out to run, judged by its visible effect: a started program, a listing's
// message, a changed score or a fixed reply.
enum class Ran { help, showSterm, m, unknown };

struct DispatchCase {
  const char* line;
  Ran ran;
};

// Built on CommandWorld and not on CommandFixture, because TestWithParam already brings in
// ::testing::Test and a second copy of that base would be ambiguous.
class DispatchTable : public ::testing::TestWithParam<DispatchCase>, public CommandWorld {};

}  // namespace

TEST_P(DispatchTable, TheLineRunsItsCommand) {
  const DispatchCase& c = GetParam();
  // With r = 1 an unknown command gives the second entry of the texts in UnknownCommandRepliesByR,
  // the reply compared below.
  f.random.fallback = pick(1, 10);  // enough for any of the replies below
  st.turn.reply = "before";
  const float score = st.profile.score;
  run(c.line);

  // Each effect is compared in both directions, so a line that runs its own command and another
  // one as well fails too. The whole list is compared, so kavi must have started exactly once.
  const bool help = f.runner.started == std::vector<std::string>{"kavi"};
  // The sterm table is never filled here, so the listing shows itself by its message for an empty
  // table.
  const bool sterm = rowOf("No sterm in memory....") != 0;
  EXPECT_EQ(help, c.ran == Ran::help);
  EXPECT_EQ(sterm, c.ran == Ran::showSterm);
  EXPECT_EQ(st.profile.score != score, c.ran == Ran::m);
  if (c.ran == Ran::unknown) {
    EXPECT_EQ(st.turn.reply, "Unknown Command dumb nerd.");
  }
  // /m leaves no text of its own: the score moves and the reply set before the call must survive.
  if (c.ran == Ran::m) {
    EXPECT_EQ(st.turn.reply, "before");
  }
}

// /help and /m must be the whole line, so one extra space or letter makes them unknown. /showsterm
// is found anywhere in the line, which is why "/help /showsterm" lists the table and does not
// start kavi.
INSTANTIATE_TEST_SUITE_P(
    Lines, DispatchTable,
    ::testing::Values(DispatchCase{"/help", Ran::help}, DispatchCase{"/help ", Ran::unknown},
                      DispatchCase{" /help", Ran::unknown}, DispatchCase{"/helps", Ran::unknown},
                      DispatchCase{"/showsterm", Ran::showSterm},
                      DispatchCase{"/showsterms", Ran::showSterm},
                      DispatchCase{"/x/showsterm", Ran::showSterm},
                      DispatchCase{"/help /showsterm", Ran::showSterm}, DispatchCase{"/m", Ran::m},
                      DispatchCase{"/m ", Ran::unknown}, DispatchCase{"/mm", Ran::unknown},
                      DispatchCase{"/", Ran::unknown}));

TEST_F(Dispatch, CapitalsReachTheCommandThroughTheReplyEngine) {
  for (const char* line : {"/HELP", "/Help"}) {
    // Goes through answerLine, since run() would hand the capitals straight to carryOutCommand.
    st.turn.inputLine = line;
    st.turn.reply.clear();
    EXPECT_FALSE(answerLine(st)) << line;
    EXPECT_EQ(st.turn.reply, "Did you find what you needed?") << line;
  }
  EXPECT_EQ(f.runner.started, (std::vector<std::string>{"kavi", "kavi"}));
}

TEST_F(Dispatch, OnlyExitAsksForTheEndAndLeavesItToTheCaller) {
  f.random.fallback = pick(1, 10);
  for (const char* line : {"/exit", "/m", "/nothing"}) {
    st.turn.inputLine = line;
    const bool ends = runCommand(st);
    EXPECT_EQ(ends, std::string(line) == "/exit") << line;
  }
  // /exit has written no file by the time runCommand returns.
  EXPECT_TRUE(f.files.files.empty());
}

TEST_F(Dispatch, EachCallReseedsAndSetsTheForegroundToGreen) {
  // Any colour other than 2 will do, so that the green found afterwards must come from the call.
  f.screen().setForeground(9);
  run("/m");
  EXPECT_EQ(f.random.reseeds, 1);
  EXPECT_EQ(f.screen().foreground(), 2);
  EXPECT_EQ(f.random.remaining(), 0u);  // /m picks nothing
}

TEST_F(Dispatch, UnknownCommandRepliesByR) {
  const char* texts[10] = {
      nullptr,
      "Unknown Command dumb nerd.",
      "Unknown Command.",
      "Unrecognizable Command. Try Again or something.",
      "I was unable to process your desired command.",
      "Unknown Command. ERROR CODE#696969 <420>",
      "I would really like to do that command, but I have no clue how.",
      "Type the command correctly...please.",
      "Unknown Command In Module BOT at Code Address 234-78-2379-tovald-is-cool.",
      "Unkown Command, please type it right.",
  };
  for (int r = 0; r < 10; ++r) {
    // Set anew in each round, or r = 0 could not be told from a reply left by an earlier round.
    st.turn.reply = "previous";
    picks({pick(r, 10)});
    run("/nothing");
    EXPECT_EQ(st.turn.reply, texts[r] ? texts[r] : "previous") << "r = " << r;
  }
}

// The two prompt forms.

struct Prompts : CommandFixture {
  // Both start values differ from what an empty line gives ("" and 0), so those tests prove that
  // the prompt stored a result.
  std::string text = "unset";
  float number = -1;
};

TEST_F(Prompts, ALineIsTakenWholeWithItsSpacesAndCommas) {
  type("  a, \"b\" c ");
  promptLine(st, "<you> ", text);
  EXPECT_EQ(text, "  a, \"b\" c ");
  type("");
  promptLine(st, "<you> ", text);
  EXPECT_EQ(text, "");
  // The prompt's own space and the two typed ones make three. The typed space at the end is
  // missing only because row() trims it; the text above still has it.
  EXPECT_EQ(row(1), "<you>   a, \"b\" c");
  EXPECT_EQ(row(2), "<you>");
  EXPECT_EQ(f.screen().cursorRow(), 3);
}

TEST_F(Prompts, AFieldDropsOuterSpacesAndQuotes) {
  struct Case {
    const char* typed;
    const char* field;
  } cases[] = {
      {"  cat  ", "cat"},   {"two words", "two words"},
      {"\"a, b\"", "a, b"}, {"  \" spaced \"  ", " spaced "},
      {"\"open", "open"},   {"", ""},
  };
  for (const Case& c : cases) {
    type(c.typed);
    promptField(st, "Q: ", Mark::none, text);
    EXPECT_EQ(text, c.field) << c.typed;
  }
  EXPECT_EQ(rowOf("Redo from start"), 0);
}

TEST_F(Prompts, TheMarkFollowsThePrompt) {
  type("y");
  promptField(st, "Remove? (y-n) ", Mark::question, text);
  EXPECT_EQ(row(1), "Remove? (y-n) ? y");
}

TEST_F(Prompts, ASecondFieldAsksAgainAfterRedoFromStart) {
  // An unquoted comma starts a second field, and so does text after a closing quote. Each refused
  // line takes two rows, its own and the message, so the third prompt lands on row 5.
  type("a,b");
  type("\"x\" y");
  type("c");
  promptField(st, "Name: ", Mark::none, text);
  EXPECT_EQ(text, "c");
  EXPECT_EQ(row(1), "Name: a,b");
  EXPECT_EQ(row(2), "Redo from start");
  EXPECT_EQ(row(3), "Name: \"x\" y");
  EXPECT_EQ(row(4), "Redo from start");
  EXPECT_EQ(row(5), "Name: c");
}

TEST_F(Prompts, ANumberFieldAsksAgainUntilItHoldsANumber) {
  // Refused in turn for a trailing letter, a second field and no number at all. That fills rows 1
  // to 6 and puts the accepted line on row 7.
  type("12x");
  type("1,2");
  type("abc");
  type(" 7.5 ");
  promptField(st, "Age: ", Mark::question, number);
  EXPECT_EQ(number, 7.5f);
  EXPECT_EQ(row(2), "Redo from start");
  EXPECT_EQ(row(4), "Redo from start");
  EXPECT_EQ(row(6), "Redo from start");
  EXPECT_EQ(row(7), "Age: ?  7.5");
}

TEST_F(Prompts, AnEmptyNumberIsZero) {
  type("");
  promptField(st, "Age: ", Mark::none, number);
  EXPECT_EQ(number, 0.0f);
}

// The paged listing.

struct Paged : CommandFixture {
  // The indexes handed to the callback, in order; they count from 1.
  std::vector<int> written;
  void list(int count) {
    listPaged(st, count, [&](int i) {
      written.push_back(i);
      st.console().printLine(platform::Role::speech, "entry" + std::to_string(i));
    });
  }
};

TEST_F(Paged, TenEntriesEndWithTheMoreLineAndAKeyWait) {
  keepScreens();
  picks({0.0f});  // colour 1
  key();
  list(10);
  EXPECT_EQ(written, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(f.terminal.screens.size(), 1u);
  auto shown = shownAt(0);
  // shownAt() counts rows from 0 and fg() from 1, so index 10 and row 11 are the same line.
  EXPECT_EQ(shown[9], "entry10");
  EXPECT_EQ(shown[10], "---- <more> ----");
  EXPECT_EQ(fg(11), 1);
  EXPECT_TRUE(f.terminal.keys.empty());
}

TEST_F(Paged, EscapeAtAPauseLeavesTheListingThere) {
  // One pick for the colour of each <more> line reached, after entries 10 and 20.
  picks({0.0f, 0.0f});
  key();
  f.terminal.press(platform::kEscape);
  key();  // left for the caller
  list(35);
  EXPECT_EQ(written.size(), 20u);
  // Twenty entries and the first <more> line fill 21 rows; the second <more> line follows on row
  // 22.
  EXPECT_EQ(row(21), "entry20");
  EXPECT_EQ(row(22), "---- <more> ----");
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(f.terminal.keys.size(), 1u);
}

TEST_F(Paged, ElevenEntriesWaitOnceAfterTheTenth) {
  keepScreens();
  picks({0.999f});  // 0.999 * 16 + 1 rounds to 17
  key();
  list(11);
  EXPECT_EQ(written.size(), 11u);
  ASSERT_EQ(f.terminal.screens.size(), 1u);
  EXPECT_EQ(shownAt(0)[10], "---- <more> ----");
  // The eleventh entry may appear only after the key, below the <more> line that stays on row 11.
  EXPECT_FALSE(contains(shownAt(0), "entry11"));
  EXPECT_EQ(row(12), "entry11");
  EXPECT_EQ(fg(11), 17);
}

TEST_F(Paged, EveryTenthEntryIsFollowedByAWait) {
  // 25 entries pause after 10 and 20 but not at the end, so two picks and two keys are used up
  // exactly.
  picks({0.5f, 0.5f});
  key();
  key();
  list(25);
  EXPECT_EQ(written.size(), 25u);
  EXPECT_TRUE(f.terminal.keys.empty());
  EXPECT_EQ(f.random.remaining(), 0u);
}

TEST_F(Paged, AnEmptyCountWritesNothing) {
  list(0);
  EXPECT_TRUE(written.empty());
}

// Other programs and files.

TEST_F(Dispatch, TheCompanionFindsItsModeWordWhenItStarts) {
  std::string seen;
  // Reads the file at the moment the program starts; a look after runCompanion returns could not
  // show that the word was written first.
  f.runner.programs["kavi"] = [&] {
    seen = f.files.files["kavi.cfg"];
    return true;
  };
  runCompanion(st, "about");
  EXPECT_EQ(seen, "\"about\"\r\n");
  EXPECT_EQ(rowOf("Bad command or file name"), 0);
}

TEST_F(Dispatch, AProgramThatCannotStartIsToldWithItsReason) {
  // Returning false stands for a program that could not be started.
  f.runner.programs["kavi"] = [] { return false; };
  run("/help");
  run("/help");  // told once until the next screen
  EXPECT_EQ(f.runner.started, (std::vector<std::string>{"kavi", "kavi"}));
  // The failure is kept for failureNotice and not printed among the command's rows. It does not
  // count as an unsaved file either.
  EXPECT_EQ(rowOf("Bad command or file name"), 0);
  EXPECT_EQ(memory::failureNotice(st), "Could not start kavi: No such file or directory");
  EXPECT_TRUE(st.run.unsavedFiles.empty());
}

TEST_F(Dispatch, DeletingAMissingFileGetsTheInterpretersMessage) {
  f.files.files["sterm.s"] = "x";
  deleteFile(st, "sterm.s");
  EXPECT_FALSE(hasFile("sterm.s"));
  // A successful delete is silent; the second call finds the name gone and prints the message.
  EXPECT_EQ(rowOf("File not found"), 0);
  deleteFile(st, "sterm.s");
  EXPECT_NE(rowOf("File not found"), 0);
}
