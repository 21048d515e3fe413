// Saving and opening projects through the main window.
#include "tests/app/ProjectTestSupport.h"

#include "gif/GIFImage.h"
#include "platform/Edition.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "tests/common/FullDiskStream.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/common/WavFixtures.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

// Runs the main window's save and open commands on real files in the test folder, then checks the
// bytes written, the frames rebuilt, the log, the status bar and the message boxes. Saving tests
// build a project with NewProject and AddFileBatch and store it through SaveAs or SaveProject;
// opening tests mostly write a project by hand and pass it to LoadProject. Where a dialog is
// expected, a DialogScript has to hold the answer before the command runs, and its log tells
// afterwards what was shown. Whether ActionSaveProject is enabled serves throughout as the sign
// that the project is modified.
QStringList LogLines(TAVIForm& form) { return form.Memo1->Lines()->ToStringList(); }

// Reads one status bar cell by position. The tests use 0 for the file name, 1 for the type, 2 for
// the canvas size and 4 for the frame count.
QString Panel(TAVIForm& form, int i) { return form.StatusBar1->Panels()->Items(i)->Text(); }

// Saves through the save-as dialog.
void SaveAs(TAVIForm& form, const QString& path)
{
  // The answer must be queued before Execute, which asks for the file name while it runs. The
  // script ends with this function, so a later dialog in the same test needs a script of its own.
  DialogScript script;
  script.Queue(DialogAnswer::Files({path}));
  form.ActionSaveAs->Execute();
}

// The frame values a project file keeps, for comparing two projects.
struct FrameValues {
  std::string File;
  uint16_t Delay;
  int32_t Flip, Sub;
  GIFOPTIONS Options;
  MYRECT Rect;
  bool Stretch;
  // The defaulted comparison goes through the members one after another, so a field added to the
  // struct is compared without further work, provided its type has an equality operator.
  friend bool operator==(const FrameValues&, const FrameValues&) = default;
};

// Gathers the form's parallel lists into one record per frame, index i being the same frame in
// each list. The braces fill FrameValues by position, so the order must follow its declaration;
// Flip and Sub share a type, and swapping them would still compile.
std::vector<FrameValues> Frames(const TAVIForm& f)
{
  std::vector<FrameValues> frames;
  for (int i = 0; i < f.FrameCount(); ++i)
    frames.push_back({f.FFileNames[i], f.FDelays[i], f.FFlipModes[i], f.FSubImageIndexes[i], f.FGifOptions[i],
                      f.FFrameRects[i], f.FStretchFlags[i]});
  return frames;
}

} // namespace

using ProjectFileCommandsTest = ProjectTest;

// Pins the whole file byte for byte: section order, key order, CRLF line ends and the default
// values of a fresh frame. A new or moved key has to be entered in the expected text too.
TEST_F(ProjectFileCommandsTest, AGifProjectWritesItsKeysInOrder)
{
  TAVIForm& form = Make();
  // The arguments after the form are the output type, 1 for GIF and 0 for AVI, then the canvas
  // width and height, as Type, Width and Height in the expected file show.
  NewProject(form, 1, 96, 96);
  // 40 x 30 fits inside the 96 x 96 canvas, so the stored Width_1 and Height_1 are the picture's
  // own size and differ from the canvas values.
  const QString png = Png("one.png", 40, 30);
  form.AddFileBatch({png}, 0);
  const QString path = Dir + "/gif.mcp";
  SaveAs(form, path);
  const QByteArray expected =
      "[Main]\r\nVersion=454rus\r\n[Parameters]\r\nNumber_frames=1\r\nWidth=96\r\nHeight=96\r\n"
      "Stretch=0\r\nRemove=0\r\nThumbnails=1\r\nList_frames=0\r\nType=1\r\nCrop=0\r\nMerge=0\r\n"
      "Optimize=0\r\nInterlaced=0\r\nTime=500\r\nMethod=0\r\n[Files]\r\nFile_1=" +
      png.toUtf8() +
      "\r\nTime_1=500\r\nFlip_1=0\r\nFrame_1=0\r\nColorDither_1=0\r\nColorReduction_1=7\r\n"
      "ReductionBit_1=8\r\nGIFCompression_1=0\r\nGIFTransparent_1=0\r\nDisposalMethod_1=0\r\n"
      "TransparentColor_1=16777215\r\nTransparentColorIndex_1=0\r\nStretch_1=0\r\nLeft_1=0\r\n"
      "Top_1=0\r\nWidth_1=40\r\nHeight_1=30\r\n";
  EXPECT_EQ(ReadFileBytes(path), expected);
  // A successful save clears the modified state and makes the new path the project's own: it
  // appears in the status bar, in the save dialog and at the head of the recent list.
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  EXPECT_EQ(Panel(form, 0), "gif.mcp");
  EXPECT_EQ(form.SaveDialog3->FileName(), path);
  EXPECT_EQ(form.FRecentProjects->Strings(0), path);
}

