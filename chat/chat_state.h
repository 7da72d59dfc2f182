// The one record of the chat program's memory. Every procedure of the chat
// program takes it and communicates through its members; there is exactly one,
// alive from the start of chatMain until the process ends.
#pragma once

#include <string>
#include <vector>

#include "chat/bot_profile.h"
#include "platform/services.h"

namespace mervo {

// Tables are used from slot 1 to their count; slot 0 is never read (start-up
// leaves the first pair of sterm.s there). Removal shifts later slots down.
struct StermTable {
  static constexpr int capacity = 1000;
  std::vector<std::string> triggers = std::vector<std::string>(capacity + 1);
  std::vector<std::string> replies = std::vector<std::string>(capacity + 1);
  int triggerCount = 0;
  int replyCount = 0;
};

struct LearnTable {
  static constexpr int capacity = 1000;
  std::vector<std::string> subjects = std::vector<std::string>(capacity + 1);
  std::vector<std::string> descriptions = std::vector<std::string>(capacity + 1);
  int count = 0;
};

// Each entry is a one-character CaptureCode followed by the captured text.
struct CaptureRing {
  static constexpr int capacity = 25;
  std::vector<std::string> entries = std::vector<std::string>(capacity + 1);
  int count = 0;
};

// The lines of one side of the conversation. Storing stops at the capacity:
// a run longer than that keeps its first 500 pairs.
struct HistoryTable {
  static constexpr int capacity = 500;
  std::vector<std::string> lines = std::vector<std::string>(capacity + 1);
  int count = 0;
  // Adds a line at count + 1; does nothing once the table is full.
  void append(const std::string& line) {
    if (count >= capacity) return;
    lines[++count] = line;
  }
};
using UserHistory = HistoryTable;
using BotHistory = HistoryTable;

struct ChatState {
  explicit ChatState(platform::Services& services) : io(services) {}
  ChatState(const ChatState&) = delete;
  ChatState& operator=(const ChatState&) = delete;

  platform::Services& io;

  BotProfile profile;
  std::string inputLine;
  std::string reply;
  std::string previousReply;
  std::string modeMarker;  // "eliza" right after a template capture
  std::string greeting;    // "true" once shown
  std::string userName;    // lower-case
  std::string lastTime;    // hh:mm:ss
  std::string lastDate;    // mm-dd-yyyy
  std::string colourMode;  // "on", "off" or empty
  float foreground = 3;
  float background = 0;
  int turnsSinceSave = 0;

  StermTable sterm;
  LearnTable learn;
  CaptureRing captures;
  UserHistory userHistory;
  BotHistory botHistory;

  int factAnswerCount = 0;
  int remarkCount = 0;
  std::string captureText;
  std::string subjectText;

  // How far the run has got: an end after a signal saves only a memory that
  // was loaded, and not a second time once shutDown has saved it.
  enum class Stage { settingUp, loaded, saved };
  Stage stage = Stage::settingUp;
  // A write or removal that failed: "save" or "delete", the file, and the
  // system's reason.
  struct FileFailure {
    std::string verb, name, reason;
  };
  // Files whose latest write or removal failed; a later success takes the
  // file off the list.
  std::vector<FileFailure> unsavedFiles;
  // The failures the next turn screen tells on its status row, once.
  std::vector<FileFailure> freshFailures;

  // Shorthands for the services the procedures use most.
  platform::Console& console() { return io.console; }
  void reseed() { io.random.reseed(io.clock.secondsSinceMidnight()); }
  float draw() { return io.random.uniform(); }
};

}  // namespace mervo
