/*
 * Runs pictures through ReduceColors and checks the pixels, colour table and format that come
 * back, then tests the pieces around it: ReduceColorsInto, TDIBWriter, InternalGetDIB and
 * CreateOptimizedPaletteFromManyBitmaps. A reduction may convert its source to 24 bits in place,
 * so many calls are given a Copy and the original stays fit for comparison. Several expected
 * colour tables come from QuadsOf, which turns a palette into the padded 256-entry form a reduced
 * bitmap holds. The parameterised suite runs its two tests once for each method in kAllMethods.
 */
#include "gif/ColorReduction.h"
#include "gif/DIBAccess.h"
#include "gif/FixedPalettes.h"
#include "gif/GIFTypes.h"
#include "gif/OctreeQuantizer.h"
#include "tests/gif/ColorReductionFixtures.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// MethodName looks up its text by enumerator value, so a method added here needs a name at the
// matching place there, or the lookup runs past the array.
const std::vector<TColorReduction> kAllMethods = {rmNone,      rmWindows20, rmWindows256,     rmWindowsGray,
                                                  rmMonochrome, rmGrayScale, rmNetscape,      rmQuantize,
                                                  rmQuantizeWindows, rmPalette};
const std::vector<TDitherMode> kAllModes = {dmNearest, dmFloydSteinberg, dmStucki, dmSierra,
                                            dmJaJuNI,  dmSteveArche,     dmBurkes};

std::unique_ptr<TBitmap> Copy(const TBitmap& source)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(source);
  return copy;
}

// Gives the colour table expected from a palette: 256 entries, with unused slots left zero (black)
// and palette entries past the 256th dropped.
std::vector<TRGBQuad> QuadsOf(HPALETTE palette)
{
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(GetPaletteSize(palette)));
  GetPaletteEntries(palette, 0, static_cast<int>(entries.size()), entries.data());
  std::vector<TRGBQuad> quads(256);
  // A palette entry stores red first and a quad blue first, so {255, 0, 0, 0} becomes {0, 0, 255,
  // 0}. The flags byte is replaced by 0.
  for (size_t i = 0; i < entries.size() && i < 256; ++i)
    quads[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  return quads;
}

} // namespace

// Every method with every dither mode on a single pixel, a column, a row and
// the photo: the result has the source's size, the method's palette in a
// 256-entry table, and the same input gives the same output.
class ColorReductionEveryMode : public testing::TestWithParam<TColorReduction> {};

TEST_P(ColorReductionEveryMode, RunsOnEveryShapeAndRepeatsItself)
{
  const TColorReduction method = GetParam();
  // rmPalette returns an empty bitmap when it has no palette, which would fail the size checks
  // below, so one is passed in every run.
  const TPaletteHandle custom(WebPalette());
  const std::vector<std::shared_ptr<TBitmap>> sources = {MakeSyntheticPhoto(1, 1), MakeSyntheticPhoto(1, 9),
                                                         MakeSyntheticPhoto(9, 1), MakeSyntheticPhoto(640, 480)};
  for (const auto& source : sources)
    for (TDitherMode mode : kAllModes) {
      SCOPED_TRACE(testing::Message() << source->Width() << "x" << source->Height() << " mode " << mode);
      // Each run gets a fresh copy, so the second cannot differ merely because the first changed
      // its source.
      auto first = ReduceColors(*Copy(*source), method, mode, 8, custom.get());
      auto second = ReduceColors(*Copy(*source), method, mode, 8, custom.get());
      // The byte count spans whole rows including padding, so the comparisons below also require
      // the padding bytes to repeat.
      const size_t size = static_cast<size_t>(first->BytesPerLine()) * first->Height();
      // These are ASSERTs because the memcmp calls read a length worked out from the first result;
      // with a different size or format they could read beyond the other buffer.
      ASSERT_EQ(first->Width(), source->Width());
      ASSERT_EQ(first->Height(), source->Height());
      ASSERT_EQ(first->PixelFormat(), method == rmNone ? pf24bit : pf8bit);
      if (method != rmNone) {
        ASSERT_EQ(first->ColorTable().size(), 256u);
      } else {
        EXPECT_TRUE(std::memcmp(first->Bits(), source->Bits(), size) == 0);
      }
      EXPECT_EQ(second->ColorTable(), first->ColorTable());
      EXPECT_TRUE(std::memcmp(first->Bits(), second->Bits(), size) == 0);
    }
}

