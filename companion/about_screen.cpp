/*
 * Plays one of two random circle animations, then a text page with a name running along it, then
 * black outlines that wipe the picture away. The stages share the framebuffer that showAboutScreen
 * owns, so what one leaves is there when the next begins. A stage wraps its model's step in a
 * function for runStage, which paces the steps by the clock and sends the picture to the terminal.
 * Both circle models need their setUp before the first step.
 */
#include "companion/about_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "companion/pacing.h"
#include "records/number.h"

namespace mervo::companion {

using platform::Role;

namespace {

// For u in [0, 1), floorOf(u * n) runs from 0 to n - 1: 0.999 * 600 is 599.4 and gives 599.
int floorOf(float v) { return static_cast<int>(std::floor(v)); }

// A colour picked as u * scale + offset, rounded halves to even.
int roundedColour(Chance& chance, float scale, float offset) {
  return records::roundHalfEven(chance.pickUniform() * scale + offset);
}

}  // namespace

void ExpandingRings::setUp(Chance& chance) {
  chance.reseed();
  for (Centre& c : centres) {
    c.x = static_cast<float>(floorOf(chance.pickUniform() * 600));
    c.y = static_cast<float>(floorOf(chance.pickUniform() * 600));
  }
  radius = 10;
  stepCount = 0;
  sinceColourChange = 0;
  // Runs from 0 to 99. The count is raised before it is compared, so an interval of 0 is already
  // passed at step 1, and the later 50 is passed at step 100: such a cycle keeps the colour it
  // began with.
  colourInterval = floorOf(chance.pickUniform() * 100);
}

void ExpandingRings::step(Chance& chance, platform::Framebuffer& fb) {
  // The new cycle waits for this step, so that the poll after the last
  // step of a cycle can end the rings before anything of the next is drawn.
  if (stepCount == kCycleSteps) setUp(chance);
  ++stepCount;
  ++sinceColourChange;
  radius += 0.2f;
  // Happens once a cycle. An interval of 30 changes the colour at steps 30, 60 and 90; at step 100
  // the count is 10 and the interval becomes 80, so the next change is at step 170.
  if (stepCount == 100) colourInterval += 50;
  if (sinceColourChange == colourInterval) {
    ringColour = floorOf(chance.pickUniform() * 16 + 1);
    sinceColourChange = 0;
  }
  for (const Centre& c : centres) fb.circle(c.x, c.y, radius, ringColour);
}

void DriftingCircles::setUp(Chance& chance, platform::Framebuffer& fb) {
  chance.reseed();
  norings = floorOf(chance.pickUniform() * 100) >= 50;
  fb.clear();
  largestRadius = chance.pickUniform() * 30 + 5;
  for (Circle& c : circles) {
    c.x = static_cast<float>(floorOf(chance.pickUniform() * 650));
    c.y = static_cast<float>(floorOf(chance.pickUniform() * 650));
  }
  driftRange = floorOf(chance.pickUniform() * 10);
  // Radii are whole and at least 1: a largest radius of 5.5 gives 1 to 6. The rings in drawPass
  // rely on this.
  for (Circle& c : circles)
    c.radius = static_cast<float>(floorOf(chance.pickUniform() * largestRadius + 1));
}

void DriftingCircles::drawPass(Chance& chance, platform::Framebuffer& fb) {
  chance.reseed();
  // The + 1 keeps the circles moving: a range of 0 gives a drift of 1, a range of 9 gives 1 to 9.
  drift = floorOf(chance.pickUniform() * static_cast<float>(driftRange) + 1);
  int p = floorOf(chance.pickUniform() * 100);
  // The last entry whose firstValue is not above p wins, so the table must stay in ascending
  // order. With p = 60 the entries at 0, 25 and 50 match in turn and the third is kept: right and
  // up.
  direction = &kDriftDirections[0];
  for (const DriftDirection& d : kDriftDirections)
    if (p >= d.firstValue) direction = &d;
  const auto dx = static_cast<float>(direction->xSign * drift);
  const auto dy = static_cast<float>(direction->ySign * drift);

  // A circle's rings, drawn later, cover its outline pixel for pixel when
  // its radius is the largest ring's; that outline's colour is only picked.
  for (Circle& c : circles) {
    c.x += dx;
    c.y += dy;
    // Picked before the test below, so a circle uses up one random number here whether or not its
    // outline is drawn, and the picks after it do not shift.
    const int colour = roundedColour(chance, 16, 1);
    // A radius of 7 doubles to 14 and halves back to 7, so its outline is skipped when rings
    // follow; 7.3 would come back as 7 and be drawn.
    if (norings || 0.5f * static_cast<float>(static_cast<int>(2 * c.radius)) != c.radius)
      fb.circle(c.x, c.y, c.radius, colour);
  }
  if (norings) return;
  // Whole radii, so the rings from the radius down to 0 are 0.5 apart.
  std::vector<int> colours;
  for (const Circle& c : circles) {
    // A radius of 7 needs 15 colours, for 7, 6.5 and so on down to 0. The lower bound of 0 keeps a
    // negative count from turning into a huge unsigned size.
    colours.assign(static_cast<std::size_t>(std::max(static_cast<int>(2 * c.radius) + 1, 0)), 0);
    for (std::size_t half = colours.size(); half-- > 0;)
      colours[half] = roundedColour(chance, 16, 0);
    fb.rings(c.x, c.y, colours);
  }
}

// Must run before the next drawPass moves the centres, or the black outlines would miss the
// coloured ones.
void DriftingCircles::erasePass(platform::Framebuffer& fb) {
  for (const Circle& c : circles) fb.circle(c.x, c.y, c.radius, 0);
}

void Marquee::step(Chance& chance, platform::Framebuffer& fb) {
  chance.reseed();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    fb.setForeground(roundedColour(chance, 16, 1));
    fb.locate(kRow, columns[i]);
    // The letter is found by its index, so columns needs as many entries as kName has letters.
    fb.print(kName.substr(i, 1));
  }
  // Each letter is overwritten by the one behind it; the last has none, so a blank follows it,
  // unless it stands in the final column.
  if (columns.back() != platform::Framebuffer::kTextCols) {
    fb.locate(kRow, columns.back() + 1);
    fb.print(" ");
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Drawing comes before moving, so a letter that reaches column 1 is sent to the right edge
    // without being drawn there.
    if (--columns[i] != 1) continue;
    columns[i] = platform::Framebuffer::kTextCols;
    // The last letter was just drawn in column 2, and its trailing blank is skipped at the right
    // edge, so the start of the row is wiped here.
    if (i + 1 == columns.size()) {
      fb.locate(kRow, 1);
      fb.print("         ");
    }
  }
}

