#include "gif/ColorLookup.h"
#include "gif/Ditherers.h"
#include "gif/FixedPalettes.h"
#include "tests/gif/ColorReductionFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using Grid = std::vector<std::vector<int>>;

// Converts the whole picture a row at a time.
Grid RunRows(TDitherEngine& ditherer, TBitmap& bmp)
{
  Grid out;
  std::vector<uint8_t> row(static_cast<size_t>(bmp.Width()));
  for (int y = 0; y < bmp.Height(); ++y) {
    ditherer.ConvertRow(bmp.ScanLine(y), row.data());
    out.emplace_back(row.begin(), row.end());
  }
  return out;
}

// Converts pixel by pixel through ConvertPixel, skipping one column if asked.
Grid RunPixels(TDitherEngine& ditherer, TBitmap& bmp, int skipColumn = -1)
{
  Grid out;
  for (int y = 0; y < bmp.Height(); ++y) {
    std::vector<int> row(static_cast<size_t>(bmp.Width()), -1);
    const uint8_t* src = bmp.ScanLine(y);
    while (ditherer.CurrentColumn() >= 0 && ditherer.CurrentColumn() < ditherer.RowWidth()) {
      const int x = ditherer.CurrentColumn();
      if (x == skipColumn) {
        ditherer.SkipPixel();
        continue;
      }
      uint8_t r, g, b;
      row[x] = ditherer.ConvertPixel(src[3 * x + 2], src[3 * x + 1], src[3 * x], r, g, b);
    }
    ditherer.StartNextRow();
    out.push_back(row);
  }
  return out;
}

const std::vector<TDitherMode> kAllModes = {dmNearest, dmFloydSteinberg, dmStucki, dmSierra,
                                            dmJaJuNI,  dmSteveArche,     dmBurkes};

// The kernels as weights of (rows below, columns ahead in scan direction).
struct KernelTap {
  int row, offset, weight;
};
struct KernelModel {
  int divisor;
  std::vector<KernelTap> taps;
};

const std::map<TDitherMode, KernelModel>& Kernels()
{
  static const std::map<TDitherMode, KernelModel> kernels = {
      {dmFloydSteinberg, {16, {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}}}},
      {dmStucki,
       {42,
        {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}, {2, -2, 1}, {2, -1, 2},
         {2, 0, 4}, {2, 1, 2}, {2, 2, 1}}}},
      {dmSierra,
       {32,
        {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2}, {2, -1, 2}, {2, 0, 3},
         {2, 1, 2}}}},
      {dmJaJuNI,
       {48,
        {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3}, {2, -2, 1}, {2, -1, 3},
         {2, 0, 5}, {2, 1, 3}, {2, 2, 1}}}},
      {dmSteveArche,
       {200,
        {{0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16}, {2, -2, 12}, {2, 0, 26}, {2, 2, 12},
         {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5}}}},
      {dmBurkes, {32, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}}},
  };
  return kernels;
}

// Column of the n-th pixel of row y in serpentine order.
int ColumnAt(int y, int n, int width) { return y % 2 == 0 ? n : width - 1 - n; }

} // namespace

TEST(Dither, FloydSteinbergMonochromeGreyRow)
{
  // Worked by hand: 100 -> black (e 100); 100 + 708/16 = 144 -> white (e -111);
  // 100 + (-777 + 8)/16 = 52 -> black (e 52); 100 + 372/16 = 123 -> black.
  auto bmp = MakeSolidBitmap(4, 1, 100, 100, 100);
  TMonochromeLookup mono;
  TFloydSteinbergDitherer rows(4, mono);
  EXPECT_EQ(RunRows(rows, *bmp), (Grid{{0, 1, 0, 0}}));
  TFloydSteinbergDitherer pixels(4, mono);
  EXPECT_EQ(RunPixels(pixels, *bmp), (Grid{{0, 1, 0, 0}}));
}

