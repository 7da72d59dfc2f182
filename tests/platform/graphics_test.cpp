#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "tests/support/frames.h"
#include "tests/support/own_folder.h"

using namespace mervo::platform;
using namespace mervo::testing;

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels litPixels(const Framebuffer& fb) {
  Pixels lit;
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x)
      if (fb.pixel(x, y) != 0) lit.insert({x, y});
  return lit;
}

Pixels circlePixels(float cx, float cy, float r) {
  Framebuffer fb;
  fb.circle(cx, cy, r, 7);
  return litPixels(fb);
}

Pixels offsets(std::initializer_list<std::pair<int, int>> points, int cx, int cy) {
  Pixels out;
  for (auto [dx, dy] : points) out.insert({cx + dx, cy + dy});
  return out;
}

TEST(Circle, SmallRadiiGiveTheirExactPixels) {
  EXPECT_EQ(circlePixels(100, 50, 0), offsets({{0, 0}}, 100, 50));
  EXPECT_EQ(circlePixels(100, 50, 1), offsets({{1, 0}, {-1, 0}, {0, 1}, {0, -1}}, 100, 50));
  EXPECT_EQ(circlePixels(100, 50, 2), offsets({{2, 0},
                                               {-2, 0},
                                               {0, 2},
                                               {0, -2},
                                               {1, 2},
                                               {-1, 2},
                                               {1, -2},
                                               {-1, -2},
                                               {2, 1},
                                               {-2, 1},
                                               {2, -1},
                                               {-2, -1}},
                                              100, 50));
  EXPECT_EQ(
      circlePixels(100, 50, 1.5f),
      offsets({{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}, 100, 50));
  EXPECT_TRUE(circlePixels(100, 50, -1).empty());
}

int neighbours(const Pixels& p, std::pair<int, int> at) {
  int n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((dx || dy) && p.count({at.first + dx, at.second + dy})) ++n;
  return n;
}

bool connected(const Pixels& p) {
  Pixels seen{*p.begin()};
  std::vector<std::pair<int, int>> todo{*p.begin()};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (p.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second)
          todo.push_back({x + dx, y + dy});
  }
  return seen.size() == p.size();
}

TEST(Circle, OutlinesAreClosedAndKeepToTheirRadius) {
  for (float r : {0.5f, 2.5f, 3.7f, 10.0f, 10.2f, 17.3f, 50.0f, 123.4f, 230.0f}) {
    SCOPED_TRACE(r);
    Pixels p = circlePixels(320, 240, r);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(connected(p));
    for (auto pt : p) {
      double d = std::hypot(pt.first - 320.0, pt.second - 240.0);
      EXPECT_LE(std::abs(d - r), 0.75) << pt.first << "," << pt.second;
      EXPECT_GE(neighbours(p, pt), 2);  // no loose ends
    }
  }
  // A fractional radius draws its own outline, not a neighbour's.
  EXPECT_NE(circlePixels(320, 240, 20.5f), circlePixels(320, 240, 20));
  EXPECT_NE(circlePixels(320, 240, 20.5f), circlePixels(320, 240, 21));
}

TEST(Circle, IsClippedAtTheEdges) {
  Pixels corner = circlePixels(0, 0, 10);
  Pixels expected;
  for (auto [x, y] : circlePixels(100, 100, 10))
    if (x >= 100 && y >= 100) expected.insert({x - 100, y - 100});
  EXPECT_EQ(corner, expected);

  Pixels farCorner = circlePixels(639, 479, 10);
  EXPECT_FALSE(farCorner.empty());
  for (auto [x, y] : farCorner) EXPECT_TRUE(x <= 639 && y <= 479);

  EXPECT_TRUE(circlePixels(-100, -100, 10).empty());
  EXPECT_TRUE(circlePixels(2000, 240, 30).empty());
  EXPECT_TRUE(circlePixels(1e9f, -1e9f, 5).empty());
  EXPECT_EQ(circlePixels(275, 275, 600).size(), 0u);  // a ring wholly around the screen
}

