// A close of the main window while the create command writes its GIF stops
// the save at its next frame: the temporary file goes, the file that was
// there stays whole, and the window closes. The optimisation before the
// save stops the same way, at its next frame or stage.
#include "app/CloseRequest.h"
#include "gif/GIFImage.h"
#include "output/CreateAndSave.h"
#include "output/FormConfirm.h"
#include "output/SaveGifFile.h"
#include "output/StoppableGifWork.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/XiControls.h"
#include "tests/output/CreateTestSupport.h"

#include <QDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kFrames = 40;

class GifSaveCloseTest : public CreateTest {
protected:
  QStringList Files() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

  bool TemporaryThere() const
  {
    for (const QString& name : Files())
      if (name.contains(QLatin1String(".velto-")))
        return true;
    return false;
  }

  static std::unique_ptr<TGIFImage> Image(int frames)
  {
    auto image = std::make_unique<TGIFImage>();
    for (int i = 0; i < frames; ++i) {
      auto bitmap = SolidBitmap(32, 24, 0x030507 * static_cast<TColor>(i + 1));
      image->Add(bitmap.get());
    }
    return image;
  }
};

} // namespace

TEST_F(GifSaveCloseTest, AStoppedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
  const QString path = Path("out.gif");
  const auto image = Image(6);
  for (const int stopAt : {1, 3, 6}) {
    SCOPED_TRACE(stopAt);
    WriteFileBytes(path, "the old file");
    int asked = 0;
    EXPECT_FALSE(SaveGifFile(*image, path, [&] { return ++asked == stopAt; }));
    // Asked once a frame, and not again once it said stop.
    EXPECT_EQ(asked, stopAt);
    EXPECT_EQ(ReadFileBytes(path), "the old file");
    EXPECT_EQ(Files(), QStringList{"out.gif"});
  }
  int asked = 0;
  EXPECT_TRUE(SaveGifFile(*image, path, [&] {
    ++asked;
    return false;
  }));
  EXPECT_EQ(asked, 6);
  TGIFImage read;
  read.LoadFromFile(path);
  EXPECT_EQ(read.Images().GetCount(), 6);
  EXPECT_EQ(Files(), QStringList{"out.gif"});
}

TEST_F(GifSaveCloseTest, AStoppedOptimisationEndsWhereItWasStoppedAndLeavesAnImageThatSaves)
{
  constexpr int frames = 6;
  const TGIFOptimizeOptions stages = GIFOptimizeOption(ooCrop) | GIFOptimizeOption(ooMerge);
  int all = 0;
  EXPECT_TRUE(OptimizeStoppably(*Image(frames), true, stages, [&] {
    ++all;
    return false;
  }));
  // Before each of the two stages, and at least once a frame merged.
  EXPECT_GE(all, 2 + frames - 1);
  for (const int stopAt : {1, 2, 3, all}) {
    SCOPED_TRACE(stopAt);
    const auto image = Image(frames);
    int asked = 0;
    EXPECT_FALSE(OptimizeStoppably(*image, true, stages, [&] { return ++asked == stopAt; }));
    // Not asked again once it said stop.
    EXPECT_EQ(asked, stopAt);
    // What the stop left is an image, part optimised, that saves and reads.
    const QString path = Path("part.gif");
    SaveGifFile(*image, path);
    TGIFImage read;
    read.LoadFromFile(path);
    EXPECT_GE(read.Images().GetCount(), 1);
  }
}

TEST_F(GifSaveCloseTest, AWindowClosedDuringTheSaveStopsItAtTheNextFrameAndKeepsTheOldFile)
{
  TAVIForm& form = MakeProject(1, 32, 24);
  form.FGifColorMethod = 1;
  for (int i = 0; i < kFrames; ++i)
    form.AppendFrame(SolidFrame(32, 24, 0x030507 * static_cast<TColor>(i + 1)));
  form.Show();
  form.SaveDialog1->SetInitialDir(dir);
  const QString path = Path("out.gif");
  WriteFileBytes(path, "the old file");
  DialogScript script;
  script.Queue(DialogAnswer::Files({QStringLiteral("out.gif")}, 2));
  script.Queue(DialogAnswer::Button(IDYES)); // replace it
  int done = 0;
  TModalWatch watch = WhenFormShownModal([&](TForm* window) {
    if (auto* confirm = dynamic_cast<TFormConfirm*>(window)) {
      ++done;
      confirm->XiButton1->Click();
    }
  });
  // The close box, as soon as the save has made its temporary file (the
  // save lets messages through once a frame); then how many more times
  // messages were let through before the command ended.
  bool closed = false;
  int roundsAfterClose = 0;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (closed) {
      ++roundsAfterClose;
    } else if (TemporaryThere()) {
      closed = true;
      form.FrameWindow()->close();
    }
  });
  watcher.start();
  CreateAndSave(&form);
  watcher.stop();
  ASSERT_TRUE(closed) << "the save never let a close through";
  // Stopped in the frame the close came in: no more frames were written.
  EXPECT_LE(roundsAfterClose, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ReadFileBytes(path), "the old file");
  EXPECT_EQ(Files(), QStringList{"out.gif"});
  // The close that waited for the save comes again and closes the window.
  script.Queue(DialogAnswer::Button(IDNO));
  QTRY_VERIFY_WITH_TIMEOUT(!form.FrameWindow()->isVisible(), 20000);
  EXPECT_TRUE(form.FClosing);
  script.DiscardAnswers();
  EXPECT_TRUE(script.Errors().isEmpty());
}
