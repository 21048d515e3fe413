// The paint editor's hand-back: the frame replaced or a frame added by the
// main window's command, the files the editor writes and their names, the
// saved copy, and a picture loaded into an editor opened without a frame.
#include "frames/FramePanelColumns.h"
#include "frames/FrameSettings.h"
#include "gif/GIFTypes.h"
#include "platform/CodecLimits.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowTopmost.h"
#include "tests/common/FileMagic.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/editor/FloatingTestSupport.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

// A file that is missing or cannot be opened gives an empty array, so a later check of its first
// bytes fails instead of crashing.
QByteArray FileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each frame's source is one colour of its own, so a cell shows whose it is.
TColor FrameColor(int i) { return static_cast<TColor>(0x102030 + 0x28 * i); }

// Every quantisation step of every table of a JPEG file, in file order.
std::vector<int> JpegQuantSteps(const QByteArray& bytes)
{
  // Finds the quantisation segments by their marker bytes FF DB and reads tables of one id byte
  // followed by 64 one-byte steps. Tables with two-byte steps are not handled.
  std::vector<int> steps;
  for (qsizetype at = bytes.indexOf("\xFF\xDB"); at >= 0 && at + 4 <= bytes.size();
       at = bytes.indexOf("\xFF\xDB", at + 2)) {
    // The length is stored high byte first and counts its own two bytes. The casts keep bytes
    // above 127 from turning negative.
    const int length = (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]);
    // One segment may carry several tables. Length 67 holds one, as 67 - 2 is 65, and length 132
    // holds two. The second bound stops at the end of a file that was cut short.
    for (qsizetype table = at + 4; table + 65 <= at + 2 + length && table + 65 <= bytes.size(); table += 65)
      for (int k = 1; k <= 64; ++k)
        steps.push_back(static_cast<uint8_t>(bytes[table + k]));
  }
  return steps;
}

// Red on the left, blue on the right: a mirrored copy tells.
std::unique_ptr<TBitmap> Halves(int width, int height)
{
  // The bitmap starts red, and the loop repaints the right half. For a width of 6 these are
  // columns 3 to 5.
  auto bitmap = Plain(width, height, clRed);
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) {
      // A pixel is three bytes with blue first, so FF 00 00 is blue.
      uint8_t* p = bitmap->ScanLine(y) + 3 * x;
      p[0] = 0xFF;
      p[1] = 0;
      p[2] = 0;
    }
  return bitmap;
}

} // namespace

// Holds a project in the main window and two folders for its files. A test calls Project, changes
// frames with SetFrame or Main's setters, runs the editor through WhileEditing or Replace, and
// then compares Main's columns and the files on disk.
class HandBackTest : public FloatingTest {
protected:
  void SetUp() override
  {
    FloatingTest::SetUp();
    Pics = TestTempDir() + "/pics/";
    Images = TestTempDir() + "/images/";
    for (const QString& folder : {Pics, Images}) {
      // The folders are emptied for each test, because a file left by another one would shift the
      // numbers in the names the editor picks.
      QDir(folder).removeRecursively();
      QDir().mkpath(folder);
    }
  }

  // A project of count frames "f<i>.bmp" in the pictures folder; frame i is
  // 4 + i wide, 3 + i high, shows FrameColor(i) and waits 10 * (i + 1) ms.
  void Project(int count, bool panels = false, Edition edition = Edition::Russian)
  {
    // The forms must be made before Main is touched. Tests that loop over cases call Project again
    // in each pass to start from a new project.
    Make(edition);
    Main->FPanelsView = false;
    Main->FOutputType = 1;
    Main->FWorkFolder = Images;
    Main->FProjectOpen = true;
    Main->FFrameWidth = 40;
    Main->FFrameHeight = 30;
    // With the option dialogs off, writing a file asks for nothing beyond the answers a test has
    // queued. The test of the saved copy turns the PNG one back on.
    Main->FShowBmpOptions = Main->FShowJpgOptions = Main->FShowPngOptions = Main->FShowGifOptions = false;
    for (int i = 0; i < count; ++i) {
      TFrameRecord frame = TestFrame((Pics + QString("f%1.bmp").arg(i)).toStdString(),
                                     static_cast<uint16_t>(10 * (i + 1)), 4 + i, 3 + i);
      frame.SourceBitmap = std::make_unique<TFrameSource>(Plain(4 + i, 3 + i, FrameColor(i)));
      Main->AppendFrame(std::move(frame));
    }
    // The panels command builds the cells itself. In the list view the frames were appended
    // directly, so the item count has to be set here.
    if (panels)
      Main->ActionPanelsExecute(nullptr);
    else
      Main->ListView1->Items()->SetCount(Main->FrameCount());
    // Saving starts disabled, so finding it enabled later proves that the hand-back marked the
    // project as changed.
    Main->ActionSaveProject->SetEnabled(false);
  }

  // Frame index gets another file and source picture.
  void SetFrame(int index, const QString& fileName, std::unique_ptr<TBitmap> source, bool ownFile = false)
  {
    // Changes the name, the source picture and the flag, but writes no file. A test that needs the
    // file on disk must create it.
    Main->SetFileName(index, (Pics + fileName).toStdString());
    Main->ReplaceSourceBitmap(index, std::make_unique<TFrameSource>(std::move(source)));
    Main->SetOwnFileFlag(index, ownFile);
  }

