#include "platform/ui/FileDialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "platform/Texts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>

#include <limits>

namespace {

QString NormalisedPatterns(const QString& text)
{
  static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
  return text.split(separators, Qt::SkipEmptyParts).join(u' ');
}

// Runs a callback when the watched dialog is shown.
class ShowWatcher : public QObject {
public:
  ShowWatcher(QObject* watched, std::function<void()> onShow) : QObject(watched), FOnShow(std::move(onShow))
  {
    watched->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Show && FOnShow)
      FOnShow();
    return false;
  }

private:
  std::function<void()> FOnShow;
};

// The list of names in a file dialog's name box, each in double quotes, as
// Qt reads it; none when the box holds one name as it stands.
QStringList TypedNames(const QString& text)
{
  QStringList names;
  if (!text.contains(u'"'))
    return names;
  const QStringList tokens = text.split(u'"');
  for (qsizetype i = 1; i < tokens.size(); i += 2)
    if (!tokens[i].trimmed().isEmpty())
      names << tokens[i];
  return names;
}

// The names as the name box shows a list of them.
QString QuotedNames(const QStringList& names)
{
  if (names.size() == 1)
    return names.front();
  QStringList quoted;
  for (const QString& name : names)
    quoted << u'"' + name + u'"';
  return quoted.join(u' ');
}

} // namespace

QStringList ConvertFilter(const QString& filter)
{
  static const QRegularExpression bracketTail(QStringLiteral("\\(([^()]*)\\)\\s*$"));
  const QStringList parts = filter.split(u'|');
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = NormalisedPatterns(parts[i + 1]);
    if (patterns.isEmpty())
      patterns = QStringLiteral("*");
    const QRegularExpressionMatch match = bracketTail.match(description);
    if (match.hasMatch() && NormalisedPatterns(match.captured(1)) == patterns)
      // Qt takes the patterns from the brackets, separated by blanks only:
      // "(*.gif,*.png)" would be one pattern that names no file.
      result << description.left(match.capturedStart(1)) + patterns + description.mid(match.capturedEnd(1));
    else if (description.isEmpty())
      result << patterns;
    else
      result << QStringLiteral("%1 (%2)").arg(description, patterns);
  }
  return result;
}

namespace {

// The width a file name of 40 characters needs in the list, as the list's
// style measures a cell: the text in the list's font, the icon beside it and
// the margins. The text is one of ordinary words, in Latin or in Cyrillic
// letters, whichever is wider.
int FortyCharacterNameWidth(const QTreeView& list)
{
  const QStyle* style = list.style();
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.font = list.font();
  option.fontMetrics = list.fontMetrics();
  option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
  const int icon =
      list.iconSize().isValid() ? list.iconSize().width() : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
  option.decorationSize = QSize(icon, icon);
  int width = 0;
  for (const QString& sample : {QStringLiteral("the quick brown fox jumps over a lazy do"),
                                QStringLiteral("\u0441\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 "
                                               "\u044d\u0442\u0438\u0445 \u043c\u044f\u0433\u043a\u0438\u0445 "
                                               "\u0444\u0440\u0430\u043d\u0446\u0443\u0437\u0441\u043a\u0438\u0445 "
                                               "\u0431\u0443\u043b")}) {
    option.text = sample;
    width = std::max(width, style->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &list).width());
  }
  return width;
}

// The widths the user dragged columns of a file dialog's detail list to, by
// column, kept for the file dialogs the program opens later in the run.
QHash<int, int>& DraggedColumnWidths()
{
  static QHash<int, int> widths;
  return widths;
}

