// The text-along-a-path command: the dialog, then its frames behind the anchor frame.
#include "app/AVIForm.h"

#include "generators/BusyScope.h"
#include "generators/EffectImport.h"
#include "generators/FormFly.h"
#include "generators/TextCommands.h"
#include "platform/Edition.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"

#include <algorithm>
#include <memory>

void ActionFlyExecute(TAVIForm& form, TObject*)
{
  // The dialog works over a frame: the current one, or the last when none
  // is selected; with no frames at all there is nothing to work over.
  const int c = form.FrameCount();
  if (c == 0)
    return;
  if (!form.FSelection.empty() && (form.FSelection.front() < 0 || form.FSelection.front() >= c))
    return;
  // Freed on every path, after the cursor and the lock below.
  const auto dialog = std::make_unique<TFormFly>(&form);
  if (dialog->ShowModal() != mrOk)
    return;
  const TBusyScope busy(form.FPanelsView ? form.ScrollBox2 : nullptr);
  form.ArrangeToolBars();
  form.repaint();

  const int a = form.FSelection.empty() ? c - 1 : form.FSelection.front();
  TEffectViewUpdate update;
  if (a == c - 1) {
    // The English edition appends the images at their own places.
    if (IsEnglishEdition())
      form.AddGifFrames(form.FEffectGifFile);
    else
      form.AppendEffectGifFrames(static_cast<unsigned>(a), form.FEffectGifFile);
    const int n = form.FrameCount();
    // A rejected file added nothing: the project and its views stay as they were.
    if (n == c)
      return;
    // The dialog's rectangle and options go to the first frames made, only
    // to those that came.
    for (int i = 1; i < form.FTextFrameCount && a + i < n; ++i) {
      form.SetFrameRect(a + i, form.FTextEffectRect);
      GIFOPTIONS options = form.FGifOptions[a + i];
      options.ReductionBit = 8;
      options.GIFTransparent = false;
      form.SetGifOptions(a + i, options);
    }
    update.Current = n - 1;
    update.ScrollTo = n - 1;
    update.UpEnabled = n > 1;
    update.DownEnabled = false;
  } else {
    form.InsertEffectGifFrames(static_cast<unsigned>(a + 1), form.FEffectGifFile);
    const int n = form.FrameCount();
    update.Current = a + 1;
    update.ScrollTo = a;
    update.Inserted = true;
    update.UpEnabled = true;
    update.DownEnabled = update.Current < n - 1;
  }
  form.UpdateViewsAfterEffect(update);
}
