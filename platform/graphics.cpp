#include "platform/graphics.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace mervo::platform {

Framebuffer::Framebuffer()
    : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0),
      tileChanges_(static_cast<std::size_t>(kTileCols) * kTileRows, 1),
      tileRowChanges_(kTileRows, 1),
      text_(static_cast<std::size_t>(kTextRows) * kTextCols),
      octants_(std::size_t{1} << kOctantBits) {}

void Framebuffer::changedEverywhere() {
  std::fill(tileChanges_.begin(), tileChanges_.end(), ++changes_);
  std::fill(tileRowChanges_.begin(), tileRowChanges_.end(), changes_);
}

void Framebuffer::clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  changedEverywhere();
  std::fill(text_.begin(), text_.end(), TextCell{' ', static_cast<std::uint8_t>(fg_)});
  textChangedNow();
  textCells_ = 0;
  row_ = col_ = 0;
  pendingWrap_ = false;
}

void Framebuffer::setPixel(int x, int y, int colour) { plot(x, y, colour); }

inline void Framebuffer::plot(int x, int y, int colour) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(kWidth) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(kHeight))
    return;
  std::uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * kWidth + x];
  if (pixel != static_cast<std::uint8_t>(colour)) {
    pixel = static_cast<std::uint8_t>(colour);
    changedAt(x, y);
  }
  if (textCells_ == 0) return;
  TextCell& t = text_[(y / kCellHeight) * kTextCols + x / kCellWidth];
  if (t.ch != ' ') {
    t.ch = ' ';
    --textCells_;
    textChangedNow();
  }
}

const std::vector<int>& Framebuffer::octant(float radius) {
  const auto bits = std::bit_cast<std::uint32_t>(radius);
  Octant& o = octants_[(bits * 2654435761u) >> (32 - kOctantBits)];
  if (o.filled && o.radiusBits == bits) return o.bs;
  o.radiusBits = bits;
  o.filled = true;
  o.bs.clear();
  const float r2 = radius * radius;
  for (int a = 0;; ++a) {
    float rest = r2 - static_cast<float>(a) * static_cast<float>(a);
    if (rest < 0) break;
    int b = static_cast<int>(std::floor(std::sqrt(rest) + 0.5f));
    if (a > b) break;
    o.bs.push_back(b);
  }
  return o.bs;
}

// Walks one octant, from the top of the circle until the outline turns
// steeper than 45 degrees, and mirrors each point into the other seven; the
// octant's points step by at most one pixel on each axis, so the outline
// closes without gaps.
void Framebuffer::circle(float cx, float cy, float radius, int colour) {
  if (!(radius >= 0)) return;
  if (cx + radius < -1 || cx - radius > kWidth || cy + radius < -1 || cy - radius > kHeight) return;
  const int x0 = static_cast<int>(std::lround(cx));
  const int y0 = static_cast<int>(std::lround(cy));
  const std::vector<int>& bs = octant(radius);
  // The points come in pairs on one row: a row off the screen drops both.
  auto pair = [&](int y, int dx) {
    if (static_cast<unsigned>(y) >= static_cast<unsigned>(kHeight)) return;
    plot(x0 + dx, y, colour);
    plot(x0 - dx, y, colour);
  };
  for (int a = 0; a < static_cast<int>(bs.size()); ++a) {
    const int b = bs[a];
    pair(y0 + b, a);
    pair(y0 - b, a);
    pair(y0 + a, b);
    pair(y0 - a, b);
  }
}

void Framebuffer::locate(int row, int col) {
  if (row < 1 || row > kTextRows || col < 1 || col > kTextCols) return;
  row_ = row - 1;
  col_ = col - 1;
  pendingWrap_ = false;
}

void Framebuffer::blankCellPixels(int row, int col) {
  for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * kWidth + col * kCellWidth,
                kCellWidth, 0);
    for (int x = col * kCellWidth; x < (col + 1) * kCellWidth; x += kTile) changedAt(x, y);
  }
}

void Framebuffer::putChar(std::uint8_t ch) {
  if (pendingWrap_) newline();
  TextCell& t = text_[row_ * kTextCols + col_];
  if (t.ch != ' ') --textCells_;
  t = TextCell{ch, static_cast<std::uint8_t>(fg_)};
  textChangedNow();
  if (ch != ' ') ++textCells_;
  blankCellPixels(row_, col_);
  if (col_ + 1 >= kTextCols)
    pendingWrap_ = true;
  else
    ++col_;
}

void Framebuffer::print(std::string_view bytes) {
  for (char c : bytes) putChar(static_cast<std::uint8_t>(c));
}

void Framebuffer::newline() {
  pendingWrap_ = false;
  col_ = 0;
  if (row_ + 1 >= kTextRows)
    scroll();
  else
    ++row_;
}

void Framebuffer::scroll() {
  for (int c = 0; c < kTextCols; ++c)
    if (text_[c].ch != ' ') --textCells_;
  std::copy(text_.begin() + kTextCols, text_.end(), text_.begin());
  std::fill(text_.end() - kTextCols, text_.end(), TextCell{' ', static_cast<std::uint8_t>(fg_)});
  const std::ptrdiff_t band = static_cast<std::ptrdiff_t>(kCellHeight) * kWidth;
  std::copy(pixels_.begin() + band, pixels_.end(), pixels_.begin());
  std::fill(pixels_.end() - band, pixels_.end(), 0);
  changedEverywhere();
  textChangedNow();
}

std::string Framebuffer::textRow(int row) const {
  std::string s;
  s.reserve(kTextCols);
  for (int c = 1; c <= kTextCols; ++c) s.push_back(static_cast<char>(text(row, c).ch));
  return s;
}

}  // namespace mervo::platform
