// The AVI converter's frame commands, its export settings dialog, the
// export frame lists, and the three exports with their stop, failures and
// clean-up.
#include "app/CloseRequest.h"
#include "gif/GIFImage.h"
#include "output/AviEditorThreads.h"
#include "output/BMPForm.h"
#include "output/ExportFrameList.h"
#include "output/FormConfirm.h"
#include "output/FormConvert.h"
#include "output/FormSelCodec.h"
#include "platform/AviContainer.h"
#include "platform/AviFile.h"
#include "platform/ReplacingFile.h"
#include "platform/Streams.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/AviInspect.h"
#include "tests/output/AviEditorTestSupport.h"
#include "tests/output/CreateTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <set>

namespace {

using Fill = std::function<void(TFormConvert&)>;

// What the tests look at in a written AVI file.
struct AviSummary {
  // All zeros means the file could not be parsed or held no stream, so a check against a real size
  // or frame count then fails instead of reading past the data.
  int Width = 0, Height = 0, Frames = 0, Streams = 0;
};

// Reads the first stream only. In its format block the width sits at byte 4 and the height at byte
// 8, as in BITMAPINFOHEADER; the frame count is the length field at byte 32 of the stream header.
AviSummary InspectAvi(const QString& path)
{
  const AviInspect avi(ReadFileBytes(path));
  AviSummary s;
  if (!avi.Valid || avi.Streams.empty())
    return s;
  s.Streams = static_cast<int>(avi.Streams.size());
  s.Width = static_cast<int32_t>(AviInspect::U32(avi.Streams[0].Strf, 4));
  // A negative height marks a bitmap stored top-down, so the sign is dropped to compare sizes
  // alone.
  s.Height = std::abs(static_cast<int32_t>(AviInspect::U32(avi.Streams[0].Strf, 8)));
  s.Frames = static_cast<int>(avi.Strh(0, 32));
  return s;
}

// Drives whole exports through their modal dialogs. Each dialog is handled by a watch that must be
// armed before the step that opens it: Export arms the settings watch, which arms the codec or the
// done watch just before it presses OK. The commands return only when the export has ended, so a
// test can check the results on the next line.
class AviExportTest : public AviEditorFixture {
protected:
  void SetUp() override
  {
    AviEditorFixture::SetUp();
    Form->FGifViewerApp.clear();
    Form->FAviPlayerApp.clear();
    // The picture export writes into this folder, which has to exist: exporting into a missing one
    // ends in a message box and no files.
    Form->FConverterFolder = Path("frames/");
    QDir().mkpath(Path("frames"));
  }

  // Opens a file of count frames of w x h (frame i filled with byte i).
  void OpenClip(int w, int h, int count, int period = 40)
  {
    // This script ends with the function, so the dialogs of opening the clip do not show up in the
    // log of a test's own script. The ASSERT below leaves only this helper, not the test that
    // called it.
    DialogScript script;
    Open(Written("clip.avi", w, h, count, period), script);
    ASSERT_TRUE(Editor->FFrameReady);
  }

  // The done dialog, when it comes, is noted and closed.
  void WatchDone()
  {
    // The watch is kept in a member because the dialog comes long after this function has
    // returned. The path and the status text are read before the click, as the click ends the
    // dialog and the status is cleared afterwards.
    DoneWatch = WhenFormShownModal([this](TForm* window) {
      auto* done = dynamic_cast<TFormConfirm*>(window);
      ASSERT_NE(done, nullptr) << window->ClassName();
      ++DoneCount;
      DonePath = done->StaticText1->Caption();
      DoneStatus = Panel(1);
      done->XiButton1->Click();
    });
  }

  // The settings dialog filled by fill and confirmed; then, for an AVI, the
  // codec dialog confirmed.
  void WatchSettings(Fill fill, bool codec = false)
  {
    // fill is captured by value, since the handler runs after WatchSettings has returned.
    SettingsWatch = WhenFormShownModal([this, fill, codec](TForm* window) {
      auto* dialog = dynamic_cast<TFormConvert*>(window);
      ASSERT_NE(dialog, nullptr) << window->ClassName();
      StartStatus.clear();
      // An empty Fill means the dialog's own defaults are confirmed; calling an empty
      // std::function would throw.
      if (fill)
        fill(*dialog);
      if (codec) {
        // The done watch is armed only once the codec dialog is up. Armed earlier, it could meet
        // the codec dialog, which is no TFormConfirm, and fail on the cast.
        CodecWatch = WhenFormShownModal([this](TForm* next) {
          auto* choice = dynamic_cast<TFormSelCodec*>(next);
          ASSERT_NE(choice, nullptr) << next->ClassName();
          WatchDone();
          choice->XiButton1->Click();
        });
      } else {
        WatchDone();
      }
      // The click comes last: it lets the export go on to its next window, whose watch has to be
      // waiting by then.
      dialog->XiButton1->Click();
    });
  }

  // Runs an export command; the save dialog (GIF, AVI) answers target and
  // the next boxes message boxes are answered OK.
  void Export(void (TFormAVIEditor::*command)(TObject*), DialogScript& script, const QString& target, Fill fill,
              int boxes = 0)
  {
    // Watches of an earlier run whose window never came end here.
    CodecWatch = TModalWatch();
    DoneWatch = TModalWatch();
    // The answers are queued in the order the boxes come up: first the file, then the replace
    // question if the target exists, then the message boxes. The picture export shows no save
    // dialog, so it passes an empty target.
    if (!target.isEmpty()) {
      script.Queue(DialogAnswer::Files({target}));
      if (QFileInfo::exists(target))
        script.Queue(DialogAnswer::Button(IDYES)); // replace it
    }
    for (int i = 0; i < boxes; ++i)
      script.Queue(DialogAnswer::Button(IDOK));
    // Only the AVI command is followed by a codec dialog, so comparing the member pointer decides
    // which chain of watches is armed.
    WatchSettings(std::move(fill), command == &TFormAVIEditor::ActionSaveToAVIExecute);
    (Editor.get()->*command)(nullptr);
  }

