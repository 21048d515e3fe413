// Drawing the preview: the playback picture while the animation plays or
// is paused, otherwise the current frame at its place on the canvas colour.
#include "app/AVIForm.h"

#include "platform/Canvas.h"
#include "platform/ui/ExtCtrls.h"

void TAVIForm::PaintBox1Paint(TObject*)
{
  TCanvas* canvas = PaintBox1->Canvas();
  if (FPlaying || FPaused) {
    if (FPlayBitmap)
      canvas->Draw(0, 0, FPlayBitmap.get());
    return;
  }
  canvas->Brush()->SetColor(FOutputType == 1 ? FPreviewColor : FAviBackColor);
  canvas->FillRect(PaintBox1->ClientRect());
  if (FCurrentBitmap && !FCurrentBitmap->Empty())
    canvas->Draw(FPreviewLeft, FPreviewTop, FCurrentBitmap.get());
}
