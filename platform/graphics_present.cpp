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

// Rows of black pixels, the most common, are passed over with one look.
int dominantLitColour(const Framebuffer& fb, int x0, int x1, int y0, int y1) {
  std::array<int, 16> counts{};
  unsigned lit = 0;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = fb.pixelRow(y);
    if (x1 - x0 == 8) {  // a cell of the full-size picture: one load
      std::uint64_t eight;
      std::memcpy(&eight, row + x0, sizeof eight);
      if (eight == 0) continue;
    } else {
      std::uint8_t any = 0;
      for (int x = x0; x < x1; ++x) any |= row[x];
      if (any == 0) continue;
    }
    for (int x = x0; x < x1; ++x) {
      const int c = paletteColour(row[x]);
      ++counts[c];
      lit |= 1u << c;
    }
  }
  // The colours seen, lowest first: the first takes the lead, a later one
  // only with more pixels.
  lit &= ~1u;
  int best = 0;
  for (; lit != 0; lit &= lit - 1) {
    const int c = std::countr_zero(lit);
    if (best == 0 || counts[c] > counts[best]) best = c;
  }
  return best;
}

}  // namespace

CellGrid renderCells(const Framebuffer& fb, int rows, int cols) {
  FramePresenter presenter;
  return presenter.cells(fb, rows, cols);
}

void FramePresenter::setGeometry(int rows, int cols) {
  grid_ = CellGrid(rows, cols);
  grid_.fill(Cell{' ', 7, 0});
  pictureRows_ = std::min(rows, Framebuffer::kTextRows);
  pictureCols_ = std::min(cols, Framebuffer::kTextCols);
  picture_.assign(static_cast<std::size_t>(pictureRows_) * pictureCols_, Cell{' ', 7, 0});
  xs_.resize(pictureCols_ + 1);
  ys_.resize(2 * pictureRows_ + 1);
  for (int c = 0; c <= pictureCols_; ++c) xs_[c] = c * Framebuffer::kWidth / std::max(pictureCols_, 1);
  for (int h = 0; h <= 2 * pictureRows_; ++h)
    ys_[h] = h * Framebuffer::kHeight / std::max(2 * pictureRows_, 1);
  constexpr int t = Framebuffer::kTile;
  tileColsOf_.resize(pictureCols_);
  for (int c = 0; c < pictureCols_; ++c) tileColsOf_[c] = {xs_[c] / t, (xs_[c + 1] - 1) / t};
  tileRowsOf_.resize(pictureRows_);
  for (int r = 0; r < pictureRows_; ++r) tileRowsOf_[r] = {ys_[2 * r] / t, (ys_[2 * r + 2] - 1) / t};
}

const CellGrid& FramePresenter::update(const Framebuffer& fb, int rows, int cols) {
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
        if (!tileRowDirty_[ty]) continue;
        const std::uint8_t* dirty = &tileDirty_[static_cast<std::size_t>(ty) * kTileCols];
        static_assert(Framebuffer::kTile == Framebuffer::kCellWidth);
        if (pictureCols_ == kTileCols) {  // a tile a cell wide
          for (int c = 0; c < kTileCols; ++c) cellDirty_[c] |= dirty[c];
          continue;
        }
        for (int c = 0; c < pictureCols_; ++c)
          for (int tx = tileColsOf_[c].first; tx <= tileColsOf_[c].second; ++tx) cellDirty_[c] |= dirty[tx];
      }
    for (int c = 0; c < pictureCols_; ++c) {
      Cell& picture = picture_[static_cast<std::size_t>(r) * pictureCols_ + c];
      if (cellDirty_[c]) {
        const int top = dominantLitColour(fb, xs_[c], xs_[c + 1], ys_[2 * r], ys_[2 * r + 1]);
        const int bottom = dominantLitColour(fb, xs_[c], xs_[c + 1], ys_[2 * r + 1], ys_[2 * r + 2]);
        picture = top != 0 || bottom != 0
                      ? Cell{kHalfBlock, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom)}
                      : Cell{' ', 7, 0};
      } else if (textKnown) {
        continue;
      }
      const Framebuffer::TextCell& text = fb.text(r + 1, c + 1);
      grid_.at(r, c) =
          text.ch != ' ' ? Cell{text.ch, static_cast<std::uint8_t>(paletteColour(text.fg)), 0} : picture;
    }
  }
  shown_ = &fb;
  seen_ = fb.changes();
  return grid_;
}

void FramePresenter::present(const Framebuffer& fb, TerminalDevice& device) {
  device.present(update(fb, device.rows(), device.cols()), 1, 1, false);
}

void presentFramebuffer(const Framebuffer& fb, TerminalDevice& device) {
  FramePresenter presenter;
  presenter.present(fb, device);
}

}  // namespace mervo::platform
