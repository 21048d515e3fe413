// Closing the main window, the exit command and the save-changes question.
#include "app/AVIForm.h"

#include "app/CloseRequest.h"
#include "app/HelpViewer.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/Texts.h"
#include "platform/Timer.h"


namespace {

// Sets a closing flag for the close query and clears it again unless the
// close went through: a refused close (Cancel, a save that did not happen,
// an error on the way) must leave the window laying itself out as before.
class TClosingFlag {
public:
  explicit TClosingFlag(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TClosingFlag()
  {
    if (!FCommitted)
      FFlag = false;
  }
  TClosingFlag(const TClosingFlag&) = delete;
  TClosingFlag& operator=(const TClosingFlag&) = delete;
  void Commit() { FCommitted = true; }

private:
  bool& FFlag;
  bool FCommitted = false;
};

} // namespace

void TAVIForm::KillPlaybackTimer()
{
  if (PlaybackTimerId != 0) {
    PlaybackTimer->Kill();
    PlaybackTimerId = 0;
  }
}

bool TAVIForm::QuerySaveChanges()
{
  if (!ActionSaveProject->Enabled())
    return true;
  const int answer = Application->MessageBox(Txt("MainSaveChangesQuestion"), Txt("MainSaveChangesCaption"),
                                             MB_YESNOCANCEL);
  if (answer == IDCANCEL)
    return false;
  if (answer == IDYES) {
    ActionSaveProject->Execute();
    // Saving disables the command; still enabled means nothing was saved.
    return !ActionSaveProject->Enabled();
  }
  return true;
}

void TAVIForm::FormCloseQuery(TObject*, bool& CanClose)
{
  // Under a running loop or an open dialog the close waits and comes again.
  if (PostponeClose(*this)) {
    CanClose = false;
    return;
  }
  // Playback stops before anything it draws from is released, its sound
  // with it.
  if (FPlaying || FPaused)
    ToolButStopClick(nullptr);
  KillPlaybackTimer();
  TClosingFlag closing(FClosing);
  FGifImage->Clear();
  // A loop that stopped for this close has asked the question already.
  if (!TakeCloseAnswer(*this) && !QuerySaveChanges()) {
    CanClose = false;
    return;
  }
  // The help viewer started last goes with the program.
  if (FHelpProcess)
    FHelpProcess->Terminate();
  // Every cell, thumbnail, working frame and source picture goes now.
  FreeCells();
  ClearFrameColumns();
  FTextFont.reset();
  SaveRegistrySettings();
  CanClose = true;
  closing.Commit();
}

void TAVIForm::ItemExitClick(TObject*)
{
  KillPlaybackTimer();
  FClosing = true;
  Close();
}
