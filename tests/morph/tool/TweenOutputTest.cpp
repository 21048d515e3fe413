// The blend tool's output: the animated GIF and the AVI file it saves, the
// GIF it hands to the project, breaking off, and the bad targets.
#include "tests/morph/tool/TransitionOutputSupport.h"
#include "tests/morph/tool/TweenTestSupport.h"

#include "app/CloseRequest.h"
#include "app/DataFolders.h"
#include "frames/FrameModel.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/common/AviDecode.h"
#include "tests/common/AviInspect.h"

#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <cstring>

namespace {

// The fixture adds a pair of small pictures of different sizes to the common one. Loaded opens the
// window afresh at each call, so loops over cases start without a placement or frames from the
// case before.
class TweenOutput : public TweenTest {
protected:
  // Picture 1 (40 x 10) over picture 2 (60 x 30), both patterned.
  TFormTween& Loaded()
  {
    TFormTween& form = Open();
    Load(1, Bmp("one.bmp", 40, 10, 1));
    Load(2, Bmp("two.bmp", 60, 30, 2));
    return form;
  }

  // Reads the end of the log, where a finished save or include leaves its summary of six lines.
  // The log must hold at least the number of lines asked for.
  QStringList LastLogLines(int count) const { return Log().mid(Log().size() - count); }
};

// The first GIF frame shows the whole of picture 2; the later ones carry just the overlap and are
// drawn over it at their place.
TEST_F(TweenOutput, GifFramesAtTheirPlacesWithDelaysLoopAndSmallColourTables)
{
  const struct {
    int duration;
    // GIF counts delays in hundredths of a second, so 100 ms become 10, and 55 ms become 5 because
    // the fraction is dropped.
    int delay;
  } cases[] = {{100, 10}, {55, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    TFormTween& form = Loaded();
    // At (-30, 12) the 40 x 10 picture keeps a 10 x 10 overlap with the 60 x 30 one: x from 0 to
    // 10 and y from 12 to 22.
    Drag(5, 5, -30, 12);
    ASSERT_EQ(Placement(), QPoint(-30, 12));
    form.CSpinEdit1->SetValue(c.duration);
    const QString path = dir + QStringLiteral("blend%1.gif").arg(c.duration);
    const TOutputRun run = RunSave(form, path, 2);
    EXPECT_EQ(run.Done, 1);
    const TGifLayout gif = ReadGifLayout(path);
    const size_t n = form.FFrames.size();
    // At least two frames are needed, or the loop over the later frames would check nothing.
    ASSERT_GT(n, 1u);
    ASSERT_EQ(gif.Rects.size(), n);
    EXPECT_EQ(gif.Rects[0], QRect(0, 0, 60, 30));
    for (size_t k = 1; k < n; ++k) {
      // The left edge is 0 and not -30: the part of picture 1 outside picture 2 is cut off, and
      // the frame begins where the overlap does.
      EXPECT_EQ(gif.Rects[k], QRect(0, 12, form.FFrames[k]->Width(), form.FFrames[k]->Height())) << k;
    }
    EXPECT_EQ(gif.Loops, 0);
    EXPECT_EQ(gif.Delays, std::vector<int>(n, c.delay));
    // Disposal 0 asks for no clearing between frames. The later frames cover a part of the
    // picture, so the rest of the first frame has to stay visible.
    EXPECT_EQ(gif.Disposals, std::vector<int>(n, 0));
    EXPECT_EQ(gif.Transparent, std::vector<bool>(n, false));
    // The lower bound makes the limit of 64 mean something: with no colour table found, the
    // largest size would be 0 and pass.
    EXPECT_GT(gif.LargestColorTable, 0);
    EXPECT_LE(gif.LargestColorTable, 64);
    // The log tells the duration as it was set, so the second case says 55 msec although the file
    // can hold just 50. The frame count is range 100 divided by step 10.
    EXPECT_EQ(LastLogLines(6), (QStringList{"Сохранение в файл: " + path, "Позиция 1 изображения: (-30 , 12)",
                                            QStringLiteral("Скорость: %1 msec").arg(c.duration), "Диапазон: 100",
                                            "Шаг: 10", "Всего кадров: 10"}));
    // During the build the controls are locked and the break button is shown; both must be undone
    // once the file is written.
    EXPECT_TRUE(form.CSpinEdit1->Enabled());
    EXPECT_TRUE(form.RadioGroup1->Enabled());
    EXPECT_FALSE(form.XiButton1->Visible());
  }
}

TEST_F(TweenOutput, TheNameSaysTheFormatAndOtherwiseTheFilterDoes)
{
  // Filter 1 stands for AVI and 2 for GIF. It counts when the typed name has no extension;
  // otherwise the extension wins, in capitals too, and the name is kept as typed.
  const struct {
    const char* typed;
    int filter;
    const char* written;
    const char* magic;
  } cases[] = {{"clip", 2, "clip.gif", "GIF8"},
               {"clap", 1, "clap.avi", "RIFF"},
               {"clup.GIF", 1, "clup.GIF", "GIF8"},
               {"clop.avi", 2, "clop.avi", "RIFF"}};
  TFormTween& form = Loaded();
  QuietAvi(*AVIForm);
  // A GIF project's default extension does not decide the format.
  AVIForm->SaveDialog1->SetDefaultExt(QStringLiteral("gif"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const TOutputRun run = RunSave(form, dir + c.typed, c.filter);
    EXPECT_EQ(run.Done, 1);
    EXPECT_EQ(AVIForm->FOutputFileName, dir + c.written);
    // The first bytes show which writer really ran; the extension alone would not prove it.
    EXPECT_EQ(FileStart(dir + c.written), QByteArray(c.magic));
  }
  // The save dialog belongs to the main window, so its default extension must be the same after
  // the runs as before.
  EXPECT_EQ(AVIForm->SaveDialog1->DefaultExt(), QStringLiteral("gif"));
  // Four files for four cases: no name was written twice with a second extension added to it.
  EXPECT_EQ(QDir(dir).entryList({"cl*"}, QDir::Files).size(), 4);
}

// An include writes a GIF into the project's images folder and appends its frames to the project,
// without replacing files already there.
TEST_F(TweenOutput, IncludeWritesTheFirstFreeNameAndAppendsItsFrames)
{
  TFormTween& form = Loaded();
  TAVIForm& main = *AVIForm;
  const QString images = dir + "images/";
  OpenGifProject(main, images);
  main.AppendFrame(TestFrame("first.bmp"));
  // Taken names are enough here; the content need not be a GIF, since the search goes by the name
  // and not by what is inside.
  WriteFileBytes(images + "Tween.gif", "x");
  WriteFileBytes(images + "Tween_1.gif", "x");
  // The project was opened directly in the main window, so the tool learns of it when it is
  // activated.
  form.FormActivate(nullptr);
  ASSERT_TRUE(form.ActionInclude->Enabled());
  // Switched off first, so that finding it enabled afterwards proves the include marked the
  // project as changed.
  main.ActionSaveProject->SetEnabled(false);

  const TOutputRun run = RunInclude(form);
  // An include ends without the dialog that announces a saved file, so the count stays at 0 even
  // on success.
  EXPECT_EQ(run.Done, 0);
  EXPECT_EQ(main.FMorphGifFile, images + "Tween_2.gif");
  EXPECT_TRUE(QFileInfo::exists(images + "Tween_2.gif"));
  ASSERT_EQ(main.FrameCount(), 11); // ceil(100 / 10) frames after the first
  // After the include the last added frame is selected: index 10 of 11.
  EXPECT_EQ(main.FSelection, (std::deque<int32_t>{10}));
  EXPECT_TRUE(main.ActionSaveProject->Enabled());
  EXPECT_EQ(LastLogLines(6), (QStringList{"Добавить в проект", "Позиция 1 изображения: (0 , 0)", "Скорость: 100 msec",
                                          "Диапазон: 100", "Шаг: 10", "Всего кадров: 10"}));
  EXPECT_TRUE(form.RadioGroup2->Enabled());
}

TEST_F(TweenOutput, TheEnglishEditionNamesItsGifsMorphing1)
{
  TFormTween& form = Open(Edition::English);
  Load(1, Bmp("one.bmp", 20, 10, 1));
  Load(2, Bmp("two.bmp", 20, 10, 2));
  const QString images = dir + "images/";
  OpenGifProject(*AVIForm, images);
  RunInclude(form);
  // The second include finds the first one's file and has to move on to the next number.
  RunInclude(form);
  EXPECT_TRUE(QFileInfo::exists(images + "Morphing1.gif"));
  EXPECT_TRUE(QFileInfo::exists(images + "Morphing1_1.gif"));
  // The heading is the first of the six summary lines; mid with a length of 1 picks out just that
  // line.
  EXPECT_EQ(Log().mid(Log().size() - 6, 1), QStringList{"Include in the project"});
}

TEST_F(TweenOutput, IncludeWaitsWhileTheMainWindowWorksThroughABatch)
{
  TFormTween& form = Loaded();
  TAVIForm& main = *AVIForm;
  OpenGifProject(main, dir + "images/");
  // A count above 0 tells the tool that the main window is in the middle of a batch. The include
  // then returns without writing a file or adding frames.
  main.FFramesInBatch = 1;
  RunInclude(form);
  main.FFramesInBatch = 0;
  EXPECT_EQ(main.FrameCount(), 0);
  EXPECT_TRUE(QDir(dir + "images/").entryList(QDir::Files).isEmpty());
}

// A name is free when neither a file in the folder nor a frame in the project uses it. Writing to
// a name that old frames still give would make them show the new pictures.
TEST_F(TweenOutput, IncludeNeverTakesANameThatTheProjectsFramesStillGive)
{
  TFormTween& form = Loaded();
  TAVIForm& main = *AVIForm;
  const QString images = dir + "images/";
  OpenGifProject(main, images);
  // The frames of an earlier include whose file has gone meanwhile.
  main.AppendFrame(TestFrame((images + "Tween.gif").toStdString()));
  // This blocks the second name by a file, while the first is blocked by a frame alone, so both
  // rules are needed to arrive at Tween_2.
  WriteFileBytes(images + "Tween_1.gif", "x");
  RunInclude(form);
  EXPECT_EQ(main.FMorphGifFile, images + "Tween_2.gif");
  EXPECT_FALSE(QFileInfo::exists(images + "Tween.gif"));
  // The older frame keeps its name, even though the file behind it is gone.
  EXPECT_EQ(main.FFileNames.front(), (images + "Tween.gif").toStdString());
}

// The files a saved project lists.
QStringList ListedFiles(const QString& project)
{
  QStringList files;
  // Project lines end in CR LF. Taking the section from 1 onwards keeps the whole rest after the
  // first equals sign, so a path that contains one is not cut.
  for (const QString& line : QString::fromUtf8(ReadFileBytes(project)).split(QStringLiteral("\r\n")))
    if (line.startsWith(QLatin1String("File_")))
      files << line.section(QLatin1Char('='), 1);
  return files;
}

// An include that takes the Panels view past its frame limit shows the
// box about the switch to the table; a close of the main window while it
// is up leaves the frames in and their file with them, and the project
// saved at the close lists only files that are there.
TEST_F(TweenOutput, AnIncludeClosedWhileTheFrameLimitBoxIsUpKeepsItsFramesAndTheirFile)
{
  TFormTween& form = Loaded();
  TAVIForm& main = *AVIForm;
  const QString images = dir + "images/";
  OpenGifProject(main, images);
  main.AppendFrame(TestFrame(Bmp("first.bmp", 60, 30, 3).toStdString()));
  main.ActionPanelsExecute(nullptr);
  // One frame is in already and the include adds 10, so the total passes 5 on the way to 11 and
  // the box appears during the include.
  main.FMaxPanelFrames = 5;
  // The name is set in advance, since the save at the close takes place without a file dialog
  // being answered; the listing is read from this path below.
  main.SaveDialog3->SetFileName(dir + "limit.mcp");
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));  // the frame-limit box
  script.Queue(DialogAnswer::Button(IDYES)); // the close's save question
  // The handler runs while a box is up, which is the very moment the close has to arrive.
  script.OnAsk([&](const DialogRecord& record) {
    // Matching the beginning of the text limits the close to the frame-limit box; the later save
    // question must not trigger another one.
    if (record.Text.startsWith(QStringLiteral("Кол-ство кадров больше, чем 5")))
      main.Close();
  });
  form.ActionIncludeExecute(nullptr);
  // When the include returns, just the limit box has been shown. The close has been noted, but its
  // question is still to come.
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(main.FrameCount(), 11);
  EXPECT_TRUE(QFileInfo::exists(images + "Tween.gif"));
  // The close comes once the include is over, asks, and saves.
  QTRY_VERIFY_WITH_TIMEOUT(main.FClosing, 20000);
  ASSERT_EQ(script.Log().size(), 2u);
  const QStringList listed = ListedFiles(dir + "limit.mcp");
  // One frame from before and ten from the include; the loop then checks that the shared GIF
  // behind those ten was not removed.
  EXPECT_EQ(listed.size(), 11);
  for (const QString& file : listed)
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// A close that comes while the include's frames go in is heard between two
// of them, as the folder batch hears it: its question comes with the frames
// in so far. Cancel adds the rest; Yes saves the frames in with their file;
// No takes them back, and their file goes.
TEST_F(TweenOutput, ACloseWhileTheIncludesFramesGoInIsHeardBetweenFrames)
{
  constexpr int kInAtClose = 3;
  const struct {
    int Answer;
    bool Closes;
    bool FileStays;
  } cases[] = {{IDCANCEL, false, true}, {IDYES, true, true}, {IDNO, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    TFormTween& form = Loaded();
    TAVIForm& main = *AVIForm;
    // A folder for each case keeps Tween.gif free, so that a file left by one answer cannot change
    // the name or the result of the next.
    const QString images = dir + QStringLiteral("images%1/").arg(c.Answer);
    OpenGifProject(main, images);
    main.AppendFrame(TestFrame(Bmp("first.bmp", 60, 30, 3).toStdString()));
    main.ActionSaveProject->SetEnabled(false);
    const QString project = dir + QStringLiteral("closed%1.mcp").arg(c.Answer);
    main.SaveDialog3->SetFileName(project);
    // Range 250, step 5: 50 frames.
    form.RadioGroup1->SetItemIndex(4);
    form.RadioGroup2->SetItemIndex(0);
    // Counts below are taken relative to this, which leaves the one frame appended above out of
    // them.
    const int before = main.FrameCount();
    // The close box, once a few frames are in.
    QTimer closer;
    // An interval of 0 fires whenever the event loop runs. The include lets events through between
    // its frames, so the timer can count them as they go in.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      // Stopping the timer before the close keeps it from asking for a second one while the first
      // is handled.
      if (main.FrameCount() >= before + kInAtClose) {
        closer.stop();
        main.Close();
      }
    });
    closer.start();
    // -1 stands for a question that never came, which no real count can equal.
    int inAtQuestion = -1;
    DialogScript script;
    script.Queue(DialogAnswer::Button(c.Answer));
    script.OnAsk([&](const DialogRecord&) { inAtQuestion = main.FrameCount() - before; });
    form.ActionIncludeExecute(nullptr);
    closer.stop();
    // Exactly three: the close is heard before a fourth frame goes in, not at the end of the
    // include.
    EXPECT_EQ(inAtQuestion, kInAtClose);
    // The tool had finished building its 50 frames; the close interrupts handing them over, not
    // making them.
    ASSERT_EQ(form.FFrames.size(), 50u);
    const int in = main.FrameCount() - before;
    // Cancel lets the loop run to 50, Yes stops it at 3, and No removes those 3 again, which
    // leaves the project as it was before the include.
    EXPECT_EQ(in, c.Answer == IDCANCEL ? 50 : c.Answer == IDYES ? kInAtClose : 0);
    EXPECT_EQ(QFileInfo::exists(images + "Tween.gif"), c.FileStays);
    if (c.Answer == IDYES) {
      // The saved project lists the first frame and the three added ones, 4 in all, and not the 47
      // that never went in.
      EXPECT_EQ(ListedFiles(project).size(), before + kInAtClose);
    }
    if (c.Closes) {
      QTRY_VERIFY_WITH_TIMEOUT(main.FClosing, 20000);
    } else {
      // A cancelled close must leave no request behind, or the next loop that looks for one would
      // stop for no reason.
      EXPECT_FALSE(CloseRequested(main));
      EXPECT_FALSE(main.FClosing);
    }
    // One question only: a loop that stopped for the close has had its answer.
    EXPECT_EQ(script.Log().size(), 1u);
  }
}

TEST_F(TweenOutput, AnUncreatableImagesFolderAndACancelledChoiceEndIncludeSilently)
{
  TFormTween& form = Loaded();
  TAVIForm& main = *AVIForm;
  OpenGifProject(main, dir + "images/");
  main.FWorkFolder = dir + "gone/";
  // A file where the data folders must go.
  const QString blocker = CommonDataFolder() + "/Tarnwick";
  // An earlier run may have left a real folder there, and a file cannot be written in the place of
  // a folder.
  QDir(blocker).removeRecursively();
  WriteFileBytes(blocker, "x");
  // With no folder to be had, the tool asks for one, and the queued answer cancels that choice.
  const TOutputRun run = RunInclude(form, {}, {DialogAnswer::Cancel()});
  // Removed before the checks, so that the common data folder is usable again whatever they find.
  QFile::remove(blocker);
  EXPECT_TRUE(run.Messages.isEmpty());
  EXPECT_EQ(main.FrameCount(), 0);
  EXPECT_TRUE(form.CSpinEdit1->Enabled());
  EXPECT_FALSE(form.Building());
}

TEST_F(TweenOutput, AviOfPicture2WithTheCodecResetForItsSize)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80, 1));
  Load(2, Bmp("two.bmp", 320, 240, 2));
  TAVIForm& main = *AVIForm;
  QuietAvi(main);
  // Set after QuietAvi, because this test wants the options dialog to appear.
  main.FShowAviOptions = true;
  // 40 ms differs from the tool's 100 ms, so a mix-up of the two would show both in the file and
  // in the main window afterwards.
  main.FAviFrameTime = 40;
  // The remembered size 0 x 0 does not match picture 2, which is what makes the tool throw away
  // the codec settings below before it asks.
  main.FAviOptionsWidth = 0;
  main.FAviOptionsHeight = 0;
  main.FAviBitsPerPixel = 8;
  main.FAviCodecName = QStringLiteral("MJPG");
  main.FAviCompressOptions.fccHandler = MakeFourCC('M', 'J', 'P', 'G');
  TOutputRun run;
  TModalWatch done;
  // Set by the handler; without it, the checks inside would be skipped unnoticed if the dialog
  // never came.
  bool asked = false;
  TModalWatch options = WhenFormShownModal([&](TForm* window) {
    auto* dialog = dynamic_cast<TAviOptionsForm*>(window);
    ASSERT_NE(dialog, nullptr);
    asked = true;
    // Read while the dialog is open, which shows that the reset happens before the user gets to
    // see the options.
    EXPECT_EQ(main.FAviCodecName, QStringLiteral("без сжатия"));
    EXPECT_EQ(main.FAviBitsPerPixel, 24);
    // No compression: every byte of the options zero.
    AVICOMPRESSOPTIONS zero;
    // Filling the bytes rather than assigning the fields also clears any padding, so that memcmp
    // can compare the whole structure.
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&zero, &main.FAviCompressOptions, sizeof zero), 0);
    // The dialog that announces the finished file comes after this one, so its watch is set up
    // here. The variable lives outside the lambda to keep the watch going after the handler
    // returns.
    done = WatchDoneDialog(run);
    dialog->XiButton1->Click();
  });
  DialogScript script;
  script.Queue(DialogAnswer::Files({dir + "film.avi"}, 1));
  form.ActionTweenSaveExecute(nullptr);
  EXPECT_TRUE(asked);
  EXPECT_EQ(run.Done, 1);
  // The project keeps its frame time; the file has the tool's.
  EXPECT_EQ(main.FAviFrameTime, 40);
  EXPECT_EQ(main.FAviOptionsWidth, 320);
  QFile file(dir + "film.avi");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const AviInspect avi(file.readAll());
  ASSERT_TRUE(avi.Valid);
  // The first field of the main AVI header is the time for a frame in microseconds: 100 ms are
  // 100000, where the project's 40 ms would give 40000.
  EXPECT_EQ(AviInspect::U32(avi.Avih, 0), 100000u);

  int width = 0;
  int height = 0;
  const std::vector<std::vector<Rgb>> frames = DecodeAvi(dir + "film.avi", width, height);
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  // The flag ends both loops at the first difference, so a wrong frame gives one failure and not
  // one for every pixel.
  bool same = true;
  for (int y = 0; y < 240 && same; ++y)
    for (int x = 0; x < 320 && same; ++x) {
      // The bitmap stores blue, green and red in that order, so the bytes are turned round to
      // compare with the decoded colour.
      const uint8_t* p = form.FPicture2->ScanLine(y) + 3 * x;
      same = frames[0][static_cast<size_t>(y * 320 + x)] == Rgb{p[2], p[1], p[0]};
    }
  EXPECT_TRUE(same) << "frame 0 is picture 2";
  EXPECT_EQ(LastLogLines(6)[2], QStringLiteral("Скорость: 100 msec"));
}

