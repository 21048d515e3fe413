// Playing the project in the preview: the armed frame times, the controls
// while playing and paused, the pictures drawn, pause, resume and stop, the
// sound, and commands that take frames away under a playback.
#include "output/Playback.h"
#include "platform/Canvas.h"
#include "platform/SoundPlayer.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBars.h"
#include "tests/common/TestSupport.h"
#include "tests/output/CreateTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Stands in for the playback timer: records each armed time and fires only
// when the test says.
class RecordingTimer : public TPreciseTimer {
public:
  using TPreciseTimer::TPreciseTimer;
  // Armed keeps the times in call order, across runs too, since no method here clears it. A new
  // shot replaces one still pending, so at most one waits. Ids count from 1, which leaves 0 free
  // to mean no timer, the value the tests expect in PlaybackTimerId after the end.
  unsigned SetOneShot(int milliseconds, std::function<void()> callback) override
  {
    Armed.push_back(milliseconds);
    Pending = std::move(callback);
    return ++LastId;
  }
  unsigned SetPeriodic(int milliseconds, std::function<void()> callback) override
  {
    // A periodic request is kept as one shot: after Fire runs it, nothing is pending until the
    // playback arms again.
    return SetOneShot(milliseconds, std::move(callback));
  }
  // Drops the waiting callback but leaves Armed and LastId alone, so a test can still compare the
  // armed times once the playback has ended.
  void Kill() override { Pending = nullptr; }
  bool Active() const override { return static_cast<bool>(Pending); }
  // Runs the pending shot; false when none is pending.
  bool Fire()
  {
    if (!Pending)
      return false;
    // The callback is moved out before it runs, because it may arm the next shot and so assign
    // Pending. Called in place, the function object would be replaced during its own call.
    std::function<void()> shot = std::move(Pending);
    // A moved-from std::function holds an unspecified value, so it is emptied here. Otherwise
    // Active() could still say true inside the shot, and a later Fire could run it again.
    Pending = nullptr;
    shot();
    return true;
  }

  std::vector<int> Armed;
  std::function<void()> Pending;
  unsigned LastId = 0;
};

// Records what the playback asks of the sound; refuses when told to, as a
// machine without a sound device does.
class SoundLog : public SoundPlayer {
public:
  // The log is borrowed, not owned: the list must outlive this player. The fixture's list does,
  // because TearDown puts the earlier player back before the fixture's members go.
  SoundLog(QStringList* log, bool refuse) : Log(log), Refuse(refuse) {}
  bool Play(const QString& path) override
  {
    // Written before the answer, so a refused attempt is logged as well. Just the file name goes
    // in, which keeps the expected text free of the temporary directory.
    Log->append("play " + QFileInfo(path).fileName());
    return !Refuse;
  }
  void Stop() override { Log->append("stop"); }
  QStringList* Log;
  bool Refuse;
};

// Eight different colours, so that a pixel tells which frame is drawn. TColor has red in its low
// byte: 0x0000FF is red and 0xFF0000 blue. In a project of 12 frames the colours repeat from index
// 8 on.
constexpr TColor kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x808080, 0x000080};

class PlaybackTest : public MainFormTest {
protected:
  // SetSoundPlayer hands back the player it replaces; it is held here until TearDown installs it
  // again.
  void SetUp() override { previousPlayer = SetSoundPlayer(std::make_unique<SoundLog>(&sound, false)); }
  void TearDown() override
  {
    // The base class tears down while the logging player and AVIForm are still in place; the
    // earlier player returns last.
    MainFormTest::TearDown();
    AVIForm = nullptr;
    SetSoundPlayer(std::move(previousPlayer));
  }