TEST_F(ProjectFileCommandsTest, AnAviProjectWritesItsSoundKeysAndSixteenKeysPerFrame)
{
  TAVIForm& form = Make();
  NewProject(form, 0, 50, 40);
  // 0x00FF00 is 65280 in decimal, the form in which the Background AVI key stores it.
  form.FAviBackColor = 0x00FF00;
  form.AddFileBatch({Png("a.png", 10, 8), Png("b.png", 12, 9)}, 0);
  const QString path = Dir + "/avi.mcp";
  SaveAs(form, path);
  const QStringList lines = QString::fromUtf8(ReadFileBytes(path)).split("\r\n");
  const int files = lines.indexOf("[Files]");
  // indexOf gives -1 when the section is absent; stopping here keeps the index arithmetic below
  // from working on a false position.
  ASSERT_GT(files, 0);
  // Ten lines come before this point: two section headings, Version, and the seven keys from
  // Number_frames to List_frames. Index 10 is therefore Type, and the slice runs up to the [Files]
  // heading.
  EXPECT_EQ(lines.mid(10, files - 10),
            QStringList({"Type=0", "Time=1000", "Sound=0", "Wav_File=", "Background AVI=65280"}));
  // Two frames of 16 keys make 32. A GIF frame has 17, the extra one being Time_n.
  EXPECT_EQ(lines.size() - 1 - (files + 1), 32); // the last line is the empty one after the last CRLF
  EXPECT_EQ(lines[files + 1], "File_1=" + Dir + "/a.png");
  EXPECT_EQ(lines[files + 2], "Flip_1=0");
  // The underscore matters: the project-wide Time=1000 is expected in an AVI file, and only the
  // per-frame Time_n keys must be absent.
  EXPECT_FALSE(lines.join('\n').contains("Time_"));
}

// Saves a project with changed frame values, opens it in both editions and saves it again. Equal
// frames show that nothing is lost in reading, and equal bytes show that nothing is lost or
// reordered in writing.
TEST_F(ProjectFileCommandsTest, SaveOpenSaveGivesTheSameFileInEitherEdition)
{
  TAVIForm& form = Make();
  NewProject(form, 1, 60, 50);
  const QString gif = Dir + "/anim.gif";
  ASSERT_TRUE(QFile::copy(QString::fromStdString(TestDataPath("gif/animated.gif")), gif));
  form.AddFileBatch({Png("big.png", 80, 20, Qt::blue), gif}, 0);
  // One frame comes from the PNG, so at least two must come from the animated GIF. That puts a
  // sub-image index other than zero into the file, and gives SetDelay a frame 2 to work on.
  ASSERT_GE(form.FrameCount(), 3);
  // The changes are spread over frames 0, 1 and 2, so a value read back into the wrong frame would
  // show in the comparison.
  form.SetFlipMode(1, 3);
  form.SetDelay(2, 1234);
  GIFOPTIONS options = form.FGifOptions[0];
  options.ColorDither = 3;
  options.ReductionBit = 5;
  options.GIFTransparent = true;
  form.SetGifOptions(0, options);
  // Within the 60 x 15 the stretched 80 x 20 picture fills, as the
  // commands keep a rectangle.
  form.SetFrameRect(0, {5, 7, 30, 12});
  form.SetStretchFlag(0, true);
  const QString first = Dir + "/first.mcp";
  SaveAs(form, first);
  // These are copies, so the comparisons in the loop do not depend on the first window staying
  // unchanged while others are made.
  const std::vector<FrameValues> saved = Frames(form);

  for (Edition edition : {Edition::Russian, Edition::English}) {
    SCOPED_TRACE(static_cast<int>(edition));
    TAVIForm& other = Make(edition);
    other.LoadProject(first);
    EXPECT_EQ(Frames(other), saved);
    EXPECT_EQ(other.FOutputType, 1);
    EXPECT_EQ(other.FFrameWidth, 60);
    EXPECT_FALSE(other.ActionSaveProject->Enabled());
    // An empty log and a hidden bottom panel mean that the project was rebuilt without complaint;
    // a project with a lost file shows the panel.
    EXPECT_TRUE(LogLines(other).isEmpty());
    EXPECT_FALSE(other.PanelBottom->Visible());
    EXPECT_EQ(other.SaveDialog3->FileName(), first);
    const QString second = Dir + "/second.mcp";
    // The first pass leaves this file behind. Writing into an existing project keeps its foreign
    // sections, so removing it makes sure the bytes compared come from this save alone.
    QFile::remove(second);
    SaveAs(other, second);
    QByteArray expected = ReadFileBytes(first);
    // The source was saved by the Russian edition, whose version carries the suffix "rus". That
    // line is the one permitted difference when the English edition saves the same project.
    if (edition == Edition::English)
      expected.replace("Version=454rus", "Version=454");
    EXPECT_EQ(ReadFileBytes(second), expected);
  }
}

