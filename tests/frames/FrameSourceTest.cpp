// A frame's stored picture gives back exactly the pixels it was made from,
// whatever kind of picture it was, after it left the cache of decoded
// pictures and on several threads at once.
#include "frames/FrameSource.h"
#include "frames/PictureLoader.h"

#include "tests/common/BitmapBytes.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace {

// A photo-like picture: smooth shading with grain, the kind JPEG is for.
QImage Photo(int width, int height, QImage::Format format, unsigned seed)
{
  // The standard fixes the output sequence of std::mt19937, so one seed gives the same picture on
  // each run, and different seeds give different grain.
  QImage image(width, height, format);
  std::mt19937 noise(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // One draw from 0 to 23 is shared by the colour channels of the pixel; alpha gets no grain.
      const int grain = static_cast<int>(noise() % 24);
      // The masks let bright values wrap instead of clamping. In a picture 321 wide, x = 320 gives
      // 320 * 255 / 321 = 254, and a grain of 23 makes 277, stored as 21. Such jumps are harmless,
      // since the tests compare decodings and never judge the look. The alpha value matters only
      // for ARGB32; QImage stores RGB32 pixels as opaque.
      image.setPixel(x, y,
                     qRgba((x * 255 / width + grain) & 0xFF, (y * 255 / height + grain) & 0xFF,
                           (x + y + grain * 3) & 0xFF, (x * 7 + y) & 0xFF));
    }
  return image;
}

class FrameSourceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/sources";
    QDir().mkpath(dir);
  }
  // A failed save is reported with EXPECT because the ASSERT macros can't be used in a function
  // that returns a value. The format is passed explicitly, so the suffix in the name doesn't
  // choose the encoder. A quality of -1 asks Qt for its default.
  QString Save(const QImage& image, const QString& name, const char* format, int quality = -1)
  {
    const QString path = dir + "/" + name;
    EXPECT_TRUE(image.save(path, format, quality)) << name.toStdString();
    return path;
  }
  // What a frame held before it kept its picture compactly: the file
  // decoded by the loader, made 24-bit.
  static std::vector<uint8_t> AsLoaded(const QString& path)
  {
    TBitmap picture;
    DecodePictureFile(path, picture);
    picture.SetPixelFormat(pf24bit);
    return BitmapBytes(picture);
  }
  // Enough other pictures used to push every earlier one out of the cache.
  static void UseOthers()
  {
    // The loop runs to kCachedPictures inclusive, one picture more than the constant. Each round
    // builds a new source and calls Picture() on it, because creating a source alone would not
    // count as using its picture.
    for (int i = 0; i <= TFrameSource::kCachedPictures; ++i) {
      TBitmap other;
      other.SetPixelFormat(pf24bit);
      other.SetSize(3, 2);
      TFrameSource(other).Picture();
    }
  }

  // Set by SetUp before the test body runs; Save puts its files here.
  QString dir;
};

} // namespace

