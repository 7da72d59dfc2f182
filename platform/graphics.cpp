#include "platform/graphics.h"

#include <algorithm>
#include <array>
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

inline void Framebuffer::put(int x, int y, std::uint8_t colour) {
  std::uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * kWidth + x];
  if (pixel != colour) {
    pixel = colour;
    changedAt(x, y);
  }
  if (textCells_ != 0) spoilGlyph(x, y);
}

inline void Framebuffer::plot(int x, int y, int colour) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(kWidth) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(kHeight))
    return;
  put(x, y, static_cast<std::uint8_t>(colour));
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

namespace {

// Whether every pixel of the screen lies well inside the circle, so that its
// outline (each point within about a pixel of the radius, but for the
// rounding of a large radius's square) misses the screen.
bool aroundTheScreen(float cx, float cy, float radius, int width, int height) {
  const double dx = std::max(std::abs(cx), std::abs(cx - static_cast<float>(width - 1)));
  const double dy = std::max(std::abs(cy), std::abs(cy - static_cast<float>(height - 1)));
  const double inner = static_cast<double>(radius) * (1 - 1.0 / 1024) - 2;
  return inner > 0 && dx * dx + dy * dy < inner * inner;
}

// The a of [lo, hi) for which the point at origin + sign * v lies in
// [0, limit).
struct Span {
  int lo, hi;
};
Span intersect(Span p, Span q) { return {std::max(p.lo, q.lo), std::min(p.hi, q.hi)}; }

// For v = a itself, a from 0 to n - 1.
Span alongA(int n, int origin, int sign, int limit) {
  return sign > 0 ? Span{std::max(0, -origin), std::min(n, limit - origin)}
                  : Span{std::max(0, origin - limit + 1), std::min(n, origin + 1)};
}

// For v = bs[a]; bs never grows with a, so the a that fit are one run.
Span alongB(const std::vector<int>& bs, int origin, int sign, int limit) {
  const int lowest = sign > 0 ? -origin : origin - limit + 1;
  const int highest = sign > 0 ? limit - 1 - origin : origin;
  const auto lo = std::partition_point(bs.begin(), bs.end(), [&](int b) { return b > highest; });
  const auto hi = std::partition_point(lo, bs.end(), [&](int b) { return b >= lowest; });
  return {static_cast<int>(lo - bs.begin()), static_cast<int>(hi - bs.begin())};
}

}  // namespace

// Walks one octant, from the top of the circle until the outline turns
// steeper than 45 degrees, mirrored into the other seven; the octant's
// points step by at most one pixel on each axis, so the outline closes
// without gaps. Unless the whole circle is on the screen, each of the
// eight runs is first cut to the a whose point is.
void Framebuffer::circle(float cx, float cy, float radius, int colour) {
  if (!(radius >= 0)) return;
  if (cx + radius < -1 || cx - radius > kWidth || cy + radius < -1 || cy - radius > kHeight) return;
  if (aroundTheScreen(cx, cy, radius, kWidth, kHeight)) return;
  const int x0 = static_cast<int>(std::lround(cx));
  const int y0 = static_cast<int>(std::lround(cy));
  const std::vector<int>& bs = octant(radius);
  const auto c = static_cast<std::uint8_t>(colour);
  if (textCells_ != 0) {
    walkOutline(x0, y0, bs, [&](int x, int y) { put(x, y, c); });
    return;
  }
  // With no glyph to spoil, the framebuffer's arrays and count are held
  // where no pixel written can alias them.
  std::uint8_t* const pixels = pixels_.data();
  std::uint64_t* const tiles = tileChanges_.data();
  std::uint64_t* const tileRows = tileRowChanges_.data();
  std::uint64_t changes = changes_;
  walkOutline(x0, y0, bs, [&](int x, int y) {
    std::uint8_t& pixel = pixels[static_cast<std::size_t>(y) * kWidth + x];
    if (pixel == c) return;
    pixel = c;
    tiles[static_cast<std::size_t>(y / kTile) * kTileCols + x / kTile] = ++changes;
    tileRows[y / kTile] = changes;
  });
  changes_ = changes;
}

template <typename Put>
void Framebuffer::walkOutline(int x0, int y0, const std::vector<int>& bs, Put put) {
  const int n = static_cast<int>(bs.size());
  const int reach = n == 0 ? 0 : bs[0];
  if (x0 - reach >= 0 && x0 + reach < kWidth && y0 - reach >= 0 && y0 + reach < kHeight) {
    for (int a = 0; a < n; ++a) {
      const int b = bs[a];
      for (const auto& [u, v] : {std::pair{a, b}, std::pair{b, a}}) {
        put(x0 + u, y0 + v);
        put(x0 - u, y0 + v);
        put(x0 + u, y0 - v);
        put(x0 - u, y0 - v);
      }
    }
    return;
  }
  for (const int sx : {1, -1})
    for (const int sy : {1, -1}) {
      // (x0 + sx * a, y0 + sy * b), then (x0 + sx * b, y0 + sy * a)
      Span run = intersect(alongA(n, x0, sx, kWidth), alongB(bs, y0, sy, kHeight));
      for (int a = run.lo; a < run.hi; ++a) put(x0 + sx * a, y0 + sy * bs[a]);
      run = intersect(alongB(bs, x0, sx, kWidth), alongA(n, y0, sy, kHeight));
      for (int a = run.lo; a < run.hi; ++a) put(x0 + sx * bs[a], y0 + sy * a);
    }
}

