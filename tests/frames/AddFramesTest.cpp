// Frames appended from picture and GIF files.
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

class AddFramesTest : public MainFormTest {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/add";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }

  // A project of the given type, in the list view, with the canvas to be found.
  TAVIForm& Project(int outputType, bool autoSize = true, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    form.FPanelsView = false;
    form.FOutputType = outputType;
    form.FAutoSize = autoSize;
    form.FFrameWidth = autoSize ? 0 : 320;
    form.FFrameHeight = autoSize ? 0 : 240;
    form.FAviFrameTime = 40;
    form.FGifDelay = 150;
    form.FStretchNewFrames = false;
    return form;
  }

  QString Png(const QString& name, int width, int height, QColor color = Qt::red) const
  {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }

  // A GIF of 4 x 3 sub-images on an 8 x 6 screen; delays < 0: no graphic
  // control extension. A negative width makes a sub-image of extensions only,
  // as found at the end of a file; a zero-sized image descriptor is empty
  // only on a zero-sized screen, since a reader takes it as one of the
  // screen's size. Written byte by byte, since our own writer leaves empty images out.
  struct Sub {
    int Width = 4, Height = 3, Colors = 4, Delay = -1; // Width < 0: extensions only
  };
  QString Gif(const QString& name, const std::vector<Sub>& subs, int screenWidth = 8, int screenHeight = 6) const
  {
    QByteArray out("GIF89a");
    auto word = [&out](int v) {
      out.append(char(v & 0xFF));
      out.append(char((v >> 8) & 0xFF));
    };
    word(screenWidth);
    word(screenHeight);
    out.append(3, '\0'); // no global colour map, background, aspect
    for (const Sub& s : subs) {
      if (s.Delay >= 0) {
        out.append("\x21\xF9\x04\x00", 4);
        word(s.Delay);
        out.append(2, '\0');
      }
      if (s.Width < 0)
        continue;
      int bits = 1;
      while ((1 << bits) < s.Colors)
        ++bits;
      out.append(',');
      word(0);
      word(0);
      word(s.Width);
      word(s.Height);
      out.append(char(0x80 | (bits - 1)));
      for (int i = 0; i < (1 << bits); ++i)
        out.append(QByteArray::fromRawData(std::array<char, 3>{char(i * 60 % 256), 0, 0}.data(), 3));
      // Uncompressed LZW: a clear code before every pixel keeps the codes at
      // one width.
      const int codeSize = std::max(bits, 2);
      const int clear = 1 << codeSize, width = codeSize + 1;
      QByteArray data;
      uint32_t acc = 0;
      int accBits = 0;
      auto put = [&](int code) {
        acc |= uint32_t(code) << accBits;
        for (accBits += width; accBits >= 8; accBits -= 8, acc >>= 8)
          data.append(char(acc & 0xFF));
      };
      for (int i = 0; i < s.Width * s.Height; ++i) {
        put(clear);
        put(1);
      }
      put(clear);
      put(clear + 1);
      if (accBits > 0)
        data.append(char(acc & 0xFF));
      out.append(char(codeSize));
      for (int at = 0; at < data.size(); at += 255) {
        const int n = std::min<int>(255, data.size() - at);
        out.append(char(n));
        out.append(data.mid(at, n));
      }
      out.append('\0');
    }
    out.append(';');
    const QString path = dir + "/" + name;
    WriteFileBytes(path, out);
    return path;
  }

  QString dir;
};

} // namespace

TEST_F(AddFramesTest, TheFirstPictureSetsTheCanvasOfAnAutoSizeProject)
{
  TAVIForm& form = Project(0);
  form.AddPictureFrame(Png("a.png", 320, 240));
  form.AddPictureFrame(Png("b.png", 640, 480));
  form.AddPictureFrame(Png("c.png", 100, 100));
  ASSERT_EQ(form.FrameCount(), 3);
  EXPECT_FALSE(form.FAutoSize);
  EXPECT_EQ(form.FFrameWidth, 320);
  EXPECT_EQ(form.FFrameHeight, 240);
  EXPECT_EQ(form.FCanvasRect, (MYRECT{0, 0, 320, 240}));
  EXPECT_EQ(form.StatusBar1->Panels()->Items(2)->Text(), "Размер: 320 x 240");
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{0, 0, 320, 240}));
  EXPECT_EQ(form.FFrameRects[1], (MYRECT{0, 0, 320, 240}));
  EXPECT_EQ(form.FFrameRects[2], (MYRECT{0, 0, 100, 100}));
  EXPECT_EQ(form.FDelays[2], 40);
  EXPECT_EQ(form.FSubImageIndexes[2], 0);
  EXPECT_FALSE(form.FOwnFileFlags[2]);
  EXPECT_EQ(form.FFrameBitmaps[1]->Width(), 320);
  EXPECT_EQ(form.FSourceBitmaps[1]->Width(), 640);
  EXPECT_EQ(form.FSourceBitmaps[1]->Picture()->PixelFormat(), pf24bit);
  EXPECT_TRUE(form.ColumnsInStep());
}