TEST(Dither, FloydSteinbergSpreadsOneErrorAsWorkedByHand)
{
  // Only pixel (0,0) makes an error (160); row 1 runs right to left.
  auto bmp = MakeSolidBitmap(3, 2, 0, 0, 0);
  bmp->ScanLine(0)[0] = bmp->ScanLine(0)[1] = bmp->ScanLine(0)[2] = 160;
  TProbeLookup probe({0});
  TFloydSteinbergDitherer fs(3, probe);
  RunRows(fs, *bmp);
  std::vector<int> reds;
  for (const auto& c : probe.Asked)
    reds.push_back(c[0]);
  // (1,0) 7e; row 1 from the right: (2,1) nothing, (1,1) e, (0,1) 5e.
  EXPECT_EQ(reds, (std::vector<int>{160, (7 * 160 + 8) / 16, 0, 0, (160 + 8) / 16, (5 * 160 + 8) / 16}));
}

// One error at a chosen pixel, in a left-to-right and in a right-to-left row,
// in pictures of width 9, 2 and 1: every later pixel is asked for
// (weight * e + divisor/2) / divisor of the tap that lands on it; taps beyond
// the picture are lost. The three channels carry different errors.
TEST(Dither, EveryKernelSpreadsOneErrorByItsWeights)
{
  const int height = 5;
  for (const auto& [mode, model] : Kernels()) {
    for (const auto& [width, x0] : std::vector<std::pair<int, int>>{{9, 4}, {2, 1}, {1, 0}}) {
      for (int y0 : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << width << " row " << y0);
        const int d0 = y0 % 2 == 0 ? 1 : -1;
        const int n0 = y0 % 2 == 0 ? x0 : width - 1 - x0;
        auto bmp = MakeSolidBitmap(width, height, 0, 0, 0);
        uint8_t* p = bmp->ScanLine(y0) + 3 * x0;
        const int e[3] = {200, 100, 7}; // red, green, blue
        p[2] = 200;
        p[1] = 100;
        p[0] = 7;
        TProbeLookup probe({y0 * width + n0});
        auto ditherer = CreateDitherer(mode, width, probe);
        RunRows(*ditherer, *bmp);
        ASSERT_EQ(probe.Asked.size(), static_cast<size_t>(width * height));
        for (int y = 0; y < height; ++y)
          for (int n = 0; n < width; ++n) {
            const int x = ColumnAt(y, n, width);
            int weight = 0;
            for (const KernelTap& t : model.taps)
              if (y == y0 + t.row && x == x0 + t.offset * d0)
                weight = t.weight;
            const auto& asked = probe.Asked[static_cast<size_t>(y * width + n)];
            for (int k = 0; k < 3; ++k) {
              const int expected = (y == y0 && x == x0) ? e[k] : (weight * e[k] + model.divisor / 2) / model.divisor;
              EXPECT_EQ(asked[k], expected) << "pixel " << x << "," << y << " channel " << k;
            }
          }
      }
    }
  }
}

TEST(Dither, CorrectedValuesAreClampedAndTheErrorMeasuredFromThem)
{
  // (0): 255 shown black, e 255. (1): 250 + 112 clamps to 255, shown black, e 255
  // (not 362). (2): 0 + (7 * 255 + 8) / 16 = 112.
  auto bmp = MakeSolidBitmap(3, 1, 0, 0, 0);
  uint8_t* row = bmp->ScanLine(0);
  std::fill(row, row + 3, 255);
  std::fill(row + 3, row + 6, 250);
  TProbeLookup probe({0, 1});
  TFloydSteinbergDitherer fs(3, probe);
  RunRows(fs, *bmp);
  EXPECT_EQ(probe.Asked[1][0], 255);
  EXPECT_EQ(probe.Asked[2][0], 112);
  // Below 0 likewise: 200 shows white (e -55); 0 + (-385 + 8) / 16 = -23 clamps to
  // 0, shown black, e 0; so 135 stays 135 and shows white (an error of -23
  // would have made it 126, black).
  auto row2 = MakeSolidBitmap(3, 1, 0, 0, 0);
  std::fill_n(row2->ScanLine(0), 3, 200);
  std::fill_n(row2->ScanLine(0) + 6, 3, 135);
  TMonochromeLookup mono;
  TFloydSteinbergDitherer fs2(3, mono);
  EXPECT_EQ(RunRows(fs2, *row2), (Grid{{1, 0, 1}}));
}

