/*
 * Declares the gauge's kinds and its widget. Reads are plain inline getters, while writes go
 * through setters that keep the range in order and request a repaint.
 */
#pragma once

#include "platform/ui/Controls.h"

#include <QWidget>

enum TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };

// A progress gauge with its percentage written over it. Progress is clamped
// into MinValue..MaxValue.
class TCGauge : public TWidgetControl<QWidget> {
public:
  explicit TCGauge(QWidget* parent);
  const char* ClassName() const override { return "TCGauge"; }
  TGaugeKind Kind() const { return FKind; }
  void SetKind(TGaugeKind value);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value);
  int Progress() const { return FProgress; }
  void SetProgress(int value);
  // A negative value steps back, and the result stops at the ends of the range: 95 plus 10 gives
  // 100 by default.
  void AddProgress(int value) { SetProgress(FProgress + value); }
  int PercentDone() const;
  TColor ForeColor() const { return FForeColor; }
  void SetForeColor(TColor value);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool value);

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  TGaugeKind FKind = gkHorizontalBar;
  // The defaults must satisfy minimum <= progress <= maximum, since the setters build on that
  // order.
  int FMinValue = 0;
  int FMaxValue = 100;
  int FProgress = 0;
  TColor FForeColor = clBlack;
  TColor FBackColor = clWhite;
  bool FShowText = true;
};
