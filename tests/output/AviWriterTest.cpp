/*
 * Drives the AVI writer through its handle calls (create, set compression, add frames, add sound,
 * close) and checks the bytes of the finished file with AviInspect, independently of the reader. A
 * file is inspected only after the close, which completes it or leaves the target untouched. The
 * tests also pin down the writer's error state: bad parameters and a refused second sound format
 * leave it usable, while a wrong frame size, an unknown codec or an unreadable sound makes later
 * additions give AVIERR_ERROR. What the close then returns depends on whether good frames were
 * already written.
 */
#include "output/AviWriter.h"

#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/ReplacingFile.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/AviInspect.h"
#include "tests/common/FullDiskStream.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WavFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Gives each test an emptied folder of its own and undoes the settings that outlive a test object:
// the edition and the stream filter.
class AviWriterTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Result texts depend on the edition, and the tests compare the Russian ones unless they
    // switch it themselves.
    SetEdition(Edition::Russian);
    dir = TestTempDir() + "/avi-" + QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
  void TearDown() override
  {
    // The filter is set through a static function, so one left behind would limit the files of
    // later tests too.
    ReplacingFile::SetStreamFilterForTest(nullptr);
    SetEdition(Edition::Russian);
  }
  QString Path(const QString& name) const { return dir + "/" + name; }

  // A bitmap whose every pixel differs from its neighbours in the rows.
  static std::unique_ptr<TBitmap> Striped(int w, int h, TPixelFormat format)
  {
    auto bmp = BlankBitmap(w, h, format);
    for (int y = 0; y < h; ++y) {
      uint8_t* row = bmp->ScanLine(y);
      // Runs over the padding as well and wraps at 256: byte 90 of row 2 is 270 + 22 = 292, stored
      // as 36.
      for (int x = 0; x < bmp->BytesPerLine(); ++x)
        row[x] = static_cast<uint8_t>(x * 3 + y * 11);
    }
    return bmp;
  }

  // Writes the frames with the default (uncompressed) stream; 0 expected from every step.
  QString WriteFrames(const QString& name, const std::vector<const TBitmap*>& frames, int period = 200,
                      const QString& wav = QString())
  {
    // The steps are EXPECT, so a failure is reported but the writer is still closed and the path
    // returned. Callers then find the fault again in the file they inspect.
    const QString path = Path(name);
    TAviWriter* w = AviWriterCreate(path, period);
    EXPECT_NE(w, nullptr);
    AVICOMPRESSOPTIONS none;
    EXPECT_EQ(AviWriterSetCompression(w, frames.front(), &none), 0);
    for (const TBitmap* f : frames)
      EXPECT_EQ(AviWriterAddFrame(w, f), 0);
    if (!wav.isEmpty()) {
      EXPECT_EQ(AviWriterAddWav(w, wav, SND_FILENAME), 0);
    }
    EXPECT_EQ(AviWriterClose(w), 0);
    return path;
  }

  // The code AviWriterAddWav gives for a WAV of these bytes, with the boxes it showed.
  int AddWavBytes(const QByteArray& wav, std::vector<DialogRecord>* boxes = nullptr, AviInspect* file = nullptr)
  {
    const QString wavPath = Path("sound.wav");
    WriteFileBytes(wavPath, wav);
    auto frame = Striped(8, 4, pf24bit);
    const QString path = Path("sound.avi");
    TAviWriter* w = AviWriterCreate(path, 100);
    // No compression is set here: the first frame alone settles the video format. The frame goes
    // in before the sound, so the file has a picture even when the WAV is rejected.
    EXPECT_EQ(AviWriterAddFrame(w, frame.get()), 0);
    DialogScript script;
    // Only some WAVs lead to a box. The answer is queued for those and discarded below when nobody
    // asked for it.
    script.Queue(DialogAnswer::Button(IDOK));
    const int code = AviWriterAddWav(w, wavPath, SND_FILENAME);
    if (boxes)
      *boxes = script.Log();
    script.DiscardAnswers();
    // The close must succeed whatever code the WAV gave, because a bad sound may not cost the
    // video.
    EXPECT_EQ(AviWriterClose(w), 0);
    if (file)
      *file = AviInspect(ReadFileBytes(path));
    return code;
  }

  QString dir;
};

