// The add, add-folder, insert and drop commands and the frames handed over
// by the transition tools and the AVI converter.
#include "app/AVIForm.h"

#include "app/CloseRequest.h"
#include "app/DataFolders.h"
#include "frames/AddFileOrder.h"
#include "frames/FrameFileKind.h"
#include "platform/Exceptions.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowLock.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// How one batch command differs from the others.
struct TBatchKind {
  int ProgressAbove = 4;    // the bar shows for more files than this
  bool Dropped = false;     // an unsupported file is reported
  bool SingleSelect = true; // the list view leaves multi-selection
};

// Everything the batch takes is given back on every path out.
class TBatchScope {
public:
  TBatchScope(TAVIForm& form, int count, int progressAbove) : Form(form)
  {
    ++form.FFramesInBatch;
    Screen->SetCursor(crHourGlass);
    if (form.FPanelsView)
      Lock.emplace(form.ScrollBox2);
    // While the loop lets messages through, nothing may delete or replace
    // frames under it.
    for (TAction* action : Guarded())
      if (action->Enabled()) {
        action->SetEnabled(false);
        Disabled.push_back(action);
      }
    if (count > progressAbove) {
      Bar = std::make_unique<TProgressBar>(form.StatusBar1);
      Bar->SetSmooth(true);
      Bar->SetBounds(0, 0, form.StatusBar1->Panels()->Items(0)->Width(), form.StatusBar1->Height());
      Bar->SetStep(1);
      Bar->SetMin(0);
      Bar->SetMax(count);
      Bar->setStyleSheet(QStringLiteral("QProgressBar{background:white}QProgressBar::chunk{background:#0000FF}"));
      Bar->Show();
    }
  }
  ~TBatchScope()
  {
    Release();
    for (TAction* action : Disabled)
      action->SetEnabled(true);
    --Form.FFramesInBatch;
  }
  TBatchScope(const TBatchScope&) = delete;
  TBatchScope& operator=(const TBatchScope&) = delete;

  void Release()
  {
    Lock.reset();
    Screen->SetCursor(crDefault);
  }
  void Step()
  {
    if (Bar)
      Bar->StepIt();
  }
  bool ProgressShown() const { return Bar != nullptr; }

private:
  std::vector<TAction*> Guarded() const
  {
    return {Form.ActionAdd,    Form.ActionAddDir, Form.ActionInsert, Form.ActionDelete,    Form.ActionRefresh,
            Form.ActionUp,     Form.ActionDown,   Form.ActionClone,  Form.ActionEmpty,     Form.ActionCreate,
            Form.ActionWizard, Form.ActionPanels, Form.ActionSelAll, Form.ActionProperties};
  }

  TAVIForm& Form;
  std::optional<TLockWindowUpdate> Lock;
  std::unique_ptr<TProgressBar> Bar;
  std::vector<TAction*> Disabled;
};

} // namespace

