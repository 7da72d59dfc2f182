// The 640x480, 16-colour graphics mode as our own layer: a framebuffer of
// colour indexes with circle outlines and an 80x30 text grid, and a presenter
// that shows it on a TerminalDevice with half-block cells.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen.h"
#include "platform/services.h"

namespace mervo::platform {

// Colours 0..15 are the text palette; other numbers are kept as given and
// fold into the palette where they are shown (16 is black, 17 blue).
constexpr int paletteColour(int colour) { return colour & 15; }

class Framebuffer {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kTextRows = 30;
  static constexpr int kTextCols = 80;
  static constexpr int kCellWidth = kWidth / kTextCols;    // 8
  static constexpr int kCellHeight = kHeight / kTextRows;  // 16

  struct TextCell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 15;
  };

  Framebuffer();

  // Blacks out every pixel, empties the text grid and homes the cursor.
  void clear();

  // Pixels: x to the right, y downwards, both from 0. Off-screen pixels are
  // dropped. As on the hardware, a pixel drawn inside a text cell spoils the
  // glyph there, so that cell's text is erased.
  void setPixel(int x, int y, int colour);
  int pixel(int x, int y) const {  // 0 off the screen
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    return pixels_[static_cast<std::size_t>(y) * kWidth + x];
  }
  // The kWidth pixels of row y (0 <= y < kHeight).
  const std::uint8_t* pixelRow(int y) const {
    return &pixels_[static_cast<std::size_t>(y) * kWidth];
  }

  // For a presenter that redoes only what changed: a count of the changes
  // to pixels and text so far; for each tile of kTile x kTile pixels, and
  // for each row of tiles, the count at its latest change of a pixel; and
  // the count at the latest change of the text grid.
  static constexpr int kTile = 8;
  static constexpr int kTileCols = kWidth / kTile, kTileRows = kHeight / kTile;
  std::uint64_t changes() const { return changes_; }
  // The kTileCols counts of one row of tiles.
  const std::uint64_t* tileRowCounts(int tileRow) const {
    return &tileChanges_[static_cast<std::size_t>(tileRow) * kTileCols];
  }
  std::uint64_t tileRowChanged(int tileRow) const { return tileRowChanges_[tileRow]; }
  std::uint64_t textChanged() const { return textChanges_; }

  // The outline of a circle; a fractional radius is kept (radius 0 sets the
  // centre pixel, a negative one draws nothing). Clipped at the edges.
  void circle(float cx, float cy, float radius, int colour);
  // Concentric rings around one centre, from radius (n - 1) / 2 down to 0
  // in steps of 0.5, for the n colours given: ring h, of radius h / 2, in
  // colours[h]. Pixels and text end as if each ring were drawn with circle()
  // from the largest to the smallest; each pixel is written once.
  void rings(float cx, float cy, std::span<const int> colours);

  // Text, rows and columns from 1. Printing moves the cursor; past column
  // 80 it wraps, and a line break on row 30 scrolls text and picture up one
  // text row. A printed character covers its whole 8x16 cell: the glyph on
  // a black background, so the picture under it is blacked out.
  void setForeground(int fg) { fg_ = fg; }
  int foreground() const { return fg_; }
  void locate(int row, int col);  // out-of-range requests are ignored
  void print(std::string_view bytes);
  void newline();
  void printLine(std::string_view bytes = {}) {
    print(bytes);
    newline();
  }
  int cursorRow() const { return row_ + 1; }
  int cursorCol() const { return col_ + 1; }
  const TextCell& text(int row, int col) const { return text_[(row - 1) * kTextCols + col - 1]; }
  std::string rowText(int row) const;

 private:
  void putChar(std::uint8_t ch);
  void blankCellPixels(int row, int col);  // 0-based text cell
  void scroll();

