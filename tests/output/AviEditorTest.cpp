// The AVI converter window: opening and describing a file, the codec's
// maker, stepping through frames, picking frames, and the guards around
// the reader.
#include "output/FormAVIEditor.h"

#include "output/AviToBitmap.h"
#include "output/AviWriter.h"
#include "platform/AviContainer.h"
#include "platform/Bitmap.h"
#include "platform/Streams.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/output/AviEditorTestSupport.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QFile>
#include <QTimer>

#include <cstring>

namespace {

// Low byte first, as RIFF stores its numbers: 40 goes out as 28 00 00 00 in hex.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// One RIFF chunk: four letters of id, the size, the data. The id must point to at least four
// characters, since exactly four are copied and no terminator is looked for.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& data)
{
  std::vector<uint8_t> b(id, id + 4);
  Put32(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  // The size field keeps the unpadded length, and a zero byte brings odd data to an even end,
  // where the next chunk must start: 3 bytes of data state size 3 and take 12 bytes in all.
  if (data.size() & 1)
    b.push_back(0);
  return b;
}
// The form type is the first four bytes of the list's data, so the size counts it. The children
// come from Chunk or List and are already padded, so they can be joined as they are. The outermost
// "RIFF" has the same layout and is built here too.
std::vector<uint8_t> List(const char* id, const char* form, const std::vector<std::vector<uint8_t>>& children)
{
  std::vector<uint8_t> data(form, form + 4);
  for (const auto& c : children)
    data.insert(data.end(), c.begin(), c.end());
  return Chunk(id, data);
}

// A bitmap header of w x h at bits per pixel with the compression.
std::vector<uint8_t> InfoHeader(int w, int h, int bits, uint32_t compression)
{
  std::vector<uint8_t> f;
  Put32(f, 40);
  Put32(f, static_cast<uint32_t>(w));
  // A negative height wraps to its two's complement, -5 to 0xFFFFFFFB, which a bitmap header reads
  // as rows stored from the top down.
  Put32(f, static_cast<uint32_t>(h));
  Put16(f, 1);
  Put16(f, static_cast<uint16_t>(bits));
  Put32(f, compression);
  // The fields after the compression (image size, resolution, colours used) stay 0; the size
  // written first, 40, has to match this length.
  f.resize(40, 0);
  return f;
}

// A stream header of the type at rate / scale frames a second.
std::vector<uint8_t> StreamHeader(uint32_t type, uint32_t scale, uint32_t rate, uint32_t length)
{
  std::vector<uint8_t> h;
  Put32(h, type);
  Put32(h, 0);
  Put32(h, 0);
  Put32(h, 0);
  Put32(h, 0);
  Put32(h, scale);
  Put32(h, rate);
  Put32(h, 0);
  Put32(h, length);
  // The zero fill covers the buffer size, quality, sample size and the frame rectangle, so a file
  // built with this states an empty rectangle.
  h.resize(56, 0);
  return h;
}

class AviEditorTest : public AviEditorFixture {
protected:
  // One stream of the given header and format, written by our container.
  QString HandMade(const QString& name, const AVISTREAMHEADER& header, std::vector<uint8_t> format,
                   const std::vector<std::vector<uint8_t>>& chunks)
  {
    const QString path = Path(name);
    // Declared before the container that writes to it, so it is destroyed after it, and the file
    // is closed by the time the path is returned.
    TFileStream file(path, fmCreate);
    AviContainer avi(file);
    const int s = avi.AddStream(header);
    avi.SetFormat(s, std::move(format));
    for (const auto& c : chunks)
      EXPECT_TRUE(avi.WriteChunk(s, c.data(), static_cast<uint32_t>(c.size()), 1, AVIIF_KEYFRAME));
    EXPECT_TRUE(avi.Finish());
    return path;
  }

  // For files whose headers are built byte by byte with Chunk and List, where HandMade takes only
  // a stream header, a format and chunks.
  QString Bytes(const QString& name, const std::vector<uint8_t>& bytes)
  {
    const QString path = Path(name);
    WriteFileBytes(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    return path;
  }

  QStringList MemoLines() const { return Editor->Memo1->Lines()->ToStringList(); }
  // Types into the time field (Edit2, milliseconds) or the frame field (Edit1, counted from 1) and
  // presses Return by calling the handler directly.
  void Enter(TEdit* edit, const QString& text, bool time)
  {
    edit->SetText(text);
    char16_t key = u'\r';
    if (time)
      Editor->Edit2KeyPress(nullptr, key);
    else
      Editor->Edit1KeyPress(nullptr, key);
    // The handler sets the key to 0 to show it has used the Return.
    EXPECT_EQ(key, 0);
  }
  // True only when the whole set is on. Its negation would hold with a single command off, so
  // tests that want them off ask AnyFrameCommandEnabled instead.
  bool FrameCommandsEnabled() const
  {
    return Editor->ActionSave->Enabled() && Editor->ActionSelect->Enabled() && Editor->XPCheckBox2->Enabled() &&
           Editor->Edit1->Enabled() && Editor->ActionSaveToAVI->Enabled();
  }
  bool AnyFrameCommandEnabled() const
  {
    return Editor->ActionSave->Enabled() || Editor->ActionCopy->Enabled() || Editor->ActionSelect->Enabled() ||
           Editor->ActionSelectAll->Enabled() || Editor->XPCheckBox2->Enabled() || Editor->Edit1->Enabled() ||
           Editor->ActionSaveToGif->Enabled() || Editor->ActionSaveFiles->Enabled();
  }
};

TEST_F(AviEditorTest, AnUncompressedFileIsDescribedAndItsFirstFrameShown)
{
  DialogScript script;
  Open(Written("plain.avi", 320, 240, 2), script);
  const QStringList lines = MemoLines();
  // Stops the test here if the description is short, before its lines are compared.
  ASSERT_GE(lines.size(), 12);
  // The rate comes from the period Written uses: 1000 / 40 ms = 25 frames a second.
  EXPECT_EQ(lines.mid(0, 9),
            (QStringList{"vids", "Без сжатия", " ", "---Основная информация---", "Ширина:     \t320",
                         "Высота:     \t240", "Кадры в сек:\t25", "Кол-ство потоков:\t1", "Avi длина:   \t2"}));
  const qsizetype video = lines.indexOf("---Инфо о видео потоке---");
  ASSERT_GT(video, 0);
  // Stream frames count from 0, so two frames end at 1, while the edit field below shows the first
  // frame as 1.
  EXPECT_EQ(lines.mid(video + 1, 5), (QStringList{"Ширина кадра:\t320", "Высота кадра:\t240", "Первый кадр:\t0",
                                                  "Последний кадр:\t1", "Всего кадров:\t2"}));
  EXPECT_TRUE(lines.contains("---Инфо о растре---"));
  EXPECT_TRUE(lines.contains("Битов в пикселе:\t24"));
  EXPECT_EQ(Panel(2), "Всего: 2");
  EXPECT_EQ(Panel(3), "Выбрано: 0");
  EXPECT_EQ(Editor->FFramePeriod, 40);
  EXPECT_TRUE(Editor->FFrameReady);
  EXPECT_TRUE(FrameCommandsEnabled());
  EXPECT_FALSE(Editor->ActionAddToProject->Enabled()); // no project open
  EXPECT_EQ(Editor->Edit1->Text(), "1");
  ASSERT_EQ(Editor->FFrameBitmap->Width(), 320);
  ASSERT_EQ(Editor->FFrameBitmap->Height(), 240);
  EXPECT_EQ(Editor->FFrameBitmap->ScanLine(100)[50], 0);
  // The one entry is the file dialog itself; a message box would have made it two.
  EXPECT_TRUE(script.Log().size() == 1 && script.Errors().isEmpty());
}

TEST_F(AviEditorTest, TheCodecsMakerComesFromTheCodecList)
{
  const QString mjpg = QString::fromStdString(TestDataPath("avi/mjpg.avi"));
  struct Case {
    const char* list; // nullptr: no list at all
    const char* maker;
  };
  // The list's key is matched whatever its case (mjpg for MJPG) and the maker is shown in
  // capitals. A list without the codec and no list at all give the same UNKNOWN.
  for (const Case& c : {Case{"[Codecs]\r\nmjpg=Maker X\r\n", "Кодек производства MAKER X"},
                        Case{"[Codecs]\r\nXVID=Someone\r\n", "Кодек производства UNKNOWN"},
                        Case{nullptr, "Кодек производства UNKNOWN"}}) {
    SCOPED_TRACE(c.maker);
    // The list of the round before would otherwise still be there for the case that has none.
    QFile::remove(Path("codecs.info"));
    if (c.list)
      WriteFileBytes(Path("codecs.info"), QByteArray(c.list));
    DialogScript script;
    Open(mjpg, script);
    const QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "vids");
    EXPECT_EQ(lines[1], "Сжатие: MJPG");
    EXPECT_EQ(lines[2], c.maker);
    EXPECT_TRUE(FrameCommandsEnabled());
  }
}

TEST_F(AviEditorTest, OnlyInfoDescribesWithoutDecoding)
{
  // With this box on, opening fills the description and the frame total but decodes no picture, so
  // the frame commands stay off.
  Editor->XPCheckBox1->SetCheckedSilently(true);
  DialogScript script;
  Open(Written("info.avi", 16, 8, 3), script);
  EXPECT_TRUE(MemoLines().contains("Всего кадров:\t3"));
  EXPECT_FALSE(Editor->FFrameReady);
  EXPECT_FALSE(AnyFrameCommandEnabled());
  EXPECT_TRUE(Editor->FFrameBitmap->Empty());
  EXPECT_EQ(Panel(2), "Всего: 3");
}

TEST_F(AviEditorTest, BadFilesGiveTheirMessages)
{
  AVISTREAMHEADER video;
  video.fccType = streamtypeVIDEO;
  video.dwScale = 1;
  video.dwRate = 25;
  AVISTREAMHEADER audio = video;
  audio.fccType = streamtypeAUDIO;
  struct Case {
    const char* name;
    QString path;
    const char* message;
    const char* memoLine; // a line the description shows
  };
  // Each file fails for one reason. The first has its full 4 x 4 x 4 = 64 bytes and fails on
  // compression 3, bit fields; the second has only an audio stream; the third would need 30000 x
  // 30000 x 3 = 2,700,000,000 bytes, more than a signed 32-bit size can hold.
  const std::vector<Case> cases = {
      {"bitfields", HandMade("bf.avi", video, InfoHeader(4, 4, 32, 3), {std::vector<uint8_t>(64)}),
       "Неподдерживаемый DIB формат", "Без сжатия: BITFIELDS"},
      {"no video", HandMade("auds.avi", audio, std::vector<uint8_t>(16), {{1, 2}}), "Отсутсвует видео поток.",
       "---Инфо об аудио потоке---"},
      {"huge frame", HandMade("huge.avi", video, InfoHeader(30000, 30000, 24, 0), {{1}}), "Не достаточно памяти.",
       "Ширина кадра:\t30000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogScript script;
    Open(c.path, script, 1);
    // The file dialog, then the message. It must be an ASSERT, as the next line reads the second
    // entry.
    ASSERT_EQ(script.Log().size(), 2u);
    EXPECT_EQ(script.Log()[1].Text, QString::fromUtf8(c.message));
    // The description is written before the picture is tried, so it is there even though the open
    // ends in a message.
    EXPECT_TRUE(MemoLines().contains(QString::fromUtf8(c.memoLine)));
    EXPECT_FALSE(AnyFrameCommandEnabled());
    EXPECT_EQ(Editor->PaintBox1->Width(), 0);
  }
}

TEST_F(AviEditorTest, AFileThatIsNoAviLeavesTheWindowAsItWas)
{
  {
    // This script ends with its block, so the log counted further down belongs to the second open
    // alone.
    DialogScript first;
    Open(Written("good.avi", 16, 8, 3), first);
  }
  const QString memo = Editor->Memo1->Text();
  // A RIFF WAVE file given the extension .avi.
  const QString wav =
      Bytes("sound.avi",
            List("RIFF", "WAVE", {Chunk("fmt ", std::vector<uint8_t>(16)), Chunk("data", std::vector<uint8_t>(8))}));
  DialogScript script;
  Open(wav, script, 1);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Это не AVI файл.");
  // Unlike the files of BadFilesGiveTheirMessages, which replace the description, a file refused
  // as no AVI leaves the earlier one open, with its text, commands and total.
  EXPECT_EQ(Editor->Memo1->Text(), memo);
  EXPECT_TRUE(FrameCommandsEnabled());
  EXPECT_EQ(Panel(2), "Всего: 3");
}

TEST_F(AviEditorTest, AnEmptyFrameRectangleTakesThePictureSize)
{
  AVISTREAMHEADER video;
  video.fccType = streamtypeVIDEO;
  video.dwScale = 1;
  video.dwRate = 25;
  DialogScript script;
  // A row of 7 pixels is 21 bytes, padded to 24, so the five rows take 5 * 24 bytes, each of value
  // 3. The height of -5 must come out as a paint box 5 high.
  Open(HandMade("rect.avi", video, InfoHeader(7, -5, 24, 0), {std::vector<uint8_t>(5 * 24, 3)}), script);
  EXPECT_TRUE(MemoLines().contains("Ширина кадра:\t7"));
  EXPECT_EQ(Editor->PaintBox1->Width(), 7);
  EXPECT_EQ(Editor->PaintBox1->Height(), 5);
  // Byte 20 is the last of the row's 21 picture bytes and row 4 the last row, so the far corner
  // was drawn too.
  EXPECT_EQ(Editor->FFrameBitmap->ScanLine(4)[20], 3);
}

TEST_F(AviEditorTest, ZeroRatesAndManyStreamsAreDescribedSafely)
{
  // A main header of 0 microseconds a frame and 100 video streams of rate 0.
  std::vector<uint8_t> avih(56, 0);
  std::vector<std::vector<uint8_t>> header = {Chunk("avih", avih)};
  for (int i = 0; i < 100; ++i)
    header.push_back(
        List("LIST", "strl",
             {Chunk("strh", StreamHeader(streamtypeVIDEO, 0, 0, 2)), Chunk("strf", InfoHeader(4, 2, 24, 0))}));
  // There is no "movi" list: the streams state 2 frames each, and the file holds no data for them.
  const QString path = Bytes("many.avi", List("RIFF", "AVI ", {List("LIST", "hdrl", header)}));
  DialogScript script;
  Open(path, script, 1); // whatever the first frame's decode tells
  // The message may or may not have come, so an answer left over is dropped before the next step
  // queues its own.
  script.DiscardAnswers();
  const QStringList lines = MemoLines();
  EXPECT_TRUE(lines.contains("Кадры в сек:\t0"));
  EXPECT_TRUE(lines.contains("Кадров в сек:\t0"));
  // Of the 100 streams only four are described.
  EXPECT_EQ(lines.count("---Инфо о видео потоке---"), 4);
  // A rate of 0 gives a period of 1 ms and not 0, so a time can still be turned into a frame
  // number.
  EXPECT_EQ(Editor->FFramePeriod, 1);
  // The frame the time names may give the message (libavformat lists
  // frames the data does not hold).
  script.Queue(DialogAnswer::Button(IDOK));
  Enter(Editor->Edit2, "7", true);
  script.DiscardAnswers();
}

TEST_F(AviEditorTest, DamagedFilesNeverCrash)
{
  const QByteArray whole = ReadFileBytes(Written("whole.avi", 16, 8, 3));
  // The first cut leaves an empty file. An odd step makes the later cuts fall on even and odd
  // offsets, inside headers as well as data.
  for (int cut = 0; cut < whole.size(); cut += 53) {
    SCOPED_TRACE(cut);
    const QString path = Path(QString("cut%1.avi").arg(cut));
    WriteFileBytes(path, whole.left(cut));
    DialogScript script;
    script.Queue(DialogAnswer::Files({path}));
    // How many messages come depends on the cut, so spare answers are queued for the open and both
    // steps and the rest discarded. The test checks only that the calls return.
    for (int i = 0; i < 4; ++i)
      script.Queue(DialogAnswer::Button(IDOK));
    Editor->ToolButOpenClick(nullptr);
    if (Editor->FFrameReady) {
      // A frame the cut file does not hold gives the message.
      Editor->CSpinButton1UpClick(nullptr);
      Editor->CSpinButton1DownClick(nullptr);
    }
    script.DiscardAnswers();
  }
}

TEST_F(AviEditorTest, TheTimeFieldSnapsToTheFrameStart)
{
  DialogScript script;
  Open(Written("steps.avi", 8, 6, 70), script);
  // 2500 / 40 is 62.5, so frame 62 is on view: field 63, start 62 * 40 = 2480. Written fills frame
  // i with byte i, so a pixel byte names the frame really decoded.
  Enter(Editor->Edit2, "2500", true);
  EXPECT_EQ(Editor->Edit1->Text(), "63");
  EXPECT_EQ(Editor->Edit2->Text(), "2480");
  EXPECT_EQ(Editor->FFrameBitmap->ScanLine(0)[0], 62);
  // A number past the end goes to the last frame: 70 in the field, frame 69, time 69 * 40 = 2760.
  Enter(Editor->Edit1, "500", false);
  EXPECT_EQ(Editor->Edit1->Text(), "70");
  EXPECT_EQ(Editor->Edit2->Text(), "2760");
  EXPECT_EQ(Editor->FFrameBitmap->ScanLine(0)[0], 69);
  Editor->CSpinButton1DownClick(nullptr);
  EXPECT_EQ(Editor->Edit1->Text(), "69");
  EXPECT_EQ(Editor->FFrameBitmap->ScanLine(0)[0], 68);
}

TEST_F(AviEditorTest, UpOnTheLastFrameOnlyRewritesTheFields)
{
  DialogScript script;
  Open(Written("last.avi", 8, 6, 10), script);
  Enter(Editor->Edit1, "10", false);
  ASSERT_EQ(Editor->FFrameBitmap->ScanLine(0)[0], 9);
  // A wrong time, to show that the Up click writes the field again: 9 * 40 = 360.
  Editor->Edit2->SetText("1");
  Editor->XPCheckBox2->SetCheckedSilently(true); // not the frame's state: no update may touch it
  Editor->CSpinButton1UpClick(nullptr);
  EXPECT_EQ(Editor->Edit1->Text(), "10");
  EXPECT_EQ(Editor->Edit2->Text(), "360");
  EXPECT_TRUE(Editor->XPCheckBox2->Checked());
  // Typed without Return, so frame 9 is still on view. Down counts from the field's text and stops
  // at the first frame; as that is another frame than the one on view, the select box is updated
  // this time.
  Editor->Edit1->SetText("1");
  Editor->CSpinButton1DownClick(nullptr);
  EXPECT_EQ(Editor->Edit1->Text(), "1");
  EXPECT_EQ(Editor->Edit2->Text(), "0");
  EXPECT_FALSE(Editor->XPCheckBox2->Checked());
}

TEST_F(AviEditorTest, PickingFramesFollowsTheSelectBox)
{
  DialogScript script;
  Open(Written("pick.avi", 8, 6, 12), script);
  Enter(Editor->Edit1, "5", false);
  // Execute toggles the frame on view, here frame 4, since the field counts from 1.
  Editor->ActionSelect->Execute();
  Enter(Editor->Edit1, "9", false);
  EXPECT_FALSE(Editor->XPCheckBox2->Checked());
  Editor->ActionSelect->Execute();
  EXPECT_EQ(Panel(3), "Выбрано: 2");
  Enter(Editor->Edit1, "5", false);
  EXPECT_TRUE(Editor->XPCheckBox2->Checked());
  EXPECT_TRUE(Editor->ActionSelect->Checked());
  Editor->ActionSelect->Execute();
  EXPECT_EQ(Panel(3), "Выбрано: 1");
  // The list holds frame numbers from 0: field 9 is frame 8, and field 5 was taken out again.
  EXPECT_EQ(Editor->FSelectedFrames, (std::deque<int>{8}));

  // Frame 8 is already picked; it must come out once and in its place, the list running 0 to 11. A
  // second run clears the list.
  Editor->ActionSelectAll->Execute();
  std::deque<int> all;
  for (int i = 0; i < 12; ++i)
    all.push_back(i);
  EXPECT_EQ(Editor->FSelectedFrames, all);
  EXPECT_TRUE(Editor->XPCheckBox2->Checked());
  EXPECT_EQ(Panel(3), "Выбрано: 12");
  Editor->ActionSelectAll->Execute();
  EXPECT_TRUE(Editor->FSelectedFrames.empty());
  EXPECT_FALSE(Editor->XPCheckBox2->Checked());
  EXPECT_EQ(Panel(3), "Выбрано: 0");
}

TEST_F(AviEditorTest, OpeningDuringADecodeWaitsForIt)
{
  DialogScript script;
  Open(Written("first.avi", 8, 6, 4), script);
  const QString second = Written("second.avi", 10, 4, 2);
  // Queued ahead, because the file dialog comes up while ReaderGetFrame below is still running.
  script.Queue(DialogAnswer::Files({second}));
  // The user's open command arrives while the decode lets messages through.
  QTimer::singleShot(0, Editor.get(), [this] { Editor->ToolButOpenClick(nullptr); });
  // The decode of the first file must finish with its picture although an open is asked for in its
  // midst. The open is carried out by the time the call returns, so the checks below see the
  // second file.
  EXPECT_TRUE(Editor->ReaderGetFrame(3, Editor->FFrameBitmap.get()));
  EXPECT_EQ(Editor->FAviFileName, second);
  EXPECT_EQ(Editor->FAviWidth, 10);
  EXPECT_EQ(Panel(2), "Всего: 2");
}

TEST_F(AviEditorTest, ClosingDuringADecodeWaitsForIt)
{
  DialogScript script;
  Open(Written("close.avi", 8, 6, 4), script);
  ASSERT_TRUE(Editor->Visible());
  QTimer::singleShot(0, Editor.get(), [this] { Editor->Close(); });
  // Closing lets go of the reader, which this call is still using, so the close has to wait until
  // the frame is decoded; once the call returns the window is hidden and the reader gone.
  EXPECT_TRUE(Editor->ReaderGetFrame(2, Editor->FFrameBitmap.get()));
  EXPECT_FALSE(Editor->Visible());
  EXPECT_EQ(Editor->FReader, nullptr);
  EXPECT_TRUE(Editor->Memo1->Text().isEmpty());
}

TEST_F(AviEditorTest, OpeningWhileAnExportRunsDoesNothing)
{
  DialogScript script;
  // No answer is queued: the open command must return before it shows its file dialog, which the
  // empty log proves.
  Editor->FBusy = true;
  Editor->ToolButOpenClick(nullptr);
  EXPECT_TRUE(script.Log().empty());
}

TEST_F(AviEditorTest, ShowingStartsEmptyAndNamesThePictureKind)
{
  // The fixture has already shown the window, so it is closed first for Show to do its starting
  // work again with the new extension.
  Editor->Close();
  Form->FGroupFrameExt = ".PNG";
  Editor->Show();
  EXPECT_EQ(Editor->FFileExt, ".png");
  EXPECT_EQ(Editor->ActionSaveFiles->Caption(), "Сохранять как PNG");
  EXPECT_EQ(Editor->ActionSaveFiles->Hint(), "Сохранять как PNG файлы");
  EXPECT_FALSE(AnyFrameCommandEnabled());
  EXPECT_EQ(Editor->Edit1->Text(), "0");
  // Activation words the caption anew, and takes the add command's extension from
  // FConverterFrameExt, a setting apart from the FGroupFrameExt set above.
  Editor->FormActivate(nullptr);
  EXPECT_EQ(Editor->ActionSaveFiles->Caption(), "Сохранить как PNG");
  EXPECT_EQ(Editor->ActionAddToProject->Hint(),
            QString("Добавить в текущий проект (как %1)").arg(Form->FConverterFrameExt));
}

} // namespace

namespace {

TEST_F(AviEditorTest, TheDescriptionsValuesStandInOneColumn)
{
  DialogScript script;
  Open(Written("column.avi", 32, 16, 2), script);
  // Measured in the memo's own font, as the tab stop is a distance in pixels and not a count of
  // letters.
  const QFontMetricsF metrics(Editor->Memo1->font());
  int labelled = 0;
  for (const QString& line : MemoLines()) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0)
      continue;
    ++labelled;
    // Every label ends before the one tab stop, so every value starts there.
    EXPECT_LT(metrics.horizontalAdvance(line.left(tab)), Editor->Memo1->tabStopDistance()) << line.toStdString();
  }
  // Without this the test would pass on a description that has no tabs at all.
  EXPECT_GE(labelled, 10);
}

} // namespace
