// Template replies: the captured words put back into a question or remark,
// with the pronouns turned round.
#include "records/lower_case.h"
#include "replies/detail/families.h"

namespace mervo {

namespace {

// n is the range of the pick, not the number of templates. Each family has n one higher than its
// template count, so r = 0 is bound to no text. codes is a set of single characters: "36" selects
// the family for '3' as well as for '6'.
struct TemplateFamily {
  std::string_view codes;  // the CaptureCodes that select the family
  int n;
  InlineList<Choice, 8> templates;
  bool blanksQuestionMarks = false;  // the words' "?" become spaces first
};

// Tried in this order. {text} is the reflected capture with its code turned
// into a space, so it always starts with a space.
// clang-format off
constexpr TemplateFamily kFamilies[] = {
    {"1", 6, {
        {1, "Ok...tell me more about how your {text}.."},
        {2, "Haha, tell me more about how your {text}.."},
        {3, "You mentioned how your {text}..tell me more.."},
        {4, "Your {text}?...Sometimes you scare me {user}."},
        {5, "That's odd how your {text}..."},
    }},
    {"2", 6, {
        {1, "But...why are you {text}?"},
        {2, "Do you think it's normal to be {text}?"},
        {3, "It's ok..people say i'm {text}."},
        {4, "Sometimes...I wish were able to be {text}..."},
        {5, "Why are you {text}?"},
    }},
    {"36", 9, {
        {1, "Maybe your just saying that because your {text}.."},
        {2, "Well..maybe I like being {text}.."},
        {3, "Do you think it's normal for me to be {text}?"},
        {4, "What makes you think i'm {text}?"},
        {5, "I was programmed to be {text}.."},
        {6, "I was raised to be {text}.."},
        {7, "Well {user}..maybe I like being {text}.."},
        {8, "I doubt it..i'm not {text}.., only you are.."},
    }},
    {"4", 5, {
        {1, "Do you enjoy having {text}?"},
        {2, "That's cool that you have {text}.."},
        {3, "I wish I had {text}..."},
        {4, "Haha...I bet you like having {text}..right?"},
    }},
    {"5", 6, {
        {1, "Why would you want {text}?"},
        {2, "If you had {text}..how would that change your life?"},
        {3, "How will getting {text} make things better for you?"},
        {4, "I wouldn't want {text}.. your weird.."},
        {5, "I dont know about you..but wanting {text}..is something a little strange to be wanting.."},
    }},
    {"7", 5, {
        {1, "Well..maybe you should {text}.."},
        {2, "Why dont you {text}?"},
        {3, "I think you should {text}.."},
        {4, "That's good that you dont {text}.."},
    }},
    {"%", 4, {
        {1, "Why didn't you {text}?"},
        {2, "Well you should have."},
        {3, "Why wouldn't you {text}?"},
    }},
    {"@", 5, {
        {1, "I dont know why i'm {text}.."},
        {2, "I'm probably {text} because i'm not human.."},
        {3, "I'm not {text}..your {text}."},
        {4, "I'm {text} because I was made that way..ok."},
    }, true},
    {"9", 5, {
        {1, "Yeah..i'm probably {text}..but i'll have to think about it some more.."},
        {2, "I dont know if i'm {text}..i'll have to ask my master."},
        {3, "Of course i'm {text}.."},
        {4, "Nah..I dont think i'm {text}.."},
    }, true},
    {"^", 5, {
        {1, "Of course I {text}.."},
        {2, "Doesn't everyone {text}, cause I know I do.."},
        {3, "Yeah, i'm pretty sure I {text}.."},
        {4, "No, I dont {text}.."},
    }, true},
    {"$", 5, {
        {1, "Of course I {text}.  Why?"},
        {2, "The question is...did you {text}?"},
        {3, "No way..I never {text}.."},
        {4, "Hrm..good question..but I dont think I {text}.. odd, isn't it."},
    }, true},
};
// clang-format on

constexpr bool familiesWellFormed() {
  // A template with r outside 1..n-1 could never be picked or would fill the silent 0, so it fails
  // the build.
  for (const TemplateFamily& f : kFamilies)
    for (const Choice& c : f.templates)
      if (!wellFormed(c.text) || c.r < 1 || c.r >= f.n) return false;
  return true;
}
static_assert(familiesWellFormed());

// The first occurrence of a word in the working text and its surroundings.
class Occurrence {
 public:
  // Looks at the first occurrence only. When the word is missing, pos_ is npos and end_ wraps
  // round to a small number, so found() must be checked before any other test. The positions
  // describe the text as it was at construction, so each step of reflectPronouns makes a new
  // Occurrence after earlier replacements.
  Occurrence(const std::string& text, std::string_view word)
      : text_(text), pos_(text.find(word)), end_(pos_ + word.size()) {}