  // Once the save dialog is up, action runs in the first decode of the export.
  void DuringExport(DialogScript& script, std::function<void()> action)
  {
    // The zero timer puts the action off until events are processed again, by which time the save
    // dialog has been answered and the export is running. With the editor as context, the action
    // is dropped if the editor is destroyed first.
    script.OnAsk([this, action](const DialogRecord& record) {
      if (record.Kind == DialogKind::SaveFile)
        QTimer::singleShot(0, Editor.get(), action);
    });
  }

  // Whether the window closes when asked.
  bool Closes()
  {
    // A running export may refuse the close, so the window's visibility gives the result.
    Editor->Close();
    return !Editor->Visible();
  }

  // Lists plain files sorted by name, so results compare with fixed lists. Subfolders such as
  // frames are left out, which lets tests check the whole test folder for leftovers.
  QStringList FilesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
  void CloseDuringExport(bool gif);

  // Members, so that the watches outlive the helpers that arm them. Assigning a new one replaces
  // the last.
  TModalWatch SettingsWatch, CodecWatch, DoneWatch;
  // Counts over the whole test; a test that runs several exports sets it back to 0 itself where it
  // needs to.
  int DoneCount = 0;
  QString DonePath, DoneStatus, StartStatus;
};

// A 24-bit file of count frames of w x h (frame i filled with byte i) whose
// frames listed in broken hold too few bytes to be decoded.
QString WithBrokenFrames(const QString& path, int w, int h, int count, const std::set<int>& broken)
{
  AVISTREAMHEADER video;
  // Scale 1 and rate 25 give 25 frames a second, 40 ms each.
  video.fccType = streamtypeVIDEO;
  video.dwScale = 1;
  video.dwRate = 25;
  // A 40-byte BITMAPINFOHEADER. The fields left at zero include the compression, which makes the
  // frames plain RGB, and the positive height means that rows are stored bottom-up.
  std::vector<uint8_t> format(40, 0);
  const uint32_t header[] = {40, static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
  std::memcpy(format.data(), header, sizeof header);
  format[12] = 1;  // planes
  format[14] = 24; // bits per pixel
  TFileStream file(path, fmCreate);
  AviContainer avi(file);
  const int s = avi.AddStream(video);
  avi.SetFormat(s, std::move(format));
  // Bitmap rows are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes and gets (30 +
  // 3) / 4 * 4 = 32, while a width of 8 needs exactly 24.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  for (int i = 0; i < count; ++i) {
    // A broken frame gets 3 bytes, less than one row; a good one of 8 x 6 gets 24 * 6 = 144.
    const std::vector<uint8_t> data(broken.count(i) ? 3 : stride * h, static_cast<uint8_t>(i));
    // EXPECT and not ASSERT, because ASSERT works only in functions that return void.
    EXPECT_TRUE(avi.WriteChunk(s, data.data(), static_cast<uint32_t>(data.size()), 1, AVIIF_KEYFRAME));
  }
  EXPECT_TRUE(avi.Finish());
  // The container and the stream are destroyed on return, so the file is no longer held when the
  // caller passes the path on to Open.
  return path;
}

// Fills the dialog with a range that counts from 1 and includes both ends, while frame numbers in
// lists and file names count from 0: Range(3, 4) exports frames 2 and 3.
Fill Range(int from, int to)
{
  return [from, to](TFormConvert& d) {
    d.XPRadioButton7->SetChecked(true);
    d.XPEdit1->SetText(QString::number(from));
    d.XPEdit2->SetText(QString::number(to));
  };
}

// ---- the frame lists ------------------------------------------------------------------

TEST(ExportFrameList, FollowsTheChoiceAndTheOrder)
{
  // Frame numbers from 0, in the order they were picked, which differs from their sorted order so
  // that the two can be told apart.
  const std::deque<int> picked = {3, 0, 2};
  struct Case {
    // which is 0 for all frames, 1 for the picked ones and 2 for the range; order is 0 for
    // ascending and 1 for descending. Order 2 keeps the picking order for picked frames, gives
    // ascending for all frames and descending for a range. The range counts from 1, so 2..4 gives
    // 1, 2, 3, and 1..9 is cut to the five frames there are.
    int which, order, from, to;
    std::deque<int> want;
  } const cases[] = {
      {0, 0, 0, 0, {0, 1, 2, 3, 4}}, {0, 1, 0, 0, {4, 3, 2, 1, 0}},
      {0, 2, 0, 0, {0, 1, 2, 3, 4}}, {1, 0, 0, 0, {0, 2, 3}},
      {1, 1, 0, 0, {3, 2, 0}},       {1, 2, 0, 0, {3, 0, 2}},
      {2, 0, 2, 4, {1, 2, 3}},       {2, 1, 2, 4, {3, 2, 1}},
      {2, 2, 2, 4, {3, 2, 1}},       {2, 0, 3, 3, {2}},
      {2, 0, 1, 9, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.which << "/" << c.order << " " << c.from << ".." << c.to);
    EXPECT_EQ(ExportFrameList(c.which, c.order, 5, picked, c.from, c.to), c.want);
  }
  // Nothing picked, a clip without frames, and picks outside the clip (7 and -1 of 3 frames) give
  // an empty list, which the caller has to expect.
  EXPECT_TRUE(ExportFrameList(1, 0, 5, {}, 0, 0).empty());
  EXPECT_TRUE(ExportFrameList(0, 0, 0, {}, 0, 0).empty());
  EXPECT_TRUE(ExportFrameList(1, 0, 3, {7, -1}, 0, 0).empty());
}

// ---- the settings dialog --------------------------------------------------------------

TEST_F(AviExportTest, TheSettingsDialogShowsTheGroupsOfItsMode)
{
  struct Case {
    // The modes are 1 for the GIF, 2 for the AVI and 3 for the picture files.
    int mode;
    bool order, time, gif, sound, files;
  } const cases[] = {
      {1, true, true, true, false, false}, {2, true, true, false, true, false}, {3, false, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode is set before the dialog is built, because the constructor chooses and stacks the
    // groups by it.
    Editor->FExportMode = c.mode;
    TFormConvert d(Editor.get());
    EXPECT_EQ(d.Caption(), "Настройки сохранения");
    EXPECT_TRUE(d.XPGroupBox9->Visible());
    EXPECT_TRUE(d.XPGroupBox4->Visible());
    EXPECT_EQ(d.XPGroupBox8->Visible(), c.order);
    EXPECT_EQ(d.XPGroupBox1->Visible(), c.time);
    EXPECT_EQ(d.XPGroupBox2->Visible(), c.gif);
    EXPECT_EQ(d.XPGroupBox3->Visible(), c.sound);
    for (TXPGroupBox* g : {d.XPGroupBox7, d.XPGroupBox5, d.XPGroupBox6})
      EXPECT_EQ(g->Visible(), c.files);
    // The shown groups are stacked from the top without overlapping.
    int bottom = 0;
    // The groups are listed from top to bottom as the dialog should stack them. Hidden ones are
    // skipped and must not move bottom.
    for (TXPGroupBox* g : {d.XPGroupBox9, d.XPGroupBox8, d.XPGroupBox1, d.XPGroupBox4, d.XPGroupBox2, d.XPGroupBox3,
                           d.XPGroupBox7, d.XPGroupBox5, d.XPGroupBox6})
      if (g->Visible()) {
        EXPECT_GT(g->Top(), bottom);
        bottom = g->Top() + g->Height();
      }
    EXPECT_LT(bottom, d.XiButton1->Top());
    // The buttons follow the last group and the dialog ends below them,
    // with no room kept for the groups of other exports.
    EXPECT_LE(d.XiButton1->Top() - bottom, 12);
    EXPECT_EQ(d.XiButton2->Top(), d.XiButton1->Top());
    EXPECT_EQ(d.ClientHeight(), d.XiButton1->Top() + d.XiButton1->Height() + 8);
  }
}

// Ends outside the clip or left empty become valid ones, and ends in the wrong order are swapped:
// 20 to 10 becomes 10 to 20. With 250 frames, 300 to 0 ends as the whole clip, 1 to 250.
TEST_F(AviExportTest, OkRepairsTheRange)
{
  // The dialog takes the frame count from this field, so no clip has to be opened.
  Editor->FAviFrameCount = 250;
  Editor->FExportMode = 1;
  struct Case {
    const char *from, *to;
    int wantFrom, wantTo;
  } const cases[] = {{"300", "0", 1, 250}, {"", "", 1, 250}, {"20", "10", 10, 20}, {"7", "7", 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // Set back to all frames each time, so that the 2 found below must come from this OK.
    Editor->FWhichFrames = 0;
    TFormConvert d(Editor.get());
    d.XPRadioButton7->SetChecked(true);
    EXPECT_EQ(d.XPEdit2->Text(), "250");
    d.XPEdit1->SetText(c.from);
    d.XPEdit2->SetText(c.to);
    // The handler is called directly on a dialog that was never shown, so no modal loop and no
    // watch are needed.
    d.XiButton1Click(nullptr);
    EXPECT_EQ(Editor->FWhichFrames, 2);
    EXPECT_EQ(Editor->FRangeFrom, c.wantFrom);
    EXPECT_EQ(Editor->FRangeTo, c.wantTo);
  }
}

// Mode 2 rounds the width down to a multiple of 32, so 100 becomes 3 * 32 = 96. The height, and
// the width in the other modes, stay as typed.
TEST_F(AviExportTest, AviFramesAreAWholeNumberOf32PixelsWide)
{
  for (int mode : {1, 2, 3}) {
    Editor->FExportMode = mode;
    TFormConvert d(Editor.get());
    d.CSpinEdit2->SetValue(100);
    d.CSpinEdit3->SetValue(50);
    d.XiButton1Click(nullptr);
    EXPECT_EQ(Editor->FNewWidth, mode == 2 ? 96 : 100) << mode;
    EXPECT_EQ(Editor->FNewHeight, 50);
  }
}

TEST_F(AviExportTest, APrefixWithAForbiddenCharacterIsRefused)
{
  Editor->FExportMode = 3;
  for (const char* bad : {"a:b", "a\\b", "a/b", "x|y"}) {
    SCOPED_TRACE(bad);
    // A new script for each case, so its log holds just the one refusal.
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    TFormConvert d(Editor.get());
    d.XPEdit4->SetText(QString::fromUtf8(bad));
    d.XiButton1Click(nullptr);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text, "Выбранный путь содержит не допустимые символы.");
    // A refused OK leaves the stored prefix at its default.
    EXPECT_EQ(Editor->FFilePrefix, "Frame_");
  }
  TFormConvert d(Editor.get());
  d.XPEdit4->SetText("shot-");
  d.XPRadioButton2->SetChecked(true);
  // The label shows the name's ending and follows the chosen format at once, before OK.
  EXPECT_EQ(d.Label3->Caption(), "+номер кадра.jpg");
  d.XPEdit5->SetText(Path("out"));
  d.XiButton1Click(nullptr);
  EXPECT_EQ(Editor->FFilePrefix, "shot-");
  EXPECT_EQ(Editor->FFileExt, ".jpg");
  // A folder typed without its closing delimiter still names the folder.
  EXPECT_EQ(Form->FConverterFolder, Path("out/"));
}

// Clearing the first box clears and disables the second. Checking the first again only enables the
// second and does not bring its old tick back.
TEST_F(AviExportTest, TheGlobalTableBoxGovernsTheOtherTwo)
{
  Editor->FExportMode = 1;
  Editor->FGifOptimize = true;
  Editor->FGifMerge = true;
  TFormConvert d(Editor.get());
  EXPECT_TRUE(d.XPCheckBox2->Checked());
  d.XPCheckBox1->SetChecked(false);
  EXPECT_FALSE(d.XPCheckBox2->Checked());
  EXPECT_FALSE(d.XPCheckBox2->Enabled());
  d.XPCheckBox1->SetChecked(true);
  EXPECT_TRUE(d.XPCheckBox2->Enabled());
  EXPECT_FALSE(d.XPCheckBox2->Checked());
}

// ---- the frame commands ---------------------------------------------------------------

TEST_F(AviExportTest, AddingWritesFreeNamesIntoTheWorkFolder)
{
  OpenClip(16, 12, 3);
  Form->FProjectOpen = true;
  Form->FWorkFolder = Path("work/");
  QDir().mkpath(Path("work"));
  Form->FFilmBaseName = "Film";
  Form->FConverterFrameExt = ".bmp";
  // Only the growth is checked, so the test does not depend on how many frames the project starts
  // with.
  const int before = Form->FrameCount();
  for (int i = 0; i < 3; ++i)
    Editor->ActionAddToProjectExecute(nullptr);
  // The first file takes the bare base name; a name already in use gets _1, then _2, so earlier
  // frames are not overwritten.
  EXPECT_EQ(FilesIn(Path("work")), (QStringList{"Film.bmp", "Film_1.bmp", "Film_2.bmp"}));
  EXPECT_EQ(Form->FrameCount(), before + 3);
  EXPECT_EQ(Form->FConverterFrameFile, Path("work/Film_2.bmp"));
}

TEST_F(AviExportTest, AddingWhileTheMainWindowClosesAddsNothingAndLeavesNoFile)
{
  OpenClip(16, 12, 3);
  Form->FProjectOpen = true;
  Form->FWorkFolder = Path("work/");
  QDir().mkpath(Path("work"));
  Form->FFilmBaseName = "Film";
  Form->FConverterFrameExt = ".bmp";
  // A disabled save command stands for a project without unsaved changes. If adding a frame
  // changed the project after all, the close would stop to ask about saving.
  Form->ActionSaveProject->SetEnabled(false);
  const int before = Form->FrameCount();
  {
    // The close box while some work holds the close back.
    TCloseWaits waits(Form.get());
    Form->Close();
    ASSERT_TRUE(CloseRequested(*Form));
    Editor->ActionAddToProjectExecute(nullptr);
    EXPECT_EQ(Form->FrameCount(), before);
    EXPECT_EQ(FilesIn(Path("work")), QStringList());
  }
  // Nothing changed: the close goes through without a question.
  DialogScript script;
  // The close goes on from the event loop once the wait is released, so it is polled for up to 20
  // seconds. The script is made before that, so a question would show in its log.
  QTRY_VERIFY_WITH_TIMEOUT(Form->FClosing, 20000);
  EXPECT_TRUE(script.Log().empty());
}

TEST_F(AviExportTest, BigFramesGoAsPng)
{
  // The frame is set directly, with no clip opened, as both commands work on the current frame
  // bitmap.
  Editor->FFrameBitmap = BlankBitmap(1700, 1000, pf24bit);
  Form->FProjectOpen = true;
  Form->FWorkFolder = Path("work/");
  QDir().mkpath(Path("work"));
  Form->FFilmBaseName = "Film";
  Form->FConverterFrameExt = ".JPG";
  Editor->ActionAddToProjectExecute(nullptr);
  // The chosen .JPG is replaced for a frame of this size, in the setting as well as in the file
  // name.
  EXPECT_EQ(Form->FConverterFrameExt, ".png");
  EXPECT_EQ(FilesIn(Path("work")), QStringList{"Film.png"});

  // The save dialog offers no JPEG, and the options dialog always comes.
  Form->FShowBmpOptions = false;
  DialogScript script;
  script.Queue(DialogAnswer::Files({Path("big.bmp")}));
  bool asked = false;
  // The watch has to stay in scope until the save command returns. The options dialog is closed
  // without an OK, as only its appearing matters here.
  auto watch = WhenFormShownModal([&](TForm* window) {
    auto* options = dynamic_cast<TBMPForm*>(window);
    ASSERT_NE(options, nullptr) << window->ClassName();
    asked = true;
    options->Close();
  });
  Editor->ActionSaveExecute(nullptr);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Caption, "Сохранение кадра");
  EXPECT_FALSE(script.Log()[0].Filters.join("|").contains("jpg"));
  EXPECT_TRUE(asked);
}

TEST_F(AviExportTest, CopyPutsTheFrameOnTheClipboard)
{
  OpenClip(10, 6, 4);
  Editor->CSpinButton1UpClick(nullptr);
  Editor->ActionCopyExecute(nullptr);
  TBitmap copy;
  ASSERT_TRUE(Clipboard()->GetBitmap(copy));
  ASSERT_EQ(copy.Width(), 10);
  ASSERT_EQ(copy.Height(), 6);
  // 30 bytes are the 10 pixels of 3 bytes each; the 2 padding bytes that fill the row to 32 are
  // left out, as their content carries no picture.
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(0, std::memcmp(copy.ScanLine(y), Editor->FFrameBitmap->ScanLine(y), 30)) << y;
}

// ---- the GIF export -------------------------------------------------------------------

// The export asked for again while its settings dialog is up (a shortcut
// typed before the dialog took the focus still reaches the converter's
// actions): no second export starts inside the first one's dialogs.
TEST_F(AviExportTest, AnExportAskedForAgainWhileItsDialogIsUpStartsNoSecond)
{
  OpenClip(20, 10, 6);
  for (TAction* command : {Editor->ActionSaveToGif, Editor->ActionSaveToAVI, Editor->ActionSaveFiles}) {
    SCOPED_TRACE(command->Caption().toStdString());
    int settingsShown = 0;
    // Declared outside the handler, so that the second watch lives on while the nested command
    // runs.
    TModalWatch again;
    auto watch = WhenFormShownModal([&](TForm* window) {
      ++settingsShown;
      // Should a second dialog come, it is counted and closed, so the test fails on the count
      // instead of hanging in a modal loop.
      again = WhenFormShownModal([&](TForm* second) {
        ++settingsShown;
        second->Close();
      });
      command->Execute();
      window->Close();
    });
    command->Execute();
    EXPECT_EQ(settingsShown, 1);
  }
}

TEST_F(AviExportTest, AGifExportWritesEveryFrameWithItsDelay)
{
  OpenClip(20, 10, 6);
  DialogScript script;
  QStringList states;
  DuringExport(script, [&] { states << Panel(1); });
  Export(&TFormAVIEditor::ActionSaveToGifExecute, script, Path("out.gif"), [](TFormConvert& d) {
    // GIF delays are stored in hundredths of a second, so 95 ms is cut to 9 for each of the six
    // frames.
    d.XPRadioButton5->SetChecked(true);
    d.CSpinEdit1->SetValue(95);
  });
  EXPECT_EQ(states, QStringList{"Старт"});
  ASSERT_EQ(DoneCount, 1);
  EXPECT_EQ(DonePath, Path("out.gif"));
  EXPECT_EQ(DoneStatus, "Тест");
  const QByteArray gif = ReadFileBytes(Path("out.gif"));
  EXPECT_EQ(GifDelays(gif), std::vector<int>(6, 9));
  // The looping extension with a loop count of 0, which means forever. The length of 19 is given
  // because the bytes contain zeros, where a plain C string would end: 3 bytes of introducer, 11
  // of name and 5 of data.
  const QByteArray loop("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  ASSERT_EQ(gif.count(loop), 1);
  // The extension has to stand before the first image for viewers to loop the animation.
  EXPECT_LT(gif.indexOf(loop), GifDescriptors(gif).at(0));
  EXPECT_EQ(Panel(1), "");
  EXPECT_EQ(Panel(3), "Выбрано: 6");
  EXPECT_FALSE(Editor->FBusy);
  EXPECT_EQ(Editor->FGifDone, 1);
  EXPECT_FALSE(Editor->ActionBreak->Enabled());
  EXPECT_TRUE(script.Errors().isEmpty());
}

TEST_F(AviExportTest, ResizedFramesHaveTheNewSizeInAllThreeExports)
{
  OpenClip(40, 30, 3);
  // 64 is a multiple of 32, so the AVI export keeps it and the same size can be expected of the
  // three exports.
  const Fill resize = [](TFormConvert& d) {
    d.XPCheckBox5->SetChecked(true);
    d.CSpinEdit2->SetValue(64);
    d.CSpinEdit3->SetValue(48);
  };
  {
    DialogScript script;
    Export(&TFormAVIEditor::ActionSaveToGifExecute, script, Path("small.gif"), resize);
    TGIFImage gif;
    gif.LoadFromFile(Path("small.gif"));
    ASSERT_EQ(gif.Images().GetCount(), 3);
    EXPECT_EQ(gif.Width(), 64);
    EXPECT_EQ(gif.Height(), 48);
  }
  {
    DialogScript script;
    Export(&TFormAVIEditor::ActionSaveToAVIExecute, script, Path("small.avi"), resize);
    const AviSummary avi = InspectAvi(Path("small.avi"));
    EXPECT_EQ(avi.Width, 64);
    EXPECT_EQ(avi.Height, 48);
    EXPECT_EQ(avi.Frames, 3);
  }
  {
    DialogScript script;
    // Bitmap files, so that TBitmap can load the result below.
    Editor->FFileExt = ".bmp";
    Export(&TFormAVIEditor::ActionSaveFilesExecute, script, QString(), resize);
    TBitmap frame;
    frame.LoadFromFile(Path("frames/Frame_1.bmp"));
    EXPECT_EQ(frame.Width(), 64);
    EXPECT_EQ(frame.Height(), 48);
  }
}

TEST_F(AviExportTest, StoppingAGifExportWritesNothing)
{
  // Forty frames leave plenty of work to do when the stop arrives in the first decode.
  OpenClip(8, 8, 40);
  DialogScript script;
  DuringExport(script, [this] { Editor->ActionBreak->Execute(); });
  Export(&TFormAVIEditor::ActionSaveToGifExecute, script, Path("stop.gif"), {});
  EXPECT_FALSE(QFile::exists(Path("stop.gif")));
  EXPECT_EQ(DoneCount, 0);
  EXPECT_FALSE(Editor->FBusy);
  EXPECT_EQ(Panel(3), "Выбрано: 40");
  EXPECT_TRUE(Closes());
}

TEST_F(AviExportTest, FramesThatCannotBeDecodedAreLeftOut)
{
  {
    DialogScript opening;
    // Frames 2 and 3 are broken, counted from 0. Frame 0 is good, so the clip opens with a
    // picture.
    Open(WithBrokenFrames(Path("broken.avi"), 8, 6, 5, {2, 3}), opening);
  }
  ASSERT_TRUE(Editor->FFrameReady);
  // Each frame left out is reported by the reader.
  const QString cannot = "Не удаётся загрузить отдельные кадры";
  // The save dialog is logged too, so the message boxes are picked out for comparison.
  auto boxTexts = [](const DialogScript& script) {
    QStringList texts;
    for (const DialogRecord& r : script.Log())
      if (r.Kind == DialogKind::MessageBox)
        texts << r.Text;
    return texts;
  };
  {
    DialogScript script;
    Export(&TFormAVIEditor::ActionSaveToGifExecute, script, Path("all.gif"), {}, 2);
    EXPECT_EQ(GifDescriptors(ReadFileBytes(Path("all.gif"))).size(), 3u);
    EXPECT_EQ(DoneCount, 1);
    EXPECT_EQ(boxTexts(script), (QStringList{cannot, cannot}));
  }
  {
    DialogScript script;
    Export(&TFormAVIEditor::ActionSaveToAVIExecute, script, Path("all.avi"), {}, 2);
    EXPECT_EQ(InspectAvi(Path("all.avi")).Frames, 3);
    EXPECT_EQ(boxTexts(script), (QStringList{cannot, cannot}));
  }
  {
    DialogScript script;
    Editor->FFileExt = ".png";
    Export(&TFormAVIEditor::ActionSaveFilesExecute, script, QString(), {}, 2);
    // The numbers are those of the frames in the clip, so the frames left out show as a gap from 1
    // to 4.
    EXPECT_EQ(FilesIn(Path("frames")), (QStringList{"Frame_0.png", "Frame_1.png", "Frame_4.png"}));
    EXPECT_EQ(boxTexts(script), (QStringList{cannot, cannot}));
  }
  // The GIF and AVI runs above ended with done dialogs; from here on none may come.
  DoneCount = 0;
  {
    // Not one frame: no GIF and no done dialog.
    DialogScript script;
    // Frames 2 and 3, both broken: one box for each from the reader and a third with the same text
    // for the empty result, hence 3 answers.
    Export(&TFormAVIEditor::ActionSaveToGifExecute, script, Path("none.gif"), Range(3, 4), 3);
    EXPECT_EQ(boxTexts(script), (QStringList{cannot, cannot, cannot}));
    EXPECT_FALSE(QFile::exists(Path("none.gif")));
  }
  {
    // No first frame: no AVI.
    DialogScript script;
    // Frames 2 to 4. The AVI export gives up when its first frame fails, so frame 3 is not tried
    // and there is one reader message, followed by the export's own.
    Export(&TFormAVIEditor::ActionSaveToAVIExecute, script, Path("none.avi"), Range(3, 5), 2);
    EXPECT_EQ(boxTexts(script), (QStringList{cannot, "Ошибка при создании AVI файла."}));
    EXPECT_FALSE(QFile::exists(Path("none.avi")));
  }
  EXPECT_EQ(DoneCount, 0);
  EXPECT_FALSE(Editor->FBusy);
}

// ---- the AVI export -------------------------------------------------------------------

TEST_F(AviExportTest, AnAviExportWithAMissingWavKeepsTheVideo)
{
  OpenClip(32, 16, 4);
  DialogScript script;
  Export(
      &TFormAVIEditor::ActionSaveToAVIExecute, script, Path("copy.avi"),
      [this](TFormConvert& d) {
        d.XPCheckBox4->SetChecked(true);
        d.XPEdit3->SetText(Path("gone.wav"));
      },
      1);
  // The save dialog and one message box. The size is asserted before the second record is read.
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Не удаётся найти wav файл.");
  EXPECT_EQ(DoneCount, 1);
  const AviSummary avi = InspectAvi(Path("copy.avi"));
  EXPECT_EQ(avi.Frames, 4);
  // Only the video stream: the missing sound is reported and left out, and the export still counts
  // as done.
  EXPECT_EQ(avi.Streams, 1);
  EXPECT_EQ(Editor->FAviDone, 1);
}

TEST_F(AviExportTest, StoppingAnAviExportLeavesTheOlderFile)
{
  OpenClip(8, 8, 40);
  // The content is no AVI on purpose: if it reads back the same, the export has not touched the
  // file.
  WriteFileBytes(Path("old.avi"), "older");
  DialogScript script;
  // Closing asks the export to stop, and is refused while it runs.
  DuringExport(script, [this] {
    Editor->Close();
    EXPECT_TRUE(Editor->Visible());
  });
  Export(&TFormAVIEditor::ActionSaveToAVIExecute, script, Path("old.avi"), {}, 1);
  ASSERT_EQ(script.Log().size(), 3u); // the save dialog, its replace question, the refusal
  EXPECT_EQ(script.Log()[2].Text, "Процесс сохранения в ави файл прекращается, после этого возможен выход из утилиты.");
  EXPECT_EQ(ReadFileBytes(Path("old.avi")), "older");
  // No partly written file is left beside the target either.
  EXPECT_EQ(FilesIn(dir), (QStringList{"clip.avi", "old.avi"}));
  EXPECT_EQ(DoneCount, 0);
  EXPECT_FALSE(Editor->FBusy);
  EXPECT_TRUE(Closes());
}

TEST_F(AviExportTest, TheOpenedFileIsNoTarget)
{
  OpenClip(8, 8, 3);
  const QByteArray before = ReadFileBytes(Path("clip.avi"));
  DialogScript script;
  // The same file under another spelling, which a plain comparison of the two paths would miss. As
  // the file exists, the replace question comes first and the refusal is the third record.
  Export(&TFormAVIEditor::ActionSaveToAVIExecute, script, Path("./clip.avi"), {}, 1);
  ASSERT_EQ(script.Log().size(), 3u);
  EXPECT_EQ(script.Log()[2].Text, "Попытайтесь задать другое имя.");
  EXPECT_EQ(ReadFileBytes(Path("clip.avi")), before);
  EXPECT_EQ(DoneCount, 0);
  EXPECT_FALSE(Editor->FBusy);
}

TEST_F(AviExportTest, UnwritableTargetsGiveOneMessage)
{
  OpenClip(8, 8, 3);
  struct Case {
    void (TFormAVIEditor::*command)(TObject*);
    QString target;
  } const cases[] = {
      {&TFormAVIEditor::ActionSaveToGifExecute, Path("missing/out.gif")},
      {&TFormAVIEditor::ActionSaveToAVIExecute, Path("missing/out.avi")},
      {&TFormAVIEditor::ActionSaveFilesExecute, QString()},
  };
  Form->FConverterFolder = Path("missing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    DialogScript script;
    QString state;
    // Reads the status while the message box is up, since it may be cleared by the time the
    // command returns.
    script.OnAsk([&](const DialogRecord& record) {
      if (record.Kind == DialogKind::MessageBox)
        state = Panel(1);
    });
    DoneCount = 0;
    Export(c.command, script, c.target, {}, 1);
    // The GIF was being saved when the folder turned out missing.
    if (c.command == &TFormAVIEditor::ActionSaveToGifExecute) {
      EXPECT_EQ(state, "Сохранение");
    }
    EXPECT_EQ(script.Log().back().Kind, DialogKind::MessageBox);
    // No answer is left over, so the one box that was queued for did come up.
    EXPECT_EQ(script.PendingAnswers(), 0u);
    EXPECT_TRUE(script.Errors().isEmpty());
    EXPECT_EQ(DoneCount, 0);
    EXPECT_FALSE(Editor->FBusy);
    EXPECT_FALSE(Editor->ActionBreak->Enabled());
  }
  // A missing folder is reported and not created.
  EXPECT_FALSE(QDir(Path("missing")).exists());
  EXPECT_TRUE(Closes());
}

TEST_F(AviExportTest, AFullDiskEndsAnAviExportWithOneMessage)
{
  OpenClip(64, 48, 6);
  // As 24-bit data a frame of 64 x 48 takes 192 * 48 = 9216 bytes, so six of them go well past the
  // limit of 20000 and the write fails partway through the export.
  ReplacingFile::SetStreamFilterForTest([](TStream& file) { return std::make_unique<FullDiskStream>(file, 20000); });
  DialogScript script;
  Export(&TFormAVIEditor::ActionSaveToAVIExecute, script, Path("full.avi"), {}, 1);
  // The filter is shared by the whole program and is removed before the first check: a failed
  // ASSERT returns at once and would leave it in force for later tests.
  ReplacingFile::SetStreamFilterForTest(nullptr);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, QStringLiteral("Произошла ошибка диска при записи файла.\n"
                                                 "Не удаётся записать файл \"%1\": на диске нет места.")
                                      .arg(Path("full.avi")));
  EXPECT_FALSE(QFile::exists(Path("full.avi")));
  EXPECT_EQ(FilesIn(dir), QStringList{"clip.avi"});
  EXPECT_EQ(DoneCount, 0);
  EXPECT_FALSE(Editor->FBusy);
  EXPECT_TRUE(Closes());
}

// ---- the picture-file export ----------------------------------------------------------

TEST_F(AviExportTest, PicturesGetFreeNumberedNames)
{
  OpenClip(16, 8, 14);
  Editor->FFileExt = ".png";
  for (int run = 0; run < 2; ++run) {
    DialogScript script;
    // Frame 13 counted from 1 is Frame_12. The second run finds that name taken and writes
    // Frame_12_1, keeping the first file.
    Export(&TFormAVIEditor::ActionSaveFilesExecute, script, QString(), Range(13, 13));
  }
  EXPECT_EQ(FilesIn(Path("frames")), (QStringList{"Frame_12.png", "Frame_12_1.png"}));
  EXPECT_EQ(Panel(3), "Сохранено кадров: 1");
  // The picture export reports its count in the status bar and shows no done dialog.
  EXPECT_EQ(DoneCount, 0);

  Editor->FFileExt = ".jpg";
  DialogScript script;
  Export(&TFormAVIEditor::ActionSaveFilesExecute, script, QString(), Range(3, 3));
  const QByteArray jpeg = ReadFileBytes(Path("frames/Frame_2.jpg"));
  // Finds the first quantisation table. After the 2 marker bytes come 2 bytes of length and 1 of
  // table number, so the first divisor is at offset 5. The value 1 is the smallest possible and
  // means the finest quality.
  const qsizetype dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
  ASSERT_GT(dqt, 0);
  EXPECT_EQ(static_cast<uint8_t>(jpeg[dqt + 5]), 1);
}

TEST_F(AviExportTest, StoppedPicturesStay)
{
  OpenClip(8, 8, 30);
  Editor->FFileExt = ".bmp";
  DialogScript script;
  // No save dialog here: the stop comes with the first decode of the export.
  SettingsWatch = WhenFormShownModal([this](TForm* window) {
    // Posted before OK is pressed, so the stop is already waiting when the export first processes
    // events. Export is not used here, as it would arm its own settings watch over this one.
    QTimer::singleShot(0, Editor.get(), [this] { Editor->ActionBreak->Execute(); });
    dynamic_cast<TFormConvert*>(window)->XiButton1->Click();
  });
  Editor->ActionSaveFilesExecute(nullptr);
  const QStringList written = FilesIn(Path("frames"));
  // At least one picture was written before the stop and is kept, but not all 30.
  EXPECT_GE(written.size(), 1);
  EXPECT_LT(written.size(), 30);
  EXPECT_FALSE(Editor->FBusy);
  EXPECT_TRUE(Closes());
}

// Pictures exported into a folder that is not there: the message names the
// folder, and the status bar counts the files written, none, not the frames
// asked for; a stopped export counts the files it left.
TEST_F(AviExportTest, PicturesIntoAMissingFolderNameItAndClaimNoFrames)
{
  OpenClip(8, 8, 30);
  Editor->FFileExt = ".png";
  Form->FConverterFolder = Path("gone/");
  {
    DialogScript script;
    Export(&TFormAVIEditor::ActionSaveFilesExecute, script, QString(), {}, 1);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Kind, DialogKind::MessageBox);
    EXPECT_TRUE(script.Log()[0].Text.contains(Path("gone"))) << script.Log()[0].Text.toStdString();
    EXPECT_TRUE(script.Log()[0].Text.contains("папка не существует")) << script.Log()[0].Text.toStdString();
    // Thirty frames were asked for and none was written, so the count must be 0.
    EXPECT_EQ(Panel(3), "Сохранено кадров: 0");
    EXPECT_FALSE(Editor->FBusy);
  }
  Form->FConverterFolder = Path("frames/");
  Editor->FFileExt = ".bmp";
  DoneWatch = TModalWatch(); // the failed export's done dialog never came
  SettingsWatch = WhenFormShownModal([this](TForm* window) {
    QTimer::singleShot(0, Editor.get(), [this] { Editor->ActionBreak->Execute(); });
    dynamic_cast<TFormConvert*>(window)->XiButton1->Click();
  });
  Editor->ActionSaveFilesExecute(nullptr);
  const QStringList written = FilesIn(Path("frames"));
  EXPECT_LT(written.size(), 30);
  // The expected number is taken from the folder, since how many pictures are finished before the
  // stop depends on timing.
  EXPECT_EQ(Panel(3), "Сохранено кадров: " + QString::number(written.size()));
  EXPECT_TRUE(Closes());
}

