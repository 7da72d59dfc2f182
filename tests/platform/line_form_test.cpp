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

// Members are built in the order they are declared: the form needs the device, and the console
// needs the terminal and the form, so this order must stay.
struct LineConsole {
  explicit LineConsole(Charset charset = Charset::utf8) : form(device, charset) {}
  FakeTerminal terminal;
  StringDevice device;
  LineForm form;
  Console console{terminal, &form};
};

TEST(LineForm, BlankLinesCollapseAndNeverLeadOrTrailAndLinesLoseTrailingBlanks) {
  LineConsole l;
  Console& c = l.console;
  c.printLine();
  c.clear();
  c.printLine("one   ");
  c.printLine();
  c.printLine("  ");
  c.clear();
  c.print("two");
  // The byte 0xFF counts as a blank here, so it is trimmed from the end of "two" like the spaces
  // after "one".
  c.print(" \xFF");
  c.printLine();
  c.printLine();
  EXPECT_EQ(l.device.all(), "one\n\ntwo\n");
}

TEST(LineForm, DecorationIsLeftOutWithTheBlankLinesAndClearsItMakes) {
  LineConsole l;
  Console& c = l.console;
  c.printLine("reply one");
  c.clear();  // a command's page: a break before its first line
  {
    // Output counts as decoration while this object lives, so the inner braces matter. The break
    // asked for by the clear above outlasts it and comes out before "page".
    Decoration d(c);
    c.printLine("Press a key..");
    c.printLine();
  }
  c.printLine("page");
  // By itself this clear would put a blank line before the reply, as the first one did before
  // "page"; the redraw that follows takes that break back.
  c.clear();
  {
    Decoration frame(c);  // the redraw of a whole screen starts nothing new
    c.clear();
    c.print("Sterm: 3");
    c.printLine();
  }
  c.printLine("<tom> reply two");
  EXPECT_EQ(l.device.all(), "reply one\n\npage\n<tom> reply two\n");

  // Decoration alone on its line: the line break that ends it is no line.
  LineConsole m;
  {
    Decoration d(m.console);
    m.console.print("Press any key to continue . . .");
  }
  m.console.printLine();
  m.console.printLine("next");
  EXPECT_EQ(m.device.all(), "next\n");
}

TEST(LineForm, NoWaitWaitsAndTheModelThatNothingShowsStaysBlank) {
  LineConsole l;
  Console& c = l.console;
  c.printLine("shown");
  // Nobody can press a key here, so the wait answers Enter at once and the timed wait reports a
  // key, while the poll reports none.
  EXPECT_EQ(c.waitForKey(), kEnter);
  EXPECT_TRUE(c.waitKeyFor(5));
  EXPECT_FALSE(c.pollKey());
  c.present();
  EXPECT_EQ(l.terminal.presents, 0);
  EXPECT_TRUE(l.terminal.keys.empty());
  EXPECT_EQ(c.screen().rowText(1), std::string(80, ' '));
  EXPECT_EQ(l.device.all(), "shown\n");
}

TEST(LineForm, PromptsShowOnlyAtATerminalAndQuestionsEndTheirLineInAPipe) {
  for (bool terminal : {false, true}) {
    LineConsole l;
    l.device.terminal = terminal;
    l.device.input = {"ann", "cat"};
    Console& c = l.console;
    c.printPrompt("<You> ");
    EXPECT_EQ(c.readLine(), "ann");
    EXPECT_EQ(l.device.out, terminal ? "<You> " : "");  // the prompt is out before the read
    c.print("Remove? ");
    EXPECT_EQ(c.readLine(), "cat");
    c.printLine("done");
    // At a terminal the echo of the typed Enter ends the line on the screen, so the form writes no
    // break of its own. In a pipe nothing is echoed, so the form ends the question itself and
    // trims its last blank.
    EXPECT_EQ(l.device.all(), terminal ? "<You> Remove? done\n" : "Remove?\ndone\n") << terminal;
  }
}

TEST(LineForm, ProblemsGoToStandardErrorAfterWhatCameBefore) {
  LineConsole l;
  l.console.print("said");
  l.console.printLine();
  l.console.printProblem("Could not save learn.cfg  ");
  EXPECT_EQ(l.device.err, "Could not save learn.cfg\n");
  // This looks at out and not all(), since the point is that the earlier text was flushed before
  // the problem was written.
  EXPECT_EQ(l.device.out, "said\n");  // flushed first
  l.console.printCaption("only in lines");
  EXPECT_EQ(l.device.all(), "said\nonly in lines\n");
}

// Each case makes two separate checks: typed bytes become what readLine returns, and printed bytes
// become what the device receives.
TEST(LineForm, TextIsConvertedByTheCharsetBothWays) {
  struct Case {
    Charset charset;
    std::string typed, read, printed, shown;
  };
  // The first case drops tab, carriage return and 0x7F from the input. A byte that is not valid
  // UTF-8 reads as one question mark, while under ascii both bytes of the accented letter give one
  // each. The literal "ab\xFF" is split from "c" because c would be taken as another hex digit,
  // and the explicit length 3 keeps the zero byte in the string.
  const Case cases[] = {
      {Charset::utf8, "caf\xC3\xA9\t\r\x7F!", "caf\x82!", "\x82\x01\xC4", "\xC3\xA9\xE2\x98\xBA\xE2\x94\x80"},
      {Charset::utf8, "ab\xFF" "c", "ab?c", std::string("x\0y", 3), "x y"},
      // Characters of the console's control bytes are text, marks plain.
      {Charset::utf8, "ab♪cd§ I’m “Łukasz”…", "ab*cdS I'm \"Lukasz\"...", "\x82", "\xC3\xA9"},
      {Charset::ascii, "caf\xC3\xA9", "caf??", "\x82\x01\xC4", "e*-"},
  };
  for (const Case& k : cases) {
    LineConsole l(k.charset);
    l.device.input = {k.typed};
    EXPECT_EQ(l.console.readLine(), k.read);
    l.console.printLine(k.printed);
    EXPECT_EQ(l.device.all(), k.shown + "\n");
  }
}

TEST(LineForm, ALongLineIsCutAndTheEndOfInputIsAnEmptyLine) {
  LineConsole l;
  l.device.input = {std::string(5000, 'x')};
  EXPECT_EQ(l.console.readLine(), std::string(255, 'x'));
  // The queue is already empty, but the end shows just when a read finds nothing. That read
  // returns the same empty string as a blank line would, so inputEnded is what tells them apart.
  EXPECT_FALSE(l.console.inputEnded());
  EXPECT_EQ(l.console.readLine(), "");
  EXPECT_TRUE(l.console.inputEnded());
}

}  // namespace
}  // namespace mervo::platform
