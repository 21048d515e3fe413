// The AVI converter while a frame waits: the commands that take the
// picture on view or read frames give that frame's picture or nothing,
// never another's and never a message of a failure that did not happen;
// a file only described starts no decode; a close during the GIF export's
// save leaves the file that was there whole.
#include "output/FormConvert.h"
#include "platform/Bitmap.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/MjpegNoiseClip.h"
#include "tests/output/AviEditorTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <deque>
#include <functional>

// Named: the tests are built in batches with their neighbours.
namespace converter_wait {

// The process's processor time so far, every thread, in ms.
double ProcessCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

class AviConverterWaitTest : public AviEditorFixture {
protected:
  // A Motion JPEG file of count frames of noise, long enough that the check
  // of its frames runs for a while after it opens.
  QString LongClip(const QString& name, int count)
  {
    QRandomGenerator random(11);
    return WriteMjpegNoiseClip(Path(name), {count, 6, 320, 240, 75}, random);
  }

  // Every modal form of the program that comes from now on is filled in by
  // fill and confirmed.
  void ConfirmForms(std::function<void(TForm*)> fill)
  {
    FormFill = std::move(fill);
    Arm();
  }
  void Arm()
  {
    Watches.push_back(WhenFormShownModal([this](TForm* window) {
      Arm();
      if (FormFill)
        FormFill(window);
      window->SetModalResult(mrOk);
    }));
  }
  std::function<void(TForm*)> FormFill;
  std::deque<TModalWatch> Watches;

  void Activate()
  {
    Editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
  }
  // The user types a frame number and Enter.
  void TypeFrame(int number)
  {
    Editor->Edit1->setFocus();
    Editor->Edit1->SetText(QString());
    QTest::keyClicks(Editor->Edit1, QString::number(number));
    QTest::keyClick(Editor->Edit1, Qt::Key_Return);
  }
  // The frame's picture (every byte the frame's number, as Written makes them).
  static bool IsFramesPicture(const TBitmap& picture, int frame)
  {
    if (picture.Width() <= 0 || picture.Height() <= 0)
      return false;
    // As the user sees it, whatever depth the file was saved in.
    TBitmap b;
    b.Assign(picture);
    b.SetPixelFormat(pf24bit);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width() * 3; ++x)
        if (b.ScanLine(y)[x] != frame)
          return false;
    return true;
  }
};