  // A project of the type (0 AVI, 1 GIF) on a width x height canvas with
  // the frames, shown in the list view or the Panels view, nothing
  // selected, the recording timer in place.
  TAVIForm& MakeProject(int type, int width, int height, std::vector<TFrameRecord> frames, bool panels = false)
  {
    // Each call makes a new form and points AVIForm and timer at it. A test that builds projects
    // in a loop must therefore use the form and timer of the current round.
    TAVIForm& form = Make();
    AVIForm = &form;
    form.FOutputType = type;
    form.FFrameWidth = width;
    form.FFrameHeight = height;
    // Differs from the 100 that SolidFrame is given by default, so the armed times show whether
    // the AVI time or the frames' own delays were used.
    form.FAviFrameTime = 200;
    form.FAviBackColor = 0x404040;
    // Without alignment the box keeps the fixed bounds set next, and LayoutPreview then works from
    // the same size in each test.
    form.ScrollBox1->SetAlign(alNone);
    form.ScrollBox1->SetBounds(0, 0, 668, 368);
    form.LayoutPreview();
    form.FPanelsView = false;
    for (TFrameRecord& frame : frames)
      form.AppendFrame(std::move(frame));
    if (panels) {
      form.ActionPanelsExecute(nullptr);
    } else {
      form.ActionReportExecute(nullptr);
      form.ListView1->Items()->SetCount(form.FrameCount());
    }
    // The tests that expect an empty selection during or after a playback need to start from one.
    form.ClearSelection();
    // Must be in place before the first run, as the run arms the form's PlaybackTimer. The fixture
    // keeps a plain pointer to it for firing shots by hand.
    timer = new RecordingTimer(&form);
    form.PlaybackTimer = timer;
    return form;
  }

  // count solid frames of the canvas size in the listed colours.
  TAVIForm& MakeSolidProject(int type, int count, bool panels = false, std::vector<uint16_t> delays = {})
  {
    std::vector<TFrameRecord> frames;
    // Frames beyond the end of delays get 100: with {100, 0, 300} and five frames the last two
    // would have 100 each.
    for (int i = 0; i < count; ++i)
      frames.push_back(SolidFrame(8, 6, kColours[i % 8], i < static_cast<int>(delays.size()) ? delays[i] : 100));
    return MakeProject(type, 8, 6, std::move(frames), panels);
  }

  // Fires until the playback ends; the number of shots.
  int PlayToEnd()
  {
    int shots = 0;
    // The count limit ends the loop if a playback keeps arming itself. In the normal case Fire
    // returns false once the last shot has armed nothing; that last shot is counted too, so three
    // frames give 3.
    while (timer->Fire() && shots < 1000)
      ++shots;
    return shots;
  }

  QString WavFile()
  {
    // The file has to exist, since a run with a missing one clears FAddSound, but its content does
    // not matter: SoundLog looks at the name alone. Four bytes are enough.
    const QString path = TestTempDir() + "/playback-sound.wav";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    return path;
  }

  RecordingTimer* timer = nullptr;
  QStringList sound;
  std::unique_ptr<SoundPlayer> previousPlayer;
};

// The preview's pixel as its paint handler draws it.
TColor Shown(TAVIForm& form, int x, int y)
{
  // Calls the paint handler directly, so the pixel is up to date without waiting for a paint
  // event.
  form.PaintBox1Paint(nullptr);
  return form.PaintBox1->Bitmap()->PixelColor(x, y);
}

} // namespace

TEST_F(PlaybackTest, OneFrameRunActsAsStop)
{
  // With a single frame there is nothing to step to: no time is armed, and the form ends up as
  // after a stop, with frame 0 selected and pause and stop disabled.
  TAVIForm& form = MakeSolidProject(1, 1);
  form.ToolButRunClick(form.ToolButRun);
  EXPECT_FALSE(form.FPlaying);
  EXPECT_FALSE(form.FPaused);
  EXPECT_TRUE(timer->Armed.empty());
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  EXPECT_FALSE(form.ToolButPause->Enabled());
  EXPECT_FALSE(form.ToolButStop->Enabled());
  EXPECT_FALSE(form.ItemPause->Enabled());
  EXPECT_FALSE(form.ItemStop->Enabled());
  EXPECT_TRUE(form.ToolButRun->Enabled());
}

