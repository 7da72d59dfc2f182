// The keys in the bytes a terminal sends. Well-formed UTF-8 is taken as
// characters whatever the locale; a byte that is no part of a whole
// character is one character of its own ("?"), and takes nothing after it.
// Escape sequences are the terminal's own key strings (from terminfo) and
// the common xterm and VT forms; an unfinished one is dropped once the input
// pauses, and a lone Escape is the Escape key.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace mervo::platform {

// A key string of the terminal's and the key it is.
struct KeyString {
  std::string bytes;
  int key;
};

// The terminfo names of the keys the programs tell apart, one row a key;
// every other key that sends a sequence is kOtherKey.
struct TerminfoKey {
  const char* name;
  int key;
};
extern const TerminfoKey kTerminfoKeys[];
extern const std::size_t kTerminfoKeyCount;

class KeyDecoder {
 public:
  // Only strings that start with Escape and are longer than it count: the
  // single bytes are decoded alike on every terminal.
  explicit KeyDecoder(std::vector<KeyString> terminalKeys = {});

  // Decodes the bytes after those fed before.
  void feed(std::string_view bytes);
  // Settles what is held unfinished once no byte came within the short
  // wait for the rest: a lone Escape is the Escape key, a sequence's start
  // is dropped, a character's start is "?".
  void settle() { decode(true); }
  // Whether bytes are held that the next ones may finish.
  bool holdsUnfinished() const { return !held_.empty(); }
  bool hasKey() const { return !keys_.empty(); }
  // The oldest key decoded, kNoKey when there is none.
  int take();
  // Drops every key and byte held.
  void clear() {
    held_.clear();
    keys_.clear();
  }

 private:
  void decode(bool paused);
  // How many bytes at the front of held_ make the next key, and the key
  // (kNoKey: the bytes are dropped); 0 when more bytes are needed.
  std::size_t escape(std::string_view rest, bool paused, int& key) const;
  std::size_t character(std::string_view rest, bool paused, char32_t& ch) const;
  void push(char32_t ch);

  std::vector<KeyString> terminalKeys_;
  std::string held_;      // bytes not yet decoded
  std::deque<int> keys_;  // decoded, not yet taken
};

}  // namespace mervo::platform