// The main window's close box while an export runs: the export stops at
// its next frame and leaves no file (an older one stays whole), and only
// then does the main window's close query run.
void AviExportTest::CloseDuringExport(bool gif)
{
  OpenClip(8, 8, 40);
  WriteFileBytes(Path("old.avi"), "older");
  DialogScript script;
  // Starts as true, so the test also fails if the action below never runs. Capturing it by
  // reference is fine because Export returns only after the export has ended.
  bool closedAtOnce = true;
  DuringExport(script, [&] {
    AVIForm->Close();
    closedAtOnce = AVIForm->FClosing;
  });
  if (gif)
    Export(&TFormAVIEditor::ActionSaveToGifExecute, script, Path("closed.gif"), {});
  else
    Export(&TFormAVIEditor::ActionSaveToAVIExecute, script, Path("old.avi"), {}, 0);
  EXPECT_FALSE(closedAtOnce);
  // Tells something only in the GIF run; the AVI run aims at old.avi, which the next check covers.
  EXPECT_FALSE(QFile::exists(Path("closed.gif")));
  EXPECT_EQ(ReadFileBytes(Path("old.avi")), "older");
  EXPECT_EQ(FilesIn(dir), (QStringList{"clip.avi", "old.avi"}));
  EXPECT_EQ(DoneCount, 0);
  EXPECT_FALSE(Editor->FBusy);
  // The held-back close goes through after the export has returned, from the event loop, so it is
  // waited for.
  QTRY_VERIFY_WITH_TIMEOUT(AVIForm->FClosing, 20000);
}

