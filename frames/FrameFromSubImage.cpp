// Frame values taken from a GIF sub-image.
#include "frames/FrameFromSubImage.h"

#include "app/AVIForm.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFSubImage.h"

GIFOPTIONS FrameOptionsFromSubImage(const GIFOPTIONS& defaults, const TGIFSubImage& image)
{
  GIFOPTIONS options = defaults;
  int bits = image.GetBitsPerPixel();
  if (bits == 0 && image.GetActiveColorMap())
    bits = image.GetActiveColorMap()->GetBitsPerPixel();
  // Shallow colour tables are raised to the minimum: a 1-bit image gets 3 bits, as does one with
  // no colour table at all.
  options.ReductionBit = ClampReductionBit(bits);
  // Without the extension, disposal and transparency stay as the defaults have them.
  if (const TGIFGraphicControlExtension* control = image.GraphicControlExtension()) {
    options.DisposalMethod = control->GetDisposal();
    options.GIFTransparent = control->GetTransparent();
    options.TransparentColor = control->GetTransparentColor();
    options.TransparentColorIndex = control->GetTransparentColorIndex();
  }
  return options;
}

void FrameOptionsFromSubImage(GIFOPTIONS& dest, const TAVIForm* form, const TGIFSubImage* image)
{
  dest = FrameOptionsFromSubImage(form->FDefaultGifOptions, *image);
}

GIFOPTIONS TAVIForm::FrameOptionsFromSubImage(TGIFSubImage* image) const
{
  // The leading :: is needed, since inside the class the plain name finds this member and hides
  // the free function.
  return ::FrameOptionsFromSubImage(FDefaultGifOptions, *image);
}

uint16_t SubImageDelay(const TGIFSubImage& image, uint16_t fallback)
{
  const TGIFGraphicControlExtension* control = image.GraphicControlExtension();
  // Widened before the multiplication so the clamp sees the full product: 7000 hundredths give
  // 70000, held at 65535. A missing extension counts as 0 and so takes the fallback.
  const uint16_t delay = control ? ClampDelay(int64_t(control->GetDelay()) * 10) : 0;
  return delay == 0 ? fallback : delay;
}
