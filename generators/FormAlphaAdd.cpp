// The fade dialog's frames, its GIF, its Add button and its background colour.
#include "generators/FormAlpha.h"

#include "app/AVIForm.h"
#include "generators/BusyScope.h"
#include "generators/EffectGifFile.h"
#include "generators/GeneratorGif.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/AlphaBlend.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/Timer.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XiControls.h"

namespace {

std::unique_ptr<TBitmap> Bitmap32(int width, int height)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(width, height);
  return bitmap;
}

} // namespace

// Replaces FAlphaFrames with count pictures of the fading area, each the current frame laid over a
// fresh base at its own opacity. Both Run and Add call it, so the file is rendered just as the
// preview is.
void TFormAlpha::BuildAlphaFrames(int count)
{
  TAVIForm& main = *AVIForm;
  FAlphaFrames.clear();
  FAlphaStep = count > 1 ? 255 / (count - 1) : 255;
  // The constructor sized PaintAlpha to the fading area, so the box gives the size of the frames,
  // and FArea gives where that area starts inside each source bitmap.
  const int width = PaintAlpha->Width();
  const int height = PaintAlpha->Height();
  // The current frame's part over the area, once, in the blend's format.
  const auto front = Bitmap32(width, height);
  BitBlt(front->Canvas(), 0, 0, width, height, main.FFrameBitmaps[FCurrentFrame]->Canvas(), FArea.CurrentX,
         FArea.CurrentY, SRCCOPY);
  const bool fadeIn = FadeIn();
  for (int i = 0; i < count; ++i) {
    // AlphaBlend writes into its target, so the base is made anew each round. Reusing it would
    // pile the blends up: white over black at half opacity gives about 128 the first time, but 191
    // the second.
    FWorkBitmap = Bitmap32(width, height);
    if (FCurrentFrame == 0) {
      TCanvas* canvas = FWorkBitmap->Canvas();
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(Panel3->Color());
      canvas->FillRect(TRect(0, 0, width, height));
    } else {
      BitBlt(FWorkBitmap->Canvas(), 0, 0, width, height, main.FFrameBitmaps[FCurrentFrame - 1]->Canvas(),
             FArea.PreviousX, FArea.PreviousY, SRCCOPY);
    }
    // With the last field 0 the front's own alpha bytes are ignored, and the one constant opacity
    // applies to the whole picture.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<uint8_t>(FadeOpacity(i, count, fadeIn)), 0};
    AlphaBlend(*FWorkBitmap, 0, 0, width, height, *front, 0, 0, width, height, blend);
    auto frame = Bitmap32(width, height);
    frame->Assign(*FWorkBitmap);
    FAlphaFrames.push_back(std::move(frame));
  }
}

// BuildAlphaFrames must have run first: this only packs what FAlphaFrames holds, at most count of
// them.
void TFormAlpha::BuildAlphaGif(int count, TGIFImage* image)
{
  // A named object, so it lasts until the method returns.
  const TBusyScope hourglass(nullptr);
  const GIFOPTIONS& options = AVIForm->FGifOptions[FCurrentFrame];
  PrepareGeneratorGif(*image,
                      TGeneratorGifSettings{static_cast<TDitherMode>(options.ColorDither),
                                            static_cast<TColorReduction>(options.ColorReduction), options.ReductionBit,
                                            static_cast<TGIFCompression>(options.GIFCompression)});
  const bool english = IsEnglishEdition();
  const int time = CSpinEditTime->Value();
  for (int i = 0; i < count && i < static_cast<int>(FAlphaFrames.size()); ++i) {
    // Works on a copy, because the format and transparency changes below must not reach the
    // rendered frames.
    TBitmap picture;
    picture.Assign(*FAlphaFrames[static_cast<size_t>(i)]);
    // The English edition hands the frames over as rendered.
    if (english)
      picture.SetTransparentColor(options.TransparentColor);
    else
      picture.SetPixelFormat(pf24bit);
    // Transparency is given to the GIF through the control extension below, with the current
    // frame's settings, and not through the bitmap.
    picture.SetTransparent(false);
    TGIFSubImage* frame = AddGeneratorFrame(*image, picture, time);
    TGIFGraphicControlExtension* control = frame->GraphicControlExtension();
    control->SetTransparent(options.GIFTransparent);
    control->SetTransparentColorIndex(options.TransparentColorIndex);
  }
}

void TFormAlpha::XiButton1Click(TObject*)
{
  // Building clears the frames the preview is showing, so the timer stops first.
  Timer1->SetEnabled(false);
  const int count = FrameCountAtLeastTwo();
  TAVIForm& main = *AVIForm;
  // The frames are rendered again even after a preview, since the settings may have changed since
  // then or Run may never have been pressed.
  const auto build = [this, count](TGIFImage& image) {
    BuildAlphaFrames(count);
    BuildAlphaGif(count, &image);
  };
  if (!WriteEffectGif(*this, main.FAlphaBaseName, build))
    return;
  // Reached only after success. The constructor reads these three back the next time the dialog
  // opens.
  main.FAlphaFrameCount = count;
  main.FAlphaDirection = FadeIn() ? 0 : 1;
  main.FAlphaBackColor = Panel3->Color();
  FAlphaFrames.clear();
}

void TFormAlpha::XiButton3Click(TObject*)
{
  TColorDialog& dialog = *AVIForm->ColorDialog1;
  dialog.SetColor(Panel3->Color());
  if (dialog.Execute()) {
    Panel3->SetColor(dialog.Color());
    // Updates just the preview's background. Frames already rendered keep the old colour until
    // they are built again.
    FillBack(dialog.Color());
    PaintBack->Repaint();
  }
  XiButton1->SetFocus();
}
