// Bitmaps and other graphics into frames, frames and images into bitmaps.
#include "gif/FixedPalettes.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "tests/gif/GIFTestSupport.h"

#include "platform/Canvas.h"
#include "platform/Picture.h"
#include "tests/common/GraphicTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

#include <set>

namespace {

const TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// n distinct colours, repeated in a pattern that keeps the recent-colour
// ring busy: runs, returns to old colours, and colours met once.
std::vector<TColor> ManyColors(int n, int width, int height)
{
  std::vector<TColor> pixels;
  for (int i = 0; i < width * height; ++i) {
    // The first n pixels introduce each colour once, so width * height must be at least n. After
    // that old colours return out of order: for n = 256, pixel 256 gives (1792 + 19) % 256 = 19.
    const int k = i < n ? i : (i * 7 + i / 13) % n;
    // Red and blue use only the low byte of k, so green has to tell k = 256 from k = 0: 200
    // against 100.
    pixels.push_back(RGB(k & 0xFF, 100 + 100 * (k >> 8), 255 - (k & 0xFF)));
  }
  return pixels;
}

TEST(GIFBitmapImport, TrueColourWithoutReductionListsColoursInOrderOfFirstAppearance)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  const auto bitmap = MakeBitmap24(4, 2, {kGreen, kRed, kGreen, kBlue, kWhite, kRed, kBlue, kGreen});
  // Add returns the position of the new frame in Images(), which the tests use to get at the
  // converted result.
  const int index = image.Add(bitmap.get());
  const TGIFSubImage* frame = image.Images()[index];
  EXPECT_EQ(MapColors(*frame->ColorMap()), (std::vector<TColor>{kGreen, kRed, kBlue, kWhite}));
  EXPECT_EQ(FramePixels(*frame), (Bytes{0, 1, 0, 2, 3, 1, 2, 0}));
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_FALSE(frame->Transparent());
  EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
}

TEST(GIFBitmapImport, TwoHundredFiftySixColoursFitEveryPixelKeepsItsColour)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  const std::vector<TColor> pixels = ManyColors(256, 40, 30);
  const auto bitmap = MakeBitmap24(40, 30, pixels);
  const TGIFSubImage* frame = image.Images()[image.Add(bitmap.get())];
  EXPECT_EQ(frame->ColorMap()->GetCount(), 256);
  EXPECT_EQ(FrameColors(*frame), pixels);
}

TEST(GIFBitmapImport, TwoHundredFiftySevenColoursRaiseAndAddNothing)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  // Colour 256 first turns up at pixel 256, when 256 other colours have already been met, so the
  // error arises with the table already full.
  const auto bitmap = MakeBitmap24(40, 30, ManyColors(257, 40, 30));
  EXPECT_EQ(MessageOf<GIFException>([&] { image.Add(bitmap.get()); }), GIFMessages::sTooManyColors);
  EXPECT_EQ(image.Images().GetCount(), 0);
  // The frame that failed leaves no trace on the screen either.
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
}

TEST(GIFBitmapImport, PaletteBitmapKeepsItsTableAndIndices)
{
  struct Case {
    TPixelFormat format;
    int colors;
  };
  for (const Case c : {Case{pf8bit, 256}, Case{pf4bit, 16}, Case{pf1bit, 2}}) {
    SCOPED_TRACE(c.colors);
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    std::vector<TRGBQuad> table;
    // Red rises while blue falls, so swapped channels would show. The green byte wraps for large
    // i: 60 * 5 = 300 is stored as 44.
    for (int i = 0; i < c.colors; ++i)
      table.push_back({static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i), 0});
    bitmap.SetColorTable(table);
    bitmap.SetSize(13, 3);
    Bytes indices;
    for (int y = 0; y < 3; ++y) {
      std::memset(bitmap.ScanLine(y), 0, static_cast<size_t>(bitmap.BytesPerLine())); // new rows are white
      for (int x = 0; x < 13; ++x) {
        const int v = (x * 37 + y * 11) % c.colors;
        indices.push_back(static_cast<uint8_t>(v));
        uint8_t* row = bitmap.ScanLine(y);
        // Packs v the way Windows bitmaps do, leftmost pixel in the highest bits: at 4 bits, x = 0
        // takes the upper half of byte 0; at 1 bit, x = 9 is bit 6 of byte 1. The |= needs the
        // rows cleared above. Width 13 also leaves the last byte partly used.
        if (c.format == pf8bit)
          row[x] = static_cast<uint8_t>(v);
        else if (c.format == pf4bit)
          row[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
        else
          row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
      }
    }
    TGIFImage image;
    const TGIFSubImage* frame = image.Images()[image.Add(&bitmap)];
    ASSERT_EQ(frame->ColorMap()->GetCount(), c.colors);
    // Only the order of the channels may change on the way from the bitmap's table to the frame's,
    // so index i still means the same colour.
    for (int i = 0; i < c.colors; ++i)
      EXPECT_EQ(TGIFColorMap::RGB2Color(frame->ColorMap()->Data()[i]), RGB(i, i * 5, 255 - i));
    EXPECT_EQ(FramePixels(*frame), indices);
  }
}