const Framebuffer::RingTemplate& Framebuffer::ringTemplate(int top) {
  if (static_cast<int>(ringTemplates_.size()) <= top) ringTemplates_.resize(top + 1);
  RingTemplate& t = ringTemplates_[top];
  if (t.reach >= 0) return t;
  // No point of a ring of radius r lies further than r rounded out.
  const int reach = (top + 1) / 2;
  const int side = 2 * reach + 1;
  t.last.assign(static_cast<std::size_t>(side) * side, RingTemplate::kUntouched);
  // The square, at most 161 pixels a side, lies wholly on the screen when
  // its centre is put at (reach, reach), so the outline walk cuts nothing.
  for (int h = top; h >= 0; --h)
    walkOutline(reach, reach, octant(0.5f * static_cast<float>(h)), [&](int x, int y) {
      t.last[static_cast<std::size_t>(y) * side + x] = static_cast<std::uint8_t>(h);
    });
  t.first.assign(side, 0);
  t.end.assign(side, 0);
  for (int row = 0; row < side; ++row) {
    const std::uint8_t* cells = &t.last[static_cast<std::size_t>(row) * side];
    int first = 0, end = side;
    while (first < end && cells[first] == RingTemplate::kUntouched) ++first;
    while (end > first && cells[end - 1] == RingTemplate::kUntouched) --end;
    t.first[row] = first - reach;
    t.end[row] = end - reach;
  }
  t.reach = reach;
  return t;
}

void Framebuffer::rings(float cx, float cy, std::span<const int> colours) {
  if (colours.empty()) return;
  const int top = static_cast<int>(colours.size()) - 1;
  // A smaller ring lies inside a larger, so the largest tells whether any
  // of them can reach the screen.
  const float outer = 0.5f * static_cast<float>(top);
  if (cx + outer < -1 || cx - outer > kWidth || cy + outer < -1 || cy - outer > kHeight) return;
  if (top > kLargestRingTemplate) {
    for (int h = top; h >= 0; --h) circle(cx, cy, 0.5f * static_cast<float>(h), colours[h]);
    return;
  }
  const RingTemplate& t = ringTemplate(top);
  const int x0 = static_cast<int>(std::lround(cx));
  const int y0 = static_cast<int>(std::lround(cy));
  const int side = 2 * t.reach + 1;
  std::array<std::uint8_t, kLargestRingTemplate + 1> palette;
  for (int h = 0; h <= top; ++h) palette[h] = static_cast<std::uint8_t>(colours[h]);
  const int dyLo = std::max(-t.reach, -y0), dyHi = std::min(t.reach, kHeight - 1 - y0);
  for (int dy = dyLo; dy <= dyHi; ++dy) {
    const int row = dy + t.reach;
    const int y = y0 + dy;
    const int dxLo = std::max(t.first[row], -x0), dxEnd = std::min(t.end[row], kWidth - x0);
    const std::uint8_t* last = &t.last[static_cast<std::size_t>(row) * side + t.reach];
    std::uint8_t* pixels = &pixels_[static_cast<std::size_t>(y) * kWidth];
    if (textCells_ != 0) {  // each pixel may spoil a glyph
      for (int dx = dxLo; dx < dxEnd; ++dx)
        if (last[dx] != RingTemplate::kUntouched) put(x0 + dx, y, palette[last[dx]]);
      continue;
    }
    // A tile at a time, marked once if any of its pixels changed.
    for (int dx = dxLo; dx < dxEnd;) {
      const int tileEnd = std::min(dxEnd, ((x0 + dx) / kTile + 1) * kTile - x0);
      std::uint8_t* pixel = pixels + x0 + dx;
      unsigned changed = 0;
      for (const std::uint8_t *h = last + dx, *end = last + tileEnd; h != end; ++h, ++pixel) {
        if (*h == RingTemplate::kUntouched) continue;
        const std::uint8_t c = palette[*h];
        changed |= *pixel ^ c;
        *pixel = c;
      }
      if (changed != 0) changedAt(x0 + tileEnd - 1, y);
      dx = tileEnd;
    }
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

std::string Framebuffer::rowText(int row) const {
  std::string s;
  s.reserve(kTextCols);
  for (int c = 1; c <= kTextCols; ++c) s.push_back(static_cast<char>(text(row, c).ch));
  return s;
}

}  // namespace mervo::platform
