// The about screen: a ring animation, the text page with the running name,
// and the closing sweep. Each animation is a small model with a set-up and
// one step, so a step can be driven on its own.
#pragma once

#include <array>
#include <string_view>

#include "companion/screens.h"
#include "platform/graphics.h"

namespace mervo::companion {

// Model steps a second, near the pace of a console of the time.
constexpr double kRingStepsPerSecond = 400;  // a cycle of 2000 steps lasts 5 seconds
constexpr double kDriftPassesPerSecond = 15;
constexpr double kMarqueeStepsPerSecond = 12;
constexpr double kSweepOutlinesPerSecond = 400;

// Five sets of concentric rings grow from random centres; a cycle ends at
// step 2000 and the next starts from new centres.
struct ExpandingRings {
  static constexpr int kCycleSteps = 2000;
  struct Centre {
    float x = 0, y = 0;
  };

  std::array<Centre, 5> centres{};
  float radius = 10;
  int stepCount = 0;
  int ringColour = 0;  // kept from one cycle to the next
  int colourInterval = 0;
  int sinceColourChange = 0;

  // Starts a cycle.
  void setUp(Chance& chance);
  // One step: starts a new cycle if the last one is complete, grows the
  // rings, changes colour when the count since the last change meets the
  // interval, and draws.
  void step(Chance& chance, platform::Framebuffer& fb);
};

struct DriftDirection {
  int firstValue;  // of p = floor(u * 100); each direction holds a quarter
  std::string_view word;
  int xSign, ySign;
};

constexpr DriftDirection kDriftDirections[] = {
    {0, "add", +1, +1},
    {25, "subtract", -1, -1},
    {50, "addsubtract", +1, -1},
    {75, "subtractadd", -1, +1},
};

// A hundred circles drift together, flashing in random colours and, unless
// "norings" is picked, leaving ring-filled discs behind. Centres are never
// wrapped: circles drift off the screen until the drift brings them back.
struct DriftingCircles {
  static constexpr int kCount = 100;
  struct Circle {
    float x = 0, y = 0, radius = 0;
  };

  std::array<Circle, kCount> circles{};
  bool norings = false;
  float largestRadius = 0;                    // m
  int driftRange = 0;                         // D
  int drift = 0;                              // d of the last pass
  const DriftDirection* direction = nullptr;  // of the last pass

  void setUp(Chance& chance, platform::Framebuffer& fb);
  // A pass in two parts, so that a screen can be shown between them: the
  // drift, the coloured outlines and the rings; then the outlines' erase.
  void drawPass(Chance& chance, platform::Framebuffer& fb);
  void erasePass(platform::Framebuffer& fb);
  void step(Chance& chance, platform::Framebuffer& fb) {
    drawPass(chance, fb);
    erasePass(fb);
  }
};

// The product name running left along row 15 of the text page, re-entering
// at the right edge letter by letter.
struct Marquee {
  static constexpr std::string_view kName = "MERVO";
  static constexpr int kRow = 15;

  std::array<int, 5> columns{70, 71, 72, 73, 74};

  void setUp() { columns = {70, 71, 72, 73, 74}; }
  void step(Chance& chance, platform::Framebuffer& fb);
};

// Clears the framebuffer and prints the text page.
void printTextPage(platform::Framebuffer& fb);

// Black outlines shrinking onto (275, 275), one radius a step from 600 to 0;
// answers false after radius 0.
struct ClosingSweep {
  int radius = 600;
  bool step(platform::Framebuffer& fb);
};

// The stages, each paced by the clock and shown on the terminal. The
// animations and the marquee end at a key (the key is taken); the sweep
// runs to its end and drops keys pressed meanwhile.
void runExpandingRings(platform::Services& services, platform::Framebuffer& fb);
void runDriftingCircles(platform::Services& services, platform::Framebuffer& fb);
void runTextPage(platform::Services& services, platform::Framebuffer& fb);
void runClosingSweep(platform::Services& services, platform::Framebuffer& fb);

}  // namespace mervo::companion
