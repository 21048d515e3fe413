// The frame information dialog: what it says about the current frame.
#include "frames/PropertiesForm.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QDir>

namespace {

// The fixture keeps its files in a folder of its own, because what the dialog says about a file
// depends on whether that file is on disk.
class FramePropertiesTest : public MainFormTest {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/info/";
    // Emptied before each test. A clip.gif left by another test would make the missing file case
    // report OK.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }

  // Four frames; the fourth is sub-image 2 of "clip.gif", 800 x 600 as
  // loaded and scaled to 400 x 300, mirrored both ways.
  TAVIForm& MakeProject()
  {
    TAVIForm& form = Make();
    form.FPanelsView = false;
    for (int i = 0; i < 3; ++i)
      form.AppendFrame(TestFrame(dir.toStdString() + "f" + std::to_string(i) + ".png"));
    TFrameRecord fourth = TestFrame((dir + "clip.gif").toStdString(), 100, 400, 300);
    // The source is set apart from the 400 x 300 given to TestFrame, so the tests can tell the
    // frame size (Label14) from the source size (Label16).
    fourth.SourceBitmap = std::make_unique<TFrameSource>(PatternBitmap(800, 600));
    fourth.SubImageIndex = 2;
    fourth.FlipMode = 3;
    fourth.Stretch = true;
    form.AppendFrame(std::move(fourth));
    // The order matters: the dialog describes the front entry, index 3, and not the lowest index.
    // Captions count from one, so index 3 reads as frame 4.
    form.FSelection = {3, 0};
    return form;
  }

  QString dir;
};

} // namespace

TEST_F(FramePropertiesTest, DescribesTheFirstSelectedFrame)
{
  TAVIForm& form = MakeProject();
  // The content is not a GIF, yet the panel is expected to say OK. The file only has to be there,
  // and the sizes come from the frame held in memory.
  WriteFileBytes(dir + "clip.gif", "present");
  TFormProperties dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Информация для 4 кадра");
  EXPECT_EQ(dialog.ClientWidth(), 522);
  EXPECT_EQ(dialog.ClientHeight(), 449);
  EXPECT_EQ(dialog.XPGroupBox1->Caption(), "Источник");
  EXPECT_EQ(dialog.Label3->Caption(), "Кадр в файле:");
  EXPECT_EQ(dialog.Label7->Caption(), dir);
  EXPECT_EQ(dialog.Label7->Hint(), dir);
  EXPECT_EQ(dialog.Label8->Caption(), "clip.gif");
  EXPECT_EQ(dialog.Label9->Caption(), "2");
  EXPECT_EQ(dialog.Panel4->Caption(), "Тест файла: OK");
  EXPECT_EQ(dialog.Panel4->Color(), clBtnFace);
  EXPECT_EQ(dialog.Label14->Caption(), "400 x 300");
  EXPECT_EQ(dialog.Label16->Caption(), "800 x 600");
  EXPECT_EQ(dialog.Label18->Caption(), "Да");
  EXPECT_EQ(dialog.Label10->Caption(), "Горизонтально+Вертикально");
  EXPECT_EQ(dialog.XiButton1->ModalResult(), mrOk);
}

TEST_F(FramePropertiesTest, AMissingFileIsShownInYellow)
{
  TAVIForm& form = MakeProject();
  TFormProperties dialog(nullptr, form);
  EXPECT_EQ(dialog.Panel4->Caption(), "Не найден файл. Вероятно он был удалён или перемещён.");
  EXPECT_EQ(dialog.Panel4->Color(), clYellow);
  // The rest comes from memory all the same.
  EXPECT_EQ(dialog.Label16->Caption(), "800 x 600");
}

TEST_F(FramePropertiesTest, MirrorAndScaleTexts)
{
  TAVIForm& form = MakeProject();
  form.FSelection = {1};
  const char* const expected[] = {"Нормально", "Горизонтально", "Вертикально", "Горизонтально+Вертикально"};
  for (int mode = 0; mode < 4; ++mode) {
    // The mode is set before the dialog is built, and each pass builds a new dialog, so the label
    // is read from a fresh description of frame 1.
    form.SetFlipMode(1, mode);
    TFormProperties dialog(nullptr, form);
    EXPECT_EQ(dialog.Label10->Caption(), QString::fromUtf8(expected[mode]));
    EXPECT_EQ(dialog.Label18->Caption(), "Нет");
    EXPECT_EQ(dialog.Caption(), "Информация для 2 кадра");
  }
}

TEST_F(FramePropertiesTest, ALongFolderWrapsAndTheHintHoldsItWhole)
{
  TAVIForm& form = MakeProject();
  // The path is 127 characters long, too much for one line of the label. Its ampersand checks that
  // the character comes back single and in place from both Hint and text.
  const std::string folder = "/" + std::string(60, 'a') + "/" + std::string(60, 'b') + "/R&D/";
  form.SetFileName(0, folder + "x.png");
  form.FSelection = {0};
  TFormProperties dialog(nullptr, form);
  EXPECT_TRUE(dialog.Label7->WordWrap());
  // The label runs from its left edge to 6 pixels short of the group box's right edge.
  EXPECT_EQ(dialog.Label7->Width(), dialog.XPGroupBox1->Width() - dialog.Label7->Left() - 6);
  EXPECT_EQ(dialog.Label7->Height(), 3 * 17 + 4);
  EXPECT_EQ(dialog.Label7->Hint(), QString::fromStdString(folder));
  EXPECT_EQ(dialog.Label7->text(), QString::fromStdString(folder));
}

TEST_F(FramePropertiesTest, TheCommandShowsTheDialogModally)
{
  TAVIForm& form = MakeProject();
  QString caption;
  // The watch has to be set before Execute, which does not return until the dialog closes. The
  // click on XiButton1 inside the callback is what closes it.
  TModalWatch close = WhenFormShownModal([&caption](TForm* window) {
    auto* dialog = dynamic_cast<TFormProperties*>(window);
    // A failed assertion here leaves only the callback. The caption would then stay empty and the
    // check after Execute would fail as well.
    ASSERT_NE(dialog, nullptr);
    caption = dialog->Caption();
    dialog->XiButton1->Click();
  });
  form.ActionProperties->SetEnabled(true);
  form.ActionProperties->Execute();
  EXPECT_EQ(caption, "Информация для 4 кадра");
  EXPECT_EQ(form.FrameCount(), 4);
}