TEST_F(ProjectFileCommandsTest, KeysInOtherCaseOrSectionAreFound)
{
  const QString png = Png("p.png", 30, 20);
  const QString path = Dir + "/loose.mcp";
  // Width stands in [Main] and [Other] but not in [Parameters], so the earlier one, 70, must win
  // over 1. LEFT_1 is found in [Other] although it belongs to [Files].
  WriteFileBytes(path, "[Main]\r\nwidth=70\r\nTYPE=1\r\n[Files]\r\nfile_1=" + png.toUtf8() +
                           "\r\nflip_1=2\r\n[Parameters]\r\nHeight=60\r\nnumber_frames=1\r\ntime=77\r\n"
                           "[Other]\r\nLEFT_1=4\r\nWidth=1\r\n");
  TAVIForm& form = Make();
  // Switched on beforehand so that the check after loading proves that LoadProject turns it off.
  form.FAutoSize = true;
  form.LoadProject(path);
  EXPECT_EQ(form.FFrameWidth, 70);
  EXPECT_EQ(form.FFrameHeight, 60);
  EXPECT_EQ(form.FOutputType, 1);
  EXPECT_EQ(form.FGifDelay, 77);
  EXPECT_FALSE(form.FAutoSize);
  ASSERT_EQ(form.FrameCount(), 1);
  EXPECT_EQ(form.FFlipModes[0], 2);
  // Left comes from the stray LEFT_1 and Top falls back to 0. With no Width_1 or Height_1 the
  // frame ends up at the picture's 30 x 20, not at the 70 x 60 canvas.
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{4, 0, 30, 20}));
  EXPECT_EQ(form.FDelays[0], 500); // no Time_1: the default GIF time, not [Parameters] Time
  EXPECT_TRUE(form.FProjectOpen);
  EXPECT_EQ(Panel(form, 0), "loose.mcp");
  EXPECT_EQ(Panel(form, 1), "GIF");
  EXPECT_EQ(Panel(form, 2), "Размер: 70 x 60");
  EXPECT_EQ(Panel(form, 4), "Всего: 1");
  EXPECT_EQ(form.ActionCreate->Caption(), "Создать анимированный GIF...");
}

TEST_F(ProjectFileCommandsTest, WhatCannotBeRebuiltIsLogged)
{
  const QString png = Png("ok.png", 10, 10);
  const QString gif = Dir + "/anim.gif";
  ASSERT_TRUE(QFile::copy(QString::fromStdString(TestDataPath("gif/animated.gif")), gif));
  const QString missing = Dir + "/gone.png";
  const QString path = Dir + "/broken.mcp";
  // Three entries fail or pass in different ways: File_1 does not exist, File_2 exists but has no
  // sub-image 99, and File_3 is good. The Type key is left out on purpose, which gives the first
  // log line and the AVI default.
  WriteFileBytes(path,
                 "[Parameters]\r\nNumber_frames=3\r\nWidth=20\r\nHeight=20\r\nThumbnails=0\r\n[Files]\r\nFile_1=" +
                     missing.toUtf8() + "\r\nFile_2=" + gif.toUtf8() + "\r\nFrame_2=99\r\nFile_3=" + png.toUtf8() +
                     "\r\nTime_3=5\r\n");
  TAVIForm& form = Make();
  form.LoadProject(path);
  // The type complaint comes first, then the frames in file order. Frame_2=99 counts from zero
  // while the message counts from one, hence 100.
  EXPECT_EQ(LogLines(form), QStringList({"Ошибка чтения расширения файла: по умолчанию принято AVI",
                                         "Не найден файл: " + missing, "Не найден кадр 100 в файл " + gif}));
  EXPECT_TRUE(form.PanelBottom->Visible());
  ASSERT_EQ(form.FrameCount(), 1);
  EXPECT_EQ(form.FOutputType, 0);
  EXPECT_EQ(form.FDelays[0], form.FRateAvi); // an AVI project ignores Time_n
  // Opening alone leaves the project unmodified: the file keeps the frames
  // whose pictures are out of reach.
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  // The one frame that loaded was third in the file but is frame 0 in the window, and it is the
  // one selected.
  EXPECT_EQ(form.FSelection, std::deque<int32_t>({0}));
  EXPECT_EQ(form.SaveDialog3->FileName(), path);
}

