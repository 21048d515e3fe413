// The frame views' design settings and the handlers of the preview, the
// flip commands, the Panels view and the list view.
#include "app/AVIForm.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBars.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The list view's frame picture: a small landscape in a frame, drawn here so
// that the program ships no picture file for it.
QPixmap FramePicture(int size)
{
  // The sizes all follow from size. For 32, m is 4 and the frame starts at (4, 6) and is 24 wide
  // and 20 high; for 16, m is 2 and it starts at (2, 3), 12 by 10.
  QPixmap pixmap(size, size);
  // A new pixmap's contents are undefined, so the margin around the frame has to be cleared.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const int m = size / 8;
  const QRect frame(m, m + size / 16, size - 2 * m, size - 2 * m - size / 8);
  painter.fillRect(frame, QColor(0x9c, 0xc8, 0xf0));
  QPolygon hill;
  // For size 32 the points are (4, 25), (12, 16), (20, 20), (27, 12) and (27, 25): two slopes that
  // close along the frame's bottom edge.
  hill << QPoint(frame.left(), frame.bottom())
       << QPoint(frame.left() + frame.width() / 3, frame.top() + frame.height() / 2)
       << QPoint(frame.left() + frame.width() * 2 / 3, frame.bottom() - frame.height() / 4)
       << QPoint(frame.right(), frame.top() + frame.height() / 3) << QPoint(frame.right(), frame.bottom());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3a, 0x8a, 0x3a));
  painter.drawPolygon(hill);
  painter.setPen(QColor(0x40, 0x40, 0x40));
  // With the hill's brush still set, drawRect would fill the whole picture green.
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the size is cut
  // by one to keep the line on the frame's own edge.
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  return pixmap;
}

} // namespace

// Joins the controls to the form's handlers. The controls, menus and actions used here must exist
// already, and as each handler holds this, the form must outlive their use.
void TAVIForm::CreateFrameViews()
{
  // Each list holds one picture, so 0 is the only image index that ListView1Data can give, with -1
  // for none.
  ImageListLarge = new TImageList(this, 32, 32);
  ImageListLarge->Add(FramePicture(32));
  ImageList2 = new TImageList(this, 16, 16);
  ImageList2->Add(FramePicture(16));

  // The paint box shows the canvas itself: the preview panel's bevel and
  // border take the two pixels on each side that LayoutPreview adds.
  PanelImage->SetBorderWidth(1);
  PaintBox1->SetPopupMenu(PopupMenu4);
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  PaintBox1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintBox1MouseDown(Sender, Button, Shift, X, Y);
  };
  PaintBox1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    PaintBox1MouseMove(Sender, Shift, X, Y);
  };
  PaintBox1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintBox1MouseUp(Sender, Button, Shift, X, Y);
  };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  ControlBar1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ControlBar1MouseUp(Sender, Button, Shift, X, Y);
  };
  Splitter2->OnMoved = [this](TObject* Sender) { Splitter2Moved(Sender); };

  // The flip commands and their check marks.
  ToolButFlip->OnClick = [this](TObject* Sender) { ToolButFlipClick(Sender); };
  // The same command sits in two menus, so both items get one handler; the tool button above
  // shares it too.
  for (TMenuItem* item : {ItemNormal, ItemNormal2})
    item->OnClick = [this](TObject* Sender) { ToolButFlipClick(Sender); };
  for (TMenuItem* item : {ItemHorizontal, ItemHorizontal2})
    item->OnClick = [this](TObject* Sender) { ItemHorizontalClick(Sender); };
  for (TMenuItem* item : {ItemVertical, ItemVertical2})
    item->OnClick = [this](TObject* Sender) { ItemVerticalClick(Sender); };
  for (TMenuItem* item : {ItemHorizVert, ItemHorizVert2})
    item->OnClick = [this](TObject* Sender) { ItemHorizVertClick(Sender); };
  // The flip mode belongs to the frame, so the check marks are worked out anew from the current
  // frame each time a menu opens.
  Effects1->OnClick = [this](TObject* Sender) { Effects1Click(Sender); };
  PopupMenu1->OnPopup = [this](TObject* Sender) { PopupMenu1Popup(Sender); };

  // The Panels view.
  ScrollBox2->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState, int, int) {
    ScrollBox2MouseUp(Sender, Button);
  };
  ActionPanels->OnExecute = [this](TObject* Sender) { ActionPanelsExecute(Sender); };

  // The list view.
  ListView1->SetOwnerData(true);
  // One row at a time is the normal state: ActionSelAllExecute turns multiple selection on, and
  // ActionDeleteExecute turns it off again.
  ListView1->SetMultiSelect(false);
  ListView1->SetRowSelect(true);
  ListView1->SetGridLines(true);
  // The current frame's row stays marked while another control has the focus.
  ListView1->SetHideSelection(false);
  ListView1->SetColumnClick(false);
  ListView1->Constraints()->SetMinWidth(100);
  ListView1->SetShowHint(true);
  ListView1->SetPopupMenu(PopupMenu5);
  ListView1->SetLargeImages(ImageListLarge);
  ListView1->SetSmallImages(ImageList2);
  // In report style ListView1Data shows the picture as the state image and in the other styles as
  // the item's image, so the small list serves for both.
  ListView1->SetStateImages(ImageList2);
  ListView1->SetViewStyle(vsReport);
  ListView1->OnData = [this](TObject* Sender, TListItem* Item) { ListView1Data(Sender, Item); };
  // Commands that select rows themselves take this handler out of OnSelectItem and put the same
  // one back, so it has to be set before they run.
  ListView1->OnSelectItem = [this](TObject* Sender, TListItem* Item, bool Selected) {
    ListView1SelectItem(Sender, Item, Selected);
  };
  // These four differ only in the style they pass to ShowListStyle, which also leaves the Panels
  // view when that is showing.
  ActionIcons->OnExecute = [this](TObject* Sender) { ActionIconsExecute(Sender); };
  ActionSmallicon->OnExecute = [this](TObject* Sender) { ActionSmalliconExecute(Sender); };
  ActionList->OnExecute = [this](TObject* Sender) { ActionListExecute(Sender); };
  ActionReport->OnExecute = [this](TObject* Sender) { ActionReportExecute(Sender); };
  ActionDelay->OnExecute = [this](TObject* Sender) { ActionDelayExecute(Sender); };
  ActionColor->OnExecute = [this](TObject* Sender) { ActionColorExecute(Sender); };

  // The commands on the selected frames.
  ActionDelete->OnExecute = [this](TObject* Sender) { ActionDeleteExecute(Sender); };
  // The up, down, delete and copy handlers test the selection themselves, so running one with
  // nothing selected does no harm to the frames.
  ActionUp->OnExecute = [this](TObject* Sender) { ActionUpExecute(Sender); };
  ActionDown->OnExecute = [this](TObject* Sender) { ActionDownExecute(Sender); };
  ActionCopy->OnExecute = [this](TObject* Sender) { ActionCopyExecute(Sender); };
  ActionClone->OnExecute = [this](TObject* Sender) { ActionCloneExecute(Sender); };
  ActionRefresh->OnExecute = [this](TObject* Sender) { ActionRefreshExecute(Sender); };
  ActionProperties->OnExecute = [this](TObject* Sender) { ActionPropertiesExecute(Sender); };
  ActionSelAll->OnExecute = [this](TObject* Sender) { ActionSelAllExecute(Sender); };
}