// Sizes the detail list's columns when the dialog shows and again whenever a
// listing arrives or the dialog goes to another folder (Qt reads a folder on
// a thread of its own): the size, type and date columns as wide as what they
// show; the name column shows a name of 40 characters whole and takes the
// rest of the list's width, the dialog widening (within the screen) where it
// is too narrow for that, until the user sizes the dialog; a dialog the user
// sizes is fitted again, the name column giving or taking the difference. A
// column the user drags is the user's: it keeps the width dragged to, in this
// dialog and in the later ones, and is not fitted again; the name column
// dragged is as wide at least, and later dialogs widen for it as they do
// for a 40-character name.
class FileColumnFitter : public QObject {
public:
  FileColumnFitter(QFileDialog& dialog, QTreeView& list)
      : QObject(&dialog), FDialog(dialog), FList(list), FHeaderViewport(list.header()->viewport())
  {
    dialog.installEventFilter(this);
    FHeaderViewport->installEventFilter(this);
    FListViewport = list.viewport();
    FListViewport->installEventFilter(this);
    // Only a width the mouse set on the header is the user's: Qt sizes
    // sections of its own accord too (putting back their saved state).
    QObject::connect(list.header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
      if (!FFitting && FShown && FHeaderPressed)
        DraggedColumnWidths().insert(column, width);
    });
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
      QObject::connect(model, &QAbstractItemModel::rowsInserted, this, [this] { FitSoon(); });
      QObject::connect(model, &QAbstractItemModel::dataChanged, this, [this] { FitSoon(); });
      // Going to a folder whose listing the model read before (one of the
      // dialog's history is read as it opens) brings no new rows, only
      // another folder to show.
      QObject::connect(model, &QFileSystemModel::rootPathChanged, this, [this] { FitSoon(); });
    }
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == &FDialog && event->type() == QEvent::Show && !FShown) {
      Fit();
      FShown = true;
      FWidthAsked = FDialog.width();
    } else if (watched == &FDialog && event->type() == QEvent::Resize && FShown && !FFitting &&
               FDialog.width() != FWidthAsked) {
      // The user made the dialog narrower or wider: it keeps that width,
      // and the name column gives or takes what changed.
      FMayWiden = false;
      FitSoon();
    } else if (watched == FListViewport && event->type() == QEvent::Resize && FShown && !FFitting) {
      // The list's share of the dialog changed (the window manager's frame
      // and placing, the side bar): what it shows is fitted to it again.
      FitSoon();
    } else if (watched == FHeaderViewport) {
      if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        FHeaderPressed = true;
      else if (event->type() == QEvent::MouseButtonRelease) {
        FHeaderPressed = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        if (!FHeaderPressed && FFitAfterPress) {
          FFitAfterPress = false;
          FitSoon();
        }
      }
    }
    return false;
  }

private:
  // Many rows and their details come in bursts: one fit for each burst.
  void FitSoon()
  {
    if (!FShown || FPending)
      return;
    FPending = true;
    QTimer::singleShot(0, this, [this] {
      FPending = false;
      // Not under the mouse of a user dragging a column: once it lets go.
      if (FHeaderPressed)
        FFitAfterPress = true;
      else
        Fit();
    });
  }

  void Fit()
  {
    FFitting = true;
    const QHash<int, int>& dragged = DraggedColumnWidths();
    QHeaderView* header = FList.header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
      if (header->isSectionHidden(column))
        continue;
      if (const auto width = dragged.constFind(column); width != dragged.cend())
        header->resizeSection(column, *width);
      else
        FList.resizeColumnToContents(column);
      others += header->sectionSize(column);
    }
    // The name column is at least as wide as the user dragged it, or else
    // shows a name of 40 characters (longer names are shortened in the
    // middle rather than widen the dialog); a dialog the user sized keeps
    // the others whole first. Then it takes whatever room is left, so no
    // band stays blank.
    const auto draggedName = dragged.constFind(0);
    int name = draggedName != dragged.cend() ? *draggedName
               : FMayWiden                   ? FortyCharacterNameWidth(FList)
                                             : header->minimumSectionSize();
    const int room = FList.viewport()->width() - others;
    bool widened = false;
    if (room < name && FMayWiden) {
      const QScreen* screen = FDialog.screen();
      const int wanted = std::min(FDialog.width() + name - room,
                                  screen ? screen->availableGeometry().width() : std::numeric_limits<int>::max());
      if (wanted > FDialog.width()) {
        FWidthAsked = wanted;
        FDialog.resize(wanted, FDialog.height());
        widened = true;
      }
    }
    // As wide as it may be, the dialog shows the others whole: the name
    // column gives way.
    if (!widened)
      name = std::min(name, std::max(room, header->minimumSectionSize()));
    header->resizeSection(0, std::max(name, room));
    // The list gets its share of the new width, with the side bar: what it
    // still lacks is looked at again.
    if (widened)
      FitSoon();
    FFitting = false;
  }

  QFileDialog& FDialog;
  QTreeView& FList;
  // Compared only: it sees events while the list is taken down.
  QObject* const FHeaderViewport;
  QObject* FListViewport = nullptr;
  bool FShown = false;         // sized once as it showed
  bool FMayWiden = true;       // the user has not sized the dialog
  int FWidthAsked = 0;         // the width it showed with or was widened to
  bool FHeaderPressed = false; // a mouse button held on the header
  bool FFitAfterPress = false; // a listing came in meanwhile
  bool FPending = false;       // a fit waits for the end of a burst of rows
  bool FFitting = false;
};

} // namespace