// Supplies the test name suffix. GoogleTest accepts only letters, digits and underscores here and
// needs each name to be unique within the suite.
std::string MethodName(const testing::TestParamInfo<TColorReduction>& info)
{
  static const char* const names[] = {"None",      "Windows20", "Windows256", "WindowsGray",     "Monochrome",
                                      "GrayScale", "Netscape",  "Quantize",   "QuantizeWindows", "Palette"};
  return names[info.param];
}

// Instantiation applies to the suite as a whole, so it also covers the TEST_P defined at the end,
// after this line.
INSTANTIATE_TEST_SUITE_P(AllMethods, ColorReductionEveryMode, testing::ValuesIn(kAllMethods), MethodName);

TEST(ColorReduction, NoneCopiesTo24BitsAndLeavesTheSourceAlone)
{
  auto source = MakeSyntheticPhoto(5, 3);
  source->SetPixelFormat(pf8bit);
  // Snapshot of the three source rows with their padding, taken before the call so that an
  // in-place change would show.
  const std::vector<uint8_t> before(source->Bits(), source->Bits() + source->BytesPerLine() * 3);
  auto result = ReduceColors(*source, rmNone, dmFloydSteinberg, 8);
  EXPECT_EQ(source->PixelFormat(), pf8bit);
  EXPECT_EQ(std::vector<uint8_t>(source->Bits(), source->Bits() + source->BytesPerLine() * 3), before);
  EXPECT_EQ(result->PixelFormat(), pf24bit);
  // The two bitmaps differ in format, so they are compared by colour, pixel by pixel, and not by
  // bytes.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(result->PixelColor(x, y), source->PixelColor(x, y));
}

// Pins a side effect callers must allow for: the source itself is converted to 24 bits. The
// returned bitmap does not matter here and is dropped.
TEST(ColorReduction, OtherMethodsLeaveTheSourceIn24Bits)
{
  auto source = MakeSyntheticPhoto(5, 3);
  source->SetPixelFormat(pf32bit);
  ReduceColors(*source, rmNetscape, dmNearest, 8);
  EXPECT_EQ(source->PixelFormat(), pf24bit);
}

TEST(ColorReduction, FixedPalettesLandInTheColourTable)
{
  auto photo = MakeSyntheticPhoto(16, 16);
  // The cases below borrow these palettes through get(), so the handles have to outlive the loop.
  const TPaletteHandle web(WebPalette()), stock(MakeDefaultPalette()), halftone(MakeHalftonePalette()),
      gray(MakeGrayScalePalette()), windowsGray(MakeWindowsGrayPalette());
  // The entries field is the number of real colours in the palette. Slots from there to 255 are
  // black filler, and no pixel may point at them: with rmWindowsGray, for example, only indices 0
  // to 3 are allowed.
  struct Case {
    TColorReduction method;
    HPALETTE palette;
    int entries;
  };
  for (const Case& c : {Case{rmNetscape, web.get(), 216}, Case{rmWindows20, stock.get(), 20},
                        Case{rmWindows256, halftone.get(), 256}, Case{rmGrayScale, gray.get(), 256},
                        Case{rmWindowsGray, windowsGray.get(), 4}}) {
    SCOPED_TRACE(c.method);
    auto result = ReduceColors(*Copy(*photo), c.method, dmFloydSteinberg, 8);
    EXPECT_EQ(result->ColorTable(), QuadsOf(c.palette));
    for (int index : PixelIndices(*result))
      ASSERT_LT(index, c.entries);
  }
  auto mono = ReduceColors(*Copy(*photo), rmMonochrome, dmNearest, 8);
  // The monochrome table is written out by hand: black at 0, white at 1, and zeroed filler in the
  // other 254 slots.
  std::vector<TRGBQuad> expected(256);
  expected[1] = {255, 255, 255, 0};
  EXPECT_EQ(mono->ColorTable(), expected);
}

TEST(ColorReduction, MonochromeFloydSteinbergOnAGreyRow)
{
  // With the error carried along, the values tested are 100, 144, 52 and 123, so only the second
  // is nearer to white.
  auto grey = MakeSolidBitmap(4, 1, 100, 100, 100);
  EXPECT_EQ(PixelIndices(*ReduceColors(*grey, rmMonochrome, dmFloydSteinberg, 8)), (std::vector<int>{0, 1, 0, 0}));
  // The plain mean of 10, 20 and 30 would be 20. The expected 18 fits the usual luminance weights:
  // 0.30 * 10 + 0.59 * 20 + 0.11 * 30 = 18.1.
  auto pixel = MakeSolidBitmap(1, 1, 10, 20, 30);
  EXPECT_EQ(PixelIndices(*ReduceColors(*pixel, rmGrayScale, dmNearest, 8)), (std::vector<int>{18}));
}

