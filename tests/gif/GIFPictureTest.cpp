// The GIF class in the picture registry, and pictures made from bitmaps as
// giflib reads them.
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFRegistration.h"
#include "tests/common/TestSupport.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/gif/GiflibAdapter.h"

#include "platform/Bitmap.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One frame of a file decoded by giflib: the colour of every pixel of the
// first image, placed on the screen's size (outside it: clNone).
struct GiflibPicture {
  // The sizes stay 0 and the colours empty when giflib cannot open or read the file or finds no
  // image in it, so an empty list tells a caller that decoding failed.
  int width = 0, height = 0;
  std::vector<TColor> colors;
};

GiflibPicture DecodeWithGiflib(const QString& fileName)
{
  GiflibPicture result;
  const GiflibFile peer(fileName);
  const GifFileType* gif = peer.gif;
  if (gif && peer.slurpError == 0 && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    // A table of the image's own takes precedence over the screen's.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    // The whole screen is filled first because the image may cover just a part of it; the rest
    // keeps clNone.
    result.colors.assign(static_cast<size_t>(result.width) * result.height, clNone);
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
        const GifColorType& c = map->Colors[index];
        // The image's offset comes in here: on a screen 10 wide, with the image at left 2 and top
        // 1, its pixel x 3, y 0 goes to 1 * 10 + 2 + 3 = 15. Transparency is not looked at, so a
        // transparent pixel gets its table colour.
        result.colors[static_cast<size_t>(d.Top + y) * result.width + d.Left + x] = RGB(c.Red, c.Green, c.Blue);
      }
  }
  return result;
}

TEST(GIFPicture, RegisteredForTheGifExtension)
{
  RegisterGIFImageFormat();
  RegisterGIFImageFormat(); // again: nothing changes
  const std::vector<TFileFormat> formats = TPicture::FileFormats();
  // Matches are counted without stopping at the first, so that a second entry left by the repeated
  // registration would show as 2.
  int found = 0;
  for (const TFileFormat& format : formats)
    if (format.Extension == QStringLiteral("gif")) {
      ++found;
      EXPECT_EQ(format.Description, QStringLiteral("GIF Image"));
    }
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(QStringLiteral("GIF Image")));
}

TEST(GIFPicture, APictureLoadsAGifByItsExtension)
{
  RegisterGIFImageFormat();
  for (const char* name : {"gif/random256.gif", "gif/animated.gif", "gif/flat.gif"}) {
    SCOPED_TRACE(name);
    const QString file = QString::fromStdString(TestDataPath(name));
    TPicture picture;
    picture.LoadFromFile(file);
    ASSERT_NE(dynamic_cast<TGIFImage*>(picture.Graphic()), nullptr);
    const GiflibPicture expected = DecodeWithGiflib(file);
    ASSERT_FALSE(expected.colors.empty());
    const TBitmap* bitmap = picture.Bitmap();
    ASSERT_EQ(bitmap->Width(), expected.width);
    ASSERT_EQ(bitmap->Height(), expected.height);
    EXPECT_EQ(BitmapColors(*bitmap), expected.colors);
  }
}

// A picture with the character of a photograph: smooth gradients and noise.
std::vector<TColor> PhotoLike(int width, int height)
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-12, 12);
  std::vector<TColor> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Noise can carry a value out of the range of a byte: 0 - 12 becomes 0 and 252 + 12 becomes
      // 255.
      auto channel = [&](int v) { return std::clamp(v + noise(random), 0, 255); };
      // At 97 by 61 pixels, before the noise, red runs from 0 to 252 and green from 0 to 250,
      // while blue stays between 98 and 176 and so never needs the clamp.
      pixels.push_back(RGB(channel(x * 255 / width), channel(y * 255 / height), channel(128 + (x - y) / 2)));
    }
  return pixels;
}

TEST(GIFPicture, GiflibReadsTheFramesMadeFromAPhotoLikeBitmap)
{
  struct Case {
    TColorReduction reduction;
    TDitherMode dither;
  };
  const int width = 97, height = 61;
  const auto photo = MakeBitmap24(width, height, PhotoLike(width, height));
  for (const Case c : {Case{rmNetscape, dmFloydSteinberg}, Case{rmQuantize, dmNearest},
                       Case{rmQuantizeWindows, dmStucki}, Case{rmGrayScale, dmNearest}}) {
    SCOPED_TRACE(static_cast<int>(c.reduction));
    TGIFImage image;
    image.SetColorReduction(c.reduction);
    image.SetDitherMode(c.dither);
    const TGIFSubImage* frame = image.Images()[image.Add(photo.get())];
    const QString file = TestTempDir() + QStringLiteral("/photo.gif");
    image.SaveToFile(file);
    const GiflibPicture read = DecodeWithGiflib(file);
    ASSERT_EQ(read.width, width);
    ASSERT_EQ(read.height, height);
    // The frame's own colours are expected, not the photo's: reduction and dithering have already
    // changed those, and the test is about what the file carries.
    EXPECT_EQ(read.colors, FrameColors(*frame));
  }
}

TEST(GIFPicture, GiflibReadsATransparentFrameMadeFromABitmap)
{
  TGIFImage image;
  image.SetColorReduction(rmNone);
  std::vector<TColor> pixels(12, RGB(0, 0, 255));
  // Pixel 5 is x 1, y 1 of the 4 by 3 bitmap, away from all corners; the other eleven stay blue.
  pixels[5] = RGB(255, 255, 0);
  auto bitmap = MakeBitmap24(4, 3, pixels);
  bitmap->SetTransparent(true);
  const TGIFSubImage* frame = image.Images()[image.Add(bitmap.get())];
  const QString file = TestTempDir() + QStringLiteral("/transparent.gif");
  image.SaveToFile(file);

  const GiflibFile peer(file);
  GifFileType* gif = peer.gif;
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(peer.slurpError, 0);
  GraphicsControlBlock gcb;
  // Index 0 asks for the control block stored with the first image; the call fails if there is
  // none, so this also proves that one was written.
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &gcb), GIF_OK);
  EXPECT_EQ(gcb.TransparentColor, frame->GraphicControlExtension()->GetTransparentColorIndex());
  int transparentPixels = 0;
  for (int i = 0; i < 12; ++i)
    transparentPixels += gif->SavedImages[0].RasterBits[i] == gcb.TransparentColor;
  // Exactly the eleven blue pixels must carry the transparent index; 12 would mean that the yellow
  // one had vanished too.
  EXPECT_EQ(transparentPixels, 11);
}

} // namespace
