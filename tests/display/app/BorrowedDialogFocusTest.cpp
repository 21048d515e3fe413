// Dialogs and boxes a window borrows from the main window, on a real X
// server with a window manager: each comes in front of the window that asked
// for it, and that window is the active one, in front, once they are gone.
#include "app/AVIForm.h"
#include "filters/FormPattern.h"
#include "output/FormAVIEditor.h"
#include "platform/Edition.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/common/TestSupport.h"
#include "tests/display/XTestClient.h"
#include "tests/display/app/DisplayProject.h"
#include "tests/display/app/ProgramOnDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace borrowed {

struct TCase {
  const char* Name;
  Edition Which;
};

class BorrowedDialogFocusTest : public ProgramOnDisplayTest<TCase> {
protected:
  void BeforeStart() override { SetEdition(GetParam().Which); }
  bool WithToolWindows() const override { return true; }
  void AfterStart() override
  {
    OpenDisplayProject(*main, QStringLiteral("borrowed-dialog"), 2, 120, 90, 100, [](int i) {
      QImage image(120, 90, QImage::Format_RGB32);
      image.fill(QColor::fromHsv(i * 100, 255, 255));
      return image;
    });
  }
  void TearDown() override
  {
    ProgramOnDisplayTest::TearDown();
    SetEdition(Edition::Russian);
  }

  // The file dialog on view and active: the name typed into its name box
  // and Enter.
  bool AnswerFileDialog(QWidget* modal, const QString& name)
  {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
      return false;
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
      return false;
    edit->setText(name);
    user.Tap(XK_Return);
    return true;
  }

  // A test that went wrong leaves no modal window open: its loop would
  // never give the test back.
  static void EndModal(QWidget* modal)
  {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else if (TForm* form = GetParentForm(modal))
      form->SetModalResult(mrCancel);
  }

  // How much of the widget the screen shows as the widget paints itself:
  // the share of its pixels the screen has alike.
  double ShareOnScreen(QWidget* widget)
  {
    const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Where the server has the window, which Qt may learn of later.
    int x = 0, y = 0;
    if (!user.ScreenPlace(static_cast<xcb_window_t>(widget->window()->winId()), x, y))
      return 0;
    const QPoint at = QPoint(x, y) + widget->mapTo(widget->window(), QPoint(0, 0));
    std::vector<uint32_t> screen;
    if (own.isNull() || !user.Pixels(user.Root(), at.x(), at.y(), own.width(), own.height(), screen) ||
        screen.size() != size_t(own.width()) * size_t(own.height()))
      return 0;
    size_t same = 0;
    for (int y = 0; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x)
        same += (own.pixel(x, y) & 0xFFFFFF) == screen[size_t(y) * own.width() + x] ? 1 : 0;
    return double(same) / double(screen.size());
  }
};

// The converter's Save frame (Ctrl+S) runs the main window's save dialog and
// the format's options: the converter stays in front and keeps the focus.
TEST_P(BorrowedDialogFocusTest, AfterSavingAFrameTheConverterIsActiveInFront)
{
  TFormAVIEditor& converter = *FormAVIEditor;
  converter.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(converter.FrameWindow()));
  {
    DialogScript script;
    script.Queue(DialogAnswer::Files({QString::fromStdString(TestDataPath("avi/mjpg-moving.avi"))}));
    ClickOn(converter.ToolButOpen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return converter.FFrameReady; }, 10000));
  }
  // Over the main window, so that in front means something.
  const QRect mainArea = main->FrameWindow()->frameGeometry();
  converter.FrameWindow()->move(mainArea.topLeft() + QPoint(40, 60));
  QTest::qWait(500);
  const QPoint button = converter.ToolButOpen->mapToGlobal(converter.ToolButOpen->rect().center());
  ASSERT_TRUE(mainArea.contains(button)) << "the converter is not over the main window";
  converter.BringToFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(converter.FrameWindow()));

  const QString out = TestTempDir() + QStringLiteral("/borrowed-dialog/frame.bmp");
  QFile::remove(out);
  enum { SaveDialog, Options, Over } stage = SaveDialog;
  QWidget* saveParent = nullptr;
  int ticks = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (++ticks > 100 && modal) {
      EndModal(modal);
      return;
    }
    switch (stage) {
    case SaveDialog:
      if (modal && modal->isVisible())
        saveParent = modal->parentWidget();
      if (AnswerFileDialog(modal, out))
        stage = Options;
      break;
    case Options:
      // The BMP options, its save button the default one.
      if (modal && !qobject_cast<QFileDialog*>(modal) && modal->isVisible() && modal->isActiveWindow()) {
        user.Tap(XK_Return);
        stage = Over;
      }
      break;
    case Over: break;
    }
  });
  poll.start(200);
  user.Chord(XK_Control_L, XK_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stage == Over && !QApplication::activeModalWidget(); }, 30000))
      << "stage " << stage;
  poll.stop();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 3000));
  EXPECT_EQ(saveParent, converter.FrameWindow()) << "the save dialog opened over another window";

  // The window manager has given the focus where it goes.
  QTest::qWait(1000);
  EXPECT_EQ(QApplication::activeWindow(), converter.FrameWindow()) << "another window is active";
  // A click on the converter's open button, inside the main window's area,
  // lands on the converter.
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  ClickOn(converter.ToolButOpen);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Log().empty(); }, 3000)) << "the click did not reach the converter";
  converter.Close();
}

