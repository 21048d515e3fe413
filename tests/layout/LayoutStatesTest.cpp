// The windows a user meets in real use, in both editions, with real
// pictures made for the run: Qt's own file, colour, font and folder
// dialogs, a message box and the "save changes?" question, the main window
// with pictures in each of its views, with a menu open and while it plays,
// and the tool windows with content. Each is checked as the other windows
// are (captions that fit, no stacked or clipped controls) and, in a
// dialog of Qt's own, for texts in the other edition's language.
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/RealPictures.h"

#include "app/DataFolders.h"
#include "morph/TransitionForm.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtTranslations.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>

#include <functional>

namespace {

// Latin words a Russian user would meet in a dialog of Qt's own, which
// the Russian edition shows in Qt's Russian.
QStringList EnglishTexts(QWidget* window)
{
  QStringList found;
  auto latinOnly = [](const QString& text) {
    const bool latin = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
    return latin && !HasCyrillic(text);
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window))
      continue;
    const QString text = ShownText(w);
    // A colour's web notation keeps its name, and OK is Russian too.
    static const QStringList kept = {QStringLiteral("HTML:"), QStringLiteral("&HTML:"), QStringLiteral("OK"),
                                     QStringLiteral("&OK")};
    if (latinOnly(text) && !kept.contains(text))
      found << w->objectName() + QStringLiteral(": ") + text;
  }
  if (latinOnly(window->windowTitle()))
    found << QStringLiteral("title: ") + window->windowTitle();
  return found;
}

class LayoutStates : public LayoutWithQtDialogs {
protected:

  // The main window shown with a project of the run's pictures, the first
  // one current, as a user has it after opening the project.
  TAVIForm& MakeMainWithPictures(int delay = 100)
  {
    TAVIForm& main = MakeBareMain();
    // Qt's own dialogs speak Russian in the Russian edition, as the
    // program sets it up.
    translator = InstallQtTranslations();
    folder = TestTempDir() + QStringLiteral("/states-") + (IsEnglishEdition() ? u'e' : u'r');
    QDir(folder).removeRecursively();
    pictures = MakePictures(folder);
    main.Show();
    OpenPicturesProject(main, pictures, delay);
    QApplication::processEvents();
    if (!main.FThumbImages.empty())
      QTest::mouseClick(static_cast<QWidget*>(main.FThumbImages[0]), Qt::LeftButton);
    QApplication::processEvents();
    return main;
  }

  // Looks at a modal window (a dialog of Qt's own, a message box, a form
  // the program shows modal): its picture, its layout and its language;
  // qtOwn false for a form of the program's, which keeps the few English
  // texts the Russian edition has.
  static QStringList LookAt(QWidget* window, const QString& name, bool qtOwn)
  {
    QApplication::processEvents();
    Shoot(window, name);
    QStringList faults = LayoutFaults(window);
    if (IsEnglishEdition())
      faults << RussianTexts(window);
    else if (qtOwn)
      faults << EnglishTexts(window);
    return faults;
  }

  // A modal window the command opens, looked at and closed.
  void LookAtModal(const QString& name, const std::function<void()>& open, bool qtOwn = true)
  {
    SCOPED_TRACE(name.toStdString());
    QStringList faults;
    EXPECT_TRUE(WhileModal(open, [&](QWidget* window) { faults = LookAt(window, name, qtOwn); }))
        << "no window opened";
    EXPECT_EQ(faults, QStringList());
  }

  QStringList pictures;
};

TEST_P(LayoutStates, DialogsOfQtAndQuestions)
{
  TAVIForm& main = MakeMainWithPictures();
  main.OpenPictureDialog1->SetInitialDir(folder);
  LookAtModal(QStringLiteral("Qt-OpenPictures"), [&] { main.ActionAdd->Execute(); });
  TColorDialog colour(main.FrameWindow());
  colour.SetColor(RGB(40, 120, 200));
  LookAtModal(QStringLiteral("Qt-Colour"), [&] { colour.Execute(); });
  TFontDialog font(main.FrameWindow());
  LookAtModal(QStringLiteral("Qt-Font"), [&] { font.Execute(); });
  // The folder dialog starts in the current folder: the run's own, which
  // holds the pictures' folder.
  const QString current = QDir::currentPath();
  QDir::setCurrent(TestTempDir());
  LookAtModal(QStringLiteral("Qt-Folder"), [&] {
    QString chosen;
    ChooseDirectory(chosen, main.FrameWindow());
  });
  QDir::setCurrent(current);
  LookAtModal(QStringLiteral("Message-error"), [&] {
    Application->MessageBox(Txt("RecentFileNotFound").arg(folder + QStringLiteral("/old.mcp")), Txt("DlgError"),
                            MB_OK | MB_ICONERROR);
  });
  // The project counts as changed: closing or replacing it asks first.
  main.ActionSaveProject->SetEnabled(true);
  LookAtModal(QStringLiteral("Message-save-changes"), [&] { main.QuerySaveChanges(); });
  main.ActionSaveProject->SetEnabled(false);
}

