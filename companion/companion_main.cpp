/*
 * Chooses and runs one screen by the mode word, and holds the small error and lost screens.
 * companionMain checks the profile first, then the word, then calls the matching function from a
 * table. Its return paths all go through endCompanion, so the word is put back to "default" on
 * failure as well.
 */
#include <string>

#include "companion/companion.h"
#include "companion/screens.h"
#include "records/profile_file.h"

namespace mervo {

using platform::Role;

namespace {

// These wrappers give the screens one signature, so that the table can hold plain function
// pointers.
void showHelp(platform::Services& s, const BotProfile&) { companion::showHelpPages(s); }
void showAbout(platform::Services& s, const BotProfile&) { companion::showAboutScreen(s); }
void showSleep(platform::Services& s, const BotProfile& p) { companion::showSleepScreen(s, p); }
void showLost(platform::Services& s, const BotProfile&) { companion::showLostMessage(s); }

struct ModeScreen {
  std::string_view modeWord;
  void (*show)(platform::Services&, const BotProfile&);
};

// Matched exactly, in this order; any other word gets the lost message.
constexpr ModeScreen kModeScreens[] = {
    {"about", showAbout},
    {"help", showHelp},
    {"default", showLost},
    {"sleep", showSleep},
};

}  // namespace

int companionMain(platform::Services& services) {
  services.console.clear(Role::speech);
  // Must come before the screen is shown: showAboutScreen picks its animation without re-seeding
  // first.
  services.random.reseed(services.clock.secondsSinceMidnight());

  const records::ProfileLoad load = records::readProfile(services.files);
  const BotProfile& profile = load.profile;
  if (!load.usable) {
    companion::showErrorScreen(services, "Unable to open the botsetup file.");
    return companion::endCompanion(services, 1);
  }

  std::string modeWord;
  records::readModeWord(services.files, modeWord);
  // The string starts empty and the read's result is not looked at, so an empty word counts as a
  // failed read.
  if (modeWord.empty()) {
    companion::showErrorScreen(services, "Unable to open kavi.cfg ");
    return companion::endCompanion(services, 1);
  }

  auto show = showLost;
  for (const ModeScreen& m : kModeScreens)
    if (m.modeWord == modeWord) {
      show = m.show;
      break;
    }
  show(services, profile);
  return companion::endCompanion(services);
}

namespace companion {

void showErrorScreen(platform::Services& services, std::string_view errorText) {
  platform::Console& console = services.console;
  console.clear(Role::speech);
  console.printLine(Role::speech, errorText);
  console.printLine(Role::speech);
  console.printLine(Role::speech, "Run mervo-setup to try and fix the error.");
  console.printLine(Role::keyPrompt);
  console.printLine(Role::keyPrompt, "<Press a key>");
  console.takeKey();
}

// Does not clear the screen itself, as companionMain has already done so.
void showLostMessage(platform::Services& services) {
  platform::Console& console = services.console;
  console.printLine(Role::speech, "Hello..I think your lost..run mervo");
  console.printLine(Role::speech);
  console.setForeground(4);
  console.printLine(Role::speech, "(Type /help if you need help with Mervo.");
  console.takeKey();
}

int endCompanion(platform::Services& services, int status) {
  // Runs after the screen has returned. If kavi is started again with no new word written, it
  // finds "default" and shows the lost message.
  records::writeModeWord(services.files, "default");
  return status;
}

}  // namespace companion
}  // namespace mervo
