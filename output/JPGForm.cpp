/*
 * Lets the user pick a JPEG quality and see its effect: the work bitmap, as laid out for the
 * preview, is compressed in memory, decoded again and drawn beside the original. XiTrackBar1Change
 * does that round trip; the slider triggers it, and the constructor and the defaults button call
 * it directly. The main form's settings are read in the constructor and written only by the
 * confirm handler.
 */
#include "output/JPGForm.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/JpegImage.h"
#include "platform/Streams.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

TJPGForm::TJPGForm(QWidget* owner, TAVIForm& form) : TForm(owner), FForm(form)
{
  setObjectName(QStringLiteral("JPGForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(524);
  SetClientHeight(392);
  Preview = TPreviewPair::Make(this, 8, 8, 250, 8);
  LabelQuality = MakeControl<TLabel>(this, "LabelQuality", 8, 284, 300, 16);
  LabelQuality->SetCaption(Txt("JpgQuality"));
  XiTrackBar1 = MakeControl<TXiTrackBar>(this, "XiTrackBar1", 8, 304, 440, 28);
  LabelMin = MakeControl<TLabel>(this, "LabelMin", 12, 334, 30, 16);
  LabelMin->SetCaption(QStringLiteral("1"));
  LabelMax = MakeControl<TLabel>(this, "LabelMax", 424, 334, 30, 16);
  LabelMax->SetCaption(QStringLiteral("100"));
  PanelValue = MakeControl<TPanel>(this, "PanelValue", 456, 304, 60, 24);
  PanelValue->SetColor(clWhite);
  PanelValue->SetBevelOuter(bvLowered);
  const TOptionButtons row = TOptionButtons::Make(this, 356, "XiButton1", "XiButton3", "XiButton2", Txt("SaveOptSave"),
                                                  Txt("SaveOptShowAlways"));
  XiButton1 = row.Defaults;
  XPCheckBox1 = row.ShowAlways;
  XiButton3 = row.Confirm;
  XiButton2 = row.Cancel;

  Preview.BoxBefore->OnPaint = [this](TObject* Sender) { ImageSrcPaint(Sender); };
  Preview.BoxAfter->OnPaint = [this](TObject* Sender) { ImageJPGPaint(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };

  FBefore = std::make_unique<TBitmap>();
  FAfter = std::make_unique<TBitmap>();
  PanelValue->SetDoubleBuffered(true);
  Preview.PanelAfter->SetDoubleBuffered(true);
  SetCaption(form.FSaveFileName);
  XPCheckBox1->SetCheckedSilently(form.FShowJpgOptions);
  // Replaces the empty placeholder. It must come before the first XiTrackBar1Change, which
  // compresses FBefore.
  FBefore = Preview.Layout(*form.FWorkBitmap);
  // The range is set before the position so that the stored quality falls inside it. OnChange is
  // attached after that, which leaves the direct call below as the one that makes the first
  // preview.
  XiTrackBar1->SetMin(1);
  XiTrackBar1->SetMax(100);
  XiTrackBar1->SetPositionSilently(form.FJpegQuality);
  XiTrackBar1->OnChange = [this](TObject* Sender) { XiTrackBar1Change(Sender); };
  XiTrackBar1Change(nullptr);
  SetActiveControl(XiButton3);
}

TJPGForm::~TJPGForm() = default;

void TJPGForm::XiTrackBar1Change(TObject*)
{
  PanelValue->SetCaption(QString::number(XiTrackBar1->Position()));
  PanelValue->Repaint();
  // With no picture there is nothing to encode; FAfter becomes an empty bitmap and not null.
  if (FBefore->Empty()) {
    FAfter = std::make_unique<TBitmap>();
    return;
  }
  // The preview applies the chosen quality at any picture size.
  TJPEGImage jpeg;
  jpeg.Assign(FBefore.get());
  // The quality has to be set before Compress, which encodes with it.
  jpeg.SetCompressionQuality(XiTrackBar1->Position());
  jpeg.Compress();
  TMemoryStream stream;
  jpeg.SaveToStream(stream);
  // Saving leaves the stream at its end, so without this the decoder would find no data.
  stream.Seek(0, soFromBeginning);
  TJPEGImage decoded;
  decoded.LoadFromStream(stream);
  // Decoding goes into a new bitmap, so FAfter keeps the former preview until the new one is
  // complete.
  auto after = std::make_unique<TBitmap>();
  decoded.MoveBitmapTo(*after);
  FAfter = std::move(after);
  Preview.BoxAfter->Repaint();
}

void TJPGForm::ImageSrcPaint(TObject*) { TPreviewPair::CopyInto(Preview.BoxBefore, FBefore.get()); }

void TJPGForm::ImageJPGPaint(TObject*) { TPreviewPair::CopyInto(Preview.BoxAfter, FAfter.get()); }

void TJPGForm::XiButton3Click(TObject*)
{
  // The slider runs from 1 to 100, so the value fits in one byte.
  FForm.FJpegQuality = static_cast<uint8_t>(XiTrackBar1->Position());
  FForm.FShowJpgOptions = XPCheckBox1->Checked();
}

void TJPGForm::XiButton1Click(TObject*)
{
  // Resets only the controls; the main form gets these values when the user confirms. The position
  // is set silently and the preview made by the direct call, so it is made just once.
  XiTrackBar1->SetPositionSilently(100);
  XPCheckBox1->SetCheckedSilently(true);
  XiTrackBar1Change(nullptr);
  XiButton3->SetFocus();
}
