// Opening a project rebuilds its frames on a pool of threads: whatever the
// pool's size, the frames, thumbnails, log, modified state and created file
// are the ones rebuilding the frames one by one gives; and the pictures the
// frames keep render as the pictures the loader reads.
#include "frames/DelayForm.h"
#include "frames/FrameRendering.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "output/CreateAndSave.h"
#include "output/FormConfirm.h"
#include "gif/GIFSettings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/BitmapBytes.h"
#include "tests/output/ProjectStepsTest.h"

#include <QFile>
#include <QImage>

#include <functional>

namespace {

// A picture with a smooth pattern of many colours, so that reducing it
// depends on its options.
QString WritePicture(const QString& path, int width, int height, int seed, const char* format)
{
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 3 + seed * 40) & 0xFF, (y * 5 + seed) & 0xFF, (x * y / 7 + seed * 9) & 0xFF));
  EXPECT_TRUE(image.save(path, format));
  return path;
}

// All that opening leaves of the project, with the file created from it.
struct TOpened {
  std::vector<std::vector<uint8_t>> Frames, Sources, Thumbnails;
  QStringList Log;
  bool Modified = false;
  int Dither = 0, Reduction = 0, Bits = 0;
  GIFOPTIONS Last; // the last frame's options
  QByteArray Created;
  friend bool operator==(const TOpened&, const TOpened&) = default;
};

class ProjectOpenThreadsTest : public ProjectStepsTest {
protected:
  // A project of the type with still pictures (PNG, JPEG), the sub-images
  // of an animated GIF, a stretched frame, a narrowed one, mirrored ones,
  // frames of their own colour options, and a picture gone since the save.
  QString WriteProject(int type)
  {
    TAVIForm& form = MakeProject(type, 200, 150);
    form.FAutoSize = false;
    form.FCanvasRect = {0, 0, 200, 150};
    const QString gif = Path("anim.gif");
    EXPECT_TRUE(QFile::copy(QString::fromStdString(TestDataPath("gif/animated.gif")), gif));
    Add(form, WritePicture(Path("a.png"), 100, 80, 1, "PNG"));
    form.FStretchNewFrames = true;
    Add(form, WritePicture(Path("big.jpg"), 300, 200, 2, "JPG"));
    form.FStretchNewFrames = false;
    Add(form, gif);
    Add(form, WritePicture(Path("c.png"), 150, 120, 3, "PNG"));
    Add(form, WritePicture(Path("gone.png"), 50, 40, 4, "PNG"));
    Add(form, gif);
    Add(form, WritePicture(Path("d.jpg"), 260, 90, 5, "JPG"));
    EXPECT_GE(form.FrameCount(), 9);
    form.FSelection = {0};
    Properties(form, [](TDelayForm& d) {
      d.CSpinEditWidth->SetValue(70);
      d.CSpinEditLeft->SetValue(20);
    });
    form.FSelection = {2, 1};
    form.ItemHorizVert->Click();
    form.FSelection = {3};
    form.ItemVertical->Click();
    form.FSelection = {form.FrameCount() - 1};
    form.ItemHorizontal->Click();
    for (const int i : {1, 3, form.FrameCount() - 1}) {
      GIFOPTIONS options = form.FGifOptions[i];
      options.ColorDither = 3 - i % 3;
      options.ReductionBit = 4 + i % 4;
      form.SetGifOptions(i, options);
    }
    form.FPanelsView = true;
    const QString project = Path("p.mcp");
    EXPECT_TRUE(form.SaveProject(project));
    EXPECT_TRUE(QFile::remove(Path("gone.png")));
    return project;
  }

  TOpened Open(const QString& project, int threads, int type)
  {
    TAVIForm& form = MakeProject(type, 200, 150);
    form.FLoadThreadCount = threads;
    // The defaults the load leaves are the ones it set, not these.
    GIFImageDefaultDitherMode = dmNearest;
    GIFImageDefaultColorReduction = rmNetscape;
    GIFImageDefaultColorReductionBits = 8;
    form.LoadProject(project);
    TOpened opened;
    for (int i = 0; i < form.FrameCount(); ++i) {
      opened.Frames.push_back(BitmapBytes(*form.FFrameBitmaps[i]));
      opened.Sources.push_back(BitmapBytes(*form.FSourceBitmaps[i]->Picture()));
    }
    for (const auto& thumbnail : form.FThumbnails)
      opened.Thumbnails.push_back(BitmapBytes(*thumbnail));
    opened.Log = form.Memo1->Lines()->ToStringList();
    opened.Modified = form.ActionSaveProject->Enabled();
    opened.Dither = GIFImageDefaultDitherMode;
    opened.Reduction = GIFImageDefaultColorReduction;
    opened.Bits = GIFImageDefaultColorReductionBits;
    if (form.FrameCount() > 0)
      opened.Last = form.FGifOptions[form.FrameCount() - 1];
    const QString name = QString("out-%1.%2").arg(threads).arg(type == 1 ? "gif" : "avi");
    Create(form, name, type == 1 ? 2 : 1);
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    opened.Created = file.readAll();
    return opened;
  }
};