TEST(ColorReduction, QuantizeUsesTwoToTheBitsColours)
{
  auto photo = MakeSyntheticPhoto(64, 48);
  auto result = ReduceColors(*photo, rmQuantize, dmFloydSteinberg, 3);
  const auto& table = result->ColorTable();
  // Three bits give 2^3 = 8 colours, so slots 8 to 255 must stay zero and, below, each pixel index
  // must be under 8.
  for (size_t i = 8; i < 256; ++i)
    ASSERT_EQ(table[i], TRGBQuad{}) << i;
  for (int index : PixelIndices(*result))
    ASSERT_LT(index, 8);
  // A bit count of 9 would mean 512 colours, more than a 256-entry table holds; it and a negative
  // count raise an exception instead of being clamped.
  EXPECT_EQ(MessageOf<GIFException>([&] { ReduceColors(*photo, rmQuantize, dmNearest, 9); }), "Invalid Bits Per Pixel value");
  EXPECT_EQ(MessageOf<GIFException>([&] { ReduceColors(*photo, rmQuantize, dmNearest, -1); }), "Invalid Bits Per Pixel value");
}

TEST(ColorReduction, QuantizeWindowsKeepsTheStockColoursWhateverTheBits)
{
  auto photo = MakeSyntheticPhoto(64, 48);
  // The bit count differs between these two calls and nothing else does, so equal tables and
  // indices show that rmQuantizeWindows does not depend on it.
  auto three = ReduceColors(*Copy(*photo), rmQuantizeWindows, dmNearest, 3);
  auto eight = ReduceColors(*Copy(*photo), rmQuantizeWindows, dmNearest, 8);
  EXPECT_EQ(three->ColorTable(), eight->ColorTable());
  EXPECT_EQ(PixelIndices(*three), PixelIndices(*eight));
  const auto stock = QuadsOf(DefaultPalette());
  const auto& table = eight->ColorTable();
  // The 20 stock colours are split: the first ten sit in slots 0 to 9, the last ten in 246 to 255.
  // That leaves 256 - 20 = 236 slots, 10 to 245, for quantized colours.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(table[i], stock[i]);
    EXPECT_EQ(table[246 + i], stock[10 + i]);
  }
  // The quantized colours between, in leaf order; slots no leaf fills are black.
  TColorQuantizer plain(236, 8);
  // Feeds the same photo to a separate quantizer limited to 236 colours, to get the expected
  // middle part without going through ReduceColors.
  TDIBReader reader(*photo, pf24bit);
  plain.AddPixels(reader);
  std::array<TRGBQuad, 256> leaves{};
  // Requires plenty of filled leaves first; otherwise the loop below could pass by comparing
  // mostly black slots with black slots.
  ASSERT_GT(plain.FillColorTable(leaves), 200);
  for (int i = 0; i < 236; ++i)
    EXPECT_EQ(table[10 + i], leaves[i]) << i;
}

TEST(ColorReduction, CustomPaletteIsCopiedAndOptional)
{
  auto photo = MakeSyntheticPhoto(8, 8);
  // A missing palette is reported by an empty bitmap and not by an exception, so callers have to
  // check Empty().
  EXPECT_TRUE(ReduceColors(*Copy(*photo), rmPalette, dmFloydSteinberg, 8, nullptr)->Empty());
  const std::vector<PALETTEENTRY> three = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
  const TPaletteHandle custom(CreatePalette(three.data(), 3));
  auto result = ReduceColors(*Copy(*photo), rmPalette, dmFloydSteinberg, 8, custom.get());
  EXPECT_EQ(result->ColorTable(), QuadsOf(custom.get()));
  for (int index : PixelIndices(*result))
    ASSERT_LT(index, 3);
  EXPECT_EQ(GetPaletteSize(custom.get()), 3); // still the caller's
  // A palette of more than 256 entries gives its first 256.
  std::vector<PALETTEENTRY> many(300, PALETTEENTRY{7, 7, 7, 0});
  const TPaletteHandle big(CreatePalette(many.data(), 300));
  auto fromBig = ReduceColors(*Copy(*photo), rmPalette, dmNearest, 8, big.get());
  EXPECT_EQ(fromBig->ColorTable(), std::vector<TRGBQuad>(256, TRGBQuad{7, 7, 7, 0}));
}

