// The frames of a generator's animated GIF going into the project: the
// three importers as one routine, and the view update that follows them.
#include "app/AVIForm.h"

#include "frames/AnimationPause.h"
#include "frames/FrameFromSubImage.h"
#include "generators/BusyScope.h"
#include "generators/EffectImport.h"
#include "generators/FadeArea.h"
#include "gif/GIFImage.h"
#include "gif/GIFRefusalText.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "platform/Exceptions.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

void ReadEffectGif(TGIFImage& image, const QString& path)
{
  TAnimationPause pause;
  image.LoadFromFile(path);
}

} // namespace

void TAVIForm::InsertEffectGifFrames(unsigned index, const QString& path)
{
  ImportEffectGif(TEffectImportKind::Insert, index, path);
}

void TAVIForm::AppendEffectGifFrames(unsigned anchor, const QString& path)
{
  ImportEffectGif(TEffectImportKind::Append, anchor, path);
}

void TAVIForm::InsertAlphaGifFrames(unsigned index, const QString& path)
{
  ImportEffectGif(TEffectImportKind::Alpha, index, path);
}

int TAVIForm::ImportEffectGif(TEffectImportKind kind, unsigned at, const QString& path)
{
  const int count = FrameCount();
  const bool append = kind == TEffectImportKind::Append;
  const bool alpha = kind == TEffectImportKind::Alpha;
  // The inserters place behind frame at - 1, the append behind the last frame.
  const long long anchor = append ? static_cast<long long>(at) : static_cast<long long>(at) - 1;
  if (anchor < 0 || anchor >= count)
    return 0;
  const MYRECT anchorRect = FFrameRects[anchor];
  // The fade frames cover the area the anchor shares with the frame before
  // it (the whole anchor for the first frame), so they go to that area's corner.
  MYRECT fadeOrigin = anchorRect;
  if (alpha) {
    const TFadeArea fade = FadeAreaOf(anchor > 0 ? &FFrameRects[anchor - 1] : nullptr, anchorRect);
    if (fade.Common)
      fadeOrigin = fade.Area;
  }
  const GIFOPTIONS anchorOptions = FGifOptions[anchor];
  std::optional<TBusyScope> busy;
  if (alpha)
    busy.emplace(FPanelsView ? ScrollBox2 : nullptr);

  // Every frame is made before the first one is stored, so a file that
  // fails half-way leaves the project, its selection and its views as they were.
  std::vector<TFrameRecord> frames;
  try {
    TGIFImage image;
    ReadEffectGif(image, path);
    for (int i = 0; i < image.Images().GetCount(); ++i) {
      TGIFSubImage* sub = image.Images().GetImage(i);
      if (sub->GetEmpty())
        continue;
      const int width = sub->Width(), height = sub->Height();
      TFrameRecord frame;
      if (alpha) {
        frame.FrameRect = {fadeOrigin.Left, fadeOrigin.Top, width, height};
      } else {
        frame.FrameRect = {anchorRect.Left + sub->Left(), anchorRect.Top + sub->Top(), width, height};
        if (width > FFrameWidth || height > FFrameHeight)
          FitFrameRect(frame.FrameRect, width, height, FStretchNewFrames);
      }
      auto picture = std::make_unique<TBitmap>();
      picture->Assign(sub);
      picture->SetPixelFormat(pf24bit);
      frame.FileName = path.toStdString();
      frame.Delay = FOutputType == 0 ? ClampDelay(FAviFrameTime) : SubImageDelay(*sub, FGifDelay);
      frame.SubImageIndex = i;
      frame.GifOptions = ::FrameOptionsFromSubImage(FDefaultGifOptions, *sub);
      if (alpha) {
        frame.GifOptions.ReductionBit = anchorOptions.ReductionBit;
        frame.GifOptions.GIFTransparent = anchorOptions.GIFTransparent;
      }
      frame.Stretch = alpha ? false : FStretchNewFrames;
      frame.FrameBitmap = std::make_unique<TBitmap>();
      frame.FrameBitmap->SetPixelFormat(pf24bit);
      const TBitmap* source = picture.get();
      if (alpha)
        BuildFrameBitmap(frame.FrameBitmap.get(), source, source->Width(), source->Height(), false);
      else
        BuildFrameBitmap(frame.FrameBitmap.get(), source, width, height, FStretchNewFrames);
      frame.SourceBitmap = std::make_unique<TFrameSource>(std::move(picture));
      frames.push_back(std::move(frame));
    }
  } catch (const EInvalidGraphic& e) {
    // A GIF the library refuses is told with its reason and the file, in
    // the edition's words; only a file that is no GIF at all is called one.
    const bool notGif = GIFRefusedAsNotGif(e);
    if (!append) {
      if (notGif)
        throw;
      throw GIFException(GIFRefusalText(path, e));
    }
    Application->MessageBox(notGif ? Txt("GifNotGif") : GIFRefusalText(path, e), Txt("DlgError"), MB_OK);
    return 0;
  }

  if (!append) {
    for (const int d : FSelection)
      if (FPanelsView && d >= 0 && d < static_cast<int>(FSelectionShapes.size()))
        FSelectionShapes[d]->Hide();
    FSelection.clear();
  }
  const int first = append ? count : static_cast<int>(at);
  int added = 0;
  for (TFrameRecord& frame : frames)
    PlaceFrame(first + added++, std::move(frame));
  return added;
}

void TAVIForm::UpdateViewsAfterEffect(const TEffectViewUpdate& update)
{
  const int n = FrameCount();
  if (FPanelsView)
    CheckPanelsFrameLimit(n);
  ActionPanels->SetEnabled(FMaxPanelFrames >= n);
  if (n > 0) {
    const int s = std::clamp(update.Current, 0, n - 1);
    const int k = std::clamp(update.ScrollTo, 0, n - 1);
    if (FPanelsView) {
      if (update.Inserted)
        RewriteCells();
      ScrollBox2->VertScrollBar()->SetRange((FCellHeight + 4) * n + 4);
      ScrollBox2->VertScrollBar()->SetPosition((FCellHeight + 4) * k + 4);
      ScrollBox2->VertScrollBar()->SetIncrement(FCellHeight + 4);
      if (update.ClearFirst)
        ClearSelection();
      ShowFrame(s);
      FSelection.push_back(s);
      if (s < static_cast<int>(FSelectionShapes.size()))
        FSelectionShapes[s]->Show();
      UpdateActions(true);
      ActionUp->SetEnabled(update.UpEnabled);
      ActionDown->SetEnabled(update.DownEnabled);
    } else {
      ClearSelection();
      ListView1->Items()->SetCount(n);
      ListView1->SetMultiSelect(false);
      ListView1->Invalidate();
      if (update.RedrawFrom >= 0 && update.RedrawFrom < n)
        ListView1->UpdateItems(update.RedrawFrom, n - 1);
      TListItem* item = ListView1->Items()->Item(s);
      item->SetSelected(true);
      ListView1->SetItemFocused(item);
      item->MakeVisible(false);
      // The selection handler makes the item's frame current.
      ListView1SelectItem(ListView1, item, true);
    }
    // The preview shows the new current frame at once.
    PaintBox1->Refresh();
  }
  ActionSaveProject->SetEnabled(true);
  UpdateStatusBar();
}