// A reduced picture keeps the 256-entry colour table of the reduction, the
// colours the method's palette lacks as black: 8 bits per pixel.
TEST(GIFBitmapImport, ReducedTrueColourKeepsTheWholeTableOfTheReduction)
{
  TGIFImage image;
  image.SetColorReduction(rmNetscape);
  const auto bitmap = MakeBitmap24(3, 1, {RGB(0, 51, 102), RGB(255, 255, 255), RGB(0, 51, 102)});
  const TGIFSubImage* frame = image.Images()[image.Add(bitmap.get())];
  ASSERT_EQ(frame->ColorMap()->GetCount(), 256);
  EXPECT_EQ(frame->GetBitsPerPixel(), 8);
  // The palette is a 6 x 6 x 6 cube, so white is 5 * 36 + 5 * 6 + 5 = 215 and slot 216 is the
  // first black filler.
  EXPECT_EQ(TGIFColorMap::RGB2Color(frame->ColorMap()->Data()[215]), kWhite);
  EXPECT_EQ(TGIFColorMap::RGB2Color(frame->ColorMap()->Data()[216]), clBlack);
  // The cube's levels are 51 apart: (0, 51, 102) has levels 0, 1 and 2, which gives index 8.
  EXPECT_EQ(FramePixels(*frame), (Bytes{0 * 36 + 1 * 6 + 2, 215, 0 * 36 + 1 * 6 + 2}));
  // The file's local table: flag set, 2^(7+1) entries.
  const Bytes file = SaveBytes(image);
  ASSERT_GT(file.size(), 23u);
  // The 6-byte signature and 7-byte screen descriptor end at offset 13, where the image separator
  // 0x2C follows directly. The separator and four 16-bit fields take 9 bytes, which puts the
  // frame's flags at 22.
  EXPECT_EQ(file[13], 0x2C);
  EXPECT_EQ(file[22] & 0x87, 0x87);
}

TEST(GIFBitmapImport, TransparentSourceMarksItsMaskedPixels)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  // The bottom-left pixel gives the transparent colour: red.
  auto bitmap = MakeBitmap24(3, 2, {kGreen, kRed, kBlue, kRed, kGreen, kGreen});
  bitmap->SetTransparent(true);
  const TGIFSubImage* frame = image.Images()[image.Add(bitmap.get())];
  const TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
  ASSERT_NE(gce, nullptr);
  EXPECT_TRUE(frame->Transparent());
  EXPECT_TRUE(gce->GetTransparent());
  // The table sorted by use (green 3, red 2, blue 1), then black for the transparent pixels.
  EXPECT_EQ(MapColors(*frame->ColorMap()), (std::vector<TColor>{kGreen, kRed, kBlue, clBlack}));
  // The transparent index is an entry of its own behind the real colours, so no opaque pixel
  // shares it.
  EXPECT_EQ(gce->GetTransparentColorIndex(), 3);
  // Both red pixels, at (1, 0) and (0, 1), now hold 3. Red keeps its place at entry 1 although no
  // pixel refers to it any more.
  EXPECT_EQ(FramePixels(*frame), (Bytes{0, 3, 2, 3, 0, 0}));
}

TEST(GIFBitmapImport, TransparentSourceWithAnEmptyMaskGetsNoTransparency)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  auto bitmap = MakeBitmap24(3, 1, {kGreen, kRed, kRed});
  bitmap->SetTransparent(true);
  // Overrides the default, which would have taken green from the bottom-left pixel and produced a
  // mask that is not empty.
  bitmap->SetTransparentColor(kWhite); // no pixel has it
  const TGIFSubImage* frame = image.Images()[image.Add(bitmap.get())];
  EXPECT_EQ(frame->GraphicControlExtension(), nullptr);
  EXPECT_EQ(frame->Extensions().GetCount(), 0);
  EXPECT_FALSE(frame->Transparent());
  // The table is still sorted by use, red twice before green once, even though no transparency
  // came of it; order of first appearance would put green first.
  EXPECT_EQ(MapColors(*frame->ColorMap()), (std::vector<TColor>{kRed, kGreen}));
  EXPECT_EQ(FrameColors(*frame), (std::vector<TColor>{kGreen, kRed, kRed}));
}

