// Windows whose contents must fit what they show, in both editions: the
// program settings' tab captions, a 320 x 240 picture in each pane of the
// transition tools, the columns of Qt's file dialog on a folder of long
// names; and the dialogs met on the way (the font dialog over the text
// generator that asked for it, the converter's export into a folder that
// is not there), looked at and saved for scripts/screenshots.
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/RealPictures.h"

#include "app/FormEnviron.h"
#include "app/MainFormState.h"
#include "generators/FormText.h"
#include "morph/TransitionForm.h"
#include "output/FormConvert.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/XiControls.h"

#include <QDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <functional>
#include <numeric>
#include <vector>

namespace {

class LayoutFit : public LayoutWithQtDialogs {
protected:

  // A main window with its project, Qt's dialogs in the edition's language.
  TAVIForm& MakeMainInLanguage()
  {
    TAVIForm& main = MakeMain();
    translator = InstallQtTranslations();
    folder = TestTempDir() + QStringLiteral("/fit-") + (IsEnglishEdition() ? u'e' : u'r');
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return main;
  }

};

TEST_P(LayoutFit, EverySettingsTabShowsItsCaptionWhole)
{
  TAVIForm& main = MakeMain();
  TFormEnviron dialog(nullptr, static_cast<TMainFormState&>(main));
  dialog.Show();
  QApplication::processEvents();
  Shoot(dialog.FrameWindow(), QStringLiteral("Environment-tabs"));
  TPageControl* pages = dialog.PageControl1;
  QTabBar* bar = pages->tabBar();
  ASSERT_EQ(bar->count(), 10);
  // The room a tab gives its caption: the text and the style's padding.
  const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
  const QRect shown = QRect(QPoint(0, 0), pages->size()).intersected(bar->geometry());
  for (int i = 0; i < bar->count(); ++i) {
    SCOPED_TRACE(bar->tabText(i).toStdString());
    const QRect tab = bar->tabRect(i).translated(bar->pos());
    EXPECT_TRUE(shown.contains(tab)) << "the tab lies at " << tab.x() << ".." << tab.right() << ", the bar shows "
                                     << shown.x() << ".." << shown.right();
    const int need = bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i)).width() + padding;
    EXPECT_GE(tab.width(), need) << "the caption is cut";
  }
  for (QToolButton* arrow : bar->findChildren<QToolButton*>())
    EXPECT_FALSE(arrow->isVisible()) << "the tab bar scrolls";
  // The dialog is as wide as what its tabs hold: the widest tab's contents
  // leave no empty band at the right.
  int contents = 0;
  for (int i = 0; i < pages->PageCount(); ++i) {
    pages->SetActivePage(pages->Pages(i));
    QApplication::processEvents();
    Shoot(dialog.FrameWindow(), QStringLiteral("Environment-tab%1").arg(i + 1));
    contents = std::max(contents, pages->Pages(i)->childrenRect().right());
  }
  pages->SetActivePage(pages->Pages(0));
  EXPECT_LE(pages->Pages(0)->width() - contents, 20)
      << "the widest tab's contents end at " << contents << " of " << pages->Pages(0)->width();
  EXPECT_EQ(LayoutFaults(dialog.FrameWindow()), QStringList());
  dialog.Hide();
}

