#pragma once

// The layout test's fixture: a main window with a project of two frames
// and the windows the program makes at start-up, and the way each window
// is looked at (shown, saved as a picture for scripts/screenshots, checked).
#include "app/AVIForm.h"
#include "app/EffectNames.h"
#include "app/FormWizard.h"
#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "generators/FormHandleCapture.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "output/FormAVIEditor.h"
#include "platform/Edition.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ModalDriver.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/frames/FrameTestSupport.h"
#include "tests/layout/LayoutChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

// Faults in failure messages, one a line.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << "\n  " << list.join("\n  ").toStdString(); }
QT_END_NAMESPACE

inline bool HasCyrillic(const QString& text)
{
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x500; });
}

// Runs open, which returns once the modal window it opens has closed;
// while that window shows, look is handed it, then it is closed as
// Escape would close it. False when no modal window opened.
inline bool WhileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look)
{
  bool seen = false;
  const TModalWatch watch = WhenModalShown([&](QWidget* window) {
    seen = true;
    look(window);
    if (auto* dialog = qobject_cast<QDialog*>(window))
      dialog->reject();
    else
      window->close();
  });
  open();
  return seen;
}

// The text a control shows: a button's caption, a label's text, a group's
// title; empty for other controls.
inline QString ShownText(QWidget* w)
{
  if (auto* button = qobject_cast<QAbstractButton*>(w))
    return button->text();
  if (auto* label = qobject_cast<QLabel*>(w))
    return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(w))
    return group->title();
  return {};
}

// Russian words an English user would meet in a window: captions, texts,
// tool tips.
inline QStringList RussianTexts(QWidget* window)
{
  QStringList found;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window))
      continue;
    const QString text = ShownText(w);
    for (const QString& shown : {text, w->toolTip()})
      // The English text-along-a-path dialog keeps its finish marker's
      // Russian hint.
      if (HasCyrillic(shown) && shown != QStringLiteral("Финиш"))
        found << w->objectName() + QStringLiteral(": ") + shown;
  }
  return found;
}

// With VELTO_SCREENSHOTS naming a folder (scripts/screenshots runs this
// on a virtual screen with a window manager), each window looked at is also
// saved there as it shows, frame and title bar included.
inline void Shoot(QWidget* frame, const QString& name, const QRect& alsoShown = QRect())
{
  const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
  if (folder.isEmpty())
    return;
  (void)QTest::qWaitForWindowExposed(frame);
  // The window manager frames the window (again, when it shows once more
  // at another size) and places it: until its frame stays where it is,
  // the frame Qt knows may be the last one's, cutting the picture.
  QRect last;
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(100);
    const QRect now = frame->frameGeometry();
    if (now == last && now != frame->geometry())
      break;
    last = now;
  }
  // The controls paint.
  QTest::qWait(300);
  // With what shows beside the window (an open menu).
  const QRect r = frame->frameGeometry().united(alsoShown);
  const QPixmap shot = frame->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
  const QString edition = IsEnglishEdition() ? QStringLiteral("en") : QStringLiteral("ru");
  shot.save(folder + u'/' + edition + u'-' + name + QStringLiteral(".png"));
}

// A frame of 160 x 120 in a few colours, as a GIF project holds them.
inline TFrameRecord Frame(const std::string& name, int seed)
{
  TFrameRecord frame = TestFrame(name, 100, 160, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      uint8_t* p = frame.FrameBitmap->ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x / 40 * 60);
      p[1] = static_cast<uint8_t>(y / 40 * 100);
      p[2] = static_cast<uint8_t>(seed * 200);
    }
  frame.SourceBitmap = std::make_unique<TFrameSource>(*frame.FrameBitmap);
  // A picture file of its own, so that a window showing the frame's file
  // (its information) shows a real folder and a file that exists.
  const QString folder = TestTempDir() + QStringLiteral("/pictures");
  QDir().mkpath(folder);
  const QString path = folder + u'/' + QString::fromStdString(name);
  frame.FrameBitmap->SaveToFile(path);
  frame.FileName = path.toStdString();
  return frame;
}

class Layout : public MainFormTest, public ::testing::WithParamInterface<Edition> {
protected:
  void TearDown() override
  {
    for (TForm** global : StartupGlobals())
      *global = nullptr;
    Startup.clear();
    AVIForm = nullptr;
    FreeEffectNames();
    MainFormTest::TearDown();
  }