  // Opens the editor on frame current (none: -1), runs act with it and
  // closes it with its close box when act left it open. True when it
  // closed by itself.
  bool WhileEditing(int current, const std::function<void(TFormEditor&)>& act)
  {
    // The selection tells the command which frame to edit. Left empty, it opens the editor without
    // one.
    Main->FSelection.clear();
    if (current >= 0)
      Main->FSelection = {current};
    // Stays empty if the form never appears, which keeps "did not open" apart from "stayed open".
    std::optional<bool> closedByItself;
    // The watch has to exist before the command runs, because the command does not return until
    // the modal form is closed.
    TModalWatch watch = WhenFormShownModal([&](TForm* form) {
      // Lets waiting events run first, so that act meets a form that has finished showing.
      QCoreApplication::processEvents();
      act(*Editor);
      // Must be read before the close below, which would otherwise hide whether act itself ended
      // the form.
      closedByItself = form->ModalResult() != mrNone;
      if (!*closedByItself)
        form->Close();
    });
    Main->ActionEditorExecute(nullptr);
    EXPECT_TRUE(closedByItself.has_value()) << "the editor did not open";
    return closedByItself.value_or(false);
  }

  // The editor's replace button, with whatever it asks answered by script.
  bool Replace(int current, const std::function<void(TFormEditor&)>& before = {})
  {
    // The optional step runs in the open editor just before the click, so a test can draw
    // something first. The result is that of WhileEditing: true when the click closed the editor.
    return WhileEditing(current, [&](TFormEditor& editor) {
      if (before)
        before(editor);
      editor.ButExitClick(nullptr);
    });
  }

  // Returns a copy, which can be held across a hand-back and compared with the names afterwards.
  std::vector<std::string> FileNames() const { return {Main->FFileNames.begin(), Main->FFileNames.end()}; }

  QString Pics;
  QString Images;
};

// ---- the command: replace and add ----------------------------------------------------

TEST_F(HandBackTest, ReplacingFrameTwoOfFiveKeepsItsPlaceTimeAndLooks)
{
  Project(5);
  const MYRECT rect{1, 2, 6, 5};
  // Frame 2 gets settings of its own so that the checks below can tell the two groups apart.
  // Place, flip, stretch and time survive the replacement, while the sub-image index goes back to
  // 0 and the GIF options to the defaults.
  Main->SetFrameRect(2, rect);
  Main->SetFlipMode(2, 1);
  Main->SetStretchFlag(2, true);
  Main->SetSubImageIndex(2, 4);
  GIFOPTIONS own = Main->FDefaultGifOptions;
  own.ReductionBit = 4;
  own.GIFTransparent = true;
  Main->SetGifOptions(2, own);
  // If both option sets were equal, the later comparison with the defaults would prove nothing.
  ASSERT_FALSE(Main->FDefaultGifOptions == own);

  // The halves differ in colour, so a lost flip changes the result. A picture of one colour would
  // look the same either way.
  Main->ReplaceSourceBitmap(2, std::make_unique<TFrameSource>(Halves(6, 5)));
  ASSERT_TRUE(Replace(2));
  ASSERT_EQ(Main->FrameCount(), 5);
  ASSERT_TRUE(Main->ColumnsInStep());
  // Frame 2 was made with 10 * (2 + 1) = 30 ms.
  EXPECT_EQ(Main->FDelays[2], 30);
  EXPECT_EQ(Main->FFrameRects[2], rect);
  EXPECT_EQ(Main->FFlipModes[2], 1);
  EXPECT_TRUE(Main->FStretchFlags[2]);
  EXPECT_EQ(Main->FSubImageIndexes[2], 0);
  EXPECT_EQ(Main->FGifOptions[2], Main->FDefaultGifOptions);
  EXPECT_TRUE(Main->FOwnFileFlags[2]);
  // The frame was called f2.bmp and is not the editor's own file, so the new picture goes to a
  // numbered name beside it.
  const QString written = Pics + "f2_1.bmp";
  EXPECT_EQ(Main->FFileNames[2], written.toStdString());
  EXPECT_EQ(Main->FOutputFileName, written);
  EXPECT_TRUE(FileBytes(written).startsWith("BM"));
  EXPECT_EQ(Main->FEditorResult, 1);
  EXPECT_EQ(Main->FSourceBitmaps[2]->Picture()->PixelFormat(), pf24bit);
  EXPECT_TRUE(SamePixels(*Main->FSourceBitmaps[2]->Picture(), *Halves(6, 5)));
  // The working frame: stretched, mirrored and reduced as the old one was.
  const auto placed = [&](int flip) {
    auto bitmap = RenderPlacedFrame(*Halves(6, 5), rect, true, flip, Main->FDefaultGifOptions, Main->FrameCanvas());
    bitmap->SetPixelFormat(pf24bit);
    return bitmap;
  };
  // Works on a copy, because changing the format of the frame's own bitmap would alter the project
  // under test.
  auto working = Copied(*Main->FFrameBitmaps[2]);
  working->SetPixelFormat(pf24bit);
  EXPECT_TRUE(SamePixels(*working, *placed(1)));
  // Confirms that the flip is visible in this picture, so the match above really proves it was
  // kept.
  EXPECT_FALSE(SamePixels(*working, *placed(0)));
  EXPECT_EQ(working->Width(), 6);
  EXPECT_EQ(Main->FFileNames[1], (Pics + "f1.bmp").toStdString());
  EXPECT_EQ(Main->FFileNames[3], (Pics + "f3.bmp").toStdString());
  EXPECT_EQ(Main->FSelection, (std::deque<int32_t>{2}));
  EXPECT_TRUE(Main->ListView1->Items()->Item(2)->Selected());
  EXPECT_TRUE(Main->ActionSaveProject->Enabled());
  EXPECT_TRUE(Main->FEffectsOnFrames);
}

