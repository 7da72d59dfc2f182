#include "memory/memory.h"

#include "chat/chat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "memory/number.h"
#include "memory/records.h"

namespace mervo::memory {

namespace {

// A count read from a file, made safe to index a table of this capacity.
int tableCount(float value, int capacity) {
  return std::clamp(roundHalfEven(value), 0, capacity);
}

}  // namespace

void loadTimeDate(ChatState& st) {
  RecordReader in(st.io.files.read(kTimeDateFile));
  in.readText(st.lastTime) && in.readText(st.lastDate);
}

platform::FileResult writeTimeDate(ChatState& st) {
  RecordWriter out;
  out.text(st.lastTime).text(st.lastDate).endRecord();
  return out.writeTo(st.io.files, kTimeDateFile);
}

void loadSterm(ChatState& st) {
  StermTable& t = st.sterm;
  float triggers = 0, replies = 0;
  std::string flag;
  {
    RecordReader in(st.io.files.read(kStermFile));
    in.readText(t.triggers[0]) && in.readText(t.replies[0]) && in.readNumber(triggers) &&
        in.readNumber(replies) && in.readText(flag);
  }
  t.triggerCount = tableCount(triggers, StermTable::capacity);
  t.replyCount = tableCount(replies, StermTable::capacity);
  if (t.triggerCount == 0) t.triggerCount = 1;

  RecordReader in(st.io.files.read(kStermFile));
  const int last = t.triggerCount;
  for (int i = 1; i <= last; ++i) {
    if (!(in.readText(t.triggers[i]) && in.readText(t.replies[i]) && in.readNumber(triggers) &&
          in.readNumber(replies) && in.readText(flag)))
      break;
  }
  t.triggerCount = tableCount(triggers, StermTable::capacity);
  t.replyCount = tableCount(replies, StermTable::capacity);
}

void readLearnBack(ChatState& st) {
  LearnTable& t = st.learn;
  RecordReader in(st.io.files.read(kLearnFile));
  float count = static_cast<float>(t.count);
  for (int i = 1; i <= LearnTable::capacity; ++i) {
    if (!(in.readText(t.subjects[i]) && in.readText(t.descriptions[i]) && in.readNumber(count)))
      break;
    if (roundHalfEven(count) == i) break;
  }
  t.count = tableCount(count, LearnTable::capacity);
}

void loadLearn(ChatState& st) {
  float count = 0;
  {
    RecordReader in(st.io.files.read(kLearnFile));
    std::string subject, description;
    in.readText(subject) && in.readText(description) && in.readNumber(count);
  }
  st.learn.count = tableCount(count, LearnTable::capacity);
  if (st.learn.count == 0) return;
  readLearnBack(st);
}

platform::FileResult writeSterm(ChatState& st) {
  const StermTable& t = st.sterm;
  const float triggers = static_cast<float>(t.triggerCount);
  const float replies = static_cast<float>(t.replyCount);
  RecordWriter out;
  for (int i = 1; i <= std::min(t.triggerCount, StermTable::capacity); ++i)
    out.text(t.triggers[i]).text(t.replies[i]).number(triggers).number(replies).text("yes").endRecord();
  return out.writeTo(st.io.files, kStermFile);
}

platform::FileResult writeLearn(ChatState& st) {
  const LearnTable& t = st.learn;
  const float count = static_cast<float>(t.count);
  RecordWriter out;
  for (int i = 1; i <= std::min(t.count, LearnTable::capacity); ++i)
    out.text(t.subjects[i]).text(t.descriptions[i]).number(count).endRecord();
  return out.writeTo(st.io.files, kLearnFile);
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
  RecordReader in(st.io.files.read(historyFileName(st.userName)));
  in.readText(st.botHistory.lines[1]) && in.readText(st.userHistory.lines[1]) &&
      in.readNumber(head.count) && in.readText(head.time) && in.readText(head.date);
}

void readHistoryAll(ChatState& st, HistoryHead& head) {
  RecordReader in(st.io.files.read(historyFileName(st.userName)));
  for (int i = 1; i <= HistoryTable::capacity; ++i) {
    if (!(in.readText(st.botHistory.lines[i]) && in.readText(st.userHistory.lines[i]) &&
          in.readNumber(head.count) && in.readText(head.time) && in.readText(head.date)))
      break;
    if (static_cast<float>(i) >= head.count) break;
  }
}

platform::FileResult writeHistory(ChatState& st, const std::string& time, const std::string& date) {
  const int count = std::min(st.userHistory.count, HistoryTable::capacity);
  RecordWriter out;
  for (int i = 1; i <= count; ++i)
    out.text(st.botHistory.lines[i])
        .text(st.userHistory.lines[i])
        .number(static_cast<float>(count))
        .text(time)
        .text(date)
        .endRecord();
  return out.writeTo(st.io.files, historyFileName(st.userName), platform::FileAccess::ownerOnly);
}

namespace {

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

}  // namespace

namespace {

void noteOutcome(ChatState& st, const std::string& name, const char* verb,
                 platform::FileResult result) {
  auto& list = st.unsavedFiles;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; }),
             list.end());
  if (result) return;
  ChatState::FileFailure failure{verb, name, std::strerror(result.error)};
  list.push_back(failure);
  st.freshFailures.push_back(std::move(failure));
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
    if (std::any_of(fresh.begin(), fresh.begin() + static_cast<long>(i), alike)) continue;
    std::string names;
    for (std::size_t j = i; j < fresh.size(); ++j) {
      if (!alike(fresh[j]) || names.find(fresh[j].name) != std::string::npos) continue;
      names += (names.empty() ? "" : ", ") + fresh[j].name;
    }
    notice += (notice.empty() ? "" : "  ") + failureLine(fresh[i], names);
  }
  return notice;
}

void saveState(ChatState& st) {
  auto& c = st.console();
  showStatusLine(st);

  if (noteWrite(st, kProfileFile, writeProfile(st.io.files, st.profile)))
    loadProfile(st.io.files, st.profile);

  if (st.sterm.triggerCount != 0) noteWrite(st, kStermFile, writeSterm(st));

  if (st.learn.count != 0 && noteWrite(st, kLearnFile, writeLearn(st))) readLearnBack(st);

  if (st.learn.count >= LearnTable::capacity) {
    warnFull(st, kLearnFull);
    st.learn.count = LearnTable::capacity;
    c.waitForKey();
  }
  if (st.sterm.triggerCount >= StermTable::capacity) {
    warnFull(st, kStermFull);
    st.sterm.triggerCount = StermTable::capacity;
    c.waitForKey();
  }
}

}  // namespace mervo::memory
