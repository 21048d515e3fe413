// The running-text command: the dialog, then its frames behind the current frame.
#include "app/AVIForm.h"

#include "generators/BusyScope.h"
#include "generators/EffectImport.h"
#include "generators/FormText.h"
#include "generators/MainCaptureCommand.h"
#include "generators/TextCommands.h"
#include "platform/Edition.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBars.h"

#include <algorithm>
#include <memory>

void TAVIForm::ActionAddTextExecute(TObject*)
{
  // The command is enabled only with a current frame; nothing to do without one.
  if (FSelection.empty() || FSelection.front() < 0 || FSelection.front() >= FrameCount())
    return;
  // Freed on every path, after the cursor and the lock below.
  const auto dialog = std::make_unique<TFormText>(nullptr);
  if (dialog->ShowModal() != mrOk)
    return;
  ArrangeToolBars();
  repaint();
  const TBusyScope busy(FPanelsView ? ScrollBox2 : nullptr);

  const int cur = FSelection.front();
  const int c = FrameCount();
  TEffectViewUpdate update;
  if (cur == c - 1) {
    // The English edition appends the images at their own places.
    if (IsEnglishEdition())
      AddGifFrames(FEffectGifFile);
    else
      AppendEffectGifFrames(static_cast<unsigned>(cur), FEffectGifFile);
    const int added = FrameCount() - c;
    // A rejected file added nothing: the project and its views stay as they were.
    if (added == 0)
      return;
    // The dialog's rectangle goes to the frames it made, only to those that exist.
    for (int i = 0; i < std::min(FTextFrameCount, added); ++i) {
      SetFrameRect(cur + 1 + i, FTextEffectRect);
      GIFOPTIONS options = FGifOptions[cur + 1 + i];
      options.ReductionBit = 8;
      options.GIFTransparent = false;
      SetGifOptions(cur + 1 + i, options);
    }
    // Fewer frames than the dialog made: the last one that came becomes current.
    update.Current = added < FTextFrameCount ? FrameCount() - 1 : cur + 1;
    update.RedrawFrom = cur;
  } else {
    InsertEffectGifFrames(static_cast<unsigned>(cur + 1), FEffectGifFile);
    update.Current = cur + 1;
    update.Inserted = true;
  }
  const int n = FrameCount();
  update.ScrollTo = cur;
  update.UpEnabled = true;
  update.DownEnabled = update.Current < n - 1;
  UpdateViewsAfterEffect(update);
}

void TAVIForm::ConnectGeneratorCommands()
{
  ActionAddText->OnExecute = [this](TObject* Sender) { ActionAddTextExecute(Sender); };
  ItemAlpha->OnClick = [this](TObject* Sender) { ItemAlphaClick(Sender); };
  ToolButAlpha->OnClick = [this](TObject* Sender) { ItemAlphaClick(Sender); };
  ActionEmpty->OnExecute = [this](TObject* Sender) { ActionEmptyExecute(Sender); };
  ActionFly->OnExecute = [this](TObject* Sender) { ::ActionFlyExecute(*this, Sender); };
  ActionTypeText->OnExecute = [this](TObject* Sender) { ::ActionTypeTextExecute(*this, Sender); };
  ItemCapture->OnClick = [this](TObject* Sender) { ItemCaptureClick(*this, Sender); };
  ToolButton14->OnClick = [this](TObject* Sender) { ItemCaptureClick(*this, Sender); };
}