TEST_P(LayoutFit, A320x240PictureFitsEachTransitionPane)
{
  MakeMainInLanguage();
  const QStringList pictures = MakePictures(folder);
  for (TTransitionForm* tool : {static_cast<TTransitionForm*>(FormTween), static_cast<TTransitionForm*>(FormMorfing2)}) {
    const QString name = QString::fromLatin1(tool == FormTween ? "Tween" : "Morfing2");
    SCOPED_TRACE(name.toStdString());
    tool->Show();
    // No empty band above the wipe tool's preview: its parameter row is as
    // tall as the frame counter in it while the break button is hidden.
    if (tool == FormMorfing2) {
      EXPECT_FALSE(FormMorfing2->GroupBox1->isVisible());
      EXPECT_LE(FormMorfing2->PanelParams->Height(), FormMorfing2->Panel7->Top() + FormMorfing2->Panel7->Height() + 2);
    }
    {
      DialogScript script;
      script.Queue(DialogAnswer::Files({pictures[0]}));
      script.Queue(DialogAnswer::Files({pictures[3]}));
      tool->SpeedButton1->Click();
      tool->SpeedButton2->Click();
    }
    ASSERT_EQ(tool->FPicture1->Width(), kPictureWidth);
    ASSERT_EQ(tool->FPicture2->Height(), kPictureHeight);
    // The preview plays through and stays on its last frame.
    tool->ActionTweenStart->Execute();
    EXPECT_TRUE(QTest::qWaitFor([tool] { return !tool->Timer1->Enabled(); }, 20000));
    QApplication::processEvents();
    ASSERT_EQ(tool->PaintBox3->Width(), kPictureWidth);
    Shoot(tool->FrameWindow(), name + QStringLiteral("-fit"));
    for (TScrollBox* pane : {tool->ScrollBox1, tool->ScrollBox2, tool->ScrollBox3}) {
      SCOPED_TRACE(pane->objectName().toStdString());
      EXPECT_FALSE(pane->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(pane->verticalScrollBar()->isVisible());
      EXPECT_GE(pane->viewport()->width(), kPictureWidth);
      EXPECT_GE(pane->viewport()->height(), kPictureHeight);
    }
    // No frame without a title and with nothing in it.
    for (QGroupBox* group : tool->FrameWindow()->findChildren<QGroupBox*>()) {
      if (!group->isVisibleTo(tool->FrameWindow()) || !group->title().isEmpty())
        continue;
      bool holds = false;
      for (QWidget* child : group->findChildren<QWidget*>())
        holds = holds || child->isVisibleTo(group);
      EXPECT_TRUE(holds) << group->objectName().toStdString() << ": an empty frame without a title";
    }
    EXPECT_EQ(LayoutFaults(tool->FrameWindow(), {"PaintBox1+Shape1"}), QStringList());
    tool->Close();
  }
}

// The texts of the size, type and date columns that the list shows cut,
// as "column: text".
QStringList CutTexts(QTreeView& list)
{
  QStringList cut;
  QHeaderView* header = list.header();
  // The text of a cell and the margins the style leaves on both sides.
  const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
  const QModelIndex root = list.rootIndex();
  for (int column = 1; column < header->count(); ++column) {
    if (header->isSectionHidden(column))
      continue;
    for (int row = 0; row < list.model()->rowCount(root); ++row) {
      const QString text = list.model()->index(row, column, root).data().toString();
      if (header->sectionSize(column) < list.fontMetrics().horizontalAdvance(text) + margins)
        cut << QStringLiteral("%1: %2").arg(column).arg(text);
    }
  }
  return cut;
}

// Files of some hundred kilobytes and of a few hundred bytes in a folder.
void MakeFiles(const QString& folder, const QStringList& names)
{
  QDir().mkpath(folder);
  for (int i = 0; i < names.size(); ++i) {
    QFile file(folder + u'/' + names[i]);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(i == 0 ? 470000 : 900, 'x'));
  }
}

// The dialog goes to another folder as the user makes it: the folder's path
// typed into the file name box and Enter (taken by the completer's list of
// names where that shows). The completer has the dialog's model read the
// folders along the path as they are typed; a user types slower than they
// come in. True once the list shows the folder's rows.
bool EnterFolder(QWidget& dialog, QTreeView& list, const QString& path, int rows)
{
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* model = qobject_cast<QFileSystemModel*>(list.model());
  if (!edit || !model)
    return false;
  QStringList loaded;
  const QMetaObject::Connection watch =
      QObject::connect(model, &QFileSystemModel::directoryLoaded, [&](const QString& folder) { loaded << folder; });
  edit->setFocus();
  edit->clear();
  QTest::keyClicks(edit, path);
  const QString parent = QFileInfo(path).absolutePath();
  const bool read = QTest::qWaitFor([&] { return loaded.contains(parent); }, 10000);
  QObject::disconnect(watch);
  if (!read)
    return false;
  // And what else the event loop had to do by then.
  QApplication::processEvents();
  QWidget* popup = QApplication::activePopupWidget();
  QTest::keyClick(popup ? popup : edit, Qt::Key_Return);
  return QTest::qWaitFor(
      [&] {
        return QDir(model->filePath(list.rootIndex())) == QDir(path) && model->rowCount(list.rootIndex()) == rows;
      },
      10000);
}