TEST_F(HandBackTest, AddingFromFrameTwoPutsTheNewFrameBehindItInEitherView)
{
  for (bool panels : {false, true}) {
    SCOPED_TRACE(panels ? "panels" : "list");
    Project(5, panels);
    DialogScript script;
    const QString path = Pics + "new.png";
    // The answer must be queued before the editor opens, since the add button asks for the file
    // name while the form is still modal.
    script.Queue(DialogAnswer::Files({path}));
    ASSERT_TRUE(WhileEditing(2, [](TFormEditor& editor) {
      // Painting the whole picture grey lets the added frame be told from frame 2, whose picture
      // it started from.
      DrawAll(editor, 0xC0);
      editor.ButAddClick(nullptr);
    }));
    ASSERT_EQ(Main->FrameCount(), 6);
    EXPECT_EQ(Main->FFileNames[3], path.toStdString());
    EXPECT_TRUE(FileBytes(path).startsWith("\x89PNG"));
    EXPECT_EQ(Main->FEditorResult, 2);
    // The new frame takes the 30 ms of frame 2, behind which it was added. The former frame 3
    // moves to index 4 with its own name.
    EXPECT_EQ(Main->FDelays[3], 30);
    EXPECT_EQ(Main->FFileNames[2], (Pics + "f2.bmp").toStdString());
    EXPECT_EQ(Main->FFileNames[4], (Pics + "f3.bmp").toStdString());
    EXPECT_EQ(Main->FSelection, (std::deque<int32_t>{3}));
    // The preview shows the new frame.
    ASSERT_TRUE(Main->FCurrentBitmap);
    EXPECT_EQ(Main->FCurrentBitmap->Width(), Main->FFrameBitmaps[3]->Width());
    EXPECT_TRUE(Main->ActionSaveProject->Enabled());
    // The remaining checks concern cells, which are looked at in the panels view alone.
    if (!panels)
      continue;
    ASSERT_TRUE(Main->CellsInStep(6));
    EXPECT_TRUE(Main->FSelectionShapes[3]->Visible());
    EXPECT_FALSE(Main->FSelectionShapes[2]->Visible());
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(Main->FDelayPanels[i]->Caption(), Txt("FrameDelayText").arg(Main->FDelays[i])) << i;
      const TBitmap& thumbnail = *Main->FThumbnails[i];
      const TColor shown = Main->FThumbImages[i]->Canvas()->Pixel(thumbnail.Width() / 2, thumbnail.Height() / 2);
      // Cell 3 must be the new grey one. Cells before it keep their colour, and those behind it
      // moved by one, so cell 4 shows FrameColor(3).
      const TColor own = i == 3 ? static_cast<TColor>(0xC0C0C0) : FrameColor(i < 3 ? i : i - 1);
      EXPECT_EQ(shown, own) << i;
    }
  }
}

TEST_F(HandBackTest, ReplacingInThePanelsViewDrawsTheNewThumbnailInItsCell)
{
  Project(3, true);
  ASSERT_TRUE(Replace(1, [](TFormEditor& editor) { DrawAll(editor, 0x40); }));
  ASSERT_TRUE(Main->CellsInStep(3));
  const TBitmap& thumbnail = *Main->FThumbnails[1];
  // The value 0x40 in each of the three channels gives 0x404040 in the middle of the thumbnail.
  EXPECT_EQ(Main->FThumbImages[1]->Canvas()->Pixel(thumbnail.Width() / 2, thumbnail.Height() / 2),
            static_cast<TColor>(0x404040));
  EXPECT_EQ(Main->FSelection, (std::deque<int32_t>{1}));
  EXPECT_TRUE(Main->FSelectionShapes[1]->Visible());
}

