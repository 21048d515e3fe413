// The list view: a virtual list of the frames in one of four styles. It
// holds only the frame count and asks for a row's texts when it shows it.
#include "app/AVIForm.h"

#include "frames/ListFrameNames.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"

namespace {

void ShowListStyle(TAVIForm& form, TViewStyle style, TAction* checkedAction)
{
  if (form.FPanelsView) {
    form.FPanelsView = false;
    form.FreeCells();
    form.ListView1->SetPopupMenu(form.PopupMenu5);
    form.ListView1->Show();
    form.ScrollBox2->Hide();
    form.ListView1->Items()->SetCount(form.FrameCount());
    // The current frame's row is marked, not selected: the selection stays
    // as it is until the user picks a row.
    if (!form.FSelection.empty() && form.FSelection.front() < form.ListView1->Items()->Count()) {
      const int current = form.FSelection.front();
      form.ListView1->SetItemFocused(form.ListView1->Items()->Item(current));
      form.ListView1->SetDropTarget(form.ListView1->Items()->Item(current));
      form.ListView1->Items()->Item(current)->MakeVisible(false);
    }
  }
  form.ListView1->SetViewStyle(style);
  form.ActionSaveProject->SetEnabled(true);
  form.CheckViewAction(checkedAction);
}

} // namespace

void TAVIForm::ActionIconsExecute(TObject*) { ShowListStyle(*this, vsIcon, ActionIcons); }
void TAVIForm::ActionSmalliconExecute(TObject*) { ShowListStyle(*this, vsSmallIcon, ActionSmallicon); }
void TAVIForm::ActionListExecute(TObject*) { ShowListStyle(*this, vsList, ActionList); }
void TAVIForm::ActionReportExecute(TObject*) { ShowListStyle(*this, vsReport, ActionReport); }

void TAVIForm::ListView1Data(TObject*, TListItem* Item)
{
  const int i = Item->Index();
  if (i < 0 || i >= FrameCount())
    return;
  const QString name = ListFrameName(FFileNames[i], FListNameMode);
  if (ListView1->ViewStyle() == vsReport) {
    Item->SetStateIndex(0);
    Item->SetImageIndex(-1);
    TListSubItems* columns = Item->SubItems();
    columns->Add(QString::number(i + 1));
    columns->Add(name);
    columns->Add(QString::number(FSubImageIndexes[i]));
    columns->Add(QString::number(FDelays[i]));
  } else {
    Item->SetCaption(ListFrameCaption(i, name, FDelays[i]));
    Item->SetImageIndex(0);
    Item->SetStateIndex(-1);
  }
}

void TAVIForm::ListView1SelectItem(TObject*, TListItem* Item, bool Selected)
{
  // The mark of the row that was current when the list came up goes once a
  // row is picked; kept, it would look like a second selected row.
  if (Selected)
    ListView1->SetDropTarget(nullptr);
  // While the animation plays the list only shows the frames.
  if (FPlaying)
    return;
  if (!Selected) {
    ActionUp->SetEnabled(false);
    ActionDown->SetEnabled(false);
    UpdateActions(false);
    return;
  }
  const int i = Item->Index();
  if (i < 0 || i >= FrameCount())
    return;
  FSelection = {i};
  ShowFrame(i);
  ActionUp->SetEnabled(i > 0);
  ActionDown->SetEnabled(i < ListView1->Items()->Count() - 1);
  UpdateActions(true);
}