void SortAddedFiles(QStringList& names, int sortOrder)
{
  if (sortOrder != 1 && sortOrder != 2)
    return;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(names.begin(), names.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  if (sortOrder == 2)
    std::reverse(names.begin(), names.end());
}

void SortFolderNames(QStringList& names)
{
  // The file system's own order is hash order on some systems: frames would
  // come shuffled. Names in capitals, compared code by code, then as they
  // are, give one order on every system and run.
  std::vector<std::pair<QString, QString>> keyed;
  keyed.reserve(static_cast<size_t>(names.size()));
  for (const QString& name : names)
    keyed.emplace_back(name.toUpper(), name);
  std::sort(keyed.begin(), keyed.end());
  for (qsizetype i = 0; i < names.size(); ++i)
    names[i] = keyed[static_cast<size_t>(i)].second;
}

bool TAVIForm::AddFileBatch(QStringList names, int kindIndex)
{
  static const TBatchKind kinds[] = {{4, false, true}, {10, true, false}};
  TBatchKind kind = kindIndex == 1 ? kinds[1] : kinds[0];
  const bool inserting = kindIndex == 2;
  // Inserting needs a current frame to insert before.
  if (inserting && FSelection.empty())
    return false;
  const int pos = inserting && !FSelection.empty() ? std::clamp<int>(FSelection.front(), 0, FrameCount()) : -1;
  // The wizard's list is in its order already.
  if (kindIndex != 3)
    SortAddedFiles(names, FAddSortOrder);

  int inserted = 0;
  bool progressShown = false;
  {
    TBatchScope scope(*this, names.size(), kind.ProgressAbove);
    progressShown = scope.ProgressShown();
    bool released = false;
    for (const QString& name : names) {
      Application->ProcessMessages();
      // A close asks its question here: Cancel adds the rest, else the
      // files not yet added are left as the window closes.
      if (LoopStopsForClose(*this, inserted > 0))
        break;
      const int at = inserting ? pos + inserted : FrameCount();
      // A file that fails is reported and skipped; the frames added before
      // it stay and are shown by the refresh below.
      try {
        switch (KindOfFile(name)) {
        case TFileKind::Gif: inserted += PlaceGifFrames(name, at); break;
        case TFileKind::Picture: inserted += PlacePictureFrame(name, at); break;
        case TFileKind::Other:
          if (kind.Dropped) {
            if (!released)
              scope.Release();
            released = true;
            // The English text names the file; the Russian one does not.
            QString text = Txt("AddUnsupportedFormat");
            if (text.contains(QLatin1String("%1")))
              text = text.arg(name);
            Application->MessageBox(text, Txt("DlgError"), MB_OK);
          }
          break;
        }
      } catch (const Exception& e) {
        Application->MessageBox(e.Message(), Txt("DlgError"), MB_OK | MB_ICONERROR);
      } catch (const std::exception& e) {
        Application->MessageBox(QString::fromLocal8Bit(e.what()), Txt("DlgError"), MB_OK | MB_ICONERROR);
      }
      scope.Step();
    }
  }
  RefreshAfterAdding(inserting ? pos + inserted - 1 : FrameCount() - 1, kind.SingleSelect, inserting && pos >= 0);
  return progressShown;
}

void TAVIForm::RefreshAfterAdding(int current, bool singleSelect, bool renumber)
{
  const int n = FrameCount();
  if (FPanelsView) {
    if (renumber)
      RewriteCells();
    CheckPanelsFrameLimit(n);
  }
  ActionPanels->SetEnabled(n <= FMaxPanelFrames);
  ActionSaveProject->SetEnabled(true);
  UpdateStatusBar();
  if (n == 0)
    return;
  // Nothing inserted in front of the first frame: it stays current.
  const int c = std::clamp(current, 0, n - 1);
  if (FPanelsView) {
    ScrollBox2->VertScrollBar()->SetRange(n * (FCellHeight + 4) + 4);
    ScrollBox2->VertScrollBar()->SetPosition(c * (FCellHeight + 4) + 4);
    ScrollBox2->VertScrollBar()->SetIncrement(FCellHeight + 4);
    ClearSelection();
    FSelection = {c};
    if (c < static_cast<int>(FSelectionShapes.size()))
      FSelectionShapes[c]->Show();
    ShowFrame(c);
    UpdateActions(true);
    ActionUp->SetEnabled(c > 0);
    ActionDown->SetEnabled(c < n - 1);
  } else {
    ClearSelection();
    ListView1->Items()->SetCount(n);
    if (singleSelect && ListView1->MultiSelect())
      ListView1->SetMultiSelect(false);
    ListView1->Invalidate();
    TListItem* item = ListView1->Items()->Item(c);
    item->SetSelected(true);
    ListView1->SetItemFocused(item);
    item->MakeVisible(false);
    // The selection handler makes the item's frame current.
    ListView1SelectItem(ListView1, item, true);
  }
  PaintBox1->Refresh();
}

void TAVIForm::ActionAddExecute(TObject*)
{
  if (!OpenPictureDialog1->Execute())
    return;
  ArrangeToolBars();
  repaint();
  AddFileBatch(OpenPictureDialog1->Files(), 0);
}

void TAVIForm::ActionInsertExecute(TObject*)
{
  if (FSelection.empty())
    return;
  if (!OpenPictureDialog1->Execute())
    return;
  AddFileBatch(OpenPictureDialog1->Files(), 2);
}

void TAVIForm::ActionAddDirExecute(TObject*)
{
  QString folder;
  if (!ChooseDirectory(folder, this))
    return;
  repaint();
  QStringList names;
  CollectFolderImages(QDir(folder).absolutePath() + "/", names);
  if (names.isEmpty())
    return;
  AddFileBatch(names, 0);
}

void TAVIForm::WMDropFiles(const QStringList& files) { AddFileBatch(files, 1); }

void TAVIForm::CollectFolderImages(const QString& folder, QStringList& list) const
{
  const std::pair<const char*, bool> types[] = {{"bmp", FAddBmp}, {"jpg", FAddJpg}, {"jpeg", FAddJpeg},
                                                {"png", FAddPng}, {"gif", FAddGif}, {"ico", FAddIco},
                                                {"wmf", FAddWmf}, {"emf", FAddEmf}};
  // Regular files only: a sub-folder named like a picture is not one.
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  QStringList names;
  for (const QFileInfo& entry : entries) {
    if (!entry.isFile())
      continue;
    const QString ext = entry.suffix().toLower();
    for (const auto& [type, on] : types)
      if (on && ext == QLatin1String(type)) {
        names << entry.fileName();
        break;
      }
  }
  SortFolderNames(names);
  for (const QString& name : names)
    list << folder + name;
}

int TAVIForm::AddHandedOverFile(const QString& path, bool gif)
{
  const int before = FrameCount();
  {
    TBatchScope scope(*this, 0, 1);
    if (gif)
      AddGifFrames(path);
    else
      AddPictureFrame(path);
  }
  const int added = FrameCount() - before;
  RefreshAfterAdding(FrameCount() - 1, true, false);
  return added;
}

void TAVIForm::OnFramesIncluded(TMessage& Message)
{
  const int before = FrameCount();
  bool stopped = false;
  {
    TBatchScope scope(*this, 0, 1);
    // Every frame is decoded and packed in turn: a close is heard between
    // two of them, as the folder batch hears it. Its question is asked
    // here; Cancel adds the rest.
    PlaceGifFrames(FMorphGifFile, before, [&] {
      Application->ProcessMessages();
      // Frames in are a change: the save command tells below whether the
      // question's answer saved them.
      const bool changed = FrameCount() > before;
      if (changed)
        ActionSaveProject->SetEnabled(true);
      stopped = LoopStopsForClose(*this, changed);
      return !stopped;
    });
    // Answered No (nothing saved): the project closes unsaved, the frames
    // with it, and they go now, so that their file can go too and nothing
    // of the include is left. Answered Yes, they were saved with the
    // project and stay with their file.
    if (stopped && ActionSaveProject->Enabled())
      while (FrameCount() > before)
        DeleteFrame(FrameCount() - 1);
  }
  // The answer is given before the refresh, which may ask something (the
  // Panels view's frame limit): a close that comes meanwhile leaves the
  // frames in, and the sender must keep their file.
  Message.Result = FrameCount() > before ? 1 : 0;
  // The window closes once the include is over: nothing more is shown.
  if (!stopped)
    RefreshAfterAdding(FrameCount() - 1, true, false);
}

void TAVIForm::OnFramesFromAviEditor(TMessage& Message)
{
  // A project that is closing takes nothing more: the close is waiting for
  // the work under way, and would free the frame or ask about it.
  if (CloseRequested(*this))
    return;
  const bool gif = FConverterFrameExt.compare(".gif", Qt::CaseInsensitive) == 0;
  Message.Result = AddHandedOverFile(FConverterFrameFile, gif) > 0 ? 1 : 0;
}

void TAVIForm::ConnectAddCommands()
{
  ActionAdd->OnExecute = [this](TObject* Sender) { ActionAddExecute(Sender); };
  ActionAddDir->OnExecute = [this](TObject* Sender) { ActionAddDirExecute(Sender); };
  ActionInsert->OnExecute = [this](TObject* Sender) { ActionInsertExecute(Sender); };
  OnDropFiles = [this](const std::vector<QString>& paths) { WMDropFiles(QStringList(paths.begin(), paths.end())); };
}