TEST_F(TweenOutput, CancelledAviOptionsWriteNothingAndGiveTheControlsBack)
{
  TFormTween& form = Loaded();
  TAVIForm& main = *AVIForm;
  QuietAvi(main);
  main.FShowAviOptions = true;
  main.FAviFrameTime = 40;
  bool asked = false;
  TModalWatch options = WhenFormShownModal([&asked](TForm* window) {
    auto* dialog = dynamic_cast<TAviOptionsForm*>(window);
    ASSERT_NE(dialog, nullptr);
    asked = true;
    // This button cancels the options, after the file name has already been accepted.
    dialog->XiButton2->Click();
  });
  DialogScript script;
  script.Queue(DialogAnswer::Files({dir + "none.avi"}, 1));
  form.ActionTweenSaveExecute(nullptr);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(QFileInfo::exists(dir + "none.avi"));
  // The tool's 100 ms must not stay behind in the project's settings when the save is given up.
  EXPECT_EQ(main.FAviFrameTime, 40);
  EXPECT_TRUE(form.CSpinEdit1->Enabled());
  EXPECT_TRUE(form.RadioGroup1->Enabled());
  EXPECT_TRUE(form.ActionTweenSave->Enabled());
}

TEST_F(TweenOutput, ABreakDuringAGifWritesAndSendsNothing)
{
  TFormTween& form = Loaded();
  TAVIForm& main = *AVIForm;
  OpenGifProject(main, dir + "images/");
  // The last argument runs while the build is under way, so the break meets a half-finished GIF.
  const TOutputRun saved = RunSave(form, dir + "broken.gif", 2, {}, [&form] { form.XiButton1Click(nullptr); });
  EXPECT_EQ(saved.Done, 0);
  EXPECT_FALSE(QFileInfo::exists(dir + "broken.gif"));
  EXPECT_EQ(Log().last(), QStringLiteral("Прервано пользователем"));

  // The length of the log before the include, so that the check below sees just what the include
  // adds.
  const int lines = static_cast<int>(Log().size());
  RunInclude(form, [&form] { form.XiButton1Click(nullptr); });
  EXPECT_EQ(main.FrameCount(), 0);
  EXPECT_TRUE(QDir(dir + "images/").entryList(QDir::Files).isEmpty());
  // The break is the one new line: the summary that a finished include writes does not appear for
  // one broken off.
  EXPECT_EQ(Log().mid(lines), QStringList{"Прервано пользователем"});
  // The request must be cleared when the build ends, or the next one would break off at its start.
  EXPECT_FALSE(form.FAbortRequested);
  EXPECT_TRUE(form.CSpinEdit1->Enabled());
}

