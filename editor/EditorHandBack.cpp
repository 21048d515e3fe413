// The paint editor's way back into the project: the edited picture written
// as the frame's file ("replace the frame"), under a name the user chooses
// ("add a frame"), or only saved as a copy. The main window's editor command
// then changes the frame lists from what these leave in the main form.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "editor/EditedFrameName.h"
#include "editor/EditorToolWindows.h"
#include "frames/CloneFiles.h"
#include "output/OwnFrameFiles.h"
#include "output/LargestJpegSide.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ToolBars.h"

#include <algorithm>

void TFormEditor::ConnectHandBackHandlers()
{
  ButExit->OnClick = [this](TObject* Sender) { ButExitClick(Sender); };
  ButAdd->OnClick = [this](TObject* Sender) { ButAddClick(Sender); };
  ButSave->OnClick = [this](TObject* Sender) { ButSaveClick(Sender); };
  ButLoad->OnClick = [this](TObject* Sender) { ButLoadClick(Sender); };
}

void TFormEditor::FixFloatingForHandBack()
{
  // A pasted picture is fixed too: the editor's close would drop it, and
  // with it work the user sees in the picture.
  if (FTextTool || FInsertActive || Image1->Visible())
    FixFloating();
}

void TFormEditor::RunFrameSaveDialog(const std::function<void(const QString& path)>& save)
{
  if (!FImage || FImage->Empty())
    return;
  // The tool windows come back on top however the command ends.
  const TToolWindowsLowered lowered(*this);
  TAVIForm& main = *AVIForm;
  main.FSaveFrameTitle = Txt("EdSaveFrameTitle").toStdString();
  main.SaveDialog2->SetTitle(QString::fromStdString(main.FSaveFrameTitle));
  const int side = std::max(FImage->Width(), FImage->Height());
  main.SaveDialog2->SetFilter(
      Txt(side <= kLargestJpegSide ? "SaveFrameFilterJpeg" : "SaveFrameFilterNoJpeg"));
  main.SaveDialog2->SetDefaultExt(QStringLiteral("bmp"));
  if (main.SaveDialog2->Execute())
    save(main.SaveDialog2->FileName());
}

void TFormEditor::ButExitClick(TObject*)
{
  TAVIForm& main = *AVIForm;
  if (!FImage || FImage->Empty() || FFrameIndex < 0 || FFrameIndex >= main.FrameCount())
    return;
  FixFloatingForHandBack();
  if (!CheckWorkFolder(main, this))
    return;
  FFramePath = QString::fromStdString(main.FFileNames[FFrameIndex]);
  main.FSaveFileName = ExtractFileName(FFramePath);
  const TEditedFrameName name = EditedFrameName(FFramePath, std::max(FImage->Width(), FImage->Height()));
  main.FOutputFileName = EditedFramePath(name, FFramePath, main.FOwnFileFlags[FFrameIndex]);
  main.FWorkBitmap->Assign(*FImage);
  try {
    WriteOwnFrameFile(main, main.FOutputFileName, name.Ext, *main.FWorkBitmap, FScreenFormat);
  } catch (const EFCreateError&) {
    // The frame's folder takes no new file: the images folder does. A
    // second failure goes on to the exception box; the editor stays open.
    main.FOutputFileName = FreeClonePath(main.FWorkFolder, name.Base, name.Ext);
    WriteOwnFrameFile(main, main.FOutputFileName, name.Ext, *main.FWorkBitmap, FScreenFormat);
  }
  main.FEditorResult = 1;
  SetModalResult(mrOk);
}

void TFormEditor::ButAddClick(TObject*)
{
  RunFrameSaveDialog([this](const QString& path) {
    TAVIForm& main = *AVIForm;
    const QString ext = ExtractFileExt(path);
    // A name no writer takes would hand back a frame without a file.
    if (!IsWritableFrameExtension(ext)) {
      Application->MessageBox(Txt("EdUnsupportedFormat"), Txt("DlgError"), MB_OK | MB_ICONERROR);
      return;
    }
    FixFloatingForHandBack();
    main.FEditorResult = 2;
    main.FWorkBitmap->Assign(*FImage);
    main.FOutputFileName = path;
    try {
      WriteOwnFrameFile(main, path, ext, *main.FWorkBitmap, FScreenFormat);
    } catch (const EFCreateError&) {
      ShowMessage(Txt("EdBadSavePath"));
      return;
    }
    SetModalResult(mrOk);
  });
}

void TFormEditor::ButSaveClick(TObject*)
{
  RunFrameSaveDialog([this](const QString& path) {
    TAVIForm& main = *AVIForm;
    // A copy only: nothing floating is fixed and nothing is handed back.
    main.FWorkBitmap->Assign(*FImage);
    try {
      main.SaveWorkBitmapAs(path);
    } catch (const EFCreateError&) {
      ShowMessage(Txt("EdBadSavePath"));
    }
  });
}
