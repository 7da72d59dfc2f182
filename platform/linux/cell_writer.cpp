#include "platform/linux/cell_writer.h"

#include <utility>

namespace mervo::platform {

namespace {

// "ESC [ params m" with at least one parameter.
bool isSgr(std::string_view s) {
  if (s.size() < 4 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  for (std::size_t i = 2; i + 1 < s.size(); ++i)
    if (!((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) return false;
  return true;
}

// Appends a sequence, joining it to an SGR just before it ("ESC[96m" and
// "ESC[41m" make "ESC[96;41m"), as ECMA-48 allows.
void appendJoined(std::string& out, std::size_t& lastSgr, std::string_view s) {
  if (s.empty()) return;
  if (isSgr(s) && lastSgr != std::string::npos && lastSgr < out.size() &&
      isSgr(std::string_view(out).substr(lastSgr))) {
    out.pop_back();
    out += ';';
    out.append(s.substr(2));
    return;
  }
  lastSgr = isSgr(s) ? out.size() : std::string::npos;
  out.append(s);
}

const std::string& colourString(const std::vector<std::string>& strings, int colour) {
  static const std::string kNone;
  return colour >= 0 && colour < static_cast<int>(strings.size()) ? strings[colour] : kNone;
}

}  // namespace

void CellWriter::setPen(const Pen& pen) {
  if (penKnown_ && pen == pen_) return;
  std::size_t lastSgr = std::string::npos;
  // An attribute can only be turned off by turning all off, colours too.
  if (!penKnown_ || (pen_.attrs & ~pen.attrs) != 0 || (pen_.fg >= 0 && pen.fg < 0) ||
      (pen_.bg >= 0 && pen.bg < 0)) {
    appendJoined(out_, lastSgr, strings_.resetAttributes);
    pen_ = Pen{};
  }
  const std::uint8_t on = pen.attrs & ~pen_.attrs;
  if (on & Pen::kBold) appendJoined(out_, lastSgr, strings_.bold);
  if (on & Pen::kBlink) appendJoined(out_, lastSgr, strings_.blink);
  if (on & Pen::kReverse) appendJoined(out_, lastSgr, strings_.reverse);
  if (pen.fg != pen_.fg) appendJoined(out_, lastSgr, colourString(strings_.setForeground, pen.fg));
  if (pen.bg != pen_.bg) appendJoined(out_, lastSgr, colourString(strings_.setBackground, pen.bg));
  pen_ = pen;
  penKnown_ = true;
}

void CellWriter::moveTo(int row, int col) {
  if (cursorKnown_ && row == row_ && col == col_) return;
  std::string move = strings_.cursorAddress ? strings_.cursorAddress(row, col) : std::string{};
  auto consider = [&](std::string other) {
    if (!other.empty() && (move.empty() || other.size() < move.size())) move = std::move(other);
  };
  if (cursorKnown_ && row == row_) {
    if (strings_.columnAddress) consider(strings_.columnAddress(col));
    if (col == col_ + 1) consider(strings_.cursorRightOne);
    if (col > col_ && strings_.cursorRight) consider(strings_.cursorRight(col - col_));
  }
  write(move);
  row_ = row;
  col_ = col;
  cursorKnown_ = true;
}

void CellWriter::put(int row, int col, const Pen& pen, std::string_view glyph) {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return;
  if (row == rows_ - 1 && col == cols_ - 2) {
    beforeCornerPen_ = pen;
    beforeCornerGlyph_.assign(glyph);
  }
  if (row == rows_ - 1 && col == cols_ - 1 && strings_.wrapsAtOnce) {
    putBottomRight(pen, glyph);
    return;
  }
  moveTo(row, col);
  setPen(pen);
  write(glyph);
  // At the right edge the cursor waits there, or wraps: nobody can tell
  // which without asking, so the next cell moves it.
  if (col + 1 >= cols_)
    cursorKnown_ = false;
  else
    col_ = col + 1;
}

// The corner's glyph goes one column to its left, and the glyph that
// belongs there is then inserted before it, which moves it on into the
// corner without the cursor ever passing the edge.
void CellWriter::putBottomRight(const Pen& pen, std::string_view glyph) {
  const bool canInsert = !strings_.insertCharacter.empty() ||
                         (!strings_.enterInsert.empty() && !strings_.leaveInsert.empty());
  if (cols_ < 2 || !canInsert || beforeCornerGlyph_.empty()) return;
  const int row = rows_ - 1, col = cols_ - 2;
  moveTo(row, col);
  setPen(pen);
  write(glyph);
  cursorKnown_ = false;
  moveTo(row, col);
  setPen(beforeCornerPen_);
  if (!strings_.insertCharacter.empty()) {
    write(strings_.insertCharacter);
    write(beforeCornerGlyph_);
  } else {
    write(strings_.enterInsert);
    write(beforeCornerGlyph_);
    write(strings_.leaveInsert);
  }
  cursorKnown_ = false;
}

}  // namespace mervo::platform