// The dialog goes to the folder's parent by its tool button, and from there
// into the folder by a double click on it in the list. True once the list
// shows the folder's rows.
bool GoUpAndOpen(QWidget& dialog, QTreeView& list, const QString& path, int rows)
{
  auto* up = dialog.findChild<QAbstractButton*>(QStringLiteral("toParentButton"));
  auto* model = qobject_cast<QFileSystemModel*>(list.model());
  if (!up || !model)
    return false;
  QTest::mouseClick(up, Qt::LeftButton);
  const QModelIndex target = model->index(path);
  if (!QTest::qWaitFor([&] { return list.rootIndex() == target.parent() && list.visualRect(target).isValid(); }, 10000))
    return false;
  const QPoint at = list.visualRect(target).center();
  // A click that selects it, then the double click.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
  return QTest::qWaitFor([&] { return list.rootIndex() == target && model->rowCount(target) == rows; }, 10000);
}

// The column's right edge dragged with the mouse; its new width.
int DragColumnEdge(QHeaderView& header, int column, int by)
{
  const int edge = header.sectionViewportPosition(column) + header.sectionSize(column) - 1;
  const int y = header.height() / 2;
  QTest::mousePress(header.viewport(), Qt::LeftButton, {}, QPoint(edge, y));
  QTest::mouseMove(header.viewport(), QPoint(edge + by / 2, y));
  QTest::mouseMove(header.viewport(), QPoint(edge + by, y));
  QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, QPoint(edge + by, y));
  QApplication::processEvents();
  return header.sectionSize(column);
}

TEST_P(LayoutFit, FileDialogColumnsShowTheirTextsWhole)
{
  TAVIForm& main = MakeMainInLanguage();
  // A folder as users have them: long names, a picture of some hundred
  // kilobytes, a small one.
  const QStringList names = {QStringLiteral("holiday at the sea, the first evening on the beach.png"),
                             QStringLiteral("a frame of the animation with a long name 0001.png"),
                             QStringLiteral("small.png")};
  MakeFiles(folder, names);
  TOpenDialog dialog(main.FrameWindow());
  dialog.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
  dialog.SetInitialDir(folder);
  bool seen = false;
  EXPECT_TRUE(WhileModal([&] { dialog.Execute(); }, [&](QWidget* window) {
    auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->model()->rowCount(list->rootIndex()) == static_cast<int>(names.size()); }, 10000));
    QTest::qWait(50);
    QApplication::processEvents();
    Shoot(window, QStringLiteral("Qt-OpenLongNames"));
    seen = true;
    QHeaderView* header = list->header();
    EXPECT_EQ(CutTexts(*list), QStringList());
    // The name column takes what the others leave.
    int total = 0;
    for (int column = 0; column < header->count(); ++column)
      if (!header->isSectionHidden(column))
        total += header->sectionSize(column);
    EXPECT_EQ(total, list->viewport()->width());
  }));
  EXPECT_TRUE(seen);
}

