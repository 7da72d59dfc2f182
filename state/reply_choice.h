// Reply choice, shared by the keyword rules and the commands: a pick
// r = floor(u * n) picks the text bound to r, a pattern whose named values
// are filled in from the state.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "state/chat_state.h"
#include "state/conventions.h"

namespace mervo {

// A short constant list kept inside its row, so a whole table is one
// constexpr array.
template <class T, std::size_t N>
class InlineList {
 public:
  constexpr InlineList() = default;
  constexpr InlineList(std::initializer_list<T> items) : size_(items.size()) {
    if (items.size() > N) throw "InlineList: more items than its capacity";
    std::size_t i = 0;
    for (const T& item : items) items_[i++] = item;
  }
  constexpr const T* begin() const { return items_.data(); }
  constexpr const T* end() const { return items_.data() + size_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

// Reply texts are patterns: literal bytes with named values in braces,
// "Hey, calm down {user}..". The braces never occur in a text of their own.
//   {user} the user's name      {bot} the bot's name
//   {text} a template's captured words
//   {subject} {description} a taught fact
//   {line} the input line       {date} today's date
//   {age} {nextAge} the bot's age and the age after it, in screen form
struct Inserts {
  std::string_view user, bot, text, subject, description, line, date, age, nextAge;
};

namespace detail {
struct InsertName {
  std::string_view name;
  std::string_view Inserts::*value;
};
inline constexpr InsertName kInsertNames[] = {
    {"user", &Inserts::user},
    {"bot", &Inserts::bot},
    {"text", &Inserts::text},
    {"subject", &Inserts::subject},
    {"description", &Inserts::description},
    {"line", &Inserts::line},
    {"date", &Inserts::date},
    {"age", &Inserts::age},
    {"nextAge", &Inserts::nextAge},
};
}  // namespace detail

// True when every brace of the pattern names a known value; the tables are
// checked with it at compile time.
constexpr bool wellFormed(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '}') return false;
    if (pattern[i] != '{') continue;
    const std::size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) return false;
    const std::string_view name = pattern.substr(i + 1, close - i - 1);
    bool known = false;
    for (const auto& n : detail::kInsertNames) known = known || n.name == name;
    if (!known) return false;
    i = close;
  }
  return true;
}

// Replaces out by the pattern with its values filled in. No value may refer
// to out itself.
void render(std::string& out, std::string_view pattern, const Inserts& values);

// A text bound to one value of the pick r. A value bound twice takes the
// later text; a value bound to nothing leaves the reply slot unchanged.
struct Choice {
  int r = 0;
  std::string_view text;
};

// The text bound to r (the later one when r is bound twice), or nullptr.
template <class List>
constexpr const Choice* boundTo(const List& choices, int r) {
  const Choice* found = nullptr;
  for (const Choice& c : choices)
    if (c.r == r) found = &c;
  return found;
}

template <std::size_t N>
constexpr bool wellFormed(const InlineList<Choice, N>& choices) {
  for (const Choice& c : choices)
    if (!wellFormed(c.text) || c.r < 0) return false;
  return true;
}

// The texts of one pick r = floor(u * n); values of r may go without a text.
template <std::size_t N = 10>
struct ChoiceTable {
  int n = 0;
  InlineList<Choice, N> texts;
};

// Also refuses a text bound to a value the pick never gives.
template <std::size_t N>
constexpr bool wellFormed(const ChoiceTable<N>& table) {
  for (const Choice& c : table.texts)
    if (c.r >= table.n) return false;
  return table.n > 0 && wellFormed(table.texts);
}

// The values a reply text can insert, as they stand in the state: the two
// names and the subject being taught.
Inserts insertsOf(const ChatState& st);

// Renders the text bound to r into the reply slot; an unbound r leaves the
// slot as it was.
template <class List>
void replyBoundTo(ChatState& st, const List& choices, int r, const Inserts& values) {
  if (const Choice* c = boundTo(choices, r)) render(st.turn.reply, c->text, values);
}

// Picks r for the table and renders the text bound to it, as above.
template <std::size_t N>
void pickReply(ChatState& st, const ChoiceTable<N>& table, const Inserts& values) {
  replyBoundTo(st, table.texts, pickChoice(st, table.n), values);
}

template <std::size_t N>
void pickReply(ChatState& st, const ChoiceTable<N>& table) {
  pickReply(st, table, insertsOf(st));
}

}  // namespace mervo
