#include <algorithm>
#include <array>
#include <vector>

#include "platform/graphics.h"

namespace mervo::platform {

namespace {

constexpr std::uint8_t kHalfBlock = 223;

int dominantLitColour(const Framebuffer& fb, int x0, int x1, int y0, int y1) {
  std::array<int, 16> counts{};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++counts[paletteColour(fb.pixel(x, y))];
  int best = 0;
  for (int c = 1; c < 16; ++c)
    if (counts[c] > counts[best] || (best == 0 && counts[c] > 0)) best = c;
  return best;
}

}  // namespace

CellGrid renderCells(const Framebuffer& fb, int rows, int cols) {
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

  for (int r = 0; r < pictureRows; ++r)
    for (int c = 0; c < pictureCols; ++c) {
      int top = dominantLitColour(fb, xs[c], xs[c + 1], ys[2 * r], ys[2 * r + 1]);
      int bottom = dominantLitColour(fb, xs[c], xs[c + 1], ys[2 * r + 1], ys[2 * r + 2]);
      if (top != 0 || bottom != 0)
        grid.at(r, c) = Cell{kHalfBlock, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom)};
    }

  for (int r = 0; r < pictureRows; ++r)
    for (int c = 0; c < pictureCols; ++c) {
      const Framebuffer::TextCell& cell = fb.text(r + 1, c + 1);
      if (cell.ch != ' ')
        grid.at(r, c) = Cell{cell.ch, static_cast<std::uint8_t>(paletteColour(cell.fg)), 0};
    }
  return grid;
}

void presentFramebuffer(const Framebuffer& fb, TerminalDevice& device) {
  device.present(renderCells(fb, device.rows(), device.cols()), 1, 1, false);
}

}  // namespace mervo::platform