TEST_F(PlaybackTest, ArmsEachFrameTimeByModeAndEndsAfterTheLastFrame)
{
  struct Case {
    const char* Name;
    int Type;
    std::function<TObject*(TAVIForm&)> Sender;
    std::vector<int> Armed;
  };
  // The frames have the delays 100, 0 and 300. GIF mode arms them unchanged, the zero included;
  // AVI mode ignores them and arms FAviFrameTime, 200, for each frame.
  const std::vector<int> gif = {100, 0, 300}, avi = {200, 200, 200};
  // The tool button follows the project type; the menu items force their mode.
  const Case cases[] = {
      {"button, GIF project", 1, [](TAVIForm& f) { return f.ToolButRun; }, gif},
      {"button, AVI project", 0, [](TAVIForm& f) { return f.ToolButRun; }, avi},
      {"GIF menu item", 0, [](TAVIForm& f) { return f.ItemRunGIF; }, gif},
      {"GIF drop-down item", 0, [](TAVIForm& f) { return f.ItemTestGIF; }, gif},
      {"AVI menu item", 1, [](TAVIForm& f) { return f.ItemRunAVI; }, avi},
      {"AVI drop-down item", 1, [](TAVIForm& f) { return f.ItemTestAVI; }, avi},
      {"no sender", 1, [](TAVIForm&) { return nullptr; }, avi},
  };
  // The menu items run in a project of the other type, so a run that followed the project type
  // instead of the sender would arm the wrong list. Without a sender the GIF project plays as AVI.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAVIForm& form = MakeSolidProject(c.Type, 3, false, {100, 0, 300});
    form.ToolButRunClick(c.Sender(form));
    EXPECT_TRUE(form.FPlaying);
    // The run arms the first frame's time, the first two shots arm the other two, and the third
    // shot finds no next frame and ends the playback: three times armed, three shots.
    EXPECT_EQ(PlayToEnd(), 3);
    EXPECT_EQ(timer->Armed, c.Armed);
    EXPECT_FALSE(form.FPlaying);
    EXPECT_EQ(form.PlaybackTimerId, 0u);
  }
}

TEST_F(PlaybackTest, MenuAndButtonClicksReachTheHandlers)
{
  // Goes through Click instead of calling the handlers, so it also covers the wiring between the
  // controls and the form's methods.
  TAVIForm& form = MakeSolidProject(1, 3, false, {100, 0, 300});
  form.UpdateActions(false);
  form.ItemRunAVI->Click();
  EXPECT_TRUE(form.FPlaying);
  EXPECT_EQ(timer->Armed, (std::vector<int>{200}));
  form.ItemPause->Click();
  EXPECT_TRUE(form.FPaused);
  form.ItemStop->Click();
  EXPECT_FALSE(form.FPaused);
  form.ToolButRun->Click();
  // Pausing and stopping add no time. The second run starts at the first frame again, now in GIF
  // mode through the button, and so arms that frame's own 100.
  EXPECT_EQ(timer->Armed, (std::vector<int>{200, 100}));
  form.ToolButPause->Click();
  form.ToolButStop->Click();
  EXPECT_FALSE(form.FPlaying || form.FPaused);
}