TEST_F(HandBackTest, AFloatingPictureIsFixedBeforeTheHandBack)
{
  for (bool add : {false, true}) {
    Project(2);
    DialogScript script;
    // Adding asks for a file name, while replacing finds one itself, so an answer is queued in the
    // add case alone.
    if (add)
      script.Queue(DialogAnswer::Files({Pics + "with.bmp"}));
    ASSERT_TRUE(WhileEditing(0, [&](TFormEditor& editor) {
      auto pasted = Plain(2, 2, clBlue);
      Clipboard()->Assign(*pasted);
      editor.ButPasteClick(nullptr);
      // A failed assertion leaves just this lambda. The editor is then closed by WhileEditing, and
      // the outer assertion reports the failure.
      ASSERT_TRUE(editor.Image1->Visible());
      add ? editor.ButAddClick(nullptr) : editor.ButExitClick(nullptr);
    }));
    // Replacing keeps index 0, while adding from frame 0 puts the new frame at index 1.
    const int index = add ? 1 : 0;
    // The 2 by 2 paste at the origin covers (1, 1). Pixel (3, 2) is the far corner of the 4 by 3
    // frame and must keep the frame's colour.
    EXPECT_EQ(PixelAt(*Main->FSourceBitmaps[index]->Picture(), 1, 1), clBlue) << add;
    EXPECT_EQ(PixelAt(*Main->FSourceBitmaps[index]->Picture(), 3, 2), FrameColor(0)) << add;
  }
}

TEST_F(HandBackTest, APictureTooLargeToCopyLeavesTheProjectAsItWas)
{
  Project(3);
  const std::vector<std::string> before = FileNames();
  EXPECT_THROW(WhileEditing(1,
                            [this](TFormEditor& editor) {
                              // The click comes first, and the work bitmap is exchanged
                              // afterwards, so the command meets the huge picture only when it
                              // takes over the result once the editor has closed.
                              editor.ButExitClick(nullptr);
                              // 90 megapixels: small at one bit a pixel, past the limits at 24.
                              Main->FWorkBitmap = std::make_unique<TBitmap>();
                              // The format is set before the size. At one bit a pixel 10000 by
                              // 9000 takes about 11 MB, at 24 bits it would take about 270 MB.
                              Main->FWorkBitmap->SetPixelFormat(pf1bit);
                              Main->FWorkBitmap->SetSize(10000, 9000);
                            }),
               EPictureTooLarge);
  // The exception must leave names, columns and selection as they were, and the cursor must be
  // back to normal.
  EXPECT_EQ(FileNames(), before);
  EXPECT_TRUE(Main->ColumnsInStep());
  EXPECT_EQ(Main->FSelection, (std::deque<int32_t>{1}));
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_TRUE(Main->FEffectsOnFrames);
}

// ---- the replace command's file ------------------------------------------------------

