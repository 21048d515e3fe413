#pragma once

#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/Menus.h"

#include <QToolButton>
#include <QWidget>

#include <vector>

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// A button of a tool bar. Check buttons stay down until clicked again;
// adjacent Grouped check buttons are exclusive (a down one comes up only
// when another goes down, unless AllowAllUp). A drop-down button opens its
// DropdownMenu from its arrow; a plain button with a DropdownMenu opens it
// when clicked. Setting Down runs no handler.
class TToolButton : public TWidgetControl<QToolButton>, public TActionClient {
public:
  explicit TToolButton(QWidget* parent);
  ~TToolButton() override;
  const char* ClassName() const override { return "TToolButton"; }

  TToolBar* ToolBar() const;
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle value);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  bool Down() const;
  void SetDown(bool value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool value) { FGrouped = value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* menu);
  TAction* Action() const { return LinkedAction(); }
  void SetAction(TAction* action) { LinkAction(action); }
  // The button's place on its tool bar.
  int Index() const;
  void Click() override { click(); }

  // The bar's images changed.
  void UpdateImage();

protected:
  bool ClicksOnMouseUp() const override { return false; }
  void ActionChanged(TAction* action) override;
  void paintEvent(QPaintEvent* e) override;

private:
  friend class TToolBar;
  void Clicked();
  void ApplyStyle();
  std::vector<TToolButton*> Group();
  TToolButtonStyle FStyle = tbsButton;
  QString FCaption;
  bool FGrouped = false;
  bool FAllowAllUp = false;
  int FImageIndex = -1;
  QPointer<TPopupMenu> FDropdownMenu;
  bool FDying = false;
};

// A row of tool buttons and other controls, placed from the left in the
// order they were made.
class TToolBar : public TWidgetControl<QWidget> {
public:
  explicit TToolBar(QWidget* parent);
  const char* ClassName() const override { return "TToolBar"; }
  int ButtonCount() const;
  TToolButton* Buttons(int index) const;
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int value);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* images);
  TImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TImageList* images) { FDisabledImages = images; }
  TImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TImageList* images) { FHotImages = images; }
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  // A wrapping bar starts a new row of buttons where the next one would
  // pass its right edge (a bar one button wide stands its buttons in a column).
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool value);
  // Places the buttons again (done by itself as buttons come and go).
  void ArrangeButtons();

protected:
  void ChildBoundsChanged(TControl* child) override;
  void Resized() override;

private:
  friend class TToolButton;
  int FArranging = 0;
  std::vector<TToolButton*> OrderedButtons() const;
  std::vector<TControl*> OrderedControls() const;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  QPointer<TImageList> FImages;
  QPointer<TImageList> FDisabledImages;
  QPointer<TImageList> FHotImages;
  bool FShowCaptions = false;
  bool FFlat = true;
  bool FWrapable = false;
};

// Holds tool bars (and other controls) as bands at free positions on rows
// RowSize pixels apart; a band's top is 2 pixels into its row. The user
// drags a band by its grabber, left of the band. With AutoSize the bar's
// height follows the rows in use. Shown bands never overlap and lie whole
// inside the bar: whenever one is placed, sized or shown, or the bar's width
// changes, a band that would cover one on its left, or that one's grabber,
// moves right of it (as far as a dragged band pushes); one that would pass
// the right edge moves left, and a row too full for its bands passes its
// last one to the row below. Bands placed while the bar is not on screen
// (the stored places, read before the window shows) are laid out together
// when it shows.
class TControlBar : public TWidgetControl<QWidget> {
public:
  explicit TControlBar(QWidget* parent);
  const char* ClassName() const override { return "TControlBar"; }
  int RowSize() const { return FRowSize; }
  void SetRowSize(int value);
  bool RowSnap() const { return FRowSnap; }
  void SetRowSnap(bool value) { FRowSnap = value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // The band (child control) whose grabber is at the point, or nullptr.
  TControl* BandAtGrabber(int x, int y) const;
  // Moves a band to a position, as a drag of the user ends there: the top
  // snaps to a row and bands it now covers on that row move right.
  void MoveBand(TControl* band, int left, int top);

  static constexpr int GrabberWidth = 11;
  static constexpr int BandInset = 2;
  // The least room between a band and the one on its left: its grabber's
  // second ridge, drawn 4 to 5 px left of it, stays in sight.
  static constexpr int MinBandGap = 5;

protected:
  void ChildBoundsChanged(TControl* child) override;
  void Resized() override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  std::vector<TControl*> Bands() const;
  int SnapTop(int top) const;
  void PlaceBand(TControl* band, int left, int top);
  int InsideLeft(const TControl* band, int left) const;
  // dropped: the band the user just let go, which keeps its row.
  void KeepBandsApart(const TControl* dropped = nullptr);
  void UpdateHeight();
  int FRowSize = 26;
  bool FRowSnap = true;
  bool FAutoSize = false;
  int FPlacing = 0;
  int FLaidWidth = -1;
  TControl* FDragged = nullptr;
  QPoint FDragStart;
  QPoint FBandStart;
};
