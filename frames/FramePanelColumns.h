#pragma once

#include "platform/Bitmap.h"

#include <deque>
#include <memory>

class TImage;
class TPanel;
class TShape;

// The Panels view's share of the frame list: one element per frame while
// that view is shown, none otherwise. Cells are positional (cell k shows
// frame k), so frames leave by dropping the last cell. The cells belong to
// the cell scroll box (Qt parent ownership) and every other control to its
// cell; the thumbnails belong here. The main form holds it as a base, so
// windows reach the columns as AVIForm->FCellPanels and so on.
struct TFramePanelColumns {
  std::deque<std::unique_ptr<TBitmap>> FThumbnails;
  std::deque<TPanel*> FCellPanels;
  std::deque<TPanel*> FCaptionPanels;
  std::deque<TPanel*> FDelayPanels;
  std::deque<TShape*> FSelectionShapes;
  std::deque<TImage*> FThumbImages;

  // Frees the last cell with its controls and forgets them.
  void DropLastCell();
  // Frees every cell and every thumbnail.
  void FreeCells();
  // True when every column holds count elements.
  bool CellsInStep(size_t count) const;
};