TEST_F(PlaybackTest, ControlsWhilePlayingAndAfterTheEnd)
{
  TAVIForm& form = MakeSolidProject(1, 3);
  form.UpdateActions(false);
  const std::vector<TToolBar*> bars = {form.ToolBarEdit, form.ToolBarFile, form.ToolBarCreate, form.ToolBarFrame,
                                       form.ToolBarEffect};
  const std::vector<TMenuItem*> menus = {form.Edit1, form.Help1, form.File1, form.View1, form.Effects1};
  const std::vector<TMenuItem*> runItems = {form.ItemRunAVI, form.ItemRunGIF, form.ItemTestAVI, form.ItemTestGIF};
  // From here the first frame is showing and no shot has fired, so the checks down to PlayToEnd
  // see the form in the middle of a playback.
  form.ToolButRunClick(form.ToolButRun);
  for (TToolBar* bar : bars)
    EXPECT_FALSE(bar->Enabled()) << bar->Name().toStdString();
  for (TMenuItem* menu : menus)
    EXPECT_FALSE(menu->Enabled()) << menu->Name().toStdString();
  EXPECT_FALSE(form.ToolButRun->Enabled());
  for (TMenuItem* item : runItems)
    EXPECT_FALSE(item->Enabled()) << item->Name().toStdString();
  for (bool enabled :
       {form.ToolButPause->Enabled(), form.ToolButStop->Enabled(), form.ItemPause->Enabled(), form.ItemStop->Enabled()})
    EXPECT_TRUE(enabled);
  EXPECT_EQ(form.ListView1->PopupMenu(), nullptr);
  EXPECT_EQ(form.PaintBox1->PopupMenu(), nullptr);
  // A click on the list selects nothing while the animation plays.
  form.ListView1->Items()->Item(1)->SetSelected(true);
  EXPECT_TRUE(form.FSelection.empty());
  form.ListView1->ClearSelection();

  PlayToEnd();
  EXPECT_TRUE(form.FSelection.empty());
  // A playback that runs out resets the index like a stop does, but unlike a stop it selects no
  // frame.
  EXPECT_EQ(form.FPlayIndex, 0);
  for (TToolBar* bar : bars)
    EXPECT_TRUE(bar->Enabled()) << bar->Name().toStdString();
  for (TMenuItem* menu : menus)
    EXPECT_TRUE(menu->Enabled()) << menu->Name().toStdString();
  EXPECT_TRUE(form.ToolButRun->Enabled());
  EXPECT_FALSE(form.ToolButRun->Down());
  for (TMenuItem* item : runItems)
    EXPECT_TRUE(item->Enabled()) << item->Name().toStdString();
  for (bool enabled :
       {form.ToolButPause->Enabled(), form.ToolButStop->Enabled(), form.ItemPause->Enabled(), form.ItemStop->Enabled()})
    EXPECT_FALSE(enabled);
  // Both popup menus were taken away for the playback; each control has to get its own one back.
  EXPECT_EQ(form.ListView1->PopupMenu(), form.PopupMenu5);
  EXPECT_EQ(form.PaintBox1->PopupMenu(), form.PopupMenu4);
  // No frame is current, and the preview keeps the last picture played
  // rather than an empty canvas.
  EXPECT_EQ(Shown(form, 0, 0), kColours[2]);
  EXPECT_EQ(Shown(form, 7, 5), kColours[2]);
}

TEST_F(PlaybackTest, GifModeKeepsEarlierFramesAroundASmallerOne)
{
  std::vector<TFrameRecord> frames;
  frames.push_back(SolidFrame(8, 6, clRed));
  // The second frame is 4 x 3 at (2, 2), so it covers x 2 to 5 and y 2 to 4. Below, (5, 4) is its
  // last pixel and (6, 2) the first one to the right of it, which must still be red.
  frames.push_back(SolidFrame(4, 3, clBlue, 100, {2, 2, 4, 3}));
  TAVIForm& form = MakeProject(1, 8, 6, std::move(frames));
  form.ToolButRunClick(form.ToolButRun);
  EXPECT_EQ(Shown(form, 0, 0), clRed);
  timer->Fire();
  EXPECT_EQ(Shown(form, 0, 0), clRed);
  EXPECT_EQ(Shown(form, 7, 5), clRed);
  EXPECT_EQ(Shown(form, 2, 2), clBlue);
  EXPECT_EQ(Shown(form, 5, 4), clBlue);
  EXPECT_EQ(form.FPlayBitmap->PixelColor(6, 2), clRed);
}