void FitFileDialogColumns(QFileDialog& dialog)
{
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list)
    return;
  // Qt puts back the header's saved state when it builds the dialog; the
  // columns are sized after that, when the dialog shows.
  list->header()->setSectionResizeMode(QHeaderView::Interactive);
  new FileColumnFitter(dialog, *list);
}

void ForgetDraggedFileDialogColumns() { DraggedColumnWidths().clear(); }

TOpenDialog::~TOpenDialog() = default;

QString TOpenDialog::Folder() const
{
  if (!FInitialDir.isEmpty())
    return FInitialDir;
  const QFileInfo file(FFileName);
  if (!FFileName.isEmpty() && FFileName.contains(u'/') && file.dir().exists())
    return file.absolutePath();
  return QDir::currentPath();
}

QString TOpenDialog::Resolve(const QString& name) const
{
  QString path = QFileInfo(name).isAbsolute() ? name : QDir(Folder()).absoluteFilePath(name);
  path = QDir::cleanPath(path);
  QString ext = FDefaultExt;
  while (ext.startsWith(u'.'))
    ext.remove(0, 1);
  if (ext.isEmpty() || QFileInfo(path).fileName().contains(u'.'))
    return path;
  // A bare name takes the extension of the type the user chose, as the
  // system's dialog completes it: that of the type's first pattern (a type
  // of several, "*.jpg;*.jpeg", gives "jpg"); DefaultExt only when that
  // pattern names no plain extension ("*.*", "*").
  const QStringList parts = FFilter.split(u'|');
  const qsizetype at = 2 * static_cast<qsizetype>(FFilterIndex - 1) + 1;
  if (FFilterIndex > 0 && at < parts.size()) {
    static const QRegularExpression patternSeparators(QStringLiteral("[;,\\s]+"));
    static const QRegularExpression plainExtension(QStringLiteral("^\\*\\.([^*?.\\[\\]]+)$"));
    const QStringList patterns = parts[at].split(patternSeparators, Qt::SkipEmptyParts);
    const QRegularExpressionMatch match = plainExtension.match(patterns.value(0));
    if (match.hasMatch())
      ext = match.captured(1);
  }
  return path + u'.' + ext;
}