TEST_F(HandBackTest, TheReplacedFramesFileNeverOverwritesAnotherFile)
{
  // The base name ends at the first dot, so photo.old.JPG gives photo_1.JPG with the extension's
  // case kept, and a name that starts with a dot gets a fixed base. Types the editor does not
  // write become BMP in the Russian edition and PNG in the English one.
  struct Case {
    Edition Which;
    const char* Frame;
    // True marks a file the editor wrote earlier. It may be written over under the same name, as
    // clip_1.png is, but a change of type makes it look for a free name again.
    bool Own;
    // JPEG is used up to 1651 pixels. At 1652 clip_1.jpg turns into a PNG, and since clip_1.png is
    // taken the result is clip_1_1.png.
    int Width;
    QStringList Existing;
    const char* Written;
    const char* Magic;
  } const cases[] = {
      {Edition::Russian, "photo.old.JPG", false, 8, {}, "photo_1.JPG", "\xFF\xD8"},
      {Edition::Russian, "photo.old.JPG", false, 8, {"photo_1.JPG"}, "photo_2.JPG", "\xFF\xD8"},
      {Edition::Russian, ".hidden.png", false, 8, {}, "Velto_1.png", "\x89PNG"},
      {Edition::Russian, "icon.ico", false, 8, {}, "icon_1.bmp", "BM"},
      {Edition::English, "icon.ico", false, 8, {}, "icon_1.png", "\x89PNG"},
      {Edition::Russian, "drawing.wmf", false, 8, {}, "drawing_1.bmp", "BM"},
      {Edition::Russian, "clip_1.png", true, 8, {"clip_1.png"}, "clip_1.png", "\x89PNG"},
      {Edition::Russian, "clip_1.jpg", true, 1652, {"clip_1.jpg", "clip_1.png"}, "clip_1_1.png", "\x89PNG"},
      {Edition::Russian, "anim.gif", false, 8, {}, "anim_1.gif", "GIF8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Frame);
    Project(2, false, c.Which);
    // Each existing file holds its own name as content, so one that was overwritten or mixed up is
    // noticed.
    for (const QString& name : c.Existing)
      WriteFileBytes(Pics + name, "kept " + name.toUtf8());
    SetFrame(1, c.Frame, Plain(c.Width, 2, clRed), c.Own);
    ASSERT_TRUE(Replace(1));
    const QString written = Pics + c.Written;
    EXPECT_EQ(Main->FFileNames[1], written.toStdString());
    EXPECT_TRUE(FileBytes(written).startsWith(c.Magic));
    for (const QString& name : c.Existing) {
      if (name != c.Written) {
        EXPECT_EQ(FileBytes(Pics + name), "kept " + name.toUtf8()) << name.toStdString();
      }
    }
    // This field keeps the name the frame had before, without its folder, and not the name just
    // written.
    EXPECT_EQ(Main->FSaveFileName, QString(c.Frame));
  }
}

TEST_F(HandBackTest, ReplacedFramesAreWrittenAtTheOwnFilePresets)
{
  // The limit of 1651 holds for both sides: 1651 by 1000 stays JPEG, while 1000 by 1652 becomes
  // PNG because of its height.
  struct Case {
    Edition Which;
    const char* Frame;
    int Width;
    int Height;
    const char* Written;
  } const cases[] = {
      {Edition::Russian, "a.jpg", 1651, 1000, "a_1.jpg"}, {Edition::Russian, "b.jpeg", 1000, 1652, "b_1.png"},
      {Edition::Russian, "c.jpg", 600, 400, "c_1.jpg"},   {Edition::Russian, "d.png", 8, 4, "d_1.png"},
      {Edition::English, "e.png", 8, 4, "e_1.png"},       {Edition::Russian, "f.bmp", 8, 4, "f_1.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Frame);
    Project(1, false, c.Which);
    // The settings start far from the expected presets, so the values checked below must have been
    // set by the replacement.
    Main->FJpegQuality = 20;
    Main->FPngCompression = 1;
    Main->FPngInterlaced = true;
    Main->FPngTransparentColor = clRed;
    Main->FBmpPixelFormat = pf4bit;
    SetFrame(0, c.Frame, PatternBitmap(c.Width, c.Height));
    ASSERT_TRUE(Replace(0));
    const QString written = Pics + c.Written;
    ASSERT_EQ(Main->FFileNames[0], written.toStdString());
    const QByteArray bytes = FileBytes(written);
    if (QString(c.Written).endsWith(".jpg")) {
      EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
      EXPECT_EQ(Main->FJpegQuality, 100);
      // The table steps are read just for the 600 by 400 picture. For the larger one the file's
      // first bytes and the quality setting are enough.
      if (c.Width <= 700) {
        const std::vector<int> steps = JpegQuantSteps(bytes);
        ASSERT_FALSE(steps.empty());
        // At quality 100 the JPEG library scales each quantisation step down to 1, so a single
        // larger step would reveal a lower quality.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), 1), static_cast<long>(steps.size())) << "quality 100";
      }
    } else if (QString(c.Written).endsWith(".png")) {
      ASSERT_TRUE(bytes.startsWith("\x89PNG"));
      // Byte 28 is the interlace field: 8 bytes of signature, 8 of chunk length and type, 4 each
      // for width and height, then four one-byte fields come before it.
      EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 0) << "not interlaced";
      EXPECT_EQ(Main->FPngCompression, 9);
      EXPECT_FALSE(Main->FPngInterlaced);
      EXPECT_EQ(Main->FPngTransparentColor, c.Which == Edition::English ? clNone : clWhite);
    } else {
      EXPECT_TRUE(bytes.startsWith("BM"));
      EXPECT_EQ(Main->FBmpPixelFormat, Editor->FScreenFormat);
    }
  }
}

TEST_F(HandBackTest, AFolderThatTakesNoFileSendsTheFileToTheImagesFolder)
{
  Project(2);
  // The frame's folder is gone: no file can be made there.
  Main->SetFileName(1, (Pics + "gone/pic.png").toStdString());
  // The first numbered name is taken in the images folder too, so the search for a free number has
  // to start again there and ends at 2.
  WriteFileBytes(Images + "pic_1.png", "taken");
  ASSERT_TRUE(Replace(1));
  EXPECT_EQ(Main->FFileNames[1], (Images + "pic_2.png").toStdString());
  EXPECT_TRUE(FileBytes(Images + "pic_2.png").startsWith("\x89PNG"));
  EXPECT_EQ(FileBytes(Images + "pic_1.png"), "taken");
}

TEST_F(HandBackTest, ASecondFailureReachesTheExceptionBoxAndTheEditorStaysOpen)
{
  Project(2);
  // A name the file system takes, whose numbered form is one character too long.
  const QString base(250, QLatin1Char('a'));
  // The name has 254 characters with its extension, and "_1" makes it 256, one more than the usual
  // limit of 255. This fails in the pictures folder and in the images folder alike.
  SetFrame(1, base + ".png", Plain(5, 4, clRed));
  const std::vector<std::string> before = FileNames();
  const bool closed = WhileEditing(1, [](TFormEditor& editor) {
    // The exception is caught inside the lambda so that the editor's state can still be checked.
    // No modal result means that the form stays open.
    EXPECT_ANY_THROW(editor.ButExitClick(nullptr));
    EXPECT_EQ(editor.ModalResult(), mrNone);
  });
  EXPECT_FALSE(closed);
  EXPECT_EQ(FileNames(), before);
  // The failed second attempt must not leave a partial file behind either.
  EXPECT_TRUE(QDir(Images).entryList(QDir::Files).isEmpty());
}

// ---- add and save dialogs -----------------------------------------------------------

TEST_F(HandBackTest, TheAddDialogOffersJpegUpTo1651PixelsUnderTheEditorsTitle)
{
  // The two Russian rows sit on either side of the limit: JPEG is offered at a width of 1651 and
  // missing at 1652.
  struct Case {
    Edition Which;
    int Width;
    bool Jpeg;
    const char* Title;
  } const cases[] = {
      {Edition::Russian, 1651, true, "Сохранить кадр"},
      {Edition::Russian, 1652, false, "Сохранить кадр"},
      {Edition::English, 1651, true, "Save frame"},
  };
  for (const Case& c : cases) {
    Project(1, false, c.Which);
    SetFrame(0, "wide.bmp", Plain(c.Width, 2, clRed));
    DialogScript script;
    // Cancelling ends the add without a file, so the editor stays open and WhileEditing returns
    // false.
    script.Queue(DialogAnswer::Cancel());
    EXPECT_FALSE(WhileEditing(0, [](TFormEditor& editor) { editor.ButAddClick(nullptr); }));
    ASSERT_EQ(script.Log().size(), 1u);
    const DialogRecord& dialog = script.Log()[0];
    EXPECT_EQ(dialog.Caption, c.Title);
    EXPECT_EQ(dialog.Filters.contains("JPEG Image(*.jpg)"), c.Jpeg) << c.Width;
    EXPECT_EQ(dialog.DefaultExt, "bmp");
    EXPECT_EQ(Main->FrameCount(), 1);
  }
}

TEST_F(HandBackTest, AddingToAPathThatCannotBeWrittenKeepsTheEditorOpen)
{
  Project(2);
  // The palette has to be visible, since the test watches whether it stays above other windows
  // while the dialog is up.
  Palet->Show();
  std::vector<bool> during;
  DialogScript script;
  // Runs at the moment a dialog is asked for. This is the one chance to see the palette's state
  // during the save dialog, as the click returns after the dialogs are done.
  script.OnAsk([&](const DialogRecord& record) {
    if (record.Kind == DialogKind::SaveFile)
      during.push_back(WindowTopmost(*Palet));
  });
  // The folder "missing" is never created, so the file cannot be written. The second answer closes
  // the message that follows.
  script.Queue(DialogAnswer::Files({Pics + "missing/new.bmp"}));
  script.Queue(DialogAnswer::Button(IDOK));
  bool topmostAfter = false;
  EXPECT_FALSE(WhileEditing(0, [&](TFormEditor& editor) {
    editor.ButAddClick(nullptr);
    topmostAfter = WindowTopmost(*Palet);
  }));
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Вероятно, Вы указали неверный путь или имя файла. Попытайтесь задать другое "
                                  "полное имя файла.");
  // A single entry shows that the save dialog came up once, with the palette not topmost during
  // it. Afterwards it is topmost again.
  EXPECT_EQ(during, std::vector<bool>{false});
  EXPECT_TRUE(topmostAfter);
  EXPECT_EQ(Main->FrameCount(), 2);
}