  void plot(int x, int y, int colour);          // setPixel, inlined where circles are drawn
  void put(int x, int y, std::uint8_t colour);  // plot on the screen, unchecked
  void spoilGlyph(int x, int y) {
    TextCell& t = text_[(y / kCellHeight) * kTextCols + x / kCellWidth];
    if (t.ch != ' ') {
      t.ch = ' ';
      --textCells_;
      textChangedNow();
    }
  }
  // For a = 0, 1, ... the b of the outline point (a, b) of a circle of this
  // radius around the origin, while a <= b: one octant, kept for the radii
  // drawn again and again.
  const std::vector<int>& octant(float radius);
  // Calls put(x, y) for each point of the outline around (x0, y0) with the
  // octant bs that lies on the screen.
  template <typename Put>
  void walkOutline(int x0, int y0, const std::vector<int>& bs, Put put);
  void changedEverywhere();
  void changedAt(int x, int y) {
    tileChanges_[static_cast<std::size_t>(y / kTile) * kTileCols + x / kTile] = ++changes_;
    tileRowChanges_[y / kTile] = changes_;
  }
  void textChangedNow() { textChanges_ = ++changes_; }

  std::vector<std::uint8_t> pixels_;
  std::uint64_t changes_ = 1;
  std::vector<std::uint64_t> tileChanges_;
  std::vector<std::uint64_t> tileRowChanges_;
  std::uint64_t textChanges_ = 1;
  std::vector<TextCell> text_;
  int textCells_ = 0;  // cells holding a glyph, so plain drawing can skip the check
  int row_ = 0, col_ = 0;
  bool pendingWrap_ = false;
  int fg_ = 15;
  struct Octant {
    std::uint32_t radiusBits = 0;
    bool filled = false;
    std::vector<int> bs;
  };
  static constexpr int kOctantBits = 8;
  std::vector<Octant> octants_;  // by a hash of the radius

  // What rings(), for n = top + 1 colours, does to the square of pixels
  // around the centre out to `reach` on each side: the index h of the last
  // ring that touches each pixel, row by row, and for each row the columns
  // [first, end) (relative to the centre) that hold touched pixels.
  struct RingTemplate {
    static constexpr std::uint8_t kUntouched = 255;
    int reach = -1;  // -1 until built
    std::vector<std::uint8_t> last;
    std::vector<int> first, end;
  };
  static constexpr int kLargestRingTemplate = 160;  // more rings are drawn one by one
  const RingTemplate& ringTemplate(int top);
  std::vector<RingTemplate> ringTemplates_;  // by top
};

// Shows a framebuffer on a terminal of rows x cols cells. Each cell is an
// upper half block (byte 223): foreground the top half's colour, background
// the bottom half's. A half takes the most frequent lit (non-black) colour
// among its pixels, the lower number on a tie, and black when none is lit,
// so thin outlines survive the downsampling. At 80x30 and larger a cell is
// one 8x16 text cell of the framebuffer and the extra rows and columns stay
// black. A smaller terminal gets the picture scaled to fit, while the text
// keeps one terminal cell per text cell from the top left (rows and columns
// past the terminal's edge are not shown): squeezing the text would merge
// neighbouring lines into an unreadable mix. For one framebuffer shown again
// and again, the cells of the picture whose pixels have not changed since
// the last call are kept.
class FramePresenter {
 public:
  // The cells, kept until the next call.
  const CellGrid& cells(const Framebuffer& fb, int rows, int cols);
  // Shows the framebuffer on the device at the device's current size, with
  // the cursor hidden.
  void present(const Framebuffer& fb, TerminalDevice& device);

 private:
  void setGeometry(int rows, int cols);

  const Framebuffer* shown_ = nullptr;
  std::uint64_t seen_ = 0;
  CellGrid grid_{0, 0};
  int pictureRows_ = 0, pictureCols_ = 0;
  // Pixel bounds of the cells' columns and half rows, and the tiles each
  // cell row and column covers (first and last).
  std::vector<int> xs_, ys_;
  std::vector<std::pair<int, int>> tileRowsOf_, tileColsOf_;
  // Of the frame being worked out: whether each row of tiles, and each tile
  // of those rows, changed; and whether each cell of a row did.
  std::vector<std::uint8_t> tileRowDirty_, tileDirty_, cellDirty_;
  std::vector<Cell> picture_;  // the half blocks, before the text goes on
};

}  // namespace mervo::platform
