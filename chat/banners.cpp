// The box art of the chat screens: the turn screen's banner and the
// welcome box.
#include <string>

#include "chat/chat.h"

namespace mervo {

namespace {

// Code page 437 single-line box characters.
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kTeeDown = '\xC2';
constexpr char kTeeUp = '\xC1';

std::string run(char c, int n) { return std::string(n, c); }

}  // namespace

// The left cell: the product name with its mark, the version, the credit,
// each 14 columns wide.
const std::string (&turnBanner())[5] {
  static const std::string rows[5] = {
      kTopLeft + run(kHorizontal, 14) + kTeeDown + kHorizontal + run(kHorizontal, 42) + kTopRight +
          " Type /help to",
      kVertical + std::string(" MERVO ") + "*bot*" + "  " + kVertical + kTopLeft +
          run(kHorizontal, 42) + kBottomRight + " get a list of ",
      kVertical + std::string(" v. 1.0") + run(' ', 7) + kVertical + kVertical + run(' ', 42) +
          "  commands and help",
      kVertical + std::string("  Team Mervo  ") + kVertical + kBottomLeft + run(kHorizontal, 42) +
          kTopRight + " for MERVO.",
      kBottomLeft + run(kHorizontal, 14) + kTeeUp + kHorizontal + run(kHorizontal, 42) +
          kBottomRight,
  };
  return rows;
}

const std::string (&welcomeBox())[6] {
  static const std::string rows[6] = {
      kTopLeft + run(kHorizontal, 57) + kTopRight,
      kVertical + run(' ', 19) + "Welcome to MERVO" + run(' ', 22) + kVertical,
      kVertical + run(' ', 24) + "v. 1.0" + run(' ', 27) + kVertical,
      kVertical + run(' ', 19) + "by the MERVO team" + run(' ', 21) + kVertical,
      kVertical + run(' ', 57) + kVertical,
      kBottomLeft + run(kHorizontal, 57) + kBottomRight,
  };
  return rows;
}

}  // namespace mervo
