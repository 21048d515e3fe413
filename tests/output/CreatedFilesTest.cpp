// Files of the create and save-frame commands as other programs open them:
// a name typed against the chosen type gives the format the name says (a
// bare name takes the chosen type's extension); the AVI has the depth
// shown, opaque; the AVI 1.0 size limit and a failed GIF are reported by
// their cause.
#include "output/CodecChoice.h"
#include "output/AviWriter.h"
#include "output/CreateAndSave.h"
#include "output/FormConfirm.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "platform/ReplacingFile.h"
#include "platform/ui/MessageService.h"
#include "tests/common/AviDecode.h"
#include "tests/common/AviProbe.h"
#include "tests/common/FileMagic.h"
#include "tests/frames/FrameTestSupport.h"
#include "tests/output/CreateTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

struct TypedCase {
  const char* Typed;
  int Filter;          // the type chosen in the dialog (1-based)
  const char* Written; // the file's name
  const char* Format;  // what its bytes are
};

class CreatedFilesTest : public CreateTest {
protected:
  // Chooses the type, then types the name, then OK; the done dialog is closed.
  void Answer(const TypedCase& c, DialogScript& script)
  {
    script.Queue(DialogAnswer::Files({QString::fromUtf8(c.Typed)}, c.Filter));
  }

  void ExpectWritten(const TypedCase& c)
  {
    SCOPED_TRACE(std::string(c.Typed) + " as type " + std::to_string(c.Filter));
    EXPECT_EQ(FileMagic(Path(c.Written)), c.Format);
    // Nothing else was written.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{c.Written});
  }

  void Clear()
  {
    for (const QString& name : QDir(dir).entryList(QDir::Files))
      QFile::remove(Path(name));
  }
};

TEST_F(CreatedFilesTest, CreateWritesTheFormatTheNameSays)
{
  // 1: AVI, 2: GIF.
  const TypedCase cases[] = {
      {"x.gif", 1, "x.gif", "GIF"}, {"x.GIF", 1, "x.GIF", "GIF"}, {"x.avi", 2, "x.avi", "AVI"},
      {"x.Avi", 2, "x.Avi", "AVI"}, {"x", 1, "x.avi", "AVI"},     {"x", 2, "x.gif", "GIF"},
      {"x.gif", 2, "x.gif", "GIF"}, {"x.avi", 1, "x.avi", "AVI"},
      // A name that says neither is written in the chosen type.
      {"x.dat", 1, "x.dat", "AVI"}, {"x.dat", 2, "x.dat", "GIF"},
  };
  for (const int type : {0, 1}) {
    for (const TypedCase& c : cases) {
      SCOPED_TRACE(type == 0 ? "AVI project" : "GIF project");
      TAVIForm& form = MakeProject(type, 16, 12);
      // The dialog as the project's type presets it: filter and default extension.
      form.ShowProjectType(false, false);
      form.FGifColorMethod = 1;
      form.AppendFrame(SolidFrame(16, 12, 0x203040));
      form.AppendFrame(SolidFrame(16, 12, 0x102030));
      form.SaveDialog1->SetInitialDir(dir);
      form.SaveDialog1->SetFileName(QString());
      DialogScript script;
      Answer(c, script);
      int done = 0;
      TModalWatch watch = WhenFormShownModal([&](TForm* window) {
        auto* confirm = dynamic_cast<TFormConfirm*>(window);
        ASSERT_NE(confirm, nullptr);
        ++done;
        confirm->XiButton1->Click();
      });
      CreateAndSave(&form);
      EXPECT_EQ(done, 1);
      ExpectWritten(c);
      Clear();
    }
  }
}

TEST_F(CreatedFilesTest, SaveFrameWritesTheFormatTheNameSays)
{
  // 1: BMP, 2: GIF, 3: JPEG, 4: PNG.
  const TypedCase cases[] = {
      {"f", 1, "f.bmp", "BMP"},     {"f", 2, "f.gif", "GIF"},     {"f", 3, "f.jpg", "JPEG"},
      {"f", 4, "f.png", "PNG"},     {"f.png", 1, "f.png", "PNG"}, {"f.gif", 3, "f.gif", "GIF"},
      {"f.JPG", 4, "f.JPG", "JPEG"}, {"f.bmp", 2, "f.bmp", "BMP"},
  };
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    for (const TypedCase& c : cases) {
      TAVIForm& form = Make(edition);
      form.FFrameWidth = 20;
      form.FFrameHeight = 10;
      form.AppendFrame(TestFrame("a.bmp", 100, 20, 10));
      form.FSelection = {0};
      form.ShowFrame(0);
      form.FShowBmpOptions = form.FShowJpgOptions = form.FShowPngOptions = form.FShowGifOptions = false;
      form.SaveDialog2->SetInitialDir(dir);
      form.SaveDialog2->SetFileName(QString());
      DialogScript script;
      Answer(c, script);
      form.ActionSaveFrameExecute(nullptr);
      ExpectWritten(c);
      Clear();
    }
  }
}