TEST_F(AviWriterTest, ThreeTrueColourFramesGiveTheStreamHeaderChunksAndIndex)
{
  auto a = Striped(100, 50, pf24bit), b = Striped(100, 50, pf24bit), c = Striped(100, 50, pf24bit);
  // The byte was 0. a and c are alike, so this one tells the middle frame from its neighbours if
  // chunks get mixed up.
  b->ScanLine(0)[0] = 0xEE;
  const AviInspect avi(ReadFileBytes(WriteFrames("three.avi", {a.get(), b.get(), c.get()})));
  ASSERT_TRUE(avi.Valid);
  EXPECT_EQ(avi.Form, "AVI ");
  ASSERT_EQ(avi.Streams.size(), 1u);
  EXPECT_EQ(avi.Streams[0].Strh.left(4), "vids");
  EXPECT_EQ(avi.Strh(0, 4), 0u);      // fccHandler
  // The period of 200 ms is stored as scale 200 over rate 1000, 5 frames a second.
  EXPECT_EQ(avi.Strh(0, 20), 200u);   // dwScale
  EXPECT_EQ(avi.Strh(0, 24), 1000u);  // dwRate
  EXPECT_EQ(avi.Strh(0, 32), 3u);     // dwLength
  // The largest chunk: 100 pixels x 3 bytes x 50 rows, with no padding since 300 divides by 4.
  EXPECT_EQ(avi.Strh(0, 36), 15000u); // dwSuggestedBufferSize
  EXPECT_EQ(avi.Strh(0, 44), 0u);     // dwSampleSize
  // The frame rectangle is four 16-bit numbers: left, top, right, bottom.
  EXPECT_EQ(AviInspect::U16(avi.Streams[0].Strh, 48), 0);
  EXPECT_EQ(AviInspect::U16(avi.Streams[0].Strh, 50), 0);
  EXPECT_EQ(AviInspect::U16(avi.Streams[0].Strh, 52), 100);
  EXPECT_EQ(AviInspect::U16(avi.Streams[0].Strh, 54), 50);
  EXPECT_EQ(avi.Streams[0].Strf.size(), 40);
  EXPECT_EQ(AviInspect::U32(avi.Avih, 0), 200000u); // microseconds a frame
  EXPECT_EQ(AviInspect::U32(avi.Avih, 16), 3u);     // total frames
  ASSERT_EQ(avi.Movi.size(), 3u);
  const TBitmap* frames[] = {a.get(), b.get(), c.get()};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(avi.Movi[i].Id, "00db");
    ASSERT_EQ(avi.Movi[i].Size, 15000u);
    // Bottom-up: the stored first row is the bitmap's last.
    for (int y = 0; y < 50; ++y)
      ASSERT_EQ(std::memcmp(avi.Bytes.constData() + avi.Movi[i].Offset + 300 * y, frames[i]->ScanLine(49 - y), 300), 0)
          << "frame " << i << " row " << y;
  }
  ASSERT_EQ(avi.Index.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(avi.Index[i].Id, "00db");
    // 0x10 is AVIIF_KEYFRAME; each uncompressed frame stands on its own.
    EXPECT_EQ(avi.Index[i].Flags, 0x10u);
    EXPECT_EQ(avi.Index[i].Size, 15000u);
    // Index offsets count from MoviStart to the chunk's header. The 8 bytes of id and size lie
    // between that and the data, which is where Movi's offset points.
    EXPECT_EQ(avi.MoviStart + avi.Index[i].Offset + 8, avi.Movi[i].Offset);
  }
}