// The mask is not empty here, but 256 colours leave no slot for the extra transparent entry. The
// frame stays opaque and nothing is thrown.
TEST(GIFBitmapImport, TransparentSourceOfAFullTableGetsNoTransparency)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  auto bitmap = MakeBitmap24(16, 16, ManyColors(256, 16, 16));
  bitmap->SetTransparent(true);
  const TGIFSubImage* frame = image.Images()[image.Add(bitmap.get())];
  EXPECT_EQ(frame->GraphicControlExtension(), nullptr);
  EXPECT_EQ(frame->ColorMap()->GetCount(), 256);
}

TEST(GIFBitmapImport, FrameSizeGrowsTheScreenFromTheFramesPlace)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  auto frame = std::make_unique<TGIFSubImage>(&image);
  // Bounds index 1 is the left edge and 2 the top, as the rectangle below shows.
  frame->SetBounds(1, 10);
  frame->SetBounds(2, 5);
  const auto bitmap = MakeBitmap24(4, 3, std::vector<TColor>(12, kRed));
  frame->Assign(bitmap.get());
  // Size comes from the bitmap and place from the bounds: 10 + 4 = 14 and 5 + 3 = 8. The screen
  // has grown to the same right and bottom edges before the frame is added to the image.
  EXPECT_EQ(frame->GetBoundsRect(), Rect(10, 5, 14, 8));
  EXPECT_EQ(image.Width(), 14);
  EXPECT_EQ(image.Height(), 8);
  // Moving the pointer hands the frame over to the image.
  image.Add(std::move(frame));
}

TEST(GIFBitmapImport, OtherGraphicsArriveThroughABitmap)
{
  TGIFImage source;
  source.SetColorReduction(rmNone);
  const auto bitmap = MakeBitmap24(2, 2, {kRed, kGreen, kBlue, kWhite});
  source.Add(bitmap.get());

  TGIFImage image;
  image.SetColorReduction(rmNone);
  const TGIFSubImage* frame = image.Images()[image.Add(&source)];
  EXPECT_EQ(FrameColors(*frame), (std::vector<TColor>{kRed, kGreen, kBlue, kWhite}));

  TPicture picture;
  picture.SetGraphic(bitmap.get());
  // This frame is tied to the image by its constructor but not added to its list; Assign works
  // without that.
  TGIFSubImage fromPicture(&image);
  fromPicture.Assign(&picture);
  EXPECT_EQ(FrameColors(fromPicture), (std::vector<TColor>{kRed, kGreen, kBlue, kWhite}));
}

TEST(GIFBitmapImport, AFrameCopiesPixelsTableAndExtensions)
{
  TGIFImage image;
  TGIFSubImage* source = AddColorFrame(image, 1, 2, 2, 2, {kRed, kGreen, kBlue}, {0, 1, 2, 1});
  AddControl(*source, 70, 2, dmBackground);
  source->SetInterlaced(true);

  TGIFImage other;
  TGIFSubImage copy(&other);
  copy.Assign(source);
  EXPECT_EQ(copy.GetBoundsRect(), Rect(1, 2, 3, 4));
  EXPECT_TRUE(copy.GetInterlaced());
  EXPECT_EQ(FramePixels(copy), FramePixels(*source));
  EXPECT_EQ(MapColors(*copy.ColorMap()), MapColors(*source->ColorMap()));
  ASSERT_NE(copy.GraphicControlExtension(), nullptr);
  // The copy must have an extension object of its own; sharing the source's would let a change to
  // one frame alter the other.
  EXPECT_NE(copy.GraphicControlExtension(), source->GraphicControlExtension());
  EXPECT_EQ(copy.GraphicControlExtension()->GetDelay(), 70);
  EXPECT_EQ(copy.GraphicControlExtension()->GetDisposal(), dmBackground);
  EXPECT_TRUE(copy.Transparent());
  // Assigning also grows the screen of the copy's own image, to left 1 + width 2 and top 2 +
  // height 2.
  EXPECT_EQ(other.Width(), 3);
  EXPECT_EQ(other.Height(), 4);
}

TEST(GIFBitmapExport, FrameToBitmapGivesItsColours)
{
  TGIFImage image;
  TGIFSubImage* frame = AddColorFrame(image, 0, 0, 3, 1, {kRed, kGreen, kBlue}, {2, 0, 1});
  TBitmap bitmap;
  bitmap.Assign(frame);
  EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
  EXPECT_EQ(BitmapColors(bitmap), (std::vector<TColor>{kBlue, kRed, kGreen}));

  // A canvas cannot take over a frame, so the assignment ends in a conversion error.
  TCanvas canvas;
  EXPECT_THROW(canvas.Assign(frame), EConvertError);
}

