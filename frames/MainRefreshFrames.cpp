// The refresh command: the selected frames read again from their files, so
// that changes other programs made to them reach the project. What cannot
// be read is left as it was and named in the log.
#include "app/AVIForm.h"

#include "frames/AnimationPause.h"
#include "frames/FrameCommandGuard.h"
#include "frames/FrameFileKind.h"
#include "frames/FrameGeometry.h"
#include "frames/FrameSettings.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "gif/GIFRefusalText.h"
#include "platform/Canvas.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowLock.h"

#include <optional>

namespace {

// The picture of frame i as its file holds it now; null after a log line
// saying why there is none.
std::unique_ptr<TFrameSource> ReadFramePicture(TAVIForm& form, int i)
{
  const QString path = QString::fromStdString(form.FFileNames[i]);
  if (!FileExists(path)) {
    form.Memo1->Lines()->Add(Txt("RefreshFileMissing").arg(path));
    return nullptr;
  }
  auto picture = std::make_unique<TBitmap>();
  switch (KindOfFile(path)) {
  case TFileKind::Gif: {
    TGIFImage image;
    try {
      TAnimationPause pause;
      image.LoadFromFile(path);
    } catch (const GIFException& e) {
      // It ends the command in the program's error box: the file and the
      // reason in the edition's words.
      throw GIFException(GIFRefusalText(path, e));
    }
    const int k = form.FSubImageIndexes[i];
    if (k < 0 || k >= image.Images().GetCount() || image.Images().GetImage(k)->GetEmpty()) {
      form.Memo1->Lines()->Add(Txt("RefreshFrameMissing").arg(k + 1).arg(path));
      return nullptr;
    }
    picture->Assign(image.Images().GetImage(k));
    break;
  }
  case TFileKind::Picture: {
    std::unique_ptr<TFrameSource> source;
    if (!LoadFrameSource(path, source) || !source) {
      form.Memo1->Lines()->Add(Txt("RefreshPictureError"));
      return nullptr;
    }
    return source;
  }
  case TFileKind::Other:
    // Frames are made only from the kinds above; another name cannot be read again.
    form.Memo1->Lines()->Add(Txt("RefreshUnknownFormat").arg(path));
    return nullptr;
  }
  return std::make_unique<TFrameSource>(std::move(picture));
}

// Frame i rebuilt from its file, or left as it was (with a log line).
void RefreshFrame(TAVIForm& form, int i)
{
  std::unique_ptr<TFrameSource> source = ReadFramePicture(form, i);
  if (!source)
    return;
  const std::shared_ptr<const TBitmap> picture = source->Picture();
  const bool stretch = form.FStretchFlags[i];
  int w = picture->Width(), h = picture->Height();
  if (w > form.FFrameWidth || h > form.FFrameHeight) {
    MYRECT fitted{0, 0, w, h};
    form.FitFrameRect(fitted, w, h, stretch);
    w = fitted.Width;
    h = fitted.Height;
  }
  MYRECT rect = form.FFrameRects[i];
  if (!stretch) {
    if (rect.Left + w > form.FFrameWidth)
      rect.Left = 0;
    if (rect.Top + h > form.FFrameHeight)
      rect.Top = 0;
  }
  rect.Width = w;
  rect.Height = h;
  KeepFrameOnCanvas(rect, w, h, form.FFrameWidth, form.FFrameHeight);
  GIFOPTIONS options = form.FGifOptions[i];
  options.GIFTransparent = false;

  // Everything is built before the frame changes, so a failure leaves it whole.
  std::unique_ptr<TBitmap> working =
      RenderPlacedFrame(*picture, rect, stretch, form.FFlipModes[i], options, form.FrameCanvas());
  std::unique_ptr<TBitmap> thumbnail;
  const bool hasCell = form.FPanelsView && i < static_cast<int>(form.FThumbnails.size()) &&
                       i < static_cast<int>(form.FThumbImages.size());
  if (hasCell)
    thumbnail = form.MakeThumbnail(picture.get(), form.FThumbWidth, form.FThumbHeight);

  form.ReplaceSourceBitmap(i, std::move(source));
  form.SetFrameRect(i, rect);
  form.SetGifOptions(i, options);
  form.ReplaceFrameBitmap(i, std::move(working));
  if (hasCell) {
    form.FThumbnails[i] = std::move(thumbnail);
    form.FThumbImages[i]->Canvas()->Draw(0, 0, form.FThumbnails[i].get());
  }
}

} // namespace

void TAVIForm::ActionRefreshExecute(TObject*)
{
  if (NothingSelected(*this))
    return;
  // The frames refreshed before a file that raised an error stay refreshed;
  // the log, the preview and the modified project show them all the same.
  auto finish = [this] {
    PanelBottom->SetVisible(Memo1->Lines()->Count() > 0);
    Splitter1->SetVisible(PanelBottom->Visible());
    ActionSaveProject->SetEnabled(true);
    if (!FSelection.empty())
      ShowFrame(FSelection.front());
    PaintBox1->Refresh();
  };
  try {
    TCursorGuard hourglass;
    std::optional<TLockWindowUpdate> lock;
    if (FPanelsView)
      lock.emplace(ScrollBox1);
    for (const int i : FSelection)
      if (i >= 0 && i < FrameCount())
        RefreshFrame(*this, i);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}
