// The done dialog, the size dialog and the animated-GIF options dialog's
// start values.
#include "output/AniGIFForm.h"
#include "output/FormConfirm.h"
#include "output/FormSetSize.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/output/CreateTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Fixture for the dialogs that end an export, built on CreateTest for its temporary paths and
// projects. Its one helper writes a small shell script that plays the external viewer, so a test
// can learn from the script's output file what the done dialog really started.
class DoneDialogsTest : public CreateTest {
protected:
  // A program that writes its argument count and first argument to a file.
  QString StandInViewer(const QString& output)
  {
    // The script writes into a .tmp file and renames it at the end. The output file therefore
    // appears with its full content, and a test that waits for it to exist cannot read half of it.
    // One arg() call fills each %1, while the %s marks of printf stay, because they carry no
    // digit.
    const QString program = Path("viewer.sh");
    WriteFileBytes(program, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" > '%1.tmp'\nprintf '%s' \"$1\" >> "
                                           "'%1.tmp'\nmv '%1.tmp' '%1'\n")
                                .arg(output)
                                .toUtf8());
    // The script is started as a program of its own, so it needs the owner's execute bit.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
  }
};

TEST_F(DoneDialogsTest, ThePathAndTheFileSizeAreShown)
{
  WriteFileBytes(Path("a.gif"), QByteArray(1234, 'x'));
  TFormConfirm dialog(nullptr, Path("a.gif"), QString(), QString());
  EXPECT_EQ(dialog.Caption(), "Готово!");
  EXPECT_EQ(dialog.StaticText1->Caption(), Path("a.gif"));
  EXPECT_EQ(dialog.Label1->Caption(), "Размер: 1234 bytes.");
  // Nothing was written under this name, so the size cannot be read and the label keeps its
  // leading word without a number.
  TFormConfirm missing(nullptr, Path("gone.gif"), QString(), QString());
  EXPECT_EQ(missing.Label1->Caption(), "Размер:");
}

