// The text-along-a-path dialog's frames, its GIF and its Add button.
#include "generators/FormFly.h"

#include "app/AVIForm.h"
#include "generators/BusyScope.h"
#include "generators/EffectGifFile.h"
#include "generators/FlyText.h"
#include "generators/GeneratorGif.h"
#include "gif/GIFImage.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/CodecLimits.h"
#include "platform/MemoryStatus.h"
#include "platform/Timer.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"

#include <QScopeGuard>

namespace {

// All frames are held until the GIF is made: refuse at once what the
// machine's memory cannot hold, instead of filling it frame by frame.
void CheckFramesFit(long long count, int width, int height)
{
  // The count and both factors are widened to 64 bits before multiplying, so a long path on a
  // large canvas can't overflow int. At 800 by 600, a 24-bit row takes 2400 bytes and a frame
  // 1,440,000, so 100 frames need 144,000,000. A negative height counts as 0 instead of wrapping
  // to a huge number.
  const auto bytes = static_cast<unsigned long long>(count) *
                     static_cast<unsigned long long>(TBitmap::BytesPerLineFor(width, pf24bit)) *
                     static_cast<unsigned long long>(std::max(height, 0));
  const TMemoryStatusProc measure = FindMemoryStatusProc();
  TMemoryStatus status;
  // The check is skipped when memory can't be measured; rendering then goes ahead.
  if (measure && measure(status) && bytes > status.AvailPhys)
    OutOfResources();
}

} // namespace

// Makes a frame the size of the whole canvas, so canvas coordinates serve for the picture, the
// rectangle and the text without any offset. The brush and font left selected here are the ones
// RenderFrames draws the text with.
std::unique_ptr<TBitmap> TFormFly::NewFrame(bool fill) const
{
  const TAVIForm& main = *AVIForm;
  auto frame = std::make_unique<TBitmap>();
  frame->SetPixelFormat(pf24bit);
  frame->SetSize(PaintBox1->Width(), PaintBox1->Height());
  TCanvas* canvas = frame->Canvas();
  TBrush* brush = canvas->Brush();
  if (fill) {
    brush->SetStyle(bsSolid);
    brush->SetColor(FSurroundColor);
    canvas->FillRect(TRect(0, 0, frame->Width(), frame->Height()));
  }
  brush->SetColor(FTextBackColor);
  brush->SetStyle(XPCheckBox2->Checked() ? bsClear : bsSolid);
  // The font the preview shows, which the font button sets.
  canvas->SetFont(FPreview->Canvas()->Font());
  const MYRECT& r = FSourceRect;
  if (XPCheckBox1->Checked()) {
    canvas->Draw(r.Left, r.Top, main.FFrameBitmaps[FCurrentFrame].get());
  } else {
    // A clear brush would leave the rectangle unpainted, so the style is forced to solid when
    // there is no picture.
    brush->SetStyle(bsSolid);
    canvas->FillRect(TRect(r.Left, r.Top, r.Left + r.Width, r.Top + r.Height));
  }
  return frame;
}

// Needs BuildPath to have run: each text part names its place by an index into FWaypoints.
void TFormFly::RenderFrames(const QString& text)
{
  FFrames.clear();
  const int mode = Mode();
  const int count = static_cast<int>(FWaypoints.size());
  CheckFramesFit(FlyFrameCount(mode, text, count), PaintBox1->Width(), PaintBox1->Height());
  // Only the frame rectangle is kept: the whole-text frames need no surround.
  const bool fill = mode != fmWholeText;
  for (const TFlyScene& scene : FlyFrameScenes(mode, text, count)) {
    auto frame = NewFrame(fill);
    TCanvas* canvas = frame->Canvas();
    for (const TFlyText& part : scene) {
      const TPoint& p = FWaypoints[static_cast<size_t>(part.Waypoint)];
      canvas->TextOut(p.x, p.y, part.Text);
    }
    FFrames.push_back(std::move(frame));
  }
}

// Cuts FSourceRect out of each rendered frame. With the rectangle at (40, 30), text drawn at
// canvas point (50, 45) lands at (10, 15) in the GIF. Every frame gets the same delay.
void TFormFly::BuildFlyGif(TGIFImage* image)
{
  const TBusyScope hourglass(nullptr);
  PrepareGeneratorGif(*image, TGeneratorGifSettings{dmNearest, rmQuantize, 8, gcLZW});
  const MYRECT& r = FSourceRect;
  const int time = CSpinEditTime->Value();
  for (const auto& frame : FFrames) {
    TBitmap piece;
    piece.SetPixelFormat(pf24bit);
    piece.SetSize(r.Width, r.Height);
    BitBlt(piece.Canvas(), 0, 0, r.Width, r.Height, frame->Canvas(), r.Left, r.Top, SRCCOPY);
    piece.SetTransparent(false);
    AddGeneratorFrame(*image, piece, time);
  }
}

void TFormFly::XiButton1Click(TObject*)
{
  // Stops the preview before the path is rebuilt; it stays stopped if writing fails.
  Timer1->SetEnabled(false);
  TAVIForm& main = *AVIForm;
  const QString text = XPEdit1->Text();
  BuildPath();
  main.FFlyText = text;
  const int count = static_cast<int>(FWaypoints.size());
  // The frames go on every path.
  const auto freeFrames = qScopeGuard([this] {
    while (!FFrames.empty())
      FFrames.pop_back();
  });
  // On failure the frame count and rectangle below keep their earlier values.
  if (!WriteEffectGif(*this, main.FFlyTextBaseName, [&](TGIFImage& image) {
        RenderFrames(text);
        BuildFlyGif(&image);
        FFrames.clear();
      }))
    return;
  main.FTextFrameCount = count;
  main.FTextEffectRect = FSourceRect;
}
