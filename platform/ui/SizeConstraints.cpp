#include "platform/ui/SizeConstraints.h"

#include <QWidget>

#include <algorithm>

void TSizeConstraints::Set(int& field, int value)
{
  field = std::max(0, value);
  if (FChanged)
    FChanged();
}

QSize TSizeConstraints::Limit(QSize size) const
{
  if (FMinWidth)
    size.setWidth(std::max(size.width(), FMinWidth));
  if (FMinHeight)
    size.setHeight(std::max(size.height(), FMinHeight));
  if (FMaxWidth)
    size.setWidth(std::min(size.width(), FMaxWidth));
  if (FMaxHeight)
    size.setHeight(std::min(size.height(), FMaxHeight));
  return size;
}

void TSizeConstraints::ApplyTo(QWidget* widget) const
{
  widget->setMinimumSize(FMinWidth, FMinHeight);
  widget->setMaximumSize(FMaxWidth ? FMaxWidth : QWIDGETSIZE_MAX, FMaxHeight ? FMaxHeight : QWIDGETSIZE_MAX);
}
