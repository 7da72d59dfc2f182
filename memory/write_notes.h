// The record of writes and removals that failed, and the lines that tell it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/records.h"
#include "state/chat_state.h"

namespace mervo::memory {

// Records the outcome of writing a file: a failure is told on the next turn
// screen and puts the file on the list of unsaved files; a success takes it
// off. Answers success.
bool noteWrite(ChatState& st, const std::string& name, platform::FileResult result);
// Puts a failure on the next turn screen's bottom row without putting the
// file on the list of unsaved files; the same failure twice before that
// screen is told once.
void tellFailure(ChatState& st, ChatState::FileFailure failure);
// Replaces a file through write and records the outcome as noteWrite does.
// A file read only in part at start-up is first kept aside, and is not
// replaced while that fails. Answers success.
bool saveFile(ChatState& st, const std::string& name,
              const std::function<platform::FileResult()>& write);
// Removes a file of the folder under the same rule and records the outcome in
// the same way; a file that was not there counts as removed. Answers the
// removal's result.
platform::FileResult removeFile(ChatState& st, const std::string& name);
// Tells, once, what a loader could not take in from a file. A file read only
// in part is kept aside at once as <name>.damaged ("Could not read
// learn.cfg: kept as learn.cfg.damaged"); one that is not a regular file or
// that may not be read is only told.
void noteLoad(ChatState& st, const std::string& name, const records::LoadReport& report);
// The lines of the unsaved files, in the order they failed:
// "Could not save <name>: <reason>".
std::vector<std::string> unsavedReport(const ChatState& st);
// The one line that tells the fresh failures, files that failed alike
// named together: "Could not save botsetup, learn.cfg: Permission denied".
std::string failureNotice(const ChatState& st);

}  // namespace mervo::memory