TEST_F(DoneDialogsTest, TheTestButtonFollowsTheProgramOfTheFileKind)
{
  const QString viewer = StandInViewer(Path("out.txt"));
  WriteFileBytes(Path("a.GIF"), "GIF89a");
  WriteFileBytes(Path("a.avi"), "RIFF");
  // Each case gives a file, the GIF program, the AVI program and the expected buttons. A button
  // needs both the matching kind and a program that exists: a.GIF with a viewer shows XiButton3,
  // the same file with an empty GIF program shows neither, and a program path with no file behind
  // it counts as none. The upper-case ending must work like the lower-case one.
  struct Case {
    const char* File;
    QString Gif;
    QString Avi;
    bool GifButton;
    bool AviButton;
  } const cases[] = {
      {"a.GIF", viewer, viewer, true, false},           {"a.GIF", QString(), viewer, false, false},
      {"a.avi", viewer, viewer, false, true},           {"a.avi", viewer, Path("none"), false, false},
      {"a.gif", Path("none"), QString(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TFormConfirm dialog(nullptr, Path(c.File), c.Gif, c.Avi);
    EXPECT_EQ(dialog.XiButton3->Visible(), c.GifButton);
    EXPECT_EQ(dialog.XiButton2->Visible(), c.AviButton);
  }
}

TEST_F(DoneDialogsTest, TheViewerGetsThePathAsItsOneArgument)
{
  const QString out = Path("out.txt");
  const QString viewer = StandInViewer(out);
  // Space, quotes, semicolon and dollar sign would be split or expanded if the path went through a
  // shell unquoted. The script reports its argument count, so a split path would show up as a
  // number other than 1.
  const QString file = Path("my \"clip\" 1; $x.gif");
  WriteFileBytes(file, "GIF89a");
  TFormConfirm dialog(nullptr, file, viewer, QString());
  ASSERT_TRUE(dialog.XiButton3->Visible());
  dialog.XiButton3->Click();
  QElapsedTimer clock;
  clock.start();
  // The viewer is a separate process that may finish after Click returns. The loop polls for its
  // file every 20 ms and gives up after 10 seconds, so a viewer that does not start fails the
  // comparison below instead of hanging the test.
  while (!QFile::exists(out) && clock.elapsed() < 10000)
    QThread::msleep(20);
  EXPECT_EQ(ReadFileBytes(out), "1\n" + file.toUtf8());
}

TEST_F(DoneDialogsTest, TheSizeDialogStoresOnlyOnOk)
{
  TAVIForm& form = MakeProject(1, 10, 10);
  form.FSetSizeWidth = 320;
  form.FSetSizeHeight = 240;
  // Cancel comes first on purpose. It leaves 320 x 240 stored, so the second round can expect the
  // same start values; with OK first the next dialog would open with 640 x 480.
  for (const bool ok : {false, true}) {
    TFormSetSize dialog(nullptr, form);
    EXPECT_EQ(dialog.Caption(), "Установить размер");
    EXPECT_EQ(dialog.CSpinEdit1->Value(), 320);
    EXPECT_EQ(dialog.CSpinEdit2->Value(), 240);
    // The callback is set up before ShowModal, because that call returns only once the dialog is
    // closed. It enters new numbers and then clicks OK or Cancel, which ends the modal loop with
    // the result checked below.
    auto watch = WhenFormShownModal([&](TForm*) {
      dialog.CSpinEdit1->SetValue(640);
      dialog.CSpinEdit2->SetValue(480);
      (ok ? dialog.XiButton1 : dialog.XiButton2)->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), ok ? mrOk : mrCancel);
    if (ok) {
      EXPECT_EQ(form.FSetSizeWidth, 640);
      EXPECT_EQ(form.FSetSizeHeight, 480);
    } else {
      EXPECT_EQ(form.FSetSizeWidth, 320);
      EXPECT_EQ(form.FSetSizeHeight, 240);
    }
  }
}

TEST_F(DoneDialogsTest, TheGifOptionsStartFromTheStoredValuesAndPreview)
{
  TAVIForm& form = MakeProject(1, 16, 12);
  form.FSaveFileName = QStringLiteral("clip.gif");
  form.FShowAnimGifOptions = true;
  // TColor keeps red in its low byte, so 0x0000FF is red and 0x00FF00 green.
  form.AppendFrame(SolidFrame(16, 12, 0x0000FF));
  form.AppendFrame(SolidFrame(16, 12, 0x00FF00));
  {
    TAniGIFForm dialog(nullptr, form);
    EXPECT_EQ(dialog.Caption(), "clip.gif");
    EXPECT_TRUE(dialog.XPRButton1->Checked());
    EXPECT_EQ(dialog.XPRButton1->Caption(), "QuantizeWindows (Floyad)");
    EXPECT_TRUE(dialog.XPCheckBox7->Checked());
    EXPECT_EQ(dialog.XPCheckBox7->Caption(), "бесконечный");
    EXPECT_FALSE(dialog.CSpinEdit1->Enabled());
    EXPECT_TRUE(dialog.XPCheckBox5->Checked());
    // Two images are there before a control is touched, so constructing the dialog already builds
    // the preview from the project's frames.
    EXPECT_EQ(form.FGifImage->Images().GetCount(), 2);
    EXPECT_FALSE(dialog.Image1->PictureEmpty());
    // The count field is usable just while the endless box is cleared, since an endless animation
    // has no number to enter.
    dialog.XPCheckBox7->SetChecked(false);
    EXPECT_TRUE(dialog.CSpinEdit1->Enabled());
  }
  // The first dialog is gone by now, so the second one reads these values afresh: a loop count of
  // 7 clears the endless box and fills the spin field, and colour method 1 selects the second
  // radio button.
  form.FGifLoopCount = 7;
  form.FGifColorMethod = 1;
  form.FGifMerge = true;
  TAniGIFForm dialog(nullptr, form);
  EXPECT_TRUE(dialog.XPRButton2->Checked());
  EXPECT_FALSE(dialog.XPCheckBox7->Checked());
  EXPECT_EQ(dialog.CSpinEdit1->Value(), 7);
  EXPECT_TRUE(dialog.XPCheckBox2->Checked());
  // Defaults change the boxes, not the stored options.
  dialog.XiButton3->Click();
  EXPECT_TRUE(dialog.XPRButton1->Checked());
  EXPECT_FALSE(dialog.XPCheckBox2->Checked());
  EXPECT_TRUE(dialog.XPCheckBox7->Checked());
  EXPECT_TRUE(form.FGifMerge);
  EXPECT_EQ(form.FGifLoopCount, 7);
}

TEST_F(DoneDialogsTest, AClickWhileThePreviewIsBuiltIsBuiltAfterItNotUnderIt)
{
  TAVIForm& form = MakeProject(1, 16, 12);
  // Twelve different greys, from 0x000000 to 0xB0B0B0, give the build enough work to process
  // messages in between.
  for (int i = 0; i < 12; ++i)
    form.AppendFrame(SolidFrame(16, 12, static_cast<TColor>(0x101010 * i)));
  TAniGIFForm dialog(nullptr, form);
  dialog.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.window()));
  // The second click comes while the first one's build lets messages through.
  bool secondDuringBuild = false;
  int seconds = 0;
  // A zero timer fires when events are next processed. The click below starts a build, and the
  // build's own message handling then runs this lambda, which puts the second click inside the
  // first.
  QTimer::singleShot(0, &dialog, [&] {
    ++seconds;
    // A batch in progress is the proof that the second click really came during the build and not
    // after it.
    secondDuringBuild = form.FFramesInBatch > 0;
    QTest::mouseClick(dialog.XPCheckBox1, Qt::LeftButton, {}, QPoint(6, dialog.XPCheckBox1->height() / 2));
  });
  QTest::mouseClick(dialog.XPCheckBox1, Qt::LeftButton, {}, QPoint(6, dialog.XPCheckBox1->height() / 2));
  // Checked right after mouseClick returns, so the second click must have been delivered within
  // the first one.
  EXPECT_EQ(seconds, 1);
  EXPECT_TRUE(secondDuringBuild);
  // Two clicks toggle the box twice, which brings it back to its cleared start.
  EXPECT_FALSE(dialog.XPCheckBox1->Checked());
  // The preview is the one the boxes now ask for, with every frame.
  ASSERT_EQ(form.FGifImage->Images().GetCount(), 12);
  EXPECT_FALSE(dialog.Image1->PictureEmpty());
  const auto bytes = [&] {
    TMemoryStream stream;
    form.FGifImage->SaveToStream(stream);
    return stream.Bytes();
  };
  // The preview left by the two nested clicks is compared byte for byte with one built afresh from
  // the same boxes. If the second click had been lost, or built into the half-finished image, the
  // streams would differ.
  const std::vector<uint8_t> shown = bytes();
  dialog.UpdateAniGifPreview();
  EXPECT_EQ(shown, bytes());
}

TEST_F(DoneDialogsTest, TheEnglishGifOptionsUseOneRadioGroup)
{
  TAVIForm& form = MakeProject(1, 8, 8, Edition::English);
  form.AppendFrame(SolidFrame(8, 8, 0x0000FF));
  TAniGIFForm dialog(nullptr, form);
  ASSERT_NE(dialog.RadioGroup1, nullptr);
  EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(dialog.XiButton1->Caption(), "Create");
  // The item index doubles as the colour method, 0 for the first entry and 1 for the second.
  dialog.RadioGroup1->SetItemIndex(1);
  EXPECT_EQ(dialog.CheckedMethod(), 1);
}

} // namespace
