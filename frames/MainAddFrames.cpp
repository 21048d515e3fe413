// The adders: frames from one picture or GIF file, appended or put in
// front of a given frame.
#include "app/AVIForm.h"

#include "frames/AnimationPause.h"
#include "frames/FrameFromSubImage.h"
#include "frames/FrameSettings.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "gif/GIFRefusalText.h"
#include "gif/GIFSettings.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"

namespace {

std::unique_ptr<TBitmap> NewBitmap24()
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  return bitmap;
}

} // namespace

bool TAVIForm::TakeCanvasSize(int width, int height)
{
  if (!FAutoSize)
    return false;
  FFrameWidth = width;
  FFrameHeight = height;
  FCanvasRect.Width = width;
  FCanvasRect.Height = height;
  FTextAreaWidth = width;
  FTextAreaHeight = height;
  LayoutPreview();
  PanelImage->SetVisible(true);
  StatusBar1->Panels()->Items(2)->SetText(Txt("StatusCanvasSize").arg(width).arg(height));
  FAutoSize = false;
  return true;
}

void TAVIForm::PlaceFrame(int index, TFrameRecord frame)
{
  std::unique_ptr<TBitmap> thumbnail;
  if (FPanelsView)
    thumbnail = MakeThumbnail(frame.SourceBitmap->Picture().get(), FThumbWidth, FThumbHeight);
  const int delay = frame.Delay;
  InsertFrame(index, std::move(frame));
  if (!FPanelsView)
    return;
  FThumbnails.insert(FThumbnails.begin() + std::min<size_t>(index, FThumbnails.size()), std::move(thumbnail));
  // Cells are positional: the new one goes to the bottom, and a caller that
  // inserted in the middle rewrites the cells once at the end.
  AddFramePanel(static_cast<int>(FCellPanels.size()) + 1, delay);
}

int TAVIForm::PlacePictureFrame(const QString& path, int index)
{
  std::unique_ptr<TFrameSource> source;
  // An extension the loader does not know gives no source: no frame.
  if (!LoadFrameSource(path, source) || !source)
    return 0;
  const std::shared_ptr<const TBitmap> picture = source->Picture();
  const int width = picture->Width();
  const int height = picture->Height();

  TFrameRecord frame;
  if (TakeCanvasSize(width, height)) {
    FCanvasRect = {0, 0, width, height};
    frame.FrameRect = FCanvasRect;
  } else {
    frame.FrameRect = {0, 0, width, height};
    if (width > FFrameWidth || height > FFrameHeight)
      FitFrameRect(frame.FrameRect, width, height, FStretchNewFrames);
  }
  frame.FileName = path.toStdString();
  frame.Delay = FOutputType == 0 ? ClampDelay(FAviFrameTime) : FGifDelay;
  frame.GifOptions = FDefaultGifOptions;
  if (FAddingEmptyFrame)
    frame.GifOptions.ColorDither = 2;
  frame.GifOptions.TransparentColor = picture->PixelColor(0, height - 1);
  frame.Stretch = FStretchNewFrames;
  frame.FrameBitmap =
      KeepAndRenderFrame(*picture, frame.FrameRect, FStretchNewFrames, 0, frame.GifOptions, FrameCanvas());
  frame.SourceBitmap = std::move(source);
  PlaceFrame(index, std::move(frame));
  return 1;
}

int TAVIForm::PlaceGifFrames(const QString& path, int index, const std::function<bool()>& goOn)
{
  TGIFImage image;
  try {
    TAnimationPause pause;
    image.LoadFromFile(path);
  } catch (const EInvalidGraphic& e) {
    // A GIF the library refuses is told with its reason; only a file that
    // is no GIF at all is called one.
    Application->MessageBox(GIFRefusedAsNotGif(e) ? Txt("GifNotGif") : GIFRefusalText(path, e), Txt("DlgError"), MB_OK);
    return 0;
  }
  const int imageBits = image.GetBitsPerPixel();
  int placed = 0;
  for (int i = 0; i < image.Images().GetCount(); ++i) {
    TGIFSubImage* sub = image.Images().GetImage(i);
    if (sub->GetEmpty())
      continue;
    if (goOn && !goOn())
      break;
    // Everything is built first, so a sub-image that cannot be converted
    // leaves the frame list as it was.
    auto source = NewBitmap24();
    source->Assign(sub);
    source->SetPixelFormat(pf24bit);

    TFrameRecord frame;
    if (TakeCanvasSize(sub->Width(), sub->Height())) {
      frame.FrameRect = {sub->Left(), sub->Top(), FFrameWidth, FFrameHeight};
    } else {
      frame.FrameRect = {sub->Left(), sub->Top(), sub->Width(), sub->Height()};
      if (sub->Width() > FFrameWidth || sub->Height() > FFrameHeight)
        FitFrameRect(frame.FrameRect, sub->Width(), sub->Height(), FStretchNewFrames);
    }
    frame.FileName = path.toStdString();
    frame.SubImageIndex = i;
    frame.Delay = FOutputType == 0 ? ClampDelay(FAviFrameTime) : SubImageDelay(*sub, FGifDelay);
    frame.GifOptions = ::FrameOptionsFromSubImage(FDefaultGifOptions, *sub);
    // A sub-image without colours of its own takes the depth of the whole file.
    if (sub->GetBitsPerPixel() == 0 && !sub->GetActiveColorMap())
      frame.GifOptions.ReductionBit = ClampReductionBit(imageBits);
    frame.Stretch = FStretchNewFrames;
    // In a GIF project a sub-image is reduced with its own options like any
    // picture, so the GIF written shows the colours the preview shows.
    frame.FrameBitmap =
        KeepAndRenderFrame(*source, frame.FrameRect, FStretchNewFrames, 0, frame.GifOptions, FrameCanvas());
    frame.SourceBitmap = std::make_unique<TFrameSource>(std::move(source));
    PlaceFrame(index + placed, std::move(frame));
    ++placed;
  }
  return placed;
}

void TAVIForm::AddPictureFrame(const QString& path) { PlacePictureFrame(path, FrameCount()); }

void TAVIForm::AddGifFrames(const QString& path) { PlaceGifFrames(path, FrameCount()); }
