#pragma once

#include <QSize>

#include <functional>
#include <utility>

class QWidget;

// Minimum and maximum size of a form's window or of a control; 0 means no
// limit. The owner is told of every change and applies the limits.
class TSizeConstraints {
public:
  explicit TSizeConstraints(std::function<void()> changed) : FChanged(std::move(changed)) {}
  TSizeConstraints(const TSizeConstraints&) = delete;
  TSizeConstraints& operator=(const TSizeConstraints&) = delete;

  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMinWidth(int value) { Set(FMinWidth, value); }
  void SetMinHeight(int value) { Set(FMinHeight, value); }
  void SetMaxWidth(int value) { Set(FMaxWidth, value); }
  void SetMaxHeight(int value) { Set(FMaxHeight, value); }

  // The size within the limits (a maximum below the minimum wins).
  QSize Limit(QSize size) const;
  // Makes the limits the widget's minimum and maximum size; `outside` is
  // what lies around the widget but counts in the limits (a window's frame).
  void ApplyTo(QWidget* widget, QSize outside = QSize(0, 0)) const;

private:
  void Set(int& field, int value);
  std::function<void()> FChanged;
  int FMinWidth = 0;
  int FMinHeight = 0;
  int FMaxWidth = 0;
  int FMaxHeight = 0;
};
