#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/ControlsStrings.h"
#include "platform/Picture.h"

#include <QGroupBox>
#include <QPaintEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

class TBitmap;
class TCanvas;

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// Draws a 3-D frame of the given width inside r (raised or lowered).
void DrawFrame3D(QPainter& painter, QRect& r, const QColor& topLeft, const QColor& bottomRight, int width);

// A container with bevels and a centred caption.
class TPanel : public TWidgetControl<QWidget> {
public:
  explicit TPanel(QWidget* parent);
  const char* ClassName() const override { return "TPanel"; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // A panel covered by its picture keeps its caption (for its hint and
  // readers) without drawing it, so no piece of it shows around the picture.
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool value);
  // The area inside the bevels and the border.
  QRect AlignArea() override;

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  QString FCaption;
  TPanelBevel FBevelOuter = bvRaised;
  TPanelBevel FBevelInner = bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TAlignment FAlignment = taCenter;
  bool FShowCaption = true;
};

// A panel-like container that a frame class fills with its own controls.
class TFrame : public TWidgetControl<QWidget> {
public:
  explicit TFrame(QWidget* parent);
  const char* ClassName() const override { return "TFrame"; }
};

class TBevel : public TWidgetControl<QWidget> {
public:
  explicit TBevel(QWidget* parent);
  const char* ClassName() const override { return "TBevel"; }
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle value);

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// A figure drawn with a pen and a brush, as a canvas draws it, filling
// the control (squares and circles centred in it).
class TShape : public TWidgetControl<QWidget> {
public:
  explicit TShape(QWidget* parent);
  const char* ClassName() const override { return "TShape"; }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType value);
  TPen* Pen() { return &FPen; }
  TBrush* Brush() { return &FBrush; }

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  TShapeType FShape = stRectangle;
  TPen FPen;
  TBrush FBrush;
};

// Shows a picture. Canvas draws on the picture's bitmap (a picture of
// another class becomes a bitmap first); an empty picture becomes a white
// bitmap of the control's size. Any change of the picture repaints.
class TImage : public TWidgetControl<QWidget> {
public:
  explicit TImage(QWidget* parent);
  ~TImage() override;
  const char* ClassName() const override { return "TImage"; }

  TPicture* Picture() const { return FPicture.get(); }
  // Shorthands over Picture(): its bitmap (made, empty, when it has no
  // graphic), whether it shows nothing, a copy of a bitmap (nullptr empties
  // it).
  TBitmap* PictureBitmap();
  bool PictureEmpty() const;
  void AssignPicture(const TBitmap* bitmap);
  void ClearPicture() { AssignPicture(nullptr); }
  TCanvas* Canvas();

  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  // Sets the graphic's Transparent (pixels of a bitmap's transparent colour
  // show the parent through), now and for every graphic assigned later.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  // The control takes the picture's size.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  void PictureChanged();
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FProportional = false;
  bool FCenter = false;
  bool FTransparent = false;
  bool FAutoSize = false;
};

// A surface the OnPaint handler draws on through Canvas. The drawing goes to
// a bitmap of the control's size that is then shown; drawing on Canvas
// outside OnPaint shows as well. (A bitmap rather than a canvas over the
// widget's painter, so that the whole canvas works here: reading Pixels,
// FloodFill, CopyRect from it, drawing between paints.)
class TPaintBox : public TWidgetControl<QWidget> {
public:
  explicit TPaintBox(QWidget* parent);
  ~TPaintBox() override;
  const char* ClassName() const override { return "TPaintBox"; }
  TCanvas* Canvas();
  // The bitmap behind Canvas.
  TBitmap* Bitmap() { return FBitmap.get(); }
  void Invalidate() override;
  void Repaint() override;
  TNotifyEvent OnPaint;

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  void PrepareBitmap();
  std::unique_ptr<TBitmap> FBitmap;
  bool FPainting = false;
  bool FBlitPending = false;
  bool FPaintPending = false;
  // The handler drew on the canvas during the paint running now.
  bool FDrawnInPaint = false;
};