TEST_F(PlaybackTest, AviModeShowsEachFrameAloneOnTheBackground)
{
  std::vector<TFrameRecord> frames;
  frames.push_back(SolidFrame(8, 6, clRed));
  // Placed at (4, 3), the small frame covers x 4 to 7 and y 3 to 5, up to the canvas corner. (3,
  // 2) lies just outside it and must show the background, not the red of the frame before.
  frames.push_back(SolidFrame(4, 3, clBlue, 100, {4, 3, 4, 3}));
  TAVIForm& form = MakeProject(0, 8, 6, std::move(frames));
  form.ToolButRunClick(form.ToolButRun);
  EXPECT_EQ(Shown(form, 0, 0), clRed);
  timer->Fire();
  // The play bitmap keeps the canvas size of 8 x 6 even when the frame drawn is 4 x 3.
  EXPECT_EQ(form.FPlayBitmap->Width(), 8);
  EXPECT_EQ(form.FPlayBitmap->Height(), 6);
  EXPECT_EQ(Shown(form, 0, 0), form.FAviBackColor);
  EXPECT_EQ(Shown(form, 3, 2), form.FAviBackColor);
  EXPECT_EQ(Shown(form, 4, 3), clBlue);
  EXPECT_EQ(Shown(form, 7, 5), clBlue);
}

TEST_F(PlaybackTest, TransparentColourShowsWhatLiesBehind)
{
  // Frame 1: its left half white, the transparent colour; its right half blue.
  TFrameRecord second = SolidFrame(8, 6, clBlue);
  // Writes three bytes a pixel, so the bitmap has to be 24 bits deep. For x = 3 these are bytes 9
  // to 11 of the row, and x = 4 stays blue.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x)
      std::fill_n(second.FrameBitmap->ScanLine(y) + 3 * x, 3, uint8_t{0xFF});
  second.GifOptions.GIFTransparent = true;
  second.GifOptions.TransparentColor = clWhite;
  struct Case {
    int Type;
    TColor Behind;
  };
  // In GIF mode the red first frame lies behind the transparent half; in AVI mode it is the
  // background colour that MakeProject sets.
  for (const Case& c : {Case{1, clRed}, Case{0, 0x404040}}) {
    SCOPED_TRACE(c.Type);
    std::vector<TFrameRecord> frames;
    frames.push_back(SolidFrame(8, 6, clRed));
    // The frames are moved into the project, so each case gets its own copy of the picture and
    // options, and second stays whole for the next round.
    TFrameRecord copy = SolidFrame(8, 6, clBlue);
    copy.FrameBitmap->Assign(*second.FrameBitmap);
    copy.GifOptions = second.GifOptions;
    frames.push_back(std::move(copy));
    TAVIForm& form = MakeProject(c.Type, 8, 6, std::move(frames));
    form.ToolButRunClick(form.ToolButRun);
    timer->Fire();
    // x = 1 lies in the transparent half and x = 6 in the blue one.
    EXPECT_EQ(Shown(form, 1, 1), c.Behind);
    EXPECT_EQ(Shown(form, 6, 1), clBlue);
  }
}

