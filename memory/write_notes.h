// The record of writes and removals that failed, and the lines that tell it.
#pragma once

#include <string>
#include <vector>

#include "state/chat_state.h"

namespace mervo::memory {

// Records the outcome of writing a file: a failure is told on the next turn
// screen and puts the file on the list of unsaved files; a success takes it
// off. Answers success.
bool noteWrite(ChatState& st, const std::string& name, platform::FileResult result);
// Removes a file of the folder and records the outcome in the same way; a
// file that was not there counts as removed. Answers the removal's result.
platform::FileResult removeFile(ChatState& st, const std::string& name);
// The lines of the unsaved files, in the order they failed:
// "Could not save <name>: <reason>".
std::vector<std::string> unsavedReport(const ChatState& st);
// The one line that tells the fresh failures, files that failed alike
// named together: "Could not save botsetup, learn.cfg: Permission denied".
std::string failureNotice(const ChatState& st);

}  // namespace mervo::memory
