// The project as an AVI file: header timing, frames placed on the
// background colour, sound, failures and the target file.
#include "output/AviWriter.h"
#include "platform/AviFile.h"
#include "platform/ReplacingFile.h"
#include "platform/Streams.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/AviInspect.h"
#include "tests/common/WavFixtures.h"
#include "tests/output/CreateTestSupport.h"

#include <QTest>
#include <QTimer>

namespace {

// A TColor keeps red in its lowest byte and blue in its third, the reverse of the B, G, R byte
// order in a 24-bit row.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// Supplies the one-frame project that most tests here write. The numbers in MakeShown are what the
// pixel checks rely on, so a change of place, size or colours has to be carried over to them.
class WriteAviFileTest : public CreateTest {
protected:
  // 320x240 on red, one green 100x100 frame at (10, 20) whose blue square
  // (50..59, 50..59) is its transparent colour, 250 ms a frame.
  TAVIForm& MakeShown(Edition edition = Edition::Russian)
  {
    TAVIForm& form = MakeProject(0, 320, 240, edition);
    form.FAviBackColor = kRed;
    form.FAviFrameTime = 250;
    TFrameRecord frame = SolidFrame(100, 100, kGreen, 100, {10, 20, 100, 100});
    for (int y = 50; y < 60; ++y)
      for (int x = 50; x < 60; ++x) {
        // A pixel takes three bytes in the order blue, green, red, so FF 00 00 is kBlue. It must
        // equal TransparentColor exactly for the square to become transparent.
        uint8_t* p = frame.FrameBitmap->ScanLine(y) + 3 * x;
        p[0] = 0xFF, p[1] = 0, p[2] = 0;
      }
    frame.GifOptions.GIFTransparent = true;
    frame.GifOptions.TransparentColor = kBlue;
    form.AppendFrame(std::move(frame));
    return form;
  }
};

// The colour of pixel (x, y) of the first frame of an uncompressed 24-bit AVI.
TColor PixelOf(const AviInspect& avi, int width, int height, int x, int y)
{
  // DIB rows are padded to a multiple of 4 bytes: 320 pixels need 960 bytes and no padding, while
  // 101 pixels need 303 and take 304.
  const int stride = (width * 3 + 3) & ~3;
  // Rows are stored bottom-up, so picture row y is stored row height - 1 - y. For (10, 20) in a
  // 320x240 frame that is 219 * 960 + 30 = 210270 bytes into the chunk.
  const int64_t at = avi.Movi.at(0).Offset + static_cast<int64_t>(height - 1 - y) * stride + 3 * x;
  const auto byte = [&](int64_t i) {
    // The byte goes through uint8_t first, because a signed char of 0xFF would widen to -1 and
    // spill into the other colour bytes.
    return static_cast<TColor>(static_cast<uint8_t>(avi.Bytes.at(static_cast<qsizetype>(i))));
  };
  return byte(at + 2) | byte(at + 1) << 8 | byte(at) << 16;
}

TEST_F(WriteAviFileTest, TimingPlacesAndTransparencyOnTheBackground)
{
  TAVIForm& form = MakeShown();
  DialogScript script;
  ASSERT_EQ(form.WriteAviFile(Path("a.avi")), "Success");
  EXPECT_TRUE(script.Log().empty());
  const AviInspect avi(ReadFileBytes(Path("a.avi")));
  ASSERT_TRUE(avi.Valid);
  ASSERT_EQ(avi.Streams.size(), 1u);
  // Rate divided by scale is the number of frames a second: 1000 / 250 = 4, which is the 250 ms a
  // frame set in MakeShown.
  EXPECT_EQ(avi.Strh(0, 20), 250u);  // dwScale
  EXPECT_EQ(avi.Strh(0, 24), 1000u); // dwRate
  ASSERT_EQ(avi.Movi.size(), 1u);
  EXPECT_EQ(PixelOf(avi, 320, 240, 0, 0), kRed);
  EXPECT_EQ(PixelOf(avi, 320, 240, 10, 20), kGreen);
  // (109, 119) is the frame's last pixel, 10 + 99 and 20 + 99. Together with (110, 120) below it
  // pins the lower right corner, so a frame placed or sized one pixel off fails.
  EXPECT_EQ(PixelOf(avi, 320, 240, 109, 119), kGreen);
  // (65, 75) is (55, 55) inside the frame, within the transparent square.
  EXPECT_EQ(PixelOf(avi, 320, 240, 65, 75), kRed) << "the transparent colour shows the background";
  EXPECT_EQ(PixelOf(avi, 320, 240, 110, 120), kRed);
}

TEST_F(WriteAviFileTest, AMissingSoundFileIsNamedAndTheVideoStands)
{
  TAVIForm& form = MakeShown();
  form.FAddSound = true;
  form.FWavFile = Path("gone.wav");
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  ASSERT_EQ(form.WriteAviFile(Path("a.avi")), "Success");
  // The missing sound costs one message and no more: the result is still "Success" and the file
  // has its video stream alone.
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Не найден звуковой файл: " + Path("gone.wav"));
  const AviInspect avi(ReadFileBytes(Path("a.avi")));
  ASSERT_TRUE(avi.Valid);
  EXPECT_EQ(avi.Streams.size(), 1u);
}

TEST_F(WriteAviFileTest, AnExistingSoundBecomesTheAudioStream)
{
  TAVIForm& form = MakeShown();
  WavSpec spec;
  spec.DataSize = 4410 * 4;
  WriteFileBytes(Path("s.wav"), MakeWav(spec));
  form.FAddSound = true;
  form.FWavFile = Path("s.wav");
  DialogScript script;
  ASSERT_EQ(form.WriteAviFile(Path("a.avi")), "Success");
  const AviInspect avi(ReadFileBytes(Path("a.avi")));
  ASSERT_TRUE(avi.Valid);
  // The video is stream 0 and the sound stream 1. The first four bytes of a stream header hold its
  // type, which the check below reads at offset 0.
  ASSERT_EQ(avi.Streams.size(), 2u);
  EXPECT_EQ(avi.Strh(1, 0), streamtypeAUDIO);
}

TEST_F(WriteAviFileTest, AnExistingTargetIsReplacedOnlyByACompleteFile)
{
  TAVIForm& form = MakeShown();
  // The old content is no AVI, so a valid file afterwards proves that it was replaced.
  WriteFileBytes(Path("a.avi"), "the old file");
  DialogScript script;
  ASSERT_EQ(form.WriteAviFile(Path("a.avi")), "Success");
  EXPECT_TRUE(AviInspect(ReadFileBytes(Path("a.avi"))).Valid);
}

TEST_F(WriteAviFileTest, ATargetThatCannotBeReplacedAsksForAnotherName)
{
  TAVIForm& form = MakeShown();
  QDir().mkpath(Path("a.avi")); // a folder by that name
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_EQ(form.WriteAviFile(Path("a.avi")), "Error");
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Выберите другое имя для файла.");
  EXPECT_TRUE(QFileInfo(Path("a.avi")).isDir());
}

TEST_F(WriteAviFileTest, AFolderThatCannotBeWrittenIsReported)
{
  TAVIForm& form = MakeShown();
  // A plain file takes the place of the parent folder, so creating the target fails whatever
  // rights the user running the test has.
  WriteFileBytes(Path("plain"), "x");
  const QString target = Path("plain/a.avi"); // under a file: never a folder
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_EQ(form.WriteAviFile(target), "Error");
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Не удаётся создать файл " + target);
}

TEST_F(WriteAviFileTest, AFullDiskFailsTheWriteOrTheCloseAndLeavesNoFile)
{
  {
    // The block ends this script before the loop below sets up its own, one for each run.
    DialogScript script;
    ASSERT_EQ(MakeShown().WriteAviFile(Path("whole.avi")), "Success");
  }
  // The size of a complete file is needed for the second budget. The file itself must go again,
  // since every run below expects the folder to hold no files at all.
  const int64_t whole = QFileInfo(Path("whole.avi")).size();
  QFile::remove(Path("whole.avi"));
  // The first budget fails the frame, the second only what the close writes.
  // The message names the file and the cause in the edition's language.
  const QString full = Path("full.avi");
  const std::pair<Edition, QString> messages[] = {
      {Edition::Russian,
       QStringLiteral("Произошла ошибка диска при записи файла.\nНе удаётся записать файл \"%1\": на диске нет места.")
           .arg(full)},
      {Edition::English,
       QStringLiteral("Disk error while writing file.\nCannot write the file \"%1\": the disk is full.").arg(full)}};
  // One uncompressed frame is 320 * 240 * 3 = 230400 bytes, so a budget of 40000 runs out inside
  // it, while whole - 10 falls short by the last ten bytes. Both must end in the same single
  // message.
  for (const auto& [edition, message] : messages)
    for (const int64_t budget : {int64_t(40000), whole - 10}) {
      SCOPED_TRACE(budget);
      TAVIForm& form = MakeShown(edition);
      // The filter wraps the stream of the file being written in one that fails once the budget is
      // used up. It is a global setting, so it is taken off right after the write and before the
      // checks: a failed ASSERT returns at once and would leave it on for later tests.
      ReplacingFile::SetStreamFilterForTest(
          [budget](TStream& file) { return std::make_unique<FullDiskStream>(file, budget); });
      DialogScript script;
      script.Queue(DialogAnswer::Button(IDOK));
      const QString result = form.WriteAviFile(full);
      ReplacingFile::SetStreamFilterForTest(nullptr);
      EXPECT_EQ(result, "Error");
      ASSERT_EQ(script.Log().size(), 1u);
      EXPECT_EQ(script.Log()[0].Text, message);
      // Neither the target nor a partly written temporary file may stay behind.
      EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(WriteAviFileTest, ACodecRefusingTheFramesStopsAtTheFirstFrame)
{
  // Cinepak works on 4x4 blocks and 101x51 is a multiple of 4 in neither direction, so the encoder
  // refuses the size. Two frames are added so that going on after the first refusal would show as
  // a second message.
  TAVIForm& form = MakeProject(0, 101, 51);
  form.AppendFrame(SolidFrame(101, 51, kGreen));
  form.AppendFrame(SolidFrame(101, 51, kRed));
  form.FAviCompressOptions.fccType = streamtypeVIDEO;
  form.FAviCompressOptions.fccHandler = MakeFourCC('c', 'v', 'i', 'd');
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_EQ(form.WriteAviFile(Path("c.avi")), "Error");
  ASSERT_EQ(script.Log().size(), 1u);
  // Without a Cinepak encoder on the machine a different message appears, and the refusal cannot
  // be tested.
  if (script.Log()[0].Text == "Не удаётся подобрать подходящий кодек.")
    GTEST_SKIP() << "no cinepak encoder here";
  EXPECT_EQ(script.Log()[0].Text, "Такой тип сжатия не поддерживается в этом случае. Попробуйте выбрать другой кодек.");
  EXPECT_FALSE(QFile::exists(Path("c.avi")));
}

} // namespace

TEST_F(WriteAviFileTest, ACloseStopsTheFileAtItsNextFrameAndClosesAfterwards)
{
  TAVIForm& form = MakeShown();
  for (int i = 0; i < 3; ++i)
    form.AppendFrame(SolidFrame(100, 100, kGreen, 100, {10, 20, 100, 100}));
  WriteFileBytes(Path("a.avi"), "the old file");
  // Nothing to save: the close asks nothing once the loop is over.
  form.ActionSaveProject->SetEnabled(false);
  DialogScript script;
  // Starts as true so that the test also fails if the timer never fires during the write.
  bool closedAtOnce = true;
  // A zero timer fires as soon as events are processed, and that happens inside WriteAviFile.
  // Close therefore arrives in the middle of the write, and FClosing is sampled right after it to
  // show that the close was put off.
  QTimer::singleShot(0, &form, [&] {
    form.Close();
    closedAtOnce = form.FClosing;
  });
  EXPECT_EQ(form.WriteAviFile(Path("a.avi")), "Error");
  // The close waited for the loop, which wrote nothing more.
  EXPECT_FALSE(closedAtOnce);
  EXPECT_TRUE(script.Log().empty());
  EXPECT_EQ(ReadFileBytes(Path("a.avi")), "the old file");
  // Nor a temporary file beside it.
  EXPECT_EQ(QDir(Path("")).entryList({"*a.avi*"}, QDir::Files | QDir::Hidden), QStringList{"a.avi"});
  // Then the close query runs.
  QTRY_VERIFY_WITH_TIMEOUT(form.FClosing, 20000);
}
