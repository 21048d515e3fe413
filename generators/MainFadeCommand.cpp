// The fade command: the dialog, then its frames behind the current frame.
#include "app/AVIForm.h"

#include "generators/EffectImport.h"
#include "generators/FormAlpha.h"

#include <memory>

void TAVIForm::ItemAlphaClick(TObject*)
{
  if (FSelection.empty() || FSelection.front() < 0 || FSelection.front() >= FrameCount()) {
    UpdateActions(false);
    return;
  }
  const int cur = FSelection.front();
  // Freed on every path.
  const auto dialog = std::make_unique<TFormAlpha>(nullptr);
  if (dialog->ShowModal() != mrOk)
    return;
  ArrangeToolBars();
  repaint();
  const int before = FrameCount();
  // Always an insertion, at the end too; the inserter keeps its own
  // hourglass and lock and empties the selection.
  InsertAlphaGifFrames(static_cast<unsigned>(cur + 1), FEffectGifFile);
  TEffectViewUpdate update;
  update.ScrollTo = cur;
  update.Inserted = true;
  if (FrameCount() == before) {
    // A file without a picture added nothing: the current frame stays current.
    update.Current = cur;
    update.UpEnabled = cur > 0;
    update.DownEnabled = cur < FrameCount() - 1;
  } else {
    update.Current = cur + 1;
    update.ClearFirst = false;
    // The dialog makes at least two frames.
    update.UpEnabled = true;
    update.DownEnabled = true;
  }
  UpdateViewsAfterEffect(update);
}