TEST_F(AviExportTest, ClosingTheMainWindowStopsAGifExport) { CloseDuringExport(true); }

TEST_F(AviExportTest, ClosingTheMainWindowStopsAnAviExport) { CloseDuringExport(false); }

TEST_F(AviExportTest, ExportsWhileBusyOrOfNothingDoNothing)
{
  OpenClip(8, 8, 3);
  // Set by hand to stand for a running export. The three commands must return before opening a
  // dialog, as no watch is armed that would close one.
  Editor->FBusy = true;
  DialogScript script;
  Editor->ActionSaveToGifExecute(nullptr);
  Editor->ActionSaveToAVIExecute(nullptr);
  Editor->ActionSaveFilesExecute(nullptr);
  EXPECT_TRUE(script.Log().empty());
  Editor->FBusy = false;
  // Picked frames with nothing picked: the command ends silently.
  Export(&TFormAVIEditor::ActionSaveToGifExecute, script, QString(),
         [](TFormConvert& d) { d.XPRadioButton6->SetChecked(true); });
  EXPECT_TRUE(script.Log().empty());
  // The mode for the GIF was set, so the last command did get as far as its settings and ended
  // there for want of frames, without asking for a file.
  EXPECT_EQ(Editor->FExportMode, 1);
}

} // namespace