TEST_P(LayoutStates, MainWindowWithPicturesInEachView)
{
  TAVIForm& main = MakeMainWithPictures();
  const std::pair<const char*, TAction*> views[] = {{"panels", main.ActionPanels}, {"icons", main.ActionIcons},
                                                    {"smallicons", main.ActionSmallicon}, {"list", main.ActionList},
                                                    {"report", main.ActionReport}};
  // The current frame's outline lies on its picture.
  QSet<QString> outlines;
  for (int i = 0; i < pictures.size(); ++i)
    outlines << QStringLiteral("im%1+sh%1").arg(i);
  for (const auto& [name, action] : views) {
    SCOPED_TRACE(name);
    action->Execute();
    QApplication::processEvents();
    EXPECT_EQ(Look(main, QStringLiteral("Main-pictures-") + QString::fromLatin1(name), outlines), QStringList());
    main.Show();
  }
  main.ActionPanels->Execute();
}

TEST_P(LayoutStates, MainWindowWithAnOpenMenuAndWhilePlaying)
{
  TAVIForm& main = MakeMainWithPictures(400);
  QMenu* menu = main.File1->QtMenu();
  main.MainMenu1->MenuBar()->setActiveAction(menu->menuAction());
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
  Shoot(main.FrameWindow(), QStringLiteral("Main-menu-file"), menu->geometry());
  // The menu drops from the menu bar and shows all of itself.
  EXPECT_TRUE(main.FrameWindow()->screen()->geometry().contains(menu->geometry()));
  // Its commands in the edition's language (the recent projects are paths).
  if (IsEnglishEdition()) {
    for (QAction* item : menu->actions())
      EXPECT_FALSE(HasCyrillic(item->text())) << item->text().toStdString();
  }
  menu->hide();
  QApplication::processEvents();

  main.ItemRunGIF->Click();
  QTest::qWait(600);
  EXPECT_TRUE(main.ItemStop->Enabled()) << "the project is not playing";
  Shoot(main.FrameWindow(), QStringLiteral("Main-playing"));
  EXPECT_EQ(LayoutFaults(main.FrameWindow()), QStringList());
  main.ItemStop->Click();
  QApplication::processEvents();
}

TEST_P(LayoutStates, ToolWindowsWithContent)
{
  TAVIForm& main = MakeMainWithPictures();
  {
    SCOPED_TRACE("paint editor");
    QStringList faults;
    EXPECT_TRUE(WhileModal([&] { main.ActionEditor->Execute(); },
                           [&](QWidget* window) { faults = LookAt(window, QStringLiteral("Editor-picture"), false); }));
    EXPECT_EQ(faults, QStringList());
  }
  {
    SCOPED_TRACE("converter");
    main.ItemAvi->Click();
    DialogScript script;
    script.Queue(DialogAnswer::Files({MakeAvi(folder)}));
    FormAVIEditor->ToolButOpen->Click();
    EXPECT_TRUE(PumpEventsUntil([] { return FormAVIEditor->FFrameReady; }));
    EXPECT_EQ(Look(*FormAVIEditor, QStringLiteral("AVIEditor-avi"), {}), QStringList());
  }
  for (TTransitionForm* tool : {static_cast<TTransitionForm*>(FormTween), static_cast<TTransitionForm*>(FormMorfing2)}) {
    const QString name = QString::fromLatin1(tool == FormTween ? "Tween" : "Morfing2");
    SCOPED_TRACE(name.toStdString());
    tool->Show();
    DialogScript script;
    script.Queue(DialogAnswer::Files({pictures[0]}));
    script.Queue(DialogAnswer::Files({pictures[4]}));
    tool->SpeedButton1->Click();
    tool->SpeedButton2->Click();
    // The marker of the second picture's place lies on the first.
    EXPECT_EQ(Look(*tool, name + QStringLiteral("-pictures"), {"PaintBox1+Shape1"}), QStringList());
  }
  LookAtModal(QStringLiteral("Filter-preview"), [&] { main.ActionSwirl->Execute(); }, false);
}

INSTANTIATE_TEST_SUITE_P(Editions, LayoutStates, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
