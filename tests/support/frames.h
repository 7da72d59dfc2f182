// Views of a framebuffer the tests take: its cells presented afresh, its
// tiles' change counts, its differences from another, and its picture as
// an image to look at.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/graphics.h"
#include "platform/screen.h"
#include "platform/services.h"

namespace mervo::testing {

// The cells a presenter that has shown nothing yet gives for the framebuffer.
inline platform::CellGrid renderCells(const platform::Framebuffer& fb, int rows, int cols) {
  platform::FramePresenter presenter;
  return presenter.cells(fb, rows, cols);
}

// The same, shown on the device at its current size.
inline void presentFramebuffer(const platform::Framebuffer& fb, platform::TerminalDevice& device) {
  platform::FramePresenter presenter;
  presenter.present(fb, device);
}

// The count at the latest change of a pixel of one tile.
inline std::uint64_t tileChanged(const platform::Framebuffer& fb, int tileRow, int tileCol) {
  return fb.tileRowCounts(tileRow)[tileCol];
}

// The differences between two framebuffers, every pixel and every text
// cell, the first six shown; empty when they are the same.
inline std::string framebufferDifferences(const platform::Framebuffer& expected,
                                          const platform::Framebuffer& actual) {
  using platform::Framebuffer;
  std::ostringstream out;
  int shown = 0;
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      if (expected.pixel(x, y) == actual.pixel(x, y) || ++shown > 6) continue;
      out << "pixel " << x << "," << y << ": wanted " << expected.pixel(x, y) << ", got "
          << actual.pixel(x, y) << "\n";
    }
  for (int r = 1; r <= Framebuffer::kTextRows; ++r)
    for (int c = 1; c <= Framebuffer::kTextCols; ++c) {
      const auto& e = expected.text(r, c);
      const auto& a = actual.text(r, c);
      if ((e.ch == a.ch && e.fg == a.fg) || ++shown > 6) continue;
      out << "text " << r << "," << c << ": wanted '" << static_cast<char>(e.ch) << "' fg "
          << int{e.fg} << ", got '" << static_cast<char>(a.ch) << "' fg " << int{a.fg} << "\n";
    }
  if (shown > 6) out << shown - 6 << " more\n";
  return out.str();
}

inline constexpr std::uint8_t kPaletteRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The picture (not the text grid) as a binary PPM image (P6, 640x480) in
// the standard 16-colour palette.
inline std::string encodePpm(const platform::Framebuffer& fb) {
  using platform::Framebuffer;
  std::string out = "P6\n" + std::to_string(Framebuffer::kWidth) + " " +
                    std::to_string(Framebuffer::kHeight) + "\n255\n";
  out.reserve(out.size() +
              static_cast<std::size_t>(Framebuffer::kWidth) * Framebuffer::kHeight * 3);
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      const std::uint8_t* rgb = kPaletteRgb[platform::paletteColour(fb.pixel(x, y))];
      out.append(reinterpret_cast<const char*>(rgb), 3);
    }
  return out;
}

// Writes encodePpm to path through a temporary file renamed into place.
inline bool writePpm(const platform::Framebuffer& fb, const std::string& path) {
  const std::string data = encodePpm(fb);
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace mervo::testing