TEST(GIFBitmapExport, ImageBitmapPlacesASmallerFirstFrameAtItsOffset)
{
  TGIFImage image;
  Bytes pixels(100, 1);
  pixels[0] = 2; // the frame's top-left pixel
  AddColorFrame(image, 5, 5, 10, 10, {kWhite, kRed, kBlue}, pixels);
  // Set after the frame is added, so that the screen is larger than the frame's right and bottom
  // edges at 15.
  image.SetWidth(20);
  image.SetHeight(20);

  const TBitmap* bitmap = image.GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 20);
  EXPECT_EQ(bitmap->Height(), 20);
  // The frame covers columns and rows 5 to 14. The points checked are its first and last pixels
  // and their neighbours just outside, which catches an offset wrong by one.
  EXPECT_EQ(bitmap->PixelColor(5, 5), kBlue);
  EXPECT_EQ(bitmap->PixelColor(6, 5), kRed);
  EXPECT_EQ(bitmap->PixelColor(14, 14), kRed);
  // Outside the frame: index 0 of the image's palette.
  EXPECT_EQ(bitmap->PixelColor(4, 5), kWhite);
  EXPECT_EQ(bitmap->PixelColor(15, 14), kWhite);

  TBitmap copy;
  copy.Assign(&image);
  EXPECT_EQ(copy.PixelFormat(), pf8bit);
  EXPECT_EQ(copy.Width(), 20);
  EXPECT_EQ(copy.Height(), 20);
  EXPECT_EQ(BitmapColors(copy), BitmapColors(*bitmap));
}

TEST(GIFBitmapExport, EmptyImageHasNoBitmap)
{
  TGIFImage image;
  EXPECT_EQ(image.GetBitmap(), nullptr);
  TBitmap bitmap;
  // Starts with a real size so that the check below shows Assign clearing the old contents and not
  // just leaving an empty bitmap alone.
  bitmap.SetSize(3, 3);
  bitmap.Assign(&image);
  EXPECT_TRUE(bitmap.Empty());
}

TEST(GIFImageAssign, CopiesFramesAndSettingsButNotTheHandlers)
{
  TGIFImage source;
  AddColorFrame(source, 0, 0, 2, 1, {kRed, kGreen}, {1, 0});
  AddColorFrame(source, 1, 0, 1, 1, {kBlue}, {0});
  AddControl(*source.Images()[1], 30);
  source.SetColorReduction(rmQuantize);
  source.SetDitherMode(dmBurkes);
  source.SetBackgroundDrawColor(kGreen);
  QStringList progress;
  // The handler is set on the source, yet it must hear about the copying that copy.Assign does,
  // while the copy itself ends up without handlers.
  source.OnProgress = [&](TObject*, TProgressStage, uint8_t, bool, const TRect&, const QString& message) {
    progress << message;
  };

  TGIFImage copy;
  copy.Assign(&source);
  EXPECT_TRUE(progress.contains(QString::fromLatin1(GIFMessages::sProgressCopying)));
  EXPECT_FALSE(copy.OnProgress);
  EXPECT_FALSE(copy.OnWarning);
  EXPECT_EQ(copy.ColorReduction(), rmQuantize);
  EXPECT_EQ(copy.DitherMode(), dmBurkes);
  EXPECT_EQ(copy.BackgroundDrawColor(), kGreen);
  EXPECT_EQ(copy.DrawOptions(), source.DrawOptions());
  ASSERT_EQ(copy.Images().GetCount(), 2);
  EXPECT_EQ(FrameColors(*copy.Images()[0]), (std::vector<TColor>{kGreen, kRed}));
  EXPECT_EQ(copy.Images()[1]->GraphicControlExtension()->GetDelay(), 30);
  // Comparing the saved bytes covers whatever reaches the file, beyond the settings checked one by
  // one above.
  EXPECT_EQ(SaveBytes(copy), SaveBytes(source));
}