// The columns are sized when the dialog shows and are the user's after
// that: each one is dragged wider by its edge with the mouse; at the size
// the dialog opens with, a 40-character name reads whole.
TEST_P(LayoutFit, FileDialogColumnsAreTheUsersAndShowAFortyCharacterName)
{
  TAVIForm& main = MakeMainInLanguage();
  const QString name = IsEnglishEdition() ? QStringLiteral("Holiday 2026, the evening by the sea.png")
                                          : QStringLiteral("Отпуск 2026, вечер у моря на закате1.png");
  ASSERT_EQ(name.size(), 40);
  for (const QString& file : {name, QStringLiteral("small.png")}) {
    QFile out(folder + u'/' + file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(900, 'x'));
  }
  TOpenDialog dialog(main.FrameWindow());
  dialog.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
  dialog.SetInitialDir(folder);
  bool seen = false;
  EXPECT_TRUE(WhileModal([&] { dialog.Execute(); }, [&](QWidget* window) {
    auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }, 10000));
    QTest::qWait(50);
    QApplication::processEvents();
    Shoot(window, QStringLiteral("Qt-Open40Characters"));
    seen = true;
    QHeaderView* header = list->header();
    // What the view itself needs to show the names of this folder whole.
    EXPECT_GE(header->sectionSize(0), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(0)) << "the 40-character name is cut";
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column))
        continue;
      SCOPED_TRACE(column);
      EXPECT_EQ(header->sectionResizeMode(column), QHeaderView::Interactive);
      // The column's right edge dragged 40 px to the right.
      const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
      const int before = header->sectionSize(column);
      const int y = header->height() / 2;
      QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
      QTest::mouseMove(header->viewport(), QPoint(edge + 20, y));
      QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
      QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
      QApplication::processEvents();
      EXPECT_EQ(header->sectionSize(column), before + 40) << "the column does not follow the mouse";
    }
  }));
  EXPECT_TRUE(seen);
}

// The dialog opens on an empty folder (as the wizard's may) and the user
// goes to one with pictures, where an earlier dialog had been (its listing
// is read as the dialog opens, the folder being in its history): the
// columns are fitted to what the dialog shows there. The user goes there by
// the path typed into the file name box, or up to the parent folder and
// into the pictures' one by a double click.
TEST_P(LayoutFit, FileDialogColumnsFitAFolderEnteredFromAnEmptyOne)
{
  TAVIForm& main = MakeMainInLanguage();
  const QString empty = folder + QStringLiteral("/empty");
  const QString pictures = folder + QStringLiteral("/pictures");
  QDir().mkpath(empty);
  const QStringList names = {QStringLiteral("holiday at the sea.png"), QStringLiteral("frame 0001.png"),
                             QStringLiteral("small.png")};
  const int rows = static_cast<int>(names.size());
  MakeFiles(pictures, names);
  const std::pair<const char*, std::function<bool(QWidget&, QTreeView&)>> routes[] = {
      {"typed", [&](QWidget& window, QTreeView& list) { return EnterFolder(window, list, pictures, rows); }},
      {"up and double click",
       [&](QWidget& window, QTreeView& list) { return GoUpAndOpen(window, list, pictures, rows); }},
  };
  for (const auto& [route, go] : routes) {
    SCOPED_TRACE(route);
    TOpenDialog earlier(main.FrameWindow());
    earlier.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
    earlier.SetInitialDir(pictures);
    EXPECT_TRUE(WhileModal([&] { earlier.Execute(); }, [&](QWidget* window) {
      auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == rows; }, 10000));
    }));
    TOpenDialog dialog(main.FrameWindow());
    dialog.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
    dialog.SetInitialDir(empty);
    bool seen = false;
    EXPECT_TRUE(WhileModal([&] { dialog.Execute(); }, [&](QWidget* window) {
      auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      QApplication::processEvents();
      ASSERT_TRUE(go(*window, *list));
      seen = true;
      // The listing's details come in after its rows.
      (void)QTest::qWaitFor([&] { return CutTexts(*list).isEmpty(); }, 3000);
      Shoot(window, QStringLiteral("Qt-OpenFromEmptyFolder-") + (route[0] == 't' ? u't' : u'u'));
      EXPECT_EQ(CutTexts(*list), QStringList());
      // The dialog widens for them: nothing to scroll to.
      EXPECT_LE(list->header()->length(), list->viewport()->width());
    }));
    EXPECT_TRUE(seen);
  }
}

