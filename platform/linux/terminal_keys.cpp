#include "platform/linux/terminal_keys.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/services.h"
#include "platform/typed_text.h"

namespace mervo::platform {

namespace {

constexpr char kEsc = '\x1b';
// No key's sequence is longer; a longer run is no key.
constexpr std::size_t kLongestSequence = 32;

// The editing keys in their xterm and VT forms: the final byte of a CSI
// (or SS3, with no parameters) and its parameters. A key with a modifier
// ("1;5C", Ctrl with Right) is some other key.
struct SequenceKey {
  char final;
  std::string_view params;
  int key;
};
constexpr SequenceKey kSequenceKeys[] = {
    {'A', "", kUp},   {'B', "", kDown}, {'C', "", kRight},   {'D', "", kLeft},
    {'H', "", kHome}, {'F', "", kEnd},  {'~', "1", kHome},   {'~', "7", kHome},
    {'~', "4", kEnd}, {'~', "8", kEnd}, {'~', "3", kDelete},
};

int sequenceKey(char final, std::string_view params) {
  for (const SequenceKey& k : kSequenceKeys)
    if (k.final == final && k.params == params) return k.key;
  return kOtherKey;
}

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

const TerminfoKey kTerminfoKeys[] = {
    {"kcuu1", kUp},
    {"kcud1", kDown},
    {"kcub1", kLeft},
    {"kcuf1", kRight},
    {"khome", kHome},
    {"kend", kEnd},
    {"kdch1", kDelete},
    {"kent", kEnter},
    {"kbs", kBackspace},
    // A VT220's Find and Select sit where Home and End are.
    {"kfnd", kHome},
    {"kslt", kEnd},
};
const std::size_t kTerminfoKeyCount = std::size(kTerminfoKeys);

KeyDecoder::KeyDecoder(std::vector<KeyString> terminalKeys) {
  for (KeyString& k : terminalKeys)
    if (k.bytes.size() > 1 && k.bytes.size() <= kLongestSequence && k.bytes[0] == kEsc)
      terminalKeys_.push_back(std::move(k));
}

void KeyDecoder::feed(std::string_view bytes) {
  held_.append(bytes);
  decode(false);
}

int KeyDecoder::take() {
  if (keys_.empty()) return kNoKey;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::decode(bool paused) {
  std::size_t at = 0;
  while (at < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(at);
    const auto b = static_cast<unsigned char>(rest[0]);
    std::size_t used = 1;
    if (b == 0x1b) {
      int key = kNoKey;
      used = escape(rest, paused, key);
      if (used == 0) break;
      if (key != kNoKey) keys_.push_back(key);
    } else if (b == '\r' || b == '\n') {
      keys_.push_back(kEnter);
    } else if (b == 127 || b == 8) {
      keys_.push_back(kBackspace);
    } else if (b < 0x20) {
      keys_.push_back(b);
    } else {
      char32_t ch = 0;
      used = character(rest, paused, ch);
      if (used == 0) break;
      push(ch);
    }
    at += used;
  }
  held_.erase(0, at);
}

void KeyDecoder::push(char32_t ch) {
  for (char c : typedForm(ch)) keys_.push_back(static_cast<unsigned char>(c));
}

// rest starts with Escape.
std::size_t KeyDecoder::escape(std::string_view rest, bool paused, int& key) const {
  // The terminal's own strings first, the longest that matches.
  std::size_t best = 0;
  bool longerMayCome = false;
  for (const KeyString& k : terminalKeys_) {
    if (rest.substr(0, k.bytes.size()) == k.bytes) {
      if (k.bytes.size() > best) best = k.bytes.size(), key = k.key;
    } else if (k.bytes.size() > rest.size() && k.bytes.compare(0, rest.size(), rest) == 0) {
      longerMayCome = true;
    }
  }
  if (longerMayCome && !paused) return 0;
  if (best > 0) return best;
  key = kNoKey;
  if (rest.size() == 1) {
    if (!paused) return 0;
    key = kEscape;
    return 1;
  }
  const char second = rest[1];
  if (second == '[' || second == 'O') {
    // CSI: parameter bytes, intermediate bytes, a final byte; the console's
    // F1 to F5 are "ESC [ [" and a letter. SS3: one byte.
    std::size_t i = 2;
    const bool console = second == '[' && rest.size() > 2 && rest[2] == '[';
    if (console) ++i;
    if (second == '[' && !console)
      while (i < rest.size() && rest[i] >= 0x20 && rest[i] <= 0x3F) ++i;
    if (i >= rest.size()) {
      // Unfinished: dropped once the input pauses, or once no key can be
      // that long.
      if (!paused && rest.size() < kLongestSequence) return 0;
      return rest.size();
    }
    const char final = rest[i];
    if (final < 0x40 || final > 0x7E) return i;  // broken off: the byte is a key of its own
    key = console ? kOtherKey : sequenceKey(final, rest.substr(2, i - 2));
    return i + 1;
  }
  // Escape with a printable character is Alt with that key; with a control
  // byte, another Escape or a character that is not ASCII, it is the
  // Escape key alone.
  if (second >= 0x20 && second <= 0x7E) {
    key = kOtherKey;
    return 2;
  }
  key = kEscape;
  return 1;
}

// rest starts with a byte of 0x20 or more other than DEL.
std::size_t KeyDecoder::character(std::string_view rest, bool paused, char32_t& ch) const {
  const auto b = static_cast<unsigned char>(rest[0]);
  ch = U'?';
  if (b < 0x80) {
    ch = b;
    return 1;
  }
  std::size_t length = 0;
  char32_t least = 0;
  if (b >= 0xC2 && b <= 0xDF)
    length = 2, least = 0x80, ch = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF)
    length = 3, least = 0x800, ch = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4)
    length = 4, least = 0x10000, ch = b & 0x07;
  else
    return (ch = U'?', 1);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= rest.size()) {
      if (!paused) return 0;
      return (ch = U'?', 1);
    }
    const auto c = static_cast<unsigned char>(rest[i]);
    if (!continuation(c)) return (ch = U'?', 1);
    ch = (ch << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and what lies past Unicode are no characters.
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return (ch = U'?', 1);
  return length;
}

}  // namespace mervo::platform
