// The frame GIF options dialog's OK (the chosen options into the selected
// frames, which are rendered again) and its defaults button.
#include "output/GifOptionForm.h"

#include "app/AVIForm.h"
#include "frames/FrameRenderJobs.h"
#include "frames/FrameRendering.h"
#include "frames/FrameSettings.h"
#include "gif/GIFSettings.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <vector>

// Merges the changed settings into the options of each selected frame, collects one render job per
// frame, then renders them and stores the results. FChanged is worked out first, while the main
// form still holds the old options to compare with.
void TGifOptionForm::XiButton1Click(TObject*)
{
  const bool one = FForm.FSelection.size() == 1;
  const bool transparencyFlag = TransparencyChanged();
  // With one frame the backgrounds say "changed" from the start, so the option values are compared
  // instead. With several, a marked setting counts even if its value ends up equal.
  if (one)
    FForm.FChanged = !(FOptions == FForm.FGifOptions[FCurrentFrame]);
  else
    FForm.FChanged = ReductionChanged() || DitherChanged() || ColorsChanged() || DisposalChanged() ||
                     CompressionChanged() || transparencyFlag;

  TCursorGuard hourglass;
  std::vector<int> frames;
  std::vector<TFrameRenderJob> jobs;
  for (const int i : FForm.FSelection) {
    // Starts from the frame's own options, so unmarked settings survive. If only dither was
    // changed, frames with 4 and 8 bits keep their different colour counts.
    GIFOPTIONS options = FForm.FGifOptions[i];
    if (DitherChanged())
      options.ColorDither = FOptions.ColorDither;
    if (ReductionChanged())
      options.ColorReduction = FOptions.ColorReduction;
    if (ColorsChanged())
      options.ReductionBit = FOptions.ReductionBit;
    if (CompressionChanged())
      options.GIFCompression = FOptions.GIFCompression;
    if (DisposalChanged())
      options.DisposalMethod = FOptions.DisposalMethod;
    if (transparencyFlag)
      options.GIFTransparent = FOptions.GIFTransparent;
    if (transparencyFlag || one) {
      options.TransparentColor = FOptions.TransparentColor;
      options.TransparentColorIndex = FOptions.TransparentColorIndex;
    }
    // At the frame's own rectangle, by the rule every render follows: a
    // narrowed frame stays narrow, and an AVI project keeps 24-bit frames.
    frames.push_back(i);
    TFrameRenderJob& job = jobs.emplace_back();
    // The job borrows the source bitmap through a plain pointer, so FSourceBitmaps must keep it
    // until RenderFrameJobs returns.
    job.Source = FForm.FSourceBitmaps[i].get();
    job.Rect = FForm.FFrameRects[i];
    job.Stretch = FForm.FStretchFlags[i];
    job.FlipMode = FForm.FFlipModes[i];
    job.Options = options;
  }
  // Rendered on all cores; each frame takes its options with its new
  // picture, in the order the frames were selected.
  size_t k = 0;
  RenderFrameJobs(jobs, FForm.FrameCanvas(), [&](TFrameRenderJob& job) {
    // Pairs the nth call with the nth job. The calls must come one at a time and in job order, or
    // a picture would land in the wrong frame.
    const int i = frames[k++];
    FForm.SetGifOptions(i, job.Options);
    FForm.SetFrameRect(i, job.Rect);
    FForm.ReplaceFrameBitmap(i, std::move(job.Working));
  });
}

void TGifOptionForm::XiButton3Click(TObject*)
{
  {
    // With the handlers held off, the reset leads to the single UpdateGifPreview below and not to
    // one per control.
    TDetachedHandler quietReduction(ComboReduction->OnChange);
    TDetachedHandler quietDither(ComboDither->OnChange);
    TDetachedHandler quietColor(ComboColor->OnChange);
    TDetachedHandler quietDisposal(ComboBox1->OnChange);
    TDetachedHandler quietLzw(XPRadioButton1->OnClick);
    TDetachedHandler quietRle(XPRadioButton2->OnClick);
    TDetachedHandler quietTransparent(XPCheckBox1->OnClick);
    // Compared before the new row is set, since only the old row shows whether this is a change.
    // Rows 6, 6 and 5 are Quantize, Nearest and 256 colours, matching the defaults set beside
    // them.
    if (ComboReduction->ItemIndex() != 6)
      ComboReduction->SetColor(clWhite);
    ComboReduction->SetItemIndex(6);
    GIFImageDefaultColorReduction = rmQuantize;
    if (ComboDither->ItemIndex() != 6)
      ComboDither->SetColor(clWhite);
    ComboDither->SetItemIndex(6);
    GIFImageDefaultDitherMode = dmNearest;
    if (ComboColor->ItemIndex() != 5)
      ComboColor->SetColor(clWhite);
    ComboColor->SetItemIndex(5);
    GIFImageDefaultColorReductionBits = 8;
    // Has to be read before XPRadioButton1 is checked, while RLE still shows the old choice.
    if (XPRadioButton2->Checked()) {
      XPRadioButton1->SetColor(clBtnFace);
      XPRadioButton2->SetColor(clBtnFace);
    }
    XPRadioButton1->SetCheckedSilently(true);
    GIFImageDefaultCompression = gcLZW;
    if (XPCheckBox1->Checked())
      XPCheckBox1->SetColor(clBtnFace);
    FOptions = FForm.FDefaultGifOptions;
    ComboBox1->SetItemIndex(0);
    XPCheckBox1->SetCheckedSilently(false);
  }
  FNeedPalette = true;
  // Set after FOptions is replaced as a whole, because that copy brings its own transparent
  // colour.
  FOptions.TransparentColor = clNone;
  UpdateGifPreview();
  ClearTransparentColor();
  XiButton1->SetFocus();
}
