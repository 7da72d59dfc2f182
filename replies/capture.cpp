// Template capture: the words after a template phrase, kept with the code of
// the phrase so the template replies can turn them back at the user.
#include "replies/detail/families.h"

namespace mervo {

namespace {

struct TemplatePhrase {
  std::string_view phrase;
  std::size_t skip;  // from the phrase's first byte to the captured words
  char code;
  bool questionCancels = false;  // a "?" in the captured words: no capture
  std::uint64_t pairs = TextSummary::pairsOf(phrase);
};

// Tried in this order; the first phrase found in the line decides, whatever
// it captures.
// clang-format off
constexpr TemplatePhrase kPhrases[] = {
    {"my", 3, '1'},
    {"i'm", 4, '2'},
    {"your", 5, '3', true},
    {"i have", 7, '4'},
    {"i want ", 7, '5'},
    {"you are", 8, '6'},
    {"i dont", 7, '7'},
    {"why are you", 12, '@'},
    {"are you", 8, '9'},
    {"do you", 7, '^'},
    {"i didn't", 9, '%'},
    {"did you", 8, '$'},
};
// clang-format on

}  // namespace

bool captureTemplate(ChatState& st, const LineIndex& line) {
  st.turn.captureText.clear();
  for (const TemplatePhrase& ph : kPhrases) {
    const std::size_t p = line.find(ph.phrase, ph.pairs);
    if (p == std::string_view::npos) continue;

    const std::string_view text = line.line();
    const std::size_t start = p + ph.skip;
    std::string_view words = start < text.size() ? text.substr(start) : std::string_view{};
    if (ph.questionCancels && words.find('?') != std::string_view::npos) words = {};
    if (words.empty()) return false;

    st.turn.captureText.assign(1, ph.code).append(words);
    st.memory.captures.add(st.turn.captureText);
    st.turn.inputLine.clear();
    st.turn.captureJustMade = true;
    replySecondPass(st);
    return true;
  }
  return false;
}

bool captureTemplate(ChatState& st) {
  const LineIndex line(st.turn.inputLine);
  return captureTemplate(st, line);
}

}  // namespace mervo