// A column the user dragged keeps its width when the dialog goes to another
// folder and in the next file dialog, a save dialog here; the columns not
// dragged still show their texts whole.
TEST_P(LayoutFit, FileDialogKeepsTheWidthTheUserDragged)
{
  TAVIForm& main = MakeMainInLanguage();
  const QString first = folder + QStringLiteral("/first");
  const QString second = folder + QStringLiteral("/second");
  MakeFiles(first, {QStringLiteral("a.png"), QStringLiteral("b.png")});
  MakeFiles(second,
            {QStringLiteral("a much longer name of a picture.png"), QStringLiteral("c.png"), QStringLiteral("d.png")});
  int dragged = 0;
  {
    TOpenDialog dialog(main.FrameWindow());
    dialog.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
    dialog.SetInitialDir(first);
    EXPECT_TRUE(WhileModal([&] { dialog.Execute(); }, [&](QWidget* window) {
      auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }, 10000));
      QTest::qWait(50);
      QApplication::processEvents();
      ASSERT_FALSE(list->header()->isSectionHidden(3));
      const int before = list->header()->sectionSize(3);
      dragged = DragColumnEdge(*list->header(), 3, 60);
      ASSERT_EQ(dragged, before + 60);
      ASSERT_TRUE(EnterFolder(*window, *list, second, 3));
      (void)QTest::qWaitFor([&] { return CutTexts(*list).isEmpty(); }, 3000);
      EXPECT_EQ(list->header()->sectionSize(3), dragged) << "the dragged column is fitted again in another folder";
      EXPECT_EQ(CutTexts(*list), QStringList());
    }));
  }
  TSaveDialog next(main.FrameWindow());
  next.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
  next.SetInitialDir(first);
  bool seen = false;
  EXPECT_TRUE(WhileModal([&] { next.Execute(); }, [&](QWidget* window) {
    auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }, 10000));
    (void)QTest::qWaitFor([&] { return CutTexts(*list).isEmpty(); }, 3000);
    Shoot(window, QStringLiteral("Qt-SaveAfterDrag"));
    seen = true;
    EXPECT_EQ(list->header()->sectionSize(3), dragged) << "the next dialog fits the dragged column afresh";
    EXPECT_EQ(CutTexts(*list), QStringList());
  }));
  EXPECT_TRUE(seen);
}

// What keeps a file dialog's detail list from showing its four columns
// whole: a column hidden, a text of the size, type or date column cut, a
// horizontal scroll bar, a blank band right of the last column.
QStringList ColumnFaults(QTreeView& list)
{
  QStringList faults = CutTexts(list);
  QHeaderView* header = list.header();
  for (int column = 0; column < 4; ++column)
    if (column >= header->count() || header->isSectionHidden(column))
      faults << QStringLiteral("column %1 hidden").arg(column);
  if (list.horizontalScrollBar()->isVisible() || header->length() > list.viewport()->width())
    faults << QStringLiteral("the columns scroll: %1 of %2").arg(header->length()).arg(list.viewport()->width());
  if (header->length() < list.viewport()->width())
    faults << QStringLiteral("a blank band: %1 of %2").arg(header->length()).arg(list.viewport()->width());
  return faults;
}

// The dialog's list once it shows the folder's rows and, within a while,
// its four columns whole; what is still wrong then.
QStringList SettledColumnFaults(QWidget& window, int rows)
{
  auto* list = window.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list)
    return {QStringLiteral("no detail list")};
  if (!QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == rows; }, 10000))
    return {QStringLiteral("the folder's rows did not come")};
  (void)QTest::qWaitFor([&] { return ColumnFaults(*list).isEmpty(); }, 3000);
  return ColumnFaults(*list);
}