TEST_F(HandBackTest, ANameNoWriterTakesIsRefusedAndNothingIsWritten)
{
  Project(2);
  DialogScript script;
  script.Queue(DialogAnswer::Files({Pics + "x.tif"}));
  script.Queue(DialogAnswer::Button(IDOK));
  // Cleared beforehand, so the 0 found at the end shows that the refused name did not count as an
  // added frame.
  Main->FEditorResult = 0;
  EXPECT_FALSE(WhileEditing(0, [](TFormEditor& editor) { editor.ButAddClick(nullptr); }));
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Неподдерживаемый файловый формат");
  EXPECT_EQ(script.Log()[1].Caption, "Ошибка");
  EXPECT_FALSE(QFile::exists(Pics + "x.tif"));
  EXPECT_EQ(Main->FEditorResult, 0);
  EXPECT_EQ(Main->FrameCount(), 2);
}

TEST_F(HandBackTest, AddingAGifWritesItAtTheOwnFilePresets)
{
  Project(1);
  // These settings differ from the presets expected below, so a writer that used them as they
  // stand would be caught.
  Main->FFrameGifReduction = rmNone;
  Main->FFrameGifBits = 4;
  Main->FFrameGifDither = dmStucki;
  Main->FFrameGifTransparent = true;
  DialogScript script;
  script.Queue(DialogAnswer::Files({Pics + "one.gif"}));
  ASSERT_TRUE(WhileEditing(0, [](TFormEditor& editor) { editor.ButAddClick(nullptr); }));
  EXPECT_TRUE(FileBytes(Pics + "one.gif").startsWith("GIF"));
  EXPECT_EQ(Main->FFrameGifReduction, rmQuantize);
  EXPECT_EQ(Main->FFrameGifBits, 8);
  EXPECT_EQ(Main->FFrameGifDither, dmNearest);
  EXPECT_EQ(Main->FFrameGifCompression, gcLZW);
  EXPECT_FALSE(Main->FFrameGifTransparent);
  EXPECT_EQ(Main->FrameCount(), 2);
}

