// The one record of the chat program's memory. Every procedure of the chat
// program takes it and communicates through its members; there is exactly one,
// alive from the start of chatMain until the process ends.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "records/bot_profile.h"
#include "state/text_index.h"

namespace mervo {

// What the keyword rules ask of a text, worked out once for a rule's key and
// once per line, so that most keys are refused by comparing numbers. A text
// that occurs in another has all its pair bits among the other's.
struct TextSummary {
  // The bit of two adjacent bytes: the pair spread over 64 bits by a
  // multiplicative hash, so that the pairs of a short line rarely share one.
  static constexpr std::uint64_t pairBit(unsigned char a, unsigned char b) {
    const std::uint32_t pair = static_cast<std::uint32_t>(a) << 8 | b;
    return std::uint64_t{1} << (pair * 2654435761u >> 26);
  }
  static constexpr std::uint64_t pairsOf(std::string_view text) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
      bits |= pairBit(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]));
    return bits;
  }
};

// Tables are used from slot 1 to their count; slot 0 is never read (start-up
// leaves the first pair of sterm.s there). Every count stays in 0..capacity
// whatever a file says or a command does: it changes only through the
// operations below, and a slot outside 0..capacity reads as empty text.
// Slots past the count keep their old texts, as a removal leaves them.
//
// A table knows whether its pairs or its count changed since it was last
// marked written (a new table has changed): the saves leave the file of an
// unchanged table alone.
//
// The lookups of the first texts go through indexes of pairs 1..count. An
// index is a cache of the texts: built at its first lookup, extended by add,
// and built again at the next lookup after any other change to the first
// texts of slots 1..count or to the count, so no edit leaves it behind.
template <int Capacity>
class TextPairs {
  static_assert(Capacity < 65536, "slots are indexed as 16-bit numbers");

 public:
  static constexpr int capacity = Capacity;

  int count() const { return count_; }
  bool full() const { return count_ >= capacity; }
  // Stores a pair at count + 1; refused (false) when the table is full.
  bool add(std::string first, std::string second) {
    if (full()) return false;
    changed_ = true;
    ++count_;
    if (equal_.fresh) equal_.index.add(static_cast<std::uint16_t>(count_), first);
    if (within_.fresh) within_.index.add(static_cast<std::uint16_t>(count_), first);
    firsts_[count_] = std::move(first);
    seconds_[count_] = std::move(second);
    return true;
  }
  // Removes pair i of 1..count; the later pairs move down one slot.
  void remove(int i) {
    if (i < 1 || i > count_) return;
    changed_ = true;
    for (int k = i; k < count_; ++k) {
      firsts_[k] = std::move(firsts_[k + 1]);
      seconds_[k] = std::move(seconds_[k + 1]);
    }
    --count_;
    staleIndexes();
  }
  void clear() { setCount(0); }
  void setCount(int n) {
    n = n < 0 ? 0 : n > capacity ? capacity : n;
    if (n != count_) {
      staleIndexes();
      changed_ = true;
    }
    count_ = n;
  }
  // Fills slot i (0..capacity) without touching the count; loaders use it.
  void put(int i, std::string first, std::string second) {
    if (i < 0 || i > capacity) return;
    if (i >= 1 && i <= count_ && first != firsts_[i]) staleIndexes();
    if (i >= 1 && (first != firsts_[i] || second != seconds_[i])) changed_ = true;
    firsts_[i] = std::move(first);
    seconds_[i] = std::move(second);
  }
  // The lowest slot of 1..count whose first text equals the line; 0: none.
  int firstEqual(std::string_view line) const {
    return count_ == 0 ? 0 : fresh(equal_).first(line, firsts_);
  }
  // The lowest slot of 1..count whose first text holds a byte other than a
  // space and occurs in the line; 0: none.
  int firstWithin(std::string_view line) const {
    return count_ == 0 ? 0 : fresh(within_).first(line, firsts_);
  }
  // Text 0 (the first) or 1 (the second) of pair i, for the routines that
  // show or remove a pair of either table.
  const std::string& text(int i, int which) const { return which == 0 ? first(i) : second(i); }
  bool changedSinceWritten() const { return changed_; }
  void markWritten() { changed_ = false; }

 protected:
  const std::string& first(int i) const { return slot(firsts_, i); }
  const std::string& second(int i) const { return slot(seconds_, i); }

 private:
  template <class Index>
  struct Cached {
    Index index;
    bool fresh = false;  // index holds exactly slots 1..count
  };

  static const std::string& slot(const std::vector<std::string>& slots, int i) {
    static const std::string none;
    return i < 0 || i > capacity ? none : slots[i];
  }
  void staleIndexes() {
    equal_.fresh = false;
    within_.fresh = false;
  }
  template <class Index>
  const Index& fresh(Cached<Index>& cached) const {
    if (!cached.fresh) {
      cached.index.clear();
      for (int i = 1; i <= count_; ++i) cached.index.add(static_cast<std::uint16_t>(i), firsts_[i]);
      cached.fresh = true;
    }
    return cached.index;
  }

  std::vector<std::string> firsts_ = std::vector<std::string>(capacity + 1);
  std::vector<std::string> seconds_ = std::vector<std::string>(capacity + 1);
  int count_ = 0;
  bool changed_ = true;
  mutable Cached<EqualTextIndex> equal_;
  mutable Cached<TextWithinIndex> within_;
};