// The outline as first drawn, with a square root for every point of every
// circle: the pixels the faster drawing must keep.
void referenceCircle(Framebuffer& fb, float cx, float cy, float radius, int colour) {
  if (!(radius >= 0)) return;
  if (cx + radius < -1 || cx - radius > Framebuffer::kWidth || cy + radius < -1 ||
      cy - radius > Framebuffer::kHeight)
    return;
  const int x0 = static_cast<int>(std::lround(cx));
  const int y0 = static_cast<int>(std::lround(cy));
  const float r2 = radius * radius;
  for (int a = 0;; ++a) {
    float rest = r2 - static_cast<float>(a) * static_cast<float>(a);
    if (rest < 0) break;
    int b = static_cast<int>(std::floor(std::sqrt(rest) + 0.5f));
    if (a > b) break;
    for (const auto& [dx, dy] :
         {std::pair{a, b}, {-a, b}, {a, -b}, {-a, -b}, {b, a}, {-b, a}, {b, -a}, {-b, -a}})
      fb.setPixel(x0 + dx, y0 + dy, colour);
  }
}

bool samePixels(const Framebuffer& a, const Framebuffer& b) {
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    if (!std::equal(a.pixelRow(y), a.pixelRow(y) + Framebuffer::kWidth, b.pixelRow(y)))
      return false;
  return true;
}

// The radii in the order the about screen draws them, every circle checked
// against the reference as it is drawn.
TEST(Circle, DrawsThePixelsOfTheReferenceForEveryRadiusTheAnimationsUse) {
  Framebuffer fast, reference;
  int drawn = 0;
  auto both = [&](float cx, float cy, float r, int colour) {
    fast.circle(cx, cy, r, colour);
    referenceCircle(reference, cx, cy, r, colour);
    ++drawn;
    ASSERT_TRUE(samePixels(fast, reference))
        << "circle " << drawn << " at (" << cx << ", " << cy << ") radius " << r;
  };
  // Expanding rings: two cycles of five centres, the radius growing by 0.2.
  const float centres[][2] = {{0, 0}, {599, 12}, {300, 479}, {-3, 250}, {320, 240}};
  for (int cycle = 0; cycle < 2; ++cycle) {
    float radius = 10;
    for (int step = 1; step <= 2000; ++step) {
      radius += 0.2f;
      for (const auto& c : centres)
        both(c[0] + static_cast<float>(cycle), c[1], radius, step % 16 + 1);
    }
  }
  // Drifting circles: whole radii, each with its rings 0.5 apart down to 0,
  // the centres off the edges too; then erased.
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < 40; ++i) {
      const float cx = static_cast<float>((i * 97 + pass * 13) % 700 - 30);
      const float cy = static_cast<float>((i * 53 + pass * 7) % 540 - 30);
      const auto r = static_cast<float>(i % 36 + 1);
      both(cx, cy, r, i % 16 + 1);
      for (int half = static_cast<int>(2 * r); half >= 0; --half)
        both(cx, cy, 0.5f * static_cast<float>(half), (i + half) % 16);
      both(cx, cy, r, 0);
    }
  // The closing sweep.
  for (int r = 400; r >= 0; --r) both(275, 275, static_cast<float>(r), 0);
  both(10, 10, -1, 5);
  both(10, 10, std::nanf(""), 5);
}

// framebufferDifferences, with a quick look first.
std::string differences(const Framebuffer& expected, const Framebuffer& actual) {
  bool same = samePixels(expected, actual);
  for (int r = 1; same && r <= Framebuffer::kTextRows; ++r)
    same = expected.rowText(r) == actual.rowText(r);
  return same ? "" : framebufferDifferences(expected, actual);
}

// Every tile whose pixels differ from `before` must count a change after
// `changesBefore`, and so must its row of tiles; and the text grid likewise.
std::string unmarkedChanges(const Framebuffer& before, std::uint64_t changesBefore,
                            const Framebuffer& after) {
  std::ostringstream out;
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    if (std::equal(before.pixelRow(y), before.pixelRow(y) + Framebuffer::kWidth, after.pixelRow(y)))
      continue;
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      if (before.pixel(x, y) == after.pixel(x, y)) continue;
      const int row = y / Framebuffer::kTile, col = x / Framebuffer::kTile;
      if (tileChanged(after, row, col) <= changesBefore ||
          after.tileRowChanged(row) <= changesBefore)
        out << "pixel " << x << "," << y << " changed unmarked\n";
    }
  }
  for (int r = 1; r <= Framebuffer::kTextRows; ++r)
    if (before.rowText(r) != after.rowText(r) && after.textChanged() <= changesBefore)
      out << "text row " << r << " changed unmarked\n";
  return out.str();
}

