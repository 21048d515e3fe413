// The paint editor's life from showing to closing: the picture it opens,
// its message map, the tool windows it reopens and what it keeps between
// openings.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "app/PrivateMessages.h"
#include "editor/EditorToolWindows.h"
#include "editor/EditorZoom.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "frames/BitmapHelpers.h"
#include "platform/Blt.h"
#include "platform/CodecLimits.h"
#include "platform/Edition.h"
#include "platform/Exceptions.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ControlsCursor.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"

void TFormEditor::FormShow(TObject*)
{
  TAVIForm* main = AVIForm;
  // 1. The memory monitor, looked up anew each time.
  FMemoryStatusProc = {};
  if (main->FMemoryCheck && !main->FWin9x) {
    FMemoryStatusProc = FindMemoryStatusProc();
    if (!FMemoryStatusProc)
      main->FMemoryCheck = false;
  }
  if (IsEnglishEdition())
    ScrollBox1->SetDoubleBuffered(true);
  // 2.
  FScreenFormat = ScreenPixelFormat();
  // 3. A fresh history and no selection outline.
  ButUndo->SetEnabled(false);
  ButRedo->SetEnabled(false);
  ButClear->SetEnabled(false);
  Shape1->SetBounds(0, 0, 0, 0);
  Shape1->SetVisible(false);
  // 4. The filter window's list.
  if (FormFilters) {
    TComboBox* list = FormFilters->ComboBox1;
    list->Items()->Clear();
    for (const std::string& name : main->FFilterNames)
      list->Items()->Add(QString::fromStdString(name));
    if (list->Items()->Count() > 0 && main->FFilterIndex >= 0 && main->FFilterIndex < list->Items()->Count())
      list->SetItemIndex(main->FFilterIndex);
  }
  ButFilter->SetHint(main->FFilterName);
  AttachEditorToolWindows(*this);
  // 5.
  Panel4->SetVisible(main->FMemoryCheck);

  try {
    if (!main->FSelection.empty())
      OpenFrame(main->FSelection.front());
    else
      OpenEmpty();
  } catch (...) {
    // A picture that cannot be opened ends the showing at once: the editor
    // never stands open half-made, and the exception is reported.
    if (Modal())
      SetModalResult(mrCancel);
    else
      Close();
    throw;
  }
}

void TFormEditor::OpenFrame(int index)
{
  TAVIForm* main = AVIForm;
  if (index < 0 || index >= static_cast<int>(main->FSourceBitmaps.size()) || !main->FSourceBitmaps[index])
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
  const TFrameSource& stored = *main->FSourceBitmaps[index];

  // The editor keeps at least three 24-bit copies (picture, original, first
  // snapshot), so it takes no frame whose copy passes the limit the picture
  // readers keep to. The copies are made before anything changes, so a
  // failure leaves the editor as it was.
  const bool empty = stored.Width() <= 0 || stored.Height() <= 0;
  if (!empty && !PictureFits(stored.Width(), stored.Height(), 24))
    PictureTooLarge("24-bit", stored.Width(), stored.Height());
  const std::shared_ptr<const TBitmap> source = stored.Picture();
  auto image = std::make_unique<TBitmap>();
  image->Assign(*source);
  image->SetPixelFormat(pf24bit);
  auto original = std::make_unique<TBitmap>();
  original->SetPixelFormat(pf24bit);
  original->Assign(*image);
  auto floating = std::make_unique<TBitmap>();

  // 6.1 - 6.4
  FFrameIndex = index;
  StatusBar1->Panels()->Items(0)->SetText(Txt("EdFrame") + QString::number(FFrameIndex + 1));
  FFloatBitmap = std::move(floating);
  FImage = std::move(image);
  FOriginal = std::move(original);
  FSelLeft = FSelTop = FSelWidth = FSelHeight = 0;
  StatusBar1->Panels()->Items(1)->SetText(QStringLiteral("%1 x %2").arg(FImage->Width()).arg(FImage->Height()));

  // 6.5 The first snapshot, and the view at the kept zoom.
  PushUndo();
  ApplyZoom(FZoom);
  UpdateZoomButtons();

  // 6.6
  ButLoad->SetVisible(false);
  ButExit->SetVisible(true);
  ButAdd->SetVisible(true);
  ButAdd->SetEnabled(true);
  FSelectTool = ButSelect->Down();

  // 6.7 The tool windows open at the last close come back once the modal
  // loop runs, over the shown editor.
  const std::pair<bool, UINT> reopen[] = {{FPaletWasShown, WM_SHOWPALET},
                                          {FSelectFillWasShown, WM_SHOWSELECTFILL},
                                          {FFiltersWasShown, WM_SHOWFILTERS},
                                          {FWidthWasShown, WM_SHOWWIDTH}};
  for (const auto& [wasShown, message] : reopen)
    if (wasShown)
      PostMessage(Handle(), message, 0, 0);

  EnablePictureButtons(true);
}