TEST_F(HandBackTest, SavingACopyRunsTheOptionDialogAndHandsNothingBack)
{
  Project(1);
  Main->FShowPngOptions = true;
  // This name and the 7 below are marks that must still be there at the end, because saving a copy
  // is no hand-back.
  Main->FOutputFileName = "before";
  Main->FEditorResult = 7;
  DialogScript script;
  const QString path = Pics + "copy.png";
  script.Queue(DialogAnswer::Files({path}));
  QString optionDialog;
  // Starts as true, so the check fails if the option dialog never appears and the value is never
  // set.
  bool writtenBeforeOptions = true;
  EXPECT_FALSE(WhileEditing(0, [&](TFormEditor& editor) {
    auto pasted = Plain(2, 2, clBlue);
    Clipboard()->Assign(*pasted);
    editor.ButPasteClick(nullptr);
    // A second watch is needed inside the first, because the option form opens modally on top of
    // the editor. It must be in place before the save click.
    TModalWatch options = WhenFormShownModal([&](TForm* form) {
      optionDialog = form->ClassName();
      // The file must not exist yet at this point, since the options chosen in the form still
      // decide how it is written.
      writtenBeforeOptions = QFile::exists(path);
      form->SetModalResult(mrOk);
    });
    editor.ButSaveClick(nullptr);
    EXPECT_TRUE(editor.Image1->Visible()) << "the pasted picture still floats";
    // Saving leaves the form without a modal result, so it is WhileEditing that closes the editor.
    EXPECT_EQ(editor.ModalResult(), mrNone);
  }));
  EXPECT_EQ(optionDialog, "TPNGForm");
  EXPECT_FALSE(writtenBeforeOptions);
  EXPECT_TRUE(FileBytes(path).startsWith("\x89PNG"));
  EXPECT_EQ(Main->FSaveFileName, "copy.png");
  EXPECT_EQ(Main->FOutputFileName, "before");
  EXPECT_EQ(Main->FEditorResult, 7);
  EXPECT_EQ(Main->FrameCount(), 1);
}

// A type chosen in the add or save dialog and a name typed: the file is
// what the name says, and a bare name takes the chosen type's extension
// (1 BMP, 2 GIF, 3 JPEG, 4 PNG).
TEST_F(HandBackTest, ATypedNameAgainstTheChosenTypeGivesTheFormatTheNameSays)
{
  struct Case {
    const char* Typed;
    // Counts from 1 in the order of the dialog's types. It matters for the bare name "n" alone:
    // n.JPG typed under type 4 is still written as JPEG.
    int Filter;
    const char* Written;
    const char* Format;
  } const cases[] = {
      {"n", 1, "n.bmp", "BMP"},     {"n", 2, "n.gif", "GIF"},     {"n", 3, "n.jpg", "JPEG"},
      {"n", 4, "n.png", "PNG"},     {"n.png", 1, "n.png", "PNG"}, {"n.gif", 3, "n.gif", "GIF"},
      {"n.JPG", 4, "n.JPG", "JPEG"}, {"n.bmp", 2, "n.bmp", "BMP"},
  };
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    for (const bool add : {true, false}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(add ? "add " : "save ") + c.Typed + " as type " + std::to_string(c.Filter));
        Project(1, false, edition);
        // Each case gets an empty folder, so the exact listing below proves that one file was
        // written and no second one under another extension.
        const QString folder = TestTempDir() + "/typed/";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The typed names carry no folder, so the dialog's starting folder decides where the file
        // goes.
        Main->SaveDialog2->SetInitialDir(folder);
        Main->SaveDialog2->SetFileName(QString());
        DialogScript script;
        script.Queue(DialogAnswer::Files({QString::fromUtf8(c.Typed)}, c.Filter));
        const bool closed = WhileEditing(0, [add](TFormEditor& editor) {
          if (add)
            editor.ButAddClick(nullptr);
          else
            editor.ButSaveClick(nullptr);
        });
        // Adding closes the editor and saving leaves it open, so the result must equal the flag.
        // The frame count follows the same split, 2 against 1.
        EXPECT_EQ(closed, add);
        EXPECT_EQ(FileMagic(folder + c.Written), c.Format);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{c.Written});
        EXPECT_EQ(Main->FrameCount(), add ? 2 : 1);
      }
    }
  }
}

// ---- loading into an empty editor -----------------------------------------------------

TEST_F(HandBackTest, ALoadedPictureIsEditedAndAddedAtTheEndOfTheProject)
{
  struct Case {
    // The number of frames before the load is also the index the added frame must get: 2 in a
    // project of two, 0 in an empty one.
    int Frames;
    const char* Loaded;
    const char* Added;
  } const cases[] = {
      {2, "loaded.gif", "added.gif"}, // through the GIF reader
      {0, "loaded.bmp", "added.jpg"}, // through the picture reader
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Loaded);
    Project(c.Frames);
    auto picture = Plain(6, 5, clBlue);
    const QString loaded =
        QString(c.Loaded).endsWith(".gif") ? WriteGif(c.Loaded, *picture) : WriteBmp(c.Loaded, *picture);
    const QString added = Pics + c.Added;
    DialogScript script;
    // Answers are used up in the order they were queued, so the file to load comes before the name
    // to add under.
    script.Queue(DialogAnswer::Files({loaded}));
    script.Queue(DialogAnswer::Files({added}));
    // With -1 no frame is selected, so the editor opens empty and the load button has to supply
    // the picture.
    ASSERT_TRUE(WhileEditing(-1, [&](TFormEditor& editor) {
      editor.ButLoadClick(nullptr);
      ASSERT_TRUE(editor.FImage);
      EXPECT_EQ(editor.FImage->PixelFormat(), pf24bit);
      EXPECT_TRUE(SamePixels(*editor.FImage, *picture));
      EXPECT_TRUE(SamePixels(*editor.FOriginal, *picture));
      // The single entry is the loaded picture itself. There is nothing before it to return to,
      // which is why undo stays disabled.
      EXPECT_EQ(editor.FHistory.UndoStack().size(), 1u);
      EXPECT_FALSE(editor.ButUndo->Enabled());
      EXPECT_TRUE(editor.ButSelect->Down());
      EXPECT_TRUE(editor.FSelectTool);
      EXPECT_TRUE(editor.ButSave->Enabled());
      EXPECT_TRUE(editor.ButAdd->Enabled());
      EXPECT_EQ(editor.StatusBar1->Panels()->Items(0)->Text(), c.Loaded);
      EXPECT_EQ(editor.StatusBar1->Panels()->Items(1)->Text(), "6 x 5");
      editor.ButAddClick(nullptr);
    }));
    ASSERT_EQ(Main->FrameCount(), c.Frames + 1);
    EXPECT_EQ(Main->FFileNames[c.Frames], added.toStdString());
    EXPECT_FALSE(Main->FOwnFileFlags[c.Frames]) << "added as any file is";
    EXPECT_EQ(Main->FSelection, (std::deque<int32_t>{c.Frames}));
  }
}

