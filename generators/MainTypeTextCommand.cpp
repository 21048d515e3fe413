// The typewriter command: the dialog, then its frames behind the current frame.
#include "app/AVIForm.h"

#include "generators/BusyScope.h"
#include "generators/EffectImport.h"
#include "generators/FormTypeText.h"
#include "generators/TextCommands.h"
#include "platform/Edition.h"
#include "platform/Paths.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"

#include <memory>

void ActionTypeTextExecute(TAVIForm& form, TObject*)
{
  // The command is enabled only with a current frame; nothing to do without one.
  const int c = form.FrameCount();
  if (form.FSelection.empty() || form.FSelection.front() < 0 || form.FSelection.front() >= c)
    return;
  // Freed on every path, after the cursor and the lock below.
  const auto dialog = std::make_unique<TFormTypeText>(nullptr);
  if (dialog->ShowModal() != mrOk)
    return;
  // The English edition looks for the file first and leaves the project alone without it.
  if (IsEnglishEdition() && !FileExists(form.FTypeTextGifFile))
    return;
  form.ArrangeToolBars();
  form.repaint();
  const TBusyScope busy(form.FPanelsView ? form.ScrollBox2 : nullptr);

  const int cur = form.FSelection.front();
  TEffectViewUpdate update;
  if (cur == c - 1) {
    // The frames keep the places and transparency of their images.
    form.AppendEffectGifFrames(static_cast<unsigned>(cur), form.FTypeTextGifFile);
    // A rejected file added nothing: the project and its views stay as they were.
    if (form.FrameCount() == c)
      return;
    update.RedrawFrom = cur;
  } else {
    form.InsertEffectGifFrames(static_cast<unsigned>(cur + 1), form.FTypeTextGifFile);
    update.Inserted = true;
  }
  const int n = form.FrameCount();
  update.Current = cur + 1;
  update.ScrollTo = cur;
  update.UpEnabled = true;
  update.DownEnabled = update.Current < n - 1;
  form.UpdateViewsAfterEffect(update);
}
