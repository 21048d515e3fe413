// The filter button: the current filter applied to the picture, or to the
// chosen rectangle only, as one undo step; a release away from the
// button's middle opens the filter window instead.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "editor/EditorFilterTable.h"
#include "editor/FormFilters.h"
#include "platform/Blt.h"
#include "platform/Texts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"

void TFormEditor::PrepareSelectionCopy()
{
  // A selection one pixel thin is no selection: the whole picture is filtered.
  const bool selection = FSelWidth > 1 && FSelHeight > 1;
  const int width = selection ? FSelWidth : (FImage ? FImage->Width() : 0);
  const int height = selection ? FSelHeight : (FImage ? FImage->Height() : 0);
  auto copy = std::make_unique<TBitmap>();
  copy->SetPixelFormat(pf24bit);
  copy->SetSize(width, height);
  FSelectionCopyLeft = selection ? FSelLeft : 0;
  FSelectionCopyTop = selection ? FSelTop : 0;
  if (FImage && !copy->Empty())
    BitBlt(copy->Canvas(), 0, 0, width, height, FImage->Canvas(), FSelectionCopyLeft, FSelectionCopyTop, SRCCOPY);
  FSelectionCopy = std::move(copy);
}

bool TFormEditor::FilterCopyTooSmall()
{
  const EditorFilter* filter = AVIForm ? FindEditorFilter(AVIForm->FFilterName) : nullptr;
  if (!filter || !FSelectionCopy || filter->MinimumSide == 0)
    return false;
  if (FSelectionCopy->Width() >= filter->MinimumSide && FSelectionCopy->Height() >= filter->MinimumSide)
    return false;
  ShowMessage(Txt("FilterTooSmall"));
  return true;
}

void TFormEditor::ButFilterMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y)
{
  // 1. What floats goes into the picture first, and the text tool gives way
  // to the select tool.
  if (Image1->Visible())
    FixFloating();
  if (ButText->Down()) {
    ButText->SetDown(false);
    FTextTool = false;
    ButSelect->SetDown(true);
    FSelectTool = true;
  }
  // 2.
  PrepareSelectionCopy();
  // 3. Away from the button's middle: the filter window, nothing applied.
  const bool fromOptions = FormFilters && Sender == FormFilters->XiButton1;
  if (!fromOptions && (X < 1 || X >= FToolCorner || Y < 1 || Y >= FToolCorner)) {
    if (!FormFilters)
      return;
    if (!FormFilters->Visible()) {
      ShowToolWindow(FormFilters, FFiltersLeft, FFiltersTop);
    } else {
      FormFilters->BringToFront();
      FrameWindow()->activateWindow();
    }
    return;
  }
  // 4. A filter the editor does not apply (one that needs two frames)
  // changes nothing and records nothing; so does an empty picture.
  const EditorFilter* filter = AVIForm ? FindEditorFilter(AVIForm->FFilterName) : nullptr;
  if (!filter || !FImage || FSelectionCopy->Empty())
    return;
  if (FilterCopyTooSmall())
    return;
  filter->Apply(*FSelectionCopy, *AVIForm, AVIForm->FBackBitmap.get());
  // 5.
  BitBlt(FImage->Canvas(), FSelectionCopyLeft, FSelectionCopyTop, FSelectionCopy->Width(), FSelectionCopy->Height(),
         FSelectionCopy->Canvas(), 0, 0, SRCCOPY);
  // 6. One undo step; what was undone before is gone.
  PushUndo();
  PaintBox1->Repaint();
}