void TFormEditor::OpenEmpty()
{
  TAVIForm* main = AVIForm;
  FSelLeft = FSelTop = FSelWidth = FSelHeight = 0;
  FFloatBitmap = std::make_unique<TBitmap>();
  FImage = std::make_unique<TBitmap>();
  FImage->SetPixelFormat(pf24bit);
  FOriginal = std::make_unique<TBitmap>();
  FOriginal->SetPixelFormat(pf24bit);
  StatusBar1->Panels()->Items(0)->SetText(QString());
  StatusBar1->Panels()->Items(1)->SetText(QString());
  PaintBox1->SetBounds(0, 0, 0, 0);
  FTextTool = FInsertActive = FEraserTool = FPenTool = FFillTool = FShapeTool = FPickColor = FSelectTool = false;
  ButLoad->SetVisible(true);
  ButAdd->SetVisible(main->FProjectOpen);
  ButAdd->SetEnabled(false);
  ButExit->SetVisible(false);
  ButPlus->SetEnabled(false);
  ButMinus->SetEnabled(false);
  for (TToolButton* b : {ButSelect, ButPen, ButShape, ButErase, ButBrush, ButText, ButInsert})
    b->SetDown(false);
  if (main->FMemoryCheck)
    CheckMemory();
  EnablePictureButtons(false);
}

void TFormEditor::EnablePictureButtons(bool enabled)
{
  // 8.
  for (TToolButton* b : {ButSelect, ButPen, ButShape, ButBrush, ButErase, ButText, ButInsert, ButFilter, ButSave,
                         ButGrid, ButCut, ButPaste, ButCopy})
    b->SetEnabled(enabled);
  ButGrid->SetDown(FGridOn);
  PaintBox1->Repaint();
}

void TFormEditor::UpdateZoomButtons()
{
  ButPlus->SetEnabled(FZoom < kEditorMaxZoom);
  ButMinus->SetEnabled(FZoom > kEditorMinZoom);
}

void TFormEditor::FormActivate(TObject*)
{
  // An empty editor keeps paste off whatever the clipboard holds.
  if (PaintBox1->Width() >= 1 && PaintBox1->Height() >= 1)
    ButPaste->SetEnabled(Clipboard()->HasFormat(CF_BITMAP));
}

void TFormEditor::Dispatch(TMessage& Message)
{
  switch (Message.Msg) {
  case WM_MOUSEWHEEL: WMMouseWheel(Message); break;
  case WM_SHOWPALET: ShowPaletWindow(Message); break;
  case WM_SHOWSELECTFILL: ShowSelectFillWindow(Message); break;
  case WM_SHOWFILTERS: ShowFiltersWindow(Message); break;
  case WM_SHOWWIDTH: ShowWidthWindow(Message); break;
  default: TForm::Dispatch(Message); break;
  }
}

void TFormEditor::ShowToolWindow(TForm* window, int left, int top)
{
  if (!window)
    return;
  window->SetLeft(left);
  window->SetTop(top);
  window->Show();
  window->BringToFront();
  // The keyboard stays with the editor.
  FrameWindow()->activateWindow();
}

void TFormEditor::ShowPaletWindow(TMessage&) { ShowToolWindow(FormPalet, FPaletLeft, FPaletTop); }

void TFormEditor::ShowSelectFillWindow(TMessage&) { ShowToolWindow(FormSelectFill, FSelectFillLeft, FSelectFillTop); }

void TFormEditor::ShowFiltersWindow(TMessage&) { ShowToolWindow(FormFilters, FFiltersLeft, FFiltersTop); }

void TFormEditor::ShowWidthWindow(TMessage&) { ShowToolWindow(FormWidth, FWidthLeft, FWidthTop); }

void TFormEditor::ToolBar1MouseMove(TObject*, TShiftState, int, int)
{
  if (Screen)
    Screen->SetCursor(crDefault);
  StatusBar1->Panels()->Items(6)->SetText(Txt("EdStatusXY"));
  if (FormShape && FormShape->Visible())
    FormShape->Close();
  if (Visible() && !FrameWindow()->isActiveWindow())
    FrameWindow()->activateWindow();
}

void TFormEditor::FormCloseQuery(TObject*, bool& CanClose)
{
  // 1. A floating picture that was not fixed is dropped.
  FSelectTool = false;
  Image1->ClearPicture();
  Image1->SetVisible(false);
  if (ButInsert->Down())
    ButInsert->SetDown(false);
  // Nothing floats any more: the next opening must not take the insert
  // tool for active.
  FInsertActive = false;
  FFloatDragging = false;
  SetKeyPreview(false);
  if (ButGrid->Down())
    ButGrid->SetDown(false);
  PaintBox1->SetBounds(0, 0, 0, 0);
  // 2. The filter dialogs work on the frames again.
  if (AVIForm)
    AVIForm->FEffectsOnFrames = true;
  // 3. Every opening starts with an empty history.
  FTypedText.clear();
  FHistory.Clear();
  // 4. The text tool does not survive a close.
  Timer1->SetEnabled(false);
  if (FTextTool) {
    FTextTool = false;
    ButText->SetDown(false);
    ButSelect->SetDown(true);
    FSelectTool = true;
  }
  // 5. Which tool windows were open, for the next opening.
  auto closeWindow = [](TForm* window, bool& wasShown) {
    wasShown = window && window->Visible();
    if (wasShown)
      window->Close();
  };
  closeWindow(FormPalet, FPaletWasShown);
  closeWindow(FormFilters, FFiltersWasShown);
  closeWindow(FormSelectFill, FSelectFillWasShown);
  closeWindow(FormWidth, FWidthWasShown);
  if (IsEnglishEdition()) {
    ScrollBox1->SetDoubleBuffered(false);
    FMemoryStatusProc = {};
  }
  // 6.
  CanClose = true;
}
