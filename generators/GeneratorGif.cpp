// Building the generators' animated GIFs.
#include "generators/GeneratorGif.h"

#include "gif/GIFAppExtensions.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <memory>

// Puts the reduction settings into both the library's global defaults, which outlast this image,
// and the image itself, then turns pictures into sub-images that carry their own timing.
void PrepareGeneratorGif(TGIFImage& image, const TGeneratorGifSettings& settings)
{
  GIFImageDefaultDitherMode = settings.Dither;
  GIFImageDefaultColorReduction = settings.Reduction;
  GIFImageDefaultColorReductionBits = settings.ReductionBits;
  GIFImageDefaultCompression = settings.Compression;
  image.SetDitherMode(settings.Dither);
  image.SetColorReduction(settings.Reduction);
  image.SetReductionBits(settings.ReductionBits);
  image.SetCompression(settings.Compression);
}

TGIFSubImage* AddGeneratorFrame(TGIFImage& image, TBitmap& picture, int frameTimeMs)
{
  const int index = image.Add(&picture);
  TGIFSubImage* frame = image.Images().GetImage(index);
  frame->SetBoundsRect(TRect(0, 0, picture.Width(), picture.Height()));
  // Looping applies to the whole animation, so only index 0 carries it, added before that frame's
  // control extension.
  if (index == 0) {
    auto loop = std::make_unique<TGIFAppExtNSLoop>(frame);
    loop->SetLoops(0);
    frame->Extensions().Add(std::move(loop));
  }
  auto control = std::make_unique<TGIFGraphicControlExtension>(frame);
  // Integer division drops the remainder: 125 ms gives 12 and 9 ms gives 0. Negative times become
  // 0 first, since the unsigned cast would wrap them.
  control->SetDelay(static_cast<uint16_t>(std::max(frameTimeMs, 0) / 10));
  control->SetTransparent(false);
  frame->Extensions().Add(std::move(control));
  return frame;
}
