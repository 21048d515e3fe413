// The AVI converter on files whose codec stores pictures out of showing
// order: the export of all frames writes every frame, each the decoder's
// picture of its place; the description of such files.
#include "output/FormConvert.h"
#include "output/FormSelCodec.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/Bitmap.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/output/AviEditorTestSupport.h"
#include "tests/common/FfmpegJudge.h"

#include <QApplication>
#include <QDir>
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
    const FfmpegJudge judge(file);
    ASSERT_TRUE(judge.Ran());
    ASSERT_EQ(judge.FrameCount(), 30);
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
      written.SetPixelFormat(pf24bit);
      EXPECT_TRUE(judge.Shows(n, written)) << "frame " << n;
      EXPECT_EQ(Bgr24Md5(written), judge.Own(n)) << "frame " << n;
    }
  }
}

// A frame whose picture cannot be made (MPEG-1 whose second key frame is
// scrambled: ffmpeg gives the fifth frame no picture; typed in as a user
// does): the message, an empty view, and the commands on the frame on view
// have nothing to work on, so neither the keys of save, copy and add nor
// anything else puts the picture before it under this frame's number. The
// next frame that can be shown brings them back.
TEST_F(AviConverterFramesTest, AFrameThatCannotBeShownLeavesNothingToSaveCopyOrAdd)
{
  const QString cut = QString::fromStdString(TestDataPath("avi/mpeg1-key-scrambled.avi"));
  // The field numbers the frames from 1: the third can be shown, the fifth cannot.
  const int shown = 3, unshown = 5;
  const FfmpegJudge judge(cut, QString::fromStdString(TestDataPath("avi/mpeg1-bf2.avi")));
  ASSERT_TRUE(judge.Ran());
  ASSERT_TRUE(judge.Lost(shown - 1));
  ASSERT_TRUE(judge.Own(unshown - 1).isEmpty());
  Form->FProjectOpen = true;
  Form->FWorkFolder = Path("work/");
  QDir().mkpath(Path("work"));
  Form->FConverterFrameExt = ".bmp";
  DialogScript script; // any other box or dialog fails the test
  Open(cut, script);
  const size_t opened = script.Log().size(); // the open dialog
  ASSERT_TRUE(Editor->FFrameReady);
  Editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
  auto typeFrame = [&](int number) {
    Editor->Edit1->setFocus();
    Editor->Edit1->SetText(QString());
    QTest::keyClicks(Editor->Edit1, QString::number(number));
    QTest::keyClick(Editor->Edit1, Qt::Key_Return);
  };
  // A frame shown (once its picture is on view): the commands work on it.
  typeFrame(shown);
  ASSERT_EQ(script.Log().size(), opened);
  ASSERT_TRUE(Editor->ActionCopy->Enabled());
  ASSERT_TRUE(Editor->ActionSave->Enabled());
  ASSERT_TRUE(Editor->ActionAddToProject->Enabled());
  TBitmap before;
  before.Assign(*Editor->FFrameBitmap);

  script.Queue(DialogAnswer::Button(IDOK));
  typeFrame(unshown);
  ASSERT_EQ(script.Log().size(), opened + 1);
  EXPECT_EQ(script.Log().back().Text, "Не удаётся загрузить отдельные кадры");
  EXPECT_EQ(Editor->Edit1->Text(), QString::number(unshown));
  EXPECT_FALSE(Editor->ActionSave->Enabled());
  EXPECT_FALSE(Editor->ActionCopy->Enabled());
  EXPECT_FALSE(Editor->ActionAddToProject->Enabled());
  // The view shows no picture: the one before is not drawn again.
  const TBitmap* view = Editor->PaintBox1->Bitmap();
  ASSERT_TRUE(view && view->Width() >= before.Width() && view->Height() >= before.Height());
  bool sameRows = true;
  for (int y = 0; y < before.Height() && sameRows; ++y)
    sameRows = std::memcmp(view->ScanLine(y), before.ScanLine(y), static_cast<size_t>(before.Width()) * 3) == 0;
  EXPECT_FALSE(sameRows);

  auto marker = BlankBitmap(3, 2, pf24bit);
  Clipboard()->Assign(*marker);
  Editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
  QTest::keyClick(Editor.get(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(Editor.get(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(Editor.get(), Qt::Key_I, Qt::ControlModifier);
  // Called as the menu would, they do nothing either.
  Editor->ActionCopyExecute(nullptr);
  Editor->ActionSaveExecute(nullptr);
  Editor->ActionAddToProjectExecute(nullptr);
  TBitmap copy;
  ASSERT_TRUE(Clipboard()->GetBitmap(copy));
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Height(), 2);
  EXPECT_TRUE(QDir(Path("work")).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(script.Log().size(), opened + 1);

  typeFrame(shown);
  EXPECT_EQ(script.Log().size(), opened + 1);
  EXPECT_TRUE(Editor->ActionCopy->Enabled());
  EXPECT_TRUE(Editor->ActionSave->Enabled());
  EXPECT_TRUE(Editor->ActionAddToProject->Enabled());
  QTest::keyClick(Editor.get(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(Clipboard()->GetBitmap(copy));
  EXPECT_EQ(copy.Width(), before.Width());
  EXPECT_TRUE(script.Errors().isEmpty());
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