// A bar the user drags to resize the aligned control beside it (the one it
// follows on its own edge).
class TSplitter : public TWidgetControl<QWidget> {
public:
  explicit TSplitter(QWidget* parent);
  const char* ClassName() const override { return "TSplitter"; }
  int MinSize() const { return FMinSize; }
  void SetMinSize(int value) { FMinSize = std::max(1, value); }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool value);
  TNotifyEvent OnMoved;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void AlignChanged() override;

private:
  TControl* FindTarget() const;
  bool Horizontal() const;
  int FMinSize = 30;
  bool FBeveled = false;
  TControl* FTarget = nullptr;
  QPoint FStart;
  int FStartSize = 0;
  int FMaxSize = 0;
  bool FMoved = false;
};

// Radio buttons for Items, in Columns. ItemIndex set from code runs OnClick
// as a click does; SetItemIndexSilently does not.
class TRadioGroup : public TWidgetControl<QGroupBox> {
public:
  explicit TRadioGroup(QWidget* parent);
  const char* ClassName() const override { return "TRadioGroup"; }
  QString Caption() const { return title(); }
  void SetCaption(const QString& value) { setTitle(value); }
  TSimpleControlStrings* Items() { return &FItems; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  void SetItemIndexSilently(int value);
  int Columns() const { return FColumns; }
  void SetColumns(int value);
  // The radio button of item index (nullptr when out of range).
  QRadioButton* Buttons(int index) const;

protected:
  bool ClicksOnMouseUp() const override { return false; }
  void Resized() override { ArrangeButtons(); }

private:
  void RebuildButtons();
  void ArrangeButtons();
  void CheckButton(int index);
  TSimpleControlStrings FItems;
  std::vector<QRadioButton*> FButtons;
  int FItemIndex = -1;
  int FColumns = 1;
};

class TScrollBox;

// A scroll bar of a scroll box. Range is the extent of the scrolled area
// (0: the extent of the children); Position runs from 0 to Range minus the
// visible size.
class TControlScrollBar {
public:
  TControlScrollBar(TScrollBox* owner, Qt::Orientation orientation) : FOwner(owner), FOrientation(orientation) {}
  int Range() const;
  void SetRange(int value);
  int Position() const;
  void SetPosition(int value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Tracking() const { return FTracking; }
  void SetTracking(bool value) { FTracking = value; }

private:
  friend class TScrollBox;
  QScrollBar* Bar() const;
  TScrollBox* FOwner;
  Qt::Orientation FOrientation;
  int FRange = 0;
  int FIncrement = 8;
  bool FVisible = true;
  bool FTracking = false;
};

// A scrolled container. Children are placed in a scrolled area; their Left
// and Top count from the visible origin, so they change as it scrolls.
class TScrollBox : public TWidgetControl<QScrollArea> {
public:
  explicit TScrollBox(QWidget* parent);
  const char* ClassName() const override { return "TScrollBox"; }
  TControlScrollBar* HorzScrollBar() { return &FHorz; }
  TControlScrollBar* VertScrollBar() { return &FVert; }
  QWidget* ClientWidget() override { return FContent; }
  // The visible area (inside the frame and the scroll bars).
  int ClientWidth() const override;
  int ClientHeight() const override;
  void ScrollInView(TControl* control);

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Window; }
  void ApplyColor() override;
  void ChildBoundsChanged(TControl*) override { UpdateRange(); }
  void Resized() override { UpdateRange(); }

private:
  friend class TControlScrollBar;
  QSize ViewportSize() const;
  QSize ChildrenExtent() const;
  void UpdateRange();
  TControlClientArea* FContent;
  TControlScrollBar FHorz;
  TControlScrollBar FVert;
  bool FUpdating = false;
};
