/*
 * Moves the chat state between its in-memory tables and their record files, and keeps track of
 * writes and removals that failed. Table and history records each repeat the total count, which
 * the loaders use to decide where to stop. The writers return a FileResult that noteWrite turns
 * into entries in two lists: unsavedFiles, the files still in trouble, and freshFailures, the
 * failures for the next notice. saveState ties these together, reading the profile and the learn
 * table back after a successful write.
 */
#include "memory/memory.h"

#include "chat/chat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "memory/number.h"
#include "memory/records.h"

namespace mervo::memory {

void loadTimeDate(ChatState& st) {
  RecordReader in(st.io.files.read(kTimeDateFile));
  // The chain stops at the first field that cannot be read, so a missing date does not undo a time
  // already read. The other loaders read their records the same way.
  in.readText(st.lastTime) && in.readText(st.lastDate);
}

platform::FileResult writeTimeDate(ChatState& st) {
  RecordWriter out;
  out.text(st.lastTime).text(st.lastDate).endRecord();
  return out.writeTo(st.io.files, kTimeDateFile);
}

void loadSterm(ChatState& st) {
  StermTable& t = st.sterm;
  float count = 0, replyCount = 0;
  std::string trigger, reply, flag;
  {
    RecordReader in(st.io.files.read(kStermFile));
    in.readText(trigger) && in.readText(reply) && in.readNumber(count) &&
        in.readNumber(replyCount) && in.readText(flag);
  }
  // Slot 0 gets the first record's pair as well; writeSterm starts at slot 1 and does not save it.
  t.put(0, trigger, reply);
  // One record is tried even when the count is 0. It then lands in slot 1, but the clamp at the
  // end still leaves the table's count at 0.
  const int last = std::max(1, clampedInt(count, 0, StermTable::capacity));

  // Field 4 repeats the count as written; only field 3 is taken. The count
  // names no more pairs than there are whole records.
  RecordReader in(st.io.files.read(kStermFile));
  int read = 0;
  while (read < last) {
    trigger.clear();
    reply.clear();
    if (!(in.readText(trigger) && in.readText(reply) && in.readNumber(count) &&
          in.readNumber(replyCount) && in.readText(flag)))
      break;
    t.put(++read, std::move(trigger), std::move(reply));
  }
  // The count read last is held to the whole records taken in: a count of 5 with 3 records read
  // gives 3.
  t.setCount(clampedInt(count, 0, read));
}

void readLearnBack(ChatState& st) {
  LearnTable& t = st.learn;
  const std::optional<std::string> data = st.io.files.read(kLearnFile);
  // Without the file, both the entries and their count stay as they are.
  if (!data) return;
  RecordReader in(*data);
  float count = static_cast<float>(t.count());
  int read = 0;
  while (read < LearnTable::capacity) {
    std::string subject, description;
    if (!(in.readText(subject) && in.readText(description) && in.readNumber(count))) break;
    t.put(++read, std::move(subject), std::move(description));
    // Reading ends at the record whose number equals the count it carries: with 3 in each record,
    // after the third. A count of 0 matches no record, so reading then goes on to the end of the
    // file or the table's capacity.
    if (clampedInt(count, 0, LearnTable::capacity) == read) break;
  }
  t.setCount(clampedInt(count, 0, read));
}

void loadLearn(ChatState& st) {
  float count = 0;
  {
    RecordReader in(st.io.files.read(kLearnFile));
    std::string subject, description;
    in.readText(subject) && in.readText(description) && in.readNumber(count);
  }
  // readLearnBack starts from this count, so it is set before the second pass; a count of 0 ends
  // the load here.
  st.learn.setCount(clampedInt(count, 0, LearnTable::capacity));
  if (st.learn.count() == 0) return;
  readLearnBack(st);
}

// Writes pairs 1 to count, each with the count in fields 3 and 4, since loadSterm takes its limit
// from the first record and refreshes it from each later one. An empty table adds no records.
platform::FileResult writeSterm(ChatState& st) {
  const StermTable& t = st.sterm;
  const float count = static_cast<float>(t.count());
  RecordWriter out;
  for (int i = 1; i <= t.count(); ++i)
    out.text(t.trigger(i)).text(t.reply(i)).number(count).number(count).text("yes").endRecord();
  return out.writeTo(st.io.files, kStermFile);
}

platform::FileResult writeLearn(ChatState& st) {
  const LearnTable& t = st.learn;
  const float count = static_cast<float>(t.count());
  RecordWriter out;
  for (int i = 1; i <= t.count(); ++i)
    out.text(t.subject(i)).text(t.description(i)).number(count).endRecord();
  return out.writeTo(st.io.files, kLearnFile);
}

std::string historyFileName(const std::string& userName) {
  constexpr std::size_t kLongest = 32;
  std::string base;
  for (unsigned char c : userName) {
    if (base.size() == kLongest) break;
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_';
    // Bytes outside the plain set become "_" and the base ends at 32 bytes, so "a.b" gives
    // "a_b.h". No path separator or leading dot can get through.
    base.push_back(plain ? static_cast<char>(c) : '_');
  }
  if (base.empty()) base = "_";
  return base + ".h";
}

void readHistoryFirst(ChatState& st, HistoryHead& head) {
  RecordReader in(st.io.files.read(historyFileName(st.userName)));
  // Slot 1's present texts are the starting values, so a field that cannot be read puts the old
  // line back instead of blanking it.
  std::string bot = st.botHistory.line(1), user = st.userHistory.line(1);
  in.readText(bot) && in.readText(user) && in.readNumber(head.count) && in.readText(head.time) &&
      in.readText(head.date);
  st.botHistory.put(1, std::move(bot));
  st.userHistory.put(1, std::move(user));
}

int readHistoryAll(ChatState& st, HistoryHead& head) {
  RecordReader in(st.io.files.read(historyFileName(st.userName)));
  int read = 0;
  while (read < HistoryTable::capacity) {
    std::string bot, user;
    if (!(in.readText(bot) && in.readText(user) && in.readNumber(head.count) &&
          in.readText(head.time) && in.readText(head.date)))
      break;
    // The increment here and the plain read on the next line put both sides of an exchange in the
    // same slot, so the order of the two lines matters.
    st.botHistory.put(++read, std::move(bot));
    st.userHistory.put(read, std::move(user));
    if (static_cast<float>(read) >= head.count) break;
  }
  return read;
}

// The user history's count governs both histories, and every record repeats it with the same time
// and date, so readHistoryFirst gets all three from record 1 alone.
platform::FileResult writeHistory(ChatState& st, const std::string& time, const std::string& date) {
  const int count = st.userHistory.count();
  RecordWriter out;
  for (int i = 1; i <= count; ++i)
    out.text(st.botHistory.line(i))
        .text(st.userHistory.line(i))
        .number(static_cast<float>(count))
        .text(time)
        .text(date)
        .endRecord();
  return out.writeTo(st.io.files, historyFileName(st.userName), platform::FileAccess::ownerOnly);
}

namespace {

// Prints the prompt but does not wait; saveState waits for the key, so that a second warning
// cannot clear the first unread.
void warnFull(ChatState& st, const char* const (&lines)[5]) {
  auto& c = st.console();
  c.clear();
  c.setForeground(10);
  for (const char* line : lines) c.printLine(line);
  c.printLine();
  c.printLine("You might start having errors with MERVO.");
  c.printLine();
  c.printLine("Press a key..");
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

void noteOutcome(ChatState& st, const std::string& name, const char* verb,
                 platform::FileResult result) {
  auto& list = st.unsavedFiles;
  // Dropping the name's old entry first keeps one entry a file at most, and a success leaves none.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; }),
             list.end());
  if (result) return;
  ChatState::FileFailure failure{verb, name, std::strerror(result.error)};
  // Stored as a copy, because the same failure may be moved into the other list below.
  list.push_back(failure);
  // The same failure twice before the next screen is told once.
  auto& fresh = st.freshFailures;
  // Verb, name and reason must all match; the same file failing for another reason is told again.
  const bool told = std::any_of(fresh.begin(), fresh.end(), [&](const auto& f) {
    return f.verb == failure.verb && f.name == failure.name && f.reason == failure.reason;
  });
  if (!told) fresh.push_back(std::move(failure));
}

std::string failureLine(const ChatState::FileFailure& f, const std::string& names) {
  return "Could not " + f.verb + " " + names + ": " + f.reason;
}

}  // namespace

bool noteWrite(ChatState& st, const std::string& name, platform::FileResult result) {
  noteOutcome(st, name, "save", result);
  return static_cast<bool>(result);
}

bool noteRemoval(ChatState& st, const std::string& name, platform::FileResult result) {
  // A file that was not there is already gone, so this counts as a successful removal.
  if (result.error == ENOENT) result = {};
  noteOutcome(st, name, "delete", result);
  return static_cast<bool>(result);
}

std::vector<std::string> unsavedReport(const ChatState& st) {
  std::vector<std::string> lines;
  for (const auto& f : st.unsavedFiles) lines.push_back(failureLine(f, f.name));
  return lines;
}

std::string failureNotice(const ChatState& st) {
  const auto& fresh = st.freshFailures;
  std::string notice;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    auto alike = [&](const ChatState::FileFailure& f) {
      return f.verb == fresh[i].verb && f.reason == fresh[i].reason;
    };
    // An earlier failure with the same verb and reason has already listed this one's name in its
    // group.
    if (std::any_of(fresh.begin(), fresh.begin() + static_cast<long>(i), alike)) continue;
    std::string names;
    // Starts at i so the group names its own first failure too. Two saves failing for one reason
    // give a single line such as "Could not save sterm.s, learn.cfg: " and the reason.
    for (std::size_t j = i; j < fresh.size(); ++j)
      if (alike(fresh[j])) names += (names.empty() ? "" : ", ") + fresh[j].name;
    notice += (notice.empty() ? "" : "  ") + failureLine(fresh[i], names);
  }
  return notice;
}

void saveState(ChatState& st) {
  auto& c = st.console();
  showStatusLine(st);

  // The read-back depends on the write having succeeded; after a failed one it could replace the
  // profile in memory with older contents.
  if (noteWrite(st, kProfileFile, writeProfile(st.io.files, st.profile)))
    loadProfile(st.io.files, st.profile);

  // An empty table is not written, so saving leaves any existing file untouched; the same goes for
  // the learn table below.
  if (st.sterm.count() != 0) noteWrite(st, kStermFile, writeSterm(st));

  if (st.learn.count() != 0 && noteWrite(st, kLearnFile, writeLearn(st))) readLearnBack(st);

  if (st.learn.full()) {
    warnFull(st, kLearnFull);
    c.waitForKey();
  }
  if (st.sterm.full()) {
    warnFull(st, kStermFull);
    c.waitForKey();
  }
}

}  // namespace mervo::memory