// After the user drags the name column wider, every file dialog opened
// later is wide enough for it and for the size, type and date whole, as
// for a 40-character name before.
TEST_P(LayoutFit, LaterFileDialogsShowEveryColumnWholeAfterTheNameColumnIsDragged)
{
  TAVIForm& main = MakeMainInLanguage();
  const QStringList names = {QStringLiteral("holiday at the sea.png"), QStringLiteral("frame 0001.png"),
                             QStringLiteral("small.png")};
  MakeFiles(folder, names);
  const int rows = static_cast<int>(names.size());
  int dragged = 0;
  {
    TOpenDialog dialog(main.FrameWindow());
    dialog.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
    dialog.SetInitialDir(folder);
    EXPECT_TRUE(WhileModal([&] { dialog.Execute(); },
                           [&](QWidget* window) {
                             auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView"));
                             ASSERT_NE(list, nullptr);
                             ASSERT_EQ(SettledColumnFaults(*window, rows), QStringList());
                             const int before = list->header()->sectionSize(0);
                             dragged = DragColumnEdge(*list->header(), 0, 60);
                             ASSERT_EQ(dragged, before + 60);
                           }));
  }
  TOpenDialog open(main.FrameWindow());
  open.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
  TSaveDialog save(main.FrameWindow());
  save.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
  const std::pair<const char*, TOpenDialog*> later[] = {
      {"open", &open}, {"save", &save}, {"pictures", main.OpenPictureDialog1.get()}};
  for (const auto& [name, dialog] : later) {
    SCOPED_TRACE(name);
    dialog->SetInitialDir(folder);
    bool seen = false;
    EXPECT_TRUE(WhileModal(
        [&] { dialog->Execute(); },
        [&](QWidget* window) {
          seen = true;
          EXPECT_EQ(SettledColumnFaults(*window, rows), QStringList());
          Shoot(window, QStringLiteral("Qt-AfterNameDrag-") + QString::fromLatin1(name));
          // As wide as the user dragged it, the dialog widening for it as far
          // as the screen lets it.
          const int name = window->findChild<QTreeView*>(QStringLiteral("treeView"))->header()->sectionSize(0);
          EXPECT_TRUE(name >= dragged || window->width() >= window->screen()->availableGeometry().width())
              << "the name column is " << name << " wide, dragged to " << dragged << ", in a dialog of "
              << window->width();
        }));
    EXPECT_TRUE(seen);
  }
}

// A file dialog the user makes wider or narrower fits its columns again:
// no blank band, the size, type and date whole; and the next dialog shows
// them whole too.
TEST_P(LayoutFit, AResizedFileDialogFitsItsColumnsAgain)
{
  TAVIForm& main = MakeMainInLanguage();
  const QStringList names = {QStringLiteral("holiday at the sea.png"), QStringLiteral("frame 0001.png"),
                             QStringLiteral("small.png")};
  MakeFiles(folder, names);
  const int rows = static_cast<int>(names.size());
  TOpenDialog dialog(main.FrameWindow());
  dialog.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
  dialog.SetInitialDir(folder);
  EXPECT_TRUE(WhileModal([&] { dialog.Execute(); },
                         [&](QWidget* window) {
                           ASSERT_EQ(SettledColumnFaults(*window, rows), QStringList());
                           const int opened = window->width();
                           for (const int by : {250, -250}) {
                             SCOPED_TRACE(by);
                             window->resize(opened + by, window->height());
                             QApplication::processEvents();
                             EXPECT_EQ(SettledColumnFaults(*window, rows), QStringList());
                             Shoot(window,
                                   by > 0 ? QStringLiteral("Qt-ResizedWider") : QStringLiteral("Qt-ResizedNarrower"));
                           }
                         }));
  TSaveDialog next(main.FrameWindow());
  next.SetFilter(QStringLiteral("PNG (*.png)|*.png"));
  next.SetInitialDir(folder);
  bool seen = false;
  EXPECT_TRUE(WhileModal([&] { next.Execute(); },
                         [&](QWidget* window) {
                           seen = true;
                           EXPECT_EQ(SettledColumnFaults(*window, rows), QStringList());
                           Shoot(window, QStringLiteral("Qt-SaveAfterResize"));
                         }));
  EXPECT_TRUE(seen);
}

