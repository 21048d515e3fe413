// The filter driver: every parameter set an effect dialog left turns a
// filtered copy of the current frame into a new file and a new frame
// directly after the current one.
#include "app/AVIForm.h"

#include "app/DataFolders.h"
#include "filters/FilterResultNames.h"
#include "filters/pixels/FilterKeyTable.h"
#include "frames/CloneFiles.h"
#include "output/OwnFrameFiles.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

namespace {

// The parameter lists are used up by one run, however it ends, so that a
// later run never picks up values meant for this one.
class TEffectListsReset {
public:
  explicit TEffectListsReset(TMainFormState& state) : FState(state) {}
  ~TEffectListsReset()
  {
    FState.FEffectParams1.clear();
    FState.FEffectParams2.clear();
    FState.FEffectParams3.clear();
    FState.FEffectParams4.clear();
  }
  TEffectListsReset(const TEffectListsReset&) = delete;
  TEffectListsReset& operator=(const TEffectListsReset&) = delete;

private:
  TMainFormState& FState;
};

int Entry(const std::deque<int>& list, int i) { return i < static_cast<int>(list.size()) ? list[i] : 0; }

// The picture "Plasma" displaces by: the second selected frame's working
// bitmap in a 24-bit bitmap of the working copy's size, cut or left as
// made where the sizes differ.
std::unique_ptr<TBitmap> PlasmaSecondPicture(const TBitmap& working, TBitmap& secondFrame)
{
  auto second = std::make_unique<TBitmap>();
  second->SetPixelFormat(pf24bit);
  second->SetSize(working.Width(), working.Height());
  BitBlt(second->Canvas(), 0, 0, working.Width(), working.Height(), secondFrame.Canvas(), 0, 0, SRCCOPY);
  return second;
}

// Writes the result at the presets of the program's own frame files.
void WriteResult(TAVIForm& form, const QString& name, const QString& ext, TBitmap& result)
{
  WriteOwnFrameFile(form, name, ext, result, form.FScreenPixelFormat);
}

// Writes the result under name; when that file cannot be made (a folder
// without write rights, a bad path), the Russian edition writes it once
// more into the images folder under base's first free number. Answers the
// name written. A second failure, and any other, goes on to the caller.
QString WriteResultOrFallback(TAVIForm& form, const QString& name, const QString& base, const QString& ext,
                              TBitmap& result)
{
  if (IsEnglishEdition()) {
    WriteResult(form, name, ext, result);
    return name;
  }
  try {
    WriteResult(form, name, ext, result);
    return name;
  } catch (const EStreamError&) {
  }
  const QString fallback = FreeClonePath(form.FWorkFolder, base, ext);
  WriteResult(form, fallback, ext, result);
  return fallback;
}

// The new frame: the result twice, with the current frame's place, time
// and GIF options, and none of its mirroring or stretching.
TFrameRecord ResultFrame(const TAVIForm& form, int c, const QString& fileName, const TBitmap& result)
{
  TFrameRecord frame;
  frame.OwnFile = true;
  frame.FileName = fileName.toStdString();
  frame.FrameRect = form.FFrameRects[c];
  frame.Delay = form.FDelays[c];
  frame.SubImageIndex = 0;
  frame.GifOptions = form.FGifOptions[c];
  frame.Stretch = false;
  frame.FlipMode = 0;
  frame.FrameBitmap = std::make_unique<TBitmap>();
  frame.FrameBitmap->Assign(result);
  frame.SourceBitmap = std::make_unique<TFrameSource>(result);
  return frame;
}

} // namespace

