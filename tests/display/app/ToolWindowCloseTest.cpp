// The tool windows on a real X server with a window manager: each one
// opened from the main window, a modal dialog of its own opened and
// dismissed, the tool window closed by its close box or by Alt+F4; the
// main window then takes a click and a key. Everything is typed and
// clicked as a user does, on timers, so that it goes on inside the modal
// loops it opens.
#include "app/AVIForm.h"
#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "frames/FramePanelColumns.h"
#include "generators/FormHandleCapture.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "output/FormAVIEditor.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "tests/display/XTestClient.h"
#include "tests/display/app/DisplayProject.h"
#include "tests/display/app/ProgramOnDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Steps run one after another, each after its pause, from timers.
class Steps {
public:
  void Add(int pause, std::function<void()> step) { FSteps.push_back({pause, std::move(step)}); }
  // Runs them all; false when they did not end in time.
  bool Run(int timeout)
  {
    Next();
    return QTest::qWaitFor([this] { return FDone; }, timeout);
  }

private:
  void Next()
  {
    if (FNext == FSteps.size()) {
      FDone = true;
      return;
    }
    auto [pause, step] = FSteps[FNext++];
    QTimer::singleShot(pause, [this, step] {
      step();
      Next();
    });
  }
  std::vector<std::pair<int, std::function<void()>>> FSteps;
  size_t FNext = 0;
  bool FDone = false;
};

enum class Way { CloseBox, AltF4 };

struct Tool {
  const char* Name;
  // The main window's button that opens it, and the tool window.
  std::function<QWidget*(TAVIForm&)> Opener;
  std::function<TForm*()> Window;
  // The tool window's control that opens a modal dialog of its own; none
  // where the tool window has none reachable without recording.
  std::function<QWidget*()> DialogButton;
  // What the user does in the tool window before that, step by step.
  std::function<void(Steps&)> Work = nullptr;
  // What the user does between the opener and the tool window (a dialog
  // the command asks first), step by step; it tells whether a modal
  // dialog opened on the way.
  std::function<void(Steps&, bool& dialogOpened)> Opening = nullptr;
};

class ToolWindowCloseTest : public ProgramOnDisplayTest<std::tuple<int, Way>> {
protected:
  std::vector<Tool> Tools()
  {
    return {
        {"converter", [](TAVIForm& m) -> QWidget* { return m.ToolButAvi; }, [] { return static_cast<TForm*>(FormAVIEditor); },
         [] { return static_cast<QWidget*>(FormAVIEditor->ToolButOpen); }},
        // An AVI opened, a time typed with Enter, then the export settings.
        {"converter with an AVI", [](TAVIForm& m) -> QWidget* { return m.ToolButAvi; },
         [] { return static_cast<TForm*>(FormAVIEditor); },
         [] { return static_cast<QWidget*>(FormAVIEditor->ToolButGif); },
         [this](Steps& steps) {
           steps.Add(0, [this] {
             script = std::make_unique<DialogScript>();
             script->Queue(DialogAnswer::Files({QString::fromStdString(TestDataPath("avi/mjpg-moving.avi"))}));
             ClickOn(FormAVIEditor->ToolButOpen);
           });
           steps.Add(2500, [this] {
             script.reset();
             ClickOn(FormAVIEditor->Edit2);
           });
           steps.Add(300, [this] {
             user.Tap(XK_End);
             user.Tap(XK_BackSpace);
             for (xcb_keysym_t key : {XK_6, XK_0, XK_0, XK_Return})
               user.Tap(key);
           });
         }},
        {"paint editor", [](TAVIForm& m) -> QWidget* { return m.ToolButEditor; },
         [] { return static_cast<TForm*>(FormEditor); }, [] { return static_cast<QWidget*>(FormEditor->ButSave); }},
        {"blend transition", [](TAVIForm& m) -> QWidget* { return m.ToolButMorphing1; },
         [] { return static_cast<TForm*>(FormTween); }, [] { return static_cast<QWidget*>(FormTween->SpeedButton1); }},
        {"wipe transition", [](TAVIForm& m) -> QWidget* { return m.ToolButMorphing2; },
         [] { return static_cast<TForm*>(FormMorfing2); }, [] { return static_cast<QWidget*>(FormMorfing2->SpeedButton1); }},
        // The capture command hides the main window and asks its settings
        // first: their hot-key dialog opened and dismissed, then OK shows
        // the tool window, which has no dialog of its own before recording.
        {"capture", [](TAVIForm& m) -> QWidget* { return m.ToolButton14; },
         [] { return static_cast<TForm*>(FormHandleCapture); }, nullptr, nullptr,
         [this](Steps& steps, bool& dialogOpened) {
           auto settings = std::make_shared<QPointer<QWidget>>();
           steps.Add(2000, [this, settings] {
             *settings = QApplication::activeModalWidget();
             if (*settings)
               if (auto* button = (*settings)->findChild<QWidget*>(QStringLiteral("ToolButton1")))
                 ClickOn(button);
           });
           steps.Add(1500, [this, settings, &dialogOpened] {
             QWidget* modal = QApplication::activeModalWidget();
             dialogOpened = *settings && modal && modal != *settings;
             user.Tap(XK_Escape);
           });
           steps.Add(800, [this, settings] {
             if (*settings)
               if (auto* ok = (*settings)->findChild<QWidget*>(QStringLiteral("XiButton1")))
                 ClickOn(ok);
           });
         }},
    };
  }

