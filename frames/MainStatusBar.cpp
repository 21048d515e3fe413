// UpdateStatusBar: the total time and the frame count in the status bar.
#include "app/AVIForm.h"

#include "frames/FrameTotals.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"

void TAVIForm::UpdateStatusBar()
{
  const int count = FrameCount();
  StatusBar1->Panels()->Items(3)->SetText(TotalTimeText(TotalTimeMs(FOutputType, FDelays, FAviFrameTime)));
  StatusBar1->Panels()->Items(4)->SetText(Txt("StatusFrameCount").arg(count));
}
