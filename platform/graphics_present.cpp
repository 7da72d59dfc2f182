/*
 * Turns a framebuffer's pixels and text into a grid of character cells for a terminal, each cell
 * showing two stacked colour samples. present asks the device for its size and passes on the grid
 * from cells, which setGeometry lays out anew when the framebuffer or the size differs from last
 * time. Otherwise change counts limit the work: tiles newer than seen_ mark cells, marked cells
 * have both halves counted again, and text goes on top. picture_ keeps the graphics beneath the
 * text, so erased text uncovers them without a recount.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/graphics.h"

namespace mervo::platform {

namespace {

constexpr std::uint8_t kHalfBlock = 223;

// The colour a half takes from the count of each colour in it, `seen`
// marking the colours with pixels: the lit colour with the most pixels,
// the lowest of those on a tie, black if none.
template <typename CountOf>
int leadingLitColour(unsigned seen, CountOf countOf) {
  int best = 0, bestCount = 0;
  // Bit 0 is cleared first, so black loses however many pixels it has: 60 black and 4 of colour 2
  // give 2. Bits are taken from the lowest up, so the strict comparison keeps the lower colour on
  // a tie.
  for (seen &= ~1u; seen != 0; seen &= seen - 1) {
    const int c = std::countr_zero(seen);
    if (const int n = countOf(c); n > bestCount) {
      best = c;
      bestCount = n;
    }
  }
  return best;
}

// One bit for each nonzero byte of a word, the lowest byte's first.
unsigned nonzeroBytes(std::uint64_t w) {
  // The shifts gather a byte's eight bits in its own bit 0; what spills in from the byte above
  // stays in higher bits, which the mask drops. The product moves bit 8k to bit 56 + k: bytes 0
  // and 3 nonzero give 9.
  w |= w >> 4;
  w |= w >> 2;
  w |= w >> 1;
  return static_cast<unsigned>(((w & 0x0101010101010101u) * 0x0102040810204080u) >> 56);
}

// The counts of the sixteen colours as bytes of two words, colours 0-7 in
// the first: one addition a pixel. A byte holds a half of up to 255 pixels.
struct Tally {
  std::uint64_t low = 0, high = 0;
};
// Colour 10, for instance, is 1 << 16 in high.
constexpr std::array<Tally, 16> kOneOf = [] {
  std::array<Tally, 16> one{};
  for (int c = 0; c < 16; ++c)
    (c < 8 ? one[c].low : one[c].high) = std::uint64_t{1} << (8 * (c % 8));
  return one;
}();
// A 256th pixel of one colour would carry into the next colour's byte, so larger halves are
// counted in ints.
constexpr int kMostTallied = 255;

// Rows of black pixels, the most common, are passed over with one look.
int dominantLitColour(const Framebuffer& fb, int x0, int x1, int y0, int y1) {
  if ((x1 - x0) * (y1 - y0) <= kMostTallied) {
    Tally tally;
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* row = fb.pixelRow(y);
      if (x1 - x0 == 8) {  // a cell's width at 80 columns: one load
        std::uint64_t eight;
        std::memcpy(&eight, row + x0, sizeof eight);
        if (eight == 0) continue;
      }
      for (int x = x0; x < x1; ++x) {
        const Tally& one = kOneOf[paletteColour(row[x])];
        tally.low += one.low;
        tally.high += one.high;
      }
    }
    return leadingLitColour(nonzeroBytes(tally.low) | nonzeroBytes(tally.high) << 8, [&](int c) {
      return static_cast<int>(((c < 8 ? tally.low : tally.high) >> (8 * (c % 8))) & 0xff);
    });
  }
  std::array<int, 16> counts{};
  unsigned seen = 0;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = fb.pixelRow(y);
    std::uint8_t any = 0;
    for (int x = x0; x < x1; ++x) any |= row[x];
    if (any == 0) continue;
    for (int x = x0; x < x1; ++x) {
      const int c = paletteColour(row[x]);
      ++counts[c];
      seen |= 1u << c;
    }
  }
  return leadingLitColour(seen, [&](int c) { return counts[c]; });
}

}  // namespace

// Needs sizes of at least 0, which cells sees to. Both grids start blank, and cells relies on that
// for tiles it never marks.
void FramePresenter::setGeometry(int rows, int cols) {
  grid_ = CellGrid(rows, cols);
  grid_.fill(Cell{' ', 7, 0});
  pictureRows_ = std::min(rows, Framebuffer::kTextRows);
  pictureCols_ = std::min(cols, Framebuffer::kTextCols);
  picture_.assign(static_cast<std::size_t>(pictureRows_) * pictureCols_, Cell{' ', 7, 0});
  xs_.resize(pictureCols_ + 1);
  ys_.resize(2 * pictureRows_ + 1);
  for (int c = 0; c <= pictureCols_; ++c)
    xs_[c] = c * Framebuffer::kWidth / std::max(pictureCols_, 1);
  for (int h = 0; h <= 2 * pictureRows_; ++h)
    ys_[h] = h * Framebuffer::kHeight / std::max(2 * pictureRows_, 1);
  constexpr int t = Framebuffer::kTile;
  tileColsOf_.resize(pictureCols_);
  // Both ends are inclusive, hence the last pixel rather than the next boundary: with 8-pixel
  // tiles, a cell from x = 8 up to 16 ends at pixel 15 and touches tile 1 alone.
  for (int c = 0; c < pictureCols_; ++c) tileColsOf_[c] = {xs_[c] / t, (xs_[c + 1] - 1) / t};
  tileRowsOf_.resize(pictureRows_);
  for (int r = 0; r < pictureRows_; ++r)
    tileRowsOf_[r] = {ys_[2 * r] / t, (ys_[2 * r + 2] - 1) / t};
}

const CellGrid& FramePresenter::cells(const Framebuffer& fb, int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  bool known = shown_ == &fb && grid_.rows() == rows && grid_.cols() == cols;
  if (!known) setGeometry(rows, cols);
  if (known && fb.changes() == seen_) return grid_;
  if (pictureRows_ == 0 || pictureCols_ == 0) {
    shown_ = &fb;
    seen_ = fb.changes();
    return grid_;
  }
  const bool textKnown = known && fb.textChanged() <= seen_;
  constexpr int kTileCols = Framebuffer::kTileCols;
  tileRowDirty_.resize(Framebuffer::kTileRows);
  tileDirty_.resize(static_cast<std::size_t>(Framebuffer::kTileRows) * kTileCols);
  cellDirty_.resize(pictureCols_);
  for (int ty = 0; ty < Framebuffer::kTileRows; ++ty) {
    tileRowDirty_[ty] = !known || fb.tileRowChanged(ty) > seen_;
    if (!tileRowDirty_[ty]) continue;
    const std::uint64_t* counts = fb.tileRowCounts(ty);
    std::uint8_t* dirty = &tileDirty_[static_cast<std::size_t>(ty) * kTileCols];
    // With 0 as the mark, a tile whose count is still 0 stays unmarked on a first pass, and its
    // cells keep their blank picture.
    const std::uint64_t seen = known ? seen_ : 0;
    for (int tx = 0; tx < kTileCols; ++tx) dirty[tx] = counts[tx] > seen;
  }
  for (int r = 0; r < pictureRows_; ++r) {
    const auto [ty0, ty1] = tileRowsOf_[r];
    bool rowChanged = false;
    for (int ty = ty0; ty <= ty1; ++ty) rowChanged |= tileRowDirty_[ty] != 0;
    if (!rowChanged && textKnown) continue;
    std::fill(cellDirty_.begin(), cellDirty_.end(), 0);
    if (rowChanged)
      for (int ty = ty0; ty <= ty1; ++ty) {
        // The flags of an unchanged tile row were not refreshed above and may be left from an
        // earlier call, so they must not be read.
        if (!tileRowDirty_[ty]) continue;
        const std::uint8_t* dirty = &tileDirty_[static_cast<std::size_t>(ty) * kTileCols];
        static_assert(Framebuffer::kTile == Framebuffer::kCellWidth);
        if (pictureCols_ == kTileCols) {  // a tile a cell wide
          for (int c = 0; c < kTileCols; ++c) cellDirty_[c] |= dirty[c];
          continue;
        }
        for (int c = 0; c < pictureCols_; ++c)
          for (int tx = tileColsOf_[c].first; tx <= tileColsOf_[c].second; ++tx)
            cellDirty_[c] |= dirty[tx];
      }
    for (int c = 0; c < pictureCols_; ++c) {
      Cell& picture = picture_[static_cast<std::size_t>(r) * pictureCols_ + c];
      if (cellDirty_[c]) {
        const int top = dominantLitColour(fb, xs_[c], xs_[c + 1], ys_[2 * r], ys_[2 * r + 1]);
        const int bottom =
            dominantLitColour(fb, xs_[c], xs_[c + 1], ys_[2 * r + 1], ys_[2 * r + 2]);
        picture = top != 0 || bottom != 0 ? Cell{kHalfBlock, static_cast<std::uint8_t>(top),
                                                 static_cast<std::uint8_t>(bottom)}
                                          : Cell{' ', 7, 0};
      } else if (textKnown) {
        // Neither pixels nor text changed here, so the grid's cell still holds. If the text may
        // have changed, the cell is put together again from the stored picture.
        continue;
      }
      const Framebuffer::TextCell& text = fb.text(r + 1, c + 1);
      grid_.at(r, c) = text.ch != ' '
                           ? Cell{text.ch, static_cast<std::uint8_t>(paletteColour(text.fg)), 0}
                           : picture;
    }
  }
  // Set only now, as the tests above compare with the previous seen_.
  shown_ = &fb;
  seen_ = fb.changes();
  return grid_;
}

void FramePresenter::present(const Framebuffer& fb, TerminalDevice& device) {
  device.present(cells(fb, device.rows(), device.cols()), 1, 1, false);
}

}  // namespace mervo::platform
