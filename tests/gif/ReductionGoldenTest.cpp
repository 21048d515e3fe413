// Today's reduction results, fixed as checksums: every method and ditherer
// on random pictures must keep giving the very same colour table and pixel
// indices whatever is done to make them faster. A mismatch prints the new
// checksum; regenerate the table only for a deliberate change of results.

#include "gif/ColorReduction.h"
#include "gif/GIFTypes.h"
#include "platform/Bitmap.h"
#include "platform/Palette.h"
#include "tests/gif/ColorReductionFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three kinds of random picture: noise over every colour, smooth gradients
// with light noise (photo-like), and flat areas of a few colours (UI-like).
std::unique_ptr<TBitmap> RandomPicture(int kind, int width, int height, uint32_t seed)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(width, height);
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  uint8_t flat[6][3];
  for (auto& c : flat)
    for (uint8_t& v : c)
      v = static_cast<uint8_t>(next());
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bmp->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row + 3 * x;
      if (kind == 0) {
        p[0] = static_cast<uint8_t>(next());
        p[1] = static_cast<uint8_t>(next());
        p[2] = static_cast<uint8_t>(next());
      } else if (kind == 1) {
        const int n = static_cast<int>(next() % 9) - 4;
        p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + n, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + n, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp((x + y) * 127 / (width + height) + 64 + n, 0, 255));
      } else {
        const uint8_t* c = flat[((x / 7) + (y / 5) * 3) % 6];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
      }
    }
  }
  return bmp;
}

uint64_t Fnv(uint64_t h, const uint8_t* data, size_t size)
{
  for (size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t ChecksumOf(const TBitmap& reduced)
{
  uint64_t h = 14695981039346656037ull;
  const int w = reduced.Width(), height = reduced.Height();
  const int format = static_cast<int>(reduced.PixelFormat());
  h = Fnv(h, reinterpret_cast<const uint8_t*>(&format), sizeof format);
  for (const TRGBQuad& q : reduced.ColorTable()) {
    const uint8_t c[3] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
    h = Fnv(h, c, 3);
  }
  for (int y = 0; y < height; ++y)
    h = Fnv(h, reduced.ScanLine(y), static_cast<size_t>(w));
  return h;
}

// A custom palette of 40 random colours for rmPalette.
TPaletteHandle RandomPalette()
{
  std::vector<PALETTEENTRY> entries(40);
  uint32_t seed = 77;
  for (PALETTEENTRY& e : entries) {
    seed = seed * 1664525u + 1013904223u;
    e = {static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16), static_cast<uint8_t>(seed >> 24), 0};
  }
  return TPaletteHandle(CreatePalette(entries.data(), static_cast<int>(entries.size())));
}

const TColorReduction kMethods[] = {rmWindows20, rmWindows256, rmWindowsGray,     rmMonochrome, rmGrayScale,
                                    rmNetscape,  rmQuantize,   rmQuantizeWindows, rmPalette};
const TDitherMode kDithers[] = {dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes};

// One checksum per picture kind, method and ditherer, in that nesting.
const uint64_t kGolden[] = {
#include "tests/gif/ReductionGolden.inc"
};

} // namespace

TEST(ReductionGoldenTest, EveryMethodAndDithererGivesTodaysBytes)
{
  const TPaletteHandle custom = RandomPalette();
  std::string table;
  size_t i = 0;
  bool same = true;
  for (int kind = 0; kind < 3; ++kind) {
    for (TColorReduction method : kMethods) {
      for (TDitherMode dither : kDithers) {
        auto picture = RandomPicture(kind, 67, 41, 1000u + static_cast<uint32_t>(kind));
        const std::unique_ptr<TBitmap> reduced = ReduceColors(*picture, method, dither, 6, custom.get());
        const uint64_t sum = ChecksumOf(*reduced);
        table += "0x" + QString::number(sum, 16).toStdString() + "ull,\n";
        if (i < std::size(kGolden)) {
          EXPECT_EQ(sum, kGolden[i]) << "picture " << kind << " method " << int(method) << " dither " << int(dither);
          same = same && sum == kGolden[i];
        }
        ++i;
      }
    }
  }
  EXPECT_EQ(i, std::size(kGolden));
  if (!same || i != std::size(kGolden))
    std::printf("%s", table.c_str());
}
