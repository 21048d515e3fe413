// The main form's working-frame routines: the pure ones on its canvas.
#include "app/AVIForm.h"

#include "frames/FrameGeometry.h"
#include "platform/Canvas.h"

// Binds the form's state to the free drawing functions of the same names. FrameCanvas packs the
// project's width, height and whether the output type is 1, and the rendering calls here pass it
// on. The MakeThumbnail overloads end in one call that adds the frame list's colour.
TFrameCanvas TAVIForm::FrameCanvas() const { return {FFrameWidth, FFrameHeight, FOutputType == 1}; }

void TAVIForm::FitFrameRect(MYRECT& rect, int width, int height, bool stretch) const
{
  ::FitFrameRect(rect, width, height, stretch, FFrameWidth, FFrameHeight);
}

void TAVIForm::BuildFrameBitmap(TBitmap* dst, const TBitmap* src, int width, int height, bool stretch) const
{
  ::BuildFrameBitmap(*dst, *src, width, height, stretch, FrameCanvas());
}

std::unique_ptr<TBitmap> TAVIForm::ScaleToProjectSize(const TBitmap* bitmap) const
{
  // Without the leading :: the member of this name would hide the free function.
  return ::ScaleToProjectSize(*bitmap, FrameCanvas());
}

bool TAVIForm::RenderWorkingFrame(int mode, int index, int width, int height)
{
  // The mode is only drawn here, not stored: FlipSelectedFrames calls SetFlipMode after this
  // returns.
  RenderFrame(*FFrameBitmaps.at(index), *FSourceBitmaps.at(index)->Picture(), mode, width, height, FStretchFlags.at(index),
              FGifOptions.at(index), FrameCanvas());
  return true;
}

std::unique_ptr<TBitmap> TAVIForm::MakeThumbnail(const TBitmap* picture, int width, int height) const
{
  return ::MakeThumbnail(*picture, width, height, FFrameListColor);
}

std::unique_ptr<TBitmap> TAVIForm::MakeThumbnail(TGraphic* graphic, int width, int height) const
{
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic))
    return MakeThumbnail(bitmap, width, height);
  // Other graphics (icons, metafiles) drawn at their size first.
  TBitmap picture;
  // Drawing into this local bitmap leaves the graphic itself untouched.
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(graphic->Width(), graphic->Height());
  picture.Canvas()->Draw(0, 0, graphic);
  return MakeThumbnail(&picture, width, height);
}