  static std::vector<TForm**> StartupGlobals()
  {
    return {reinterpret_cast<TForm**>(&FormAVIEditor), reinterpret_cast<TForm**>(&FormEditor),
            reinterpret_cast<TForm**>(&FormFilters),   reinterpret_cast<TForm**>(&FormPalet),
            reinterpret_cast<TForm**>(&FormWidth),     reinterpret_cast<TForm**>(&FormSelectFill),
            reinterpret_cast<TForm**>(&FormShape),     reinterpret_cast<TForm**>(&FormTween),
            reinterpret_cast<TForm**>(&FormHandleCapture), reinterpret_cast<TForm**>(&FormWizard),
            reinterpret_cast<TForm**>(&FormMorfing2)};
  }

  // The windows the program makes at start-up after the main one, in its
  // order, each reachable through its global as in the program.
  void MakeStartupWindows()
  {
    auto add = [this](const char* name, auto*& global, auto form) {
      global = form.get();
      Startup.push_back({QString::fromLatin1(name), std::unique_ptr<TForm>(form.release())});
    };
    add("AVIEditor", FormAVIEditor, std::make_unique<TFormAVIEditor>(nullptr));
    add("Editor", FormEditor, std::make_unique<TFormEditor>(nullptr));
    add("EditorFilters", FormFilters, std::make_unique<TFormFilters>(nullptr));
    add("Palet", FormPalet, std::make_unique<TFormPalet>(nullptr));
    add("Width", FormWidth, std::make_unique<TFormWidth>(nullptr));
    add("SelectFill", FormSelectFill, std::make_unique<TFormSelectFill>(nullptr));
    add("Shape", FormShape, std::make_unique<TFormShape>(nullptr));
    add("Tween", FormTween, std::make_unique<TFormTween>(nullptr));
    add("HandleCapture", FormHandleCapture, std::make_unique<TFormHandleCapture>(nullptr));
    add("Wizard", FormWizard, std::make_unique<TFormWizard>(nullptr, AVIForm));
    add("Morfing2", FormMorfing2, std::make_unique<TFormMorfing2>(nullptr));
  }

  std::vector<std::pair<QString, std::unique_ptr<TForm>>> Startup;

  // A main window with a project of two frames, the first one current.
  TAVIForm& MakeMain()
  {
    TAVIForm& main = MakeBareMain();
    main.FFrameWidth = 160;
    main.FFrameHeight = 120;
    main.AppendFrame(Frame("a.bmp", 0));
    main.AppendFrame(Frame("b.bmp", 1));
    main.FSelection = {0};
    main.FSaveFileName = QStringLiteral("/tmp/result.gif");
    return main;
  }

  // A main window without a project, and the windows made at start-up.
  TAVIForm& MakeBareMain()
  {
    // A desktop session names an icon theme (X names "hicolor" at least)
    // and the folders icon themes live in, through which the program's
    // fallback theme serves its pictures; the headless display names
    // neither, which would leave every themed button blank here and
    // nowhere else.
    if (QIcon::themeName().isEmpty()) {
      QStringList paths = QIcon::themeSearchPaths();
      for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << data + QStringLiteral("/icons");
      QIcon::setThemeSearchPaths(paths);
      QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    TAVIForm& main = Make(GetParam());
    InitEffectNames();
    AVIForm = &main;
    MakeStartupWindows();
    return main;
  }

  // Shows the form, checks it and hides it again.
  static QStringList Look(TForm& form, const QString& name, const QSet<QString>& overlaps)
  {
    form.Show();
    QApplication::processEvents();
    Shoot(form.FrameWindow(), name);
    QStringList faults = LayoutFaults(form.FrameWindow(), overlaps);
    QWidget* frame = form.FrameWindow();
    if (frame->windowIcon().isNull() || frame->windowIcon().pixmap(32).isNull())
      faults << QStringLiteral("the window has no icon");
    const Qt::WindowFlags flags = frame->windowFlags();
    if (form.BorderStyle() == bsDialog &&
        (flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint) || !(flags & Qt::CustomizeWindowHint)))
      faults << QStringLiteral("a dialog with minimise or maximise boxes");
    if (IsEnglishEdition())
      faults << RussianTexts(frame);
    form.Hide();
    return faults;
  }
};

// A layout test that opens Qt's own dialogs for real, to look at them, in
// the edition's language, with a folder of its own for the files they show.
class LayoutWithQtDialogs : public Layout {
protected:
  void SetUp() override
  {
    Layout::SetUp();
    DialogScript::AllowHeadlessWindows(true);
    ForgetDraggedFileDialogColumns();
  }
  void TearDown() override
  {
    // A test that drags the columns of a file dialog leaves the next test
    // dialogs fitted afresh.
    ForgetDraggedFileDialogColumns();
    DialogScript::AllowHeadlessWindows(false);
    translator.reset();
    Layout::TearDown();
  }

  std::unique_ptr<QTranslator> translator;
  QString folder;
};