// One count for both lists: sterm.s repeats it as its fields 3 and 4.
struct StermTable : TextPairs<1000> {
  const std::string& trigger(int i) const { return first(i); }
  const std::string& reply(int i) const { return second(i); }
  // A trigger of spaces only would occur in every line: /sterm refuses it,
  // and one read from a file never answers.
  static bool holdsWord(std::string_view trigger) { return !TextWithinIndex::blank(trigger); }
};

struct LearnTable : TextPairs<1000> {
  const std::string& subject(int i) const { return first(i); }
  const std::string& description(int i) const { return second(i); }
};

// Each entry is a one-character CaptureCode followed by the captured text.
class CaptureRing {
 public:
  static constexpr int capacity = 25;
  int count() const { return count_; }
  const std::string& entry(int i) const {
    static const std::string none;
    return i < 0 || i > capacity ? none : entries_[i];
  }
  // Stores at count + 1; a full ring takes nothing until it is cut back.
  bool add(std::string text) {
    if (count_ >= capacity) return false;
    entries_[++count_] = std::move(text);
    return true;
  }
  void clear() { count_ = 0; }
  void setCount(int n) { count_ = n < 0 ? 0 : n > capacity ? capacity : n; }

 private:
  std::vector<std::string> entries_ = std::vector<std::string>(capacity + 1);
  int count_ = 0;
};

// The lines of one side of the conversation. Storing stops at the capacity:
// a run longer than that keeps its first 500 pairs. The recall of the last
// run fills slots while the count stays 0, so this run overwrites them.
class HistoryTable {
 public:
  static constexpr int capacity = 500;
  int count() const { return count_; }
  const std::string& line(int i) const {
    static const std::string none;
    return i < 0 || i > capacity ? none : lines_[i];
  }
  // Adds a line at count + 1; does nothing once the table is full.
  void append(std::string text) {
    if (count_ >= capacity) return;
    lines_[++count_] = std::move(text);
  }
  // Fills slot i (0..capacity) without touching the count.
  void put(int i, std::string text) {
    if (i >= 0 && i <= capacity) lines_[i] = std::move(text);
  }
  void clear() { count_ = 0; }

 private:
  std::vector<std::string> lines_ = std::vector<std::string>(capacity + 1);
  int count_ = 0;
};
using UserHistory = HistoryTable;
using BotHistory = HistoryTable;

// Whether the turn screen takes random colours each turn (on) or the fixed
// pair; unset, until a colour command runs, acts as off.
enum class ColourMode { unset, on, off };

struct ChatState {
  explicit ChatState(platform::Services& services) : io(services) {}
  ChatState(const ChatState&) = delete;
  ChatState& operator=(const ChatState&) = delete;

  platform::Services& io;

  // The conversation's memory: loaded at start-up, changed by turns and
  // commands, written back by the saves.
  struct Memory {
    StermTable sterm;
    LearnTable learn;
    CaptureRing captures;
    UserHistory userHistory;
    BotHistory botHistory;
  } memory;

  // Who the bot is and who its master is; loaded at start-up, saved with it.
  BotProfile profile;

  // The working texts of a turn: each turn overwrites them, and the reply
  // carries over to the next turn's screen.
  struct Turn {
    std::string inputLine;
    std::string reply;
    std::string previousReply;
    std::string captureText;
    std::string subjectText;
    // Set when a template captured this turn's line; cleared after the turn.
    bool captureJustMade = false;
  } turn;

  // How the turn screen is painted; chosen afresh each turn.
  struct Display {
    ColourMode colourMode = ColourMode::unset;
    float foreground = 3;
    float background = 0;
  } display;

  // How far the run has got: an end after a signal saves only a memory that
  // was loaded, and not a second time once shutDown has saved it.
  enum class Stage { settingUp, loaded, saved };
  // A write or removal that failed: "save" or "delete", the file, and the
  // system's reason.
  struct FileFailure {
    std::string verb, name, reason;
  };

  // What the run keeps from start-up to the end of the process.
  struct Run {
    std::string userName;  // lower-case
    std::string lastTime;  // hh:mm:ss
    std::string lastDate;  // mm-dd-yyyy
    std::string greeting;
    bool greetingShown = false;
    int turnsSinceSave = 0;
    // A periodic save that waits for streamed input to pause: the time it
    // must be done by at the latest (monotonic ms), and whether a pause has
    // written the files since it fell due.
    struct DeferredSave {
      std::int64_t dueBy = 0;
      bool written = false;
    };
    std::optional<DeferredSave> deferredSave;
    // The profile as botsetup held it after the latest save that wrote and
    // read it back: while the two are equal and the file is untouched, a
    // save leaves it alone.
    std::optional<BotProfile> savedProfile;
    int factAnswerCount = 0;
    int remarkCount = 0;
    Stage stage = Stage::settingUp;
    // Files whose latest write or removal failed; a later success takes the
    // file off the list.
    std::vector<FileFailure> unsavedFiles;
    // The failures the next turn screen tells on its status row, once.
    std::vector<FileFailure> freshFailures;
    // Files read only in part that could not be kept aside yet: they are not
    // replaced or removed until they are.
    std::vector<std::string> unkeptFiles;
  } run;

  // Shorthands for the services the procedures use most.
  platform::Console& console() { return io.console; }
  void reseed() { io.random.reseed(io.clock.secondsSinceMidnight()); }
  float pickUniform() { return io.random.uniform(); }
};

}  // namespace mervo