TEST(Dither, NearestAsksForTheColoursUnchanged)
{
  auto bmp = MakeSyntheticPhoto(7, 3);
  TProbeLookup probe({0, 5, 9});
  TDitherEngine nearest(7, probe);
  RunRows(nearest, *bmp);
  ASSERT_EQ(probe.Asked.size(), 21u);
  for (int y = 0; y < 3; ++y)
    for (int n = 0; n < 7; ++n) {
      const uint8_t* p = bmp->ScanLine(y) + 3 * ColumnAt(y, n, 7);
      EXPECT_EQ(probe.Asked[static_cast<size_t>(y * 7 + n)], (std::array<uint8_t, 3>{p[2], p[1], p[0]}));
    }
}

TEST(Dither, RowsRunInASerpentineStartingLeftToRight)
{
  TMonochromeLookup mono;
  for (TDitherMode mode : kAllModes) {
    auto ditherer = CreateDitherer(mode, 5, mono);
    EXPECT_EQ(ditherer->CurrentColumn(), 0);
    EXPECT_EQ(ditherer->StepDirection(), 1);
    ditherer->StartNextRow();
    EXPECT_EQ(ditherer->CurrentColumn(), 4);
    EXPECT_EQ(ditherer->StepDirection(), -1);
    ditherer->StartNextRow();
    EXPECT_EQ(ditherer->CurrentColumn(), 0);
    EXPECT_EQ(ditherer->StepDirection(), 1);
    uint8_t r, g, b;
    ditherer->ConvertPixel(1, 2, 3, r, g, b);
    ditherer->SkipPixel();
    EXPECT_EQ(ditherer->CurrentColumn(), 2);
  }
  EXPECT_EQ(CreateDitherer(static_cast<TDitherMode>(7), 5, mono), nullptr);
}

// A skipped pixel leaves the error state alone: in a row, the converted
// pixels share their errors as if the skipped one were not there.
TEST(Dither, SkippedPixelsCloseUpInTheRow)
{
  auto wide = MakeSyntheticPhoto(6, 1);
  auto narrow = std::make_unique<TBitmap>();
  narrow->SetSize(5, 1);
  for (int x = 0, n = 0; x < 6; ++x)
    if (x != 2)
      std::copy_n(wide->ScanLine(0) + 3 * x, 3, narrow->ScanLine(0) + 3 * n++);
  for (TDitherMode mode : kAllModes) {
    SCOPED_TRACE(mode);
    TProbeLookup probeWide({0, 3}), probeNarrow({0, 3});
    auto skipping = CreateDitherer(mode, 6, probeWide);
    auto plain = CreateDitherer(mode, 5, probeNarrow);
    RunPixels(*skipping, *wide, 2);
    RunPixels(*plain, *narrow);
    EXPECT_EQ(probeWide.Asked, probeNarrow.Asked);
  }
}

// ConvertRow (compiled per lookup class) gives what ConvertPixel gives.
TEST(Dither, RowsAndSinglePixelsAgreeForEveryLookup)
{
  auto photo = MakeSyntheticPhoto(37, 23);
  const TPaletteHandle palette(MakeDefaultPalette());
  using Factory = std::function<std::unique_ptr<TColorLookup>()>;
  const std::vector<Factory> lookups = {
      [&] { return std::make_unique<TFastColorLookup>(palette.get()); },
      [] { return std::make_unique<TNetscapeColorLookup>(); },
      [] { return std::make_unique<TGrayScaleLookup>(); },
      [] { return std::make_unique<TMonochromeLookup>(); }};
  for (TDitherMode mode : kAllModes)
    for (size_t i = 0; i < lookups.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " lookup " << i);
      auto l1 = lookups[i]();
      auto l2 = lookups[i]();
      auto byRow = CreateDitherer(mode, 37, *l1);
      auto byPixel = CreateDitherer(mode, 37, *l2);
      EXPECT_EQ(RunRows(*byRow, *photo), RunPixels(*byPixel, *photo));
    }
}
