// The converter on a file whose frame 0 has no picture (its first video
// chunk scrambled) while the frames after it have theirs: the file opens
// with the message for frame 0, and the frame fields and spin buttons
// stay on, so that the user steps to the frames that can be shown; what
// takes the picture on view (save, copy, add, the exports) waits for the
// first one. A file whose codec cannot be decoded stays as the window
// leaves every file it cannot show: nothing to step through.
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/output/AviEditorTestSupport.h"

#include <QTest>

#include <random>

namespace first_frame_lost {

class AviFirstFrameLostTest : public AviEditorFixture {
protected:
  bool PictureCommandsEnabled() const
  {
    return Editor->ActionSave->Enabled() || Editor->ActionCopy->Enabled() || Editor->ActionAddToProject->Enabled() ||
           Editor->ActionSaveToGif->Enabled() || Editor->ActionSaveToAVI->Enabled() ||
           Editor->ActionSaveFiles->Enabled();
  }
  void TypeFrame(int number)
  {
    Editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
    Editor->Edit1->setFocus();
    Editor->Edit1->SetText(QString());
    QTest::keyClicks(Editor->Edit1, QString::number(number));
    QTest::keyClick(Editor->Edit1, Qt::Key_Return);
  }
};

TEST_F(AviFirstFrameLostTest, AFileWhoseFrameZeroHasNoPictureCanBeSteppedThrough)
{
  const QString whole = Path("h264.avi");
  ASSERT_TRUE(MakeClipWithFfmpeg(whole, {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-frames:v", "40",
                                         "-c:v", "libx264", "-x264-params", "bframes=2:keyint=20"}));
  QByteArray b = ReadFileBytes(whole);
  const auto chunks = DataChunks(b);
  ASSERT_GT(chunks.size(), 30u);
  std::mt19937 random(5);
  for (int k = 16; k < chunks[0].second; ++k)
    b[chunks[0].first + 8 + k] = static_cast<char>(random() & 0xFF);
  const QString damaged = Path("h264-first-damaged.avi");
  WriteFileBytes(damaged, b);
  const FfmpegJudge judge(damaged, whole);
  ASSERT_TRUE(judge.Ran());
  ASSERT_TRUE(judge.Own(0).isEmpty());
  // The first frame ffmpeg shows as in the whole recording.
  int lost = 1;
  while (lost < 40 && !judge.Lost(lost))
    ++lost;
  ASSERT_LT(lost, 40);

  Form->FProjectOpen = true;
  DialogScript script;
  Open(damaged, script, 1);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Не удаётся загрузить отдельные кадры");
  ASSERT_TRUE(Editor->FFrameReady);
  EXPECT_EQ(Panel(2), "Всего: 40");
  EXPECT_EQ(Editor->Edit1->Text(), "1");
  for (TControl* control : std::initializer_list<TControl*>{Editor->Edit1, Editor->Edit2, Editor->CSpinButton1,
                                                             Editor->CSpinButton2, Editor->XPCheckBox2})
    EXPECT_TRUE(control->Enabled());
  EXPECT_TRUE(Editor->ActionSelect->Enabled());
  EXPECT_FALSE(PictureCommandsEnabled());
  EXPECT_EQ(Editor->PaintBox1->Width(), 160);

  TypeFrame(lost + 1);
  EXPECT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(Editor->Edit1->Text(), QString::number(lost + 1));
  EXPECT_TRUE(judge.Shows(lost, *Editor->FFrameBitmap));
  EXPECT_TRUE(Editor->ActionSave->Enabled());
  EXPECT_TRUE(Editor->ActionCopy->Enabled());
  EXPECT_TRUE(Editor->ActionAddToProject->Enabled());
  EXPECT_TRUE(Editor->ActionSaveToGif->Enabled());
  EXPECT_TRUE(Editor->ActionSaveToAVI->Enabled());
  EXPECT_TRUE(Editor->ActionSaveFiles->Enabled());
  EXPECT_TRUE(script.Errors().isEmpty());
}

TEST_F(AviFirstFrameLostTest, AFileWhoseCodecCannotBeDecodedStaysShut)
{
  const QString made = Path("mjpeg.avi");
  ASSERT_TRUE(MakeClipWithFfmpeg(
      made, {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-frames:v", "10", "-c:v", "mjpeg"}));
  // The codec's code, in the stream header and the format, one no decoder has.
  QByteArray b = ReadFileBytes(made);
  ASSERT_GE(b.count("MJPG"), 2);
  b.replace("MJPG", "QZQZ");
  const QString unknown = Path("unknown.avi");
  WriteFileBytes(unknown, b);
  DialogScript script;
  Open(unknown, script, 1);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Неподдерживаемый DIB формат");
  EXPECT_EQ(Panel(2), "Всего: 10");
  for (TControl* control : std::initializer_list<TControl*>{Editor->Edit1, Editor->Edit2, Editor->CSpinButton1,
                                                             Editor->CSpinButton2, Editor->XPCheckBox2})
    EXPECT_FALSE(control->Enabled());
  EXPECT_FALSE(PictureCommandsEnabled());
  EXPECT_FALSE(Editor->ActionSelect->Enabled());
  EXPECT_EQ(Editor->PaintBox1->Width(), 0);
  // Nothing decodes behind the shut window.
  EXPECT_TRUE(Editor->FReader->CheckDone());
}

} // namespace first_frame_lost
