// The animated GIF of the whole project: one frame per project frame, placed
// by its rectangle, with the loop extension on the first frame and a graphic
// control extension on every frame.
#include "app/AVIForm.h"

#include "app/CloseRequest.h"
#include "frames/FrameGeometry.h"
#include "gif/GIFAppExtensions.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFParallelFrames.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "output/FindUsedColorIndex.h"
#include "output/OutputBusy.h"
#include "output/StoppableGifWork.h"
#include "platform/Exceptions.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <memory>

namespace {

// Above this many frames the create command shows its progress bar.
constexpr int kFramesWithoutProgress = 8;

// The library's defaults for colour method 0 (Windows quantizer with
// Floyd-Steinberg) and 1 (octree quantizer, nearest colour); other values
// leave reduction, dither and bits as they are. Compression is always LZW.
void SetGifDefaults(int colorMethod)
{
  if (colorMethod == 0) {
    GIFImageDefaultColorReduction = rmQuantizeWindows;
    GIFImageDefaultDitherMode = dmFloydSteinberg;
    GIFImageDefaultColorReductionBits = 8;
  } else if (colorMethod == 1) {
    GIFImageDefaultColorReduction = rmQuantize;
    GIFImageDefaultDitherMode = dmNearest;
    GIFImageDefaultColorReductionBits = 8;
  }
  GIFImageDefaultCompression = gcLZW;
}

bool IsPaletteFormat(TPixelFormat format) { return format == pf1bit || format == pf4bit || format == pf8bit; }

// A working frame is always its rectangle's size and at least partly on the
// canvas; one that is not would be cut or blanked by the GIF library, so it
// is reported as the program error it is instead of written wrong.
void CheckFrameFitsItsRect(const TBitmap& bitmap, const MYRECT& rect, int canvasWidth, int canvasHeight, int index)
{
  const bool sized = bitmap.Width() == rect.Width && bitmap.Height() == rect.Height && rect.Width > 0 &&
                     rect.Height > 0;
  const bool placed = rect.Left >= 0 && rect.Top >= 0 && rect.Left < canvasWidth && rect.Top < canvasHeight;
  if (!sized || !placed)
    throw EInvalidGraphicOperation(QStringLiteral("Frame %1: picture %2 x %3 does not match its place %4, %5, %6 x %7 "
                                                  "on the %8 x %9 canvas")
                                       .arg(index + 1)
                                       .arg(bitmap.Width())
                                       .arg(bitmap.Height())
                                       .arg(rect.Left)
                                       .arg(rect.Top)
                                       .arg(rect.Width)
                                       .arg(rect.Height)
                                       .arg(canvasWidth)
                                       .arg(canvasHeight));
}

} // namespace

bool TAVIForm::BuildGifImage(bool optimize, bool crop, bool merge, bool interlaced, bool showProgress)
{
  return BuildGifImage(optimize, crop, merge, interlaced, showProgress, FGifColorMethod);
}

bool TAVIForm::BuildGifImage(bool optimize, bool crop, bool merge, bool interlaced, bool showProgress, int colorMethod)
{
  // The window is closing: nothing is built for a file that will not be written.
  if (CloseRequested(*this))
    return false;
  const int n = FrameCount();
  TOutputBusy busy(*this, showProgress && n > kFramesWithoutProgress ? n : 0);
  if (FGifImage)
    FGifImage->Clear();
  SetGifDefaults(colorMethod);
  FGifImage = std::make_unique<TGIFImage>();
  TGIFImage& image = *FGifImage;
  // The logical screen is the project's canvas, whatever the frames cover.
  image.SetWidth(FFrameWidth);
  image.SetHeight(FFrameHeight);
  if (colorMethod == 1)
    image.SetReductionBits(GIFImageDefaultColorReductionBits);
  image.SetColorReduction(GIFImageDefaultColorReduction);
  image.SetDitherMode(GIFImageDefaultDitherMode);
  image.SetCompression(GIFImageDefaultCompression);

  // The pool reduces the working frames (24-bit copies) side by side; the
  // frames are added, placed and given their extensions here, in order.
  TParallelFrameAdder adder;
  adder.AddFrames(
      image, n,
      [this](int i) {
        const size_t k = static_cast<size_t>(i);
        CheckFrameFitsItsRect(*FFrameBitmaps[k], FFrameRects[k], FFrameWidth, FFrameHeight, i);
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(*FFrameBitmaps[k]);
        // A palette frame (a GIF project's) was reduced with its own options
        // when it was rendered: it goes in with its palette and indices, as
        // the preview shows it. Only true-colour frames are reduced here.
        if (!IsPaletteFormat(copy->PixelFormat()))
          copy->SetPixelFormat(pf24bit);
        // What lies past the canvas is clipped, as the preview clips it.
        const MYRECT& rect = FFrameRects[k];
        copy->SetSize(std::min(rect.Width, FFrameWidth - rect.Left), std::min(rect.Height, FFrameHeight - rect.Top));
        return copy;
      },
      [&](int i, TGIFSubImage& frame) {
        const size_t k = static_cast<size_t>(i);
        const MYRECT& rect = FFrameRects[k];
        frame.SetBounds(1, static_cast<uint16_t>(rect.Left));
        frame.SetBounds(2, static_cast<uint16_t>(rect.Top));
        // The frame's own size: another one would blank its pixels.
        frame.SetBounds(3, static_cast<uint16_t>(frame.Width()));
        frame.SetBounds(4, static_cast<uint16_t>(frame.Height()));
        frame.SetInterlaced(interlaced);
        if (i == 0) {
          auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
          loop->SetLoops(static_cast<uint16_t>(FGifLoopCount));
          frame.Extensions().Add(loop.release());
        }
        auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
        control->SetDelay(static_cast<uint16_t>(FDelays[k] / 10));
        const GIFOPTIONS& options = FGifOptions[k];
        MarkTransparentColor(*control, frame, options);
        control->SetDisposal(static_cast<TDisposalMethod>(options.DisposalMethod));
        frame.Extensions().Add(control.release());
        // The file is written from the colour indices, and a preview renders
        // a frame again when it needs one: the reduced copy is not kept.
        frame.FreeBitmap();
        busy.Step();
        // Once per frame the window repaints and the bar moves.
        if (Application)
          Application->ProcessMessages();
        // A close meanwhile stops the build at this frame.
        return !CloseRequested(*this);
      },
      // Each frame costs the pixels of its rectangle within the canvas:
      // small frames go to the pool many at a time.
      [this](int i) {
        MYRECT shown = FFrameRects[static_cast<size_t>(i)];
        shown.Width = std::min(shown.Width, FFrameWidth - shown.Left);
        shown.Height = std::min(shown.Height, FFrameHeight - shown.Top);
        return FramePixels(shown);
      });
  if (CloseRequested(*this))
    return false;

  // Raises should a frame have grown the screen past the canvas.
  image.SetWidth(FFrameWidth);
  image.SetHeight(FFrameHeight);

  TGIFOptimizeOptions options = 0;
  if (merge)
    options |= GIFOptimizeOption(ooMerge);
  if (crop)
    options |= GIFOptimizeOption(ooCrop);
  // The optimisation of many large frames takes seconds: the window
  // repaints once a frame or stage, and a close meanwhile stops it there.
  return OptimizeStoppably(image, optimize, options, [this] { return CloseRequestedAfterMessages(*this); });
}