TEST_F(FrameSourceTest, EveryKindOfPictureComesBackAsItWasLoaded)
{
  QImage grey = Photo(97, 61, QImage::Format_RGB32, 4).convertToFormat(QImage::Format_Grayscale8);
  // Reducing to 256 colours changes pixels, as JPEG does. This is why the tests expect what the
  // loader reads from the file and not the QImage they started from.
  QImage palette = Photo(50, 40, QImage::Format_RGB32, 5).convertToFormat(QImage::Format_Indexed8);
  struct Case {
    const char* Name;
    QString Path;
    bool FileBytes; // kept as the file's own bytes (else the smaller of them and the packed pixels)
  };
  // The sizes are mostly odd on purpose: a 24-bit row of 33 pixels is 99 bytes and a BMP file pads
  // it to 100, so a mistake in row padding would shift the pixels. The names also vary the suffix,
  // with .jpeg and an upper-case .PNG.
  const Case cases[] = {
      {"JPEG photo", Save(Photo(321, 203, QImage::Format_RGB32, 1), "photo.jpg", "JPEG", 85), true},
      {"grey JPEG", Save(grey, "grey.jpeg", "JPEG", 90), true},
      {"PNG", Save(Photo(130, 77, QImage::Format_RGB32, 2), "shot.png", "PNG"), false},
      {"PNG with alpha", Save(Photo(64, 48, QImage::Format_ARGB32, 3), "alpha.PNG", "PNG"), false},
      {"palette PNG", Save(palette, "palette.png", "PNG"), false},
      {"8-bit BMP", Save(palette, "palette.bmp", "BMP"), false},
      {"24-bit BMP", Save(Photo(33, 17, QImage::Format_RGB888, 6), "odd.bmp", "BMP"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> loaded = AsLoaded(c.Path);
    const std::unique_ptr<TFrameSource> source = DecodeFrameSource(c.Path);
    // Stops the test here on a null source, which the next lines would dereference.
    ASSERT_TRUE(source);
    EXPECT_EQ(BitmapBytes(*source->Picture()), loaded);
    // The first Picture() may be answered from the cache. After this call the picture has to be
    // rebuilt from what the source stores, which is the real check.
    UseOthers();
    const std::shared_ptr<const TBitmap> again = source->Picture();
    EXPECT_EQ(again->PixelFormat(), pf24bit);
    EXPECT_EQ(source->Width(), again->Width());
    EXPECT_EQ(source->Height(), again->Height());
    EXPECT_EQ(BitmapBytes(*again), loaded);
    // A JPEG must take exactly its file size. A PNG may take less if its packed pixels are
    // smaller, but not more. BMP sizes are left to the test of the big flat picture.
    if (c.FileBytes) {
      EXPECT_EQ(static_cast<qint64>(source->StoredBytes()), QFileInfo(c.Path).size());
    } else if (!c.Path.endsWith(".bmp")) {
      EXPECT_LE(static_cast<qint64>(source->StoredBytes()), QFileInfo(c.Path).size());
    }
    // A copy (a cloned frame) shares the stored picture.
    const TFrameSource copy(*source);
    // Needed again, since the Picture() call above may have put the picture back into the cache
    // and the copy would then prove nothing.
    UseOthers();
    EXPECT_EQ(BitmapBytes(*copy.Picture()), loaded);
  }
}

TEST_F(FrameSourceTest, PicturesNotFromAFileArePackedAndComeBackExactly)
{
  // An edited picture of noise (packing gains nothing) and a 1-bit one, as
  // the commands hand them over.
  std::vector<std::function<std::unique_ptr<TBitmap>()>> makers;
  // Makers are used instead of finished pictures because each picture is handed over by move
  // further down. The row here is 1281 * 3 = 3843 bytes, not a multiple of four.
  makers.push_back([] {
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(1281, 3);
    std::mt19937 noise(9);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 1281 * 3; ++x)
        picture->ScanLine(y)[x] = static_cast<uint8_t>(noise());
    return picture;
  });
  makers.push_back([] {
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf1bit);
    picture->SetSize(13, 5);
    // 0xA5 is 10100101 in binary, so this row mixes both colours of the 1-bit picture.
    picture->ScanLine(2)[0] = 0xA5;
    return picture;
  });
  for (size_t k = 0; k < makers.size(); ++k) {
    SCOPED_TRACE(k);
    std::unique_ptr<TBitmap> picture = makers[k]();
    // The expected pixels are taken before the sources are made, because the picture is moved away
    // below.
    TBitmap expected;
    expected.Assign(*picture);
    expected.SetPixelFormat(pf24bit);
    // Has to come before the move: this source is built from a reference to the picture, the next
    // one takes over the pointer.
    const TFrameSource copied(*picture);
    const TFrameSource moved(std::move(picture));
    UseOthers();
    EXPECT_EQ(BitmapBytes(*copied.Picture()), BitmapBytes(expected));
    EXPECT_EQ(BitmapBytes(*moved.Picture()), BitmapBytes(expected));
  }
}

