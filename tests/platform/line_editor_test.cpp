// The editing keys of the typed line, on the screen model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fakes/fakes.h"
#include "platform/line_editor.h"

namespace mervo::platform {
namespace {

// Keys: a byte as itself, or one of the named codes.
std::vector<int> keysOf(std::string_view text) {
  std::vector<int> keys;
  // Without the cast a byte of 0x80 or above could come out as a negative key code where char is
  // signed.
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

// The left side is taken by value, so a chain of + appends to its own copy and the operands stay
// as they were.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The keys leave out Enter, which the test presses itself; line is what readLine must then return.
struct EditCase {
  const char* name;
  std::vector<int> keys;
  std::string line;
};

// clang-format off
const EditCase kEdits[] = {
    {"left left then a byte", keysOf("abcdef") + std::vector{kLeft, kLeft} + keysOf("X"), "abcdXef"},
    {"home and end", keysOf("bc") + std::vector{kHome} + keysOf("a") + std::vector{kEnd} + keysOf("d"),
     "abcd"},
    {"ctrl-a and ctrl-e", keysOf("bc") + std::vector{kCtrlA} + keysOf("a") + std::vector{kCtrlE} + keysOf("d"),
     "abcd"},
    {"right stops at the end", keysOf("ab") + std::vector{kLeft, kRight, kRight, kRight} + keysOf("c"), "abc"},
    {"left stops at the start", keysOf("b") + std::vector{kLeft, kLeft} + keysOf("a"), "ab"},
    {"delete under the cursor", keysOf("abc") + std::vector{kHome, kDelete, kEnd, kDelete}, "bc"},
    {"backspace in the middle", keysOf("abc") + std::vector{kLeft, kBackspace, 127}, "c"},
    {"ctrl-u to the start", keysOf("one two") + std::vector{kLeft, kLeft, kCtrlU}, "wo"},
    {"ctrl-k to the end", keysOf("one two") + std::vector{kLeft, kLeft, kCtrlK}, "one t"},
    {"ctrl-w the word before", keysOf("one two  ") + std::vector{kCtrlW}, "one "},
    {"ctrl-w twice", keysOf("one two") + std::vector{kCtrlW, kCtrlW, kCtrlW}, ""},
    {"ctrl-w mid word", keysOf("one two") + std::vector{kLeft, kCtrlW}, "one o"},
    {"keys with no meaning", keysOf("ab") + std::vector{kOtherKey, kEscape, 2, 9, kUp, kDown} + keysOf("c"),
     "abc"},
};
// clang-format on

TEST(LineEditor, EditingKeys) {
  for (const EditCase& c : kEdits) {
    // Fresh services for each case, so the line starts on row 1 of an empty screen with no keys
    // left over.
    FakeServices f;
    for (int k : c.keys) f.terminal.press(k);
    f.terminal.press(kEnter);
    f.console.print(Role::speech, "> ");
    EXPECT_EQ(f.console.readLine(), c.line) << c.name;
    // The three blanks after the line show that erased characters leave the screen as well as the
    // string: with "one two" wiped by ctrl-w, the cells right after "> " must be blank.
    EXPECT_EQ(f.screen().rowText(1).substr(0, 2 + c.line.size() + 3), "> " + c.line + "   ")
        << c.name;
    EXPECT_EQ(f.screen().cursorRow(), 2) << c.name;
  }
}

TEST(LineEditor, TheCursorIsShownWhereTheNextByteGoes) {
  FakeServices f;
  // The editor is driven directly, without readLine, so the cursor can be checked between keys.
  // Columns count from 1: after "abc" it stands at 4, and Left brings it to 3.
  LineEditor e(f.console.screen(), 255, nullptr);
  for (int k : keysOf("abc")) e.apply(k);
  e.apply(kLeft);
  EXPECT_EQ(f.screen().cursorCol(), 3);
  e.apply(kHome);
  EXPECT_EQ(f.screen().cursorCol(), 1);
  // Delete closes the gap from the right and must blank the cell that "c" leaves, while the cursor
  // stays put.
  e.apply(kDelete);
  EXPECT_EQ(f.screen().rowText(1).substr(0, 4), "bc  ");
  EXPECT_EQ(f.screen().cursorCol(), 1);
}

TEST(LineEditor, ALineLongerThanTheRowWrapsAndInsertsAcrossTheBreak) {
  FakeServices f;
  f.console.locate(f.screen().rows(), 1);  // the bottom row: the line scrolls up
  f.console.print(Role::speech, "<You> ");
  const std::string text(100, 'a');
  for (int k : keysOf(text)) f.terminal.press(k);
  // Prompt and text fill 6 + 100 = 106 cells, 26 of them on the second row, so 30 steps left cross
  // the break and stop before index 70 of the text.
  for (int i = 0; i < 30; ++i) f.terminal.press(kLeft);
  f.terminal.press('X');
  f.terminal.press(kCtrlA);
  f.terminal.press('Y');
  f.terminal.press(kEnter);
  const std::string line = f.console.readLine();
  EXPECT_EQ(line, "Y" + std::string(70, 'a') + "X" + std::string(30, 'a'));
  const int rows = f.screen().rows();
  // The text has scrolled up twice, once when it wrapped on the bottom row and once at Enter. The
  // prompt's 6 cells leave room for 74 characters in a row of 80.
  EXPECT_EQ(f.screen().rowText(rows - 2), "<You> " + line.substr(0, 74));
  // The line has 1 + 70 + 1 + 30 = 102 characters, so 28 fall on this row and the 29th cell must
  // be blank.
  EXPECT_EQ(f.screen().rowText(rows - 1).substr(0, 29), line.substr(74) + " ");
  EXPECT_EQ(f.screen().cursorRow(), rows);
}

TEST(LineEditor, TheLimitHoldsForInsertsInTheMiddle) {
  FakeServices f;
  for (int k : keysOf("abc")) f.terminal.press(k);
  f.terminal.press(kHome);
  for (int k : keysOf("xyz")) f.terminal.press(k);
  f.terminal.press(kEnter);
  // With a limit of 5, "x" and "y" fill the line and "z" is dropped; it does not push "c" off the
  // end.
  EXPECT_EQ(f.console.readLine(5), "xyabc");
}

TEST(LineEditor, UpAndDownWalkTheHistoryAndKeepTheLineBeingTyped) {
  FakeServices f;
  std::vector<std::string> history{"first", "second"};
  for (int k : keysOf("dra")) f.terminal.press(k);
  // The keys show "second", then "first"; the third Up has nowhere older to go, and Down returns
  // to "second".
  for (int k : {kUp, kUp, kUp, kDown}) f.terminal.press(k);
  f.terminal.press(kEnter);
  EXPECT_EQ(f.console.readLine(255, &history), "second");
  for (int k : keysOf("dra")) f.terminal.press(k);
  // Down past the newest entry brings back the unfinished "dra", so the "w" completes it to
  // "draw".
  for (int k : {kUp, kDown}) f.terminal.press(k);
  f.terminal.press('w');
  f.terminal.press(kEnter);
  EXPECT_EQ(f.console.readLine(255, &history), "draw");
  // Each entered line is appended, even when it equals the entry before it, and the abandoned
  // "dra" of the first read is not kept.
  EXPECT_EQ(history, (std::vector<std::string>{"first", "second", "second", "draw"}));
  EXPECT_EQ(f.screen().rowText(2).substr(0, 8), "draw    ");  // "second" fully blanked
}

TEST(LineEditor, CtrlLDrawsTheTerminalAnew) {
  FakeServices f;
  f.terminal.type("ab");
  f.terminal.press(kCtrlL);
  f.terminal.typeLine("c");
  // The redraw comes in mid-line: "ab" survives it, "c" goes on after it, and the key itself adds
  // no byte.
  EXPECT_EQ(f.console.readLine(), "abc");
  EXPECT_EQ(f.terminal.redraws, 1);
}

TEST(LineEditor, TheModelIsAsTallAsATerminalOf24Rows) {
  for (int rows : {24, 25, 50}) {
    FakeTerminal terminal;
    terminal.setSize(rows, 80);
    ScreenConsole console(terminal);
    // The model follows a terminal of 24 rows but stops at 25, so one of 50 rows still gets 25.
    EXPECT_EQ(console.screen().rows(), rows == 24 ? 24 : 25) << rows;
    EXPECT_EQ(console.screen().cols(), 80) << rows;
  }
}

}  // namespace
}  // namespace mervo::platform