TEST_F(PlaybackTest, PauseSelectsTheFrameResumeGoesOnStopReturnsToFrameOne)
{
  for (bool panels : {false, true}) {
    SCOPED_TRACE(panels ? "Panels view" : "list view");
    TAVIForm& form = MakeSolidProject(0, 12, panels);
    form.ToolButRunClick(form.ToolButRun);
    timer->Fire();
    timer->Fire();
    // The run shows index 0 and each shot moves on by one, so two shots lead to index 2.
    ASSERT_EQ(form.FPlayIndex, 2);
    form.ToolButPauseClick(form.ToolButPause);
    EXPECT_TRUE(form.FPaused);
    EXPECT_FALSE(form.FPlaying);
    EXPECT_FALSE(timer->Active());
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
    EXPECT_TRUE(form.ToolButRun->Enabled());
    EXPECT_TRUE(form.ToolBarCreate->Enabled());
    EXPECT_TRUE(form.ToolBarFrame->Enabled());
    EXPECT_TRUE(form.Help1->Enabled());
    EXPECT_FALSE(form.ToolBarEdit->Enabled());
    EXPECT_FALSE(form.ToolButPause->Enabled());
    EXPECT_TRUE(form.ToolButStop->Enabled());
    if (panels) {
      EXPECT_TRUE(form.FSelectionShapes[2]->Visible());
      // The view scrolls to the selected cell. Each cell takes its height plus 4, after a margin
      // of 4: with a cell height of 60, index 2 would be at 64 * 2 + 4 = 132.
      EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Position(), (form.FCellHeight + 4) * 2 + 4);
    } else {
      ASSERT_NE(form.ListView1->Selected(), nullptr);
      EXPECT_EQ(form.ListView1->Selected()->Index(), 2);
      EXPECT_EQ(form.ListView1->ItemFocused()->Index(), 2);
    }
    // The paused frame stays on the screen.
    EXPECT_EQ(Shown(form, 0, 0), kColours[2]);

    form.ToolButRunClick(form.ToolButRun);
    EXPECT_TRUE(form.FPlaying);
    // Resuming goes straight on to the next frame; the paused one is not shown for a second time.
    EXPECT_EQ(form.FPlayIndex, 3);
    EXPECT_EQ(Shown(form, 0, 0), kColours[3]);
    EXPECT_TRUE(form.FSelection.empty());
    if (panels) {
      EXPECT_FALSE(form.FSelectionShapes[2]->Visible());
    }

    // This pause selects index 3, so the stop has a selection to move: its shape must vanish and
    // the first frame's must appear.
    form.ToolButPauseClick(form.ToolButPause);
    form.ToolButStopClick(form.ToolButStop);
    EXPECT_FALSE(form.FPlaying || form.FPaused);
    EXPECT_EQ(form.FPlayIndex, 0);
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
    // With the first of 12 frames selected there is room to move it down but not up.
    EXPECT_TRUE(form.ActionDown->Enabled());
    EXPECT_FALSE(form.ActionUp->Enabled());
    EXPECT_FALSE(form.ToolButStop->Enabled());
    EXPECT_TRUE(form.ToolButRun->Enabled());
    EXPECT_TRUE(form.ToolBarEdit->Enabled());
    if (panels) {
      EXPECT_TRUE(form.FSelectionShapes[0]->Visible());
      EXPECT_FALSE(form.FSelectionShapes[3]->Visible());
      EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Position(), 0);
    }
    // The idle preview shows frame 1 again.
    EXPECT_EQ(Shown(form, 0, 0), kColours[0]);
  }
}

TEST_F(PlaybackTest, PausedOnTheLastFrameRunEndsIt)
{
  TAVIForm& form = MakeSolidProject(1, 2);
  form.ToolButRunClick(form.ToolButRun);
  timer->Fire();
  form.ToolButPauseClick(form.ToolButPause);
  // Index 1 is the last of two frames, so resuming finds no next one and acts as a stop, which
  // selects the first frame.
  form.ToolButRunClick(form.ToolButRun);
  EXPECT_FALSE(form.FPlaying || form.FPaused);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  // Frame 1's time was armed before the pause; nothing after it.
  EXPECT_EQ(timer->Armed.size(), 2u);
  EXPECT_FALSE(timer->Active());
}