// The ten methods and seven dither modes are numbered from 0, so 10 and 7 are the first values
// past the end. Both yield an empty bitmap without throwing.
TEST(ColorReduction, UnknownMethodOrModeGivesAnEmptyBitmap)
{
  auto photo = MakeSyntheticPhoto(4, 4);
  EXPECT_TRUE(ReduceColors(*photo, static_cast<TColorReduction>(10), dmNearest, 8)->Empty());
  EXPECT_TRUE(ReduceColors(*photo, rmNetscape, static_cast<TDitherMode>(7), 8)->Empty());
}

// rmNone merely copies, so an empty source gives an empty result, while a real reduction such as
// rmNetscape rejects a picture without pixels.
TEST(ColorReduction, EmptySourceIsRefusedExceptByNone)
{
  TBitmap empty;
  EXPECT_TRUE(ReduceColors(empty, rmNone, dmNearest, 8)->Empty());
  EXPECT_EQ(MessageOf<GIFException>([&] { ReduceColors(empty, rmNetscape, dmNearest, 8); }), "Invalid image dimensions");
}

TEST(ColorReductionDIB, WriterBuildsAn8BitTableOf256Entries)
{
  TBitmap target;
  target.SetSize(2, 2);
  std::vector<PALETTEENTRY> entries(300, PALETTEENTRY{1, 2, 3, 0});
  entries[0] = {10, 20, 30, 4};
  const TPaletteHandle palette(CreatePalette(entries.data(), 300));
  // The height comes before the width in this constructor: 3, 5 makes a bitmap 5 wide and 3 high,
  // as the checks below confirm.
  TDIBWriter writer(target, palette.get(), 3, 5, pf8bit);
  EXPECT_EQ(target.Width(), 2); // untouched until a row is asked for
  // The first RowPointer call is what resizes the target and installs its table. Row 2, byte 4 is
  // the bottom-right pixel, and ScanLine(2) must see it, so rows count from the top.
  writer.RowPointer(2)[4] = 9;
  EXPECT_EQ(target.PixelFormat(), pf8bit);
  EXPECT_EQ(target.Width(), 5);
  EXPECT_EQ(target.Height(), 3);
  EXPECT_EQ(target.ScanLine(2)[4], 9);
  EXPECT_EQ(target.ScanLine(0)[0], 0);
  ASSERT_EQ(target.ColorTable().size(), 256u);
  // The channels are swapped into quad order and the flags value 4 is dropped.
  EXPECT_EQ(target.ColorTable()[0], (TRGBQuad{30, 20, 10, 0}));
  EXPECT_EQ(target.ColorTable()[255], (TRGBQuad{3, 2, 1, 0}));
  // The palette has 300 entries but the count is limited to the 256 the table can hold. The
  // two-entry palette further down reports 2, although its table is padded to 256 as well.
  EXPECT_EQ(writer.ImportantColors(), 256);
  EXPECT_THROW(writer.RowPointer(3), EInvalidGraphicOperation);
  EXPECT_THROW(writer.RowPointer(-1), EInvalidGraphicOperation);

  TBitmap mono;
  const TPaletteHandle two(MakeMonochromePalette());
  TDIBWriter monoWriter(mono, two.get(), 1, 1, pf8bit);
  // Called for its side effect only: without it the bitmap would not have been built yet.
  monoWriter.RowPointer(0);
  std::vector<TRGBQuad> expected(256);
  expected[1] = {255, 255, 255, 0};
  EXPECT_EQ(mono.ColorTable(), expected);
  EXPECT_EQ(monoWriter.ImportantColors(), 2);
}

