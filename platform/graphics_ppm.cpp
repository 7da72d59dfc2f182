/*
 * Turns the framebuffer's colour indexes into RGB bytes in memory, then saves the finished image
 * so that a failed write leaves no partial file under the requested name.
 */
#include <cstdio>
#include <fstream>

#include "platform/graphics.h"

namespace mervo::platform {

namespace {

constexpr std::uint8_t kPaletteRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

}  // namespace

std::string encodePpm(const Framebuffer& fb) {
  std::string out = "P6\n" + std::to_string(Framebuffer::kWidth) + " " +
                    std::to_string(Framebuffer::kHeight) + "\n255\n";
  out.reserve(out.size() + static_cast<std::size_t>(Framebuffer::kWidth) * Framebuffer::kHeight * 3);
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      // A pixel may hold any byte, so folding it first keeps the index within the sixteen entries:
      // 17 reads entry 1, bytes 00 00 AA.
      const std::uint8_t* rgb = kPaletteRgb[paletteColour(fb.pixel(x, y))];
      out.append(reinterpret_cast<const char*>(rgb), 3);
    }
  return out;
}

bool writePpm(const Framebuffer& fb, std::string path) {
  const std::string data = encodePpm(fb);
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes what is still buffered, so the check below also catches a late error such as
    // a full disk, before the rename replaces anything.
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

}  // namespace mervo::platform
