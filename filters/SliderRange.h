#pragma once

class TLabel;
class TObject;
class TXiTrackBar;

// Sets a slider's range with its two range labels: the minimum first, then
// the maximum, so that a maximum below the minimum pulls the minimum down
// with it, and the position stays clamped into the range.
void SetSliderRange(TXiTrackBar* slider, TLabel* minLabel, int min, TLabel* maxLabel, int max);

// Shows two sliders' positions in their labels: only the moved slider's when
// Sender is one of the two, both otherwise; the labels repaint at once, so
// that they show the new values while the filter runs.
void ShowSliderValues(TObject* Sender, TXiTrackBar* first, TLabel* firstLabel, TXiTrackBar* second,
                      TLabel* secondLabel);