TEST_F(ProjectOpenThreadsTest, AnyNumberOfThreadsOpensTheSameProject)
{
  for (const int type : {1, 0}) {
    SCOPED_TRACE(type == 1 ? "GIF project" : "AVI project");
    const QString project = WriteProject(type);
    const TOpened alone = Open(project, 1, type);
    ASSERT_GE(alone.Frames.size(), 8u);
    EXPECT_EQ(alone.Thumbnails.size(), alone.Frames.size());
    ASSERT_EQ(alone.Log.size(), 1);
    EXPECT_TRUE(alone.Log[0].contains("gone.png")) << alone.Log[0].toStdString();
    EXPECT_FALSE(alone.Modified);
    EXPECT_FALSE(alone.Created.isEmpty());
    // A GIF project's frames are reduced as they are opened, which leaves
    // the library's defaults at the last frame's options.
    if (type == 1) {
      EXPECT_EQ(alone.Dither, alone.Last.ColorDither);
      EXPECT_EQ(alone.Reduction, alone.Last.ColorReduction);
      EXPECT_EQ(alone.Bits, alone.Last.ReductionBit);
      EXPECT_NE(alone.Bits, 8);
    }
    for (const int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      const TOpened pooled = Open(project, threads, type);
      EXPECT_EQ(pooled.Frames, alone.Frames);
      EXPECT_EQ(pooled.Sources, alone.Sources);
      EXPECT_EQ(pooled.Thumbnails, alone.Thumbnails);
      EXPECT_EQ(pooled.Log, alone.Log);
      EXPECT_EQ(pooled.Modified, alone.Modified);
      EXPECT_EQ(pooled.Dither, alone.Dither);
      EXPECT_EQ(pooled.Reduction, alone.Reduction);
      EXPECT_EQ(pooled.Bits, alone.Bits);
      EXPECT_TRUE(pooled.Created == alone.Created) << "the created files differ";
    }
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
}

} // namespace

// Each frame keeps its picture compactly (a file's own bytes, or packed):
// every frame an opened project shows, and every frame a command renders
// again, is the one rendering the picture as the loader reads it gives.
TEST_F(ProjectOpenThreadsTest, FramesRenderedFromTheKeptPicturesAreThoseOfTheLoadedPictures)
{
  const auto loaded = [](const TAVIForm& form, int i) {
    const QString path = QString::fromStdString(form.FFileNames[i]);
    auto picture = std::make_unique<TBitmap>();
    if (path.endsWith(".gif")) {
      TGIFImage gif;
      gif.LoadFromFile(path);
      picture->SetPixelFormat(pf24bit);
      picture->Assign(gif.Images().GetImage(form.FSubImageIndexes[i]));
    } else {
      DecodePictureFile(path, *picture);
    }
    picture->SetPixelFormat(pf24bit);
    return picture;
  };
  const auto expectLoadedPictures = [&](const TAVIForm& form, const char* after) {
    SCOPED_TRACE(after);
    ASSERT_GE(form.FrameCount(), TFrameSource::kCachedPictures + 2);
    for (int i = 0; i < form.FrameCount(); ++i) {
      const std::unique_ptr<TBitmap> picture = loaded(form, i);
      const MYRECT& r = form.FFrameRects[i];
      TBitmap expected;
      RenderFrame(expected, *picture, form.FFlipModes[i], r.Width, r.Height, form.FStretchFlags[i],
                  form.FGifOptions[i], form.FrameCanvas());
      EXPECT_EQ(BitmapBytes(*form.FFrameBitmaps[i]), BitmapBytes(expected)) << "frame " << i;
    }
  };
  for (const int type : {1, 0}) {
    SCOPED_TRACE(type == 1 ? "GIF project" : "AVI project");
    const QString project = WriteProject(type);
    TAVIForm& form = MakeProject(type, 200, 150);
    form.LoadProject(project);
    expectLoadedPictures(form, "opened");
    const int n = form.FrameCount();
    form.FSelection.clear();
    for (int i = n - 1; i >= 0; --i)
      form.FSelection.push_back(i);
    Properties(form, [](TDelayForm& d) {
      d.CSpinEditWidth->SetValue(90);
      d.CSpinEditTop->SetValue(7);
    });
    expectLoadedPictures(form, "a width and a top typed for every frame");
    form.ItemHorizontal->Click();
    expectLoadedPictures(form, "every frame mirrored");
    GifOptionsOk(form);
    expectLoadedPictures(form, "the GIF options confirmed for every frame");
    ProjectOptions(form, [](TOptionsForm& d) {
      d.CSpinEdit2->SetValue(150);
      d.CSpinEdit3->SetValue(111);
    });
    ASSERT_EQ(form.FFrameWidth, 150);
    expectLoadedPictures(form, "the canvas made smaller");
    ProjectOptions(form, [type](TOptionsForm& d) { (type == 1 ? d.XPRadioButton1 : d.XPRadioButton2)->SetChecked(true); });
    ASSERT_EQ(form.FOutputType, 1 - type);
    expectLoadedPictures(form, "the project type switched");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
}