TEST_F(FrameSourceTest, ABigFlatPictureTakesAFractionOfItsPixels)
{
  // Two plain colours: a grey ground and a band 40 rows high across the full width.
  QImage shot(1280, 720, QImage::Format_RGB32);
  shot.fill(qRgb(236, 236, 236));
  for (int y = 100; y < 140; ++y)
    for (int x = 0; x < 1280; ++x)
      shot.setPixel(x, y, qRgb(40, 90, 200));
  // Also a PNG written without compression: its bytes are its pixels.
  const QString stored = Save(shot, "stored.png", "PNG", 100);
  const size_t pixels = 1280u * 720u * 3u;
  // Makes sure the premise holds. If this file were smaller than 1280 * 720 * 3 = 2,764,800 bytes,
  // keeping the file's own bytes might pass the limit below and the choice of packed pixels would
  // go untested.
  ASSERT_GT(static_cast<size_t>(QFileInfo(stored).size()), pixels);
  for (const QString& path : {Save(shot, "flat.png", "PNG"), stored, Save(shot, "flat.bmp", "BMP")}) {
    const std::unique_ptr<TFrameSource> source = DecodeFrameSource(path);
    // The limit is 2,764,800 / 50 = 55,296 bytes, whatever file the picture came from.
    EXPECT_LT(source->StoredBytes(), pixels / 50) << path.toStdString();
    UseOthers();
    EXPECT_EQ(BitmapBytes(*source->Picture()), AsLoaded(path));
  }
  const std::unique_ptr<TFrameSource> photo =
      DecodeFrameSource(Save(Photo(1280, 720, QImage::Format_RGB32, 8), "photo.jpg", "JPEG", 85));
  // Grain packs badly, so the limit is looser here: 691,200 bytes, a quarter of the pixels.
  EXPECT_LT(photo->StoredBytes(), pixels / 4);
}

TEST_F(FrameSourceTest, ManyThreadsGetTheSamePictures)
{
  std::vector<std::unique_ptr<TFrameSource>> sources;
  std::vector<std::vector<uint8_t>> expected;
  for (int i = 0; i < 12; ++i) {
    // Odd numbers become JPEGs and even ones BMPs, each of a different size, so a picture handed
    // out for the wrong source differs in its byte count as well as in its pixels.
    const QString path = i % 2 ? Save(Photo(90 + i, 50, QImage::Format_RGB32, 20 + i),
                                      QStringLiteral("p%1.jpg").arg(i), "JPEG", 80)
                               : Save(Photo(60, 40 + i, QImage::Format_RGB32, 20 + i),
                                      QStringLiteral("p%1.bmp").arg(i), "BMP");
    expected.push_back(AsLoaded(path));
    sources.push_back(DecodeFrameSource(path));
  }
  // One counter per thread. Each thread writes only its own element and the vector is never
  // resized, so no lock is needed.
  std::vector<int> wrong(8, 0);
  {
    // The closing brace of this block destroys the jthreads, which joins them. The counters may be
    // read only after that.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&, t] {
        for (int round = 0; round < 6; ++round)
          for (size_t i = 0; i < sources.size(); ++i) {
            // Each thread walks the sources with its own stride, so the threads meet on some
            // pictures and differ on others. Thread 5 steps by 6 and sees only sources 0 and 6 in
            // round 0, but adding the round number brings it to all twelve after six rounds.
            const size_t k = (i * (t + 1) + round) % sources.size();
            if (BitmapBytes(*sources[k]->Picture()) != expected[k])
              ++wrong[t];
          }
      });
  }
  for (int t = 0; t < 8; ++t)
    EXPECT_EQ(wrong[t], 0) << "thread " << t;
}