TEST_F(AddFramesTest, PictureOptionsTakeTheBottomLeftColourAndTheEmptyFrameDither)
{
  TAVIForm& form = Project(1, false);
  QImage image(5, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixelColor(0, 3, QColor(0, 0, 255));
  const QString path = dir + "/blue.png";
  ASSERT_TRUE(image.save(path, "PNG"));
  form.AddPictureFrame(path);
  form.FAddingEmptyFrame = true;
  form.AddPictureFrame(path);
  ASSERT_EQ(form.FrameCount(), 2);
  EXPECT_EQ(form.FGifOptions[0].TransparentColor, TColor(0xFF0000));
  EXPECT_EQ(form.FGifOptions[0].ColorDither, form.FDefaultGifOptions.ColorDither);
  EXPECT_EQ(form.FGifOptions[0].GIFTransparent, form.FDefaultGifOptions.GIFTransparent);
  EXPECT_EQ(form.FGifOptions[1].ColorDither, 2);
  EXPECT_EQ(form.FDelays[0], 150);
  // A GIF project's working frame of a picture is the reduced palette image.
  EXPECT_EQ(form.FFrameBitmaps[0]->PixelFormat(), pf8bit);
}

TEST_F(AddFramesTest, GifSubImagesBecomeFramesSkippingEmptyOnes)
{
  TAVIForm& form = Project(1, false);
  form.AddPictureFrame(Png("p.png", 10, 10));
  const QString gif = Gif("g.gif", {{4, 3, 2, 7}, {0, 0, 4, 5}, {4, 3, 16, 0}, {-1, 0, 4, 9}}, 0, 0);
  {
    TGIFImage file; // the fixture does hold empty second and fourth sub-images
    file.LoadFromFile(gif);
    ASSERT_EQ(file.Images().GetCount(), 4);
    EXPECT_TRUE(file.Images().GetImage(1)->GetEmpty());
    EXPECT_TRUE(file.Images().GetImage(3)->GetEmpty());
  }
  form.AddGifFrames(gif);
  ASSERT_EQ(form.FrameCount(), 3);
  EXPECT_EQ(form.FSubImageIndexes[1], 0);
  EXPECT_EQ(form.FSubImageIndexes[2], 2);
  EXPECT_EQ(form.FDelays[1], 70);
  EXPECT_EQ(form.FDelays[2], 150);                // a zero delay takes the project's
  EXPECT_EQ(form.FGifOptions[1].ReductionBit, 3); // 1 bit, raised
  EXPECT_EQ(form.FGifOptions[2].ReductionBit, 4);
  EXPECT_EQ(form.FFileNames[2], (dir + "/g.gif").toStdString());
  EXPECT_EQ(form.FFrameRects[1], (MYRECT{0, 0, 4, 3}));
  // A GIF project's frames are all palette pictures, GIF sub-images too: the
  // GIF written holds the colours the preview shows.
  EXPECT_EQ(form.FFrameBitmaps[1]->PixelFormat(), form.FOutputType == 1 ? pf8bit : pf24bit);
  EXPECT_TRUE(HasGIFOption(GIFImageDefaultDrawOptions, goAnimate));
}

TEST_F(AddFramesTest, GifDelaysWithoutControlOrInAnAviProject)
{
  TAVIForm& gif = Project(1, false);
  gif.AddGifFrames(Gif("n.gif", {{4, 3, 4, -1}}));
  ASSERT_EQ(gif.FrameCount(), 1);
  EXPECT_EQ(gif.FDelays[0], 150);
  TAVIForm& avi = Project(0, false);
  avi.AddGifFrames(Gif("a.gif", {{4, 3, 4, 7}, {4, 3, 4, 9}}));
  ASSERT_EQ(avi.FrameCount(), 2);
  EXPECT_EQ(avi.FDelays[0], 40);
  EXPECT_EQ(avi.FDelays[1], 40);
}

TEST_F(AddFramesTest, TheFirstSubImageSetsTheCanvasOfAnAutoSizeProject)
{
  TAVIForm& form = Project(1);
  form.AddGifFrames(Gif("s.gif", {{4, 3, 4, 7}}));
  ASSERT_EQ(form.FrameCount(), 1);
  EXPECT_EQ(form.FFrameWidth, 4);
  EXPECT_EQ(form.FFrameHeight, 3);
  EXPECT_EQ(form.StatusBar1->Panels()->Items(2)->Text(), "Размер: 4 x 3");
}

// A GIF the library refuses is told with the file and the reason in the
// edition's words; only a file that is no GIF is called one.
TEST_F(AddFramesTest, AGifThatCannotBeReadIsToldWithItsReasonAndAddsNothing)
{
  for (const Edition edition : {Edition::Russian, Edition::English})
    for (const GifRefusalFiles::TRefused& file : GifRefusalFiles::All()) {
      SCOPED_TRACE(std::string(file.Name) + (edition == Edition::English ? ", English" : ", Russian"));
      TAVIForm& form = Project(1, false, edition);
      const QString path = dir + "/x.gif";
      WriteFileBytes(path, file.Bytes);
      DialogScript script;
      script.Queue(DialogAnswer::Button(IDOK));
      form.AddGifFrames(path);
      EXPECT_EQ(form.FrameCount(), 0);
      ASSERT_EQ(script.Log().size(), 1u);
      const bool english = edition == Edition::English;
      EXPECT_EQ(script.Log()[0].Text, file.IsGif() ? GifRefusalFiles::RefusalText(edition, path, file)
                                      : english    ? QStringLiteral("This file is not GIF.")
                                                   : QStringLiteral("Это не GIF."));
      EXPECT_EQ(script.Log()[0].Caption, english ? "Error" : "Ошибка");
      EXPECT_EQ(script.Log()[0].Icon, 0);
      EXPECT_TRUE(HasGIFOption(GIFImageDefaultDrawOptions, goAnimate));
    }
}

TEST_F(AddFramesTest, PanelsViewGetsACellPerFrame)
{
  TAVIForm& form = Project(1, false);
  form.FPanelsView = true;
  form.AddPictureFrame(Png("p.png", 10, 10));
  form.AddGifFrames(Gif("g.gif", {{4, 3, 2, 7}, {4, 3, 2, 8}}));
  ASSERT_EQ(form.FrameCount(), 3);
  EXPECT_TRUE(form.CellsInStep(3));
  EXPECT_EQ(form.FCaptionPanels[2]->Caption(), "Frame #3");
}
