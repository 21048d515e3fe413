/*
 * Keeps size limits in which 0 stands for none, and either clips a given size to them or hands
 * them to a Qt widget.
 */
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

void TSizeConstraints::ApplyTo(QWidget* widget, QSize outside) const
{
  // A limit of 300 with 8 outside gives 292; a limit smaller than the outside part gives 0, never
  // a negative size.
  auto inner = [](int limit, int extra, int none) { return limit ? std::max(0, limit - extra) : none; };
  widget->setMinimumSize(inner(FMinWidth, outside.width(), 0), inner(FMinHeight, outside.height(), 0));
  widget->setMaximumSize(inner(FMaxWidth, outside.width(), QWIDGETSIZE_MAX),
                         inner(FMaxHeight, outside.height(), QWIDGETSIZE_MAX));
}
