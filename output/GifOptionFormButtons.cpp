// The frame GIF options dialog's OK (the chosen options into the selected
// frames, which are rendered again) and its defaults button.
#include "output/GifOptionForm.h"

#include "app/AVIForm.h"
#include "frames/FrameRendering.h"
#include "frames/FrameSettings.h"
#include "gif/GIFSettings.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <vector>

void TGifOptionForm::XiButton1Click(TObject*)
{
  const bool one = FForm.FSelection.size() == 1;
  const bool transparencyFlag = TransparencyChanged();
  if (one)
    FForm.FChanged = !(FOptions == FForm.FGifOptions[FCurrentFrame]);
  else
    FForm.FChanged = ReductionChanged() || DitherChanged() || ColorsChanged() || DisposalChanged() ||
                     CompressionChanged() || transparencyFlag;

  TCursorGuard hourglass;
  const std::vector<int32_t> selection(FForm.FSelection.begin(), FForm.FSelection.end());
  for (const int i : selection) {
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
    FForm.SetGifOptions(i, options);

    // At the frame's own rectangle, by the rule every render follows: a
    // narrowed frame stays narrow, and an AVI project keeps 24-bit frames.
    MYRECT rect = FForm.FFrameRects[i];
    std::unique_ptr<TBitmap> work = KeepAndRenderFrame(*FForm.FSourceBitmaps[i]->Picture(), rect, FForm.FStretchFlags[i],
                                                       FForm.FFlipModes[i], options, FForm.FrameCanvas());
    FForm.SetFrameRect(i, rect);
    FForm.ReplaceFrameBitmap(i, std::move(work));
  }
}

void TGifOptionForm::XiButton3Click(TObject*)
{
  {
    TDetachedHandler quietReduction(ComboReduction->OnChange);
    TDetachedHandler quietDither(ComboDither->OnChange);
    TDetachedHandler quietColor(ComboColor->OnChange);
    TDetachedHandler quietDisposal(ComboBox1->OnChange);
    TDetachedHandler quietLzw(XPRadioButton1->OnClick);
    TDetachedHandler quietRle(XPRadioButton2->OnClick);
    TDetachedHandler quietTransparent(XPCheckBox1->OnClick);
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
  FOptions.TransparentColor = clNone;
  UpdateGifPreview();
  ClearTransparentColor();
  XiButton1->SetFocus();
}