// Centres near and across every edge and corner, and one in the middle.
std::vector<std::pair<float, float>> edgeCentres() {
  const float xs[] = {-45, -3, 0, 6, 320, 633, 639, 644, 690};
  const float ys[] = {-41, -1, 0, 9, 240, 471, 479, 482, 530};
  std::vector<std::pair<float, float>> centres;
  for (float x : xs)
    for (float y : ys)
      if (x == 320 || y == 240 || (x != 6 && x != 633 && y != 9 && y != 471))
        centres.push_back({x, y});
  return centres;
}

// Some glyphs for drawing to spoil, on both framebuffers.
void printGlyphs(Framebuffer& fb) {
  for (int row : {1, 2, 15, 29, 30}) {
    fb.locate(row, 1);
    fb.print("ab");
    fb.locate(row, 40);
    fb.print("cd");
    fb.locate(row, 79);
    fb.print("ef");
  }
}

TEST(Circle, KeepsTheReferencesPixelsAndTextAtEveryEdgeAndMarksItsChanges) {
  const float radii[] = {0,   0.5f, 1,   2.5f, 7,   19.3f, 40,  150.7f, 333,
                         455, 456,  457, 461,  600, 798,   799, 801};
  Framebuffer fast, reference;
  int drawn = 0;
  for (const auto& [cx, cy] : edgeCentres())
    for (float r : radii) {
      if (drawn % 50 == 0) {
        printGlyphs(fast);
        printGlyphs(reference);
      }
      ++drawn;
      const Framebuffer before = fast;
      const int colour = drawn % 18;
      fast.circle(cx, cy, r, colour);
      referenceCircle(reference, cx, cy, r, colour);
      ASSERT_EQ(differences(reference, fast), "") << "at (" << cx << ", " << cy << ") radius " << r;
      ASSERT_EQ(unmarkedChanges(before, before.changes(), fast), "")
          << "at (" << cx << ", " << cy << ") radius " << r;
    }
  // Beside the screen's far corner, so only a short arc reaches it.
  for (float r = 795; r <= 802; r += 0.5f) {
    fast.circle(639.6f, 479.4f, r, 3);
    referenceCircle(reference, 639.6f, 479.4f, r, 3);
    fast.circle(-0.4f, 0.3f, r, 4);
    referenceCircle(reference, -0.4f, 0.3f, r, 4);
  }
  EXPECT_EQ(framebufferDifferences(reference, fast), "");
}

// The rings, as drawn one by one from the largest.
void referenceRings(Framebuffer& fb, float cx, float cy, const std::vector<int>& colours) {
  for (int h = static_cast<int>(colours.size()) - 1; h >= 0; --h)
    referenceCircle(fb, cx, cy, 0.5f * static_cast<float>(h), colours[h]);
}

TEST(ConcentricRings, DrawThePixelsAndTextOfEachRingDrawnInTurnAndMarkTheirChanges) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> colourOf(0, 17);
  Framebuffer fast, reference;
  std::vector<int> colours;
  int drawn = 0;
  auto both = [&](float cx, float cy, int n) {
    colours.resize(static_cast<std::size_t>(n));
    for (int& c : colours) c = colourOf(random);
    if (drawn % 40 == 0) {
      printGlyphs(fast);
      printGlyphs(reference);
    }
    ++drawn;
    const Framebuffer before = fast;
    fast.rings(cx, cy, colours);
    referenceRings(reference, cx, cy, colours);
    ASSERT_EQ(differences(reference, fast), "") << n << " rings at (" << cx << ", " << cy << ")";
    ASSERT_EQ(unmarkedChanges(before, before.changes(), fast), "")
        << n << " rings at (" << cx << ", " << cy << ")";
  };
  // Every radius from 0 to 40, in steps of a half.
  for (int n = 1; n <= 81; ++n)
    for (const auto& [cx, cy] : edgeCentres()) {
      both(cx, cy, n);
      if (HasFatalFailure()) return;
    }
  // Beyond the largest kept set of rings, and partly off the screen.
  both(600, 30, 400);
  both(-3.4f, 470.6f, 163);
  both(320.5f, 240.5f, 0);
}

