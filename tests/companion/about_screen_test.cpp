#include <gtest/gtest.h>

#include <sstream>

#include "companion/about_screen.h"
#include "companion/pacing.h"
#include "recording.h"
#include "records/number.h"
#include "tests/support/frames.h"
#include "tests/support/own_folder.h"
#include "tests/support/picks.h"

using namespace mervo;
using namespace mervo::companion;
using namespace mervo::platform;
using mervo::testing::framebufferDifferences;
using mervo::testing::gridDifferences;
using mervo::testing::padded;
using mervo::testing::pick;
using mervo::testing::RecordingServices;
using mervo::testing::renderCells;
using mervo::testing::writePpm;

namespace {

struct AboutModels : ::testing::Test {
  FakeServices f;
  Chance chance{f.random, f.clock};
  Framebuffer fb;

  int litCount() {
    int n = 0;
    for (int y = 0; y < Framebuffer::kHeight; ++y)
      for (int x = 0; x < Framebuffer::kWidth; ++x) n += fb.pixel(x, y) != 0;
    return n;
  }
};

// ---- expanding rings

struct Rings : AboutModels {
  ExpandingRings rings;
  // Centres (100, 100), (200, 150), (300, 200), (400, 250), (500, 599).
  // The five outlines of one step on the expected picture.
  void expectRings(Framebuffer& expected, float radius, int colour) const {
    for (const ExpandingRings::Centre& c : rings.centres) expected.circle(c.x, c.y, radius, colour);
  }
  void setUpWithInterval(int interval) {
    f.random.add({pick(100, 600), pick(100, 600), pick(200, 600), pick(150, 600), pick(300, 600),
                  pick(200, 600), pick(400, 600), pick(250, 600), pick(500, 600), pick(599, 600),
                  pick(interval, 100)});
    rings.setUp(chance);
  }
};

TEST_F(Rings, SetUpPicksFiveCentresAndTheInterval) {
  rings.ringColour = 5;
  setUpWithInterval(42);
  EXPECT_EQ(f.random.reseeds, 1);
  EXPECT_EQ(f.random.remaining(), 0u);
  EXPECT_FLOAT_EQ(rings.centres[0].x, 100);
  EXPECT_FLOAT_EQ(rings.centres[0].y, 100);
  EXPECT_FLOAT_EQ(rings.centres[3].x, 400);
  EXPECT_FLOAT_EQ(rings.centres[3].y, 250);
  EXPECT_FLOAT_EQ(rings.centres[4].y, 599);  // below the screen
  EXPECT_FLOAT_EQ(rings.radius, 10);
  EXPECT_EQ(rings.stepCount, 0);
  EXPECT_EQ(rings.sinceColourChange, 0);
  EXPECT_EQ(rings.colourInterval, 42);
  EXPECT_EQ(rings.ringColour, 5);  // kept across cycles
}

TEST_F(Rings, StepsGrowTheRingsAndChangeColourWhenTheCounterMeetsTheInterval) {
  setUpWithInterval(2);
  rings.step(chance, fb);  // no pick: the counter is 1
  EXPECT_FLOAT_EQ(rings.radius, 10.2f);
  EXPECT_EQ(rings.ringColour, 0);  // the first rings are black
  EXPECT_EQ(litCount(), 0);

  f.random.add({pick(6, 16)});
  rings.step(chance, fb);
  EXPECT_EQ(rings.ringColour, 7);  // floor(u * 16 + 1)
  EXPECT_EQ(rings.sinceColourChange, 0);
  EXPECT_FLOAT_EQ(rings.radius, 10.4f);
  Framebuffer expected;
  for (auto [x, y] : {std::pair{100, 100}, {200, 150}, {300, 200}, {400, 250}, {500, 599}})
    expected.circle(static_cast<float>(x), static_cast<float>(y), 10.4f, 7);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(fb.pixel(x, y), expected.pixel(x, y)) << x << "," << y;

  f.random.add({pick(15, 16)});
  rings.step(chance, fb);
  rings.step(chance, fb);
  EXPECT_EQ(rings.ringColour, 16);
  EXPECT_EQ(f.random.remaining(), 0u);
  expectRings(expected, 10.6f, 7);
  expectRings(expected, 10.8f, 16);
  EXPECT_EQ(framebufferDifferences(expected, fb), "");
}

TEST_F(Rings, StepHundredWidensTheInterval) {
  setUpWithInterval(30);
  f.random.add({pick(2, 16), pick(3, 16), pick(4, 16)});  // the changes at steps 30, 60 and 90
  for (int i = 0; i < 169; ++i) rings.step(chance, fb);   // a further pick would throw
  EXPECT_EQ(rings.colourInterval, 80);
  EXPECT_EQ(rings.ringColour, 5);
  EXPECT_EQ(f.random.remaining(), 0u);
  f.random.add({pick(8, 16)});
  rings.step(chance, fb);  // 80 steps after the last change
  EXPECT_EQ(rings.ringColour, 9);
  EXPECT_EQ(rings.sinceColourChange, 0);
}

TEST_F(Rings, AnIntervalOfZeroKeepsTheColourForTheWholeCycle) {
  rings.ringColour = 9;
  setUpWithInterval(0);
  Framebuffer expected;
  float radius = 10;
  for (int i = 0; i < ExpandingRings::kCycleSteps; ++i) {
    radius += 0.2f;
    expectRings(expected, radius, 9);
  }
  for (int i = 0; i < ExpandingRings::kCycleSteps - 1; ++i) rings.step(chance, fb);  // no picks
  EXPECT_EQ(rings.ringColour, 9);
  EXPECT_EQ(rings.colourInterval, 50);
  EXPECT_NEAR(rings.radius, 409.8f, 0.05f);
  EXPECT_EQ(f.random.reseeds, 1);

  // The last step of the cycle draws and starts nothing: a key found by
  // the poll after it ends the rings with no new cycle drawn.
  rings.step(chance, fb);
  EXPECT_EQ(rings.stepCount, ExpandingRings::kCycleSteps);
  EXPECT_NEAR(rings.radius, 410.0f, 0.05f);
  EXPECT_EQ(f.random.reseeds, 1);
  EXPECT_EQ(fb.pixel(510, 100), 9);                     // the outermost ring around (100, 100)
  EXPECT_EQ(framebufferDifferences(expected, fb), "");  // the whole cycle and nothing else

  // The step after it starts the next cycle and takes its first step.
  f.random.add({pick(10, 600), pick(10, 600), pick(20, 600), pick(20, 600), pick(30, 600),
                pick(30, 600), pick(40, 600), pick(40, 600), pick(50, 600), pick(50, 600),
                pick(7, 100)});
  rings.step(chance, fb);
  EXPECT_EQ(f.random.reseeds, 2);
  EXPECT_EQ(f.random.remaining(), 0u);
  EXPECT_EQ(rings.stepCount, 1);
  EXPECT_EQ(rings.sinceColourChange, 1);
  EXPECT_FLOAT_EQ(rings.radius, 10.2f);
  EXPECT_EQ(rings.colourInterval, 7);
  EXPECT_FLOAT_EQ(rings.centres[4].x, 50);
  EXPECT_EQ(rings.ringColour, 9);
  EXPECT_EQ(fb.pixel(60, 50), 9);   // radius 10.2 around (50, 50)
  expectRings(expected, 10.2f, 9);  // drawn over the last cycle's picture
  EXPECT_EQ(framebufferDifferences(expected, fb), "");
}

// ---- drifting circles

struct Drifting : AboutModels {
  DriftingCircles drifting;
};

TEST_F(Drifting, SetUpPicksFlagRadiusCentresRangeAndRadii) {
  fb.setPixel(5, 5, 3);
  std::vector<float> u{pick(50, 100), 0.5f};  // "norings"; m = 20
  for (int i = 0; i < DriftingCircles::kCount; ++i) {
    u.push_back(pick(i, 650));
    u.push_back(pick(649 - i, 650));
  }
  u.push_back(pick(0, 10));  // D
  for (int i = 0; i < DriftingCircles::kCount; ++i) u.push_back(i == 0 ? 0.0f : 0.999f);
  f.random.values = u;
  drifting.setUp(chance, fb);
  EXPECT_EQ(f.random.reseeds, 1);
  EXPECT_EQ(f.random.remaining(), 0u);
  EXPECT_EQ(fb.pixel(5, 5), 0);  // cleared
  EXPECT_TRUE(drifting.norings);
  EXPECT_FLOAT_EQ(drifting.largestRadius, 20);
  EXPECT_FLOAT_EQ(drifting.circles[0].x, 0);
  EXPECT_FLOAT_EQ(drifting.circles[0].y, 649);
  EXPECT_FLOAT_EQ(drifting.circles[99].x, 99);
  EXPECT_FLOAT_EQ(drifting.circles[99].y, 550);
  EXPECT_EQ(drifting.driftRange, 0);
  EXPECT_FLOAT_EQ(drifting.circles[0].radius, 1);
  EXPECT_FLOAT_EQ(drifting.circles[1].radius, 20);  // up to the whole part of m

  f.random.values = {pick(49, 100), 0.0f};
  f.random.next = 0;
  f.random.fallback = 0.0f;
  drifting.setUp(chance, fb);
  EXPECT_FALSE(drifting.norings);
  EXPECT_FLOAT_EQ(drifting.largestRadius, 5);
}

TEST_F(Drifting, EachPassDriftsEveryCircleOneWay) {
  struct Case {
    int p;
    const char* word;
    int dx, dy;
  };
  const Case cases[] = {{0, "add", 1, 1},           {24, "add", 1, 1},
                        {25, "subtract", -1, -1},   {49, "subtract", -1, -1},
                        {50, "addsubtract", 1, -1}, {74, "addsubtract", 1, -1},
                        {75, "subtractadd", -1, 1}, {99, "subtractadd", -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    DriftingCircles d;
    d.norings = true;
    d.driftRange = 0;
    for (int i = 0; i < DriftingCircles::kCount; ++i) d.circles[i] = {100.0f + i, 200.0f, 3};
    f.random.values = {0.99f, pick(c.p, 100)};  // with D = 0 the drift is 1 whatever u is
    f.random.next = 0;
    f.random.fallback = 0.5f;
    d.step(chance, fb);
    EXPECT_EQ(d.drift, 1);
    EXPECT_EQ(d.direction->word, c.word);
    EXPECT_FLOAT_EQ(d.circles[7].x, 107.0f + c.dx);
    EXPECT_FLOAT_EQ(d.circles[7].y, 200.0f + c.dy);
  }
}

TEST_F(Drifting, TheDriftIsOneToTheRange) {
  drifting.driftRange = 9;
  for (auto [u, d] : {std::pair{0.0f, 1}, {0.5f, 5}, {0.999f, 9}}) {
    f.random.values = {u, pick(0, 100)};
    f.random.next = 0;
    f.random.fallback = 0.5f;
    drifting.norings = true;
    drifting.step(chance, fb);
    EXPECT_EQ(drifting.drift, d);
  }
}

TEST_F(Drifting, WithNoringsThePassLeavesTheScreenBlack) {
  drifting.norings = true;
  drifting.driftRange = 4;
  for (int i = 0; i < DriftingCircles::kCount; ++i)
    drifting.circles[i] = {6.0f * i, 4.5f * i, static_cast<float>(1 + i % 30)};
  f.random.values = {0.5f, pick(60, 100)};
  f.random.fallback = 0.7f;  // every outline in a bright colour
  drifting.step(chance, fb);
  EXPECT_EQ(f.random.next, 2u);  // the rest came from the fallback: 100 outline colours
  EXPECT_EQ(f.random.reseeds, 1);
  EXPECT_EQ(litCount(), 0);
  EXPECT_EQ(framebufferDifferences(Framebuffer(), fb), "");
  EXPECT_FLOAT_EQ(drifting.circles[10].x, 63);
  EXPECT_FLOAT_EQ(drifting.circles[10].y, 42);
}

TEST_F(Drifting, WithoutNoringsEachCircleIsFilledWithRingsAndItsEdgeErased) {
  drifting.norings = false;
  drifting.driftRange = 3;
  drifting.circles[0] = {100, 100, 2};
  for (int i = 1; i < DriftingCircles::kCount; ++i) drifting.circles[i] = {-1000, -1000, 1};
  std::vector<float> u{0.0f, pick(0, 100)};  // d = 1, "add"
  u.push_back(0.25f);                        // circle 1's outline: 0.25 * 16 + 1 = 5
  for (int i = 1; i < DriftingCircles::kCount; ++i) u.push_back(0.5f);
  for (float c : {9.0f, 10.0f, 11.0f, 12.0f, 13.0f}) u.push_back(c / 16);  // radii 2, 1.5, 1, .5, 0
  for (int i = 1; i < DriftingCircles::kCount; ++i) u.insert(u.end(), {0.1f, 0.1f, 0.1f});
  f.random.values = u;
  drifting.step(chance, fb);
  EXPECT_EQ(f.random.remaining(), 0u);

  Framebuffer expected;
  expected.circle(101, 101, 2, 5);
  for (auto [r, c] : {std::pair{2.0f, 9}, {1.5f, 10}, {1.0f, 11}, {0.5f, 12}, {0.0f, 13}})
    expected.circle(101, 101, r, c);
  expected.circle(101, 101, 2, 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(fb.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(fb.pixel(101, 101), 13);
  EXPECT_EQ(fb.pixel(103, 101), 0);
  EXPECT_EQ(framebufferDifferences(expected, fb), "");  // the text grid too
}

// A whole pass of a hundred circles of many sizes, at and across the edges,
// against a pass that draws every outline and every ring on its own.
TEST_F(Drifting, APassOfRingsGivesThePictureOfEachRingDrawnInTurn) {
  drifting.norings = false;
  drifting.driftRange = 5;
  for (int i = 0; i < DriftingCircles::kCount; ++i)
    drifting.circles[i] = {static_cast<float>((i * 67) % 700 - 30),
                           static_cast<float>((i * 41) % 540 - 30), static_cast<float>(i % 36)};
  drifting.circles[7].radius = 4.8f;  // not a ring's radius: its outline shows past its rings
  drifting.circles[8].radius = 6.5f;
  std::vector<float> u{pick(2, 5), pick(80, 100)};  // d = 3, "subtractadd"
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  for (int i = 0; i < DriftingCircles::kCount; ++i) u.push_back(next());
  for (const auto& c : drifting.circles)
    for (int h = static_cast<int>(2 * c.radius); h >= 0; --h) u.push_back(next());
  f.random.values = u;
  // Both pictures start with the same rings of an earlier pass.
  for (int r = 0; r < 30; ++r) fb.circle(300, 200, static_cast<float>(r), r % 17);
  Framebuffer expected = fb;
  const auto circles = drifting.circles;
  drifting.drawPass(chance, fb);
  EXPECT_EQ(f.random.remaining(), 0u);

  std::size_t used = 2;
  for (const auto& c : circles)
    expected.circle(c.x - 3, c.y + 3, c.radius, records::roundHalfEven(u[used++] * 16 + 1));
  for (const auto& c : circles)
    for (int h = static_cast<int>(2 * c.radius); h >= 0; --h)
      expected.circle(c.x - 3, c.y + 3, 0.5f * static_cast<float>(h),
                      records::roundHalfEven(u[used++] * 16));
  EXPECT_EQ(framebufferDifferences(expected, fb), "");
  drifting.erasePass(fb);
  for (const auto& c : circles) expected.circle(c.x - 3, c.y + 3, c.radius, 0);
  EXPECT_EQ(framebufferDifferences(expected, fb), "");
}

// ---- the text page

TEST_F(AboutModels, TextPageLinesAndColours) {
  printTextPage(fb);
  EXPECT_EQ(fb.rowText(1).substr(0, 14), "MERVO ver 1.0 ");
  EXPECT_EQ(fb.text(1, 1).fg, 10);
  EXPECT_EQ(fb.rowText(2).substr(0, 14), "------------- ");
  EXPECT_EQ(fb.text(2, 1).fg, 14);
  EXPECT_EQ(fb.text(4, 1).fg, 4);
  EXPECT_EQ(fb.text(5, 1).fg, 3);
  EXPECT_EQ(fb.rowText(7), padded("      This is my first ever completed program I have written."));
  EXPECT_EQ(fb.rowText(9), padded("      hobby, and finished it around the middle of June.  "));
  EXPECT_EQ(fb.rowText(11), padded("      Thanks for trying out MERVO, have fun. "));
  EXPECT_EQ(fb.text(7, 7).fg, 10);
  EXPECT_EQ(fb.rowText(14).substr(0, 24), "(Be creative with MERVO)");
  EXPECT_EQ(fb.text(14, 1).fg, 11);
  EXPECT_EQ(fb.rowText(15), std::string(80, ' '));  // the marquee's row
  EXPECT_EQ(fb.rowText(16).substr(0, 41), "(Type /help if you need help with Mervo.)");
  EXPECT_EQ(fb.text(16, 1).fg, 4);
  EXPECT_EQ(fb.rowText(18), padded("Contact: see REPORTING BUGS in man mervo"));
  EXPECT_EQ(fb.text(18, 1).fg, 10);
  EXPECT_EQ(fb.rowText(19), padded("/usr/share/doc/mervo/ <--- Check for Updates on MERVO."));
  EXPECT_EQ(fb.rowText(20), std::string(80, ' '));
}

std::string marqueeRow(const Framebuffer& fb) { return fb.rowText(Marquee::kRow); }

// Nothing but the marquee's row is written: no other text, no pixel.
std::string strayOutsideTheMarquee(const Framebuffer& fb) {
  std::ostringstream stray;
  for (int row = 1; row <= Framebuffer::kTextRows; ++row)
    if (row != Marquee::kRow && fb.rowText(row) != std::string(80, ' '))
      stray << "text row " << row << "\n";
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x)
      if (fb.pixel(x, y) != 0) {
        stray << "pixel " << x << "," << y << "\n";
        return stray.str();
      }
  return stray.str();
}

TEST_F(AboutModels, MarqueeDrawsEachLetterInItsOwnColourAndMovesLeft) {
  Marquee m;
  fb.locate(15, 75);
  fb.print("#");
  // 16.5 rounds to 16 and 1.5 to 2: halves go to even.
  f.random.values = {0.96875f, 0.03125f, pick(3, 16), 0.0f, 0.999f};
  m.step(chance, fb);
  EXPECT_EQ(f.random.reseeds, 1);  // the pause
  EXPECT_EQ(marqueeRow(fb).substr(69, 6), "MERVO ");
  EXPECT_EQ(fb.text(15, 70).fg, 16);
  EXPECT_EQ(fb.text(15, 71).fg, 2);
  EXPECT_EQ(fb.text(15, 72).fg, 4);
  EXPECT_EQ(fb.text(15, 73).fg, 1);
  EXPECT_EQ(fb.text(15, 74).fg, 17);
  EXPECT_EQ(m.columns, (std::array<int, 5>{69, 70, 71, 72, 73}));
  f.random.fallback = 0.5f;
  m.step(chance, fb);
  EXPECT_EQ(marqueeRow(fb).substr(68, 7), "MERVO  ");  // the old last letter erased
}

TEST_F(AboutModels, MarqueeWrapsLetterByLetter) {
  Marquee m;
  f.random.fallback = 0.5f;
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) {
      m.step(chance, fb);
      ASSERT_EQ(fb.text(15, 1).ch, ' ');  // no letter ever stands in column 1
      ASSERT_EQ(strayOutsideTheMarquee(fb), "");
    }
  };
  steps(69);
  EXPECT_EQ(m.columns, (std::array<int, 5>{80, 2, 3, 4, 5}));  // the first letter jumped
  EXPECT_EQ(marqueeRow(fb).substr(0, 8), " MERVO  ");
  steps(2);
  std::string row = marqueeRow(fb);
  EXPECT_EQ(row.substr(0, 6), " RVO  ");  // the name split between the two ends
  EXPECT_EQ(row.substr(78, 2), "ME");
  steps(2);  // the last letter jumps: columns 1 to 9 are blanked
  EXPECT_EQ(m.columns, (std::array<int, 5>{76, 77, 78, 79, 80}));
  row = marqueeRow(fb);
  EXPECT_EQ(row.substr(0, 9), std::string(9, ' '));
  EXPECT_EQ(row.substr(76, 4), "MERV");
  steps(1);
  EXPECT_EQ(marqueeRow(fb).substr(75, 5), "MERVO");
  EXPECT_EQ(marqueeRow(fb).substr(0, 75), std::string(75, ' '));
}

TEST_F(AboutModels, ClosingSweepBlacksOutPictureAndText) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) fb.setPixel(x, y, 7);
  printTextPage(fb);
  ClosingSweep sweep;
  int steps = 1;
  while (sweep.step(fb)) ++steps;
  EXPECT_EQ(steps, 601);
  for (int row = 1; row <= 30; ++row) EXPECT_EQ(fb.rowText(row), std::string(80, ' '));
  EXPECT_EQ(fb.pixel(275, 275), 0);
  EXPECT_EQ(fb.pixel(375, 275), 0);
  EXPECT_EQ(fb.pixel(639, 0), 0);
  EXPECT_LT(litCount(), 640 * 480 / 10);  // only the gaps between outlines are left
}

