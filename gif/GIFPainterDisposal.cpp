// What the painter draws: frames straight onto the canvas, or through a
// composition buffer when frames dispose of themselves.

#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFPainter.h"
#include "gif/GIFSubImage.h"
#include "platform/Bitmap.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"

namespace {

constexpr TColor NoBackgroundDrawColor = 0x1FFFFFFF;

std::unique_ptr<TBitmap> NewBuffer(int width, int height, TColor color)
{
  auto buffer = std::make_unique<TBitmap>();
  buffer->SetPixelFormat(pf24bit);
  buffer->SetSize(width, height);
  buffer->Canvas()->Brush()->SetColor(color);
  buffer->Canvas()->FillRect(Rect(0, 0, width, height));
  return buffer;
}

// Where a frame is drawn.
enum class TSurface { None, Composition, Target, Scratch };

bool Undisposed(TDisposalMethod method) { return method == dmNone || method == dmNoDisposal; }

} // namespace

void TGIFPainter::CreateBuffers(TGIFImage& image)
{
  if (image.BackgroundDrawColor() != NoBackgroundDrawColor)
    BackgroundColor = image.BackgroundDrawColor();
  else if (image.GetColorMap()->GetCount() > 0)
    BackgroundColor = image.GetBackgroundColor();
  else
    BackgroundColor = GetSysColor(COLOR_WINDOW);

  bool background = HasGIFOption(PaintOptions, goClearOnLoop);
  bool previous = false;
  for (int i = 0; i < image.Images().GetCount(); ++i)
    if (const TGIFGraphicControlExtension* control = image.Images().GetImage(i)->GraphicControlExtension()) {
      background = background || control->GetDisposal() == dmBackground;
      previous = previous || control->GetDisposal() == dmPrevious;
    }
  if (!background && !previous)
    return;

  const int width = TargetRect.Width(), height = TargetRect.Height();
  auto copyOfTarget = [&] {
    // A canvas that cannot be read (a widget's) leaves the background colour.
    auto buffer = NewBuffer(width, height, BackgroundColor);
    if (TargetCanvas)
      BitBlt(buffer->Canvas(), 0, 0, width, height, TargetCanvas, TargetRect.Left, TargetRect.Top, SRCCOPY);
    return buffer;
  };
  if (background && HasGIFOption(PaintOptions, goTransparent))
    BackgroundCopy = copyOfTarget();
  CompositionBuffer = copyOfTarget();
  ScratchBuffer = NewBuffer(width, height, BackgroundColor);
}

TGIFSubImage* TGIFPainter::ReadyFrame()
{
  TThreadListLock lock(*PainterList);
  TGIFImage* image = LockedImage();
  const int index = FActiveImage;
  if (!image || index < 0 || index >= image->Images().GetCount())
    return nullptr;
  TGIFSubImage* frame = image->Images().GetImage(index);
  // Once rendered, drawing only reads the frame's bitmap and mask.
  frame->GetBitmap();
  return frame;
}

void TGIFPainter::DoPaint()
{
  if (CanvasGone()) {
    Terminate();
    return;
  }
  TGIFSubImage* frame = ReadyFrame();
  if (!frame)
    return;
  // Frames with an undefined disposal method are not shown.
  if (FrameDisposal <= dmPrevious)
    frame->Draw(*TargetCanvas, TargetRect, HasGIFOption(PaintOptions, goTransparent),
                HasGIFOption(PaintOptions, goTile));
  FFirstFramePainted = true;
}

void TGIFPainter::DoPaintFrame()
{
  if (CanvasGone()) {
    Terminate();
    return;
  }
  TGIFSubImage* frame = ReadyFrame();
  if (!frame)
    return;
  const TGIFImage& image = *frame->Image();
  const bool clearFirst = HasGIFOption(PaintOptions, goClearOnLoop) && FActiveImage == 0;

  TSurface surface = TSurface::None;
  switch (FrameDisposal) {
  case dmNone:
  case dmNoDisposal:
  case dmBackground: surface = TSurface::Composition; break;
  case dmPrevious:
    // Straight onto the canvas while the composition stays as it was; after
    // a frame that is not on the composition, onto a copy of it.
    if (Undisposed(LastDisposal))
      surface = TSurface::Target;
    else if (LastDisposal == dmBackground || LastDisposal == dmPrevious)
      surface = TSurface::Scratch;
    break;
  default: break; // values 4 to 7 are not defined: the frame is not shown
  }

  if (clearFirst)
    RestoreFrameArea(image, *frame);
  const int width = TargetRect.Width(), height = TargetRect.Height();
  const TRect bufferRect = Rect(0, 0, width, height);
  TBitmap* buffer = surface == TSurface::Scratch ? ScratchBuffer.get() : CompositionBuffer.get();
  if (surface == TSurface::Scratch)
    BitBlt(ScratchBuffer->Canvas(), 0, 0, width, height, CompositionBuffer->Canvas(), 0, 0, SRCCOPY);
  const bool transparent = HasGIFOption(PaintOptions, goTransparent);
  const bool tile = HasGIFOption(PaintOptions, goTile);
  if (surface == TSurface::Target)
    frame->Draw(*TargetCanvas, TargetRect, transparent, tile);
  else if (surface != TSurface::None)
    frame->Draw(*buffer->Canvas(), bufferRect, transparent, tile);
  if (surface == TSurface::Composition || surface == TSurface::Scratch)
    BitBlt(TargetCanvas, TargetRect.Left, TargetRect.Top, width, height, buffer->Canvas(), 0, 0, SRCCOPY);
  if (FrameDisposal == dmBackground)
    RestoreFrameArea(image, *frame);
  FFirstFramePainted = true;
}

// The buffers cover the painter's rectangle from its top-left corner, so the
// frame's area is found in buffer coordinates.
void TGIFPainter::RestoreFrameArea(const TGIFImage& image, const TGIFSubImage& frame)
{
  TCanvas* composition = CompositionBuffer->Canvas();
  const int width = TargetRect.Width(), height = TargetRect.Height();
  const TRect bufferRect = Rect(0, 0, width, height);
  const bool transparent = HasGIFOption(PaintOptions, goTransparent) && BackgroundCopy;
  const bool tile = HasGIFOption(PaintOptions, goTile);
  // Tiles repeat the logical screen, as the frames are drawn.
  const int screenWidth = image.Width() > 0 ? image.Width() : std::max(frame.Left() + frame.Width(), 1);
  const int screenHeight = image.Height() > 0 ? image.Height() : std::max(frame.Top() + frame.Height(), 1);
  auto eachCell = [&](auto&& restore) {
    for (int y = frame.Top(); y < height; y += screenHeight)
      for (int x = frame.Left(); x < width; x += screenWidth)
        restore(Bounds(x, y, frame.Width(), frame.Height()));
  };
  auto copyBack = [&](const TRect& r) {
    BitBlt(composition, r.Left, r.Top, r.Width(), r.Height(), BackgroundCopy->Canvas(), r.Left, r.Top, SRCCOPY);
  };
  auto fill = [&](const TRect& r) {
    composition->Brush()->SetColor(BackgroundColor);
    composition->FillRect(r);
  };

  if (transparent && tile)
    eachCell(copyBack);
  else if (transparent)
    copyBack(frame.ScaleRect(bufferRect));
  else if (tile && frame.Width() != image.Width() && frame.Height() != image.Height())
    eachCell(fill);
  else
    fill(frame.ScaleRect(bufferRect));
}