TEST(FramebufferText, PrintsLocatesAndBreaksLines) {
  Framebuffer fb;
  fb.setForeground(10);
  fb.printLine("MERVO");
  fb.setForeground(14);
  fb.print("--");
  EXPECT_EQ(fb.rowText(1).substr(0, 6), "MERVO ");
  EXPECT_EQ(fb.text(1, 1).fg, 10);
  EXPECT_EQ(fb.rowText(2).substr(0, 3), "-- ");
  EXPECT_EQ(fb.text(2, 2).fg, 14);
  EXPECT_EQ(fb.cursorRow(), 2);
  EXPECT_EQ(fb.cursorCol(), 3);

  fb.locate(15, 80);
  fb.print("A");
  EXPECT_EQ(fb.text(15, 80).ch, 'A');
  fb.print("B");  // wraps to the next row
  EXPECT_EQ(fb.text(16, 1).ch, 'B');
  fb.locate(0, 5);  // ignored
  EXPECT_EQ(fb.cursorRow(), 16);

  fb.locate(30, 1);
  fb.printLine("last");  // the line break on row 30 scrolls
  EXPECT_EQ(fb.rowText(29).substr(0, 4), "last");
  EXPECT_EQ(fb.rowText(1).substr(0, 2), "--");

  fb.clear();
  EXPECT_EQ(fb.rowText(1), std::string(80, ' '));
  EXPECT_EQ(fb.cursorRow(), 1);
}

TEST(FramebufferText, TextAndPictureCoverEachOther) {
  Framebuffer fb;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) fb.setPixel(x, y, 4);
  fb.locate(1, 1);
  fb.print("X ");  // both cells of row 1 are blacked out under their glyphs
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(fb.pixel(x, y), 0);
  EXPECT_EQ(fb.pixel(0, 16), 4);

  fb.locate(3, 3);
  fb.print("Y");
  fb.setPixel(100, 100, 2);  // elsewhere: the glyphs stay
  EXPECT_EQ(fb.text(1, 1).ch, 'X');
  EXPECT_EQ(fb.text(3, 3).ch, 'Y');
  fb.circle(3, 8, 2, 0);  // drawing inside the cell spoils its glyph
  EXPECT_EQ(fb.text(1, 1).ch, ' ');
  EXPECT_EQ(fb.text(3, 3).ch, 'Y');
}

TEST(Presenter, AtFullSizeEachCellIsOneTextCell) {
  Framebuffer fb;
  fb.setPixel(8 * 3 + 2, 16 * 2 + 3, 4);   // top half of cell (2, 3)
  fb.setPixel(8 * 5 + 7, 16 * 2 + 12, 9);  // bottom half of cell (2, 5)
  fb.setPixel(0, 0, 16);                   // shows as black
  fb.setPixel(8 * 7, 16 * 4 + 15, 17);     // shows as blue
  fb.setForeground(12);
  fb.locate(10, 20);
  fb.print("Hi");
  CellGrid g = renderCells(fb, 30, 80);
  EXPECT_EQ(g.at(2, 3), (Cell{223, 4, 0}));
  EXPECT_EQ(g.at(2, 5), (Cell{223, 0, 9}));
  EXPECT_EQ(g.at(0, 0), (Cell{' ', 7, 0}));
  EXPECT_EQ(g.at(4, 7), (Cell{223, 0, 1}));
  EXPECT_EQ(g.at(9, 19), (Cell{'H', 12, 0}));
  EXPECT_EQ(g.at(9, 20), (Cell{'i', 12, 0}));
  EXPECT_EQ(g.at(9, 21), (Cell{' ', 7, 0}));
}

TEST(Presenter, MostFrequentLitColourWinsEachHalf) {
  Framebuffer fb;
  // Top half of cell (0, 0): 56 black pixels, 5 of colour 4, 3 of colour 2.
  for (int x = 0; x < 5; ++x) fb.setPixel(x, 0, 4);
  for (int x = 0; x < 3; ++x) fb.setPixel(x, 1, 2);
  // Bottom half: a tie of 3 and 3 goes to the lower colour.
  for (int x = 0; x < 3; ++x) {
    fb.setPixel(x, 8, 13);
    fb.setPixel(x, 9, 6);
  }
  CellGrid g = renderCells(fb, 30, 80);
  EXPECT_EQ(g.at(0, 0), (Cell{223, 4, 6}));
}

