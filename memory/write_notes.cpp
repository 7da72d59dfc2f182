#include "memory/write_notes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mervo::memory {

namespace {

void noteOutcome(ChatState& st, const std::string& name, const char* verb,
                 platform::FileResult result) {
  auto& list = st.run.unsavedFiles;
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; }),
      list.end());
  if (result) return;
  ChatState::FileFailure failure{verb, name, std::strerror(result.error)};
  list.push_back(failure);
  tellFailure(st, std::move(failure));
}

// Keeps a file read only in part aside and tells where.
platform::FileResult keep(ChatState& st, const std::string& name) {
  std::string keptAs;
  const platform::FileResult kept = st.io.files.keepAside(name, keptAs);
  if (kept) tellFailure(st, {"read", name, "kept as " + keptAs});
  return kept;
}

// Whether a file may be replaced or removed now: one still waiting to be
// kept aside is kept first, and a failure to keep it is the refusal.
platform::FileResult mayChange(ChatState& st, const std::string& name) {
  auto& unkept = st.run.unkeptFiles;
  auto it = std::find(unkept.begin(), unkept.end(), name);
  if (it == unkept.end()) return {};
  const platform::FileResult kept = keep(st, name);
  if (kept) unkept.erase(it);
  return kept;
}

// Whether the reads left anything out at all: a missing file holds nothing.
bool tookAll(const records::LoadReport& r) {
  return (r.error == 0 || r.error == ENOENT) && !r.notRegular && !r.partial;
}

std::string failureLine(const ChatState::FileFailure& f, const std::string& names) {
  return "Could not " + f.verb + " " + names + ": " + f.reason;
}

}  // namespace

void tellFailure(ChatState& st, ChatState::FileFailure note) {
  auto& fresh = st.run.freshFailures;
  const bool told = std::any_of(fresh.begin(), fresh.end(), [&](const auto& f) {
    return f.verb == note.verb && f.name == note.name && f.reason == note.reason;
  });
  if (!told) fresh.push_back(std::move(note));
}

bool noteWrite(ChatState& st, const std::string& name, platform::FileResult result) {
  noteOutcome(st, name, "save", result);
  return static_cast<bool>(result);
}

bool saveFile(ChatState& st, const std::string& name,
              const std::function<platform::FileResult()>& write) {
  const platform::FileResult allowed = mayChange(st, name);
  return noteWrite(st, name, allowed ? write() : allowed);
}

platform::FileResult removeFile(ChatState& st, const std::string& name) {
  platform::FileResult result = mayChange(st, name);
  if (result) result = st.io.files.remove(name);
  noteOutcome(st, name, "delete", result.error == ENOENT ? platform::FileResult{} : result);
  return result;
}

void noteLoad(ChatState& st, const std::string& name, const records::LoadReport& report) {
  if (tookAll(report)) return;
  if (report.notRegular) {
    tellFailure(st, {"read", name, "not a regular file"});
    return;
  }
  // A file its user may not read is held as it is (Files::write): there is
  // nothing to keep, and nothing is lost.
  if (report.error == EACCES || report.error == EPERM) {
    tellFailure(st, {"read", name, std::strerror(report.error)});
    return;
  }
  const platform::FileResult kept = keep(st, name);
  if (kept) return;
  tellFailure(st, {"keep", name, std::strerror(kept.error)});
  auto& unkept = st.run.unkeptFiles;
  if (std::find(unkept.begin(), unkept.end(), name) == unkept.end()) unkept.push_back(name);
}

std::vector<std::string> unsavedReport(const ChatState& st) {
  std::vector<std::string> lines;
  for (const auto& f : st.run.unsavedFiles) lines.push_back(failureLine(f, f.name));
  return lines;
}

std::string failureNotice(const ChatState& st) {
  const auto& fresh = st.run.freshFailures;
  std::string notice;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    auto alike = [&](const ChatState::FileFailure& f) {
      return f.verb == fresh[i].verb && f.reason == fresh[i].reason;
    };
    if (std::any_of(fresh.begin(), fresh.begin() + static_cast<long>(i), alike)) continue;
    std::string names;
    for (std::size_t j = i; j < fresh.size(); ++j)
      if (alike(fresh[j])) names += (names.empty() ? "" : ", ") + fresh[j].name;
    notice += (notice.empty() ? "" : "  ") + failureLine(fresh[i], names);
  }
  return notice;
}

}  // namespace mervo::memory
