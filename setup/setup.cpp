#include "setup/setup.h"

#include <cstring>

#include "records/lower_case.h"
#include "records/number.h"
#include "records/profile_file.h"

namespace mervo {

using platform::Role;

namespace {

// Strips spaces only, not tabs. A line of spaces becomes empty, which the askers treat like a bare
// Enter.
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Thrown when the input ends before an answer.
struct NoAnswer {};

std::string readAnswer(platform::Console& c) {
  std::string answer = trim(c.readLine());
  // Tested before the answer is used, as an empty line from an ended input could otherwise pass
  // for Enter and keep the old value.
  if (c.inputEnded()) throw NoAnswer{};
  return answer;
}

std::string askText(platform::Console& c, const std::string& label, const std::string& current) {
  for (;;) {
    c.setForeground(10);
    c.print(Role::speech, label + " [" + current + "]: ");
    c.setForeground(15);
    std::string answer = readAnswer(c);
    if (answer.empty()) answer = current;
    if (!answer.empty()) return answer;
    c.setForeground(12);
    c.printLine(Role::speech, "A name is needed.");
  }
}

float askNumber(platform::Console& c, const std::string& label, float current) {
  for (;;) {
    c.setForeground(10);
    c.print(Role::speech, label + " [" + records::formatNumber(current) + "]: ");
    c.setForeground(15);
    std::string answer = readAnswer(c);
    if (answer.empty()) return current;
    float value = 0;
    if (records::parseNumber(answer, value) && value >= 0) return value;
    c.setForeground(12);
    c.printLine(Role::speech, "Please type a number.");
  }
}

}  // namespace

bool runSetup(platform::Services& io, const BotProfile& defaults) {
  auto& c = io.console;
  BotProfile p = defaults;
  records::loadProfile(io.files, p);
  if (p.botName.empty()) p.botName = defaults.botName;
  if (p.masterName.empty()) p.masterName = defaults.masterName;

  c.setColours(7, 0);
  c.clear(Role::speech);
  c.setForeground(14);
  c.printLine(Role::speech, "MERVO setup");
  c.printLine(Role::speech, "-----------");
  c.setForeground(7);
  c.printLine(Role::speech, "Press Enter to keep the value in brackets.");
  c.printLine(Role::speech,
              "The master is you: type the first name you will give MERVO at its start.");
  c.printLine(Role::speech);

  try {
    p.botName = askText(c, "Bot's name", p.botName);
    p.botAge = askNumber(c, "Bot's age", p.botAge);
    // MERVO recognises its master by the lower-case first name typed at start.
    p.masterName = lowerCased(askText(c, "Master's first name", p.masterName));
    p.masterAge = askNumber(c, "Master's age", p.masterAge);
  } catch (const NoAnswer&) {
    c.print(Role::problem, "Input ended before the last answer: botsetup is left as it was.");
    c.printLine(Role::speech);
    return false;
  }

  c.printLine(Role::speech);
  const platform::FileResult saved = records::writeProfile(io.files, p);
  if (saved) {
    c.setForeground(10);
    c.printLine(Role::speech, "Settings saved in botsetup.");
  } else {
    c.setForeground(12);
    c.print(Role::problem, std::string("Could not save botsetup: ") + std::strerror(saved.error));
    c.printLine(Role::speech);
  }
  c.setForeground(7);
  c.printLine(Role::keyPrompt, "Press a key..");
  c.takeKey();
  return static_cast<bool>(saved);
}

}  // namespace mervo
