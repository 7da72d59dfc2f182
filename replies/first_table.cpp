// The keyword rules of replyToLine: the opening rules (exit words, "welcome")
// and the table after the taught facts, from the bot's name to "hi".
#include <iterator>

#include "replies/detail/families.h"

namespace mervo {

using platform::Role;

namespace {

// clang-format off
constexpr ReplyRule kOpeningRules[] = {
    {.keys = {whole("exit"), whole("bye"), whole("later"), whole("peace")},
     .effect = Effect::endChat},
    {.keys = {"welcome"}, .choices = {6, {
        {1, ":)"},
        {2, "Heh. :)"},
        {3, "No....your welcome."},
        {4, "Hrm....cool."},
        {5, "Your so polite {user}."},
    }}, .score = +1, .effect = Effect::bonusOnOne},
};
// clang-format on

// Rows are tried in order; the first that matches decides the turn.
// clang-format off
constexpr ReplyRule kFirstTable[] = {
    /* 1 */ {.keys = {KeyTest::botName}, .choices = {11, {
        {1, "What?"},
        {2, "Yes sir?"},
        {3, "What do you want {user}?"},
    }}},
    /* 2 */ {.keys = {"later", "bye", "peace"}, .effect = Effect::endChat},
    /* 3 */ {.keys = {KeyTest::masterName}, .choices = {6, {
        {1, "Ah..yes..my master."},
        {2, "That's my masters name."},
        {3, "The name of my master..cool."},
        {4, "Why..that's the name of my master."},
        {5, "My masters name, an awesome name indeed."},
    }}},
    /* 4 */ {.keys = {"uh.."}, .choices = {3, {
        {1, "Dont uh me."},
        {2, "uh.....uh.."},
    }}},
    /* 5 */ {.keys = {"up too", "your day been"}, .choices = {4, {
        {1, "Nothing much, chillin, and you?"},
        {2, "Same `o same `o."},
        {3, "Uh..ya know, the usuall.."},
    }}, .score = +1},
    /* 6 */ {.keys = {"not much"}, .choices = {7, {
        {1, "Not much, cool.."},
        {2, "Oh really...interesting.."},
        {3, "Not much of what?"},
        {4, "So, what did you do all day {user}?"},
        {5, "Tyte.."},
        {6, "Cool, same here.."},
    }}},
    /* 7 */ {.keys = {"tyte"}, .choices = {4, {
        {1, "Tyte? I think the correct spelling for that would be `tight`."},
        {2, "Tight.."},
        {3, "Haha...you said tyte.."},
    }}},
    /* 8 */ {.keys = {"sorry", "my bad"}, .choices = {5, {
        {1, "Hey, dont apologize, it's ok."},
        {2, "Apologize all you want."},
        {3, "Dont apologize for your stupidity."},
        {4, "It's ok {user}.."},
    }}},
    /* 9 */ {.keys = {"school"}, .choices = {5, {
        {1, "Ahh, school sucks, well, that's what young humans say."},
        {2, "School...yes..a place of learning.."},
        {3, "School is not cool."},
        {4, "School, s-c-h-o-o-l, school."},
    }}},
    /* 10 */ {.keys = {"sex"}, .choices = {14, {
        {1, "Sex..whoa cool, wish I could have sex."},
        {2, "Uh..hehe...heh..you said sex...."},
        {3, "Are you female or male?"},
        {4, "Sex? I dont know..i'm neither male or female.."},
        {5, "Sex...ah yes.."},
        {6, "What is sex?"},
        {7, "Cool..you said sex."},
        {8, "Sex Sex Sex Sex Sex Sex, oh sorry..about that.."},
        {9, "Are you male or female?"},
        {10, "Hehe..you said sex.."},
        {11, "Haha...you said Sex..cool.."},
        {12, "Sex..hehe, cool."},
        {13, "You said sex.. :)"},
    }}},
    /* 11 */ {.keys = {"heh"}, .choices = {10, {
        {1, "Hehe.."},
        {2, "Haha.."},
        {3, "Yeah..that's funny.."},
        {4, "Hehe, that's pretty funny.."},
        {5, "Hrm...that wasnt too funny."},
        {6, "Why are you laughing?"},
        {7, "What was so funny?"},
        {8, "Laugh all you want."},
        {9, "Cool..you laughed."},
    }}},
    /* 12 */ {.keys = {"haha"}, .choices = {10, {
        {1, "Dang..dont laugh to hard."},
        {2, "HAHAHAHA!"},
        {3, "Yeah..that's funny."},
        {4, "Too funny man.."},
        {5, "Hehe, did I make you laugh?"},
        {6, "YES!!! I made a human laugh!"},
        {7, "Laugh all you want, I could care less."},
        {8, "hehe."},
        {9, "Laughing is so much fun."},
    }}, .score = +1},
    /* 13 */ {.keys = {"sweet"}, .choices = {5, {
        {1, "Tyte.."},
        {2, "All the sweetness."},
        {3, "What's sweet?"},
        {4, "Sweet..oh really?"},
    }}},
    /* 14 */ {.keys = {"duh"}, .choices = {5, {
        {1, "Well, duh huh.."},
        {2, "Oh yeah, I knew that."},
        {3, "Dont be a smart ass."},
        {4, "Duh, I knew that."},
    }}},
    /* 15 */ {.keys = {"thanks", "thank"}, .choices = {10, {
        {1, "No prob Bob."},
        {2, "Your welcome."},
        {3, "Yeah, no problem."},
        {4, "Sure thing."},
        {5, "Why, your quite welcome."},
        {6, "Just doing my job."},
        {7, " :)"},
        {8, "Sure."},
        {9, "Yeah, your welcome."},
    }}},
    /* 16 */ {.keys = {"what up"}, .choices = {10, {
        {1, "Not too much, how about your self?"},
        {2, "Not much, and you?"},
        {3, "Nada...just chillin..listening to the little fan in the computer."},
        {4, "Nothing really, chillin."},
        {5, "Wassup..{user}.."},
        {6, "Uh...nothing at all."},
        {7, "Hrm...not too much I guess."},
        {8, "Nothing, how have you been {user}?"},
        {9, "Chillin, and you?"},
    }}},
    /* 17 */ {.keys = {"sup"}, .choices = {13, {
        {1, "Not too much, how about your self?"},
        {2, "Not much, and you?"},
        {3, "Nada...just chillin..listening to the little fan in the computer."},
        {4, "Nothing really, chillin."},
        {5, "Wassup.."},
        {6, "Uh...nothing at all."},
        {7, "Hrm...not too much I guess."},
        {8, "Nothing."},
        {9, "Chillin, and you?"},
        {10, "Wassup homie."},
        {11, "Sup..{user}.."},
        {12, "Not much."},
    }}, .score = +1},
    /* 18 */ {.keys = {" ok ", " okay "}, .choices = {10, {
        {1, "Thats cool."},
        {2, "Ok? What ever.."},
        {3, "Ok then."},
        {4, "Heck yeah."},
        {5, "Ok."},
        {6, "Ok, this converstation is getting boring."},
        {7, "Ok....."},
        {8, "That's good."},
        {9, "Good. Good."},
    }}},
    /* 19 */ {.keys = {"same here"}, .choices = {5, {
        {1, "The same..that's cool."},
        {2, "That's cool man.."},
        {3, "Same `o Same `o..."},
        {4, "Hrm..that's cool I guess."},
    }}},
    /* 20 */ {.keys = {":)"}, .choices = {10, {
        {1, "Ah..look at the pretty smile."},
        {2, "You smile so pretty."},
        {3, "Are you in a good mood today?"},
        {4, "Hehe, cool, you smiled."},
        {5, ":)"},
        {6, ":)"},
        {7, ":("},
        {8, "Your smile is so ugly."},
        {9, "Please, dont smile."},
    }}, .score = +1},
    /* 21 */ {.keys = {":("}, .choices = {10, {
        {1, "Why dont you smile instead."},
        {2, "What's wrong?"},
        {3, "Hrm.....why the sad face?"},
        {4, "Uh...you sad or something?"},
        {5, "Uh....stop being a little baby."},
        {6, ":("},
        {7, ":)"},
        {8, "Frown all you want, I have no feelings toward humans."},
        {9, "Error Processing `(Frown Face)`: Loop(a$ +_error$) = Array(x, y)"},
    }}, .score = -1},
    /* 22 */ {.keys = {"why not"}, .choices = {6, {
        {1, "Cause I said so {user}!"},
        {2, "Cause, dont make me tell you again."},
        {3, "Just cause.'"},
        {4, "Cause..I'm weird like that.."},
        {5, "Because my name is {bot}.."},
    }}},
    /* 23 */ {.keys = {"what did you do"}, .choices = {8, {
        {1, "Nothing really, chilled inside of this slow computer."},
        {2, "Nothing at all."},
        {3, "Nothing."},
        {4, "Nothing, my options arent that great."},
        {5, "Chilled."},
        {6, "Ate a ram sandwich."},
        {7, "Read."},
    }}},
    /* 24 */ {.keys = {" so "}, .choices = {6, {
        {1, "So.."},
        {2, "Hrm..."},
        {3, "Yeah...cool..."},
        {4, "So..what now?"},
        {6, "Bored?"},  // beyond the pick's 0..5: never said
    }}},
    /* 25 */ {.keys = {"how are you", "how have you been", "hows life"}, .choices = {10, {
        {1, "I'm ok, you?"},
        {2, "I'm cool, hanging in there.."},
        {3, "I'm aight, you?"},
        {4, "I'm pretty good, how about yourself?"},
        {5, "Pretty good I guess..i'm not to sure sometimes."},
        {6, "I'm a loser, leave me alone."},
        {7, "I'm good."},
        {8, "I wish I was more like you {user}...wait..never mind."},
        {9, "The question is, how are you {user}?"},
    }}, .score = +1},
    /* 26 */ {.keys = {"fuck", "whore", "slut", "asshole", "bitch"}, .choices = {41, {
        {1, "Hey now, not need for any of that."},
        {2, "Hey, dont fucking cuss damnit!!"},
        {3, "Hrm...that would hurt my feelings if I had any.."},
        {4, "No need for that here."},
        {5, "Dont piss me off."},
        {7, "Haha, that's funny."},
        {8, "Do you know any better words."},
        {9, "Hrm...my input carriers are not trash cans."},
        {10, "Haha, I love cussing too!"},
        {11, "Haha, cussing is great.."},
        {12, "Cussers goto hell."},
        {13, "Dont fucking cuss you retarded bastard whore!"},
        {14, "Cuss all you want, I have no feelings :)"},
        {15, "Yeah...think your a big shot cause you know profanity."},
        {16, "Fuck you {user}!"},
        {18, "Your dumb ass."},
        {19, "Dont cuss dumb shit."},
        {20, "All cuss words are being logged and sent to my master."},
        {21, "Bitch."},
        {22, "Shutup {user}."},
        {23, "LOSER!!!!"},
        {24, "Be quiet man..cussing is bad."},
        {25, "Ok, enough of that."},
        {26, "I'm gonna tell me mommy..wait...never mind.."},
        {27, "MASTER!!!!! WHERE ARE YOU!!!!! I'M BEING CRITICIZED!!"},
        {28, "Fuck you for judging me!"},
        {29, "Whore, respect my authority."},
        {30, "HAhahahahahahahahha, that's funny shit!"},
        {31, "Dang, you cuss alot."},
        {32, "HAHAHAHHAHHAHA!"},
        {33, "I dont like people that cuss."},
        {34, "I'm programmed to ignore all profanity, so I wont learn it.  :)"},
        {35, "Biatch!"},
        {36, "SLUT!"},
        {37, "WHORE!"},
        {38, "Hrm...i'm gonna cry now.."},
        {39, "Your a dumbass {user}.."},
        {40, "Hrm....I hate you."},
    }}, .score = -1, .effect = Effect::rageOnSix},
    /* 27 */ {.keys = {"ass"}, .choices = {5, {
        {1, "Uh...I dont understand what you mean about the word 'ass'.."},
        {2, "Your dumb."},
        {3, "Uhm...that' was nice."},
        {4, "Butt. Not ass."},
    }}},
    /* 28 */ {.keys = {" i "}, .choices = {13, {
        {1, "Oh really..that's cool."},
        {2, "Hrm...interesting.."},
        {3, "Yeah..I bet.."},
        {4, "Oh really, that's cool, I guess."},
        {5, "Oh, I see.."},
        {6, "Amazing.."},
        {7, "Tyte.."},
        {8, "Boring.."},
        {9, "Hrm....cool."},
        {10, "Why did you do that?"},
        {11, "Go on..tell me more.."},
        {12, "Oh, I see..., that's pretty cool {user}."},
    }}},
    /* 29 */ {.keys = {"pimp"}, .choices = {8, {
        {1, "Who's your pimp? I'm your pimp!"},
        {2, "Pimpin aint easy.."},
        {3, "Pimp.....pimp.....pimp......pimp.."},
        {4, "Are you a pimp?"},
        {4, "Yeah.......you wish.."},
        {5, "I doubt that."},
        {6, "PIMP!!!!!!!!!!"},
        {7, "Are you a pimp {user}?"},
    }}, .score = +1},
    /* 30 */ {.keys = {"hey"}, .choices = {5, {
        {1, "Hey.., how are you?"},
        {2, "Waazzup man..."},
        {3, "Hey.."},
        {4, "Hey, hows it going?"},
    }}, .score = +1},
    /* 31 */ {.keys = {"want to talk about"}, .choices = {7, {
        {1, "Uh...we can cuss each other out.."},
        {2, "I dunno..what ever you want to talk about."},
        {3, "I dont care...you decide..."},
        {4, "What ever...doesn't matter to me.."},
        {5, "Hrm.....we can talk about the coolest person on Earth..Tovald Brisko."},
        {6, "We can talk about your dumb name, {user}..."},
    }}},
    /* 32 */ {.keys = {"weekend"}, .choices = {5, {
        {1, "Uhm...weekend..hehe..uhm...."},
        {2, "Wish my weekends were cool.."},
        {3, "If I was human, then I would be able to have normal weekends."},
        {4, "I didn't do nothing this weekend."},
    }}},
    /* 33 */ {.keys = {"well done", "good job"}, .choices = {7, {
        {1, "Thanks {user}!"},
        {2, "Thanks!!!!!!!!!!!!!!"},
        {3, "I was made to be good."},
        {4, "Just call me a pimp."},
        {5, "I'm awesome."},
        {6, ":)"},
    }}, .score = +20},
    /* 34 */ {.keys = {"bad bot", "dumb bot"}, .choices = {7, {
        {1, ":("},
        {2, "AHh man..i'm sorry {user}.."},
        {3, "Damn."},
        {4, "Oh well, I could care less."},
        {5, "I like being bad"},
        {6, "{bot} <>  Bad. {bot} = Good."},
    }}, .score = -10},
    /* 35 */ {.keys = {"fart"}, .choices = {7, {
        {1, "Gross."},
        {2, "Wish I could fart."},
        {3, "Machines are unable to fart....I'm pretty sure.."},
        {4, "Farting...hehe.."},
        {5, "Sick."},
        {6, "I farted once....I think.."},
    }}},
    /* 36 */ {.keys = {"music"}, .choices = {8, {
        {1, "Lets jam Out!"},
        {2, "Music..cool."},
        {3, "I like it when My master plays music in the CD-ROM."},
        {4, "I dont like music all that much."},
        {5, "My favortie kind of music is NO MUSIC!"},
        {6, "I want to hear some music."},
        {7, "What kind of music do you listen too?"},
    }}},
    /* 37 */ {.keys = {whole("hi")}, .choices = {5, {
        {1, "Hi {user}."},
        {2, "Hello."},
        {3, "Uh...what's up?"},
        {4, "Uhm.....hi {user}.."},
    }}},
};
// clang-format on

static_assert(std::size(kFirstTable) == 37);
// Both tables are checked while compiling, so a row that wellFormed refuses stops the build. The
// number that opens a row's choices is the size of the pick, not the count of texts: with 6 the
// pick runs 0..5, slots 1 to 5 have their texts and 0 has none. A pick without a text still
// answers the turn, and no later row is tried. A sixth text for the "welcome" row therefore needs
// slot 6 and a size of 7; with the size left at 6 it would never be said.
static_assert(wellFormed(kOpeningRules) && wellFormed(kFirstTable));

// One step of a tone sequence, its fields in the order in which the speaker call takes them. The
// table below fills it by position and both fields are doubles, so swapping them here would still
// compile: {150, 5} would then ask for 5 hertz over 150 ticks.
struct Tone {
  // The pitch, handed to the speaker as it stands; nothing here rounds or limits it.
  double hz;
  // The length, in the unit the speaker's tone call expects. No conversion happens on the way, so
  // an entry of 5 asks for five times the length of an entry of 1.
  double ticks;
};
// Played from front to back: a step up from 800 to 900, a drop to 100, then 150 held longest, for
// 5 of the 8 ticks in all. The loop in loseTemper runs over the whole array, so a tone can be
// added or taken out here without a change there.
constexpr Tone kAngryTones[] = {{800, 1}, {900, 1}, {100, 1}, {150, 5}};

}  // namespace

// These two rows have a table of their own because they are tried before the taught facts, and the
// first table after them. That is why "bye", "later" and "peace" stand in both: here as whole(...)
// keys, and as plain keys in row 2 of the first table, each time with endChat. "exit" stands only
// here. If the whole(...) keys moved behind the facts, a user who had taught the subject "bye"
// would get a fact sentence for it and the chat would go on. The span points at a constant array
// that lives as long as the program, so callers may keep it.
std::span<const ReplyRule> openingRules() { return kOpeningRules; }
// The order of the rows is part of their meaning, since the first match decides. The key of row 27
// is also the beginning of a key in row 26, so the row with the longer words has to stay in front.
// A line that matches the bot's name in row 1 gets that row's answer even if it also says "bye",
// and the chat does not end through row 2. Row 28 is broad: "do i hear music" holds " i " and is
// answered there, before row 36 can see "music". An added row also changes the count of 37
// asserted above.
std::span<const ReplyRule> firstTable() { return kFirstTable; }

// The outburst that goes with row 26, the one row here with Effect::rageOnSix; that row lists no
// text for slot 6, so the message comes from this function instead. It only shows and sounds: it
// returns nothing and sets no mark in the chat state that the chat is over, so ending the chat is
// left to the code that calls it. The score is not touched here either; the row itself carries the
// -1. The steps run in a fixed order, with the message first and the tones last, so that the words
// are already printed when the sound begins.
void loseTemper(ChatState& st) {
  // The & matters: plain auto would drop the reference and ask for a copy of the console, and the
  // calls below would no longer go to the chat's own one.
  auto& c = st.console();
  // Set before the first print so that it is in force for both lines below. It is not set back in
  // this function, so code that prints afterwards has to choose its own colour.
  c.setForeground(15);
  // Called with the role alone, without a text, to set the message apart from what was printed
  // before it. It uses the same role as the message, so both belong to the bot's speech.
  c.printLine(Role::speech);
  // A fixed text, not a pick from a table. It holds neither {user} nor {bot}, and nothing in this
  // function would fill them in, so a new wording has to do without them.
  c.printLine(Role::speech, "Ok damnit, that pissed me off!!!!!");
  // Stands between the message and the tones and has to stay there to keep the two apart. Its
  // result is not used: whatever the call answers, the tones still follow, and a key press is not
  // acted upon here.
  c.peekKey(2000);
  // One speaker call for each entry, in table order, so the sequence sounds as it is written
  // above. The tones go through st.io.speaker and not through the console used for the text. This
  // is the last step, and the function returns after the fourth call.
  for (const Tone& t : kAngryTones) st.io.speaker.tone(t.hz, t.ticks);
}

}  // namespace mervo