// A list of names typed into the wizard's picture dialog with one name
// that names no file: the dialog says which one, keeps the others in its
// name box, and gives them on the next Enter.
TEST_P(LayoutFit, ATypedListWithAMissingNameKeepsTheOthersAndTellsTheMissingOne)
{
  MakeMainInLanguage();
  QStringList names;
  for (int i = 1; i <= 10; ++i)
    names << QStringLiteral("picture_%1.png").arg(i, 3, 10, QLatin1Char('0'));
  MakeFiles(folder, names);
  const QString missing = QStringLiteral("no_such_picture_file_here.png");
  TOpenPictureDialog& dialog = *FormWizard->OpenPictureDialog1;
  dialog.SetInitialDir(folder);
  QStringList told;
  QString boxAfter;
  TModalWatch box, again;
  const TModalWatch first = WhenModalShown([&](QWidget* window) {
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(SettledColumnFaults(*window, 10), QStringList());
    box = WhenModalShown([&](QWidget* shown) {
      auto* message = qobject_cast<QMessageBox*>(shown);
      told << (message ? message->text() : shown->objectName());
      shown->close();
      again = WhenModalShown([&](QWidget* reopened) {
        auto* name = reopened->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        boxAfter = name->text();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
      });
    });
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("\"%1\" \"%2\" \"%3\"").arg(names[1], names[4], missing));
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_Return);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(told, QStringList{Txt("DlgFileNotFound").arg(missing)});
  EXPECT_EQ(boxAfter, QStringLiteral("\"%1\" \"%2\"").arg(names[1], names[4]));
  EXPECT_EQ(dialog.Files(), QStringList({folder + u'/' + names[1], folder + u'/' + names[4]}));
}

TEST_P(LayoutFit, FontDialogOpensOverTheTextGenerator)
{
  TAVIForm& main = MakeMainInLanguage();
  bool looked = false;
  const TModalWatch generator = WhenFormShownModal([&](TForm* form) {
    auto* text = dynamic_cast<TFormText*>(form);
    ASSERT_NE(text, nullptr) << form->ClassName();
    EXPECT_TRUE(WhileModal([&] { text->XiButton5->Click(); }, [&](QWidget* window) {
      looked = true;
      QApplication::processEvents();
      Shoot(window, QStringLiteral("Qt-Font-from-Text"));
      EXPECT_EQ(window->parentWidget(), text->FrameWindow()) << "the dialog opens over another window";
      // The size grip in the dialog's corner, none inside it.
      for (QSizeGrip* grip : window->findChildren<QSizeGrip*>()) {
        if (!grip->isVisibleTo(window))
          continue;
        const QRect at(grip->mapTo(window, QPoint(0, 0)), grip->size());
        EXPECT_GE(at.bottom(), window->height() - 4) << "a size grip at " << at.y() << " of " << window->height();
        EXPECT_GE(at.right(), window->width() - 4);
      }
      EXPECT_EQ(LayoutFaults(window), QStringList());
    }));
    text->Close();
  });
  main.ActionAddTextExecute(nullptr);
  EXPECT_TRUE(looked);
}

TEST_P(LayoutFit, ConverterExportIntoAMissingFolder)
{
  TAVIForm& main = MakeMainInLanguage();
  main.Show();
  main.ItemAvi->Click();
  {
    DialogScript script;
    script.Queue(DialogAnswer::Files({MakeAvi(folder)}));
    FormAVIEditor->ToolButOpen->Click();
  }
  ASSERT_TRUE(PumpEventsUntil([] { return FormAVIEditor->FFrameReady; }));
  main.FConverterFolder = folder + QStringLiteral("/not there/");
  FormAVIEditor->FFileExt = QStringLiteral(".png");
  // The settings confirmed; the message that follows looked at and closed.
  QString message;
  bool seen = false;
  TModalWatch answer;
  const TModalWatch settings = WhenFormShownModal([&](TForm* form) {
    auto* convert = dynamic_cast<TFormConvert*>(form);
    ASSERT_NE(convert, nullptr) << form->ClassName();
    answer = WhenModalShown([&](QWidget* window) {
      seen = true;
      QApplication::processEvents();
      Shoot(window, QStringLiteral("Message-export-no-folder"));
      if (auto* box = qobject_cast<QMessageBox*>(window))
        message = box->text();
      if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
      else
        window->close();
    });
    convert->XiButton1->Click();
  });
  FormAVIEditor->ActionSaveFilesExecute(nullptr);
  EXPECT_TRUE(seen) << "no message";
  EXPECT_TRUE(message.contains(QStringLiteral("/not there"))) << message.toStdString();
  QApplication::processEvents();
  EXPECT_EQ(FormAVIEditor->StatusBar1->Panels()->Items(3)->Text(), Txt("AviEdSavedFrames") + QStringLiteral("0"));
  EXPECT_EQ(Look(*FormAVIEditor, QStringLiteral("AVIEditor-export-no-folder"), {}), QStringList());
}

