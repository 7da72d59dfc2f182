#include "memory/write_notes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mervo::memory {

namespace {

void noteOutcome(ChatState& st, const std::string& name, const char* verb,
                 platform::FileResult result) {
  auto& list = st.run.unsavedFiles;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; }),
             list.end());
  if (result) return;
  ChatState::FileFailure failure{verb, name, std::strerror(result.error)};
  list.push_back(failure);
  // The same failure twice before the next screen is told once.
  auto& fresh = st.run.freshFailures;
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

platform::FileResult removeFile(ChatState& st, const std::string& name) {
  const platform::FileResult result = st.io.files.remove(name);
  noteOutcome(st, name, "delete", result.error == ENOENT ? platform::FileResult{} : result);
  return result;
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