  bool WithToolWindows() const override { return true; }
  void AfterStart() override
  {
    OpenDisplayProject(*main, QStringLiteral("tools"), 3, 120, 90, 100, [](int i) {
      QImage image(120, 90, QImage::Format_RGB32);
      image.fill(QColor::fromHsv(i * 100, 255, 255));
      return image;
    });
  }

  // The close box at the right end of the title bar the window manager draws.
  void ClickCloseBox(QWidget* window)
  {
    const QRect frame = window->frameGeometry();
    const int title = window->geometry().top() - frame.top();
    user.MovePointer(frame.right() - title / 2 - 2, frame.top() + title / 2);
    QTest::qWait(30);
    user.Click();
  }

  std::unique_ptr<DialogScript> script;
};

TEST_P(ToolWindowCloseTest, AfterAModalDialogOfItsOwnTheClosedToolWindowLeavesTheMainWindowTakingInput)
{
  const auto [index, way] = GetParam();
  const Tool tool = Tools()[index];
  bool dialogOpened = false;
  bool toolShown = false;
  bool toolClosed = false;
  Steps steps;
  steps.Add(0, [&] { ClickOn(tool.Opener(*main)); });
  if (tool.Opening)
    tool.Opening(steps, dialogOpened);
  steps.Add(1500, [&] { toolShown = tool.Window()->Visible(); });
  if (tool.Work)
    tool.Work(steps);
  if (tool.DialogButton) {
    steps.Add(800, [&] {
      if (toolShown)
        ClickOn(tool.DialogButton());
    });
    steps.Add(1500, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      dialogOpened = modal && modal != tool.Window()->FrameWindow();
      user.Tap(XK_Escape);
    });
  }
  steps.Add(800, [&] {
    if (way == Way::AltF4)
      user.Chord(XK_Alt_L, XK_F4);
    else
      ClickCloseBox(tool.Window()->FrameWindow());
  });
  steps.Add(1200, [&] { toolClosed = !tool.Window()->Visible(); });
  ASSERT_TRUE(steps.Run(20000)) << "a modal loop stayed open";
  ASSERT_TRUE(toolShown) << tool.Name;
  EXPECT_TRUE(dialogOpened) << "no dialog of its own opened";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_TRUE(toolClosed) << tool.Name << " did not close";
  // A tool that hid the main window shows it again as it closes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->Visible(); }, 3000)) << "the main window did not come back";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main->FrameWindow()));
  QTest::qWait(300);

  // A click on the second frame's cell makes it current.
  ClickOn(main->FThumbImages[1]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return main->FSelection == std::deque<int32_t>{1}; }, 2000))
      << "the main window took no click";
  // Ctrl+O asks for a project to open.
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  user.Chord(XK_Control_L, XK_o);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Log().empty(); }, 2000)) << "the main window took no key";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Way>>& info)
{
  static const char* const names[] = {"Converter",       "ConverterWithAnAvi", "PaintEditor",
                                      "BlendTransition", "WipeTransition",     "Capture"};
  return std::string(names[std::get<0>(info.param)]) + (std::get<1>(info.param) == Way::AltF4 ? "AltF4" : "CloseBox");
}

INSTANTIATE_TEST_SUITE_P(ToolsAndWays, ToolWindowCloseTest,
                         ::testing::Combine(::testing::Range(0, 6), ::testing::Values(Way::CloseBox, Way::AltF4)),
                         CaseName);

} // namespace
