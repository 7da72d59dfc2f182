// The screens of kavi and the pieces they share.
#pragma once

#include <string_view>

#include "platform/services.h"
#include "records/bot_profile.h"

namespace mervo::companion {

// Where the screens' random numbers come from: fresh u values in [0, 1),
// and re-seeds from the time of day.
struct Chance {
  platform::Random& random;
  platform::Clock& clock;

  float pickUniform() { return random.uniform(); }
  void reseed() { random.reseed(clock.secondsSinceMidnight()); }
};

// Each screen returns when it is done; companionMain then ends the program.
void showHelpPages(platform::Services& services);
void showAboutScreen(platform::Services& services);
void showSleepScreen(platform::Services& services, const BotProfile& profile);
void showLostMessage(platform::Services& services);
void showErrorScreen(platform::Services& services, std::string_view errorText);

// Leaves "default" in kavi.cfg (a failed write changes nothing) and
// answers the exit status to end the process with.
int endCompanion(platform::Services& services, int status = 0);

}  // namespace mervo::companion