void printTextPage(platform::Framebuffer& fb) {
  fb.clear();
  fb.setForeground(10);
  fb.printLine("MERVO ver 1.0");
  fb.setForeground(14);
  fb.printLine("-------------");
  fb.printLine();
  fb.setForeground(4);
  fb.printLine("Written by:");
  fb.setForeground(3);
  fb.printLine("The MERVO project");
  fb.printLine();
  fb.setForeground(10);
  fb.printLine("      This is my first ever completed program I have written.");
  fb.printLine("      I started writing MERVO sometime in February as a small");
  fb.printLine("      hobby, and finished it around the middle of June.  ");
  fb.printLine("      If you find any bugs, please e-mail me.");
  fb.printLine("      Thanks for trying out MERVO, have fun. ");
  fb.printLine();
  fb.printLine();
  fb.setForeground(11);
  fb.printLine("(Be creative with MERVO)");
  fb.setForeground(4);
  // This is the fifteenth line, the row Marquee::kRow runs along. Adding or removing a line above
  // it would put the marquee over text.
  fb.printLine();
  fb.printLine("(Type /help if you need help with Mervo.)");
  fb.printLine();
  fb.setForeground(10);
  fb.printLine("Contact: see REPORTING BUGS in man mervo");
  fb.printLine("/usr/share/doc/mervo/ <--- Check for Updates on MERVO.");
}

bool ClosingSweep::step(platform::Framebuffer& fb) {
  fb.circle(275, 275, static_cast<float>(radius), 0);
  // Radius 0 is still drawn before the answer turns false, which makes 601 steps.
  return --radius >= 0;
}

namespace {

PaceResult runStage(platform::Services& s, platform::Framebuffer& fb, Pace pace,
                    const std::function<bool()>& step) {
  platform::TerminalDevice& device = s.console.device();
  // Only the cells whose pixels changed are worked out again at each frame.
  platform::FramePresenter presenter;
  return runPaced(s.clock, device, pace, step, [&] { presenter.present(fb, device); });
}

}  // namespace

void runExpandingRings(platform::Services& s, platform::Framebuffer& fb) {
  Chance chance{s.random, s.clock};
  ExpandingRings rings;
  rings.setUp(chance);
  runStage(s, fb, {kRingStepsPerSecond}, [&] {
    rings.step(chance, fb);
    return true;
  });
}

void runDriftingCircles(platform::Services& s, platform::Framebuffer& fb) {
  Chance chance{s.random, s.clock};
  DriftingCircles drifting;
  drifting.setUp(chance, fb);
  // With "norings" a pass leaves nothing behind but black, and only its
  // flash of outlines is ever seen; so each such pass is shown before its
  // erase, which then opens the next pass.
  bool erasePending = false;
  runStage(s, fb, {kDriftPassesPerSecond}, [&] {
    if (!drifting.norings) {
      drifting.step(chance, fb);
      return true;
    }
    // The erase uses the centres of the pass before, so it has to precede drawPass.
    if (erasePending) drifting.erasePass(fb);
    drifting.drawPass(chance, fb);
    erasePending = true;
    return true;
  });
  if (erasePending) drifting.erasePass(fb);
}

void runTextPage(platform::Services& s, platform::Framebuffer& fb) {
  Chance chance{s.random, s.clock};
  printTextPage(fb);
  // Read before the marquee's first step, so its letters are not in these rows.
  for (int row = 1; row <= platform::Framebuffer::kTextRows; ++row)
    s.console.printLine(Role::caption, fb.rowText(row));
  Marquee marquee;
  runStage(s, fb, {kMarqueeStepsPerSecond}, [&] {
    marquee.step(chance, fb);
    return true;
  });
}

void runClosingSweep(platform::Services& s, platform::Framebuffer& fb) {
  ClosingSweep sweep;
  // With keyEnds false, the sweep's own answer is what ends the stage.
  runStage(s, fb, {kSweepOutlinesPerSecond, false}, [&] { return sweep.step(fb); });
}

void showAboutScreen(platform::Services& services) {
  Chance chance{services.random, services.clock};
  platform::Framebuffer fb;
  const bool rings = floorOf(chance.pickUniform() * 100) < 50;
  fb.clear();
  if (rings)
    runExpandingRings(services, fb);
  else
    runDriftingCircles(services, fb);
  runTextPage(services, fb);
  runClosingSweep(services, fb);
}

}  // namespace mervo::companion
