// The empty-frame command: the dialog, then its file into the project,
// appended or directly after the current frame.
#include "app/AVIForm.h"
#include "frames/FrameSettings.h"

#include "generators/BusyScope.h"
#include "generators/EffectImport.h"
#include "generators/FormEmptyFrame.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"

#include <QScopeGuard>

#include <memory>
#include <optional>

void TAVIForm::ActionEmptyExecute(TObject*)
{
  const bool selected = !FSelection.empty() && FSelection.front() >= 0 && FSelection.front() < FrameCount();
  if (selected) {
    const MYRECT& rect = FFrameRects[FSelection.front()];
    FEmptyFrameWidth = rect.Width;
    FEmptyFrameHeight = rect.Height;
  } else if (FAutoSize) {
    FEmptyFrameWidth = FDefaultFrameWidth;
    FEmptyFrameHeight = FDefaultFrameHeight;
  } else {
    FEmptyFrameWidth = FFrameWidth;
    FEmptyFrameHeight = FFrameHeight;
  }
  // Freed on every path, after the cursor and the lock below.
  const auto dialog = std::make_unique<TFormEmptyFrame>(nullptr);
  if (dialog->ShowModal() != mrOk)
    return;

  FAddingEmptyFrame = true;
  ArrangeToolBars();
  repaint();
  const QString extension = ExtractFileExt(FSaveFileName);
  std::optional<TBusyScope> busy(std::in_place, FPanelsView ? ScrollBox2 : nullptr);
  // Also when an error leaves the command: the lock, the cursor and the flag come back.
  const auto cleanUp = qScopeGuard([this, &busy] {
    busy.reset();
    FAddingEmptyFrame = false;
  });

  const int width = FEmptyFrameWidth;
  const int height = FEmptyFrameHeight;
  const int count = FrameCount();
  const bool insert = !FAutoSize && selected && FSelection.front() < count - 1;
  if (FAutoSize) {
    // The first frame gives the project its size.
    ResetAddTextState(width, height, FRunningText);
    TakeCanvasSize(width, height);
    FCanvasRect = {0, 0, width, height};
  }

  TEffectViewUpdate update;
  if (insert) {
    const int i = FSelection.front() + 1;
    // The frame is made whole before anything changes, so a frame too large
    // to allocate leaves the project as it was.
    TFrameRecord frame;
    frame.OwnFile = true;
    frame.FileName = FSaveFileName.toStdString();
    auto picture = std::make_unique<TBitmap>();
    picture->Assign(*FWorkBitmap);
    picture->SetPixelFormat(pf24bit);
    frame.FlipMode = 0;
    frame.Delay = FOutputType == 0 ? ClampDelay(FAviFrameTime) : FGifDelay;
    frame.SubImageIndex = 0;
    frame.GifOptions = FDefaultGifOptions;
    frame.GifOptions.ColorDither = 2;
    frame.Stretch = false;
    frame.FrameRect = {0, 0, FWorkBitmap->Width(), FWorkBitmap->Height()};
    frame.FrameBitmap =
        KeepAndRenderFrame(*picture, frame.FrameRect, false, 0, frame.GifOptions, FrameCanvas());
    frame.SourceBitmap = std::make_unique<TFrameSource>(std::move(picture));
    ClearSelection();
    PlaceFrame(i, std::move(frame));
    const int n = FrameCount();
    update.Current = i;
    update.ScrollTo = i;
    update.Inserted = true;
    update.ClearFirst = false;
    update.UpEnabled = n > 1;
    update.DownEnabled = i < n - 1;
  } else {
    if (SameText(extension, QStringLiteral(".gif")))
      AddGifFrames(FSaveFileName);
    else
      AddPictureFrame(FSaveFileName);
    const int n = FrameCount();
    // A file that did not load added nothing: the views stay as they were.
    if (n == count) {
      ActionSaveProject->SetEnabled(true);
      UpdateStatusBar();
      return;
    }
    update.Current = n - 1;
    update.ScrollTo = n - 1;
    update.UpEnabled = n > 1;
    update.DownEnabled = false;
  }
  // Enables the save command and updates the status bar as well.
  UpdateViewsAfterEffect(update);
}