TEST_F(TweenOutput, ABreakDuringAnAviLeavesNoFile)
{
  TFormTween& form = Loaded();
  QuietAvi(*AVIForm);
  const TOutputRun run = RunSave(form, dir + "broken.avi", 1, {}, [&form] { form.XiButton1Click(nullptr); });
  EXPECT_EQ(run.Done, 0);
  // Neither the file nor a temporary one beside it.
  for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(name.contains(QLatin1String("broken"))) << name.toStdString();
}

TEST_F(TweenOutput, AMissingSoundIsReportedAndTheVideoKept)
{
  TFormTween& form = Loaded();
  TAVIForm& main = *AVIForm;
  QuietAvi(main);
  main.FAddSound = true;
  // No file is written under this name, so the video is finished without a sound track after the
  // message is confirmed.
  main.FWavFile = dir + "missing.wav";
  const TOutputRun run = RunSave(form, dir + "mute.avi", 1, {DialogAnswer::Button(IDOK)});
  EXPECT_EQ(run.Messages, QStringList{"Не найден звуковой файл: " + dir + "missing.wav"});
  EXPECT_EQ(run.Done, 1);
  int width = 0;
  int height = 0;
  // The number of decoded frames shows that the video is complete and was not cut short at the
  // missing sound.
  EXPECT_EQ(DecodeAvi(dir + "mute.avi", width, height).size(), form.FFrames.size());
}

