#pragma once

// How the main form's effect-GIF importers differ (generators/MainEffectImport.cpp).
enum class TEffectImportKind {
  // At a given index, placed relative to the frame before it, stretch by the
  // project setting; a file that cannot be read raises.
  Insert,
  // After the last frame, placed relative to a given anchor frame; a file
  // that is not a GIF is reported in a message box.
  Append,
  // The fade frames: at a given index, at the corner of the area the anchor
  // shares with the frame before it, never fitted or stretched, with the
  // anchor's reduction bits and transparency.
  Alpha,
};

// What the view update after a generator's import does.
struct TEffectViewUpdate {
  int Current = 0;        // s: the frame made current
  int ScrollTo = 0;       // k: the cell the Panels view scrolls to
  bool Inserted = false;  // frames went in before others: relabel the cells
  bool ClearFirst = true; // the selection is emptied first (the fade inserter has done it)
  bool UpEnabled = false;
  bool DownEnabled = false;
  int RedrawFrom = -1; // list view: items from here to the end are redrawn (-1: none)
};
