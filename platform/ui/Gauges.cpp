/*
 * Keeps a progress value within a range and paints it as a bar, pie, needle or bare text. The
 * setters store their value and ask for a repaint; paintEvent later derives the picture from
 * PercentDone.
 */
#include "platform/ui/Gauges.h"

#include <QPainter>

#include <cmath>

#include <algorithm>

TCGauge::TCGauge(QWidget* parent) : TWidgetControl<QWidget>(parent)
{
  SetBounds(0, 0, 100, 100);
}

void TCGauge::SetKind(TGaugeKind value)
{
  FKind = value;
  update();
}

void TCGauge::SetMinValue(int value)
{
  // The minimum stops at the maximum: with 0..100, asking for 150 gives 100. To move the range
  // upwards, set the maximum first. The order kept here is also what std::clamp in SetProgress
  // requires.
  FMinValue = std::min(value, FMaxValue);
  FProgress = std::max(FProgress, FMinValue);
  update();
}

void TCGauge::SetMaxValue(int value)
{
  FMaxValue = std::max(value, FMinValue);
  FProgress = std::min(FProgress, FMaxValue);
  update();
}

void TCGauge::SetProgress(int value)
{
  FProgress = std::clamp(value, FMinValue, FMaxValue);
  update();
}

int TCGauge::PercentDone() const
{
  // Widened so that neither the difference nor the product with 100 overflows. The division
  // truncates: 2 in 0..3 gives 66.
  const long long range = static_cast<long long>(FMaxValue) - FMinValue;
  return range <= 0 ? 0 : static_cast<int>((static_cast<long long>(FProgress) - FMinValue) * 100 / range);
}

void TCGauge::SetForeColor(TColor value)
{
  FForeColor = value;
  update();
}

void TCGauge::SetBackColor(TColor value)
{
  FBackColor = value;
  update();
}

void TCGauge::SetShowText(bool value)
{
  FShowText = value;
  update();
}

void TCGauge::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  const QColor fore = ResolveColor(FForeColor, palette());
  const QColor back = ResolveColor(FBackColor, palette());
  QRect inner = rect().adjusted(1, 1, -1, -1);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.fillRect(inner, back);
  const int percent = PercentDone();
  QRect done = inner;
  switch (FKind) {
  case gkHorizontalBar:
    done.setWidth(inner.width() * percent / 100);
    break;
  case gkVerticalBar:
    // QRect's bottom() is the last row inside, hence the + 1. With rows 1 to 98 and 50 percent,
    // the top is 99 - 49 = 50.
    done.setTop(inner.bottom() + 1 - inner.height() * percent / 100);
    break;
  case gkPie:
    p.setBrush(fore);
    p.setPen(Qt::NoPen);
    // Angles are in sixteenths of a degree, from twelve o'clock and clockwise when negative: 25
    // percent spans -1440, a quarter turn.
    p.drawPie(inner, 90 * 16, -percent * 360 * 16 / 100);
    done = QRect();
    break;
  case gkNeedle: {
    p.setPen(fore);
    const QPointF centre(inner.center().x(), inner.bottom());
    // 0 percent points left, 50 up and 100 right; the sine is negated below because y grows
    // downwards.
    const double angle = 3.14159265358979 * (1.0 - percent / 100.0);
    p.drawLine(centre, centre + QPointF(std::cos(angle) * inner.width() / 2, -std::sin(angle) * inner.height()));
    done = QRect();
    break;
  }
  case gkText:
    done = QRect();
    break;
  }
  if (!done.isEmpty())
    p.fillRect(done, fore);
  if (!FShowText)
    return;
  // The text shows in the back colour over the done part, else in the fore colour.
  const QString text = QStringLiteral("%1%").arg(percent);
  p.setFont(font());
  p.save();
  p.setClipRect(inner);
  p.setPen(fore);
  p.drawText(inner, Qt::AlignCenter, text);
  p.restore();
  if (!done.isEmpty()) {
    p.setClipRect(done);
    p.setPen(back);
    p.drawText(inner, Qt::AlignCenter, text);
  }
}
