// Commands whose files cannot be written or removed: the memory keeps what
// the user gave, and the next turn screen says which file and why.
#include <cerrno>

#include "commands_fixture.h"
#include "memory/write_notes.h"

using namespace mervo;
using namespace mervo::testing;

// Makes the fake files refuse a write or a removal and checks that the command still finishes with
// its usual effect on memory. The reason does not show in the reply: it is read afterwards through
// failureNotice, which names the file and the system's error text.
TEST_F(CommandFixture, ALearnedFactStaysWhenLearnCfgCannotBeSaved) {
  addFacts(1);
  f.files.files["learn.cfg"] = "\"s1\",\"d1\",1\r\n";
  f.files.readOnly = {"learn.cfg"};
  picks({pick(4, 9)});
  type("cat");
  type("a pet");
  run("/learn");
  EXPECT_EQ(st.memory.learn.count(), 2);
  EXPECT_EQ(st.memory.learn.subject(2), "cat");
  EXPECT_EQ(st.turn.reply, "Whoa..I learned something.");
  EXPECT_EQ(memory::failureNotice(st), "Could not save learn.cfg: Permission denied");
  EXPECT_EQ(f.files.files["learn.cfg"], "\"s1\",\"d1\",1\r\n");
}

TEST_F(CommandFixture, SaveOnAFullDiskSaysSo) {
  f.files.allWritesFail = ENOSPC;
  picks({pick(1, 4)});
  run("/save");
  EXPECT_EQ(memory::failureNotice(st), "Could not save botsetup: No space left on device");
}

// The file exists but is read-only, so the notice must give that reason instead of "File not
// found". The failure also stays in the unsaved report after the notice has been read.
TEST_F(CommandFixture, AFileThatCannotBeRemovedIsNotCalledMissing) {
  addPairs(1);
  f.files.files["sterm.s"] = "\"t1\",\"r1\",1,1,\"yes\"\r\n";
  f.files.readOnly = {"sterm.s"};
  picks({pick(1, 3)});
  run("/erasesterm");
  EXPECT_EQ(rowOf("File not found"), 0);
  EXPECT_EQ(memory::failureNotice(st), "Could not delete sterm.s: Permission denied");
  EXPECT_EQ(memory::unsavedReport(st),
            std::vector<std::string>{"Could not delete sterm.s: Permission denied"});
}