  bool found() const { return pos_ != std::string::npos; }
  std::size_t pos() const { return pos_; }
  bool endsText() const { return end_ == text_.size(); }
  bool afterIs(char c) const { return end_ < text_.size() && text_[end_] == c; }
  // Stricter than afterIs: the whole remainder must equal rest. After "yours", the text ", ok"
  // passes afterIs(',') but not restIs(",").
  bool restIs(std::string_view rest) const { return std::string_view(text_).substr(end_) == rest; }
  // A space right before and right after the word.
  bool standsAlone() const { return pos_ > 0 && text_[pos_ - 1] == ' ' && afterIs(' '); }

 private:
  const std::string& text_;
  std::size_t pos_, end_;
};

}  // namespace

// Runs while the capture's code is still at index 0. A word directly behind the code therefore has
// no space before it and does not stand alone.
void reflectPronouns(std::string& text) {
  bool youRewritten = false;

  if (Occurrence you(text, "you"); you.found()) {
    if (you.afterIs(',') || you.afterIs('.') || you.endsText() || you.standsAlone()) {
      // Three bytes replace three, so " love you" becomes " love me ". The flag then keeps the
      // last step from turning that "me" into "you" again.
      text.replace(you.pos(), 3, "me ");
      youRewritten = true;
    }
  }

  if (Occurrence yours(text, "yours"); yours.found()) {
    if (yours.restIs(",") || yours.restIs(".") || yours.endsText() || yours.standsAlone())
      text.replace(yours.pos(), 5, "mine ");
  }

  // Comes after the "yours" step, which has by then turned a matching "yours" into "mine " and so
  // removed the "your" inside it. Unlike the other words, "your" at the very end of the text is
  // left alone.
  if (Occurrence your(text, "your"); your.found()) {
    if (your.restIs(",") || your.restIs(".") || your.standsAlone())
      text.replace(your.pos(), 4, "my  ");
  }

  // The "me" step would turn back the "me" the first step wrote.
  if (youRewritten) return;
  if (Occurrence me(text, "me"); me.found()) {
    if (me.restIs(",") || me.restIs(".") || me.endsText() || me.standsAlone()) {
      // "you" over three bytes from the "m": the byte after "me" is lost.
      const std::size_t p = me.pos();
      text[p] = 'y';
      text[p + 1] = 'o';
      // At the end of the text there is no third byte to overwrite, so " like me" grows by one to
      // " like you".
      if (p + 2 < text.size())
        text[p + 2] = 'u';
      else
        text.push_back('u');
    }
  }
}

// Works on the newest capture, as entries are numbered from 1 to count(). Lower-casing must come
// before reflectPronouns, which searches for lower-case words.
void templateReply(ChatState& st) {
  st.turn.captureText = st.memory.captures.entry(st.memory.captures.count());
  lowerCase(st.turn.captureText);
  reflectPronouns(st.turn.captureText);
  st.reseed();

  // Guards the reads of captureText[0] below; an empty capture goes to defaultRemark.
  if (!st.turn.captureText.empty()) {
    bool blanked = false;
    for (const TemplateFamily& family : kFamilies) {
      // Done once, on reaching the first family with the flag, so families above it still see
      // their question marks.
      if (family.blanksQuestionMarks && !blanked) {
        for (char& c : st.turn.captureText)
          if (c == '?') c = ' ';
        blanked = true;
      }
      if (family.codes.find(st.turn.captureText[0]) == std::string_view::npos) continue;
      // The code is overwritten only after it has selected the family, so it never shows in the
      // reply.
      st.turn.captureText[0] = ' ';
      const int r = pickChoice(st, family.n);
      if (const Choice* t = boundTo(family.templates, r)) {
        Inserts v = insertsOf(st);
        v.text = st.turn.captureText;
        render(st.turn.reply, t->text, v);
      }
      // Also reached when r has no template, such as 0: the reply slot then keeps its text and no
      // default remark is made.
      return;
    }
  }
  // Reached for an empty capture or a code that no family lists.
  defaultRemark(st);
}

}  // namespace mervo
