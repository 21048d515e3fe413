/*
 * Keeps the labels beside sliders in step with their range or position.
 */
#include "filters/SliderRange.h"

#include "platform/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

void SetSliderRange(TXiTrackBar* slider, TLabel* minLabel, int min, TLabel* maxLabel, int max)
{
  // The labels show the limits passed in, not values read back from the slider.
  slider->SetMin(min);
  minLabel->SetCaption(IntToStr(min));
  slider->SetMax(max);
  maxLabel->SetCaption(IntToStr(max));
}

void ShowSliderValues(TObject* Sender, TXiTrackBar* first, TLabel* firstLabel, TXiTrackBar* second, TLabel* secondLabel)
{
  // Each test excludes only the other slider, so a null Sender passes both.
  if (Sender != second)
    firstLabel->SetCaption(IntToStr(first->Position()));
  if (Sender != first)
    secondLabel->SetCaption(IntToStr(second->Position()));
  firstLabel->Repaint();
  secondLabel->Repaint();
}