TEST_F(PlaybackTest, AviSoundPlaysAtTheStartAndStopsAtPauseStopEndAndClose)
{
  TAVIForm& form = MakeSolidProject(0, 3);
  form.FAddSound = true;
  form.FWavFile = WavFile();
  form.ToolButRunClick(form.ToolButRun);
  form.ToolButPauseClick(nullptr);
  EXPECT_EQ(sound, QStringList({"play playback-sound.wav", "stop"}));
  sound.clear();
  // This run resumes a paused playback, and the log shows that the sound is asked to play again
  // then. Clearing the log between the steps lets each be checked alone.
  form.ToolButRunClick(form.ToolButRun);
  form.ToolButStopClick(nullptr);
  EXPECT_EQ(sound, QStringList({"play playback-sound.wav", "stop"}));
  sound.clear();
  form.ToolButRunClick(form.ToolButRun);
  PlayToEnd();
  EXPECT_EQ(sound, QStringList({"play playback-sound.wav", "stop"}));
  sound.clear();
  form.ToolButRunClick(form.ToolButRun);
  form.ActionSaveProject->SetEnabled(false);
  // Starts as false, so the true expected below can come from the query alone.
  bool canClose = false;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(sound, QStringList({"play playback-sound.wav", "stop"}));
  EXPECT_TRUE(form.FAddSound);
}

TEST_F(PlaybackTest, SoundOfAnAviRunInAGifProjectStopsToo)
{
  // The project type is GIF but the run is AVI: whether to stop the sound has to depend on the
  // playback, not on the project type.
  TAVIForm& form = MakeSolidProject(1, 3);
  form.FAddSound = true;
  form.FWavFile = WavFile();
  form.ItemRunAVI->Click();
  PlayToEnd();
  EXPECT_EQ(sound, QStringList({"play playback-sound.wav", "stop"}));
  // GIF mode plays no sound.
  sound.clear();
  // FAddSound and the file are still set here, so it is the GIF mode that keeps the log empty.
  form.ToolButRunClick(form.ToolButRun);
  PlayToEnd();
  EXPECT_TRUE(sound.isEmpty());
}

TEST_F(PlaybackTest, MissingWavPlaysSilentlyAndClearsTheSound)
{
  TAVIForm& form = MakeSolidProject(0, 3);
  form.FAddSound = true;
  form.FWavFile = TestTempDir() + "/no-such-sound.wav";
  form.ToolButRunClick(form.ToolButRun);
  EXPECT_TRUE(form.FPlaying);
  // The missing file turns the option off for the project, and the player is not asked at all, as
  // the empty log shows.
  EXPECT_FALSE(form.FAddSound);
  EXPECT_EQ(PlayToEnd(), 3);
  EXPECT_TRUE(sound.isEmpty());
}

TEST_F(PlaybackTest, WithoutASoundDeviceThePlaybackRunsSilently)
{
  // Replaces the logging player from SetUp, which is dropped. The result must not go into
  // previousPlayer, because that still holds the player TearDown has to restore.
  SetSoundPlayer(std::make_unique<SoundLog>(&sound, true));
  TAVIForm& form = MakeSolidProject(0, 3);
  form.FAddSound = true;
  form.FWavFile = WavFile();
  form.ToolButRunClick(form.ToolButRun);
  EXPECT_TRUE(form.FPlaying);
  EXPECT_EQ(PlayToEnd(), 3);
  // Unlike a missing file, a refusal by the device leaves the option on, since the project's sound
  // file is there.
  EXPECT_TRUE(form.FAddSound);
  // Nothing started, so nothing is stopped.
  EXPECT_EQ(sound, QStringList({"play playback-sound.wav"}));
}