TEST_F(AviWriterTest, PaletteFramesCarryTheirColourTable)
{
  auto frame = Striped(30, 20, pf8bit);
  std::vector<TRGBQuad> table(256);
  for (int i = 0; i < 256; ++i)
    table[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
  frame->SetColorTable(table);
  const AviInspect avi(ReadFileBytes(WriteFrames("palette.avi", {frame.get()})));
  ASSERT_TRUE(avi.Valid);
  const QByteArray& strf = avi.Streams[0].Strf;
  // A 40-byte header plus 256 entries of 4 bytes.
  ASSERT_EQ(strf.size(), 1064);
  EXPECT_EQ(AviInspect::U16(strf, 14), 8);
  EXPECT_EQ(AviInspect::U32(strf, 32), 256u);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(static_cast<uint8_t>(strf[40 + 4 * i]), table[i].rgbBlue);
    ASSERT_EQ(static_cast<uint8_t>(strf[41 + 4 * i]), table[i].rgbGreen);
    ASSERT_EQ(static_cast<uint8_t>(strf[42 + 4 * i]), table[i].rgbRed);
  }
}

TEST_F(AviWriterTest, SixteenBitFramesAreWrittenAsPlainFiveFiveFive)
{
  auto frame = BlankBitmap(2, 1, pf16bit);
  // 5-6-5: pure green (all six bits) and a red with green's lowest bit set.
  const uint16_t pixels[2] = {0x07E0, static_cast<uint16_t>(0xF800 | 0x0020)};
  std::memcpy(frame->ScanLine(0), pixels, 4);
  const AviInspect avi(ReadFileBytes(WriteFrames("sixteen.avi", {frame.get()})));
  ASSERT_TRUE(avi.Valid);
  const QByteArray& strf = avi.Streams[0].Strf;
  EXPECT_EQ(AviInspect::U16(strf, 14), 16);
  EXPECT_EQ(AviInspect::U32(strf, 16), 0u); // BI_RGB, no masks
  // Green drops its lowest bit: 63 becomes 31, and 31 << 5 is 0x03E0. In the second pixel red
  // moves down one place to 0x7C00 and the lone green bit disappears.
  EXPECT_EQ(AviInspect::U16(avi.Bytes, avi.Movi[0].Offset), 0x03E0);
  EXPECT_EQ(AviInspect::U16(avi.Bytes, avi.Movi[0].Offset + 2), 0x7C00);
}

TEST_F(AviWriterTest, SoundFollowsTheVideoWithItsStreamHeader)
{
  // scale is the bytes in one sample across the channels, and samples is bytes divided by scale:
  // 176400 / 4 = 44100.
  struct Case {
    uint16_t channels, bits;
    uint32_t rate, bytes, scale, samples;
  };
  for (const Case& c : {Case{2, 16, 44100, 176400, 4, 44100}, Case{1, 8, 11025, 11025, 1, 11025},
                        Case{0, 8, 11025, 500, 1, 500}}) {
    SCOPED_TRACE(c.channels * 100 + c.bits);
    WavSpec spec;
    spec.Channels = c.channels;
    spec.Bits = c.bits;
    spec.Rate = c.rate;
    spec.DataSize = c.bytes;
    // Treats 0 channels as one, matching the mono stream expected below; otherwise the block align
    // would be 0, which the writer refuses.
    spec.BlockAlign = static_cast<uint16_t>(std::max<int>(1, c.channels) * c.bits / 8);
    std::vector<DialogRecord> boxes;
    // An empty placeholder, replaced by AddWavBytes once the file is closed.
    AviInspect avi{QByteArray()};
    ASSERT_EQ(AddWavBytes(MakeWav(spec), &boxes, &avi), 0);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(avi.Valid);
    ASSERT_EQ(avi.Streams.size(), 2u);
    EXPECT_EQ(avi.Streams[1].Strh.left(4), "auds");
    EXPECT_EQ(avi.Strh(1, 20), c.scale);
    // Rate over scale must give samples a second: 176400 / 4 = 44100 for the stereo case.
    EXPECT_EQ(avi.Strh(1, 24), c.rate * c.scale);
    EXPECT_EQ(avi.Strh(1, 44), c.scale);
    EXPECT_EQ(avi.Strh(1, 40), 0xFFFFFFFFu);
    EXPECT_EQ(avi.Strh(1, 32), c.samples);
    // The 16 bytes of a PCM format plus the two-byte size of extra data.
    ASSERT_EQ(avi.Streams[1].Strf.size(), 18);
    EXPECT_EQ(AviInspect::U16(avi.Streams[1].Strf, 2), std::max<int>(1, c.channels)); // 0 channels: mono
    ASSERT_EQ(avi.Movi.size(), 2u);
    EXPECT_EQ(avi.Movi[0].Id, "00db");
    EXPECT_EQ(avi.Movi[1].Id, "01wb");
    // The whole sound is a single chunk behind the frames, not interleaved with them.
    EXPECT_EQ(avi.Movi[1].Size, c.bytes);
    EXPECT_EQ(avi.Index.back().Id, "01wb");
  }
}

