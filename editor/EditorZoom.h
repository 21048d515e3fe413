#pragma once

// The paint editor's zoom levels: view pixels per picture pixel.
constexpr int kEditorMinZoom = 1;
constexpr int kEditorMaxZoom = 10;
// The wheel delta of one notch.
constexpr int kWheelDelta = 120;

// The wheel delta that makes one zoom step: a third of a notch per line the
// system scrolls, three lines making one step; 0 for 0 lines per notch or
// more lines than a notch has (page-wise scrolling).
int WheelStepForLines(unsigned lines);

// The zoom after a wheel message of delta: one level per whole step, kept
// within the zoom levels; a remainder is not carried over. A step of 0 (see
// above) counts as one notch, so a notch is one level there too.
int ZoomAfterWheel(int zoom, int delta, int step);