// Save, copy and add to the project pressed after the jump, before its
// picture is on view: none takes the picture before it (the fields already
// name the new frame); once it shows they take its own.
TEST_F(AviConverterWaitTest, PictureCommandsDuringAWaitTakeNoOtherFramesPicture)
{
  constexpr int kFrames = 6, kTarget = 5; // 1-based in the field
  Form->FProjectOpen = true;
  Form->FWorkFolder = Path("work/");
  QDir().mkpath(Path("work"));
  Form->FFilmBaseName = "Film";
  Form->FConverterFrameExt = ".bmp";
  Form->FShowBmpOptions = false;
  DialogScript script; // any box or dialog not queued fails the test
  Open(Written("six.avi", 16, 8, kFrames), script);
  ASSERT_TRUE(Editor->FFrameReady);
  Activate();
  const size_t opened = script.Log().size();
  auto marker = BlankBitmap(3, 2, pf24bit);
  Clipboard()->Assign(*marker);
  // A save that comes anyway writes here; its options dialog is confirmed.
  script.Queue(DialogAnswer::Files({Path("saved.bmp")}));
  ConfirmForms({});
  bool pressed = false;
  // The keys come with the first messages the jump lets through.
  QTimer::singleShot(0, Editor.get(), [&] {
    pressed = true;
    EXPECT_EQ(Editor->Edit1->Text(), QString::number(kTarget));
    QTest::keyClick(Editor.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Editor.get(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(Editor.get(), Qt::Key_S, Qt::ControlModifier);
  });
  TypeFrame(kTarget);
  ASSERT_TRUE(pressed);
  ASSERT_TRUE(IsFramesPicture(*Editor->FFrameBitmap, kTarget - 1));
  // Whatever was taken is the new frame's picture.
  TBitmap copy;
  ASSERT_TRUE(Clipboard()->GetBitmap(copy));
  EXPECT_TRUE((copy.Width() == 3 && copy.Height() == 2) || IsFramesPicture(copy, kTarget - 1))
      << "the clipboard holds another frame's picture";
  for (const QString& file : QDir(Path("work")).entryList(QDir::Files)) {
    TBitmap added;
    added.LoadFromFile(Path("work/" + file));
    EXPECT_TRUE(IsFramesPicture(added, kTarget - 1)) << file.toStdString() << " is another frame's picture";
  }
  if (QFile::exists(Path("saved.bmp"))) {
    TBitmap saved;
    saved.LoadFromFile(Path("saved.bmp"));
    EXPECT_TRUE(IsFramesPicture(saved, kTarget - 1)) << "the save took another frame's picture";
  }
  EXPECT_TRUE(script.Errors().isEmpty());

  // On view now: the commands take it.
  QFile::remove(Path("saved.bmp"));
  Activate();
  EXPECT_TRUE(Editor->ActionCopy->Enabled());
  EXPECT_TRUE(Editor->ActionSave->Enabled());
  EXPECT_TRUE(Editor->ActionAddToProject->Enabled());
  QTest::keyClick(Editor.get(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(Clipboard()->GetBitmap(copy));
  EXPECT_TRUE(IsFramesPicture(copy, kTarget - 1));
  if (script.Log().size() == opened) { // the save dialog was not used up above
    QTest::keyClick(Editor.get(), Qt::Key_S, Qt::ControlModifier);
    TBitmap saved;
    saved.LoadFromFile(Path("saved.bmp"));
    EXPECT_TRUE(IsFramesPicture(saved, kTarget - 1));
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// The three exports asked for while a jump waits for the check of the
// file: none reports frames that cannot be loaded (nothing failed); the
// frame shows as it would have.
TEST_F(AviConverterWaitTest, ExportsAskedForWhileAFrameWaitsReportNoFalseFailure)
{
  constexpr int kFrames = 3000;
  struct Case {
    const char* Name;
    Qt::Key Key;
    void (TFormAVIEditor::*Command)(TObject*);
  } const cases[] = {
      {"GIF", Qt::Key_G, &TFormAVIEditor::ActionSaveToGifExecute},
      {"AVI", Qt::Key_A, &TFormAVIEditor::ActionSaveToAVIExecute},
      {"pictures", Qt::Key_unknown, &TFormAVIEditor::ActionSaveFilesExecute},
  };
  Form->FConverterFolder = Path("frames/");
  Form->FGifViewerApp.clear();
  Form->FAviPlayerApp.clear();
  QDir().mkpath(Path("frames"));
  const QString clip = LongClip("long.avi", kFrames);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DialogScript script; // a box of a failure fails the test
    Open(clip, script);
    ASSERT_TRUE(Editor->FFrameReady);
    Activate();
    // Whatever the export brings up is confirmed: the settings (a range of
    // two frames), the codec, the target beside, the done dialog.
    if (c.Key != Qt::Key_unknown)
      script.Queue(DialogAnswer::Files({Path(QStringLiteral("out-%1").arg(c.Name))}));
    ConfirmForms([](TForm* window) {
      if (auto* settings = dynamic_cast<TFormConvert*>(window)) {
        settings->XPRadioButton7->SetChecked(true);
        settings->XPEdit1->SetText(QStringLiteral("1"));
        settings->XPEdit2->SetText(QStringLiteral("2"));
      }
    });
    int ticks = 0;
    bool pressed = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, Editor.get(), [&] {
      // A few rounds into the wait: the jump's frame is then held by the
      // wait for the check, which counts on in the status bar.
      if (pressed || Screen->Cursor() != crHourGlass || ++ticks < 3)
        return;
      pressed = true;
      poll.stop();
      EXPECT_TRUE(Panel(1).startsWith(QStringLiteral("Чтение"))) << Panel(1).toStdString();
      if (c.Key != Qt::Key_unknown)
        QTest::keyClick(Editor.get(), c.Key, Qt::ControlModifier);
      else
        Editor->ActionSaveFiles->Execute(); // its tool button, which has no key
    });
    poll.start();
    TypeFrame(kFrames);
    poll.stop();
    ASSERT_TRUE(pressed) << "the frame did not wait";
    EXPECT_TRUE(script.Errors().isEmpty()) << script.Errors().join("\n").toStdString();
    for (const DialogRecord& record : script.Log())
      EXPECT_NE(record.Kind, DialogKind::MessageBox) << record.Text.toStdString();
    EXPECT_NE(Panel(3), QStringLiteral("Сохранено кадров: 0"));
    script.DiscardAnswers();
    EXPECT_EQ(Editor->Edit1->Text(), QString::number(kFrames));
    EXPECT_TRUE(Editor->ActionCopy->Enabled()) << "the frame did not show";
    EXPECT_FALSE(Editor->FBusy);
  }
}

// The stop command given while an export's frame waits: for the check of
// the file to reach it, or for the reader's own decode of it from the first
// packet of a recording with one key frame (the check done). The export
// ends within a second, as the stop between frames ends it, writing nothing
// and showing no done dialog; the wait counted in the state panel.
TEST_F(AviConverterWaitTest, TheStopCommandEndsAnExportWhoseFrameWaits)
{
  Form->FGifViewerApp.clear();
  struct Case {
    const char* Name;
    bool CheckDone; // the frame waits for the reader's own decode
  } const cases[] = {{"waiting for the check", false}, {"decoded from the first packet", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int frames = 3000;
    QString clip;
    if (c.CheckDone) {
      frames = 1500;
      clip = Path("one-key-720p.avi");
      ASSERT_TRUE(MakeClipWithFfmpeg(clip, {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-frames:v",
                                            QString::number(frames), "-c:v", "libx264", "-preset", "ultrafast",
                                            "-x264-params", "intra-refresh=1:keyint=infinite"}));
    } else {
      clip = LongClip("stop.avi", frames);
    }
    DialogScript script; // a box fails the test
    Open(clip, script);
    ASSERT_TRUE(Editor->FFrameReady);
    if (c.CheckDone) {
      ASSERT_TRUE(PumpEventsUntil([&] { return Editor->FReader->CheckDone(); }, 120000));
    }
    Activate();
    const QString target = Path(QStringLiteral("stopped-%1.gif").arg(c.CheckDone));
    script.Queue(DialogAnswer::Files({target}));
    // Two frames near the end, taken by the settings' OK button.
    ConfirmForms([&](TForm* window) {
      if (auto* settings = dynamic_cast<TFormConvert*>(window)) {
        settings->XPRadioButton7->SetChecked(true);
        settings->XPEdit1->SetText(QString::number(frames - 50));
        settings->XPEdit2->SetText(QString::number(frames - 49));
        QTest::mouseClick(settings->XiButton1, Qt::LeftButton);
      }
    });
    int ticks = 0;
    int64_t checkedAtStop = 0;
    int decodeAtStop = -1;
    QString stateAtStop;
    QElapsedTimer sinceStop;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, Editor.get(), [&] {
      if (sinceStop.isValid() || !Editor->FBusy || Screen->Cursor() != crHourGlass || ++ticks < 3)
        return;
      poll.stop();
      checkedAtStop = Editor->FReader->Checked();
      decodeAtStop = Editor->FReader->DecodeProgress();
      stateAtStop = Panel(1);
      sinceStop.start();
      QTest::keyClick(Editor.get(), Qt::Key_H, Qt::ControlModifier);
    });
    poll.start();
    QTest::keyClick(Editor.get(), Qt::Key_G, Qt::ControlModifier);
    const qint64 ended = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    poll.stop();
    Watches.clear();
    ASSERT_GE(ended, 0) << "the export's frame did not wait";
    EXPECT_LT(ended, 1000) << "the export ended " << ended << " ms after the stop command";
    if (c.CheckDone) {
      EXPECT_GE(decodeAtStop, 0) << "no decode ran at the stop: the test proves nothing";
    } else {
      EXPECT_LT(checkedAtStop, frames - 50) << "the check had reached the frames: the test proves nothing";
    }
    // The wait counted in the state panel; the export's clean-up emptied it.
    EXPECT_TRUE(stateAtStop.startsWith(QStringLiteral("Чтение"))) << stateAtStop.toStdString();
    EXPECT_EQ(Panel(1), QString());
    EXPECT_FALSE(Editor->FBusy);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(script.Errors().isEmpty()) << script.Errors().join("\n").toStdString();
    for (const DialogRecord& record : script.Log())
      EXPECT_NE(record.Kind, DialogKind::MessageBox) << record.Text.toStdString();
  }
}

// A jump the check of the file has long passed, into a recording with one
// key frame (the picture is decoded again from the first packet): the state
// panel counts on while the frame waits, and is empty again once it shows.
TEST_F(AviConverterWaitTest, TheStatePanelCountsWhileTheReaderDecodesAFarFrame)
{
  constexpr int kFrames = 1500;
  const QString clip = Path("one-key.avi");
  ASSERT_TRUE(MakeClipWithFfmpeg(clip, {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25", "-frames:v",
                                        QString::number(kFrames), "-c:v", "libx264", "-preset", "ultrafast",
                                        "-x264-params", "intra-refresh=1:keyint=infinite"}));
  DialogScript script; // a box fails the test
  Open(clip, script);
  ASSERT_TRUE(Editor->FFrameReady);
  ASSERT_TRUE(PumpEventsUntil([&] { return Editor->FReader->CheckDone() && Panel(1).isEmpty(); }, 120000));
  Activate();
  QStringList counts;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, Editor.get(), [&] {
    if (Screen->Cursor() == crHourGlass && (counts.isEmpty() || counts.back() != Panel(1)))
      counts << Panel(1);
  });
  poll.start();
  TypeFrame(kFrames - 100);
  poll.stop();
  EXPECT_TRUE(Editor->ActionCopy->Enabled()) << "the frame did not show";
  ASSERT_GE(counts.size(), 2) << "the state panel did not count on: " << counts.join(", ").toStdString();
  for (const QString& count : counts)
    EXPECT_TRUE(count.startsWith(QStringLiteral("Чтение "))) << count.toStdString();
  EXPECT_EQ(Panel(1), QString());
  EXPECT_TRUE(script.Errors().isEmpty()) << script.Errors().join("\n").toStdString();
}

// "Only info": the file is described and nothing of it decoded; the status
// bar counts no check.
TEST_F(AviConverterWaitTest, OnlyInfoStartsNoDecode)
{
  const QString clip = LongClip("info.avi", 3000);
  Editor->XPCheckBox1->SetCheckedSilently(true);
  DialogScript script;
  Open(clip, script);
  ASSERT_FALSE(Editor->FFrameReady);
  const double before = ProcessCpuMs();
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 600)
    QTest::qWait(50);
  const double spent = ProcessCpuMs() - before;
  EXPECT_LT(spent, 150.0) << "something decoded for " << spent << " ms of processor time";
  EXPECT_EQ(Panel(1), QString());
  EXPECT_EQ(Panel(2), "Всего: 3000");
}

// The main window's close while the converter's GIF export saves: the save
// stops at its next frame, the file that was there stays whole, and no
// temporary file is left beside it.
TEST_F(AviConverterWaitTest, ACloseDuringTheGifSaveKeepsTheOldFileWhole)
{
  Form->FGifViewerApp.clear();
  DialogScript script;
  Open(Written("gif.avi", 64, 48, 80), script);
  ASSERT_TRUE(Editor->FFrameReady);
  WriteFileBytes(Path("old.gif"), "older");
  script.Queue(DialogAnswer::Files({Path("old.gif")}));
  script.Queue(DialogAnswer::Button(IDYES)); // replace it
  ConfirmForms({});
  bool closed = false;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, Editor.get(), [&] {
    if (closed || Panel(1) != QStringLiteral("Сохранение"))
      return;
    closed = true;
    AVIForm->Close();
  });
  poll.start();
  Editor->ActionSaveToGif->Execute();
  poll.stop();
  EXPECT_TRUE(closed) << "the save let no close in";
  EXPECT_EQ(ReadFileBytes(Path("old.gif")), "older");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"gif.avi", "old.gif"}));
  EXPECT_FALSE(Editor->FBusy);
  QTRY_VERIFY_WITH_TIMEOUT(AVIForm->FClosing, 20000);
}

} // namespace converter_wait
