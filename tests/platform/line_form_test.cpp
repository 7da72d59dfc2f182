// The console's line form: what becomes a line, what is left out, and how
// text is converted both ways.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/fakes/fakes.h"
#include "platform/line_form.h"

namespace mervo::platform {
namespace {

// Written bytes wait in pending until a flush moves them to out, so a test can check out for what
// was flushed by a given moment, or all() when that does not matter.
struct StringDevice : LineDevice {
  void write(std::string_view bytes) override { pending += bytes; }
  void flush() override {
    out += pending;
    pending.clear();
    ++flushes;
  }
  void writeProblem(std::string_view line) override { err += line; }
  std::optional<std::string> readLine(std::size_t maxBytes) override {
    flush();  // as before a wait
    if (input.empty()) return std::nullopt;
    // The whole line is taken from the queue even when it is cut, so its rest never turns up in a
    // later read.
    std::string line = input.front().substr(0, maxBytes);
    input.pop_front();
    return line;
  }
  bool typedAtTerminal() override { return terminal; }
  bool echoedWithOutput() override { return terminal; }

  std::string all() const { return out + pending; }
  std::string out, pending, err;
  std::deque<std::string> input;
  bool terminal = false;
  int flushes = 0;
};

struct Lines {
  explicit Lines(Charset charset = Charset::utf8) : form(device, charset) {}
  FakeTerminal terminal;
  StringDevice device;
  LineForm form;
  LineConsole console{terminal, form};
};

TEST(LineForm, BlankLinesCollapseAndNeverLeadOrTrailAndLinesLoseTrailingBlanks) {
  Lines l;
  Console& c = l.console;
  c.printLine(Role::speech);
  c.clear(Role::speech);
  c.printLine(Role::speech, "one   ");
  c.printLine(Role::speech);
  c.printLine(Role::speech, "  ");
  c.clear(Role::speech);
  c.print(Role::speech, "two");
  c.print(Role::speech, " \xFF");
  c.printLine(Role::speech);
  c.printLine(Role::speech);
  EXPECT_EQ(l.device.all(), "one\n\ntwo\n");
}

TEST(LineForm, DecorationAndKeyPromptsAreLeftOutWithTheBlankLinesAndClearsTheyMake) {
  for (Role screenOnly : {Role::decoration, Role::keyPrompt}) {
    Lines l;
    Console& c = l.console;
    c.printLine(Role::speech, "reply one");
    c.clear(Role::speech);  // a command's page: a break before its first line
    c.printLine(screenOnly, "Press a key..");
    c.printLine(screenOnly);
    c.printLine(Role::speech, "page");
    c.clear(Role::speech);
    c.clear(screenOnly);  // the redraw of a whole screen starts nothing new
    c.print(screenOnly, "Sterm: 3");
    c.printLine(screenOnly);
    c.printLine(Role::speech, "<tom> reply two");
    // A line break of decoration ends a line of speech but makes no line.
    c.print(Role::speech, "<tom> ");
    c.print(screenOnly, "--");
    c.printLine(screenOnly);
    EXPECT_EQ(l.device.all(), "reply one\n\npage\n<tom> reply two\n<tom>\n");

    // Alone on its line: the line break that ends it is no line.
    Lines m;
    m.console.print(screenOnly, "Press any key to continue . . .");
    m.console.printLine(Role::speech);
    m.console.printLine(Role::speech, "next");
    EXPECT_EQ(m.device.all(), "next\n");
  }
}

// Every role the screen draws lands on the model; the caption, said in
// lines only, does not.
TEST(ScreenForm, EveryRoleButTheCaptionIsDrawn) {
  for (Role role : {Role::speech, Role::prompt, Role::keyPrompt, Role::problem, Role::decoration,
                    Role::caption}) {
    FakeTerminal terminal;
    ScreenConsole c(terminal);
    c.print(role, "ab");
    c.printLine(role, "cd");
    c.printWrappedLine(role, "ef");
    const bool drawn = role != Role::caption;
    EXPECT_EQ(c.screen().rowText(1).substr(0, 4), drawn ? "abcd" : "    ");
    EXPECT_EQ(c.screen().rowText(2).substr(0, 2), drawn ? "ef" : "  ");
    EXPECT_EQ(c.screen().cursorRow(), drawn ? 3 : 1);
  }
}

TEST(LineForm, NoWaitWaitsAndTheModelThatNothingShowsStaysBlank) {
  Lines l;
  Console& c = l.console;
  c.printLine(Role::speech, "shown");
  EXPECT_EQ(c.takeKey(), kEnter);
  EXPECT_TRUE(c.peekKey(5000));
  EXPECT_FALSE(c.peekKey(0));
  c.present();
  EXPECT_EQ(l.terminal.presents, 0);
  EXPECT_TRUE(l.terminal.keys.empty());
  EXPECT_EQ(c.screen().rowText(1), std::string(80, ' '));
  EXPECT_EQ(l.device.all(), "shown\n");
}

TEST(LineForm, PromptsShowOnlyAtATerminalAndQuestionsEndTheirLineInAPipe) {
  for (bool terminal : {false, true}) {
    Lines l;
    l.device.terminal = terminal;
    l.device.input = {"ann", "cat"};
    Console& c = l.console;
    c.print(Role::prompt, "<You> ");
    EXPECT_EQ(c.readLine(), "ann");
    EXPECT_EQ(l.device.out, terminal ? "<You> " : "");  // the prompt is out before the read
    c.print(Role::speech, "Remove? ");
    EXPECT_EQ(c.readLine(), "cat");
    c.printLine(Role::speech, "done");
    EXPECT_EQ(l.device.all(), terminal ? "<You> Remove? done\n" : "Remove?\ndone\n") << terminal;
  }
}

TEST(LineForm, ProblemsGoToStandardErrorAfterWhatCameBefore) {
  Lines l;
  l.console.print(Role::speech, "said");
  l.console.printLine(Role::speech);
  l.console.print(Role::problem, "Could not save learn.cfg  ");
  EXPECT_EQ(l.device.err, "Could not save learn.cfg\n");
  EXPECT_EQ(l.device.out, "said\n");  // flushed first
  l.console.printLine(Role::problem, "Could not save sterm.s");
  EXPECT_EQ(l.device.err, "Could not save learn.cfg\nCould not save sterm.s\n");
  l.console.printLine(Role::caption, "only in lines");
  EXPECT_EQ(l.device.all(), "said\nonly in lines\n");
}

TEST(LineForm, TextIsConvertedByTheCharsetBothWays) {
  struct Case {
    Charset charset;
    std::string typed, read, printed, shown;
  };
  // clang-format off
  const Case cases[] = {
      {Charset::utf8, "caf\xC3\xA9\t\r\x7F!", "caf\x82!", "\x82\x01\xC4", "\xC3\xA9\xE2\x98\xBA\xE2\x94\x80"},
      {Charset::utf8, "ab\xFF" "c", "ab?c", std::string("x\0y", 3), "x y"},
      // Characters of the console's control bytes are text, marks plain.
      {Charset::utf8, "ab♪cd§ I’m “Łukasz”…", "ab*cdS I'm \"Lukasz\"...", "\x82", "\xC3\xA9"},
      // Terminals send UTF-8 whatever the locale; what is no UTF-8 is "?".
      {Charset::ascii, "caf\xC3\xA9", "caf\x82", "\x82\x01\xC4", "e*-"},
      {Charset::ascii, "caf\xE9!", "caf?!", "x", "x"},
  };
  // clang-format on
  for (const Case& k : cases) {
    Lines l(k.charset);
    l.device.input = {k.typed};
    EXPECT_EQ(l.console.readLine(), k.read);
    l.console.printLine(Role::speech, k.printed);
    EXPECT_EQ(l.device.all(), k.shown + "\n");
  }
}

TEST(LineForm, ALongLineIsCutAndToldAndTheEndOfInputIsAnEmptyLine) {
  Lines l;
  l.device.input = {std::string(5000, 'x'), std::string(255, 'y'),
                    std::string(255, 'z') + "\x1B[A\t\x1B[D"};
  EXPECT_EQ(l.console.readLine(), std::string(255, 'x'));
  EXPECT_EQ(l.device.err, "The line was longer than 255 characters: the rest was left out.\n");
  EXPECT_FALSE(l.console.lineCut());  // told already
  l.device.err.clear();
  EXPECT_EQ(l.console.readLine(), std::string(255, 'y'));
  EXPECT_EQ(l.console.readLine(), std::string(255, 'z'));
  EXPECT_EQ(l.device.err, "");  // what is left out unasked is no cut
  EXPECT_FALSE(l.console.inputEnded());
  EXPECT_EQ(l.console.readLine(), "");
  EXPECT_TRUE(l.console.inputEnded());
}

// The keys a terminal sends as escape sequences leave nothing in the line,
// whole or cut at its end; an escape before anything else goes alone.
TEST(LineForm, EscapeSequencesOfKeysAreDroppedWhole) {
  struct Case {
    std::string typed, read;
  };
  const Case cases[] = {
      {"\x1B[ATom\x1B[D\x1B[D", "Tom"},  // Up, Left
      {"ki\x1B[A\x1B[D\x1B[Cwi", "kiwi"},
      {"a\x1BOAb\x1BOPc", "abc"},                // SS3: arrows, F1
      {"x\x1B[1;5Dy\x1B[3~z", "xyz"},            // Ctrl-Left, Delete
      {"x\x1B[200~pasted\x1B[201~", "xpasted"},  // bracketed paste
      {"Jos\xC3\xA9\x1B[D", "Jos\x82"},
      {"cut\x1B[1;", "cut"},
      {"cut\x1B", "cut"},
      {"alt\x1Bx", "altx"},
  };
  for (Charset charset : {Charset::utf8, Charset::ascii})
    for (const Case& k : cases) {
      Lines l(charset);
      l.device.input = {k.typed};
      EXPECT_EQ(l.console.readLine(), k.read) << k.read;
    }
}

}  // namespace
}  // namespace mervo::platform