TEST_F(TweenOutput, BadAviTargetsAreReported)
{
  TFormTween& form = Loaded();
  QuietAvi(*AVIForm);
  // A folder under the chosen name cannot be replaced.
  QDir().mkpath(dir + "taken.avi");
  // The first answer agrees to replacing the existing name, the second confirms the message that
  // it could not be done.
  TOutputRun run = RunSave(form, dir + "taken.avi", 1, {DialogAnswer::Button(IDYES), DialogAnswer::Button(IDOK)});
  EXPECT_EQ(run.Done, 0);
  // The question about replacing is message 0. Unlike an index, value gives an empty string if the
  // second message never came, so the test fails without a crash.
  EXPECT_EQ(run.Messages.value(1), QStringLiteral("Выберите другое имя для файла."));

  // A plain file in the place of the folder makes it impossible to create anything below it.
  WriteFileBytes(dir + "plain", "x");
  run = RunSave(form, dir + "plain/f.avi", 1, {DialogAnswer::Button(IDOK)});
  EXPECT_EQ(run.Done, 0);
  EXPECT_EQ(run.Messages, QStringList{"Не удаётся создать файл " + dir + "plain/f.avi"});
  EXPECT_TRUE(form.CSpinEdit1->Enabled());
}

// Closing the tool during a build is put off: the build is told to stop, and the window is hidden
// and emptied once it has unwound.
TEST_F(TweenOutput, ClosingDuringABuildBreaksItAndClosesAfterwards)
{
  for (const bool include : {false, true}) {
    SCOPED_TRACE(include);
    TFormTween& form = Loaded();
    OpenGifProject(*AVIForm, dir + "images/");
    auto close = [&form] {
      form.Close();
      // Not yet: the build still reads the frames.
      EXPECT_FALSE(form.FFrames.empty());
    };
    if (include)
      RunInclude(form, close);
    else
      RunSave(form, dir + "closed.gif", 2, {}, close);
    EXPECT_FALSE(form.isVisible());
    // By now the run has returned, so the postponed close has released the frames and both of the
    // tool's states, building and visible, are over.
    EXPECT_TRUE(form.FFrames.empty());
    EXPECT_TRUE(form.FPicture1->Empty());
    EXPECT_FALSE(form.Building());
    EXPECT_FALSE(QFileInfo::exists(dir + "closed.gif"));
    EXPECT_EQ(AVIForm->FrameCount(), 0);
  }
}

