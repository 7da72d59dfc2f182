#include <algorithm>
#include <array>
#include <vector>

#include "platform/graphics.h"

namespace mervo::platform {

namespace {

constexpr std::uint8_t kHalfBlock = 223;

// Rows of black pixels, the most common, are passed over with one look.
int dominantLitColour(const Framebuffer& fb, int x0, int x1, int y0, int y1) {
  std::array<int, 16> counts{};
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = fb.pixelRow(y);
    std::uint8_t any = 0;
    for (int x = x0; x < x1; ++x) any |= row[x];
    if (any == 0) continue;
    for (int x = x0; x < x1; ++x) ++counts[paletteColour(row[x])];
  }
  int best = 0;
  for (int c = 1; c < 16; ++c)
    if (counts[c] > counts[best] || (best == 0 && counts[c] > 0)) best = c;
  return best;
}

}  // namespace

CellGrid renderCells(const Framebuffer& fb, int rows, int cols) {
  FramePresenter presenter;
  return presenter.cells(fb, rows, cols);
}

CellGrid FramePresenter::cells(const Framebuffer& fb, int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  CellGrid grid(rows, cols);
  grid.fill(Cell{' ', 7, 0});
  const int pictureRows = std::min(rows, Framebuffer::kTextRows);
  const int pictureCols = std::min(cols, Framebuffer::kTextCols);
  if (pictureRows == 0 || pictureCols == 0) return grid;

  std::vector<int> xs(pictureCols + 1), ys(2 * pictureRows + 1);
  for (int c = 0; c <= pictureCols; ++c) xs[c] = c * Framebuffer::kWidth / pictureCols;
  for (int h = 0; h <= 2 * pictureRows; ++h) ys[h] = h * Framebuffer::kHeight / (2 * pictureRows);

  const bool known = shown_ == &fb && rows_ == pictureRows && cols_ == pictureCols;
  if (!known) picture_.assign(static_cast<std::size_t>(pictureRows) * pictureCols, Cell{' ', 7, 0});
  // Whether a pixel of [x0, x1) x [y0, y1) changed since the last call.
  auto changed = [&](int x0, int x1, int y0, int y1) {
    if (!known) return true;
    constexpr int t = Framebuffer::kTile;
    for (int ty = y0 / t; ty <= (y1 - 1) / t; ++ty)
      for (int tx = x0 / t; tx <= (x1 - 1) / t; ++tx)
        if (fb.tileChanged(ty, tx) > seen_) return true;
    return false;
  };
  for (int r = 0; r < pictureRows; ++r)
    for (int c = 0; c < pictureCols; ++c) {
      if (!changed(xs[c], xs[c + 1], ys[2 * r], ys[2 * r + 2])) continue;
      int top = dominantLitColour(fb, xs[c], xs[c + 1], ys[2 * r], ys[2 * r + 1]);
      int bottom = dominantLitColour(fb, xs[c], xs[c + 1], ys[2 * r + 1], ys[2 * r + 2]);
      picture_[static_cast<std::size_t>(r) * pictureCols + c] =
          top != 0 || bottom != 0
              ? Cell{kHalfBlock, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom)}
              : Cell{' ', 7, 0};
    }
  shown_ = &fb;
  seen_ = fb.changes();
  rows_ = pictureRows;
  cols_ = pictureCols;

  for (int r = 0; r < pictureRows; ++r)
    for (int c = 0; c < pictureCols; ++c) {
      const Framebuffer::TextCell& cell = fb.text(r + 1, c + 1);
      grid.at(r, c) = cell.ch != ' '
                          ? Cell{cell.ch, static_cast<std::uint8_t>(paletteColour(cell.fg)), 0}
                          : picture_[static_cast<std::size_t>(r) * pictureCols + c];
    }
  return grid;
}

void FramePresenter::present(const Framebuffer& fb, TerminalDevice& device) {
  device.present(cells(fb, device.rows(), device.cols()), 1, 1, false);
}

void presentFramebuffer(const Framebuffer& fb, TerminalDevice& device) {
  FramePresenter presenter;
  presenter.present(fb, device);
}

}  // namespace mervo::platform