bool TOpenDialog::Acceptable(const QStringList& names)
{
  const QString title = FTitle.isEmpty() ? Txt(SaveMode() ? "DlgSaveTitle" : "DlgOpenTitle") : FTitle;
  for (const QString& name : names) {
    const QFileInfo file(name);
    if ((FOptions & (ofPathMustExist | ofFileMustExist)) && !QFileInfo(file.absolutePath()).isDir()) {
      MessageBoxService(Txt("DlgPathNotFound").arg(file.absolutePath()), title, MB_OK | MB_ICONWARNING);
      return false;
    }
    if (!SaveMode() && (FOptions & ofFileMustExist) && !file.exists()) {
      MessageBoxService(Txt("DlgFileNotFound").arg(file.fileName()), title, MB_OK | MB_ICONWARNING);
      return false;
    }
    if (SaveMode() && (FOptions & ofOverwritePrompt) && file.exists()) {
      if (MessageBoxService(Txt("DlgFileExists").arg(file.fileName()), title, MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    }
  }
  return true;
}

bool TOpenDialog::Execute()
{
  QStringList names;
  FOpen = true;
  bool ok = false;
  try {
    ok = DialogScript::Scripted() ? RunScripted(names) : RunDialog(names);
  } catch (...) {
    FOpen = false;
    throw;
  }
  FOpen = false;
  if (!ok)
    return false;
  FFiles = names;
  FFileName = names.value(0);
  return true;
}

bool TOpenDialog::RunScripted(QStringList& names)
{
  const QStringList filters = ConvertFilter(FFilter);
  DialogRecord record;
  record.Kind = SaveMode() ? DialogKind::SaveFile : DialogKind::OpenFile;
  record.Caption = FTitle.isEmpty() ? Txt(SaveMode() ? "DlgSaveTitle" : "DlgOpenTitle") : FTitle;
  record.Filters = filters;
  record.FilterIndex = FFilterIndex;
  record.InitialDir = Folder();
  record.FileName = FFileName;
  record.DefaultExt = FDefaultExt;
  FScriptedEdit = QFileInfo(FFileName).fileName();
  if (OnShow)
    SafeCall([this] { OnShow(this); });
  for (;;) {
    const std::optional<DialogAnswer> answer =
        DialogScript::Take(record, {DialogAnswer::Kind::Files, DialogAnswer::Kind::Cancel});
    if (!answer || answer->AnswerKind() == DialogAnswer::Kind::Cancel)
      return false;
    const int index = answer->FilterIndex();
    if (index > 0 && index != FFilterIndex) {
      if (index > filters.size()) {
        DialogScript::Fail(QStringLiteral("the dialog \"%1\" has no filter %2").arg(record.Caption).arg(index));
        return false;
      }
      FFilterIndex = index;
      if (OnTypeChange)
        SafeCall([this] { OnTypeChange(this); });
    }
    QStringList typed = answer->Names();
    if (typed.isEmpty())
      typed << FScriptedEdit;
    if (typed.size() > 1 && !(FOptions & ofAllowMultiSelect)) {
      DialogScript::Fail(QStringLiteral("the dialog \"%1\" takes one file").arg(record.Caption));
      return false;
    }
    names.clear();
    for (const QString& name : typed) {
      if (name.trimmed().isEmpty()) {
        DialogScript::Fail(QStringLiteral("an empty file name for the dialog \"%1\"").arg(record.Caption));
        return false;
      }
      names << Resolve(name);
    }
    if (Acceptable(names))
      return true;
    // Refused: the dialog stays open for the next answer.
    record.FilterIndex = FFilterIndex;
  }
}

bool TOpenDialog::RunDialog(QStringList& names)
{
  const QStringList filters = ConvertFilter(FFilter);
  QWidget* parent = FOwner ? FOwner->window() : QApplication::activeWindow();
  QFileDialog dialog(parent, FTitle.isEmpty() ? Txt(SaveMode() ? "DlgSaveTitle" : "DlgOpenTitle") : FTitle);
  FDialog = &dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The overwrite question is ours, asked after the DefaultExt is added.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setAcceptMode(SaveMode() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (SaveMode())
    dialog.setFileMode(QFileDialog::AnyFile);
  else if (FOptions & ofAllowMultiSelect)
    dialog.setFileMode(QFileDialog::ExistingFiles);
  else
    dialog.setFileMode((FOptions & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(FFilterIndex - 1, filters.front()));
  }
  dialog.setDirectory(Folder());
  FitFileDialogColumns(dialog);
  if (!FFileName.isEmpty())
    dialog.selectFile(QFileInfo(FFileName).fileName());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, filters](const QString& filter) {
    const qsizetype i = filters.indexOf(filter);
    if (i >= 0 && i + 1 != FFilterIndex) {
      FFilterIndex = static_cast<int>(i + 1);
      if (OnTypeChange)
        SafeCall([this] { OnTypeChange(this); });
    }
  });
  new ShowWatcher(&dialog, [this] {
    if (OnShow)
      SafeCall([this] { OnShow(this); });
  });
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  for (;;) {
    if (dialog.exec() != QDialog::Accepted)
      return false;
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
      FFilterIndex = static_cast<int>(chosen + 1);
    names.clear();
    // A list of names in the name box, as the user typed it or as picking
    // files in the list wrote it there. Qt answers the files selected in
    // the list where there are any, and typing a list selects each name
    // only while it names a file: a name that does not exist was left out
    // without a word, and so was one whose selection the list lost.
    const QStringList typed = edit ? TypedNames(edit->text()) : QStringList();
    const QDir folder = dialog.directory();
    for (const QString& name : typed.isEmpty() ? dialog.selectedFiles() : typed)
      names << Resolve(folder.absoluteFilePath(name));
    if (names.isEmpty())
      continue;
    if (!SaveMode() && (FOptions & (ofAllowMultiSelect | ofFileMustExist)) && !typed.isEmpty()) {
      // Qt opens only files that exist: the missing ones are told, the
      // others stay in the box for the next Enter.
      QStringList missing, present;
      for (qsizetype i = 0; i < names.size(); ++i)
        (QFileInfo::exists(names[i]) ? present : missing) << typed[i];
      if (!missing.isEmpty()) {
        const QString title = FTitle.isEmpty() ? Txt("DlgOpenTitle") : FTitle;
        MessageBoxService(Txt("DlgFileNotFound").arg(missing.join(u'\n')), title, MB_OK | MB_ICONWARNING);
        if (edit)
          edit->setText(QuotedNames(present));
        continue;
      }
    }
    if (Acceptable(names))
      return true;
  }
}

QString TOpenDialog::EditText() const
{
  if (FDialog) {
    if (auto* edit = FDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      return edit->text();
  }
  return FOpen ? FScriptedEdit : QString();
}

void TOpenDialog::SetEditText(const QString& text)
{
  if (FDialog) {
    if (auto* edit = FDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      edit->setText(text);
    return;
  }
  if (FOpen)
    FScriptedEdit = text;
}