TEST_F(TweenOutput, ClosingTheMainWindowDuringABuildStopsItAndTheCloseWaitsForIt)
{
  enum { Gif, Avi, Include };
  for (const int kind : {Gif, Avi, Include}) {
    SCOPED_TRACE(kind);
    TFormTween& form = Loaded();
    TAVIForm& main = *AVIForm;
    OpenGifProject(main, dir + "images/");
    QuietAvi(main);
    // Present in all three cases, so that the folder listing below can expect the same single file
    // whichever kind was built.
    WriteFileBytes(dir + "closed.avi", "older");
    // Starts as true so that the check fails if the callback is never called and the close was not
    // tried at all.
    bool closedAtOnce = true;
    auto close = [&] {
      main.Close();
      // Not yet: the build still runs, and the project is still there.
      closedAtOnce = main.FClosing;
    };
    TOutputRun run;
    if (kind == Include)
      run = RunInclude(form, close);
    else if (kind == Gif)
      run = RunSave(form, dir + "closed.gif", 2, {}, close);
    else // the older file is to be replaced
      run = RunSave(form, dir + "closed.avi", 1, {DialogAnswer::Button(IDYES)}, close);
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(run.Done, 0);
    // Nothing written, nothing handed over; the older file stays whole and
    // no temporary file is left beside it.
    EXPECT_FALSE(QFileInfo::exists(dir + "closed.gif"));
    // Although replacing was agreed to, the old content survives, since a build that is stopped
    // must not cost the user the earlier film.
    EXPECT_EQ(ReadFileBytes(dir + "closed.avi"), "older");
    // Hidden files are listed too, because a temporary file may be one and would otherwise go
    // unnoticed.
    EXPECT_EQ(QDir(dir).entryList({"closed*"}, QDir::Files | QDir::Hidden), QStringList{"closed.avi"});
    EXPECT_TRUE(QDir(dir + "images/").entryList(QDir::Files).isEmpty());
    EXPECT_EQ(main.FrameCount(), 0);
    // Then the main window's close query runs.
    QTRY_VERIFY_WITH_TIMEOUT(main.FClosing, 20000);
  }
}

} // namespace