TEST_F(ProjectFileCommandsTest, AGifTheLibraryRefusesIsReportedNamingTheFileAndTheReasonInTheEditionsLanguage)
{
  const QString png = Png("ok.png", 10, 10);
  // A screen of w x h, a 2-colour global table; a frame at (left, 0) of
  // w x h with the data of one pixel.
  const auto gif = [](int screenWidth, int screenHeight, int left, int width, int height) {
    // GIF stores 16-bit numbers low byte first: 19877 is 0x4DA5 and becomes A5 4D.
    const auto le = [](int v) { return QByteArray(1, static_cast<char>(v & 0xFF)) + char((v >> 8) & 0xFF); };
    // The lengths 9 and 7 are given because the data contains zero bytes, at which a plain C
    // string would end. The nine bytes are the flags, the background index, the aspect byte and
    // two colours; the seven run from the descriptor's flags to the closing semicolon.
    return "GIF89a" + le(screenWidth) + le(screenHeight) + QByteArray("\x80\0\0\0\0\0\xFF\xFF\xFF", 9) + ',' +
           le(left) + le(0) + le(width) + le(height) + QByteArray("\0\x02\x02\x44\x01\0;", 7);
  };
  struct Case {
    // Also used as the GIF's file name, so it must be valid in a path.
    const char* name;
    QByteArray bytes;
    // Only the reason is held here; the sentence around it is built per edition below, with the
    // file name as %1 and the reason as %2.
    const char* russian;
    const char* english;
  };
  // A vector, because more cases are appended below. In the "cut" case the header, screen and
  // colours take 19 bytes, the comma is the 20th and Left takes two more, so 23 bytes end after
  // the first byte of the frame's Top. The case after it picks a shared file by index and depends
  // on the order of that list.
  std::vector<Case> cases = {
      {"text", "not a picture at all\r\n", "это не файл GIF", "it is not a GIF file"},
      {"frame", gif(1, 1, 0, 19877, 6346), "изображение слишком велико (19877 x 6346)",
       "the picture is too large (19877 x 6346)"},
      // A frame of width 0 takes the screen's size where it stands, and the
      // screen grows past what a picture may be.
      {"screen", gif(1, 9997, 10995, 0, 9997), "изображение слишком велико (10995 x 9997)",
       "the picture is too large (10995 x 9997)"},
      {"cut", gif(4, 4, 0, 4, 4).left(23), "файл обрывается до первого кадра",
       "the file is cut short before its first frame"},
      // Cut inside the image's descriptor, after the frame's control block.
      {"cut after a control block", GifRefusalFiles::All()[1].Bytes, "файл обрывается до первого кадра",
       "the file is cut short before its first frame"},
  };
  for (const GifRefusalFiles::TRefused& file : GifRefusalFiles::WithoutAnImage())
    cases.push_back({file.Name, file.Bytes, file.ReasonRu, file.ReasonEn});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString refused = Dir + "/" + c.name + ".gif";
    WriteFileBytes(refused, c.bytes);
    const QString path = Dir + "/refused.mcp";
    // The refused file is listed twice, the second time asking for sub-image 1, to show that the
    // box appears once per file while the log has a line per frame. File_3 proves that loading
    // goes on afterwards.
    WriteFileBytes(path, "[Parameters]\r\nNumber_frames=3\r\nType=1\r\nWidth=20\r\nHeight=20\r\nThumbnails=0\r\n"
                         "[Files]\r\nFile_1=" + refused.toUtf8() + "\r\nFile_2=" + refused.toUtf8() +
                         "\r\nFrame_2=1\r\nFile_3=" + png.toUtf8() + "\r\n");
    // Said once for the file, in the box the library's errors take; the
    // log says the file could not be read, not that it is not there.
    const struct {
      Edition edition;
      QString box, line;
    } editions[] = {
        {Edition::Russian, QStringLiteral("Не удаётся открыть файл GIF \"%1\": %2.").arg(refused, c.russian),
         "Не удаётся прочитать файл: " + refused},
        {Edition::English, QStringLiteral("Cannot open the GIF file \"%1\": %2.").arg(refused, c.english),
         "Cannot read the file: " + refused},
    };
    for (const auto& e : editions) {
      TAVIForm& form = Make(e.edition);
      DialogScript script;
      script.Queue(DialogAnswer::Button(IDOK));
      form.LoadProject(path);
      // An assertion that ends the test, because the lines after it read entry 0 of the log.
      ASSERT_EQ(script.Log().size(), 1u);
      EXPECT_EQ(script.Log()[0].Text, e.box);
      EXPECT_EQ(script.Log()[0].Caption, Application->Title());
      EXPECT_EQ(script.Log()[0].Icon, static_cast<int>(MB_ICONERROR));
      EXPECT_EQ(LogLines(form), QStringList({e.line, e.line}));
      // The other frames load.
      EXPECT_EQ(form.FrameCount(), 1);
    }
  }
}

