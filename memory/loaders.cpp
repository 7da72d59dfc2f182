#include "memory/loaders.h"

#include <algorithm>
#include <cstdint>

#include "memory/write_notes.h"

#include "records/number.h"
#include "records/profile_file.h"
#include "records/records.h"

namespace mervo::memory {

namespace {

// The most each file can hold that its table takes in.
constexpr std::size_t kTimeDateLimit = records::readLimit(1, 2);
constexpr std::size_t kStermLimit = records::readLimit(StermTable::capacity, 5);
constexpr std::size_t kLearnLimit = records::readLimit(LearnTable::capacity, 3);
constexpr std::size_t kHistoryLimit = records::readLimit(HistoryTable::capacity, 5);

// A report of records read into a table whose count then names fewer of
// them: those past the count were not taken in.
records::LoadReport withCount(records::LoadReport report, int counted, int read) {
  if (counted < read) report.partial = true;
  return report;
}

// The second pass of the learn.cfg loader; answers what it left out.
records::LoadReport readLearnRecords(ChatState& st) {
  LearnTable& t = st.memory.learn;
  platform::FileContents contents = st.io.files.readUpTo(records::kLearnFile, kLearnLimit);
  if (!contents.data) return records::LoadReport{contents.error, contents.notRegular, false};
  records::RecordReader in(std::move(contents));
  float count = static_cast<float>(t.count());
  int read = 0;
  while (read < LearnTable::capacity) {
    std::string subject, description;
    if (!in.readFields(subject, description, count)) break;
    t.put(++read, std::move(subject), std::move(description));
    if (records::clampedInt(count, 0, LearnTable::capacity) == read) break;
  }
  t.setCount(records::clampedInt(count, 0, read));
  return withCount(in.report(), t.count(), read);
}

}  // namespace

void loadTimeDate(ChatState& st) {
  records::RecordReader in(st.io.files.readUpTo(records::kTimeDateFile, kTimeDateLimit));
  in.readFields(st.run.lastTime, st.run.lastDate);
  noteLoad(st, records::kTimeDateFile, in.report());
}

void loadSterm(ChatState& st) {
  StermTable& t = st.memory.sterm;
  float count = 0, replyCount = 0;
  std::string trigger, reply, flag;
  {
    records::RecordReader in(st.io.files.readUpTo(records::kStermFile, kStermLimit));
    in.readFields(trigger, reply, count, replyCount, flag);
  }
  t.put(0, trigger, reply);
  const int last = std::max(1, records::clampedInt(count, 0, StermTable::capacity));

  // Field 4 repeats the count as written; only field 3 is taken. The count
  // names no more pairs than there are whole records.
  records::RecordReader in(st.io.files.readUpTo(records::kStermFile, kStermLimit));
  int read = 0;
  while (read < last) {
    trigger.clear();
    reply.clear();
    if (!in.readFields(trigger, reply, count, replyCount, flag)) break;
    t.put(++read, std::move(trigger), std::move(reply));
  }
  t.setCount(records::clampedInt(count, 0, read));
  noteLoad(st, records::kStermFile, withCount(in.report(), t.count(), read));
}

void readLearnBack(ChatState& st) { readLearnRecords(st); }

void loadLearn(ChatState& st) {
  float count = 0;
  records::RecordReader in(st.io.files.readUpTo(records::kLearnFile, kLearnLimit));
  // A count of 0 takes in nothing: any record the file holds is left out.
  const bool holdsRecords = !in.atEnd();
  std::string subject, description;
  in.readFields(subject, description, count);
  st.memory.learn.setCount(records::clampedInt(count, 0, LearnTable::capacity));
  if (st.memory.learn.count() == 0) {
    records::LoadReport report = in.report(false);
    report.partial = report.partial || holdsRecords;
    noteLoad(st, records::kLearnFile, report);
    return;
  }
  noteLoad(st, records::kLearnFile, readLearnRecords(st));
}

std::string historyFileName(const std::string& userName) {
  // Names of these bytes alone keep the file name they always had; any other
  // byte, "%" among them, is written as %XX, so different names never share a
  // file and none is hidden or leaves the folder.
  auto plain = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  };
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string base;
  for (unsigned char c : userName) {
    if (plain(c)) {
      base.push_back(static_cast<char>(c));
    } else {
      base.push_back('%');
      base.push_back(kHex[c >> 4]);
      base.push_back(kHex[c & 15]);
    }
  }
  if (base.empty()) base = "%";
  // A name too long for the file system keeps its start and a hash of the
  // whole after a "~", which no shorter name's file holds; the room left
  // takes the suffix of a copy kept aside.
  constexpr std::size_t kLongest = 200;
  if (base.size() > kLongest) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : userName) hash = (hash ^ c) * 1099511628211ull;
    std::string tail = "~";
    for (int shift = 60; shift >= 0; shift -= 4) tail.push_back(kHex[(hash >> shift) & 15]);
    base.resize(kLongest - tail.size());
    base += tail;
  }
  return base + ".h";
}

void readHistoryFirst(ChatState& st, HistoryHead& head) {
  const std::string name = historyFileName(st.run.userName);
  records::RecordReader in(st.io.files.readUpTo(name, kHistoryLimit));
  std::string bot = st.memory.botHistory.line(1), user = st.memory.userHistory.line(1);
  in.readFields(bot, user, head.count, head.time, head.date);
  st.memory.botHistory.put(1, std::move(bot));
  st.memory.userHistory.put(1, std::move(user));
  // Without a recall the file is read no further.
  if (!(head.count >= kRecalledHistory)) noteLoad(st, name, in.report());
}

int readHistoryAll(ChatState& st, HistoryHead& head) {
  const std::string name = historyFileName(st.run.userName);
  records::RecordReader in(st.io.files.readUpTo(name, kHistoryLimit));
  int read = 0;
  while (read < HistoryTable::capacity) {
    std::string bot, user;
    if (!in.readFields(bot, user, head.count, head.time, head.date)) break;
    st.memory.botHistory.put(++read, std::move(bot));
    st.memory.userHistory.put(read, std::move(user));
    if (static_cast<float>(read) >= head.count) break;
  }
  noteLoad(st, name, in.report());
  return read;
}

}  // namespace mervo::memory