TEST(Presenter, LargerTerminalsKeepTheGridAndStayBlackBeyondIt) {
  Framebuffer fb;
  fb.circle(320, 240, 300, 14);
  fb.setForeground(11);
  fb.locate(30, 80);
  fb.print("Z");
  CellGrid g = renderCells(fb, 40, 100);
  ASSERT_EQ(g.rows(), 40);
  ASSERT_EQ(g.cols(), 100);
  EXPECT_EQ(g.at(29, 79), (Cell{'Z', 11, 0}));
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 100; ++c)
      if (r >= 30 || c >= 80) {
        EXPECT_EQ(g.at(r, c), (Cell{' ', 7, 0}));
      }
}

TEST(Presenter, SmallTerminalsKeepThinLinesAndPlaceTheText) {
  Framebuffer fb;
  for (int x = 0; x < 640; ++x) fb.setPixel(x, 240, 9);   // one pixel high
  for (int y = 0; y < 480; ++y) fb.setPixel(100, y, 10);  // one pixel wide
  fb.setForeground(5);
  fb.locate(2, 6);
  fb.printLine("Two");
  fb.print("Three");  // the next text row is the next terminal row, over the line
  fb.locate(15, 70);
  fb.print("MERVO");  // past the terminal's edge
  // 10x20: each cell 32 pixels wide, each half 24 pixels high.
  CellGrid g = renderCells(fb, 10, 20);
  for (int c = 0; c < 20; ++c) {
    if (c != 3) {
      EXPECT_EQ(g.at(5, c), (Cell{223, 9, 0})) << c;
    }
  }
  for (int r = 0; r < 10; ++r) {
    if (r != 2 && r != 5) {
      EXPECT_EQ(g.at(r, 3), (Cell{223, 10, 10})) << r;
    }
  }
  // 31 pixels of the line against 24 of the column in the top half.
  EXPECT_EQ(g.at(5, 3), (Cell{223, 9, 10}));
  EXPECT_EQ(g.rowText(1).substr(5, 4), "Two ");
  EXPECT_EQ(g.at(1, 5), (Cell{'T', 5, 0}));
  EXPECT_EQ(g.rowText(2).substr(0, 5), "Three");
  EXPECT_EQ(g.at(2, 3), (Cell{'e', 5, 0}));  // the glyph wins over the picture
  EXPECT_EQ(g.at(0, 0), (Cell{' ', 7, 0}));
  EXPECT_EQ(g.at(2, 10), (Cell{' ', 7, 0}));
  for (int r = 0; r < 10; ++r) EXPECT_EQ(g.rowText(r).find('M'), std::string::npos);
}

// A presenter shown the same framebuffer again and again works out only the
// cells whose pixels changed; what it shows is what a fresh look gives.
TEST(Presenter, KeptCellsMatchAFreshLookAfterEveryChange) {
  const std::pair<int, int> sizes[] = {{25, 80}, {30, 80}, {10, 20}, {24, 80}};
  for (std::size_t changing = 0; changing <= std::size(sizes); ++changing) {
    Framebuffer fb;
    FramePresenter kept;
    const std::function<void()> changes[] = {
        [&] { fb.circle(100, 100, 40, 4); },
        [&] { fb.circle(100, 100, 40, 4); },  // the same pixels again: nothing changes
        [&] { fb.circle(300, 200, 150.5f, 12); },
        [&] { fb.circle(300, 200, 150.5f, 0); },  // erased again
        [&] { fb.setPixel(639, 479, 9); },
        [&] { fb.setPixel(5, 5, 16); },  // folds to black
        [&] {
          fb.locate(3, 10);
          fb.setForeground(14);
          fb.print("MERVO");
        },
        [&] { fb.setPixel(75, 37, 0); },    // black on black still spoils the M
        [&] { fb.circle(80, 40, 30, 2); },  // spoils some of the text
        [&] {
          fb.locate(30, 1);
          fb.printLine("scrolls");
        },
        [&] { fb.clear(); },
        [&] { fb.circle(320, 240, 200, 11); },
    };
    int step = 0;
    for (const auto& change : changes) {
      change();
      // One size throughout, or (the last round) a new size at every step.
      const auto [rows, cols] =
          sizes[changing < std::size(sizes) ? changing : step % std::size(sizes)];
      ++step;
      SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(cols) + "x" +
                   std::to_string(rows));
      const CellGrid fresh = renderCells(fb, rows, cols);
      const CellGrid shown = kept.cells(fb, rows, cols);
      ASSERT_EQ(shown.rows(), fresh.rows());
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) ASSERT_EQ(shown.at(r, c), fresh.at(r, c)) << r << "," << c;
    }
  }
}

