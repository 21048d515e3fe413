// Both transition tools' Save: a name typed against the chosen type gives
// the format the name says, and the AVI holds the depth the dialogs show,
// opaque frames equal to what the tool composed.
#include "tests/morph/tool/TransitionOutputSupport.h"
#include "tests/morph/tool/TweenTestSupport.h"

#include "tests/common/AviDecode.h"
#include "tests/common/AviProbe.h"
#include "tests/common/FileMagic.h"

#include <QDir>

namespace {

struct TypedCase {
  const char* Typed;
  int Filter; // 1 AVI, 2 GIF
  const char* Written;
  const char* Format;
};

const TypedCase kTypedCases[] = {
    {"t", 1, "t.avi", "AVI"},     {"t", 2, "t.gif", "GIF"},     {"t.gif", 1, "t.gif", "GIF"},
    {"t.GIF", 1, "t.GIF", "GIF"}, {"t.avi", 2, "t.avi", "AVI"}, {"t.AVI", 2, "t.AVI", "AVI"},
    {"t.dat", 1, "t.dat", "AVI"}, {"t.dat", 2, "t.dat", "GIF"},
};

// Saves every case through the tool's Save; the project type's default
// extension must not decide.
template <class Fixture, class Tool>
void SaveEveryTypedCase(Fixture& test, Tool& tool, const QString& folder)
{
  for (const char* defaultExt : {"avi", "gif"}) {
    AVIForm->SaveDialog1->SetDefaultExt(QString::fromLatin1(defaultExt));
    for (const TypedCase& c : kTypedCases) {
      SCOPED_TRACE(std::string(c.Typed) + " as type " + std::to_string(c.Filter) + ", default " +
                   std::string(defaultExt));
      QDir(folder).removeRecursively();
      QDir().mkpath(folder);
      AVIForm->SaveDialog1->SetInitialDir(folder);
      AVIForm->SaveDialog1->SetFileName(QString());
      TOutputRun run;
      {
        DialogScript script;
        script.Queue(DialogAnswer::Files({QString::fromUtf8(c.Typed)}, c.Filter));
        TModalWatch done = WatchDoneDialog(run);
        tool.ActionTweenSaveExecute(nullptr);
      }
      EXPECT_EQ(run.Done, 1);
      EXPECT_EQ(FileMagic(folder + c.Written), c.Format);
      EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{c.Written});
    }
  }
  (void)test;
}

// The AVI decoded by libavcodec: 24 bits where 24 were shown, every frame
// opaque, and frame 0 exactly picture 2.
void ExpectAviOfPicture2(const QString& path, const TBitmap& picture2, int bits)
{
  const AviProbe probe = ProbeAvi(path);
  ASSERT_TRUE(probe.Opened);
  EXPECT_EQ(probe.BitsPerSample, bits);
  EXPECT_EQ(probe.PixelFormat, bits == 24 ? "bgr24" : "bgra");
  EXPECT_FALSE(probe.Transparent);
  EXPECT_GT(probe.Decoded, 1);
  int width = 0, height = 0;
  const auto frames = DecodeAvi(path, width, height);
  ASSERT_FALSE(frames.empty());
  ASSERT_EQ(width, picture2.Width());
  ASSERT_EQ(height, picture2.Height());
  TBitmap expected;
  expected.Assign(picture2);
  expected.SetPixelFormat(pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = expected.ScanLine(y) + 3 * x;
      ASSERT_EQ(frames[0][static_cast<size_t>(y * width + x)], (Rgb{p[2], p[1], p[0]})) << x << "," << y;
    }
}

class BlendFileFormat : public TweenTest {};
class WipeFileFormat : public WipeTest {};

TEST_F(BlendFileFormat, ATypedNameAgainstTheChosenTypeGivesTheFormatTheNameSays)
{
  TFormTween& tool = Open();
  Load(1, Bmp("one.bmp", 40, 10, 1));
  Load(2, Bmp("two.bmp", 60, 30, 2));
  QuietAvi(*AVIForm);
  SaveEveryTypedCase(*this, tool, dir + "typed/");
}

TEST_F(WipeFileFormat, ATypedNameAgainstTheChosenTypeGivesTheFormatTheNameSays)
{
  TFormMorfing2& tool = Open();
  Load(1, Bmp("one.bmp", *GreyBitmap(20, 10, 255)));
  Load(2, Bmp("two.bmp", *GreyBitmap(30, 20, 0)));
  QuietAvi(*AVIForm);
  SaveEveryTypedCase(*this, tool, dir + "typed/");
}

// With the main window's own AVI settings (not made 24-bit by the test):
// the options dialog shows 24 bits, and 24-bit opaque frames are written;
// 32 bits chosen give 32-bit frames that are opaque too.
TEST_F(BlendFileFormat, TheAviHasTheDepthShownAndOpaqueFrames)
{
  for (const int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    TFormTween& tool = Open();
    Load(1, Bmp("one.bmp", 40, 10, 1));
    Load(2, Bmp("two.bmp", 60, 30, 2));
    TAVIForm& main = *AVIForm;
    main.FShowAviOptions = false;
    main.FAddSound = false;
    if (bits == 32) {
      main.FAviOptionsWidth = 60;
      main.FAviOptionsHeight = 30;
      main.FAviBitsPerPixel = 32;
      main.FAviPixelFormat = pf32bit;
    }
    const QString path = dir + QStringLiteral("depth%1.avi").arg(bits);
    const TOutputRun run = RunSave(tool, path, 1);
    ASSERT_EQ(run.Done, 1);
    EXPECT_EQ(main.FAviBitsPerPixel, bits);
    ExpectAviOfPicture2(path, *tool.FPicture2, bits);
  }
}

TEST_F(WipeFileFormat, TheAviHasTheDepthShownAndOpaqueFrames)
{
  TFormMorfing2& tool = Open();
  Load(1, Bmp("one.bmp", *GreyBitmap(20, 10, 255)));
  Load(2, Bmp("two.bmp", 30, 20, 3));
  TAVIForm& main = *AVIForm;
  main.FShowAviOptions = false;
  main.FAddSound = false;
  const QString path = dir + "wipe.avi";
  const TOutputRun run = RunSave(tool, path, 1);
  ASSERT_EQ(run.Done, 1);
  EXPECT_EQ(main.FAviBitsPerPixel, 24);
  ExpectAviOfPicture2(path, *tool.FPicture2, 24);
}

} // namespace
