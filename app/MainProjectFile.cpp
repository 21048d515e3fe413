// Saving the project: the writer and the save and save-as commands.
#include "app/AVIForm.h"

#include "app/ProjectFile.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFiles.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"

#include <QFileInfo>

TProjectParameters TAVIForm::ProjectParameters() const
{
  TProjectParameters p;
  p.FrameWidth = FFrameWidth;
  p.FrameHeight = FFrameHeight;
  p.Stretch = FStretchNewFrames;
  p.Remove = FReplaceFrame;
  p.Thumbnails = FPanelsView;
  p.ListFrames = FListNameMode;
  p.Type = FOutputType;
  p.AviTime = FAviFrameTime;
  p.Sound = FAddSound;
  p.WavFile = FWavFile;
  p.BackgroundAvi = FAviBackColor;
  p.Crop = FGifCrop;
  p.Merge = FGifMerge;
  p.Optimize = FGifOptimize;
  p.Interlaced = FGifInterlaced;
  p.GifTime = FGifDelay;
  p.Method = FGifColorMethod;
  return p;
}

bool TAVIForm::SaveProject(const QString& FileName)
{
  const TProjectParameters parameters = ProjectParameters();
  const QString unsavable = UnsavableProjectPath(parameters, *this);
  if (!unsavable.isEmpty()) {
    Application->MessageBox(Txt("ProjectPathLineBreak").arg(unsavable), Txt("DlgError"), MB_OK | MB_ICONERROR);
    return false;
  }
  {
    TCursorGuard hourGlass;
    try {
      // The whole file is made in memory and put in place by a rename, so a
      // failed save leaves the old file as it was.
      TMemIniFile ini(FileName);
      WriteProjectFile(ini, FVersionText, parameters, *this);
      ini.UpdateFile();
    } catch (const Exception& e) {
      // The file and the cause (a full disk, no permission), in the
      // edition's language.
      Application->ShowException(EIniFileException(FileWriteFailedText(FileName, SystemErrorOf(e))));
      return false;
    }
  }
  ActionSaveProject->SetEnabled(false);
  StatusBar1->Panels()->Items(0)->SetText(QFileInfo(SaveDialog3->FileName()).fileName());
  return true;
}

void TAVIForm::ActionSaveProjectExecute(TObject* Sender)
{
  if (SaveDialog3->FileName().isEmpty())
    ActionSaveAsExecute(Sender);
  else
    SaveProject(SaveDialog3->FileName());
}

void TAVIForm::ActionSaveAsExecute(TObject*)
{
  const QString previous = SaveDialog3->FileName();
  if (!SaveDialog3->Execute())
    return;
  const QString name = SaveDialog3->FileName();
  if (!SaveProject(name)) {
    // Nothing was written there: the project keeps the file it had.
    SaveDialog3->SetFileName(previous);
    return;
  }
  UpdateRecentProjects(name);
}
