// What reading a GIF costs follows what its data holds: small files asking
// for gigapixels load and save in bounded memory or are refused for their
// size; real animations load and save as ever.
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "platform/Streams.h"
#include "tests/common/AllocationMeter.h"
#include "tests/common/CraftedGifs.h"
#include "tests/common/TestSupport.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

constexpr size_t MB = size_t{1} << 20;

QString WriteFile(const QString& name, const Bytes& bytes)
{
  const QString path = TestTempDir() + QStringLiteral("/") + name;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

} // namespace

TEST(GIFDataCost, CraftedFilesLoadAndSaveInBoundedMemoryOrAreRefusedForTheirSize)
{
  // (Their times, and those of the largest such files a load accepts, are
  // measured by the gif-data-cost bench.)
  int index = 0;
  for (const CraftedGifs::TCrafted& c : CraftedGifs::All()) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.bytes.size(), 10000u);
    const QString path = WriteFile(QStringLiteral("crafted-%1.gif").arg(++index), c.bytes);
    TGIFImage image;
    QString error;
    {
      const AllocationMeter meter;
      try {
        image.LoadFromFile(path);
      } catch (const GIFException& e) {
        error = e.Message();
      }
      EXPECT_LT(meter.PeakBytes(), 200 * MB) << "loading";
    }
    if (c.refused) {
      // Refused for the pixels no data codes (naming the file), or for a
      // frame or screen past a picture's size on the way.
      EXPECT_TRUE(error == QStringLiteral("%1 (%2)").arg(QString::fromLatin1(GIFMessages::sImageTooLarge), path) ||
                  error.startsWith(QString::fromLatin1(GIFMessages::sImageTooLarge) + QStringLiteral(" (")))
          << error.toStdString();
      continue;
    }
    ASSERT_EQ(error, QString());
    ASSERT_GT(image.Images().GetCount(), 0);
    const AllocationMeter meter;
    TMemoryStream saved;
    image.SaveToStream(saved);
    EXPECT_LT(meter.PeakBytes(), 200 * MB) << "saving";
  }
}

TEST(GIFDataCost, FilesAskingForPixelsNoDataCodesAreRefusedNamingTheFile)
{
  // Frames of the screen's size without data: one is a picture's worth and
  // loads; twenty ask for twenty, and the file is refused before the
  // second costs anything, the frame before it kept.
  for (const int count : {1, 2, 20}) {
    SCOPED_TRACE(std::to_string(count) + " frames");
    Bytes file = CraftedGifs::Screen(9000, 9000);
    for (int i = 0; i < count; ++i)
      file = file + CraftedGifs::Control + CraftedGifs::Placed(0, 0, 0, 0);
    file = file + Bytes{0x3B};
    const QString path = WriteFile(QStringLiteral("no-data-%1.gif").arg(count), file);
    TGIFImage image;
    WarningLog log(image);
    QString error;
    const AllocationMeter meter;
    try {
      image.LoadFromFile(path);
    } catch (const GIFException& e) {
      error = e.Message();
    }
    EXPECT_LT(meter.PeakBytes(), 1 * MB);
    if (count == 1) {
      EXPECT_EQ(error, QString());
    } else {
      EXPECT_EQ(error, QString::fromLatin1(GIFMessages::sImageTooLarge) + QStringLiteral(" (") + path + u')');
    }
    ASSERT_EQ(image.Images().GetCount(), 1);
    EXPECT_EQ(image.Images()[0]->DataSize(), size_t{9000} * 9000);
    EXPECT_EQ(image.Images()[0]->StoredSize(), 0u);
    EXPECT_TRUE(log.Contains(GIFMessages::sOutOfData));
  }
  // Read from memory the message has no name to give.
  Bytes file = CraftedGifs::Screen(9000, 9000) + CraftedGifs::Placed(0, 0, 0, 0) + CraftedGifs::Placed(0, 0, 0, 0);
  TGIFImage image;
  TMemoryStream stream;
  stream.Write(file.data(), static_cast<int64_t>(file.size()));
  stream.SetPosition(0);
  try {
    image.LoadFromStream(stream);
    ADD_FAILURE() << "loaded";
  } catch (const GIFException& e) {
    EXPECT_EQ(e.Message(), QString::fromLatin1(GIFMessages::sImageTooLarge));
  }
}

