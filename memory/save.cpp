#include "memory/save.h"

#include "memory/loaders.h"
#include "memory/write_notes.h"
#include "records/profile_file.h"
#include "records/records.h"
#include "state/conventions.h"

namespace mervo::memory {

using platform::Role;

platform::FileResult writeTimeDate(ChatState& st) {
  records::RecordWriter out;
  out.text(st.run.lastTime).text(st.run.lastDate).endRecord();
  return out.writeTo(st.io.files, records::kTimeDateFile);
}

void saveModeWord(ChatState& st, std::string_view word) {
  noteWrite(st, records::kModeFile, records::writeModeWord(st.io.files, word));
}

namespace {

// Whether the file holds what a save would write now: what it was written
// from has not changed since, and nobody has touched the file.
bool upToDate(ChatState& st, bool changed, const std::string& name) {
  return !changed && st.io.files.untouchedSinceWritten(name);
}

bool profileUpToDate(ChatState& st) {
  return upToDate(st, st.run.savedProfile != st.profile, records::kProfileFile);
}

bool learnUpToDate(ChatState& st) {
  return upToDate(st, st.memory.learn.changedSinceWritten(), records::kLearnFile);
}

}  // namespace

platform::FileResult writeSterm(platform::Files& files, const StermTable& t) {
  const float count = static_cast<float>(t.count());
  records::RecordWriter out;
  for (int i = 1; i <= t.count(); ++i)
    out.text(t.trigger(i)).text(t.reply(i)).number(count).number(count).text("yes").endRecord();
  return out.writeTo(files, records::kStermFile);
}

bool saveSterm(ChatState& st) {
  StermTable& t = st.memory.sterm;
  if (t.count() == 0) return false;
  if (upToDate(st, t.changedSinceWritten(), records::kStermFile)) return true;
  if (!saveFile(st, records::kStermFile, [&] { return writeSterm(st.io.files, t); })) return false;
  t.markWritten();
  return true;
}

platform::FileResult writeLearn(platform::Files& files, const LearnTable& t) {
  const float count = static_cast<float>(t.count());
  records::RecordWriter out;
  for (int i = 1; i <= t.count(); ++i)
    out.text(t.subject(i)).text(t.description(i)).number(count).endRecord();
  return out.writeTo(files, records::kLearnFile);
}

bool saveProfile(ChatState& st) {
  // Start-up lets no state without a usable profile run, and no command
  // leaves one: such a state has no profile to save.
  if (!records::usableProfile(st.profile)) return false;
  if (profileUpToDate(st)) return true;
  return saveFile(st, records::kProfileFile,
                  [&] { return records::writeProfile(st.io.files, st.profile); });
}

// The table is marked written only once it has been read back (saveState):
// until then it may hold what its file cannot (a double quote).
bool saveLearn(ChatState& st) {
  if (st.memory.learn.count() == 0) return false;
  return learnUpToDate(st) || saveFile(st, records::kLearnFile,
                                       [&] { return writeLearn(st.io.files, st.memory.learn); });
}

platform::FileResult writeHistory(ChatState& st, const std::string& time, const std::string& date) {
  const int count = st.memory.userHistory.count();
  records::RecordWriter out;
  for (int i = 1; i <= count; ++i)
    out.text(st.memory.botHistory.line(i))
        .text(st.memory.userHistory.line(i))
        .number(static_cast<float>(count))
        .text(time)
        .text(date)
        .endRecord();
  return out.writeTo(st.io.files, historyFileName(st.run.userName),
                     platform::FileAccess::ownerOnly);
}

namespace {

void warnFull(ChatState& st, const char* const (&lines)[5]) {
  auto& c = st.console();
  c.clear(Role::speech);
  c.setForeground(10);
  for (const char* line : lines) c.printLine(Role::speech, line);
  c.printLine(Role::speech);
  c.printLine(Role::speech, "You might start having errors with MERVO.");
  c.printLine(Role::keyPrompt);
  c.printLine(Role::keyPrompt, "Press a key..");
}

constexpr const char* kLearnFull[5] = {
    "The /learn array if full (1000 entries).",
    "MERVO will no longer be able to /learn anything",
    "unless you /forgetlearn certain entries, or ",
    "use the /eraselearn command which will erase all",
    "of your /learn entries.",
};

constexpr const char* kStermFull[5] = {
    "The /sterm array if full (1000 entries).",
    "MERVO will no longer be able to /sterm anything",
    "unless you /forgetsterm certain entries, or ",
    "use the /erasesterm command which will erase all",
    "of your /sterm entries.",
};

// saveState's writes and read-backs, and its warnings of a full table.
void writeMemory(ChatState& st) {
  auto& c = st.console();
  // A file that holds what would be written is neither written nor read
  // back: the read-back would give the state it already has.
  if (!profileUpToDate(st) && saveProfile(st)) {
    records::reloadProfile(st.io.files, st.profile);
    st.run.savedProfile = st.profile;
  }

  saveSterm(st);

  if (!learnUpToDate(st) && saveLearn(st)) {
    readLearnBack(st);
    st.memory.learn.markWritten();
  }

  if (st.memory.learn.full()) {
    warnFull(st, kLearnFull);
    c.takeKey();
  }
  if (st.memory.sterm.full()) {
    warnFull(st, kStermFull);
    c.takeKey();
  }
}

// Whether a waiting save has been written at a pause, or is late.
bool caughtUp(ChatState& st) {
  const auto& due = st.run.deferredSave;
  return due && (due->written || st.io.clock.monotonicMs() >= due->dueBy);
}

}  // namespace

bool warnsOfFullTable(const ChatState& st) {
  return st.memory.learn.full() || st.memory.sterm.full();
}

void dropDeferredSave(ChatState& st) { st.run.deferredSave.reset(); }

void periodicSave(ChatState& st) {
  if (!st.console().streamedInput()) {
    // The status line would be drawn only for the turn screen to clear it.
    writeMemory(st);
    return;
  }
  // One that waits already keeps its time limit.
  if (!st.run.deferredSave)
    st.run.deferredSave =
        ChatState::Run::DeferredSave{st.io.clock.monotonicMs() + kLongestSaveDelayMs, false};
  st.run.deferredSave->written = false;
}

void saveAtPause(ChatState& st) {
  auto& due = st.run.deferredSave;
  if (!due || due->written || !st.console().inputPaused()) return;
  saveProfile(st);
  saveSterm(st);
  saveLearn(st);
  due->written = true;
}

void catchUpSave(ChatState& st) {
  if (caughtUp(st)) saveState(st);
}

void saveOnceAnswered(ChatState& st, bool due) {
  auto& c = st.console();
  if (due) {
    if (!c.streamedInput()) c.present();
    periodicSave(st);
  }
  if (caughtUp(st)) {
    c.present();
    saveState(st);
  }
}

void saveState(ChatState& st) {
  dropDeferredSave(st);
  showStatusLine(st);
  writeMemory(st);
}

}  // namespace mervo::memory
