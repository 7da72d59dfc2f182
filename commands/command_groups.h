// The commands, one procedure each, in their three groups. runCommand
// reaches them through its dispatch table; /exit has none, as its work is
// the end of the chat.
#pragma once

#include "state/chat_state.h"

namespace mervo::commands {

// Simple commands.
void saveMemory(ChatState& st);      // /save
void runSetup(ChatState& st);        // /runsetup
void listDirectory(ChatState& st);   // /dir
void searchFiles(ChatState& st);     // /search
void raiseScore(ChatState& st);      // /m
void colourOn(ChatState& st);        // /coloron
void colourOff(ChatState& st);       // /coloroff
void showClock(ChatState& st);       // /time
void showHelp(ChatState& st);        // /help
void showAbout(ChatState& st);       // /about
void sleepScreen(ChatState& st);     // /sleep
void unknownCommand(ChatState& st);  // any other line

// Memory editing commands.
void learnFact(ChatState& st);    // /learn
void showLearn(ChatState& st);    // /showlearn
void forgetLearn(ChatState& st);  // /forgetlearn
void eraseLearn(ChatState& st);   // /eraselearn
void addSterm(ChatState& st);     // /sterm
void showSterm(ChatState& st);    // /showsterm
void forgetSterm(ChatState& st);  // /forgetsterm
void eraseSterm(ChatState& st);   // /erasesterm

// History, status and profile commands.
void showHistory(ChatState& st);      // /history
void showBotHistory(ChatState& st);   // /bothistory
void clearAllHistory(ChatState& st);  // /clearallhistory
void showStats(ChatState& st);        // /stats
void changeStats(ChatState& st);      // /changestats

}  // namespace mervo::commands
