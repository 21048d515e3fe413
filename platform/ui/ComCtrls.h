#pragma once

#include "platform/ui/Controls.h"

#include <QProgressBar>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>

#include <memory>
#include <vector>

enum TProgressBarOrientation { pbHorizontal, pbVertical };
enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto, tsManual };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

// Min..Max with Position clamped into the range. The bar shows no text.
class TProgressBar : public TWidgetControl<QProgressBar> {
public:
  explicit TProgressBar(QWidget* parent);
  const char* ClassName() const override { return "TProgressBar"; }
  int Min() const { return minimum(); }
  void SetMin(int value) { setMinimum(value); }
  int Max() const { return maximum(); }
  void SetMax(int value) { setMaximum(value); }
  int Position() const { return value(); }
  void SetPosition(int value);
  int Step() const { return FStep; }
  void SetStep(int value) { FStep = value; }
  // Adds Step; past Max the bar starts again from Min.
  void StepIt();
  void StepBy(int delta);
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool value) { FSmooth = value; }
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation value);
  // clDefault keeps the style's colour.
  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor value);

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
  void ApplyColor() override;

private:
  int FStep = 10;
  bool FSmooth = false;
  TProgressBarOrientation FOrientation = pbHorizontal;
  TColor FBarColor = clDefault;
};

class TStatusBar;

class TStatusPanel {
public:
  TStatusPanel(TStatusBar* owner) : FOwner(owner) {}
  QString Text() const { return FText; }
  void SetText(const QString& value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel value);
  int Index() const;

private:
  TStatusBar* FOwner;
  QString FText;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels {
public:
  explicit TStatusPanels(TStatusBar* owner) : FOwner(owner) {}
  int Count() const { return static_cast<int>(FPanels.size()); }
  TStatusPanel* Items(int index) const;
  TStatusPanel* operator[](int index) const { return Items(index); }
  TStatusPanel* Add();
  void Delete(int index);
  void Clear();
  int IndexOf(const TStatusPanel* panel) const;

private:
  TStatusBar* FOwner;
  std::vector<std::unique_ptr<TStatusPanel>> FPanels;
};

// Panels of fixed width from the left (the last one reaches the right
// edge), or one simple text. Controls can be placed over it.
class TStatusBar : public TWidgetControl<QWidget> {
public:
  explicit TStatusBar(QWidget* parent);
  const char* ClassName() const override { return "TStatusBar"; }
  TStatusPanels* Panels() { return &FPanels; }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool value);
  QString SimpleText() const { return FSimpleText; }
  void SetSimpleText(const QString& value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value) { FSizeGrip = value; }
  // The rectangle of panel index in the bar's coordinates.
  TRect PanelRect(int index) const;
  // The width a panel needs to show the text whole, with a little room
  // either side.
  int PanelWidthFor(const QString& text) const;
  // Panel index's text as the bar draws it: whole when it fits, else cut in
  // the middle with an ellipsis, so that a path keeps its start and its
  // file name.
  QString ShownText(int index) const;

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  TStatusPanels FPanels;
  bool FSimplePanel = false;
  QString FSimpleText;
  bool FSizeGrip = true;
};

// A slider. Position is clamped into Min..Max; OnChange runs when it moves,
// by the user or from code (SetPositionSilently runs nothing).
class TTrackBar : public TWidgetControl<QSlider> {
public:
  explicit TTrackBar(QWidget* parent);
  const char* ClassName() const override { return "TTrackBar"; }
  int Min() const { return minimum(); }
  void SetMin(int value);
  int Max() const { return maximum(); }
  void SetMax(int value);
  int Position() const { return value(); }
  void SetPosition(int value);
  void SetPositionSilently(int value);
  int Frequency() const { return FFrequency; }
  void SetFrequency(int value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark value);
  TTrackBarOrientation Orientation() const { return orientation() == Qt::Horizontal ? trHorizontal : trVertical; }
  void SetOrientation(TTrackBarOrientation value);
  int LineSize() const { return singleStep(); }
  void SetLineSize(int value) { setSingleStep(value); }
  int PageSize() const { return pageStep(); }
  void SetPageSize(int value) { setPageStep(value); }
  TNotifyEvent OnChange;

protected:
  bool ClicksOnMouseUp() const override { return false; }
  virtual void Changed();

private:
  void ApplyTicks();
  int FFrequency = 1;
  TTickStyle FTickStyle = tsAuto;
  TTickMark FTickMarks = tmBottomRight;
};

class TPageControl;

// A page of a page control. OnShow runs when the page comes to front on a
// page control that is on screen.
class TTabSheet : public TWidgetControl<QWidget> {
public:
  explicit TTabSheet(TPageControl* pageControl);
  const char* ClassName() const override { return "TTabSheet"; }
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* pageControl);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  int PageIndex() const;
  void SetPageIndex(int value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

private:
  TPageControl* FPageControl = nullptr;
  QString FCaption;
  bool FTabVisible = true;
};

// Tabbed pages. Changing the page from code runs no OnChange; the user's
// change does.
class TPageControl : public TWidgetControl<QTabWidget> {
public:
  explicit TPageControl(QWidget* parent);
  const char* ClassName() const override { return "TPageControl"; }
  int PageCount() const { return count(); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const { return currentIndex(); }
  void SetActivePageIndex(int value);
  TNotifyEvent OnChange;

protected:
  bool ClicksOnMouseUp() const override { return false; }

private:
  friend class TTabSheet;
  int FCodeChange = 0;
};
