#include "memory/loaders.h"

#include <algorithm>

#include "records/number.h"
#include "records/profile_file.h"
#include "records/records.h"

namespace mervo::memory {

void loadTimeDate(ChatState& st) {
  RecordReader in(st.io.files.read(kTimeDateFile));
  in.readFields(st.run.lastTime, st.run.lastDate);
}

void loadSterm(ChatState& st) {
  StermTable& t = st.memory.sterm;
  float count = 0, replyCount = 0;
  std::string trigger, reply, flag;
  {
    RecordReader in(st.io.files.read(kStermFile));
    in.readFields(trigger, reply, count, replyCount, flag);
  }
  t.put(0, trigger, reply);
  const int last = std::max(1, clampedInt(count, 0, StermTable::capacity));

  // Field 4 repeats the count as written; only field 3 is taken. The count
  // names no more pairs than there are whole records.
  RecordReader in(st.io.files.read(kStermFile));
  int read = 0;
  while (read < last) {
    trigger.clear();
    reply.clear();
    if (!in.readFields(trigger, reply, count, replyCount, flag))
      break;
    t.put(++read, std::move(trigger), std::move(reply));
  }
  t.setCount(clampedInt(count, 0, read));
}

void readLearnBack(ChatState& st) {
  LearnTable& t = st.memory.learn;
  const std::optional<std::string> data = st.io.files.read(kLearnFile);
  if (!data) return;
  RecordReader in(*data);
  float count = static_cast<float>(t.count());
  int read = 0;
  while (read < LearnTable::capacity) {
    std::string subject, description;
    if (!in.readFields(subject, description, count)) break;
    t.put(++read, std::move(subject), std::move(description));
    if (clampedInt(count, 0, LearnTable::capacity) == read) break;
  }
  t.setCount(clampedInt(count, 0, read));
}

void loadLearn(ChatState& st) {
  float count = 0;
  {
    RecordReader in(st.io.files.read(kLearnFile));
    std::string subject, description;
    in.readFields(subject, description, count);
  }
  st.memory.learn.setCount(clampedInt(count, 0, LearnTable::capacity));
  if (st.memory.learn.count() == 0) return;
  readLearnBack(st);
}

std::string historyFileName(const std::string& userName) {
  constexpr std::size_t kLongest = 32;
  std::string base;
  for (unsigned char c : userName) {
    if (base.size() == kLongest) break;
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_';
    base.push_back(plain ? static_cast<char>(c) : '_');
  }
  if (base.empty()) base = "_";
  return base + ".h";
}

void readHistoryFirst(ChatState& st, HistoryHead& head) {
  RecordReader in(st.io.files.read(historyFileName(st.run.userName)));
  std::string bot = st.memory.botHistory.line(1), user = st.memory.userHistory.line(1);
  in.readFields(bot, user, head.count, head.time, head.date);
  st.memory.botHistory.put(1, std::move(bot));
  st.memory.userHistory.put(1, std::move(user));
}

int readHistoryAll(ChatState& st, HistoryHead& head) {
  RecordReader in(st.io.files.read(historyFileName(st.run.userName)));
  int read = 0;
  while (read < HistoryTable::capacity) {
    std::string bot, user;
    if (!in.readFields(bot, user, head.count, head.time, head.date))
      break;
    st.memory.botHistory.put(++read, std::move(bot));
    st.memory.userHistory.put(read, std::move(user));
    if (static_cast<float>(read) >= head.count) break;
  }
  return read;
}

}  // namespace mervo::memory
