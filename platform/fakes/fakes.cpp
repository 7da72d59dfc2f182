/*
 * Plays the platform services from memory: key scripts, random picks, files and programs come from
 * containers a test fills, and the outcomes are left in public fields for it to check. The
 * terminal's timed waits and pauses move the shared fake clock instead of sleeping, so time passes
 * only as the program waits. Key entries are non-negative codes, optionally carrying the paste
 * flag, or negative markers for an expired wait and an interrupt. A script must therefore be
 * queued before the program reads it, and running dry ends in an exception rather than a hang.
 */
#include "platform/fakes/fakes.h"

#include <algorithm>
#include <cerrno>

#include <cstdio>

namespace mervo::platform {

// Drops the fraction of a second: 45296.7 gives 45296, shown as 12:34:56.
std::string FakeClock::timeOfDay() {
  long s = static_cast<long>(seconds) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

void FakeClock::advanceMs(std::int64_t ms) {
  monotonic += ms;
  seconds += static_cast<double>(ms) / 1000.0;
  // Only the time of day wraps (86399.5 plus 1000 ms gives 0.5); the monotonic count keeps growing
  // across midnight.
  if (seconds >= 86400) seconds -= 86400;
}

void FakeTerminal::present(const CellGrid& grid, int, int, bool) {
  ++presents;
  // A grid of another size replaces the object, so a pointer taken from lastGrid does not survive
  // a resize.
  if (!lastGrid || lastGrid->rows() != grid.rows() || lastGrid->cols() != grid.cols())
    lastGrid = std::make_unique<CellGrid>(grid);
  else
    *lastGrid = grid;
}

namespace {

// The sign test comes first because negative markers also have the flag's bit set, and clearing it
// would turn them into other numbers.
int withoutPasteFlag(int key) { return key >= 0 ? key & ~FakeTerminal::kPasted : key; }

}  // namespace

int FakeTerminal::takeKey(int timeoutMs) {
  if (timeoutMs == 0) return arrivedKey();
  if (keepScreens && lastGrid) screens.push_back(*lastGrid);
  // An unlimited wait cannot expire, so timeout markers ahead of the next key are discarded.
  if (timeoutMs < 0) {
    while (!keys.empty() && keys.front() == kTimeout) keys.pop_front();
    if (keys.empty()) throw ScriptExhausted("waited for a key the script does not hold");
    int k = keys.front();
    keys.pop_front();
    idleReads_ = 0;
    if (k == kSignal) throw Interrupted{};
    return withoutPasteFlag(k);
  }
  if (!keys.empty()) {
    int k = keys.front();
    keys.pop_front();
    if (k == kSignal) throw Interrupted{};
    if (k != kTimeout) {
      idleReads_ = 0;
      // A scripted timeout falls through to the counting below but leaves idleReads_ alone; only
      // waits on an empty script add to it, and the 101st in a row throws.
      return withoutPasteFlag(k);
    }
  } else if (++idleReads_ > kMostIdleWaits) {
    throw ScriptExhausted("polled again and again for a key the script does not hold");
  }
  ++polls;
  if (clock_) clock_->advanceMs(timeoutMs);
  return kNoKey;
}

// Leaves typed keys and both markers queued for a later wait; an interrupt is not raised here.
int FakeTerminal::arrivedKey() {
  if (keys.empty() || keys.front() < 0 || !(keys.front() & kPasted)) return kNoKey;
  int k = keys.front();
  keys.pop_front();
  idleReads_ = 0;
  return withoutPasteFlag(k);
}

// Unlike a take of 0 ms, a look consumes a marker at the front, and raises the interrupt. A key
// stays queued, and the clock stands still.
bool FakeTerminal::lookForKey() {
  if (keys.empty()) {
    ++polls;
    return false;
  }
  if (keys.front() == kSignal) {
    keys.pop_front();
    throw Interrupted{};
  }
  if (keys.front() != kTimeout) return true;
  keys.pop_front();
  ++polls;
  return false;
}

bool FakeTerminal::peekKey(int timeoutMs) {
  if (timeoutMs == 0) return lookForKey();
  if (keepScreens && lastGrid) screens.push_back(*lastGrid);
  if (!keys.empty()) {
    if (keys.front() == kSignal) {
      keys.pop_front();
      throw Interrupted{};
    }
    if (keys.front() != kTimeout) {
      idleReads_ = 0;
      return true;
    }
    keys.pop_front();
  } else if (++idleReads_ > kMostIdleWaits) {
    throw ScriptExhausted("polled again and again for a key the script does not hold");
  }
  ++polls;
  if (clock_) clock_->advanceMs(timeoutMs);
  return false;
}

void FakeTerminal::pause(int ms) {
  if (clock_) clock_->advanceMs(ms);
}

void FakeTerminal::paste(std::string_view text) {
  // Without the unsigned cast, byte 254 would become -2 where char is signed and read as kTimeout.
  for (char c : text) keys.push_back(static_cast<unsigned char>(c) | kPasted);
}

void FakeTerminal::type(std::string_view text) {
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
}

void FakeTerminal::typeLine(std::string_view text) {
  type(text);
  keys.push_back(kEnter);
}

float ScriptedRandom::uniform() {
  // Listed values go before the fallback, even those added after it has been used.
  if (next < values.size()) return values[next++];
  if (fallback) return *fallback;
  throw ScriptExhausted("drew more random numbers than the script holds");
}

bool MemoryFiles::held(const std::string& name) const {
  for (const auto& n : readOnly)
    if (n == name) return true;
  auto e = readErrors.find(name);
  return e != readErrors.end() && e->second == EACCES;
}

FileContents MemoryFiles::readUpTo(const std::string& name, std::size_t limit) {
  readLimits[name] = limit;
  FileContents out;
  for (const auto& n : special)
    if (n == name) {
      out.notRegular = true;
      return out;
    }
  if (auto e = readErrors.find(name); e != readErrors.end()) {
    out.error = e->second;
    return out;
  }
  auto it = files.find(name);
  if (it == files.end()) {
    out.error = ENOENT;
    return out;
  }
  // Ten bytes read with limit 4 give four bytes and cut set; with limit 10, cut stays false.
  out.data = it->second.substr(0, limit);
  out.cut = it->second.size() > limit;
  return out;
}

FileResult MemoryFiles::write(const std::string& name, std::string_view data, FileAccess how) {
  // Runs before the failure checks, so it also sees writes that fail, and a change it makes to
  // those settings applies to this write.
  if (beforeWrite) beforeWrite(name);
  if (held(name)) return {EACCES};
  if (allWritesFail) return {allWritesFail};
  // Overwriting an existing file keeps the access recorded earlier.
  if (!files.count(name)) access[name] = how;
  files[name] = std::string(data);
  written_[name] = files[name];
  ++writeCounts[name];
  return {};
}

// Compares bytes, so a file a test placed directly in the map does not count unless it equals a
// recorded write.
bool MemoryFiles::untouchedSinceWritten(const std::string& name) {
  const auto file = files.find(name);
  const auto known = written_.find(name);
  return file != files.end() && known != written_.end() && file->second == known->second &&
         !held(name) && !readErrors.count(name) &&
         std::find(special.begin(), special.end(), name) == special.end();
}

FileResult MemoryFiles::remove(const std::string& name) {
  if (held(name)) return {EACCES};
  // Forgets the written bytes too, so a file later placed by hand under this name is not taken for
  // one written here.
  written_.erase(name);
  return files.erase(name) > 0 ? FileResult{} : FileResult{ENOENT};
}

// Copies rather than moves: the original stays. Taken names are skipped: a.damaged, then
// a.damaged.1, then a.damaged.2.
FileResult MemoryFiles::keepAside(const std::string& name, std::string& keptAs) {
  if (keepFails) return {keepFails};
  auto it = files.find(name);
  if (it == files.end()) return {ENOENT};
  for (int n = 0;; ++n) {
    keptAs = name + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
    if (!files.count(keptAs)) break;
  }
  files[keptAs] = it->second;
  return {};
}

bool wildcardMatch(std::string_view p, std::string_view n) {
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      // On a mismatch the latest star swallows one more byte and matching resumes after it: "*ab"
      // on "aab" fails at the second a, restarts from there and succeeds.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::vector<DirEntry> FakeFileSearch::list(const std::string& pattern) {
  patterns.push_back(pattern);
  std::string p = pattern.empty() || pattern.back() == '/' ? pattern + "*" : pattern;
  std::vector<DirEntry> out;
  for (const auto& e : entries)
    if (wildcardMatch(p, e.name)) out.push_back(e);
  return out;
}

FileResult FakeProgramRunner::run(const std::string& program) {
  started.push_back(program);
  auto it = programs.find(program);
  // A program without an entry counts as started, so tests need to register only those with an
  // effect or a failure.
  if (it == programs.end() || it->second()) return {};
  return {ENOENT};
}

// services is declared last, so the fakes handed to it are already constructed; the terminal is
// reached through console.
FakeServices::FakeServices() : services{console, clock, random, speaker, files, search, runner} {}

}  // namespace mervo::platform
