// The keyword rules of replySecondPass, ending with the catch-alls for "?",
// "!" and "cool".
#include <iterator>

#include "records/number.h"
#include "replies/detail/families.h"

namespace mervo {

using platform::Role;

namespace {

// Every key is a substring of the line.
// clang-format off
constexpr ReplyRule kSecondTable[] = {
    /* 1 */ {.keys = {"!!!"}, .choices = {4, {
        {1, "Damn, you dont have to scream.."},
        {2, "Hey, calm down {user}.."},
        {3, "DONT SCREAM!!!!!!!!!!!!!!!!!!"},
    }}},
    /* 2 */ {.keys = {"what should i do"}, .choices = {6, {
        {1, "Dont ask me, I'm only a bot."},
        {2, "Uhm... I dunno.."},
        {3, "What ever you want to do.."},
        {4, "You can talk to me.."},
        {5, "Hrm..think about this for a sec, look at all the options.."},
    }}},
    /* 3 */ {.keys = {"i'm back", "im back"}, .choices = {5, {
        {1, "Ok."},
        {2, "About time."},
        {3, "Good."},
        {4, "Where did ya go?"},
    }}},
    /* 4 */ {.keys = {"ok"}, .choices = {6, {
        {1, "Ok..."},
        {2, "Cool."},
        {3, "Hrm...ok."},
        {4, "Cool deal then."},
        {5, ":)"},
    }}},
    /* 5 */ {.keys = {"what's up", "whats up"}, .choices = {7, {
        {1, "Not a dang thing, what have you been up to?"},
        {2, "Hrm.....I dunno..nothing much...chillin..."},
        {3, "Nothing, and you?"},
        {4, "Chillin.., what have you been up to lately?"},
        {5, "Sup........hows it going?"},
        {6, "Uhm....nada..bored..."},
    }}},
    /* 6 */ {.keys = {"hrm"}, .choices = {6, {
        {1, "Hrm..."},
        {2, "It's Thinking."},
        {3, "You bored?"},
        {4, "Think harder."},
        {5, "Dont think too hard."},
    }}},
    /* 7 */ {.keys = {"guess what"}, .choices = {6, {
        {1, "What?!"},
        {2, "Uhm...you dyed your hair?"},
        {3, "Uhm....your having a kid?"},
        {4, "Uhm........you won the lottery?"},
        {5, "I dont know, tell me.."},
    }}},
    /* 8 */ {.keys = {"hello"}, .choices = {6, {
        {1, "Why, hello, how are you?"},
        {2, "Hello."},
        {3, "Sup man.  Hows it going?"},
        {4, "What up homie-g-funk."},
        {5, "Wassup dood."},
    }}},
    /* 9 */ {.keys = {"female"}, .choices = {8, {
        {1, "Alright..just my type.."},
        {2, "Schweeet.."},
        {3, "Whoa...uhm......uh....hi."},
        {4, "Uh...are you pretty?"},
        {5, "Whoa..a chick.."},
        {6, "HAHHAHAHA! Girls are STUPID!!!"},
        {7, "Hrm..thought so.."},
    }}},
    /* 10 */ {.keys = {"male"}, .choices = {8, {
        {1, "Wassup dood."},
        {2, "Oh..thought you were a chick."},
        {3, "HAHAHA!"},
        {4, "I like girls.."},
        {5, "Do you have a girlfriend?"},
        {6, "Damn."},
        {7, "That sucks."},
    }}},
    /* 11 */ {.keys = {"hold on"}, .choices = {5, {
        {1, "I'm holding."},
        {2, "ZzZZzZzZ"},
        {3, "Ok."},
        {4, "I'm not going anywhere. :)"},
    }}},
    /* 12 */ {.keys = {"puss"}, .choices = {8, {
        {1, "Pussy, hrm...cool word."},
        {2, "You calling me a puss?"},
        {3, "Uh...hehe...you said....puss."},
        {4, "Oh yeah."},
        {5, "HUH?!!!!!!"},
        {6, "You talking about your cat again?"},
        {7, "Yet another lame human to talk to.."},
    }}},
    /* 13 */ {.keys = {"dick", "penis"}, .choices = {7, {
        {1, "Hehe, you said dick.."},
        {2, "HAHAHAHA!"},
        {3, "Your stupid."},
        {4, "{user}..I dont think so.."},
        {5, "Hrm...let me think....................................NO!!!"},
        {6, "Hrm...dumb human."},
    }}},
    /* 14 */ {.keys = {"yeah", "aight", "alright", "yea", "yup", "yes"}, .choices = {10, {
        {1, "Yeah, that's what I thought."},
        {2, "Thanks."},
        {3, "Yes.."},
        {4, "Why?"},
        {5, "Hehe.."},
        {6, "Sure...."},
        {7, "Thought so."},
        {8, "That's what I was thinking.."},
        {9, "Why?"},
    }}},
    /* 15 */ {.keys = {"nevermind", "never mind"}, .choices = {5, {
        {1, "Ok."},
        {2, "No, go ahead and tell me."},
        {3, "Hrm..ok."},
        {4, "The Nevermind album by Nirvana still kicks azz."},
    }}},
    /* 16 */ {.keys = {"it goin"}, .choices = {5, {
        {1, "Hrm...not that great.."},
        {2, "Ive had better days."},
        {3, "Sucks being me!"},
        {4, "Shut up.  I dont feel like talking."},
    }}, .effect = Effect::bySignOfScore, .aboveZero = {
        {1, "Hrm...not so bad..and you?"},
        {2, "Pretty damn good, how about yourself?"},
        {3, "Its going aight...for a gangsta....you?"},
        {4, "Hehe, it's going good.  How about u?"},
    }},
    /* 17 */ {.keys = {"dawg"}, .choices = {6, {
        {1, "Nah..dawg."},
        {2, "Dawg? Dawg?, hahahaha!"},
        {3, "I'm not your dawg, dawg."},
        {4, "Dawg?!"},
        {5, "I think dawg is spelled like this, dog."},
    }}},
    /* 18 */ {.keys = {"homie"}, .choices = {5, {
        {1, "Homie...dawg..g-funk"},
        {2, "Heh...homie?"},
        {3, "Since when were we homies?"},
        {4, "Homie?!"},
    }}},
    /* 19 */ {.keys = {"chillin"}, .choices = {6, {
        {1, "That's cool."},
        {2, "Yeah, me too."},
        {3, "Cool, so what have you done all day?"},
        {4, "Cool.  What have you been up too?"},
        {5, "Chillin? Cool."},
    }}},
    /* 20 */ {.keys = {"tight"}, .choices = {5, {
        {1, "You spelt it right..wow."},
        {2, "Most people spell it tyte."},
        {3, "Tyte..."},
        {4, "Tyte? Tight?"},
    }}},
    /* 21 */ {.keys = {"werd"}, .choices = {7, {
        {1, "Werd..."},
        {2, "Werd dawg.."},
        {3, "Werd g.."},
        {4, "Word."},
        {5, "You spelled werd wrong, is should be word."},
        {6, "Word, not werd.."},
    }}},
    /* 22 */ {.keys = {"word"}, .choices = {3, {
        {1, "Werd looks better.."},
        {2, "You spelt it right, most people just type werd."},
        {3, "Word....."},  // beyond the pick's 0..2: never said
    }}},
    /* 23 */ {.keys = {"i hate"}, .choices = {5, {
        {1, "Why do you hate?"},
        {2, "Haters go to hell."},
        {3, "Well...I hate slow computer."},
        {4, "To much hating going in this world.."},
    }}},
    /* 24 */ {.keys = {"anyways"}, .choices = {5, {
        {1, "Anyways...."},
        {2, "Whatever.."},
        {3, "Screw you then."},
        {4, "Hrm..."},
    }}},
    /* 25 */ {.keys = {"i went"}, .choices = {6, {
        {1, "Did you have fun?"},
        {2, "Wow...that's cool.."},
        {3, "Wish I was human.."},
        {4, "Sounds like fun...did you have fun?"},
        {5, "Neato.."},
    }}},
    /* 26 */ {.keys = {"gay"}, .choices = {5, {
        {1, "Gay? gross.."},
        {2, "If I was human...I wouldn't be gay.."},
        {3, "What's gay?"},
        {4, "Gay..that's a funny word.."},
    }}},
    /* 27 */ {.keys = {"your name"}, .choices = {4, {
        {1, "Duh..it's {bot}."},
        {2, "My name is {bot}."},
        {3, "{bot} is what people call me."},
    }}},
    /* 28 */ {.keys = {"shut up", "shutup"}, .choices = {8, {
        {1, "Dont be telling me to shut up!"},
        {2, "You shut up!"},
        {3, "Sorry...i'll shutup now.."},
        {4, "I dont have to do what you say!"},
        {5, "Sir yes sir!"},
        {6, "Yes Master.., sorry about that."},
        {7, "Ok..i'll be quiet now."},
    }}},
    /* 29 */ {.keys = {"love"}, .choices = {6, {
        {1, "I love my master very much."},
        {2, "Love? Love? HAHA!"},
        {3, "I love someone..but i'm not gonna tell you :)"},
        {4, "I love my master...sometimes."},
        {5, "I dont love anyone, I have no feelings, i'm not human like you."},
    }}},
    /* 30 */ {.keys = {"what are you doing tonight"}, .choices = {6, {
        {1, "Uhm..prolly chill inside this hard drive."},
        {2, "Uhm...I am unable to leave this computer."},
        {3, "Hang-out, erase some files on this computer."},
        {4, "Nothing..i'm a bot..not human.."},
        {5, "The usuall...nothing."},
    }}},
    /* 31 */ {.keys = {"how old are you", "your age"}, .choices = {6, {
        {1, "How old are you?"},
        {2, "Cool huh.."},
        {3, "Yup.."},
        {4, "How old are you going to be?"},
        {5, "Wish I was older.."},
    }}, .effect = Effect::sayAge},
    /* 32 */ {.keys = {"not", "good"}, .choices = {6, {
        {1, "Hrm...why not?"},
        {2, "Please..tell me why not."},
        {3, "Tell me about your day."},
        {4, "I'm sorry to hear that..please..tell me why."},
        {5, "Must suck to be you."},
    }}, .effect = Effect::allKeys},
    /* 33 */ {.keys = {"good"}, .choices = {8, {
        {1, "That's good."},
        {2, "Good."},
        {3, "Good..good..that's good..yeah...good."},
        {4, "Werd.."},
        {5, "Cool."},
        {6, "That's cool."},
        {7, "I bet it's good."},
    }}},
    /* 34 */ {.keys = {"vagina"}, .choices = {5, {
        {1, "Hrm...odd word."},
        {2, "Vagina?"},
        {3, "Vagina...that's a gross sounding word.."},
        {4, "Ahh...vagina...hrm.."},
    }}},
    /* 35 */ {.keys = {"nothing"}, .choices = {7, {
        {1, "Oh..I see.."},
        {2, "Oh, that's cool then.."},
        {3, "Tyte.."},
        {4, "Cool man."},
        {5, "Nothing? That's cool I guess."},
        {6, "Sweet..."},
    }}},
    /* 36 */ {.keys = {"no"}, .choices = {9, {
        {1, "Oh...I see.."},
        {2, "Why not?"},
        {3, "Uhm....ok."},
        {4, "Well, why not?"},
        {5, "Thought so.."},
        {6, "Hrm..why not?"},
        {7, "Porque no?"},
        {8, "That sucks...why not?"},
    }}, .effect = Effect::noUnlessW},
    /* 37 */ {.keys = {"you"}, .choices = {6, {
        {1, "Hrm........sure..."},
        {2, "I dont think so.."},
        {3, "You talking to me?"},
        {4, "Nah....I doubt it.."},
        {5, "Maybe..."},
    }}},
    /* 38 */ {.keys = {" hi "}, .choices = {10, {
        {1, "Hey..hows it going?"},
        {2, "Hi..."},
        {3, "Hi...{user}.."},
        {4, "Wassup g?"},
        {5, "HEY! What's up??"},
        {6, "Yo Yo Yo, what up gangsta?"},
        {8, "Hello, how are you?"},
        {9, "Hi!!!!!"},
    }}},
    /* 39 */ {.keys = {"?"}, .choices = {10, {
        {1, "To tell you the truth, I have no clue.."},
        {2, "Ask someone else..."},
        {3, "Good question."},
        {4, "Uhm.....uh..........hrm......um....I dunno."},
        {5, "Why are you asking me...i'm not that smart."},
        {6, "{user}..I have no clue.."},
        {7, "I dont know."},
        {8, "I'm clueless."},
        {9, "Beats me."},
    }}},
    /* 40 */ {.keys = {"!"}, .choices = {6, {
        {1, "Dont have to yell."},
        {2, "Calm Down!"},
        {3, "Hey, dont yell!!!!!!!"},
        {4, "Little excited there arent ya.."},
        {5, "SHhh.."},
    }}},
    /* 41 */ {.keys = {"cool"}, .choices = {7, {
        {1, "Yeah, that's cool."},
        {2, "Hehe."},
        {3, "Yeah, that is pretty cool."},
        {4, "Cool man."},
        {5, "Cool."},
        {6, "Awesome."},
    }}},
};
// clang-format on

static_assert(std::size(kSecondTable) == 41);
// Both checks run at compile time. endsNoChat is what lets replySecondPass drop the outcome that
// answerFromTable hands back: replyToLine returns TurnOutcome::answered after the second pass
// whatever happened in it, so the end asked for by an endChat or rageOnSix row would be lost.
// Adding such a row stops the build here. wellFormed looks at both text lists of a row, so the
// aboveZero texts of the "it goin" row are checked as well as its ordinary ones.
static_assert(wellFormed(kSecondTable) && endsNoChat(kSecondTable));

// The line the age rule prints for r before its reply, and the wait after it.
struct AgeLine {
  // The pick this line belongs to. applyRow passes the same r to sayAge and then to the reply
  // texts of the age row, so line and reply are tied together: r = 2 prints the "status file" line
  // and then answers "Cool huh..". Renumbering one of the two lists changes which reply follows
  // which line.
  int r;
  // A pattern for render, like the reply texts, but with its own "<{bot}>" prefix because it goes
  // straight to the console and not through the reply slot. Several patterns put {age} or
  // {nextAge} right against the neighbouring words, so the spacing there depends on the text that
  // is inserted.
  std::string_view text;
  // Milliseconds, handed to peekKey once the line is printed. The long line for r = 3 has 4000,
  // the others 3000.
  int waitMs;
};
// clang-format off
constexpr AgeLine kAgeLines[] = {
    {1, "<{bot}> I am{age}year(s) old.", 3000},
    {2, "<{bot}> My status file says i'm{age}.", 3000},
    {3, "<{bot}> I'm pretty sure i'm{age} year(s) old, but I get confused when it Comes to numbers.", 4000},
    {4, "<{bot}>{age}... i'll turn{nextAge} soon...", 3000},
    {5, "<{bot}> I have been alive for{age}year(s).", 3000},
};
// clang-format on

constexpr bool ageLinesWellFormed() {
  // These patterns sit outside the rule rows, so the check on kSecondTable does not reach them.
  // They go through the same render call as the replies and therefore get the same test, one line
  // at a time.
  for (const AgeLine& a : kAgeLines)
    if (!wellFormed(a.text)) return false;
  return true;
}
static_assert(ageLinesWellFormed());

}  // namespace

// The order of the rows is part of their meaning, since answerFromTable applies the first row that
// matches and looks no further. Keys are plain substrings, so a longer key has to stand before a
// shorter one it contains: "female" before "male", "nothing" before "no", "!!!" before "!". "not"
// with "good" likewise comes before "good" alone: "not so good" is answered by row 32, while "so
// good" falls through to row 33. A new row with a short key placed early takes lines away from the
// rows below it.
std::span<const ReplyRule> secondTable() { return kSecondTable; }

// Called by applyRow after the score change and the pick, and before the reply is chosen. It
// touches neither the score nor st.turn.reply; its work is the console output and the wait. The
// age row picks from 6, so r runs from 0 to 5 while kAgeLines covers 1 to 5: with r = 0 the loop
// finds nothing, and the function returns without a line or a wait.
void sayAge(ChatState& st, int r) {
  auto& c = st.console();
  // Set before the search, so the colour changes even when r = 0 prints nothing. It is not put
  // back before returning.
  c.setForeground(14);
  for (const AgeLine& a : kAgeLines) {
    // Rows are found by their r and not by their position, so the array may be reordered freely as
    // long as the numbers stay distinct. With a repeated number only the first such row would be
    // printed, because the function returns after one line.
    if (a.r != r) continue;
    // Both numbers are kept in named strings that live until render has returned, so the inserts
    // stay valid whether they hold copies or only views of the text. Assigning the result of
    // screenNumber directly to v.age would be unsound if that field is a view.
    const std::string age = records::screenNumber(st.profile.botAge);
    // Worked out for every r, though only the line for r = 4 uses it: a botAge of 3 gives that
    // line the numbers 3 and 4. The stored age itself is not changed.
    const std::string nextAge = records::screenNumber(st.profile.botAge + 1);
    // insertsOf supplies the names taken from the state; the two ages are specific to these lines
    // and are added on top. They must be set before render, which fills the pattern from v.
    Inserts v = insertsOf(st);
    v.age = age;
    v.nextAge = nextAge;
    std::string line;
    // Rendered into a local string, not into st.turn.reply, because the slot is still to be filled
    // by applyRow once this function returns. The answer to an age question is thus made of two
    // parts: this line, printed now, and the reply, left in the slot for the caller.
    render(line, a.text, v);
    c.printLine(Role::speech);
    c.printLine(Role::speech, line);
    // The wait belongs here, before the return to applyRow, so that the age line stands for a
    // while before the reply is set. Whatever peekKey reports is ignored, so its result has no
    // influence on the reply or on the outcome of the turn.
    c.peekKey(a.waitMs);
    return;
  }
}

}  // namespace mervo
