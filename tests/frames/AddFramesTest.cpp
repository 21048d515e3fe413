// Frames appended from picture and GIF files.
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstring>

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
  TAVIForm& Project(int outputType, bool autoSize = true)
  {
    TAVIForm& form = Make();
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

  // A GIF of 4 x 3 sub-images; a size of 0 makes an empty one. delays < 0:
  // no graphic control extension.
  struct Sub {
    int Width = 4, Height = 3, Colors = 4, Delay = -1;
  };
  QString Gif(const QString& name, const std::vector<Sub>& subs) const
  {
    TGIFImage image;
    for (const Sub& s : subs) {
      auto frame = std::make_unique<TGIFSubImage>(&image);
      for (int i = 0; i < s.Colors; ++i)
        frame->ColorMap()->Add(RGB(i * 60, 0, 0));
      frame->SetBounds(3, static_cast<uint16_t>(s.Width));
      frame->SetBounds(4, static_cast<uint16_t>(s.Height));
      if (frame->DataSize() > 0)
        std::memset(frame->Data(), 1, frame->DataSize());
      if (s.Delay >= 0) {
        auto control = std::make_unique<TGIFGraphicControlExtension>(frame.get());
        control->SetDelay(static_cast<uint16_t>(s.Delay));
        frame->Extensions().Add(control.release());
      }
      image.Add(std::move(frame));
    }
    image.Header().SetWidth(8);
    image.Header().SetHeight(6);
    const QString path = dir + "/" + name;
    image.SaveToFile(path);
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
  EXPECT_EQ(form.FSourceBitmaps[1]->PixelFormat(), pf24bit);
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
  form.AddGifFrames(Gif("g.gif", {{4, 3, 2, 7}, {0, 0, 4, 5}, {4, 3, 16, 0}}));
  ASSERT_EQ(form.FrameCount(), 3);
  EXPECT_EQ(form.FSubImageIndexes[1], 0);
  EXPECT_EQ(form.FSubImageIndexes[2], 2);
  EXPECT_EQ(form.FDelays[1], 70);
  EXPECT_EQ(form.FDelays[2], 150);                // a zero delay takes the project's
  EXPECT_EQ(form.FGifOptions[1].ReductionBit, 3); // 1 bit, raised
  EXPECT_EQ(form.FGifOptions[2].ReductionBit, 4);
  EXPECT_EQ(form.FFileNames[2], (dir + "/g.gif").toStdString());
  EXPECT_EQ(form.FFrameRects[1], (MYRECT{0, 0, 4, 3}));
  // Frames from a GIF keep 24-bit working frames until rendered again.
  EXPECT_EQ(form.FFrameBitmaps[1]->PixelFormat(), pf24bit);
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

TEST_F(AddFramesTest, AFileThatIsNotAGifIsReportedAndAddsNothing)
{
  TAVIForm& form = Project(1, false);
  const QString path = dir + "/x.gif";
  WriteFileBytes(path, QByteArray("just some text, not a picture"));
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  form.AddGifFrames(path);
  EXPECT_EQ(form.FrameCount(), 0);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Это не GIF.");
  EXPECT_EQ(script.Log()[0].Caption, "Ошибка");
  EXPECT_EQ(script.Log()[0].Icon, 0);
  EXPECT_TRUE(HasGIFOption(GIFImageDefaultDrawOptions, goAnimate));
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