TEST(GIFDataCost, AFrameWithoutDataIsRenderedWithoutStoringItsPixels)
{
  // The frame of a screen's size whose data never came keeps its fill; its
  // rendering (whole or a part of it) takes no buffer of the frame's own.
  const Bytes file = CraftedGifs::Screen(1500, 1000) + Hex("21 F9 04 01 00 00 02 00") +
                     CraftedGifs::Placed(0, 0, 0, 0) + CraftedGifs::EmptyData + Bytes{0x3B};
  TGIFImage image;
  TMemoryStream stream;
  stream.Write(file.data(), static_cast<int64_t>(file.size()));
  stream.SetPosition(0);
  image.LoadFromStream(stream);
  ASSERT_EQ(image.Images().GetCount(), 1);
  TGIFSubImage& frame = *image.Images()[0];
  // At most the row the decoder was about to fill.
  const size_t stored = frame.StoredSize();
  EXPECT_LE(stored, 1500u);
  const std::unique_ptr<TBitmap> part = frame.RenderTopLeft(320, 240);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->Width(), 320);
  EXPECT_EQ(part->Height(), 240);
  EXPECT_EQ(frame.StoredSize(), stored);
  EXPECT_FALSE(frame.GetHasBitmap());
  const TBitmap* whole = frame.GetBitmap();
  ASSERT_TRUE(whole);
  EXPECT_EQ(frame.StoredSize(), stored);
  // Both show the fill: the transparent index 2, red.
  EXPECT_EQ(BitmapColors(*part).back(), TColor(0x0000FF));
  EXPECT_EQ(BitmapColors(*whole).back(), TColor(0x0000FF));
  EXPECT_TRUE(frame.HasMask());
}

TEST(GIFDataCost, ATopLeftPartIsThePartOfTheWholeRendering)
{
  // Pixels decoded for some rows, the fill after them; parts of every
  // size, a part larger than the frame giving the frame.
  TGIFImage image;
  Bytes pixels(37 * 23);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>((i * 7 + i / 37) % 16);
  AddFrame(image, 37, 23, 16, pixels);
  TGIFSubImage& frame = *image.Images()[0];
  const std::vector<TColor> whole = FrameColors(frame);
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{36, 5}, std::pair{37, 23}, std::pair{100, 7}, std::pair{5, 100}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const std::unique_ptr<TBitmap> part = frame.RenderTopLeft(w, h);
    ASSERT_TRUE(part);
    ASSERT_EQ(part->Width(), std::min(w, 37));
    ASSERT_EQ(part->Height(), std::min(h, 23));
    const std::vector<TColor> got = BitmapColors(*part);
    for (int y = 0; y < part->Height(); ++y)
      for (int x = 0; x < part->Width(); ++x)
        ASSERT_EQ(got[static_cast<size_t>(y * part->Width() + x)], whole[static_cast<size_t>(y * 37 + x)])
            << x << ", " << y;
  }
  EXPECT_FALSE(frame.RenderTopLeft(0, 5));
}

TEST(GIFDataCost, ALargeRealAnimationLoadsWhateverItsFramesAskForInAll)
{
  // 100 frames of 1280 x 720 in four colours (bands that move), written by
  // giflib: more pixels in all than a picture may have, every one coded,
  // so the file loads whole. (Loading and saving 200 such frames is
  // measured by the gif-data-cost bench.)
  constexpr int frames = 100, width = 1280, height = 720;
  const auto band = [](int frame, int y) { return static_cast<uint8_t>(((y + frame * 3) / 90) % 4); };
  Bytes file;
  int error = 0;
  GifFileType* gif = OpenGiflibWriter(file, &error);
  ASSERT_NE(gif, nullptr);
  const GifColorType colors[4] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 2, 0, map), GIF_OK);
  std::vector<GifPixelType> row(width);
  for (int f = 0; f < frames; ++f) {
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
    for (int y = 0; y < height; ++y) {
      std::fill(row.begin(), row.end(), band(f, y));
      ASSERT_EQ(EGifPutLine(gif, row.data(), width), GIF_OK);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);

  TGIFImage image;
  const QString path = WriteFile(QStringLiteral("large.gif"), file);
  image.LoadFromFile(path);
  ASSERT_EQ(image.Images().GetCount(), frames);
  for (int f = 0; f < frames; f += 33) {
    const Bytes got = FramePixels(*image.Images()[f]);
    ASSERT_EQ(got.size(), size_t{width} * height);
    for (int y = 0; y < height; y += 7)
      ASSERT_EQ(got[static_cast<size_t>(y) * width + static_cast<size_t>(y % width)], band(f, y)) << f << ", " << y;
  }
}
