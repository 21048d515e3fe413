/*
 * Runs a dialog that edits one working copy of GIF options, taken from the first selected frame,
 * and shows that frame before and after conversion. The handlers for reduction, dither, colour
 * count and compression write both to FOptions, which OK applies, and to the GIF library's global
 * defaults, which the preview conversion reads. Changes that can alter the colour table also set
 * FNeedPalette, so the next preview refills the grid. The background colours of the controls
 * double as the record of what the user changed. The constructor has to create and load the
 * controls, render the frame and lay out the preview before the first conversion.
 */
#include "output/GifOptionForm.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "frames/FrameSettings.h"
#include "gif/GIFSettings.h"
#include "output/GifOptionBoxes.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "platform/Edition.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/DrawGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

namespace {

constexpr int kGroupWidth = 232;
constexpr int kLabelWidth = 96;

} // namespace

// A TColor keeps red in its lowest byte, so 0xC08040 gives "RGB: 40 80 C0". ColorToRGB comes first
// because system colours such as clBtnFace are codes and not colour bytes.
QString ColorHint(TColor color)
{
  const TColor rgb = ColorToRGB(color);
  return QStringLiteral("RGB: %1 %2 %3")
      .arg(rgb & 0xFF, 2, 16, QChar(u'0'))
      .arg((rgb >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg((rgb >> 16) & 0xFF, 2, 16, QChar(u'0'))
      .toUpper();
}

TGifOptionForm::TGifOptionForm(QWidget* owner, TAVIForm& form) : TForm(owner), FForm(form)
{
  CreateControls();
  FNeedPalette = true;
  Preview.PanelAfter->SetDoubleBuffered(true);
  // An AVI project has no GIF options; the preview, palette and
  // transparency stay.
  if (form.FOutputType == 0) {
    XPGroupBox1->Hide();
    const int right = XPGroupBox1->Left();
    const int groupWidth = XPGroupBox1->Width();
    // Closes the gap the hidden group leaves. With no extra label width the grid moves from 664 to
    // 432 and the client width shrinks from 848 to 616.
    for (TControl* c : {static_cast<TControl*>(DrawGrid1), static_cast<TControl*>(PanelCount),
                        static_cast<TControl*>(XPCheckBox1), static_cast<TControl*>(PanelColor)})
      c->SetLeft(c->Left() - (c->Left() >= right ? groupWidth : 0));
    SetClientWidth(ClientWidth() - groupWidth);
    XiButton1->SetLeft(XiButton1->Left() - groupWidth);
    XiButton2->SetLeft(XiButton2->Left() - groupWidth);
  }

  // The first selected frame stands for the whole selection: its options fill the controls and its
  // picture fills the preview.
  FCurrentFrame = form.FSelection.front();
  SetCaption(SelectionCaption(form.FSelection));
  FOptions = form.FGifOptions[FCurrentFrame];

  XPCheckBox1->SetCheckedSilently(FOptions.GIFTransparent);
  if (FOptions.GIFTransparent)
    ShowTransparentColor(FOptions.TransparentColor);
  else
    ClearTransparentColor();
  // A bit count outside 3 to 8 gives item -1, which leaves the list without a selection.
  ComboColor->SetItemIndex(ItemOfBits(FOptions.ReductionBit));
  // Any stored value other than gcRLE is shown as LZW, so one of the two buttons is always checked
  // here.
  XPRadioButton2->SetCheckedSilently(FOptions.GIFCompression == gcRLE);
  XPRadioButton1->SetCheckedSilently(FOptions.GIFCompression != gcRLE);
  ComboDither->SetItemIndex(ItemOfDither(FOptions.ColorDither));
  ComboReduction->SetItemIndex(ItemOfReduction(FOptions.ColorReduction));
  // The list rows are the disposal numbers 0 to 3 themselves; a larger stored value selects
  // nothing.
  ComboBox1->SetItemIndex(FOptions.DisposalMethod < 4 ? FOptions.DisposalMethod : -1);
  // These four globals must be set before UpdateGifPreview below, since the conversion takes its
  // settings from them and not from FOptions.
  GIFImageDefaultColorReductionBits = FOptions.ReductionBit;
  GIFImageDefaultCompression = static_cast<TGIFCompression>(FOptions.GIFCompression);
  GIFImageDefaultDitherMode = static_cast<TDitherMode>(FOptions.ColorDither);
  GIFImageDefaultColorReduction = static_cast<TColorReduction>(FOptions.ColorReduction);
  // Attached only after the controls are loaded, so that loading cannot run a handler that marks a
  // setting as changed or starts a conversion.
  AttachHandlers();

  if (form.FStretchFlags[FCurrentFrame])
    RenderFrameScaled(FCurrentFrame);
  else
    RenderFrameCropped(FCurrentFrame);
  // Layout works from FFrameImage, so one of the two render methods must have run before it.
  FBeforeBitmap = Preview.Layout(*FFrameImage);
  Preview.BoxBefore->Repaint();
  UpdateGifPreview();

  // With one frame every setting counts; with several only what the user changes.
  const bool one = form.FSelection.size() == 1;
  // These colours are data as well as looks: the methods ending in Changed compare against them to
  // decide what OK applies. Giving a control another background for appearance alone would change
  // the result of OK.
  for (TComboBox* box : {ComboReduction, ComboDither, ComboColor, ComboBox1})
    box->SetColor(one ? clWhite : kUnchanged);
  for (TControl* c : {static_cast<TControl*>(XPRadioButton1), static_cast<TControl*>(XPRadioButton2),
                      static_cast<TControl*>(XPCheckBox1)})
    c->SetColor(one ? clBtnFace : kUnchanged);
  SetActiveControl(XiButton1);
}

TGifOptionForm::~TGifOptionForm() = default;

void TGifOptionForm::CreateControls()
{
  setObjectName(QStringLiteral("GifOptionForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // The labels of the lists take what their texts need (the Russian
  // "Расположение:" is wider than the design's column); the group, and
  // what stands right of it, make room.
  int labelWidth = kLabelWidth;
  // The widest text plus 6 pixels sets the column. If that is 110 + 6 = 116, extra becomes 20, the
  // group 252 wide, the grid starts at 684 and the client width is 868.
  for (const char* key : {"GifReduction", "GifDither", "GifColors", "GifDisposal"})
    labelWidth = std::max(labelWidth, fontMetrics().horizontalAdvance(Txt(key)) + 6);
  const int extra = labelWidth - kLabelWidth;
  SetClientWidth(848 + extra);
  SetClientHeight(300);
  Preview = TPreviewPair::Make(this, 8, 8, 200, 8);
  XPGroupBox1 = MakeControl<TXPGroupBox>(this, "XPGroupBox1", 424, 26, kGroupWidth + extra, 200);
  const TGifBoxes boxes = TGifBoxes::Make(XPGroupBox1, 18, 30, labelWidth, 116);
  ComboReduction = boxes.Reduction;
  ComboDither = boxes.Dither;
  ComboColor = boxes.Color;
  // Continues the 30-pixel step of the three lists above, which stand at 18, 48 and 78.
  ComboBox1 = MakeLabelledBox(XPGroupBox1, "ComboBox1", "GifDisposal", 108, labelWidth, 116);
  // The order is fixed: ComboBox1Change stores the row number as the disposal method.
  for (const char* item : {"None", "No disposal", "Background", "Previous"})
    ComboBox1->Items()->Add(QString::fromLatin1(item));
  auto* compress = MakeControl<TXPGroupBox>(XPGroupBox1, "XPGroupBox2", 10, 138, 212 + extra, 54);
  compress->SetCaption(Txt("GifCompressGroup"));
  XPRadioButton1 = MakeChoice<TXPRadioButton>(compress, "XPRadioButton1", QStringLiteral("LZW"), 12, 24, 80);
  XPRadioButton2 = MakeChoice<TXPRadioButton>(compress, "XPRadioButton2", QStringLiteral("RLE"), 110, 24, 80);

  const int right = 664 + extra;
  // 177 pixels hold 16 cells of 10 with a 1-pixel line each, plus one more pixel.
  DrawGrid1 = MakeControl<TDrawGrid>(this, "DrawGrid1", right, 26, 16 * 11 + 1, 16 * 11 + 1);
  DrawGrid1->SetColCount(16);
  DrawGrid1->SetRowCount(16);
  DrawGrid1->SetDefaultColWidth(10);
  DrawGrid1->SetDefaultRowHeight(10);
  DrawGrid1->SetGridLineWidth(1);
  PanelCount = MakeControl<TPanel>(this, "PanelCount", right, 206, 177, 20);
  PanelCount->SetBevelOuter(bvLowered);
  PanelCount->SetCaption(QString());
  XPCheckBox1 = MakeChoice<TXPCheckBox>(this, "XPCheckBox1", Txt("GifFrameTransparency"), right, 232, 120);
  PanelColor = MakeControl<TPanel>(this, "PanelColor", right + 132, 230, 40, 22);
  PanelColor->SetCaption(QString());
  PanelColor->SetShowHint(true);

  // No "show always" box here; the row stands below the transparency box.
  const TOptionButtons row =
      TOptionButtons::Make(this, 264, "XiButton3", "XiButton1", "XiButton2", Txt("ButtonOK"), QString());
  XiButton3 = row.Defaults;
  XiButton1 = row.Confirm;
  XiButton2 = row.Cancel;

  // Painting, the grid and the two buttons are connected here; the option controls wait for
  // AttachHandlers, once their values are loaded.
  Preview.BoxBefore->OnPaint = [this](TObject* Sender) { ImageSrcPaint(Sender); };
  Preview.BoxAfter->OnPaint = [this](TObject* Sender) { ImageGifPaint(Sender); };
  DrawGrid1->OnDrawCell = [this](TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    DrawGrid1DrawCell(Sender, ACol, ARow, Rect, State);
  };
  DrawGrid1->OnSelectCell = [this](TObject* Sender, int ACol, int ARow, bool& CanSelect) {
    DrawGrid1SelectCell(Sender, ACol, ARow, CanSelect);
  };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
}

void TGifOptionForm::AttachHandlers()
{
  ComboReduction->OnChange = [this](TObject* Sender) { ComboReductionChange(Sender); };
  ComboDither->OnChange = [this](TObject* Sender) { ComboDitherChange(Sender); };
  ComboColor->OnChange = [this](TObject* Sender) { ComboColorChange(Sender); };
  ComboBox1->OnChange = [this](TObject* Sender) { ComboBox1Change(Sender); };
  XPRadioButton1->OnClick = [this](TObject* Sender) { XPRadioButton1Click(Sender); };
  XPRadioButton2->OnClick = [this](TObject* Sender) { XPRadioButton2Click(Sender); };
  XPCheckBox1->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
}

void TGifOptionForm::ShowTransparentColor(TColor color)
{
  PanelColor->SetColor(color);
  PanelColor->SetHint(ColorHint(color));
}

void TGifOptionForm::ClearTransparentColor()
{
  PanelColor->SetColor(clBtnFace);
  PanelColor->SetHint(QString());
}

// Renders the frame with stretching into FFrameImage. A source that fits the project frame keeps
// its own size; one that is too wide or too high takes the size FitFrameRect leaves in fitted.
void TGifOptionForm::RenderFrameScaled(int i)
{
  // The shared pointer is held for the whole method because source is only a reference into it.
  const std::shared_ptr<const TBitmap> loaded = FForm.FSourceBitmaps[i]->Picture();
  const TBitmap& source = *loaded;
  int w = source.Width(), h = source.Height();
  if (w > FForm.FFrameWidth || h > FForm.FFrameHeight) {
    MYRECT fitted{0, 0, w, h};
    FForm.FitFrameRect(fitted, w, h, true);
    w = fitted.Width;
    h = fitted.Height;
  }
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  FForm.BuildFrameBitmap(&picture, &source, w, h, true);
  MirrorBitmap(picture, FForm.FFlipModes[i]);
  FFrameImage = std::make_unique<TBitmap>();
  FFrameImage->Assign(picture);
}

void TGifOptionForm::RenderFrameCropped(int i)
{
  const std::shared_ptr<const TBitmap> loaded = FForm.FSourceBitmaps[i]->Picture();
  const TBitmap& source = *loaded;
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  // Each side is limited on its own, without scaling: an 800 x 200 source in a 640 x 480 frame
  // gives 640 x 200.
  FForm.BuildFrameBitmap(&picture, &source, std::min(source.Width(), FForm.FFrameWidth),
                         std::min(source.Height(), FForm.FFrameHeight), false);
  // Mirroring follows the crop, so it flips the part that was kept and does not change which part
  // that is.
  MirrorBitmap(picture, FForm.FFlipModes[i]);
  FFrameImage = std::make_unique<TBitmap>();
  FFrameImage->Assign(picture);
}

void TGifOptionForm::UpdateGifPreview()
{
  // Pending events run here before the conversion, so other handlers of this dialog can run inside
  // this call. Callers set FOptions and the library defaults first.
  Application->ProcessMessages();
  TGifConversion conversion = ConvertWithGifDefaults(*FBeforeBitmap);
  // Only a change of reduction, dither or colour count, or a reset to defaults, asks for a new
  // grid. Picking a transparent colour keeps the grid as it is.
  if (FNeedPalette) {
    FillPaletteGrid(conversion.Colors);
    FNeedPalette = false;
  }
  FAfterBitmap = std::move(conversion.Picture);
  // Tested after the grid is filled, because FillPaletteGrid may have just unchecked the box.
  // Without a checked box and a real colour the new bitmap is shown as converted.
  if (XPCheckBox1->Checked() && FOptions.TransparentColor != clNone && !FAfterBitmap->Empty()) {
    FAfterBitmap->SetTransparentColor(FOptions.TransparentColor);
    FAfterBitmap->SetTransparent(true);
  }
  Preview.BoxAfter->Repaint();
}

void TGifOptionForm::FillPaletteGrid(const std::vector<TColor>& colors)
{
  FPaletteColors.assign(colors.begin(), colors.end());
  const int count = static_cast<int>(FPaletteColors.size());
  if (count < 2) {
    // Nothing to choose from: transparency stays off while the dialog is open.
    TDetachedHandler quiet(XPCheckBox1->OnClick);
    XPCheckBox1->SetCheckedSilently(false);
    XPCheckBox1->SetEnabled(false);
    return;
  }
  // Up to 16 colours make one row, beyond that rows of 16. For example, 40 colours give (40 + 15)
  // / 16 = 3 rows, with 8 cells of the last one unused; 5 colours give 5 columns and 1 row.
  DrawGrid1->SetColCount(count < 16 ? count : 16);
  DrawGrid1->SetRowCount((count + 15) / 16);
  DrawGrid1->Repaint();
  PanelCount->SetCaption(Txt("GifColorCount").arg(count));
}

void TGifOptionForm::DrawGrid1DrawCell(TObject*, int ACol, int ARow, const TRect& Rect, unsigned State)
{
  // Uses the current column count, as FillPaletteGrid set it. Cells past the last colour are left
  // unpainted.
  const size_t index = static_cast<size_t>(ACol + ARow * DrawGrid1->ColCount());
  if (index >= FPaletteColors.size())
    return;
  TCanvas* canvas = DrawGrid1->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(FPaletteColors[index]);
  canvas->FillRect(Rect);
  if (State & gdFocused)
    DrawGrid1->DrawFocusRect(Rect);
}

void TGifOptionForm::DrawGrid1SelectCell(TObject*, int ACol, int ARow, bool& CanSelect)
{
  // The colour table runs row by row: with 16 columns, column 3 of row 2 is entry 35. With the box
  // unchecked or a cell past the last colour, the options and CanSelect stay as they were.
  const int index = ACol + ARow * DrawGrid1->ColCount();
  if (!XPCheckBox1->Checked() || index < 0 || index >= static_cast<int>(FPaletteColors.size()))
    return;
  CanSelect = true;
  FOptions.TransparentColor = FPaletteColors[static_cast<size_t>(index)];
  // A GIF colour table has at most 256 entries, so the index fits in one byte.
  FOptions.TransparentColorIndex = static_cast<uint8_t>(index);
  ShowTransparentColor(FOptions.TransparentColor);
  UpdateGifPreview();
}

// The caller stores the new value in FOptions and the library default first. A transparent colour
// chosen from the old table may not exist in the new one, so transparency is switched off before
// the preview is made, and the grid is refilled with it. The white background then marks the list
// as changed.
void TGifOptionForm::PaletteSettingChanged(TComboBox* box)
{
  {
    TDetachedHandler quiet(XPCheckBox1->OnClick);
    XPCheckBox1->SetCheckedSilently(false);
  }
  FOptions.GIFTransparent = false;
  FNeedPalette = true;
  FOptions.TransparentColor = clNone;
  UpdateGifPreview();
  ClearTransparentColor();
  box->SetColor(clWhite);
  XiButton1->SetFocus();
}

void TGifOptionForm::ComboReductionChange(TObject*)
{
  // With no item selected the lookup gives rmQuantize. The value goes to FOptions for OK and to
  // the library default for the preview; both must agree.
  FOptions.ColorReduction = ReductionOfItem(ComboReduction->ItemIndex());
  GIFImageDefaultColorReduction = static_cast<TColorReduction>(FOptions.ColorReduction);
  PaletteSettingChanged(ComboReduction);
}

void TGifOptionForm::ComboDitherChange(TObject*)
{
  FOptions.ColorDither = DitherOfItem(ComboDither->ItemIndex());
  GIFImageDefaultDitherMode = static_cast<TDitherMode>(FOptions.ColorDither);
  PaletteSettingChanged(ComboDither);
}

void TGifOptionForm::ComboColorChange(TObject*)
{
  // Row 2, "32", gives 5 bits; no selection gives 8.
  FOptions.ReductionBit = BitsOfItem(ComboColor->ItemIndex());
  GIFImageDefaultColorReductionBits = FOptions.ReductionBit;
  PaletteSettingChanged(ComboColor);
}

void TGifOptionForm::ComboBox1Change(TObject*)
{
  // No selection, -1, becomes 0. The preview is not made again, because disposal only matters
  // between one frame and the next and the preview shows a single one.
  FOptions.DisposalMethod = static_cast<uint8_t>(std::max(0, ComboBox1->ItemIndex()));
  ComboBox1->SetColor(clWhite);
  XiButton1->SetFocus();
}

void TGifOptionForm::XPRadioButton1Click(TObject*)
{
  // GIF compression is lossless, so the pixels stay the same and no new preview is needed.
  FOptions.GIFCompression = gcLZW;
  GIFImageDefaultCompression = gcLZW;
  XPRadioButton1->SetColor(clBtnFace);
  XPRadioButton2->SetColor(clBtnFace);
  XiButton1->SetFocus();
}

void TGifOptionForm::XPRadioButton2Click(TObject*)
{
  FOptions.GIFCompression = gcRLE;
  GIFImageDefaultCompression = gcRLE;
  // Both buttons are marked in either handler, because CompressionChanged looks only at
  // XPRadioButton1.
  XPRadioButton1->SetColor(clBtnFace);
  XPRadioButton2->SetColor(clBtnFace);
  XiButton1->SetFocus();
}

void TGifOptionForm::XPCheckBox1Click(TObject*)
{
  // Switching transparency on starts with entry 0 of the table, and a click in the grid can then
  // replace it. The colour must be set before UpdateGifPreview, which reads it.
  if (XPCheckBox1->Checked() && !FPaletteColors.empty()) {
    FOptions.TransparentColor = FPaletteColors.front();
    FOptions.TransparentColorIndex = 0;
    ShowTransparentColor(FOptions.TransparentColor);
  } else {
    FOptions.TransparentColor = clNone;
    ClearTransparentColor();
  }
  FOptions.GIFTransparent = XPCheckBox1->Checked();
  UpdateGifPreview();
  XPCheckBox1->SetColor(clBtnFace);
  XiButton1->SetFocus();
}

void TGifOptionForm::ImageSrcPaint(TObject*) { TPreviewPair::CopyInto(Preview.BoxBefore, FBeforeBitmap.get()); }

void TGifOptionForm::ImageGifPaint(TObject*) { Preview.DrawAfter(FAfterBitmap.get()); }

// With one frame selected the constructor already sets the "changed" colours, so all six of these
// methods return true from the start.
bool TGifOptionForm::ReductionChanged() const { return ComboReduction->Color() == clWhite; }
bool TGifOptionForm::DitherChanged() const { return ComboDither->Color() == clWhite; }
bool TGifOptionForm::ColorsChanged() const { return ComboColor->Color() == clWhite; }
bool TGifOptionForm::DisposalChanged() const { return ComboBox1->Color() == clWhite; }
bool TGifOptionForm::CompressionChanged() const { return XPRadioButton1->Color() == clBtnFace; }
bool TGifOptionForm::TransparencyChanged() const { return XPCheckBox1->Color() == clBtnFace; }
