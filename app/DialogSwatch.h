#pragma once

#include "app/DialogLayout.h"
#include "platform/ui/ExtCtrls.h"

// A colour swatch of a dialog built in code: a lowered panel without a
// caption.
inline TPanel* MakeSwatch(QWidget* parent, const char* name, int left, int top, TColor colour)
{
  auto* panel = MakeControl<TPanel>(parent, name, left, top, 60, 24);
  panel->SetBevelOuter(bvLowered);
  panel->SetCaption(QString());
  panel->SetColor(colour);
  return panel;
}
