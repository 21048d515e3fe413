// The flip commands: the selected frames mirrored by re-rendering their
// working frames, and the check marks of the flip menus.
#include "app/AVIForm.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowLock.h"

namespace {

enum TFlipMode { fmNormal, fmHorizontal, fmVertical, fmBoth };

// Runs work over the selected frames with the hourglass shown and the cells
// not redrawn; both come back however work ends. Then the first selected
// frame is shown again and the project counts as changed.
template <class Work> void OverSelectedFrames(TAVIForm& form, Work work)
{
  {
    TCursorGuard hourglass;
    TLockWindowUpdate frozenCells(form.ScrollBox2);
    for (const int i : form.FSelection)
      if (i >= 0 && i < form.FrameCount())
        work(i);
  }
  if (!form.FSelection.empty())
    form.ShowFrame(form.FSelection.front());
  form.PaintBox1->Repaint();
  form.ActionSaveProject->SetEnabled(true);
}

void FlipSelectedFrames(TAVIForm& form, int mode)
{
  OverSelectedFrames(form, [&form, mode](int i) {
    if (form.FFlipModes[i] == mode)
      return;
    // The mode is stored only once the picture shows it: a render that
    // fails leaves the frame as it was, mode and picture alike.
    form.RenderWorkingFrame(mode, i, form.FFrameRects[i].Width, form.FFrameRects[i].Height);
    form.SetFlipMode(i, mode);
  });
}

void CheckFlipItems(TAVIForm& form, std::initializer_list<TMenuItem*> items)
{
  if (form.FSelection.empty() || form.FSelection.front() >= form.FrameCount())
    return;
  const int mode = form.FFlipModes[form.FSelection.front()];
  int itemMode = fmNormal;
  for (TMenuItem* item : items)
    item->SetChecked(itemMode++ == mode);
}

} // namespace

void TAVIForm::ToolButFlipClick(TObject*) { FlipSelectedFrames(*this, fmNormal); }
void TAVIForm::ItemHorizontalClick(TObject*) { FlipSelectedFrames(*this, fmHorizontal); }
void TAVIForm::ItemVerticalClick(TObject*) { FlipSelectedFrames(*this, fmVertical); }
void TAVIForm::ItemHorizVertClick(TObject*) { FlipSelectedFrames(*this, fmBoth); }
void TAVIForm::ItemInverseClick(TObject* Sender) { ToolButFlipClick(Sender); }

void TAVIForm::ItemGrayClick(TObject*)
{
  OverSelectedFrames(
      *this, [this](int i) { RenderWorkingFrame(FFlipModes[i], i, FFrameRects[i].Width, FFrameRects[i].Height); });
}

void TAVIForm::ToolButConvertClick(TObject* Sender) { ItemGrayClick(Sender); }

void TAVIForm::Effects1Click(TObject*)
{
  CheckFlipItems(*this, {ItemNormal, ItemHorizontal, ItemVertical, ItemHorizVert});
}

void TAVIForm::PopupMenu1Popup(TObject*)
{
  CheckFlipItems(*this, {ItemNormal2, ItemHorizontal2, ItemVertical2, ItemHorizVert2});
}
