/*
 * Lets the user pick the pixel format for saving a bitmap, with previews before and after the
 * conversion. The constructor builds the controls, loads the settings from the given TAVIForm and
 * draws the first result; each click on a format converts the Before bitmap again. The choices go
 * back to the form in XiButton3Click, while XiButton2Click only resets the controls.
 */
#include "output/BMPForm.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {

// This table, kBits and XPRButtons share one index and must keep the same order. Index 4, the
// 24-bit entry, is also used by number further down.
constexpr std::array<TPixelFormat, 6> kFormats{pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit};
constexpr std::array<int, 6> kBits{1, 4, 8, 16, 24, 32};

} // namespace

TBMPForm::TBMPForm(QWidget* owner, TAVIForm& form) : TForm(owner), FForm(form)
{
  setObjectName(QStringLiteral("BMPForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(672);
  SetClientHeight(330);
  Preview = TPreviewPair::Make(this, 8, 8, 250, 8);
  XPGroupBox1 = MakeGroup(this, "BmpPixelFormat", 524, 26, 140, 200);
  for (size_t i = 0; i < XPRButtons.size(); ++i) {
    XPRButtons[i] = MakeChoice<TXPRadioButton>(XPGroupBox1, "XPRButton", Txt("BmpBits").arg(kBits[i]), 14,
                                               24 + 28 * static_cast<int>(i), 110);
    XPRButtons[i]->SetName(QStringLiteral("XPRButton%1").arg(i + 1));
  }
  const TOptionButtons row = TOptionButtons::Make(this, 292, "XiButton2", "XiButton3", "XiButton1", Txt("SaveOptSave"),
                                                  Txt("SaveOptShowAlways"));
  XiButton2 = row.Defaults;
  XPCheckBox1 = row.ShowAlways;
  XiButton3 = row.Confirm;
  XiButton1 = row.Cancel;

  Preview.BoxBefore->OnPaint = [this](TObject* Sender) { ImageSrcPaint(Sender); };
  Preview.BoxAfter->OnPaint = [this](TObject* Sender) { ImageBMPPaint(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton2->OnClick = [this](TObject* Sender) { XiButton2Click(Sender); };

  SetCaption(form.FSaveFileName);
  XPCheckBox1->SetCheckedSilently(form.FShowBmpOptions);
  // Comes before FAfter is sized, since FAfter takes its size from this bitmap.
  FBefore = Preview.Layout(*form.FWorkBitmap);
  FAfter = std::make_unique<TBitmap>();
  FAfter->SetSize(FBefore->Width(), FBefore->Height());
  SelectFormatQuietly(form.FBmpPixelFormat);
  // Attached after the stored format is selected; the direct call that follows draws the first
  // preview.
  for (TXPRadioButton* button : XPRButtons)
    button->OnClick = [this](TObject* Sender) { XPRButton1Click(Sender); };
  XPRButton1Click(nullptr);
  SetActiveControl(XiButton3);
}

TBMPForm::~TBMPForm() = default;

void TBMPForm::SelectFormatQuietly(TPixelFormat format)
{
  // A format without a button (device-dependent, 15-bit) shows as 24 bits.
  size_t index = 4;
  for (size_t i = 0; i < kFormats.size(); ++i)
    if (kFormats[i] == format)
      index = i;
  XPRButtons[index]->SetCheckedSilently(true);
}

TPixelFormat TBMPForm::SelectedFormat() const
{
  for (size_t i = 0; i < XPRButtons.size(); ++i)
    if (XPRButtons[i]->Checked())
      return kFormats[i];
  // Matches the fallback of SelectFormatQuietly.
  return pf24bit;
}

void TBMPForm::XPRButton1Click(TObject*)
{
  // Always converted from FBefore and never from the previous result, so colours lost at 1 bit
  // return when 24 bits is chosen. The format is set before the size, and the blit then does the
  // conversion.
  FAfter = std::make_unique<TBitmap>();
  FAfter->SetPixelFormat(SelectedFormat());
  FAfter->SetSize(FBefore->Width(), FBefore->Height());
  if (!FAfter->Empty())
    BitBlt(FAfter->Canvas(), 0, 0, FAfter->Width(), FAfter->Height(), FBefore->Canvas(), 0, 0, SRCCOPY);
  Preview.BoxAfter->Repaint();
}

void TBMPForm::ImageSrcPaint(TObject*) { TPreviewPair::CopyInto(Preview.BoxBefore, FBefore.get()); }

void TBMPForm::ImageBMPPaint(TObject*) { TPreviewPair::CopyInto(Preview.BoxAfter, FAfter.get()); }

void TBMPForm::XiButton3Click(TObject*)
{
  FForm.FShowBmpOptions = XPCheckBox1->Checked();
  FForm.FBmpPixelFormat = SelectedFormat();
}

void TBMPForm::XiButton2Click(TObject*)
{
  {
    // The detached handlers last only for this block; the one direct call after it refreshes the
    // preview for the new choice.
    std::vector<std::unique_ptr<TDetachedHandler<TNotifyEvent>>> quiet;
    for (TXPRadioButton* button : XPRButtons)
      quiet.push_back(std::make_unique<TDetachedHandler<TNotifyEvent>>(button->OnClick));
    XPRButtons[4]->SetCheckedSilently(true);
  }
  XPCheckBox1->SetCheckedSilently(true);
  XPRButton1Click(nullptr);
  XiButton3->SetFocus();
}
