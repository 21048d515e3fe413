// The typewriter dialog's GIF and its Add button.
#include "generators/FormTypeText.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "generators/BusyScope.h"
#include "generators/GeneratedFiles.h"
#include "generators/GeneratorGif.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "output/FindUsedColorIndex.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"

// Turns the laid-out characters into a GIF and saves it when Add is pressed. XiButton2Click lays
// out the memo again, picks one of two builders by the check box, and saves under a free name. The
// full builder adds the whole picture after each character, the optimised one a small picture per
// character; both skip spaces and return false when no picture was added. Results reach the main
// form after the save.
bool TFormTypeText::BuildTypeGifFull(TGIFImage* image)
{
  const TBusyScope hourglass(nullptr);
  PrepareGeneratorGif(*image, TGeneratorGifSettings{dmNearest, rmQuantize, 8, gcLZW});
  TBitmap work;
  work.SetPixelFormat(pf24bit);
  work.SetSize(FSourceRect.Width, FSourceRect.Height);
  work.SetTransparent(false);
  BitBlt(work.Canvas(), 0, 0, work.Width(), work.Height(), AVIForm->FFrameBitmaps[FCurrentFrame]->Canvas(), 0, 0,
         SRCCOPY);
  work.Canvas()->SetFont(Memo1->Font());
  work.Canvas()->Brush()->SetStyle(bsClear);
  const int time = CSpinEdit1->Value();
  bool added = false;
  for (const LETTERXY& glyph : FGlyphs) {
    if (IsTypedSpace(glyph))
      continue;
    // The characters gather on the one picture: each frame shows those before it too.
    work.Canvas()->TextOut(glyph.X, glyph.Y, QString(glyph.Char));
    AddGeneratorFrame(*image, work, time);
    added = true;
  }
  return added;
}

// Relies on LayoutGlyphs having run: it supplies FGlyphs and sets the memo's font on the preview
// canvas used here for measuring.
bool TFormTypeText::BuildTypeGifOptimized(TGIFImage* image)
{
  const TBusyScope hourglass(nullptr);
  PrepareGeneratorGif(*image, TGeneratorGifSettings{dmNearest, rmQuantize, 8, gcLZW});
  const TColor ground = GroundColor();
  const int time = CSpinEdit1->Value();
  TCanvas* measure = FPreview->Canvas();
  bool added = false;
  for (const LETTERXY& glyph : FGlyphs) {
    if (IsTypedSpace(glyph))
      continue;
    const QString letter(glyph.Char);
    // The picture is twice as wide as the measured letter: a letter 9 by 16 gets 18 by 16.
    const int width = 2 * measure->TextWidth(letter);
    const int height = measure->TextHeight(letter);
    // A character the font gives no size has no picture to make.
    if (width <= 0 || height <= 0)
      continue;
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(width, height);
    TCanvas* canvas = picture.Canvas();
    // A solid brush is needed to fill the ground; it turns clear before TextOut so the letter is
    // drawn straight onto that ground.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(ground);
    canvas->FillRect(TRect(0, 0, width, height));
    canvas->SetFont(Memo1->Font());
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(0, 0, letter);
    TGIFSubImage* frame = AddGeneratorFrame(*image, picture, time);
    // Puts the small picture at the letter's place in the frame. At X 30, Y 4 an 18 by 16 picture
    // covers 30, 4 to 48, 20.
    frame->SetBoundsRect(TRect(glyph.X, glyph.Y, glyph.X + width, glyph.Y + height));
    // The ground is see-through where a pixel shows it; a picture without
    // any keeps every pixel.
    const int index = FindUsedColorIndex(frame, ground);
    if (TGIFGraphicControlExtension* control = frame->GraphicControlExtension(); control && index >= 0) {
      control->SetTransparent(true);
      control->SetTransparentColorIndex(index);
    }
    added = true;
  }
  return added;
}

void TFormTypeText::XiButton2Click(TObject*)
{
  Timer1->SetEnabled(false);
  TAVIForm& main = *AVIForm;
  // Laid out afresh, so the GIF follows the memo as it is now, even if the preview was never run.
  if (!LayoutGlyphs()) {
    SetModalResult(mrCancel);
    return;
  }
  try {
    TGIFImage image;
    const bool built = XPCheckBox1->Checked() ? BuildTypeGifOptimized(&image) : BuildTypeGifFull(&image);
    // Nothing but spaces: nothing to type.
    if (!built) {
      SetModalResult(mrCancel);
      return;
    }
    if (!CheckWorkFolder(main, this)) {
      SetModalResult(mrCancel);
      return;
    }
    const QString path = FirstFreeFileName(main.FWorkFolder, main.FTypeTextBaseName, QStringLiteral(".gif"));
    image.SaveToFile(path);
    // Set after SaveToFile, so a failed save leaves the previous path.
    main.FTypeTextGifFile = path;
  } catch (...) {
    // The command imports whenever the dialog ends with OK: it stays open instead.
    SetModalResult(mrNone);
    Application->HandleException(this);
    return;
  }
  main.FTextFrameCount = static_cast<int>(FGlyphs.size());
  main.FTextEffectRect = {0, 0, FSourceRect.Width, FSourceRect.Height};
  main.FTypeTextFont->Assign(Memo1->Font());
  // The constructor reads this and the font back when the dialog is next opened.
  main.FTypeTextOptimizeGif = XPCheckBox1->Checked();
}