TEST_F(PlaybackTest, ClosingWhilePlayingLeavesNoTimerFiring)
{
  // Builds the form by hand because MakeProject would install the recording timer; here the form's
  // own timer has to run.
  TAVIForm& form = Make();
  AVIForm = &form;
  form.FOutputType = 1;
  form.FFrameWidth = 8;
  form.FFrameHeight = 6;
  form.LayoutPreview();
  for (int i = 0; i < 3; ++i)
    form.AppendFrame(SolidFrame(8, 6, kColours[i], 5));
  form.ActionSaveProject->SetEnabled(false);
  form.ToolButRunClick(form.ToolButRun);
  ASSERT_TRUE(form.PlaybackTimer->Active());
  form.Close();
  EXPECT_FALSE(form.FPlaying);
  EXPECT_FALSE(form.PlaybackTimer->Active());
  EXPECT_EQ(form.PlaybackTimerId, 0u);
  // The form is destroyed before the wait. qWait processes events for 50 ms, ten times the frame
  // time of 5, so a shot left behind would come due and call into a form that is gone.
  Form.reset();
  QTest::qWait(50);
}

TEST_F(PlaybackTest, DeletingEveryFrameWhilePausedEndsThePlayback)
{
  TAVIForm& form = MakeSolidProject(0, 4);
  form.ToolButRunClick(form.ToolButRun);
  timer->Fire();
  form.ToolButPauseClick(nullptr);
  EXPECT_TRUE(form.ActionDelete->Enabled());
  // Sets the selection directly in place of the single paused frame, so that the delete command
  // removes all four.
  form.FSelection = {0, 1, 2, 3};
  form.ActionDeleteExecute(nullptr);
  EXPECT_EQ(form.FrameCount(), 0);
  EXPECT_FALSE(form.FPlaying || form.FPaused);
  // Running the emptied project must do nothing: no first frame exists to show or to time.
  form.ToolButRunClick(form.ToolButRun);
  EXPECT_FALSE(form.FPlaying || form.FPaused);
  EXPECT_FALSE(timer->Active());
}

TEST_F(PlaybackTest, DeletingThePausedFrameDeletesThatFrame)
{
  TAVIForm& form = MakeSolidProject(0, 4);
  form.ToolButRunClick(form.ToolButRun);
  timer->Fire();
  form.ToolButPauseClick(nullptr);
  form.ActionDelete->Execute();
  EXPECT_FALSE(form.FPlaying || form.FPaused);
  ASSERT_EQ(form.FrameCount(), 3);
  // Pausing had selected index 1, so the command deletes that frame and the old index 2 moves into
  // its place.
  EXPECT_EQ(form.FFrameBitmaps[1]->PixelColor(0, 0), kColours[2]);
}

TEST_F(PlaybackTest, FramesGoneUnderThePlaybackEndItWithoutReadingPastTheEnd)
{
  struct Case {
    const char* Name;
    bool Paused;
  };
  // The playback stands at index 2 when the count falls from 5 to 2, so the current frame is gone
  // as well as the next. One case reaches the missing frame by a timer shot, the other by resuming
  // from a pause.
  for (const Case& c : {Case{"step", false}, Case{"resume", true}}) {
    SCOPED_TRACE(c.Name);
    TAVIForm& form = MakeSolidProject(1, 5);
    form.ToolButRunClick(form.ToolButRun);
    timer->Fire();
    timer->Fire();
    if (c.Paused)
      form.ToolButPauseClick(nullptr);
    // Only the frame model changes: no command had the chance to end the playback.
    while (form.FrameCount() > 2)
      form.EraseFrame(form.FrameCount() - 1);
    if (c.Paused)
      form.ToolButRunClick(form.ToolButRun);
    else
      timer->Fire();
    EXPECT_FALSE(form.FPlaying || form.FPaused);
    EXPECT_FALSE(timer->Active());
  }
}

TEST_F(PlaybackTest, ReplacingTheProjectEndsThePlayback)
{
  TAVIForm& form = MakeSolidProject(1, 3);
  form.ToolButRunClick(form.ToolButRun);
  // The frames go while a shot is still pending, so clearing them has to end the playback, drop
  // that shot and enable the controls again.
  form.ClearFrames();
  EXPECT_FALSE(form.FPlaying || form.FPaused);
  EXPECT_FALSE(timer->Active());
  EXPECT_TRUE(form.ToolBarEdit->Enabled());
}
