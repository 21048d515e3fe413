// Loading a picture into a paint editor that was opened without a frame.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "editor/EditorPictureFile.h"
#include "filters/Bitmap24.h"
#include "platform/Edition.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ToolBars.h"

namespace {

void ShowLoadGifError(const QString& refusal)
{
  const QString text = refusal.isEmpty() ? Txt("EdLoadGifError") : refusal;
  if (IsEnglishEdition())
    Application->MessageBox(text, Txt("DlgError"), MB_OK);
  else
    ShowMessage(text);
}

} // namespace

void TFormEditor::ButLoadClick(TObject*)
{
  TAVIForm& main = *AVIForm;
  if (!main.OpenPictureDialog1->Execute())
    return;
  // A floating picture is dropped, whatever the file turns out to be.
  if (Timer1->Enabled()) {
    Timer1->SetEnabled(false);
    Image1->ClearPicture();
    Image1->SetVisible(false);
    FFloatBitmap = std::make_unique<TBitmap>();
  }
  const QString path = main.OpenPictureDialog1->FileName();
  TBitmap picture;
  // On a failure the picture and its history stay as they were.
  if (!ReadEditorPicture(path, picture, ShowLoadGifError)) {
    RaiseToolWindows();
    return;
  }
  TakeLoadedPicture(picture, ExtractFileName(path));
}

void TFormEditor::TakeLoadedPicture(const TBitmap& picture, const QString& fileName)
{
  // The copies are made before anything changes.
  std::unique_ptr<TBitmap> image = Copy24(&picture);
  auto original = std::make_unique<TBitmap>();
  original->Assign(*image);

  // The new picture, with a history of its own.
  FTypedText.clear();
  FHistory.Clear();
  FImage = std::move(image);
  FOriginal = std::move(original);
  PushUndo();
  ApplyZoom(FZoom);
  Shape1->SetBounds(0, 0, 0, 0);
  FSelLeft = FSelTop = FSelWidth = FSelHeight = 0;
  FSelOutline = {};

  // The select tool, and no other.
  FTextTool = FInsertActive = FEraserTool = FPenTool = FFillTool = FShapeTool = FPickColor = false;
  for (TToolButton* b : {ButText, ButInsert, ButErase, ButPen, ButBrush, ButShape, ButPipi})
    b->SetDown(false);
  ButSelect->SetEnabled(true);
  ButSelect->SetDown(true);
  FSelectTool = true;

  UpdateZoomButtons();
  EnablePictureButtons(true);
  ButUndo->SetEnabled(false);
  ButRedo->SetEnabled(false);
  ButClear->SetEnabled(false);
  ButPaste->SetEnabled(Clipboard()->HasFormat(CF_BITMAP));
  ButAdd->SetEnabled(ButAdd->Visible());

  StatusBar1->Panels()->Items(0)->SetText(fileName);
  StatusBar1->Panels()->Items(1)->SetText(QStringLiteral("%1 x %2").arg(FImage->Width()).arg(FImage->Height()));
  PaintBox1->Repaint();
}