// ---- pacing and the stages on the terminal

TEST(Pacing, RunsStepsAtTheirRateAndRedrawsAtMostThirtyTimesASecond) {
  for (double rate : {400.0, 15.0, 12.0, 10.0}) {
    SCOPED_TRACE(rate);
    FakeServices f;
    for (int i = 0; i < 60; ++i) f.terminal.expire();
    f.terminal.press('k');
    long steps = 0;
    int redraws = 0;
    PaceResult r = runPaced(
        f.clock, f.terminal, {rate}, [&] { return ++steps > 0; }, [&] { ++redraws; });
    EXPECT_TRUE(r.keyEnded);
    EXPECT_TRUE(f.terminal.keys.empty());
    EXPECT_EQ(r.steps, steps);
    EXPECT_EQ(r.redraws, redraws);
    const double seconds = static_cast<double>(f.clock.monotonic) / 1000.0;
    EXPECT_GT(seconds, 1.0);
    EXPECT_NEAR(static_cast<double>(steps), 1 + seconds * rate, 1.0);
    EXPECT_LE(redraws, 1 + seconds * 30);
    EXPECT_GE(redraws, std::min(rate, 29.0) * seconds - 1);
    EXPECT_EQ(f.terminal.polls, 60);  // every pause blocked on the terminal
  }
}