TEST_F(AviWriterTest, UnusableWavsGiveTheirCodes)
{
  struct Case {
    const char* name;
    WavSpec spec;
    int code;
  };
  // Starts from a WAV with 400 data bytes and applies one change, so that each case has a single
  // cause.
  auto spec = [](auto change) {
    WavSpec s;
    s.DataSize = 400;
    change(s);
    return s;
  };
  // Stored below DataSize gives a header that promises more than the file holds. 0xFFFFFFF0 sits
  // so close to the 32-bit limit that adding an offset to it could wrap round. A longer fmt chunk
  // is accepted; one too short for the format is not.
  const Case cases[] = {
      {"not PCM", spec([](WavSpec& s) { s.FormatTag = 3; }), AVIERR_WAVNOTPCM},
      {"0 bits", spec([](WavSpec& s) { s.Bits = 0; s.BlockAlign = 4; }), AVIERR_WAVUNREADABLE},
      {"0 rate", spec([](WavSpec& s) { s.Rate = 0; }), AVIERR_WAVUNREADABLE},
      {"0 block align", spec([](WavSpec& s) { s.Channels = 0; s.Bits = 4; }), AVIERR_WAVUNREADABLE},
      {"data past the end", spec([](WavSpec& s) { s.Stored = 100; }), AVIERR_WAVUNREADABLE},
      {"huge data size", spec([](WavSpec& s) { s.DataSize = 0xFFFFFFF0u; s.Stored = 10; }), AVIERR_WAVUNREADABLE},
      {"long fmt chunk", spec([](WavSpec& s) { s.FmtSize = 40; }), 0},
      {"short fmt chunk", spec([](WavSpec& s) { s.FmtSize = 8; }), AVIERR_WAVUNREADABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DialogRecord> boxes;
    EXPECT_EQ(AddWavBytes(MakeWav(c.spec), &boxes), c.code);
    // front() is evaluated only when the check fails, and then boxes is not empty.
    EXPECT_TRUE(boxes.empty()) << boxes.front().Text.toStdString();
  }
}

TEST_F(AviWriterTest, AMissingChunkShowsTheMmioBox)
{
  QByteArray noData = MakeWav(WavSpec{});
  noData.truncate(noData.indexOf("data"));
  // Bytes 4 to 7 are the RIFF size, low byte first: 36, so the header no longer counts the samples
  // cut off.
  noData.replace(4, 4, QByteArray::fromHex("24000000"));
  std::vector<DialogRecord> boxes;
  EXPECT_EQ(AddWavBytes(noData, &boxes), AVIERR_WAVUNREADABLE);
  ASSERT_EQ(boxes.size(), 1u);
  // 265 is MMIOERR_BASE (256) + 9, the multimedia API's code for a chunk not found.
  EXPECT_EQ(boxes[0].Text, "MMIO Error. Error Code: 265");
  EXPECT_EQ(boxes[0].Caption, "MMIO Error");
}

TEST_F(AviWriterTest, AMissingWavShowsItsBoxAndKeepsTheVideo)
{
  auto frame = Striped(8, 4, pf24bit);
  const QString path = Path("video.avi");
  TAviWriter* w = AviWriterCreate(path, 100);
  ASSERT_EQ(AviWriterAddFrame(w, frame.get()), 0);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  // The text is taken as a file path even with SND_MEMORY, so the failure is that of a file which
  // cannot be opened.
  EXPECT_EQ(AviWriterAddWav(w, Path("none.wav"), SND_MEMORY), AVIERR_WAVUNREADABLE);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Невозможно открыть файл.");
  EXPECT_EQ(script.Log()[0].Caption, "Ошибка");
  EXPECT_EQ(AviWriterAddFrame(w, frame.get()), AVIERR_ERROR);
  // The latch stops the writer, but the frames written make a good file without sound.
  EXPECT_EQ(AviWriterClose(w), 0);
  const AviInspect avi(ReadFileBytes(path));
  ASSERT_TRUE(avi.Valid);
  EXPECT_EQ(avi.Streams.size(), 1u);
}

TEST_F(AviWriterTest, ASecondWavOfTheSameFormatIsAppendedAnotherIsRefused)
{
  auto frame = Striped(8, 4, pf24bit);
  WavSpec stereo;
  stereo.DataSize = 400;
  WavSpec mono = stereo;
  mono.Channels = 1;
  WriteFileBytes(Path("a.wav"), MakeWav(stereo));
  WriteFileBytes(Path("b.wav"), MakeWav(mono));
  TAviWriter* w = AviWriterCreate(Path("two.avi"), 100);
  ASSERT_EQ(AviWriterAddFrame(w, frame.get()), 0);
  EXPECT_EQ(AviWriterAddWav(w, Path("a.wav"), SND_FILENAME), 0);
  // The refusal does not latch: the next WAV in the first format is still accepted.
  EXPECT_EQ(AviWriterAddWav(w, Path("b.wav"), SND_FILENAME), AVIERR_BADFORMAT);
  EXPECT_EQ(AviWriterAddWav(w, Path("a.wav"), SND_FILENAME), 0);
  // 400 bytes at 4 bytes a sample are 100 samples, and the two accepted files add up to 200. The
  // refused one must not move the position.
  EXPECT_EQ(w->SamplePos, 200u);
  EXPECT_EQ(AviWriterClose(w), 0);
  const AviInspect avi(ReadFileBytes(Path("two.avi")));
  EXPECT_EQ(avi.Strh(1, 32), 200u);
}

TEST_F(AviWriterTest, ResultTexts)
{
  auto frame = Striped(8, 4, pf24bit);
  EXPECT_EQ(AviWriterClose(nullptr), AVIERR_BADHANDLE);
  EXPECT_EQ(AviResultText(AviWriterClose(nullptr)), "AVIERR_BADHANDLE");
  TAviWriter* w = AviWriterCreate(Path("texts.avi"), 100);
  // The first call passes with null options; the second fails because compression can be set only
  // once.
  EXPECT_EQ(AviWriterSetCompression(w, frame.get(), nullptr), 0);
  EXPECT_EQ(AviResultText(AviWriterSetCompression(w, frame.get(), nullptr)),
            "AVIERR_COMPRESSOR. Попробуйте выбрать другой кодек.");
  // Flags 0 name neither a file nor memory. This code and the bad parameters below do not latch,
  // or the wrong-sized frame would give AVIERR_ERROR instead of its own code.
  EXPECT_EQ(AviResultText(AviWriterAddWav(w, Path("x.wav"), 0)), "AVIERR_BADFLAGS");
  // The cast picks the overload for a char pointer; a bare nullptr would not say which one is
  // meant.
  EXPECT_EQ(AviWriterAddWav(w, static_cast<const char*>(nullptr), SND_FILENAME), AVIERR_BADPARAM);
  EXPECT_EQ(AviWriterAddFrame(w, nullptr), AVIERR_BADPARAM);
  TBitmap empty;
  EXPECT_EQ(AviWriterAddFrame(w, &empty), AVIERR_BADPARAM);
  // A frame of another size would corrupt the stream: it fails the writer.
  auto other = Striped(9, 4, pf24bit);
  EXPECT_EQ(AviWriterAddFrame(w, other.get()), AVIERR_BADFORMAT);
  EXPECT_EQ(AviResultText(AviWriterAddFrame(w, frame.get())), "AVIERR_ERROR");
  EXPECT_EQ(AviResultText(AviWriterAddWav(w, Path("x.wav"), SND_FILENAME)), "AVIERR_ERROR");
  // The writer failed before a single frame was stored, so there is nothing worth keeping and no
  // file may appear.
  EXPECT_EQ(AviWriterClose(w), AVIERR_FILEWRITE);
  EXPECT_FALSE(QFile::exists(Path("texts.avi")));
  EXPECT_EQ(AviResultText(1), "Unknown avi result code.");
  EXPECT_EQ(AviResultText(0), "Success");
  std::string text;
  AviResultText(AVIERR_WAVNOTPCM, text);
  EXPECT_EQ(text, "Программе не удаcтся корректно обработать данный wav файл (wFormatTag!=1).");
  // The text is chosen when it is asked for, so the switch takes effect at once. TearDown sets the
  // edition back.
  SetEdition(Edition::English);
  EXPECT_EQ(AviResultText(AVIERR_FILEWRITE), "Disk error while writing file.");
  EXPECT_EQ(AviResultText(AVIERR_WAVUNREADABLE), "There is a problem with wav file.");
}

TEST_F(AviWriterTest, ACodecThatIsNotHereLatches)
{
  auto frame = Striped(8, 4, pf24bit);
  TAviWriter* w = AviWriterCreate(Path("codec.avi"), 100);
  AVICOMPRESSOPTIONS unknown;
  unknown.fccHandler = 0x395A5151; // "QQZ9": no encoder has it
  EXPECT_EQ(AviWriterSetCompression(w, frame.get(), &unknown), AVIERR_NOCOMPRESSOR);
  EXPECT_EQ(AviWriterAddFrame(w, frame.get()), AVIERR_ERROR);
  EXPECT_EQ(AviWriterClose(w), AVIERR_FILEWRITE);
  // Looks at the whole folder, so a leftover temporary file would fail the test as well as the
  // target itself.
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
}

TEST_F(AviWriterTest, AFullDiskLeavesNoFileAndTheOldTargetAsItWas)
{
  auto frame = Striped(100, 50, pf24bit);
  // A frame chunk is 15000 bytes plus an 8-byte header. The first budget leaves 30000 bytes after
  // 2048, less than two chunks (30016), so space ends in the frame data. The second holds three
  // chunks and 10 bytes more, less than one 16-byte index entry, so it ends after the frames.
  for (const int64_t budget : {int64_t(2048 + 30000), int64_t(2048 + 12 + 3 * 15008 + 10)}) {
    SCOPED_TRACE(budget);
    const QString path = Path("full.avi");
    WriteFileBytes(path, "the old file");
    ReplacingFile::SetStreamFilterForTest(
        [budget](TStream& file) { return std::make_unique<FullDiskStream>(file, budget); });
    TAviWriter* w = AviWriterCreate(path, 100);
    int failed = 0;
    for (int i = 0; i < 3 && !failed; ++i)
      failed = AviWriterAddFrame(w, frame.get());
    // The disk may fill up during a frame or only at the close, so a failure here is allowed but
    // not required.
    if (failed) {
      EXPECT_EQ(AviResultText(failed), "Произошла ошибка диска при записи файла.");
    }
    const int closed = AviWriterClose(w);
    // The close reports the disk error even if a frame has already done so, so a caller who checks
    // only the close still learns of it.
    EXPECT_EQ(closed, AVIERR_FILEWRITE);
    EXPECT_EQ(AviResultText(closed), "Произошла ошибка диска при записи файла.");
    // As shown, the message also names the file and the cause.
    EXPECT_EQ(AviResultMessage(closed),
              QStringLiteral("Произошла ошибка диска при записи файла.\nНе удаётся записать файл \"%1\": "
                             "на диске нет места.")
                  .arg(path));
    EXPECT_EQ(ReadFileBytes(path), "the old file");
    // The old file must be the only one left: no partly written temporary beside it.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"full.avi"});
  }
}

TEST_F(AviWriterTest, AFolderThatCannotBeWrittenGivesNoWriter)
{
  // The folder does not exist, so creation itself fails and there is no handle to close.
  EXPECT_EQ(AviWriterCreate(Path("missing/x.avi"), 100), nullptr);
}

} // namespace