// The AVI holds the depth the options dialog shows (a fresh program: 24),
// and other programs decode opaque frames of exactly the preview's colours;
// 32 bits chosen give 32-bit frames, opaque as well.
TEST_F(CreatedFilesTest, CreateWritesTheDepthShownWithOpaqueFramesEqualToThePreview)
{
  for (const int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    TAVIForm& form = MakeProject(0, 16, 12);
    form.ShowProjectType(false, false);
    const TColor colours[] = {0x203040, 0x102030, 0x0000FF};
    for (const TColor colour : colours)
      form.AppendFrame(SolidFrame(16, 12, colour));
    form.FAviBitsPerPixel = bits;
    form.FAviPixelFormat = bits == 24 ? pf24bit : pf32bit;
    form.SaveDialog1->SetInitialDir(dir);
    DialogScript script;
    script.Queue(DialogAnswer::Files({QStringLiteral("depth%1").arg(bits)}, 1));
    TModalWatch watch = WhenFormShownModal([](TForm* window) {
      if (auto* confirm = dynamic_cast<TFormConfirm*>(window))
        confirm->XiButton1->Click();
    });
    CreateAndSave(&form);
    const QString path = Path(QStringLiteral("depth%1.avi").arg(bits));
    const AviProbe probe = ProbeAvi(path);
    ASSERT_TRUE(probe.Opened);
    EXPECT_EQ(probe.BitsPerSample, bits);
    EXPECT_EQ(probe.PixelFormat, bits == 24 ? "bgr24" : "bgra");
    EXPECT_EQ(probe.Decoded, 3);
    EXPECT_FALSE(probe.Transparent);
    int width = 0, height = 0;
    const auto frames = DecodeAvi(path, width, height);
    ASSERT_EQ(frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const Rgb expected{int(colours[i] & 0xFF), int((colours[i] >> 8) & 0xFF), int((colours[i] >> 16) & 0xFF)};
      EXPECT_EQ(frames[i], std::vector<Rgb>(16 * 12, expected)) << i;
    }
  }
}

// A fresh main window shows 24 bits and writes them: the screen's depth
// plays no part.
TEST_F(CreatedFilesTest, AFreshProgramWritesTheTwentyFourBitsItShows)
{
  TAVIForm& form = Make();
  EXPECT_EQ(form.FAviBitsPerPixel, 24);
  EXPECT_EQ(form.FAviPixelFormat, pf24bit);
  // A codec reset for another size comes back to 24 bits in both fields.
  form.FAviBitsPerPixel = 32;
  form.FAviPixelFormat = pf32bit;
  form.FAviOptionsWidth = 1;
  ResetCodecForSize(form, 16, 12);
  EXPECT_EQ(form.FAviBitsPerPixel, 24);
  EXPECT_EQ(form.FAviPixelFormat, pf24bit);
}

// An AVI that would pass the AVI 1.0 limit (here made small) ends with the
// limit named, not a disk error, and the file that was there stays.
TEST_F(CreatedFilesTest, AnAviPastTheSizeLimitNamesTheLimitAndKeepsTheOldFile)
{
  TAVIForm& form = MakeProject(0, 16, 12);
  for (int i = 0; i < 8; ++i)
    form.AppendFrame(SolidFrame(16, 12, 0x101010 * static_cast<TColor>(i + 1)));
  WriteFileBytes(Path("big.avi"), "the old file");
  AviWriterSetSizeLimitForTests(4096);
  form.SaveDialog1->SetInitialDir(dir);
  DialogScript script;
  script.Queue(DialogAnswer::Files({QStringLiteral("big.avi")}, 1));
  script.Queue(DialogAnswer::Button(IDYES)); // replace it
  script.Queue(DialogAnswer::Button(IDOK));
  int done = 0;
  TModalWatch watch = WhenFormShownModal([&](TForm* window) {
    if (auto* confirm = dynamic_cast<TFormConfirm*>(window)) {
      ++done;
      confirm->XiButton1->Click();
    }
  });
  CreateAndSave(&form);
  AviWriterSetSizeLimitForTests(0);
  EXPECT_EQ(done, 0);
  ASSERT_EQ(script.Log().size(), 3u);
  EXPECT_EQ(script.Log()[2].Text, AviResultText(AVIERR_TOOLARGE));
  EXPECT_TRUE(script.Log()[2].Text.contains("4 ГБ"));
  EXPECT_EQ(ReadFileBytes(Path("big.avi")), "the old file");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"big.avi"});
}

// A GIF that cannot be written says which file and why.
TEST_F(CreatedFilesTest, AFailedGifCreateNamesTheFileAndTheCause)
{
  struct Case {
    bool FullDisk;
    const char* Name;
    const char* Cause;
  } const cases[] = {{true, "full.gif", "на диске нет места"}, {false, "missing/none.gif", "папка не существует"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAVIForm& form = MakeProject(1, 16, 12);
    form.FGifColorMethod = 1;
    form.AppendFrame(SolidFrame(16, 12, 0x203040));
    form.SaveDialog1->SetInitialDir(dir);
    if (c.FullDisk)
      ReplacingFile::SetStreamFilterForTest([](TStream& file) { return std::make_unique<FullDiskStream>(file, 20); });
    DialogScript script;
    script.Queue(DialogAnswer::Files({QString::fromUtf8(c.Name)}, 2));
    script.Queue(DialogAnswer::Button(IDOK));
    CreateAndSave(&form);
    ReplacingFile::SetStreamFilterForTest(nullptr);
    ASSERT_EQ(script.Log().size(), 2u);
    EXPECT_EQ(script.Log()[1].Text,
              QStringLiteral("Не удаётся записать файл \"%1\": %2.").arg(Path(c.Name), QString::fromUtf8(c.Cause)));
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
  }
}

} // namespace
