// The paint editor's select button, the clipboard (copy, cut, paste) and
// the insertion of a picture from a file as a floating picture.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "editor/EditorPictureFile.h"
#include "editor/EditorToolWindows.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ToolBars.h"

void TFormEditor::ClearToolFlags()
{
  FSelectTool = FPenTool = FShapeTool = FEraserTool = FFillTool = FTextTool = FInsertActive = false;
}

void TFormEditor::ButSelectClick(TObject*)
{
  // 1. The picker stays as it is.
  ButSelect->SetDown(true);
  FSelectTool = true;
  FPenTool = FEraserTool = FInsertActive = FFillTool = FShapeTool = false;
  // 2.
  Shape1->SetBounds(0, 0, 0, 0);
  FSelLeft = FSelTop = FSelWidth = FSelHeight = 0;
  FSelOutline = {};
  // 3.
  if (Image1->Visible())
    FixFloating();
  // 4.
  FTextTool = false;
  Shape1->Pen()->SetStyle(psDot);
}

void TFormEditor::RestoreToolButton(TToolButton* own)
{
  own->SetDown(false);
  if (own != ButText && FTextTool)
    ButText->SetDown(true);
  else if (own != ButInsert && FInsertActive)
    ButInsert->SetDown(true);
  else if (FPenTool)
    ButPen->SetDown(true);
  else if (FEraserTool)
    ButErase->SetDown(true);
  else if (FFillTool)
    ButBrush->SetDown(true);
  else if (FShapeTool)
    ButShape->SetDown(true);
  else {
    ButSelect->SetDown(true);
    FSelectTool = true;
  }
}

bool TFormEditor::ReadInsertedPicture(const QString& path, TBitmap& picture)
{
  return ReadEditorPicture(
      path, picture, [](const QString& refusal) { ShowMessage(refusal.isEmpty() ? Txt("EdGifOpenError") : refusal); });
}

void TFormEditor::ButInsertClick(TObject*)
{
  // 1. - 7. The tool windows come back on top on every path.
  const TToolWindowsLowered lowered(*this);
  if (!AVIForm->OpenPictureDialog1->Execute()) {
    // 2. A picture inserted before keeps floating.
    if (!FInsertActive)
      RestoreToolButton(ButInsert);
    return;
  }
  // 4. - 5. The new picture is read on its own first, so that a failure
  // leaves everything as it was, a floating picture included.
  auto picture = std::make_unique<TBitmap>();
  if (!ReadInsertedPicture(AVIForm->OpenPictureDialog1->FileName(), *picture)) {
    if (!FInsertActive)
      RestoreToolButton(ButInsert);
    return;
  }
  // 3. A pasted picture or a text is fixed first; a picture inserted before
  // is dropped.
  if (Image1->Visible() && !FInsertActive)
    FixFloating();
  ButInsert->SetDown(true);
  ClearToolFlags();
  FInsertActive = true;
  Shape1->SetBounds(0, 0, 0, 0);
  FSelLeft = FSelTop = FSelWidth = FSelHeight = 0;
  FSelOutline = {};
  Shape1->SetVisible(false);
  FFloatBitmap = std::move(picture);
  // 6.
  FHistory.DropRedo();
  ButRedo->SetEnabled(false);
  ShowFloatingPicture();
}

bool TFormEditor::CopySelection(bool cut)
{
  if (!FImage || FImage->Empty())
    return false;
  // 1.
  TBitmap copy;
  copy.SetPixelFormat(pf24bit);
  if (Shape1->Visible()) {
    // 2. An outline without pixels (a click without a drag) selects
    // nothing: there is nothing to copy, and a cut must not whiten more.
    if (FSelWidth <= 0 || FSelHeight <= 0)
      return false;
    copy.SetSize(FSelWidth, FSelHeight);
    BitBlt(copy.Canvas(), 0, 0, FSelWidth, FSelHeight, FImage->Canvas(), FSelLeft, FSelTop, SRCCOPY);
    if (cut) {
      TCanvas* canvas = FImage->Canvas();
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(clWhite);
      canvas->FillRect(Rect(FSelLeft, FSelTop, FSelLeft + copy.Width(), FSelTop + copy.Height()));
    }
  } else {
    // 3.
    copy.Assign(*FImage);
    if (cut)
      PatBlt(FImage->Canvas(), 0, 0, FImage->Width(), FImage->Height(), WHITENESS);
  }
  // 4.
  Clipboard()->Assign(copy);
  ButPaste->SetEnabled(true);
  return true;
}

void TFormEditor::ButCopyClick(TObject*)
{
  // Nothing is copied while an item floats.
  if (Timer1->Enabled())
    return;
  CopySelection(false);
}

void TFormEditor::ButCutClick(TObject*)
{
  if (Timer1->Enabled() || !FImage || FImage->Empty())
    return;
  if (!CopySelection(true))
    return;
  PushUndo();
  PaintBox1->Repaint();
}

void TFormEditor::ButPasteClick(TObject*)
{
  // 1.
  if (Timer1->Enabled())
    return;
  // 2. - 4.
  auto picture = std::make_unique<TBitmap>();
  const bool pasted = Clipboard()->HasFormat(CF_BITMAP) && Clipboard()->GetBitmap(*picture) && !picture->Empty();
  FFloatBitmap = std::move(picture);
  if (!pasted)
    return;
  FFloatBitmap->SetPixelFormat(pf24bit);
  // 5. - 6. The tools stay as they are.
  FHistory.DropRedo();
  ButRedo->SetEnabled(false);
  ShowFloatingPicture();
}