TEST(GIFImageAssign, ABitmapBecomesTheOnlyFrame)
{
  TGIFImage image;
  AddColorFrame(image, 0, 0, 1, 1, {kRed}, {0});
  AddColorFrame(image, 0, 0, 1, 1, {kRed}, {0});
  image.SetColorReduction(rmNone);
  const auto bitmap = MakeBitmap24(2, 1, {kBlue, kGreen});
  image.Assign(bitmap.get());
  ASSERT_EQ(image.Images().GetCount(), 1);
  EXPECT_EQ(FrameColors(*image.Images()[0]), (std::vector<TColor>{kBlue, kGreen}));

  TCanvas canvas;
  // The exception is caught by hand because its message is checked too: it names both classes.
  try {
    image.Assign(&canvas);
    FAIL() << "no conversion error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TCanvas to a TGIFImage"));
  }
  // The frame held before the failed Assign is gone as well, so a caller cannot count on the old
  // picture surviving the error.
  EXPECT_EQ(image.Images().GetCount(), 0);
  EXPECT_EQ(image.Width(), 0);
}

} // namespace

TEST(GIFBitmapImport, TransparentSourceShowsTheSameBeforeAndAfterFreeingTheBitmap)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  auto bitmap = MakeBitmap24(3, 2, {kGreen, kRed, kBlue, kRed, kGreen, kGreen});
  bitmap->SetTransparent(true);
  TGIFSubImage* frame = image.Images()[image.Add(bitmap.get())];
  TBitmap cached;
  cached.Assign(frame);
  const std::vector<TColor> first = BitmapColors(cached);
  // Frees the frame's bitmap so that the next Assign has to work from the frame's own indices and
  // table. Both ways must agree, including at the masked pixels.
  frame->FreeBitmap();
  TBitmap rebuilt;
  rebuilt.Assign(frame);
  EXPECT_EQ(first, BitmapColors(rebuilt));
  EXPECT_EQ(first, FrameColors(*frame));
}

TEST(GIFBitmapImport, AddLeavesTheCallersBitmapTrueColour)
{
  for (TPixelFormat format : {pf15bit, pf16bit, pf32bit}) {
    TGIFImage image;
    image.SetColorReduction(rmNone);
    // Pure red and blue use only the channel extremes 0 and 255, which come through 15 and 16 bits
    // per pixel without rounding, so exact colours can be expected.
    auto bitmap = MakeBitmap24(2, 1, {kRed, kBlue});
    bitmap->SetPixelFormat(format);
    image.Add(bitmap.get());
    // Add converts the caller's own bitmap to 24 bits in place; its colours stay but its former
    // format does not.
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit) << format;
    EXPECT_EQ(BitmapColors(*bitmap), (std::vector<TColor>{kRed, kBlue}));
    EXPECT_EQ(FrameColors(*image.Images()[0]), (std::vector<TColor>{kRed, kBlue}));
  }
}

TEST(GIFBitmapExport, ImageWhoseFirstFrameHasItsOwnTableShowsItsColours)
{
  // A 4x2 screen with a black/white global table; a 2x2 red/green frame at (1, 0).
  TGIFImage image;
  image.GetColorMap()->Add(clBlack);
  image.GetColorMap()->Add(clWhite);
  image.SetWidth(4);
  image.SetHeight(2);
  // The frame's indices 0 and 1 mean red and green in its own table but black and white in the
  // global one, so reading them through the wrong table would show at once.
  AddColorFrame(image, 1, 0, 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  TBitmap bitmap;
  bitmap.Assign(&image);
  ASSERT_EQ(bitmap.Width(), 4);
  ASSERT_EQ(bitmap.Height(), 2);
  // The result mixes both tables: columns 1 and 2 come from the frame, columns 0 and 3 are entry 0
  // of the global table.
  EXPECT_EQ(BitmapColors(bitmap),
            (std::vector<TColor>{clBlack, kRed, kGreen, clBlack, clBlack, kGreen, kRed, clBlack}));
}

TEST(GIFBitmapExport, OneColourEditTellsOnce)
{
  TGIFImage image;
  AddColorFrame(image, 0, 0, 2, 1, {kRed, kGreen}, {0, 1});
  AddColorFrame(image, 0, 0, 2, 1, {kBlue, kWhite}, {0, 1});
  // Builds both frames' bitmaps before counting starts, so the edit below meets frames that
  // already have one.
  for (int i = 0; i < 2; ++i)
    image.Images()[i]->GetBitmap();
  int changes = 0;
  // Attached only now, so that changes made while setting up are not counted.
  image.OnChange = [&changes](TObject*) { ++changes; };
  image.Images()[0]->ColorMap()->SetColor(0, kBlue);
  EXPECT_EQ(changes, 1);
  // Rebuilding the bitmaps after the edit must not report another change; the count stays at 1 and
  // PaletteModified ends up false.
  for (int i = 0; i < 2; ++i) {
    image.Images()[i]->FreeBitmap();
    image.Images()[i]->GetBitmap();
  }
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(image.PaletteModified);
}