// A trailing control block without an image counts as a sub-image that cannot be used, so asking
// for it must be logged as a frame not found instead of yielding an empty frame.
TEST_F(ProjectFileCommandsTest, AnEmptySubImageIsAMissingFrame)
{
  // A GIF whose last sub-image is extensions only.
  TGIFImage image;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(4, 3);
  image.Add(&bitmap);
  const QString source = Dir + "/real.gif";
  image.SaveToFile(source);
  QByteArray bytes = ReadFileBytes(source);
  // The file has to end with the GIF trailer, since the next step cuts off one byte and takes it
  // to be that semicolon.
  ASSERT_TRUE(bytes.endsWith(';'));
  bytes.chop(1);
  // Eight bytes of graphic control extension and a new trailer make nine. The length is needed
  // because the block contains zeros.
  bytes.append("\x21\xF9\x04\x00\x00\x00\x00\x00;", 9);
  const QString gif = Dir + "/tail.gif";
  WriteFileBytes(gif, bytes);
  const QString path = Dir + "/empty.mcp";
  // Frame_1=1 asks for the empty second sub-image, reported as frame 2. File_2 has no Frame key
  // and so takes sub-image 0, the real picture.
  WriteFileBytes(path, "[Parameters]\r\nType=1\r\nWidth=8\r\nHeight=8\r\n[Files]\r\nFile_1=" + gif.toUtf8() +
                           "\r\nFrame_1=1\r\nFile_2=" + gif.toUtf8() + "\r\n");
  TAVIForm& form = Make();
  form.LoadProject(path);
  EXPECT_EQ(LogLines(form), QStringList({"Не найден кадр 2 в файл " + gif}));
  EXPECT_EQ(form.FrameCount(), 1);
}