// A GIF the library refuses is told with the file and the reason in the
// edition's words, the way the command tells a file that is no GIF.
TEST_F(HandBackTest, AGifThatCannotBeLoadedIsToldWithItsReason)
{
  for (const Edition edition : {Edition::Russian, Edition::English})
    for (const GifRefusalFiles::TRefused& file : GifRefusalFiles::All()) {
      // Files that do not count as GIF are passed over here. The next test loads such a file and
      // checks its message.
      if (!file.IsGif())
        continue;
      SCOPED_TRACE(std::string(file.Name) + (edition == Edition::English ? ", English" : ", Russian"));
      Project(0, false, edition);
      const QString path = WriteBytes("refused.gif", file.Bytes);
      DialogScript script;
      script.Queue(DialogAnswer::Files({path}));
      // The first answer picks the file and this one closes the error message, which makes the two
      // log entries expected below.
      script.Queue(DialogAnswer::Button(IDOK));
      WhileEditing(-1, [&](TFormEditor& editor) { editor.ButLoadClick(nullptr); });
      ASSERT_EQ(script.Log().size(), 2u);
      EXPECT_EQ(script.Log()[1].Text, GifRefusalFiles::RefusalText(edition, path, file));
      if (edition == Edition::English) {
        EXPECT_EQ(script.Log()[1].Caption, "Error");
      }
      EXPECT_EQ(Main->FrameCount(), 0);
    }
}

TEST_F(HandBackTest, APictureThatCannotBeLoadedKeepsThePictureAndItsHistory)
{
  struct Case {
    Edition Which;
    const char* Name;
    // The PNG row gives its length of 10 explicitly, because the bytes contain zeros. Without it
    // the array would end at the first zero and hold just the 8-byte signature.
    QByteArray Bytes;
    const char* Text;
    const char* Caption; // nullptr: not checked
  } const cases[] = {
      {Edition::Russian, "bad.gif", "not a GIF at all", "Проблема с GIF файлом.", nullptr},
      {Edition::English, "bad.gif", "not a GIF at all", "Bad GIF format", "Error"},
      {Edition::Russian, "cut.png", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), "Это не PNG.", nullptr},
      {Edition::Russian, "x.tif", "II*", "Неподдерживаемый файловый формат", "Ошибка"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project(0, false, c.Which);
    auto first = Plain(4, 3, clLime);
    // A good picture is loaded first, so the failing load has a picture, an original and a history
    // it could damage.
    const QString good = WriteBmp("good.bmp", *first);
    const QString bad = WriteBytes(c.Name, c.Bytes);
    DialogScript script;
    script.Queue(DialogAnswer::Files({good}));
    script.Queue(DialogAnswer::Files({bad}));
    script.Queue(DialogAnswer::Button(IDOK));
    WhileEditing(-1, [&](TFormEditor& editor) {
      editor.ButLoadClick(nullptr);
      // Drawing makes the image differ from its original and adds a second history entry, so the
      // checks can tell the current picture from the one first loaded.
      DrawAll(editor, 0x55);
      auto drawn = Copied(*editor.FImage);
      editor.ButLoadClick(nullptr);
      EXPECT_TRUE(SamePixels(*editor.FImage, *drawn));
      // The original must still be the picture as loaded, without the drawing, and the history
      // must keep its two entries: the load and the drawing.
      EXPECT_TRUE(SamePixels(*editor.FOriginal, *first));
      EXPECT_EQ(editor.FHistory.UndoStack().size(), 2u);
      EXPECT_EQ(editor.StatusBar1->Panels()->Items(0)->Text(), "good.bmp");
    });
    // Two file dialogs and one message. A missing third entry would mean that the bad file was
    // accepted or refused silently.
    ASSERT_EQ(script.Log().size(), 3u);
    EXPECT_EQ(script.Log()[2].Text, c.Text);
    if (c.Caption) {
      EXPECT_EQ(script.Log()[2].Caption, c.Caption);
    }
    EXPECT_EQ(Main->FrameCount(), 0);
  }
}