// The dark pixels in each column of the room a status panel gives its text,
// as the bar draws it: inside the bevel, 2 pixels in.
std::vector<int> InkByColumn(TStatusBar& bar, int index)
{
  const QImage shot = bar.grab().toImage();
  const TRect r = bar.PanelRect(index);
  std::vector<int> ink(static_cast<size_t>(r.Width() - 8), 0);
  for (int y = 3; y < bar.height() - 3; ++y)
    for (size_t i = 0; i < ink.size(); ++i)
      ink[i] += qGray(shot.pixel(r.Left + 3 + static_cast<int>(i), y)) < 160 ? 1 : 0;
  return ink;
}

// Each state the converter's second status panel shows during an export or
// the check of a file is drawn whole: no ink in the first or the last
// column the panel gives its text (a centred text too wide for it is cut
// at both).
TEST_P(LayoutFit, ConverterStatesShowWholeInTheirPanel)
{
  TAVIForm& main = MakeMainInLanguage();
  main.Show();
  main.ItemAvi->Click();
  ASSERT_NE(FormAVIEditor, nullptr);
  TStatusBar& bar = *FormAVIEditor->StatusBar1;
  TStatusPanel& panel = *bar.Panels()->Items(1);
  const QString before = panel.Text();
  for (const QString& state : {Txt("AviEdStart"), Txt("AviEdLaunch"), Txt("AviEdOptimizing"), Txt("AviEdSaving"),
                               Txt("AviEdTesting"), Txt("AviEdWavStep"), Txt("AviEdChecking").arg(100)}) {
    SCOPED_TRACE(state.toStdString());
    panel.SetText(state);
    const std::vector<int> ink = InkByColumn(bar, 1);
    EXPECT_EQ(ink.front() + ink.back(), 0) << "panel " << bar.PanelRect(1).Width() << " wide";
  }
  panel.SetText(Txt("AviEdOptimizing"));
  Shoot(FormAVIEditor->FrameWindow(), QStringLiteral("AVIEditor-state-optimizing"));
  panel.SetText(before);
}

// A recording in a deep folder: the path in the converter's first status
// panel is cut in the middle, so that the panel shows where the path starts
// and the file's name, and no letter runs into the panel's edge (the path
// had been cut there, the file's name lost).
TEST_P(LayoutFit, ConverterPathKeepsTheFileNameInItsPanel)
{
  TAVIForm& main = MakeMainInLanguage();
  main.Show();
  main.ItemAvi->Click();
  const QString deep = folder + QStringLiteral("/recordings from the summer at the sea/the second week/camera two");
  {
    DialogScript script;
    script.Queue(DialogAnswer::Files({MakeAvi(deep)}));
    FormAVIEditor->ToolButOpen->Click();
  }
  ASSERT_TRUE(PumpEventsUntil([] { return FormAVIEditor->FFrameReady; }));
  TStatusBar& bar = *FormAVIEditor->StatusBar1;
  ASSERT_TRUE(bar.Panels()->Items(0)->Text().endsWith(QStringLiteral("/camera two/clip.avi")));
  const QString shown = bar.ShownText(0);
  EXPECT_TRUE(shown.startsWith(folder.left(4))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("clip.avi"))) << shown.toStdString();
  const std::vector<int> ink = InkByColumn(bar, 0);
  EXPECT_GT(std::accumulate(ink.begin(), ink.end(), 0), 0);
  EXPECT_EQ(ink[ink.size() - 2] + ink.back(), 0) << "panel " << bar.PanelRect(0).Width() << " wide";
  Shoot(FormAVIEditor->FrameWindow(), QStringLiteral("AVIEditor-deep-path"));
}

INSTANTIATE_TEST_SUITE_P(Editions, LayoutFit, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