TEST_F(ProjectFileCommandsTest, DamagedFilesOpenWhatTheyCan)
{
  const QString png = Png("ok.png", 10, 10);
  // Repeatable garbage: 131 is odd, so any 256 bytes in a row hold each byte value once, including
  // zero, CR and LF. The sequence starts 7, 138, 13.
  QByteArray garbage(4096, '\0');
  for (int i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<char>((i * 131 + 7) % 256);
  const QByteArray good =
      "[Parameters]\r\nNumber_frames=1\r\nWidth=20\r\nHeight=20\r\nType=1\r\n[Files]\r\nFile_1=" + png.toUtf8() +
      "\r\nTime_1=300\r\nLeft_1=2\r\n";
  struct Case {
    const char* Name;
    QByteArray Bytes;
    // The number of frames expected after loading. Zero without Refused means the project opens
    // although its only picture could not be found.
    int Frames;
    bool Refused = false; // no frame count and no frame: told, and not opened
  };
  // The cuts are taken from the good text: one stops at "Tim", after a whole File_1 line, so the
  // frame loads; the other stops at "ok" within the path, which then names no file. The count of
  // two billion must not decide how long loading takes or how many frames there are.
  const Case cases[] = {
      {"garbage", garbage, 0, true},
      {"empty", QByteArray(), 0, true},
      {"no count, no frame", "[Parameters]\r\nWidth=20\r\nType=1\r\n", 0, true},
      {"cut in a key", good.left(good.indexOf("Time_1") + 3), 1},
      {"cut in the path", good.left(good.indexOf("ok.png") + 2), 0},
      {"count too large", QByteArray(good).replace("Number_frames=1", "Number_frames=2000000000"), 1},
      {"numbers out of range",
       "[Parameters]\r\nWidth=-4\r\nHeight=99999999999\r\nType=7\r\nTime=-1\r\nList_frames=9\r\n[Files]\r\nFile_1=" +
           png.toUtf8() +
           "\r\nFlip_1=9\r\nReductionBit_1=40\r\nColorReduction_1=200\r\nColorDither_1=-1\r\nWidth_1=0\r\n"
           "Left_1=-2147483648\r\nTop_1=2147483647\r\nTransparentColorIndex_1=300\r\n",
       1},
      {"garbage around a key", garbage + "\r\nFile_1=" + png.toUtf8() + "\r\n" + garbage, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Dir + "/damaged.mcp";
    WriteFileBytes(path, c.Bytes);
    TAVIForm& form = Make();
    QElapsedTimer timer;
    timer.start();
    DialogScript script;
    // An answer is queued only where a box is due. For the other cases the script's log must stay
    // empty, which shows that they open without asking.
    if (c.Refused)
      script.Queue(DialogAnswer::Button(IDOK));
    form.LoadProject(path);
    // A generous limit, there to catch a loader that walks up to the stated frame count instead of
    // the entries present.
    EXPECT_LT(timer.elapsed(), 10000);
    if (c.Refused) {
      ASSERT_EQ(script.Log().size(), 1u);
      EXPECT_TRUE(script.Log()[0].Text.contains(path)) << script.Log()[0].Text.toStdString();
      EXPECT_TRUE(script.Log()[0].Text.contains("Number_frames"));
      // A refused file must not become the project's save target, or the next save would be
      // offered over it.
      EXPECT_NE(form.SaveDialog3->FileName(), path);
      continue;
    }
    EXPECT_TRUE(script.Log().empty());
    EXPECT_EQ(form.FrameCount(), c.Frames);
    EXPECT_GT(form.FFrameWidth, 0);
    EXPECT_GT(form.FFrameHeight, 0);
    EXPECT_TRUE(form.FOutputType == 0 || form.FOutputType == 1);
    EXPECT_TRUE(form.FListNameMode >= 0 && form.FListNameMode <= 2);
    // Whatever the file says, the values kept must lie in the ranges the rest of the program works
    // with. Flip_1=9 and ReductionBit_1=40, for example, may not get through.
    for (int i = 0; i < form.FrameCount(); ++i) {
      EXPECT_TRUE(form.FFlipModes[i] >= 0 && form.FFlipModes[i] <= 3);
      EXPECT_TRUE(form.FGifOptions[i].ReductionBit >= 3 && form.FGifOptions[i].ReductionBit <= 8);
      EXPECT_LE(form.FGifOptions[i].ColorReduction, 9);
      EXPECT_LE(form.FGifOptions[i].ColorDither, 6);
      EXPECT_GE(form.FFrameRects[i].Left, 0);
      EXPECT_GT(form.FFrameRects[i].Width, 0);
    }
    // The type captions follow the file even when no frame was rebuilt.
    EXPECT_EQ(form.ActionCreate->Caption(), form.FOutputType == 1 ? "Создать анимированный GIF..." : "Создать AVI...");
    EXPECT_EQ(form.SaveDialog3->FileName(), path);
  }
}

TEST_F(ProjectFileCommandsTest, AProjectSavedAsUtf16Opens)
{
  // The Cyrillic name gives characters whose high byte is not zero, so swapped or dropped bytes
  // would spoil the path and the picture would not be found.
  const QString png = Png(QString::fromUtf8("кадр.png"), 30, 20);
  const QString text = "[Main]\r\nVersion=454rus\r\n[Parameters]\r\nNumber_frames=1\r\nWidth=30\r\nHeight=20\r\n"
                       "Type=1\r\n[Files]\r\nFile_1=" +
                       png + "\r\nTime_1=300\r\n";
  struct Case {
    const char* Name;
    QByteArray Bytes;
  };
  // The byte order marks, which tell the reader which of the two orders follows.
  QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
  // Splits each UTF-16 unit into its two bytes. The letter "к" is U+043A and becomes 3A 04 in the
  // first array and 04 3A in the second.
  for (const QChar c : text) {
    const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
    le.append(lo).append(hi);
    be.append(hi).append(lo);
  }
  for (const Case& c : {Case{"little-endian", le}, Case{"big-endian", be}}) {
    SCOPED_TRACE(c.Name);
    const QString path = Dir + "/utf16.mcp";
    WriteFileBytes(path, c.Bytes);
    TAVIForm& form = Make();
    form.LoadProject(path);
    ASSERT_EQ(form.FrameCount(), 1);
    EXPECT_EQ(QString::fromStdString(form.FFileNames[0]), png);
    EXPECT_EQ(form.FDelays[0], 300);
    EXPECT_EQ(form.FOutputType, 1);
    EXPECT_TRUE(LogLines(form).isEmpty());
  }
}

TEST_F(ProjectFileCommandsTest, AFileThatCannotBeReadLeavesTheOpenProject)
{
  TAVIForm& form = Make();
  NewProject(form, 0, 40, 40);
  form.AddFileBatch({Png("a.png", 10, 10)}, 0);
  const QString missing = Dir + "/nowhere.mcp";
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  form.LoadProject(missing);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_TRUE(script.Log()[0].Text.contains("nowhere.mcp"));
  EXPECT_EQ(form.FrameCount(), 1);
  // The path goes to the head of the recent list even though it could not be read; a save that
  // fails leaves no such entry.
  EXPECT_EQ(form.FRecentProjects->Strings(0), missing);
}

TEST_F(ProjectFileCommandsTest, AFullDiskSaveNamesTheFileAndTheCauseInTheEditionsLanguage)
{
  const struct {
    Edition Of;
    const char* Message;
  } cases[] = {{Edition::Russian, "Не удаётся записать файл \"%1\": на диске нет места."},
               {Edition::English, "Cannot write the file \"%1\": the disk is full."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Of));
    TAVIForm& form = Make(c.Of);
    NewProject(form, 1, 40, 40);
    form.AddFileBatch({Png("a.png", 10, 10)}, 0);
    const QString path = Dir + "/full.mcp";
    // The pass for the first edition leaves its file here, and the save below should start without
    // one.
    QFile::remove(path);
    SaveAs(form, path);
    const QByteArray saved = ReadFileBytes(path);
    // Makes the project modified again, so that the save command is enabled and has something new
    // to write.
    form.AddFileBatch({Png("b.png", 10, 10)}, 1);
    ASSERT_TRUE(form.ActionSaveProject->Enabled());
    // Puts a stream with a limit of 100 in front of the real one. The project's text is longer
    // than that, so the write fails part of the way through.
    ReplacingFile::SetStreamFilterForTest(
        [](TStream& file) { return std::make_unique<FullDiskStream>(file, 100); });
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    form.ActionSaveProject->Execute();
    // The filter is set through a static function and outlives this window. It is taken off before
    // the assertions, because a failing ASSERT returns at once and would leave it in force for
    // later tests.
    ReplacingFile::SetStreamFilterForTest(nullptr);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text, QString::fromUtf8(c.Message).arg(path));
    EXPECT_EQ(script.Log()[0].Icon, static_cast<int>(MB_ICONERROR));
    EXPECT_TRUE(form.ActionSaveProject->Enabled());
    EXPECT_EQ(ReadFileBytes(path), saved);
    // The pattern and the Hidden flag also catch a temporary file left next to the target,
    // whatever ending it has.
    EXPECT_EQ(QDir(Dir).entryList({QStringLiteral("full.mcp*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("full.mcp")});
  }
}

TEST_F(ProjectFileCommandsTest, AFailedSaveKeepsTheProjectModifiedAndTheOldFile)
{
  TAVIForm& form = Make();
  NewProject(form, 1, 40, 40);
  form.AddFileBatch({Png("a.png", 10, 10)}, 0);
  // A folder that bears the project's name makes the target impossible to write as a file.
  const QString folderTarget = Dir + "/folder.mcp";
  QDir().mkpath(folderTarget);
  const struct {
    QString Target;
    const char* Reason;
  } failures[] = {{folderTarget, "под этим именем папка"}, {Dir + "/no/such/folder/x.mcp", "папка не существует"}};
  for (const auto& failure : failures) {
    const QString& target = failure.Target;
    SCOPED_TRACE(target.toStdString());
    // Set by hand before each attempt, so the check after it shows that a failed save does not
    // clear the modified state.
    form.ActionSaveProject->SetEnabled(true);
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    EXPECT_FALSE(form.SaveProject(target));
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text,
              QStringLiteral("Не удаётся записать файл \"%1\": %2.").arg(target, QString::fromUtf8(failure.Reason)));
    EXPECT_TRUE(form.ActionSaveProject->Enabled());
  }
  EXPECT_TRUE(QFileInfo(folderTarget).isDir());

  // A save-as that fails keeps the project's file as it was.
  const QString good = Dir + "/good.mcp";
  SaveAs(form, good);
  ASSERT_TRUE(QFile::exists(good));
  const QByteArray before = ReadFileBytes(good);
  // The good save has just disabled the command; enabling it again stands in for a later change to
  // the project.
  form.ActionSaveProject->SetEnabled(true);
  {
    DialogScript script;
    script.Queue(DialogAnswer::Files({Dir + "/no/such/y.mcp"}));
    // The second answer is for the error box that follows the file dialog, hence two log entries.
    script.Queue(DialogAnswer::Button(IDOK));
    form.ActionSaveAs->Execute();
    EXPECT_EQ(script.Log().size(), 2u);
  }
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_NE(form.FRecentProjects->Strings(0), Dir + "/no/such/y.mcp");
  EXPECT_EQ(form.SaveDialog3->FileName(), good);
  EXPECT_EQ(ReadFileBytes(good), before);
}

TEST_F(ProjectFileCommandsTest, APathWithALineBreakIsNotSaved)
{
  TAVIForm& form = Make();
  NewProject(form, 0, 40, 40);
  // This needs a file system that accepts a line feed in a name. In a project file, which is read
  // line by line, such a path would be split in two.
  const QString odd = Png("two\nlines.png", 10, 10);
  form.AddFileBatch({odd}, 0);
  ASSERT_EQ(form.FrameCount(), 1);
  const QString path = Dir + "/odd.mcp";
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_FALSE(form.SaveProject(path));
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_TRUE(script.Log()[0].Text.contains(odd));
  EXPECT_EQ(script.Log()[0].Caption, "Ошибка");
  // The path is checked before anything is written, so not even an empty file appears.
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(ProjectFileCommandsTest, TheSoundFileIsCheckedWhenAProjectOpens)
{
  const QString wav = Dir + "/s.wav";
  WavSpec spec;
  // One second of sound at 176400 bytes per second, which is 44100 samples of two channels with
  // two bytes each; the duration check below expects 1000 ms.
  spec.DataSize = 176400;
  WriteFileBytes(wav, MakeWav(spec));
  const QString alaw = Dir + "/alaw.wav";
  // Format tag 6 is A-law, so this is a well-formed WAV file whose coding is not accepted.
  spec.FormatTag = 6;
  WriteFileBytes(alaw, MakeWav(spec));
  const QString gone = Dir + "/gone.wav";
  struct Case {
    QString File;
    QStringList Log;
    bool Sound;
  };
  const Case cases[] = {
      {wav, {}, true},
      {alaw, {alaw + ": is not standard WAV file."}, false},
      {gone, {"Не найден звуковой файл: " + gone}, false},
  };
  for (const Case& c : cases) {
    const QString path = Dir + "/sound.mcp";
    // A project saved with no frames, as the writer writes one.
    WriteFileBytes(path,
                   "[Parameters]\r\nNumber_frames=0\r\nType=0\r\nSound=1\r\nWav_File=" + c.File.toUtf8() + "\r\n");
    // The file states Number_frames=0, so it opens as a project without frames; a file with
    // neither a count nor a frame is refused.
    TAVIForm& form = Make();
    form.LoadProject(path);
    EXPECT_EQ(LogLines(form), c.Log);
    EXPECT_EQ(form.FAddSound, c.Sound);
    EXPECT_EQ(form.FWavFile, c.Sound ? c.File : QString());
    if (c.Sound) {
      EXPECT_EQ(form.FWavDurationMs, 1000);
    }
    // A sound problem alone does not make the project modified.
    EXPECT_FALSE(form.ActionSaveProject->Enabled());
  }
}

TEST_F(ProjectFileCommandsTest, TheOpenCommandAsksTheSaveQuestionFirst)
{
  TAVIForm& form = Make();
  NewProject(form, 0, 40, 40);
  ASSERT_TRUE(form.ActionSaveProject->Enabled());
  {
    DialogScript script;
    // Cancel must end the command there: one log entry means that the file dialog never came up.
    script.Queue(DialogAnswer::Button(IDCANCEL));
    form.ItemOpen->Click();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text, "Сохранить изменения в проекте?");
  }
  const QString png = Png("a.png", 10, 10);
  const QString path = Dir + "/open.mcp";
  WriteFileBytes(path, "[Files]\r\nFile_1=" + png.toUtf8() + "\r\n");
  {
    DialogScript script;
    // Answers are used in order: No to the save question, then the file to open. This round goes
    // through the toolbar button, the first one through the menu item.
    script.Queue(DialogAnswer::Button(IDNO));
    script.Queue(DialogAnswer::Files({path}));
    script.Queue(DialogAnswer::Button(IDOK)); // nothing should need it
    form.ToolButOpen->Click();
    // Clears the spare OK if no box took it.
    script.DiscardAnswers();
    ASSERT_GE(script.Log().size(), 2u);
    EXPECT_EQ(script.Log()[1].Filters.size(), 1);
  }
  EXPECT_EQ(form.FrameCount(), 1);
  EXPECT_EQ(form.SaveDialog3->FileName(), path);
}

TEST_F(ProjectFileCommandsTest, AStoredRectangleLargerThanItsPictureIsNarrowedAsTheCommandsDo)
{
  // A 300 x 200 picture on a 200 x 150 canvas shows 200 x 133 scaled, or its
  // top-left 200 x 150 cut; a file that stores the picture's own size (an
  // edited file, another canvas) gets the frame those commands would give,
  // not one padded past its picture.
  struct Case {
    int Stretch;
    MYRECT Expected;
  };
  const QString png = Png("big.png", 300, 200, Qt::red);
  // The scale is the smaller of 200/300 and 150/200, which is 2/3, and 200 * 2/3 rounds down to
  // 133.
  for (const Case& c : {Case{1, {0, 0, 200, 133}}, Case{0, {0, 0, 200, 150}}}) {
    SCOPED_TRACE(c.Stretch);
    const QString path = Dir + "/wide.mcp";
    WriteFileBytes(path, "[Parameters]\r\nWidth=200\r\nHeight=150\r\nType=0\r\nNumber_frames=1\r\n[Files]\r\nFile_1=" +
                             png.toUtf8() + "\r\nStretch_1=" + QByteArray::number(c.Stretch) +
                             "\r\nLeft_1=0\r\nTop_1=0\r\nWidth_1=300\r\nHeight_1=200\r\n");
    TAVIForm& form = Make();
    form.LoadProject(path);
    ASSERT_EQ(form.FrameCount(), 1);
    EXPECT_EQ(form.FFrameRects[0], c.Expected);
    const TBitmap& working = *form.FFrameBitmaps[0];
    ASSERT_EQ(working.Width(), c.Expected.Width);
    ASSERT_EQ(working.Height(), c.Expected.Height);
    // The source is plain red, so a strip of padding would show up as pixels of another colour. In
    // a TColor the low byte is red, which makes 0x0000FF red and not blue.
    int notRed = 0;
    for (int y = 0; y < working.Height(); ++y)
      for (int x = 0; x < working.Width(); ++x)
        notRed += working.PixelColor(x, y) != TColor(0x0000FF);
    EXPECT_EQ(notRed, 0);
  }
}