TEST(ColorReductionDIB, WriterRefusesOtherFormatsAndEmptySizes)
{
  TBitmap target;
  // Format and size are checked in the constructor itself, before a row is requested.
  EXPECT_EQ(MessageOf<GIFException>([&] { TDIBWriter(target, nullptr, 2, 2, pf4bit); }), "Unsupported PixelFormat");
  EXPECT_EQ(MessageOf<GIFException>([&] { TDIBWriter(target, nullptr, 2, 2, pf32bit); }), "Unsupported PixelFormat");
  EXPECT_EQ(MessageOf<GIFException>([&] { TDIBWriter(target, nullptr, 0, 2, pf8bit); }), "Invalid image dimensions");
  EXPECT_EQ(MessageOf<GIFException>([&] { TDIBWriter(target, nullptr, 2, 0, pf24bit); }), "Invalid image dimensions");
  TDIBWriter trueColour(target, nullptr, 2, 3, pf24bit);
  // Height 2, width 3. Byte 8 of a 24-bit row is 2 * 3 + 2, the red channel of pixel 2, because
  // the bytes run blue, green, red.
  trueColour.RowPointer(1)[8] = 77;
  EXPECT_EQ(target.PixelFormat(), pf24bit);
  EXPECT_TRUE(target.ColorTable().empty());
  EXPECT_EQ(target.PixelColor(2, 1), RGB(77, 255, 255)); // the rest of a new bitmap is white
}

