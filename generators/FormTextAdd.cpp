// The running-text dialog's GIF build and its Add button.
#include "generators/FormText.h"

#include "app/AVIForm.h"
#include "generators/BusyScope.h"
#include "generators/EffectGifFile.h"
#include "generators/GeneratorGif.h"
#include "generators/RunningText.h"
#include "gif/GIFImage.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "platform/ui/StdCtrls.h"

// Renders the running text into an animated GIF and, once the file is written, hands the settings
// to the main form. The Add handler refreshes the text and its measured height first, because the
// build reads them from the dialog's fields when WriteEffectGif calls back. Each frame is a new
// bitmap with the preview's size and font, drawn from one shared layout.
void TFormText::BuildTextGif(int count, TGIFImage* image)
{
  const TBusyScope hourglass(nullptr);
  const int direction = Direction();
  int y = FStartY;
  // Only the two horizontal directions rebuild the strings; vertical runs skip this step.
  if (direction == tdLeftToRight || direction == tdRightToLeft)
    BuildScrollStrings();
  PrepareGeneratorGif(*image, TGeneratorGifSettings{dmNearest, rmQuantize, 8, gcLZW});
  const TRunningTextLayout layout{direction, FText, FStartX, FStartY, FTextHeight, FPreview->Height()};
  const TBitmap* background = AVIForm->FFrameBitmaps[FCurrentFrame].get();
  for (int i = 0; i < count; ++i) {
    TBitmap work;
    work.SetPixelFormat(pf24bit);
    work.SetSize(FPreview->Width(), FPreview->Height());
    work.Canvas()->SetFont(FPreview->Canvas()->Font());
    work.Canvas()->Brush()->SetStyle(bsClear);
    DrawRunningTextFrame(*work.Canvas(), background, layout, FScrollStrings, i, y);
    AddGeneratorFrame(*image, work, FFrameTime);
  }
  image->OptimizeColorMap();
}

void TFormText::XiButton2Click(TObject*)
{
  Timer1->SetEnabled(false);
  FRunning = false;
  FText = XPEdit1->Text();
  // Must follow the new FText, since FTextHeight goes into the layout.
  MeasureText();
  TAVIForm& main = *AVIForm;
  // On false the main form keeps its previous settings.
  if (!WriteEffectGif(*this, main.FRunningTextBaseName,
                      [this](TGIFImage& image) { BuildTextGif(FFrameCount, &image); }))
    return;
  main.FTextFrameCount = FFrameCount;
  main.FTextEffectRect = {FFrameLeft, FFrameTop, FPreview->Width(), FPreview->Height()};
  main.FTextStartX = FStartX;
  main.FTextStartY = FStartY;
  main.FTextLeft = FFrameLeft;
  main.FTextTop = FFrameTop;
  main.FTextAreaWidth = FFrameWidth;
  main.FTextAreaHeight = FFrameHeight;
  main.FRunningText = FText;
  // Copies the font's properties, so the main form's font doesn't depend on the preview bitmap.
  main.FTextFont->Assign(FPreview->Canvas()->Font());
  main.FTextDirection = Direction();
}