TEST(Pacing, ASlowMachineSkipsAheadInsteadOfBursting) {
  FakeServices f;
  for (int i = 0; i < 5; ++i) f.terminal.expire();
  f.terminal.press('k');
  std::vector<long> batch;
  long inLoop = 0;
  PaceResult r = runPaced(
      f.clock, f.terminal, {400},
      [&] {
        ++inLoop;
        f.clock.advanceMs(20);  // each step takes longer than its share
        return true;
      },
      [&] {
        batch.push_back(inLoop);
        inLoop = 0;
      });
  ASSERT_FALSE(batch.empty());
  for (long n : batch) EXPECT_LE(n, 40);
  EXPECT_TRUE(r.keyEnded);
}

// A pause that ends early (a signal, a resize) can bring the last step
// before the next redraw is due: that step is drawn all the same.
TEST(Pacing, TheLastStepIsDrawnEvenWithinTheRedrawInterval) {
  struct EarlyWaking : FakeTerminal {
    using FakeTerminal::FakeTerminal;
    void pause(int ms) override { FakeTerminal::pause(ms / 2); }
  };
  FakeClock clock;
  EarlyWaking terminal(&clock);
  int left = 5;
  std::vector<int> drawn;
  PaceResult r = runPaced(
      clock, terminal, {400, false}, [&] { return --left > 0; }, [&] { drawn.push_back(left); });
  EXPECT_EQ(r.steps, 5);
  EXPECT_LT(clock.monotonicMs(), kRedrawMs);  // the end came within the first interval
  EXPECT_EQ(drawn, (std::vector<int>{4, 0}));
}