TEST(ColorReductionDIB, InternalDIBOfA24BitPictureIsBottomUp)
{
  auto bmp = MakeSolidBitmap(3, 2, 1, 2, 3);
  bmp->ScanLine(0)[0] = 99; // top-left blue
  int infoSize = 0, imageSize = 0;
  // The sizes have to be fetched first, since the caller allocates both buffers. A row of 3 pixels
  // takes 9 bytes, padded to 12, and two rows make 24.
  InternalGetDIBSizes(*bmp, infoSize, imageSize, pf24bit);
  EXPECT_EQ(infoSize, 40);
  EXPECT_EQ(imageSize, 24);
  std::vector<uint8_t> info(static_cast<size_t>(infoSize)), bits(static_cast<size_t>(imageSize));
  EXPECT_TRUE(InternalGetDIB(*bmp, nullptr, info.data(), bits.data(), pf24bit));
  // Copies the first three header fields, size, width and height, out of the byte buffer; a
  // positive height marks a bottom-up picture. The bit count follows at offset 14.
  int32_t header[3];
  std::memcpy(header, info.data(), 12);
  EXPECT_EQ(header[0], 40);
  EXPECT_EQ(header[1], 3);
  EXPECT_EQ(header[2], 2);
  EXPECT_EQ(info[14], 24);
  EXPECT_EQ(bits[12], 99); // the top row is stored last
  EXPECT_EQ(bits[0], 3);

  InternalGetDIBSizes(*bmp, infoSize, imageSize, pf8bit);
  // 40 header bytes plus 256 table entries of 4 bytes make 1064, however few colours the palette
  // has. Rows of 3 bytes are padded to 4, hence 8 for the image.
  EXPECT_EQ(infoSize, 1064);
  EXPECT_EQ(imageSize, 8);
  // Filled with 0xEE so that bytes InternalGetDIB fails to write stand out from zeros it wrote.
  info.assign(1064, 0xEE);
  bits.assign(8, 0xEE);
  const std::vector<PALETTEENTRY> two = {{0, 0, 0, 0}, {1, 2, 3, 0}};
  const TPaletteHandle palette(CreatePalette(two.data(), 2));
  EXPECT_TRUE(InternalGetDIB(*bmp, palette.get(), info.data(), bits.data(), pf8bit));
  // Table entry 1 starts at 40 + 4 = 44 and reads blue, green, red, 0. Byte 48 opens entry 2,
  // beyond the palette, and must have been cleared.
  EXPECT_EQ((std::vector<int>{info[44], info[45], info[46], info[47], info[48]}), (std::vector<int>{3, 2, 1, 0, 0}));
  // These are bottom-row pixels, untouched by the 99 set above, so they match palette entry 1
  // exactly.
  EXPECT_EQ((std::vector<int>{bits[0], bits[1], bits[2]}), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(MessageOf<GIFException>([&] { InternalGetDIBSizes(*bmp, infoSize, imageSize, pf32bit); }), "Unsupported PixelFormat");
}

TEST(ColorReductionManyBitmaps, OnePaletteForSeveralPictures)
{
  auto red = MakeSolidBitmap(2, 2, 255, 0, 0);
  auto blue = MakeSolidBitmap(3, 1, 0, 0, 255);
  blue->SetPixelFormat(pf8bit);
  const std::vector<TBitmap*> list = {red.get(), blue.get()};
  const TPaletteHandle palette(CreateOptimizedPaletteFromManyBitmaps(&list, 4, 8, false));
  EXPECT_EQ(blue->PixelFormat(), pf24bit);
  std::vector<PALETTEENTRY> entries(4);
  ASSERT_EQ(GetPaletteEntries(palette.get(), 0, 4, entries.data()), 4);
  // Blue comes first although red heads the list: the order is that of the quantizer's leaves, not
  // of the pictures. Unused entries are zero.
  EXPECT_EQ(entries, (std::vector<PALETTEENTRY>{{0, 0, 255, 0}, {255, 0, 0, 0}, {}, {}}));

  // With the last argument true the result has 256 entries even for a requested 1000, and the
  // quantized colours start at slot 10, after the first ten stock colours.
  const TPaletteHandle framed(CreateOptimizedPaletteFromManyBitmaps(&list, 1000, 8, true));
  EXPECT_EQ(GetPaletteSize(framed.get()), 256);
  PALETTEENTRY first{};
  GetPaletteEntries(framed.get(), 10, 1, &first);
  EXPECT_EQ(first, (PALETTEENTRY{0, 0, 255, 0}));
}

TEST(ColorReductionManyBitmaps, RefusesBadListsAndCountsBeyondTheTable)
{
  auto pixel = MakeSolidBitmap(1, 1, 1, 2, 3);
  const std::vector<TBitmap*> none, withNull = {pixel.get(), nullptr}, one = {pixel.get()};
  EXPECT_EQ(MessageOf<GIFException>([&] { CreateOptimizedPaletteFromManyBitmaps(nullptr, 256, 8, false); }), "Invalid bitmap list");
  EXPECT_EQ(MessageOf<GIFException>([&] { CreateOptimizedPaletteFromManyBitmaps(&none, 256, 8, false); }), "Invalid bitmap list");
  EXPECT_EQ(MessageOf<GIFException>([&] { CreateOptimizedPaletteFromManyBitmaps(&withNull, 256, 8, false); }),
            "Invalid bitmap list");
  // Without the stock colours a count above 256 is an error; exactly 256 is accepted, as the last
  // call here shows.
  EXPECT_EQ(MessageOf<GIFException>([&] { CreateOptimizedPaletteFromManyBitmaps(&one, 300, 8, false); }), "Color table overflow");
  EXPECT_EQ(MessageOf<GIFException>([&] { CreateOptimizedPaletteFromManyBitmaps(&one, 256, 9, false); }),
            "Invalid Bits Per Pixel value");
  const TPaletteHandle full(CreateOptimizedPaletteFromManyBitmaps(&one, 256, 8, false));
  EXPECT_EQ(GetPaletteSize(full.get()), 256);
}

// Reducing straight into memory gives the very indices and table the
// reduced bitmap holds, rows without the bitmap's padding; the methods
// without a reduction of their own (none, a caller's palette) are refused.
TEST_P(ColorReductionEveryMode, IntoMemoryGivesTheReducedBitmapsIndicesAndTable)
{
  const TColorReduction method = GetParam();
  // Neither 9 nor 101 is a multiple of 4, so the bitmap's rows carry padding and a mix-up of the
  // two row lengths would be noticed.
  for (const auto& source : {MakeSyntheticPhoto(9, 7), MakeSyntheticPhoto(101, 64)})
    for (TDitherMode mode : {dmNearest, dmFloydSteinberg}) {
      SCOPED_TRACE(testing::Message() << source->Width() << "x" << source->Height() << " mode " << mode);
      const int width = source->Width(), height = source->Height();
      // The 0xAB fill lets the refused methods prove that they left the caller's buffer untouched.
      std::vector<uint8_t> indices(static_cast<size_t>(width * height), 0xAB);
      std::vector<TRGBQuad> table;
      const bool reduced = ReduceColorsInto(*Copy(*source), method, mode, 8, indices.data(), table);
      if (method == rmNone || method == rmPalette) {
        EXPECT_FALSE(reduced);
        EXPECT_EQ(indices, std::vector<uint8_t>(indices.size(), 0xAB));
        continue;
      }
      ASSERT_TRUE(reduced);
      const auto bitmap = ReduceColors(*Copy(*source), method, mode, 8);
      EXPECT_EQ(table, bitmap->ColorTable());
      // Compared row by row because the strides differ: in memory row y starts at y * width, so
      // row 2 of the 101-wide picture is at 202.
      for (int y = 0; y < height; ++y)
        EXPECT_TRUE(std::memcmp(indices.data() + static_cast<size_t>(y * width), bitmap->ScanLine(y),
                                static_cast<size_t>(width)) == 0)
            << "row " << y;
    }
}