// The cells worked out plainly: each half counted pixel by pixel.
CellGrid plainCells(const Framebuffer& fb, int rows, int cols) {
  CellGrid grid(rows, cols);
  grid.fill(Cell{' ', 7, 0});
  const int pictureRows = std::min(rows, 30), pictureCols = std::min(cols, 80);
  auto half = [&](int c, int h) {
    int counts[16] = {};
    for (int y = h * 480 / (2 * pictureRows); y < (h + 1) * 480 / (2 * pictureRows); ++y)
      for (int x = c * 640 / pictureCols; x < (c + 1) * 640 / pictureCols; ++x)
        ++counts[fb.pixel(x, y) % 16];
    int best = 0;
    for (int colour = 1; colour < 16; ++colour)
      if (counts[colour] > counts[best] || (best == 0 && counts[colour] > 0)) best = colour;
    return best;
  };
  for (int r = 0; r < pictureRows; ++r)
    for (int c = 0; c < pictureCols; ++c) {
      const auto& text = fb.text(r + 1, c + 1);
      const int top = half(c, 2 * r), bottom = half(c, 2 * r + 1);
      if (text.ch != ' ')
        grid.at(r, c) = Cell{text.ch, static_cast<std::uint8_t>(text.fg % 16), 0};
      else if (top != 0 || bottom != 0)
        grid.at(r, c) =
            Cell{223, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom)};
    }
  return grid;
}

TEST(Presenter, EachHalfTakesTheColourAPlainCountGivesAtEverySize) {
  std::mt19937 random(11);
  const std::pair<int, int> sizes[] = {{25, 80}, {24, 80}, {30, 80}, {40, 100},
                                       {10, 20}, {25, 60}, {7, 13},  {1, 1}};
  // Lit pixels scattered thinly and thickly, in few colours (so ties come
  // often) and in all of them, the numbers past 15 included.
  for (const auto& [density, colours] :
       {std::pair{0.02, 3}, {0.3, 2}, {0.5, 18}, {1.0, 18}, {1.0, 4}}) {
    Framebuffer fb;
    std::bernoulli_distribution lit(density);
    std::uniform_int_distribution<int> colourOf(1, colours);
    for (int y = 0; y < Framebuffer::kHeight; ++y)
      for (int x = 0; x < Framebuffer::kWidth; ++x)
        if (lit(random)) fb.setPixel(x, y, colourOf(random));
    fb.locate(3, 4);
    fb.setForeground(17);
    fb.print("Hi");
    for (const auto& [rows, cols] : sizes) {
      SCOPED_TRACE(std::to_string(density) + " at " + std::to_string(cols) + "x" +
                   std::to_string(rows));
      const CellGrid plain = plainCells(fb, rows, cols);
      const CellGrid shown = renderCells(fb, rows, cols);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) ASSERT_EQ(shown.at(r, c), plain.at(r, c)) << r << "," << c;
    }
  }
}

TEST(Presenter, ShowsTheFrameAtTheDeviceSize) {
  FakeTerminal terminal;
  terminal.setSize(24, 80);
  Framebuffer fb;
  fb.circle(320, 240, 100, 3);
  presentFramebuffer(fb, terminal);
  ASSERT_TRUE(terminal.lastGrid);
  EXPECT_EQ(terminal.lastGrid->rows(), 24);
  EXPECT_EQ(terminal.lastGrid->cols(), 80);
  EXPECT_EQ(terminal.presents, 1);
}

TEST(Ppm, DumpsThePictureInThePalette) {
  Framebuffer fb;
  fb.setPixel(1, 0, 12);
  fb.setPixel(639, 479, 17);
  const mervo::testing::OwnFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path() + "/kavi_ppm_test.ppm";
  ASSERT_TRUE(writePpm(fb, path));
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string header = "P6\n640 480\n255\n";
  ASSERT_EQ(data.size(), header.size() + 640u * 480u * 3u);
  EXPECT_EQ(data.substr(0, header.size()), header);
  EXPECT_EQ(data.substr(header.size(), 6), std::string("\0\0\0\xFF\x55\x55", 6));
  EXPECT_EQ(data.substr(data.size() - 3), std::string("\0\0\xAA", 3));
  EXPECT_FALSE(std::ifstream(path + ".tmp").good());
  EXPECT_EQ(encodePpm(fb), data);
}

}  // namespace
