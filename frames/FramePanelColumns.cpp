// The Panels view's columns: dropping cells keeps them one per frame.
#include "frames/FramePanelColumns.h"

#include "platform/ui/ExtCtrls.h"

void TFramePanelColumns::DropLastCell()
{
  if (!FThumbImages.empty())
    FThumbImages.pop_back();
  if (!FCaptionPanels.empty())
    FCaptionPanels.pop_back();
  if (!FDelayPanels.empty())
    FDelayPanels.pop_back();
  if (!FSelectionShapes.empty())
    FSelectionShapes.pop_back();
  if (!FCellPanels.empty()) {
    delete FCellPanels.back(); // a Qt child: takes its strips, marker and image with it
    FCellPanels.pop_back();
  }
}

void TFramePanelColumns::FreeCells()
{
  // References first: their controls go with the cells.
  FCaptionPanels.clear();
  FDelayPanels.clear();
  FSelectionShapes.clear();
  FThumbImages.clear();
  while (!FCellPanels.empty()) {
    delete FCellPanels.back();
    FCellPanels.pop_back();
    if (!FThumbnails.empty())
      FThumbnails.pop_back();
  }
  FThumbnails.clear();
}

bool TFramePanelColumns::CellsInStep(size_t count) const
{
  return FThumbnails.size() == count && FCellPanels.size() == count && FCaptionPanels.size() == count &&
         FDelayPanels.size() == count && FSelectionShapes.size() == count && FThumbImages.size() == count;
}