void TAVIForm::ApplyFilter(const QString& key)
{
  const TEffectListsReset reset(*this);
  repaint();
  const Edition edition = CurrentEdition();
  const int sets = static_cast<int>(FEffectParams1.size());
  // Nothing to make: the frames and the selection stay as they are.
  if (sets == 0 || FSelection.empty() || !IsFilterKey(key, edition))
    return;
  const int c = FSelection.front();
  if (c < 0 || c >= FrameCount())
    return;
  if (!CheckWorkFolder(*this, this))
    return;

  // Taken once: the results go in after the current frame and would shift
  // the frame a later set reads.
  std::unique_ptr<TBitmap> second;
  if (key == QLatin1String("Plasma") && FSelection.size() > 1) {
    const int s = FSelection[1];
    if (s >= 0 && s < FrameCount())
      second = PlasmaSecondPicture(*FFrameBitmaps[c], *FFrameBitmaps[s]);
  }
  TFilterKeyInput input;
  input.Second = second.get();
  input.Pattern = FBackBitmap.get();
  input.WatermarkLevel = FWatermarkLevel;
  input.WatermarkInvert = FWatermarkInvert != 0;

  const QString source = QString::fromStdString(FFileNames[c]);
  const QString dir = ExtractFilePath(source);
  const bool ownReplace = FOwnFileFlags[c] && FReplaceFrame;
  TBitmap copy;
  int inserted = 0;
  try {
    // The last set first: each result goes in at c + 1, so set 0 ends up
    // directly after the current frame.
    for (int i = sets - 1; i >= 0; --i) {
      if (FPanelsView) {
        const int last = FSelection.back();
        if (last >= 0 && last < static_cast<int>(FSelectionShapes.size()))
          FSelectionShapes[last]->Hide();
      }
      copy.Assign(*FFrameBitmaps[c]);
      copy.SetPixelFormat(pf24bit);
      input.P1 = Entry(FEffectParams1, i);
      input.P2 = Entry(FEffectParams2, i);
      input.P3 = Entry(FEffectParams3, i);
      input.P4 = Entry(FEffectParams4, i);
      RunFilterKey(key, edition, copy, input);

      const QString ext = FilterResultExtension(source, std::max(FCurrentBitmap->Width(), FCurrentBitmap->Height()));
      // Only the set that ends up as the frame itself may take over the
      // frame's own file, and only under that very name: other sets get
      // files of their own, and no unrelated file is written over.
      QString base = key;
      QString name;
      if (ownReplace && i == 0 && dir + OwnFileBase(source) + ext == source) {
        base = OwnFileBase(source);
        name = source;
      } else {
        name = FreeClonePath(dir, key, ext);
      }
      name = WriteResultOrFallback(*this, name, base, ext, copy);
      PlaceFrame(c + 1, ResultFrame(*this, c, name, copy));
      ++inserted;
    }
  } catch (...) {
    // The frames made so far stay, and the views and the modified flag
    // show them before the error is reported; the source frame stays too.
    if (inserted > 0)
      ShowFilterResults(c + 1);
    throw;
  }
  if (FReplaceFrame)
    DeleteFrame(c);
  ShowFilterResults(FReplaceFrame ? c : c + 1);
}

void TAVIForm::ShowFilterResults(int current)
{
  const int count = FrameCount();
  if (FPanelsView)
    CheckPanelsFrameLimit(count);
  ActionPanels->SetEnabled(FMaxPanelFrames >= count);
  if (FPanelsView) {
    // Cells are positional: every label and picture follows the frames.
    RewriteCells();
    const int step = FCellHeight + 4;
    ScrollBox2->VertScrollBar()->SetRange(step * count + 4);
    ScrollBox2->VertScrollBar()->SetPosition(current > 0 ? (current - 1) * step + 4 : 0);
    ScrollBox2->VertScrollBar()->SetIncrement(step);
    ClearSelection();
    FSelection.push_back(current);
    ShowFrame(current);
    if (current < static_cast<int>(FSelectionShapes.size()))
      FSelectionShapes[current]->Show();
    UpdateActions(true);
    ActionUp->SetEnabled(current > 0);
    ActionDown->SetEnabled(current < count - 1);
  } else {
    ListView1->Items()->SetCount(count);
    ListView1->SetMultiSelect(false);
    // The rows from the current frame on show other frames now.
    ListView1->UpdateItems(0, count - 1);
    TListItem* item = ListView1->Items()->Item(current);
    item->SetSelected(true);
    ListView1->SetItemFocused(item);
    item->MakeVisible(false);
    // The list's own selection handling makes the row's frame current; it
    // is called here too, as a row that stayed selected raises no event.
    ListView1SelectItem(ListView1, item, true);
  }
  PaintBox1->Invalidate();
  ActionSaveProject->SetEnabled(true);
  UpdateStatusBar();
}