// The pattern filter's box for a GIF it cannot read comes in front of the
// pattern dialog, readable; the dialog has the focus back once it is gone.
TEST_P(BorrowedDialogFocusTest, ThePatternFiltersGifErrorIsInFrontOfItsDialog)
{
  const QString bad = TestTempDir() + QStringLiteral("/borrowed-dialog/bad.gif");
  {
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("GIF89a\x10\x00\x10\x00\xF7\x00\x00", 13) + QByteArray(40, '\x01'));
  }
  enum { Dialog, FileDialog, Box, Closing, Over } stage = Dialog;
  // Compared only: the dialog is freed once it closes.
  QWidget* pattern = nullptr;
  TFormPattern* form = nullptr;
  const TModalWatch watch = WhenFormShownModal([&](TForm* shown) { form = dynamic_cast<TFormPattern*>(shown); });
  QPointer<QMessageBox> box;
  QWidget* boxParent = nullptr;
  bool boxActive = false;
  double boxShown = 0;
  bool dialogActiveAfter = false;
  int ticks = 0, all = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ++ticks;
    if (++all > 100 && modal) {
      EndModal(modal);
      return;
    }
    switch (stage) {
    case Dialog:
      if (form && modal == form->FrameWindow() && modal->isVisible() && modal->isActiveWindow()) {
        pattern = modal;
        ClickOn(form->XiButton3);
        stage = FileDialog;
      }
      break;
    case FileDialog:
      if (AnswerFileDialog(modal, bad)) {
        stage = Box;
        ticks = 0;
      }
      break;
    case Box:
      if (auto* shown = qobject_cast<QMessageBox*>(modal); shown && shown->isVisible()) {
        // Once the window manager has placed it and given the focus.
        if (ticks < 5 && !shown->isActiveWindow())
          break;
        box = shown;
        boxParent = shown->parentWidget();
        boxActive = shown->isActiveWindow();
        if (auto* label = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
          boxShown = ShareOnScreen(label);
        user.Tap(XK_Return);
        stage = Closing;
        ticks = 5;
      }
      break;
    case Closing:
      // The window manager has given the focus where it goes; the dialog,
      // which runs inside this wait, is closed from here.
      if (ticks == 5 + 5) {
        dialogActiveAfter = QApplication::activeWindow() == pattern;
        form->SetModalResult(mrCancel);
        stage = Over;
      }
      break;
    case Over: break;
    }
  });
  poll.start(200);
  QTimer::singleShot(0, [&] { main->ActionWatermark->Execute(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return stage == Over && !QApplication::activeModalWidget(); }, 30000))
      << "stage " << stage;
  poll.stop();
  EXPECT_EQ(boxParent, pattern) << "the box opened over another window";
  EXPECT_TRUE(boxActive) << "the box is not the active window";
  EXPECT_GT(boxShown, 0.95) << "the box's text is hidden";
  EXPECT_TRUE(dialogActiveAfter) << "the pattern dialog is not active once the box is gone";
}

INSTANTIATE_TEST_SUITE_P(Editions, BorrowedDialogFocusTest,
                         ::testing::Values(TCase{"English", Edition::English}, TCase{"Russian", Edition::Russian}),
                         [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

} // namespace borrowed
