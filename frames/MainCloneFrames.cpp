// The clone command: every selected frame gets a copy of its file and a new
// frame made from that copy directly before it.
#include "app/AVIForm.h"

#include "app/DataFolders.h"
#include "frames/CloneFiles.h"
#include "frames/FrameCommandGuard.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowLock.h"

#include <algorithm>
#include <optional>

namespace {

enum class TCloneResult { Made, Failed, Stopped };

// The clone of frame j in every column but the file name, which the caller sets.
TFrameRecord CloneRecord(const TAVIForm& form, int j)
{
  TFrameRecord clone;
  clone.FrameBitmap = std::make_unique<TBitmap>();
  clone.FrameBitmap->Assign(*form.FFrameBitmaps[j]);
  // The clone shares the stored picture, which never changes.
  clone.SourceBitmap = std::make_unique<TFrameSource>(*form.FSourceBitmaps[j]);
  clone.OwnFile = true;
  clone.Delay = form.FDelays[j];
  // The copied file holds all sub-images of a GIF source, so the clone
  // names the same picture by the same index.
  clone.SubImageIndex = form.FSubImageIndexes[j];
  clone.FlipMode = form.FFlipModes[j];
  clone.GifOptions = form.FGifOptions[j];
  clone.FrameRect = form.FFrameRects[j];
  clone.Stretch = form.FStretchFlags[j];
  return clone;
}

} // namespace

void TAVIForm::ActionCloneExecute(TObject*)
{
  if (NothingSelected(*this))
    return;
  std::sort(FSelection.begin(), FSelection.end());
  const std::deque<int32_t> selected = FSelection;
  const QString base = CloneBaseName(FCloneBaseName);

  // Copies frame j's file next to it, or into the images folder when that
  // fails, and puts the clone in front of frame j.
  auto cloneFrame = [this, &base](int j) {
    const QString source = QString::fromStdString(FFileNames[j]);
    const QString extension = ExtractFileExt(source);
    QString target = FreeClonePath(ExtractFilePath(source), base, extension);
    if (!CopyFile(source, target, true)) {
      if (!CheckWorkFolder(*this, this))
        return TCloneResult::Stopped;
      target = FreeClonePath(FWorkFolder, base, extension);
      if (!CopyFile(source, target, true)) {
        // A clone without its own file would be lost with the next refresh
        // or reopened project: it is not made.
        Application->MessageBox(Txt("CloneCopyFailed").arg(source, target), Txt("DlgError"), MB_OK | MB_ICONERROR);
        return TCloneResult::Failed;
      }
    }
    TFrameRecord clone = CloneRecord(*this, j);
    clone.FileName = target.toStdString();
    try {
      PlaceFrame(j, std::move(clone));
    } catch (...) {
      DeleteFile(target);
      throw;
    }
    return TCloneResult::Made;
  };

  // Highest first: each clone goes in at or above the frames still to do,
  // so their indices stay valid. The lowest clone's source ends current.
  int current = -1;
  {
    TCursorGuard hourglass;
    std::optional<TLockWindowUpdate> lock;
    if (FPanelsView)
      lock.emplace(ScrollBox2);
    for (auto j = selected.rbegin(); j != selected.rend(); ++j) {
      if (*j < 0 || *j >= FrameCount())
        continue;
      const TCloneResult result = cloneFrame(*j);
      if (result == TCloneResult::Stopped)
        break;
      if (result == TCloneResult::Made)
        current = *j + 1;
    }
  }
  // No clone: the frames and the selection are as they were.
  if (current < 0)
    return;

  // The cells keep their places, so the old markers go before the selection moves.
  if (FPanelsView)
    for (const int d : selected)
      if (d >= 0 && d < static_cast<int>(FSelectionShapes.size()))
        FSelectionShapes[d]->Hide();
  FSelection.clear();
  RefreshAfterAdding(current, true, true);
  // The clone stays in view above its source.
  if (FPanelsView)
    ScrollBox2->VertScrollBar()->SetPosition((current - 1) * (FCellHeight + 4) + 4);
}
