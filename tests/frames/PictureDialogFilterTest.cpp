// The picture open dialogs as the user sees them: every type of the list,
// "All" first, shows the folder's files of the types it names.
#include "app/DialogLayout.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ModalDriver.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <set>

namespace {

using Names = std::set<QString>;

// One file of each picture type the program reads, and one that is none.
QString PictureFolder()
{
  const QString folder = TestTempDir() + QStringLiteral("/picture-types");
  for (const char* name : {"a.png", "b.jpg", "c.jpeg", "d.gif", "e.bmp", "f.ico", "g.emf", "h.wmf", "notes.txt"})
    WriteFileBytes(folder + u'/' + QLatin1String(name), QByteArray("x"));
  return folder;
}

// The files of the folder whose extension the class library's patterns
// ("*.gif;*.png") name.
Names Named(const QString& folder, const QString& patterns)
{
  Names names;
  for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts))
    for (const QString& file : QDir(folder).entryList({pattern}, QDir::Files))
      names.insert(file);
  return names;
}

// The files the dialog's list shows.
Names Shown(QFileDialog& dialog)
{
  Names names;
  auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (!view || !view->model())
    return names;
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row)
    names.insert(view->model()->index(row, 0, root).data().toString());
  return names;
}

// Opens the real dialog with the filter on the folder and checks, type by
// type, that its list shows what the type names.
void ExpectEveryTypeListsItsFiles(const QString& filter, const QString& folder)
{
  const QStringList parts = filter.split(u'|');
  TOpenPictureDialog picker;
  picker.SetFilter(filter);
  picker.SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofEnableSizing);
  picker.SetInitialDir(folder);
  bool seen = false;
  DialogScript::AllowHeadlessWindows(true);
  auto watch = WhenModalShown([&](QWidget* window) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    if (!dialog) {
      ADD_FAILURE() << "not a file dialog";
      return;
    }
    seen = true;
    const QStringList types = dialog->nameFilters();
    EXPECT_EQ(types.size() * 2, parts.size() - parts.size() % 2);
    for (qsizetype i = 0; i < types.size(); ++i) {
      dialog->selectNameFilter(types[i]);
      const Names expected = Named(folder, parts.value(2 * i + 1));
      EXPECT_FALSE(expected.empty());
      PumpEventsUntil([&] { return Shown(*dialog) == expected; }, 3000);
      const Names shown = Shown(*dialog);
      EXPECT_EQ(shown, expected) << types[i].toStdString() << ": " << QStringList(shown.begin(), shown.end()).join(u' ').toStdString();
    }
    dialog->reject();
  });
  picker.Execute();
  DialogScript::AllowHeadlessWindows(false);
  EXPECT_TRUE(seen);
}

} // namespace

// Not in the ThreadSanitizer build: the real dialog's directory reader, a
// thread of Qt's, posts to the GUI thread's event queue while the GUI thread
// uses it, both under Qt's own lock, which the sanitizer cannot see; no
// function of Qt's can be named to suppress that alone (its frames have no
// symbols). The other builds run these tests; nothing of ours is threaded
// in them.
#if defined(__SANITIZE_THREAD__)
#define SKIP_IN_THE_TSAN_BUILD() GTEST_SKIP() << "Qt's directory reader: see above"
#else
#define SKIP_IN_THE_TSAN_BUILD()
#endif

TEST(PictureDialogFilters, TheFramePictureDialogListsEveryTypeUnderAllAndUnderItsOwnName)
{
  SKIP_IN_THE_TSAN_BUILD();
  const QString folder = PictureFolder();
  TOpenPictureDialog dialog;
  SetUpPictureOpenDialog(dialog);
  ExpectEveryTypeListsItsFiles(dialog.Filter(), folder);
  EXPECT_EQ(Named(folder, dialog.Filter().section(u'|', 1, 1)).size(), 8u);
}

TEST(PictureDialogFilters, TheTransitionToolsPictureDialogListsEveryTypeInBothEditions)
{
  SKIP_IN_THE_TSAN_BUILD();
  const QString folder = PictureFolder();
  for (Edition edition : {Edition::Russian, Edition::English}) {
    SetEdition(edition);
    ExpectEveryTypeListsItsFiles(Txt("TweenOpenFilter"), folder);
  }
  SetEdition(Edition::Russian);
}
