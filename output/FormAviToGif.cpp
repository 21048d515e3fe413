/*
 * Keeps three places in step: the dialog's own members, the GIF library's global defaults and the
 * controls. Choices start in the main form's fields, are copied to all three, and each later
 * change goes from a control to its member and global. RefreshGifPreview then converts FBefore
 * into FAfter, and the paint handlers draw the two bitmaps. OK gathers the result from the globals
 * and controls back into the main form.
 */
#include "output/FormAviToGif.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "gif/GIFSettings.h"
#include "output/GifOptionBoxes.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

TFormAviToGif::TFormAviToGif(QWidget* owner, TAVIForm& form) : TForm(owner), FForm(form)
{
  setObjectName(QStringLiteral("FormAviToGif"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(756);
  SetClientHeight(330);
  Preview = TPreviewPair::Make(this, 8, 8, 250, 8);
  XPGroupBox1 = MakeControl<TXPGroupBox>(this, "XPGroupBox1", 524, 26, 224, 250);
  const TGifBoxes boxes = TGifBoxes::Make(XPGroupBox1, 20, 32, 86, 120);
  ComboReduction = boxes.Reduction;
  ComboDither = boxes.Dither;
  ComboColor = boxes.Color;
  XPCheckBox1 = MakeChoice<TXPCheckBox>(XPGroupBox1, "XPCheckBox1", Txt("GifTransparentBox"), 10, 118, 200);
  XPGroupBox2 = MakeControl<TXPGroupBox>(XPGroupBox1, "XPGroupBox2", 10, 146, 204, 92);
  XPGroupBox2->SetCaption(Txt("GifCompressGroup"));
  XPRButton1 = MakeChoice<TXPRadioButton>(XPGroupBox2, "XPRButton1", QStringLiteral("LZW"), 12, 24, 100);
  XPRButton2 = MakeChoice<TXPRadioButton>(XPGroupBox2, "XPRButton2", QStringLiteral("RLE"), 12, 52, 100);
  const TOptionButtons row = TOptionButtons::Make(this, 292, "XiButton3", "XiButton1", "XiButton2",
                                                  Txt(IsEnglishEdition() ? "GifOk" : "ButtonOK"), Txt("GifShowAlways"));
  XiButton3 = row.Defaults;
  XPCheckBox2 = row.ShowAlways;
  XiButton1 = row.Confirm;
  XiButton2 = row.Cancel;

  Preview.BoxBefore->OnPaint = [this](TObject* Sender) { ImageSrcPaint(Sender); };
  Preview.BoxAfter->OnPaint = [this](TObject* Sender) { ImageGifPaint(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };

  SetCaption(form.FSaveFileName);
  Preview.PanelAfter->SetDoubleBuffered(true);
  // The bitmap returned here belongs to the dialog and serves twice: as the picture in the left
  // pane and as the source of every conversion.
  FBefore = Preview.Layout(*form.FWorkBitmap);
  // An empty bitmap stands in until the first conversion, so a paint of the right pane before then
  // gets a bitmap instead of null.
  FAfter = std::make_unique<TBitmap>();
  Preview.BoxBefore->Repaint();

  FBits = form.FSaveGifBits;
  FCompression = form.FSaveGifCompression;
  FDither = form.FSaveGifDither;
  FReduction = form.FSaveGifReduction;
  // The globals must be set before the first RefreshGifPreview, because the conversion is handed
  // only the bitmap and takes its options from them.
  GIFImageDefaultColorReductionBits = FBits;
  GIFImageDefaultCompression = static_cast<TGIFCompression>(FCompression);
  GIFImageDefaultDitherMode = static_cast<TDitherMode>(FDither);
  GIFImageDefaultColorReduction = static_cast<TColorReduction>(FReduction);

  XPCheckBox2->SetCheckedSilently(form.FShowGifOptions);
  SetControlsQuietly(FReduction, FDither, FBits, FCompression == gcLZW, form.FSaveGifTransparent);
  // Change handlers are attached only once the controls hold their starting values. The
  // constructor then asks for a single preview itself.
  ComboReduction->OnChange = [this](TObject* Sender) { ComboReductionChange(Sender); };
  ComboDither->OnChange = [this](TObject* Sender) { ComboDitherChange(Sender); };
  ComboColor->OnChange = [this](TObject* Sender) { ComboColorChange(Sender); };
  XPRButton1->OnClick = [this](TObject* Sender) { XPRButton1Click(Sender); };
  XPRButton2->OnClick = [this](TObject* Sender) { XPRButton2Click(Sender); };
  XPCheckBox1->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
  RefreshGifPreview();
  SetActiveControl(XiButton1);
}

TFormAviToGif::~TFormAviToGif() = default;

void TFormAviToGif::SetControlsQuietly(int reduction, int dither, int bits, bool lzw, bool transparent)
{
  // These locals hold the six handlers off until the method returns. Without them, setting the
  // controls from XiButton3Click could start a conversion and a focus change for each control
  // while the others still show old values.
  TDetachedHandler quietReduction(ComboReduction->OnChange);
  TDetachedHandler quietDither(ComboDither->OnChange);
  TDetachedHandler quietColor(ComboColor->OnChange);
  TDetachedHandler quietLzw(XPRButton1->OnClick);
  TDetachedHandler quietRle(XPRButton2->OnClick);
  TDetachedHandler quietTransparent(XPCheckBox1->OnClick);
  // Combo positions are not the option values: the ItemOf functions turn a value into its
  // position, and the OfItem functions used by the change handlers turn it back.
  ComboColor->SetItemIndex(ItemOfBits(bits));
  XPCheckBox1->SetCheckedSilently(transparent);
  // The two buttons are set as opposites, so exactly one is ticked. The constructor passes true
  // for gcLZW alone, which means any other stored coding appears as RLE.
  XPRButton1->SetCheckedSilently(lzw);
  XPRButton2->SetCheckedSilently(!lzw);
  ComboDither->SetItemIndex(ItemOfDither(dither));
  ComboReduction->SetItemIndex(ItemOfReduction(reduction));
}

void TFormAviToGif::RefreshGifPreview()
{
  // Lets waiting events, such as the repaint of a combo box that has just closed, be handled
  // before the conversion. The globals are read after this, so a choice handled here is already
  // included.
  Application->ProcessMessages();
  TGifConversion conversion = ConvertWithGifDefaults(*FBefore);
  FAfter = std::move(conversion.Picture);
  // Transparency is applied to the converted picture, not by the conversion. The see-through
  // colour is that of the bottom left pixel after colour reduction: at a height of 100 it is read
  // at (0, 99). An empty picture is skipped, since its height of 0 would give row -1.
  if (XPCheckBox1->Checked() && !FAfter->Empty()) {
    FAfter->SetTransparentColor(FAfter->PixelColor(0, FAfter->Height() - 1));
    FAfter->SetTransparent(true);
  }
  Preview.BoxAfter->Repaint();
}

void TFormAviToGif::ImageSrcPaint(TObject*) { TPreviewPair::CopyInto(Preview.BoxBefore, FBefore.get()); }

void TFormAviToGif::ImageGifPaint(TObject*) { Preview.DrawAfter(FAfter.get()); }

void TFormAviToGif::ComboReductionChange(TObject*)
{
  // The order matters here and in the next two handlers: the global must hold the new value before
  // the preview is made, or the picture would show the previous choice.
  FReduction = ReductionOfItem(ComboReduction->ItemIndex());
  GIFImageDefaultColorReduction = static_cast<TColorReduction>(FReduction);
  RefreshGifPreview();
  XiButton1->SetFocus();
}

void TFormAviToGif::ComboDitherChange(TObject*)
{
  FDither = DitherOfItem(ComboDither->ItemIndex());
  GIFImageDefaultDitherMode = static_cast<TDitherMode>(FDither);
  RefreshGifPreview();
  XiButton1->SetFocus();
}

void TFormAviToGif::ComboColorChange(TObject*)
{
  FBits = BitsOfItem(ComboColor->ItemIndex());
  GIFImageDefaultColorReductionBits = FBits;
  RefreshGifPreview();
  XiButton1->SetFocus();
}

void TFormAviToGif::XPRButton1Click(TObject*)
{
  // The coding does not change the picture: no new preview.
  FCompression = gcLZW;
  GIFImageDefaultCompression = gcLZW;
  XiButton1->SetFocus();
}

void TFormAviToGif::XPRButton2Click(TObject*)
{
  FCompression = gcRLE;
  GIFImageDefaultCompression = gcRLE;
  XiButton1->SetFocus();
}

void TFormAviToGif::XPCheckBox1Click(TObject*)
{
  // The tick has no member or global of its own; RefreshGifPreview reads the box. Converting again
  // also gives a fresh bitmap, so unticking needs no step to remove the old transparency.
  RefreshGifPreview();
  XiButton1->SetFocus();
}

void TFormAviToGif::XiButton1Click(TObject*)
{
  FForm.FShowGifOptions = XPCheckBox2->Checked();
  // Bits, dithering and reduction come from the globals, which the change handlers keep equal to
  // the combo boxes.
  FForm.FSaveGifBits = GIFImageDefaultColorReductionBits;
  FForm.FSaveGifDither = GIFImageDefaultDitherMode;
  FForm.FSaveGifReduction = GIFImageDefaultColorReduction;
  FForm.FSaveGifTransparent = XPCheckBox1->Checked();
  // Read from the radio button instead of the global, so what is stored is what the dialog shows:
  // gcLZW or gcRLE and nothing else.
  FForm.FSaveGifCompression = XPRButton1->Checked() ? gcLZW : gcRLE;
}

void TFormAviToGif::XiButton3Click(TObject*)
{
  // Members, globals and controls are all reset before the one preview at the end. The main form's
  // fields are left alone, so these defaults still need OK to be kept.
  FReduction = rmQuantize;
  FDither = dmNearest;
  FBits = 8;
  FCompression = gcLZW;
  GIFImageDefaultColorReduction = rmQuantize;
  GIFImageDefaultDitherMode = dmNearest;
  GIFImageDefaultColorReductionBits = 8;
  GIFImageDefaultCompression = gcLZW;
  SetControlsQuietly(FReduction, FDither, FBits, true, false);
  XPCheckBox2->SetCheckedSilently(true);
  RefreshGifPreview();
  XiButton1->SetFocus();
}