TEST(Pacing, AStageThatRunsToItsEndLeavesKeysAndShowsItsLastStep) {
  FakeServices f;
  f.terminal.press('a');
  f.terminal.press('b');
  int left = 100;
  int redrawsAtZero = 0;
  PaceResult r = runPaced(
      f.clock, f.terminal, {400, false}, [&] { return --left > 0; },
      [&] { redrawsAtZero += left == 0; });
  EXPECT_FALSE(r.keyEnded);
  EXPECT_EQ(r.steps, 100);
  EXPECT_EQ(redrawsAtZero, 1);
  EXPECT_EQ(f.terminal.keys, (std::deque<int>{'a', 'b'}));
  EXPECT_GE(f.clock.monotonicMs(), 99 * 1000 / 400);  // it still took its time
}

TEST(AboutStages, RingsRunUntilAKeyAndAreShownOnTheTerminal) {
  RecordingServices r;
  Framebuffer fb;
  r.f.random.fallback = 0.3f;  // interval 30, colour 5
  for (int i = 0; i < 10; ++i) r.terminal.expire();
  r.terminal.press('x');
  runExpandingRings(r.services, fb);
  EXPECT_TRUE(r.terminal.keys.empty());
  const CellGrid& last = r.terminal.grids.back();
  bool ringsShown = false;
  for (int row = 0; row < last.rows(); ++row)
    for (int col = 0; col < last.cols(); ++col)
      ringsShown |=
          last.at(row, col).ch == 223 && (last.at(row, col).fg == 5 || last.at(row, col).bg == 5);
  EXPECT_TRUE(ringsShown);
  // The terminal shows the picture and nothing besides.
  EXPECT_EQ(gridDifferences(renderCells(fb, last.rows(), last.cols()), last), "");
  EXPECT_EQ(fb.pixel(180, 180), 0);  // every centre at (180, 180): rings around it, none on it
  EXPECT_LE(r.terminal.grids.size(), 11u);
  const mervo::testing::OwnFolder folder;
  ASSERT_FALSE(folder.path().empty());
  EXPECT_TRUE(writePpm(fb, folder.path() + "/kavi_rings.ppm"));
}

