// The main window's command that opens the paint editor and takes back what
// it hands over: the edited frame replaced by the written picture, or a new
// frame behind it (or at the end of a project when the editor had no frame).
#include "app/AVIForm.h"

#include "editor/FormEditor.h"
#include "filters/Bitmap24.h"
#include "frames/FrameFileKind.h"
#include "frames/FrameSettings.h"
#include "platform/CodecLimits.h"
#include "platform/Paths.h"
#include "platform/StringList.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowLock.h"

#include <optional>

namespace {

// While the editor is open the filter dialogs serve its picture; on every
// way out of the command they serve the frames again.
class TEffectsOnFramesBack {
public:
  explicit TEffectsOnFramesBack(TAVIForm& form) : FForm(form) {}
  ~TEffectsOnFramesBack() { FForm.FEffectsOnFrames = true; }
  TEffectsOnFramesBack(const TEffectsOnFramesBack&) = delete;
  TEffectsOnFramesBack& operator=(const TEffectsOnFramesBack&) = delete;

private:
  TAVIForm& FForm;
};

// A new 24-bit copy of the handed-back picture; one past the picture limits
// is refused before the project changes.
std::unique_ptr<TBitmap> HandedBackPicture(const TBitmap& picture)
{
  if (!PictureFits(picture.Width(), picture.Height(), 24))
    PictureTooLarge("24-bit", picture.Width(), picture.Height());
  return Copy24(&picture);
}

} // namespace

void TAVIForm::ActionEditorExecute(TObject*)
{
  if (!FormEditor)
    return;
  FEffectsOnFrames = false;
  const TEffectsOnFramesBack back(*this);
  if (FormEditor->ShowModal() != mrOk)
    return;

  repaint();
  // The project counts as modified however the hand-back ends.
  struct TModified {
    TAction* Save;
    ~TModified() { Save->SetEnabled(true); }
  } modified{ActionSaveProject};
  const TCursorGuard hourglass;
  std::optional<TLockWindowUpdate> lock;
  if (FPanelsView)
    lock.emplace(ScrollBox2);

  std::unique_ptr<TBitmap> picture = HandedBackPicture(*FWorkBitmap);
  const int n = FSelection.empty() ? -1 : FSelection.front();
  if (n < 0 || n >= FrameCount()) {
    // Opened without a frame: the written file is added at the end.
    ClearSelection();
    if (KindOfFile(FOutputFileName) == TFileKind::Gif)
      AddGifFrames(FOutputFileName);
    else if (KindOfFile(FOutputFileName) == TFileKind::Picture)
      AddPictureFrame(FOutputFileName);
    PanelBottom->SetVisible(Memo1->Lines()->Count() > 0);
    Splitter1->SetVisible(PanelBottom->Visible());
    RefreshAfterAdding(FrameCount() - 1, true, false);
    return;
  }

  // Opened with a frame: the new one goes right behind it, with its place,
  // time, mirroring and stretching, and the project's GIF options.
  TFrameRecord frame;
  frame.OwnFile = true;
  frame.FileName = FOutputFileName.toStdString();
  frame.FlipMode = FFlipModes[n];
  frame.Delay = FDelays[n];
  frame.SubImageIndex = 0;
  frame.GifOptions = FDefaultGifOptions;
  frame.Stretch = FStretchFlags[n];
  frame.FrameRect = FFrameRects[n];
  frame.FrameBitmap =
      KeepAndRenderFrame(*picture, frame.FrameRect, frame.Stretch, frame.FlipMode, frame.GifOptions, FrameCanvas());
  frame.SourceBitmap = std::make_unique<TFrameSource>(std::move(picture));
  PlaceFrame(n + 1, std::move(frame));
  ClearSelection();
  int index = n + 1;
  if (FEditorResult == 1) {
    // A replace: the new frame takes the old one's place.
    DeleteFrame(n);
    index = n;
  }
  // The cells are positional: each one is drawn again from its frame.
  RefreshAfterAdding(index, true, true);
}
