// The AVI converter on files whose codec stores pictures out of showing
// order: the export of all frames writes every frame, each the decoder's
// picture of its place; the description of such files.
#include "output/FormConvert.h"
#include "output/FormSelCodec.h"
#include "platform/ui/MessageService.h"
#include "platform/Bitmap.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/XiControls.h"
#include "tests/output/AviEditorTestSupport.h"
#include "tests/output/AviReferenceDecode.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <cstring>

namespace {

class AviConverterFramesTest : public AviEditorFixture {
protected:
  QStringList MemoLines() const { return Editor->Memo1->Lines()->ToStringList(); }
};

TEST_F(AviConverterFramesTest, ExportingAllFramesWritesEachFramesOwnPicture)
{
  Form->FConverterFolder = Path("frames/");
  QDir().mkpath(Path("frames"));
  for (const char* name : {"avi/mpeg4-bframes.avi", "avi/h264-pyramid.avi"}) {
    SCOPED_TRACE(name);
    QDir(Path("frames")).removeRecursively();
    QDir().mkpath(Path("frames"));
    const QString file = QString::fromStdString(TestDataPath(name));
    const std::vector<ReferencePicture> reference = ReferenceDecode(file);
    ASSERT_EQ(reference.size(), 30u);
    {
      DialogScript script;
      Open(file, script);
      ASSERT_TRUE(Editor->FFrameReady);
    }
    // Step to the middle first: the export must not go on from there.
    for (int i = 0; i < 13; ++i)
      Editor->CSpinButton1UpClick(nullptr);
    Editor->FFileExt = ".bmp";
    DialogScript script; // any message box fails the test
    bool asked = false;
    TModalWatch settings = WhenFormShownModal([&asked](TForm* window) {
      asked = true;
      dynamic_cast<TFormConvert*>(window)->XiButton1->Click();
    });
    Editor->ActionSaveFilesExecute(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_EQ(QDir(Path("frames")).entryList(QDir::Files).size(), 30);
    for (int n = 0; n < 30; ++n) {
      TBitmap written;
      written.LoadFromFile(Path(QStringLiteral("frames/Frame_%1.bmp").arg(n)));
      const ReferencePicture& want = reference[static_cast<size_t>(n)];
      ASSERT_EQ(written.Width(), want.Width) << n;
      ASSERT_EQ(written.Height(), want.Height) << n;
      written.SetPixelFormat(pf24bit);
      for (int y = 0; y < want.Height; ++y)
        ASSERT_EQ(std::memcmp(written.ScanLine(y), want.Rows.data() + static_cast<size_t>(y) * want.Width * 3,
                              static_cast<size_t>(want.Width) * 3),
                  0)
            << "frame " << n << " row " << y;
    }
  }
}

TEST_F(AviConverterFramesTest, AnUnsetQualityIsShownAsMinusOne)
{
  DialogScript script;
  Open(QString::fromStdString(TestDataPath("avi/mpeg4-bframes.avi")), script);
  EXPECT_TRUE(MemoLines().contains(QStringLiteral("Качество:       \t-1")));
  EXPECT_FALSE(MemoLines().join('\n').contains("4294967295"));
}

TEST_F(AviConverterFramesTest, TheShippedCodecListNamesTheMakersOfMjpgAndH264)
{
  ASSERT_TRUE(QFile::copy(QString::fromStdString(TestDataPath("../../resources/program/codecs.info")),
                          Path("codecs.info")));
  for (const char* name : {"avi/mjpg-moving.avi", "avi/h264-pyramid.avi", "avi/mpeg4-bframes.avi"}) {
    SCOPED_TRACE(name);
    DialogScript script;
    Open(QString::fromStdString(TestDataPath(name)), script);
    const QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[2], "Кодек производства FFMPEG");
  }
}

// The dialog opens with the focus on OK, the default button, so Enter
// accepts instead of opening the codec choice.
TEST_F(AviConverterFramesTest, EnterInTheSelectCodecDialogAccepts)
{
  TFormSelCodec dialog(nullptr, *Form);
  bool choiceOpened = false, shown = false;
  TModalWatch other;
  TModalWatch watch = WhenFormShownModal([&](TForm*) {
    shown = true;
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.XiButton1);
    other = WhenFormShownModal([&](TForm* window) {
      choiceOpened = true;
      window->SetModalResult(mrCancel);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (dialog.ModalResult() == mrNone)
      dialog.SetModalResult(mrCancel);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(choiceOpened);
}

} // namespace