TEST(AboutStages, DriftingCirclesRunWholePassesUntilAKey) {
  RecordingServices r;
  Framebuffer fb;
  // Rings picked; m = 11, every circle at (130, 130) with radius 3; D = 2 and
  // each pass drifts 1 pixel "add"; outlines in 4, rings in 3.
  r.f.random.fallback = 0.2f;
  for (int i = 0; i < 3; ++i) r.terminal.expire();
  r.terminal.press('x');
  runDriftingCircles(r.services, fb);
  EXPECT_EQ(r.f.random.reseeds, 1 + 4);  // the set-up, then one per pass
  EXPECT_TRUE(r.terminal.keys.empty());
  EXPECT_EQ(fb.pixel(134, 134), 3);  // the last pass's innermost ring
  EXPECT_EQ(fb.pixel(137, 134), 0);  // its edge erased
  EXPECT_EQ(r.terminal.grids.size(), 4u);
}

TEST(AboutStages, WithNoringsTheFlashOfOutlinesIsShownAndErasedAfter) {
  RecordingServices r;
  Framebuffer fb;
  // "norings"; m = 23, every circle at (390, 390) with radius 14; D = 6,
  // each pass drifts 4 "addsubtract"; outlines in 11.
  r.f.random.fallback = 0.6f;
  for (int i = 0; i < 3; ++i) r.terminal.expire();
  r.terminal.press('x');
  runDriftingCircles(r.services, fb);
  ASSERT_EQ(r.terminal.grids.size(), 4u);
  for (const CellGrid& g : r.terminal.grids) {
    bool flash = false;
    for (int row = 0; row < g.rows(); ++row)
      for (int col = 0; col < g.cols(); ++col)
        flash |= g.at(row, col).fg == 11 || g.at(row, col).bg == 11;
    EXPECT_TRUE(flash);
  }
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(fb.pixel(x, y), 0) << x << "," << y;
}

}  // namespace
